/*
 * Drives the clock reports and exports by passing tables of the shared TFormdata to the functions
 * in `clocks` and showing or saving what comes back. The company record in Tablemagt supplies the
 * firm name, the period dates and the clock number range, so it is opened before it is read.
 * Filters are set on the shared table objects themselves, which is why the commands that work on
 * filtered rows also clear the filter.
 */
#include "clock/forms/clock_report_commands.h"

#include "clock/clock_reports.h"
#include "clock/forms/TFormAttendanceOptions.h"
#include "data/formdata.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/preview_window.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace clockforms {

namespace {
clocks::WeekSheetLabels fill(TFormdata& d, int week, const QDate& periodStart, const QString& workgroup)
{
    return clocks::fillWeekTable(d.Session1, d.Table16, d.TableBSUre, d.Table27, week, periodStart, workgroup);
}
// A table that is already open is left alone, current row included, so callers read whichever row
// it stands on unless they move it first.
void openCompany(TFormdata& d)
{
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
}
} // namespace

void fillWeekTable(TFormdata& d, int week, const QDate& periodStart, const QString& workgroup)
{
    fill(d, week, periodStart, workgroup);
}

void printWeekSheet(TFormdata& d, Dialogs& dialogs, int week, const QDate& periodStart, const QString& workgroup,
                    QWidget* parent)
{
    // The fill comes first: the report below needs both the rows it leaves in Table27 and the
    // labels it returns.
    const clocks::WeekSheetLabels labels = fill(d, week, periodStart, workgroup);
    openCompany(d);
    d.Tablemagt.First();
    const rpt::Document sheet =
        clocks::weekSheetReport(d.Table27, d.Tablemagt.FieldByName("FirmaNaam").AsString(), labels);
    rpt::showPreview(sheet, dialogs, parent);
}

void saveClockTimesPdf(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder)
{
    openCompany(d);
    clocks::exportClockTimesPdf(d.Table16, d.TableRegister, payrollFolder,
                                d.Tablemagt.FieldByName("BPerDatum").AsDate(),
                                d.Tablemagt.FieldByName("EPerDatum").AsDate());
    dialogs.information(QStringLiteral("Done"));
}

void showClockTimesDetail(TFormdata& d, Dialogs& dialogs, QWidget* parent)
{
    openCompany(d);
    {
        // The range fields are read only after this dialog has closed. Its result is not looked
        // at, so the preview follows however it was closed.
        TFormAttendanceOptions options(d, parent);
        options.exec();
    }
    TTable& sheet = d.Table16;
    const QString from = d.Tablemagt.FieldByName("BKlok").AsString();
    const QString to = d.Tablemagt.FieldByName("EKlok").AsString();
    // Whatever the preview does, the paysheet is left unfiltered.
    struct Unfilter
    {
        TTable& t;
        ~Unfilter()
        {
            t.SetFiltered(false);
            t.SetFilter(QString());
        }
    } unfilter{sheet};
    // Filtering is off while the text changes and goes on once the expression is complete. With
    // BKlok 10 and EKlok 25 the text is (Nommer >= '10') and (Nommer <= '25'), so both ends are
    // included.
    sheet.SetFiltered(false);
    sheet.SetFilter(QStringLiteral("(Nommer >= '%1') and (Nommer <= '%2')").arg(from, to));
    sheet.SetFiltered(true);
    rpt::showPreview(clocks::clockTimesReport(sheet, d.TableRegister, clocks::ClockTimesLayout::Preview), dialogs,
                     parent);
}

void exportClockHistory(TDataSet& data, const QString& programFolder, const QString& payrollFolder)
{
    const QString path = clocks::writeClockHistory(data, payrollFolder);
    workbook::openInSpreadsheet(path, SpreadsheetProgram(programFolder));
    // Plain statements, not a guard object as in showClockTimesDetail: an exception above skips
    // them.
    data.SetFiltered(false);
    data.SetFilter(QString());
}

} // namespace clockforms
