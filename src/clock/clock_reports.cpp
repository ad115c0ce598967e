/*
 * Builds what the clock forms print and export: a one-week table filled from the paysheet's day
 * grid, the sheet printed from it, the clock-times report and its PDF, and a text history of the
 * clockings. The fill returns the labels for the sheet, so the table and its labels belong
 * together: the columns have fixed names, but the day each one holds depends on the weekday the
 * period starts on. The functions walk the datasets they are given as those are filtered and
 * linked at that moment. They move the row pointer; only the week fill puts the paysheet's back.
 */
#include "clock/clock_reports.h"

#include <QDir>

#include "platform/report/csv.h"
#include "platform/report/pdf_export.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/system/errors.h"
#include "platform/system/text_file.h"
#include "platform/table/dataset.h"
#include "platform/table/whole_transaction.h"

namespace clocks {

// With a short date format such as yyyy/MM/dd, "2024/03/01" becomes "20240301". A hyphen or a
// space is not in the list, so "2024-03-01" comes out as it went in.
QString StripFileNameChars(const QString& text)
{
    static const QString gone = QStringLiteral("!\"#$%&'()*,./:;@[]^_|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!gone.contains(c))
            out += c;
    return out;
}

namespace {

// Three lists in one order, Monday first, so one index names the same day in each: the ending of a
// day grid field ("1Th"), the printed heading, and the column of the week table. Reordering one
// without the others would put hours under the wrong day.
const char* const dayLetters[] = {"M", "T", "W", "Th", "F", "S", "Su"};
const char* const dayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const weekColumns[] = {"Ma", "Di", "Wo", "Do", "Vr", "Sa", "So"};

// The weekday (0 Monday) of the calendar row dated `start`; -1 when no row has that date.
int startWeekday(TDataSet& calendar, const QDate& start)
{
    // The search moves the calendar's own row pointer and leaves it on the row found, or at the
    // end.
    for (calendar.First(); !calendar.Eof(); calendar.Next()) {
        if (calendar.FieldByName("Date").AsDate() != start)
            continue;
        // The first character is skipped and at most two are taken: "1M" gives "M", "1Th" gives
        // "Th". The comparison is with the whole ending, so "T" and "Th", or "S" and "Su", are not
        // confused.
        const QString letters = calendar.FieldByName("Day").AsString().mid(1, 2);
        for (int i = 0; i < 7; ++i)
            if (letters == QLatin1String(dayLetters[i]))
                return i;
        // A dated row with an unknown day ending counts as Monday, not as missing, so the caller
        // still fills in the week's dates.
        return 0;
    }
    return -1;
}

// Keeps a dataset's current row over a walk.
class KeepRow
{
  public:
    explicit KeepRow(TDataSet& ds) : ds(ds), mark(ds.GetBookmark()) {}
    ~KeepRow()
    {
        // The walk may have ended with the dataset closed or the marked row gone; then the
        // position stays where it is. Being a destructor, it also runs when the fill throws.
        if (ds.Active() && ds.BookmarkValid(mark))
            ds.GotoBookmark(mark);
    }
    KeepRow(const KeepRow&) = delete;
    KeepRow& operator=(const KeepRow&) = delete;

  private:
    TDataSet& ds;
    TBookmark mark;
};

} // namespace

WeekSheetLabels fillWeekTable(TSession& session, TDataSet& paysheet, TDataSet& calendar, TDataSet& weekTable,
                              int week, const QDate& periodStart, const QString& workgroup)
{
    WeekSheetLabels labels;
    labels.workgroup = workgroup.isEmpty() ? QStringLiteral("All workgroups") : workgroup;
    int s = startWeekday(calendar, periodStart);
    if (s >= 0) {
        // Week 1 starts on the period's first day itself and week 3 fourteen days later, so a
        // sheet's week runs from the period's first weekday, not from Monday.
        const QDate first = periodStart.addDays(7 * (week - 1));
        labels.from = sys::formatDate(first);
        labels.to = sys::formatDate(first.addDays(6));
    } else {
        // Without a calendar row the days run from Monday and the two date labels stay empty. The
        // -1 must not go further, since `s` is used in the index calculations below.
        s = 0;
    }
    // With `s` 2 the headings run Wed, Thu, Fri, Sat, Sun, Mon, Tue.
    for (int j = 0; j < 7; ++j)
        labels.headings << QLatin1String(dayNames[(s + j) % 7]);

    // Done before the bookmark is taken and the transaction starts, so that both begin from posted
    // rows.
    PostPending({&paysheet, &weekTable});
    KeepRow keep(paysheet);
    // Deleting the old rows and appending the new ones form one unit: a failure halfway must not
    // leave a mixed or half-empty week table.
    RunWholeOrNothing(session, {&weekTable}, [&] {
        weekTable.First();
        while (!weekTable.IsEmpty()) {
            weekTable.First();
            weekTable.Delete();
        }
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            weekTable.Append();
            weekTable.FieldByName("No").SetAsInteger(paysheet.FieldByName("Nommer").AsInteger());
            weekTable.FieldByName("Naam").SetAsString(paysheet.FieldByName("Naam").AsString());
            weekTable.FieldByName("Magneetnr").SetAsString(paysheet.FieldByName("Magneetnr").AsString());
            for (int j = 1; j <= 7; ++j) {
                // `d` is the weekday counted from 1 for Monday. With `s` 2 and week 2, `j` 1 to 5
                // read "2W" to "2Su"; `j` 6 gives 8, which becomes day 1 of week 3, "3M", and `j`
                // 7 gives "3T". For week 5 the same two days are "1M" and "1T".
                int d = s + j;
                int w = week;
                if (d > 7) {
                    d -= 7;
                    w = week == 5 ? 1 : week + 1;
                }
                const QString field = QString::number(w) + QLatin1String(dayLetters[d - 1]);
                // The target column goes by position, not by weekday: when the period starts on a
                // Wednesday, "Ma" holds Wednesday's hours. Only the headings in the returned
                // labels tell which day a column stands for.
                weekTable.FieldByName(QLatin1String(weekColumns[j - 1]))
                    .SetAsFloat(paysheet.FieldByName(field).AsFloat());
            }
            // These three totals are copied from the paysheet row as they stand. They do not
            // depend on `week` and are not added up from the seven days above.
            weekTable.FieldByName("NUre").SetAsFloat(paysheet.FieldByName("Hoev1").AsFloat());
            weekTable.FieldByName("Otr1").SetAsFloat(paysheet.FieldByName("Hoev2").AsFloat());
            weekTable.FieldByName("Otr2").SetAsFloat(paysheet.FieldByName("Hoev3").AsFloat());
            weekTable.Post();
        }
    });
    weekTable.First();
    return labels;
}

// `labels` must come from the fill that made the table's present contents, as the table itself
// does not record its week or its first weekday.
rpt::Document weekSheetReport(TDataSet& weekTable, const QString& firmName, const WeekSheetLabels& labels)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = QStringLiteral("REPORT : WORKING HOURS CLOCKED");
    const double width = report.page.printableWidth();
    rpt::Band& title = report.addReportTitle(30);
    title.addText(QRectF(0, 0, width, 8), report.title).setBold().setFontSize(14);
    title.addText(QRectF(0, 9, width, 6), firmName).setBold();
    title.addText(QRectF(0, 16, 30, 6), QStringLiteral("Period : from"));
    title.addText(QRectF(30, 16, 30, 6), labels.from);
    title.addText(QRectF(62, 16, 8, 6), QStringLiteral("to"));
    title.addText(QRectF(70, 16, 30, 6), labels.to);
    title.addText(QRectF(0, 23, 30, 6), QStringLiteral("Workgroup :"));
    title.addText(QRectF(30, 23, 120, 6), labels.workgroup);

