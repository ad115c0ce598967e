/*
 * Filters the paysheet history, sets the report dates kept in the company row, and turns the
 * history into a printed earnings summary or a CSV file. The company row (Tablemagt), the period
 * list (Table6) and the history (Table25) are shared through TFormdata, so filters, cursor moves
 * and posted dates stay in force after a call. The report dates are therefore remembered first,
 * changed as periods are chosen, and put back on closing. The summary prints the dates that stand
 * in the company row when it is built.
 */
#include "payrun/paysheet_history.h"

#include <QDir>

#include "data/formdata.h"
#include "payrun/history_exports.h"
#include "platform/report/csv.h"
#include "platform/report/report.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/filter.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

const QString Money = QStringLiteral("#,##0.00");

TTable& company(TFormdata& d)
{
    // During an edit or insert the cursor is left alone, so choices not yet posted can still be
    // read from the row. In other states it goes to the first row, the one used here as the
    // company.
    TTable& firma = d.Tablemagt;
    if (!firma.Active())
        firma.Open();
    if (firma.State() != TDataSetState::Edit && firma.State() != TDataSetState::Insert)
        firma.First();
    return firma;
}

TTable& periods(TFormdata& d)
{
    // Opens the list when needed but does not move its cursor; each caller positions it.
    if (!d.Table6.Active())
        d.Table6.Open();
    return d.Table6;
}

// Spaces around the number are accepted, so " 12 " gives 12. Empty text, "12a" and a number too
// large for an int, such as "3000000000", throw, with the text quoted as it was typed.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

void postDates(TFormdata& d, const Value& begin, const Value& end)
{
    // Without a company row there is nowhere to keep the dates, and the call does nothing.
    TTable& firma = company(d);
    if (firma.IsEmpty())
        return;
    // A row already being edited is not put into edit again; the Post below then writes its
    // pending changes together with the two dates.
    if (firma.State() == TDataSetState::Browse)
        firma.Edit();
    firma.FieldByName(QStringLiteral("BPerDatum")).setValue(begin);
    firma.FieldByName(QStringLiteral("EPerDatum")).setValue(end);
    firma.Post();
}

// A date that is not set prints as blank.
QString dateText(TTable& firma, const char* field)
{
    const TField& f = firma.FieldByName(QLatin1String(field));
    return f.IsNull() ? QString() : sys::formatDate(f.AsDate());
}

rpt::TextObject& right(rpt::TextObject& t) { return t.setAlignment(Qt::AlignRight | Qt::AlignTop); }

} // namespace

// Joins one term per ticked box with "and": period 3 and employee 12 give "Periode = 3 and Nommer
// = 12". With no box ticked the result is empty, which the caller takes as no filter. The employee
// text is checked only when its box is ticked, and then throws if it is not a whole number.
QString paysheetHistoryFilterText(TFormdata& d, const PaysheetHistoryBoxes& b)
{
    QStringList terms;
    TTable& firma = company(d);
    if (b.period)
        terms << QStringLiteral("Periode = %1").arg(firma.FieldByName(QStringLiteral("BPeriode")).AsInteger());
    if (b.employee)
        terms << QStringLiteral("Nommer = %1").arg(wholeNumber(b.employeeText));
    if (b.workgroup)
        terms << QStringLiteral("Werkspan = ") + filterLiteral(firma.FieldByName(QStringLiteral("BWspan")).AsString());
    return terms.join(QStringLiteral(" and "));
}