    // A column with a format is a number and is set to the right; one without is text and is set
    // to the left. The widths add up to 279: 105 for the three text columns, 126 for the days and
    // 48 for the totals. A wider column has to take its space from another.
    struct Column
    {
        double width;
        QString heading, field, format;
    };
    QList<Column> columns = {{15, QStringLiteral("No"), QStringLiteral("No"), {}},
                             {64, QStringLiteral("Name"), QStringLiteral("Naam"), {}},
                             {26, QStringLiteral("Clockno"), QStringLiteral("Magneetnr"), {}}};
    // value() gives an empty heading when the labels hold fewer than seven, where an index would
    // be out of range.
    for (int j = 0; j < 7; ++j)
        columns.append({18, labels.headings.value(j), QLatin1String(weekColumns[j]), QStringLiteral("#0.0")});
    columns.append({16, QStringLiteral("NHrs"), QStringLiteral("NUre"), QStringLiteral("#0.00")});
    columns.append({16, QStringLiteral("Ot1"), QStringLiteral("Otr1"), QStringLiteral("#0.00")});
    columns.append({16, QStringLiteral("Ot2"), QStringLiteral("Otr2"), QStringLiteral("#0.00")});

    rpt::Band& header = report.addPageHeader(8);
    rpt::Band& lines = report.addMasterData(&weekTable, 6);
    double x = 0;
    // Heading and field are placed in the same pass from one `x`, which keeps them in line. Each
    // is one unit narrower than its column, leaving a gap between neighbours.
    for (const Column& c : columns) {
        const Qt::Alignment align = c.format.isEmpty() ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignTop;
        header.addText(QRectF(x, 0, c.width - 1, 7), c.heading)
            .setBold()
            .setAlignment(align)
            .setFrame(rpt::BottomSide, 0.3);
        lines.addField(QRectF(x, 0.5, c.width - 1, 5), c.field, c.format).setAlignment(align);
        x += c.width;
    }
    return report.layout();
}