bool applyPaysheetHistoryFilter(TFormdata& d, const PaysheetHistoryBoxes& boxes, Dialogs& dialogs)
{
    QString text;
    try {
        // The text is made before the history is touched, so a wrong employee number leaves the
        // former filter working.
        text = paysheetHistoryFilterText(d, boxes);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    TTable& history = d.Table25;
    // The filter is off while its text changes and comes on again only if there is a condition.
    history.SetFiltered(false);
    history.SetFilter(text);
    history.SetFiltered(!text.isEmpty());
    return true;
}

void setReportDatesToAllPeriods(TFormdata& d)
{
    TTable& list = periods(d);
    list.First();
    if (list.Eof())
        return;
    // Begin is copied before the cursor moves to the last row. The range runs from the first row's
    // begin to the last row's end in the table's current order; the dates are not compared.
    const Value begin = list.FieldByName(QStringLiteral("Begindatum")).value();
    list.Last();
    const Value end = list.FieldByName(QStringLiteral("Einddatum")).value();
    postDates(d, begin, end);
}

bool setReportDatesToChosenPeriod(TFormdata& d)
{
    const int chosen = company(d).FieldByName(QStringLiteral("BPeriode")).AsInteger();
    TTable& list = periods(d);
    // A period number missing from the list leaves the report dates as they were. When found, the
    // list stays on that period, and its dates are read from there.
    if (!list.Locate(QStringLiteral("Periodenr"), {chosen}))
        return false;
    postDates(d, list.FieldByName(QStringLiteral("Begindatum")).value(),
              list.FieldByName(QStringLiteral("Einddatum")).value());
    return true;
}

// Takes copies of the dates, so later posts to the company row do not change them. Call it before
// either function that sets the report dates; closePaysheetHistory needs the result.
SavedReportDates rememberReportDates(TFormdata& d)
{
    TTable& firma = company(d);
    return {firma.FieldByName(QStringLiteral("BPerDatum")).value(), firma.FieldByName(QStringLiteral("EPerDatum")).value()};
}

void closePaysheetHistory(TFormdata& d, const SavedReportDates& saved)
{
    TTable& history = d.Table25;
    history.SetFiltered(false);
    history.SetFilter(QString());
    // A choice in a list not yet posted is posted with the dates: the choices stay.
    postDates(d, saved.begin, saved.end);
    // The list goes back to the company's own period (Periode), not the one chosen for the report
    // (BPeriode), because choosing a period moved the shared cursor.
    const int current = company(d).FieldByName(QStringLiteral("Periode")).AsInteger();
    periods(d).Locate(QStringLiteral("Periodenr"), {current});
}

QString earningsWorkgroupLine(TFormdata& d, bool workgroupTicked)
{
    if (!workgroupTicked)
        return QString();
    TTable& history = d.Table25;
    // Eof and Bof together mean an empty table, which has no row to read. Otherwise the group
    // comes from the history's current row, not from the choice in the company row.
    const QString group = history.Eof() && history.Bof() ? QString()
                                                         : history.FieldByName(QStringLiteral("Werkspan")).AsString();
    return QStringLiteral("Workgroup : ") + group;
}

// Fills the report with bands only; the master band keeps a pointer to the history table, so that
// table has to live until the report is laid out. An empty workgroup line leaves its text out and
// shortens the title band from 28 to 22.
void buildEarningsSummary(rpt::Report& report, TFormdata& d, const QString& workgroupLine)
{
    TTable& history = d.Table25;
    if (!history.Active())
        history.Open();
    TTable& firma = company(d);
    report.page = rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape);
    report.title = EarningsSummaryTitle;
    report.font.size = 8;
    const double width = report.page.printableWidth();

    // The heads of lines 1, 2 and 4 to 10 are the first row's descriptions.
    QStringList heads(10);
    history.First();
    if (!history.Eof())
        for (int k = 1; k <= 10; ++k)
            heads[k - 1] = history.FieldByName(QStringLiteral("Beskr%1").arg(k)).AsString();
    // Replaces what was read from Beskr3, so the third head stays the same even when the history
    // is empty and the other heads are blank.
    heads[2] = QStringLiteral("OT2");

    rpt::Band& top = report.addReportTitle(workgroupLine.isEmpty() ? 22 : 28);
    top.addText(QRectF(0, 0, width, 7), EarningsSummaryTitle).setBold().setFontSize(12);
    top.addText(QRectF(0, 8, width, 5), firma.FieldByName(QStringLiteral("FirmaNaam")).AsString()).setBold();
    top.addText(QRectF(0, 14, 20, 5), QStringLiteral("Period Nr :"));
    top.addText(QRectF(21, 14, 20, 5), dateText(firma, "BPerDatum"));
    top.addText(QRectF(42, 14, 8, 5), QStringLiteral("To"));
    top.addText(QRectF(51, 14, 20, 5), dateText(firma, "EPerDatum"));
    if (!workgroupLine.isEmpty())
        top.addText(QRectF(0, 20, width, 5), workgroupLine).setBold();

    // Twelve amounts, the last under the widest head.
    const double numberWidth = 12, nameWidth = 40, lastWidth = 24;
    // The eleven ordinary columns share what the number, name and last column leave. A printable
    // width of 274, for example, gives (274 - 76) / 11 = 18 each; the twelfth then starts at 52 +
    // 11 * 18 = 250 and its 24 end exactly at the right edge.
    const double column = (width - numberWidth - nameWidth - lastWidth) / 11;
    const auto at = [&](int i) { return numberWidth + nameWidth + i * column; };
    // One unit is taken off each width to keep a gap between neighbouring right-aligned amounts.
    const auto wide = [&](int i) { return (i == 11 ? lastWidth : column) - 1; };
    rpt::Band& header = report.addPageHeader(8);
    header.addText(QRectF(0, 1, numberWidth, 5), QStringLiteral("Nr")).setBold();
    header.addText(QRectF(numberWidth, 1, nameWidth, 5), QStringLiteral("Name")).setBold();
    for (int k = 0; k < 10; ++k)
        right(header.addText(QRectF(at(k), 1, column - 1, 5), heads[k])).setBold();
    right(header.addText(QRectF(at(10), 1, column - 1, 5), QStringLiteral("Gross"))).setBold();
    right(header.addText(QRectF(at(11), 1, wide(11), 5), QStringLiteral("Cash Portion"))).setBold();
    header.addLine(QPointF(0, 7), QPointF(width, 7));

    // The position in this list is also the column number: 0 to 9 are the ten lines, 10 and 11 the
    // gross and cash amounts. The page header, the rows and the totals rely on the same order.
    QStringList amounts;
    for (int k = 1; k <= 10; ++k)
        amounts << QStringLiteral("Bedr%1").arg(k);
    amounts << QStringLiteral("Totverd") << QStringLiteral("Kontver");
    rpt::Band& row = report.addMasterData(&history, 5);
    row.addField(QRectF(0, 0, numberWidth, 4.5), QStringLiteral("Nommer"));
    row.addField(QRectF(numberWidth, 0, nameWidth, 4.5), QStringLiteral("Naam"));
    for (int i = 0; i < amounts.size(); ++i)
        right(row.addField(QRectF(at(i), 0, wide(i), 4.5), amounts[i], Money));

    // The totals band's heads are fixed but for line 10's.
    const QStringList totalHeads = {"Basic", "Overtime", "OT2",  "Loan",  "Extra", "Bonus",
                                    "Spray", "Nagtarief", "Crates", heads[9], "Gross", "Cash Portion"};
    rpt::Band& totals = report.addSummary(16);
    totals.addLine(QPointF(0, 1), QPointF(width, 1));
    totals.addText(QRectF(0, 3, numberWidth + nameWidth, 5), QStringLiteral("Totals")).setBold();
    // Heads and field names are paired by index, so both lists must stay twelve long. Column 0
    // sums with "[SUM(Bedr1)]", column 11 with "[SUM(Kontver)]".
    for (int i = 0; i < totalHeads.size(); ++i) {
        right(totals.addText(QRectF(at(i), 3, wide(i), 5), totalHeads[i])).setBold();
        right(totals.addText(QRectF(at(i), 9, wide(i), 5), QStringLiteral("[SUM(%1)]").arg(amounts[i])))
            .setDisplayFormat(Money)
            .setBold();
    }

    rpt::Band& footer = report.addPageFooter(7);
    footer.addText(QRectF(0, 1, 60, 5), QStringLiteral("Page : [Page#]"));
    right(footer.addText(QRectF(width - 80, 1, 80, 5), QStringLiteral("Printed : [date], [Time]")));
}