rpt::Document clockTimesReport(TDataSet& paysheet, TDataSet& registerTable, ClockTimesLayout layout)
{
    const bool pdf = layout == ClockTimesLayout::Pdf;
    rpt::Report report(pdf ? rpt::PageSetup::custom(450, 297, rpt::Margins{})
                           : rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = QStringLiteral("REPORT -  CLOCK TIMES :");
    const double width = report.page.printableWidth();
    // The pairs are numbered from 0: "In0" to "In8" for the PDF, "In0" to "In3" for the preview.
    const int pairs = pdf ? 9 : 4;
    report.addReportTitle(10).addText(QRectF(0, 0, width, 8), report.title).setBold().setFontSize(14);
    rpt::Band& header = report.addPageHeader(7);
    header.addText(QRectF(0, 0, 40, 6), QStringLiteral("Page : [Page#]"));
    header.addText(QRectF(width - 80, 0, 80, 6), QStringLiteral("Printed : [Date], [Time]"))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);

    const double dateWidth = 26, hoursWidth = 20;
    // The time columns share what the date and the four hour columns leave. With a printable width
    // of 277 and four pairs that is (277 - 26 - 80) / 8 = 21.375 for each of the eight columns.
    const double timeWidth = (width - dateWidth - 4 * hoursWidth) / (2 * pairs);
    rpt::Band& block = report.addMasterData(&paysheet, 15);
    block.addField(QRectF(0, 1, 20, 6), QStringLiteral("Nommer")).setBold();
    block.addField(QRectF(22, 1, 100, 6), QStringLiteral("Naam")).setBold();
    // The register rows hang under the paysheet band, so the lines printed below an employee are
    // those the register's link to the current paysheet row lets through.
    rpt::Band& lines = report.addDetailData(block, registerTable, 5.5);
    double x = 0;
    // The headings go into the employee's band, not the page header, so they are repeated above
    // each employee's lines. `x` moves on with every call, which makes the order of the calls
    // below the order from left to right.
    const auto column = [&](double w, const QString& heading, const QString& field, const QString& format) {
        const Qt::Alignment align = Qt::AlignRight | Qt::AlignTop;
        block.addText(QRectF(x, 8, w - 1, 6), heading).setBold().setAlignment(align).setFrame(rpt::BottomSide, 0.3);
        lines.addField(QRectF(x, 0.25, w - 1, 5), field, format).setAlignment(align);
        x += w;
    };
    column(dateWidth, QStringLiteral("Date"), QStringLiteral("Date"), {});
    column(hoursWidth, QStringLiteral("Normal"), QStringLiteral("WHrs"), QStringLiteral("#0.00"));
    column(hoursWidth, QStringLiteral("Overtime"), QStringLiteral("OT1"), QStringLiteral("#0.00"));
    column(hoursWidth, QStringLiteral("Double"), QStringLiteral("OT2"), QStringLiteral("#0.00"));
    column(hoursWidth, QStringLiteral("Holiday"), QStringLiteral("HHrs"), QStringLiteral("#0.00"));
    for (int k = 0; k < pairs; ++k) {
        column(timeWidth, QStringLiteral("IN"), QStringLiteral("In%1").arg(k), {});
        column(timeWidth, QStringLiteral("OUT"), QStringLiteral("Out%1").arg(k), {});
    }
    return report.layout();
}