// Lays the report out at once, over the history as it is filtered at that moment.
rpt::Document earningsSummary(TFormdata& d, const QString& workgroupLine)
{
    rpt::Report report;
    buildEarningsSummary(report, d, workgroupLine);
    return report.layout();
}

// Two heading lines, then one line per history row that the table's current filter lets through.
QStringList paysheetExportLines(TTable& history)
{
    QStringList out{QStringLiteral("EXPORT DATA FROM VELDER LONE"),
                    QStringLiteral("Period,Number,Name,Surname,Gross,UIF,PAYE,SDL")};
    // The fields are looked up once and read again for each row, as they follow the table's
    // cursor.
    const auto field = [&](const char* name) -> TField& { return history.FieldByName(QLatin1String(name)); };
    TField& periode = field("Periode");
    TField& nommer = field("Nommer");
    TField& naam = field("Naam");
    TField& gross = field("Totverd");
    TField& uif = field("Bedrag2");
    // UIF comes from Bedrag2 and PAYE from Bedrag1; the order of the values below has to match the
    // heading line, not the field numbers.
    TField& paye = field("Bedrag1");
    TField& sdl = field("SDLAmount");
    // A null number becomes an empty cell instead of 0.
    const auto integer = [](const TField& f) { return f.IsNull() ? QString() : QString::number(f.AsInteger()); };
    history.DisableControls();
    // Runs on an exception too, so bound controls are not left disabled. The cursor ends on the
    // first row, not where it stood before the export.
    sys::ScopeExit back([&] {
        history.First();
        history.EnableControls();
    });
    for (history.First(); !history.Eof(); history.Next()) {
        const QString name = rpt::csvField(naam.AsString());
        out << QStringList{integer(periode),
                           integer(nommer),
                           name,
                           name,
                           fixedNumber(gross.AsFloat(), 10, 2),
                           fixedNumber(uif.AsFloat(), 10, 2),
                           fixedNumber(paye.AsFloat(), 10, 2),
                           fixedNumber(sdl.AsFloat(), 10, 2)}
                   .join(QLatin1Char(','));
    }
    return out;
}