// Dates shown as 2024/03/01 and 2024/03/31 give "Clk_20240301_20240331.pdf". The dates are
// stripped one by one before joining, because stripping the whole name would also remove the
// underscores and the suffix's dot.
QString clockPdfName(const QDate& first, const QDate& last, const QString& suffix)
{
    return QStringLiteral("Clk_") + StripFileNameChars(sys::formatDate(first)) + QLatin1Char('_') +
           StripFileNameChars(sys::formatDate(last)) + suffix;
}

QString clockPdfFolder(const QString& payrollFolder) { return QDir(payrollFolder).filePath("PDFKlokDetail"); }

QString exportClockTimesPdf(TDataSet& paysheet, TDataSet& registerTable, const QString& payrollFolder,
                            const QDate& first, const QDate& last, const QString& suffix)
{
    const QString folder = clockPdfFolder(payrollFolder);
    // mkpath also succeeds when the folder is already there, so only a real failure ends here,
    // before the report is laid out.
    if (!QDir().mkpath(folder))
        throw sys::SysError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).filePath(clockPdfName(first, last, suffix));
    rpt::writePdf(clockTimesReport(paysheet, registerTable, ClockTimesLayout::Pdf), path);
    return path;
}

QString writeClockHistory(TDataSet& data, const QString& payrollFolder)
{
    // The lines are gathered in memory and written after the walk, so an error while reading rows
    // leaves an earlier history file as it was.
    QStringList lines = {historyTitle, historyHeading};
    const QString timeFormat = sys::localeSettings().longTimeFormat;
    // Controls are switched off for the walk and on again by the destructor, so an exception from
    // a field or from the file cannot leave the form's grid frozen.
    struct Quiet
    {
        TDataSet& ds;
        explicit Quiet(TDataSet& d) : ds(d) { ds.DisableControls(); }
        ~Quiet() { ds.EnableControls(); }
    } quiet(data);
    for (data.First(); !data.Eof(); data.Next()) {
        // A clocking without a time gets an empty second field; the row is still written with its
        // five fields.
        const TField& time = data.FieldByName("Tyd");
        lines << rpt::csvLine({sys::formatDate(data.FieldByName("Datum").AsDate()),
                               time.IsNull() ? QString() : time.AsTime().toString(timeFormat),
                               data.FieldByName("Magneetnr").AsString(), data.FieldByName("Naam").AsString(),
                               data.FieldByName("Status").AsString()});
    }
    // The clockings are left on their first row, not on the one that was current before.
    data.First();
    const QString path = QDir(payrollFolder).filePath(QStringLiteral("Klok_geskiedenis.csv"));
    sys::writeTextFile(path, lines);
    return path;
}

} // namespace clocks