QString paysheetExportFolder(const QString& programFolder)
{
    // An existing folder is used under whatever upper or lower case it has; otherwise the standard
    // name is returned, without creating the folder.
    const QString found = sys::findNoCase(programFolder, PaysheetExportFolder);
    return found.isEmpty() ? QDir(programFolder).filePath(PaysheetExportFolder) : found;
}

// False means either that the user answered No or that the export failed, in which case the error
// has already been shown.
bool exportPaysheetHistory(TFormdata& d, Dialogs& dialogs, const QString& programFolder)
{
    if (dialogs.message(Dialogs::Kind::Warning, PaysheetExportQuestion, Dialogs::Buttons::YesNo) ==
        Dialogs::Answer::No)
        return false;
    try {
        const QString folder = paysheetExportFolder(programFolder);
        // mkpath also succeeds when the folder is already there, so repeated exports pass this
        // check.
        if (!QDir().mkpath(folder))
            throw sys::SysError(QStringLiteral("Cannot create folder %1").arg(QDir::toNativeSeparators(folder)));
        TTable& history = d.Table25;
        if (!history.Active())
            history.Open();
        sys::writeTextFile(sys::resolveNoCase(folder, PaysheetExportFile), paysheetExportLines(history));
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    return true;
}

} // namespace payrun
