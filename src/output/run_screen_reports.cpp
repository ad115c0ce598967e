/*
 * Produces two outputs from the payroll tables: a landscape report of the periods' UIF, SDL and
 * PAYE figures, and a CSV list of ETI amounts per paysheet. The report takes its columns, widths
 * and number formats from a single table, which the heads, rows and totals index by position. The
 * list walks the paysheets, tests each against the ranges in the company record and returns the
 * path of the file it wrote. exportEtiList wraps that with error messages and hands the path to a
 * callback that opens it. Both walks use shared tables and return to a bookmark afterwards.
 */
#include "run_screen_reports.h"

#include <QDir>

#include "data/formdata.h"
#include "output/bank_fields.h"
#include "platform/report/csv.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// The field name doubles as the name of the row's text object, by which the text is found again
// before printing. The amount flag selects the money format.
struct Column
{
    const char* field;
    double width;
    bool amount;
};

// Per, the dates and Upd; the three counts; the three contributions; the two leviable amounts;
// the total. 277 mm, the printable width of the landscape page.
const Column Columns[] = {{"Periodenr", 12, false},   {"Begindatum", 26, false}, {"Einddatum", 26, false},
                          {"Opdateer", 12, false},    {"NrWkn", 16, false},      {"NrUif", 16, false},
                          {"NrSdl", 16, false},       {"PayableUIF", 22, true},  {"PayableSDL", 22, true},
                          {"PAYE", 24, true},         {"LeviableUIF", 28, true}, {"LeviableSDL", 28, true},
                          {"Total", 29, true}};

rpt::Font arial(double size, bool bold)
{
    rpt::Font f;
    f.family = QStringLiteral("Arial");
    f.size = size;
    f.bold = bold;
    return f;
}

// The amount test comes first, so a money column is formatted as such whatever its field type. A
// null date gives an empty cell, and 1 March 2024 gives "2024/03/01".
QString cellText(const Column& c, TField& f)
{
    if (c.amount)
        return AmountToText(f.AsFloat());
    if (f.DataType() == TFieldType::Date)
        return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("yyyy/MM/dd"));
    return f.AsString();
}

} // namespace

// Accepts a null pointer, so a lookup that finds no such field can be passed straight in and
// yields an empty cell.
QString plainFieldText(TField* f)
{
    if (!f || f->IsNull())
        return QString();
    switch (f->DataType()) {
    case TFieldType::Date:
        return sys::formatDate(f->AsDate());
    case TFieldType::Boolean:
        return f->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Float:
    case TFieldType::Currency:
        return sys::formatFloat(f->AsFloat());
    default:
        return f->AsString();
    }
}

rpt::Document sdlUifReport(TFormdata& d)
{
    TTable& periods = d.Table6;
    for (TTable* t : {&d.Table6, &d.Tablemagt})
        if (!t->Active())
            t->Open();
    d.Tablemagt.First();

    // The footer's sums over every period, posted or not.
    double sums[std::size(Columns)] = {};
    {
        const TBookmark at = periods.GetBookmark();
        // Columns 0 to 3 hold the period, its dates and the Upd mark, so their sums stay 0 and are
        // not used.
        for (periods.First(); !periods.Eof(); periods.Next())
            for (size_t i = 4; i < std::size(Columns); ++i)
                sums[i] += periods.FieldByName(QLatin1String(Columns[i].field)).AsFloat();
        if (at && periods.BookmarkValid(at))
            periods.GotoBookmark(at);
    }

    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    // Margins of 10 mm leave 297 - 20 = 277, exactly the sum of the column widths, so widening one
    // column means narrowing another.
    report.page.margins = {10, 10, 10, 10};
    report.title = SdlUifTitle;
    const double width = report.page.printableWidth();

    rpt::Band& title = report.addReportTitle(20);
    title.addText(QRectF(0, 0, width, 10), SdlUifTitle)
        .setFont(arial(21, true))
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title.addField(QRectF(0, 12, width, 7), d.Tablemagt, QStringLiteral("FirmaNaam")).setFont(arial(16, true));

    // Two lines of 7 mm: a head over one column stands in both, a group head over its columns.
    constexpr double line = 7;
    rpt::Band& header = report.addPageHeader(2 * line);
    const auto head = [&](double x, double w, double y, double h, const char* text) {
        header.addText(QRectF(x, y, w, h), QLatin1String(text))
            .setFont(arial(13, true))
            .setFrame()
            .setAlignment(Qt::AlignCenter);
    };
    // Left edges of the columns plus one closing edge: 0, 12, 38, 64, 76 and so on up to 277. The
    // extra entry lets span work for the last column too.
    double x[std::size(Columns) + 1] = {};
    for (size_t i = 0; i < std::size(Columns); ++i)
        x[i + 1] = x[i] + Columns[i].width;
    // Width from the left of one column to the right of another, both included: span(4, 6) is 124
    // - 76 = 48, the three counts together.
    const auto span = [&](size_t from, size_t to) { return x[to + 1] - x[from]; };
    head(x[0], span(0, 0), 0, 2 * line, "Per");
    head(x[1], span(1, 1), 0, 2 * line, "Start Date");
    head(x[2], span(2, 2), 0, 2 * line, "End Date");
    head(x[3], span(3, 3), 0, 2 * line, "Upd");
    head(x[4], span(4, 6), 0, line, "Number of employees");
    head(x[7], span(7, 9), 0, line, "Contributions");
    head(x[10], span(10, 11), 0, line, "Leviable Amount");
    head(x[12], span(12, 12), 0, 2 * line, "Total");
    const char* lower[] = {"All", "UIF", "SDL", "UIF", "SDL", "PAYE", "UIF", "SDL"};
    // Stops before column 12, because the Total head already fills both lines.
    for (size_t i = 4; i < 12; ++i)
        head(x[i], span(i, i), line, line, lower[i - 4]);

    rpt::Band& row = report.addMasterData(&periods, line);
    for (size_t i = 0; i < std::size(Columns); ++i)
        row.addField(QRectF(x[i], 0, Columns[i].width, line), QLatin1String(Columns[i].field))
            .setFont(arial(13, false))
            .setFrame()
            .setName(QLatin1String(Columns[i].field))
            .setAlignment((Columns[i].amount || i >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // Money with two decimals and a point, whatever the user's separator.
    row.beforePrint = [&periods](rpt::Band& band) {
        // Replaces the text of each cell in the row, which works because the cells were named
        // after their fields above.
        for (const Column& c : Columns)
            band.text(QLatin1String(c.field)).setText(cellText(c, periods.FieldByName(QLatin1String(c.field))));
    };

    rpt::Band& totals = report.addSummary(line);
    // One cell across the first four columns, 76 mm wide, up to where the sums begin.
    totals.addText(QRectF(0, 0, x[4], line), QStringLiteral("TOTALS"))
        .setFont(arial(13, true))
        .setFrame()
        .setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The counts were added up as doubles too, and the cast prints them without decimals, so 12.0
    // becomes "12".
    for (size_t i = 4; i < std::size(Columns); ++i)
        totals
            .addText(QRectF(x[i], 0, Columns[i].width, line),
                     Columns[i].amount ? AmountToText(sums[i]) : QString::number(qint64(sums[i])))
            .setFont(arial(13, true))
            .setFrame()
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return report.layout();
}

QString writeEtiList(TFormdata& d, const QString& payrollFolder)
{
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    TTable& firma = d.Tablemagt;
    // The dates and ranges below are read from the first company record.
    firma.First();
    const auto companyDate = [&](const char* field) {
        TField& f = firma.FieldByName(QLatin1String(field));
        return f.IsNull() ? QString() : sys::formatDate(f.AsDate());
    };
    const QString firstGroup = firma.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString lastGroup = firma.FieldByName(QStringLiteral("EWspan")).AsString();
    const int firstNumber = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNumber = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();

    const auto plain = plainFieldText;

    QStringList lines{
        rpt::csvLine({QStringLiteral("ETI verslag"), QStringLiteral("Vanaf datum:"), companyDate("BPerDatum"),
                      QStringLiteral("Tot datum:"), companyDate("EPerDatum")}),
        QStringLiteral("Number,Name,Acc1,Acc2,Acc3,Acc4,Acc5,Acc6,Acc7,Acc8,Acc9,Acc10,Total,ETI amount,DOB,Age,"
                       "DateEnrolled,Post,ETICandidate")};
    int count = 0;
    double total = 0;
    const TBookmark at = sheets.GetBookmark();
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const QString group = sheets.FieldByName(QStringLiteral("Werkspan")).AsString();
        const int number = sheets.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // Both ranges include their ends. Groups are compared as text by character code, so with
        // groups A to C, "B" passes while "D" and a lower-case "b" are skipped. Paysheets not
        // marked Betaal are left out as well.
        if (firstGroup > group || lastGroup < group || number < firstNumber || number > lastNumber ||
            sheets.FieldByName(QStringLiteral("Betaal")).AsString() != QLatin1String("Betaal"))
            continue;
        QStringList values{plain(sheets.FindField(QStringLiteral("Nommer"))),
                           plain(sheets.FindField(QStringLiteral("Naam")))};
        // Bedr1 to Bedr10 fill the columns headed Acc1 to Acc10, in that order.
        for (int k = 1; k <= 10; ++k)
            values << plain(sheets.FindField(QStringLiteral("Bedr%1").arg(k)));
        values << plain(sheets.FindField(QStringLiteral("TotVerd")));
        TField& eti = sheets.FieldByName(QStringLiteral("ETI"));
        values << plain(&eti);
        // Without an employee record the five cells are still written, empty, so the line keeps
        // the 19 columns of the heading.
        const bool employee = employees.Active() && !employees.IsEmpty();
        for (const char* field : {"Geboortedatum", "Ouderdom1", "Datum indiens", "Posbenaming", "ETICandidate"})
            values << (employee ? plain(employees.FindField(QLatin1String(field))) : QString());
        lines << rpt::csvLine(values);
        // A paysheet with a zero or negative ETI is still listed above but does not enter the
        // footer's count and total.
        if (eti.AsFloat() > 0) {
            ++count;
            total += eti.AsFloat();
        }
    }
    if (at && sheets.BookmarkValid(at))
        sheets.GotoBookmark(at);
    lines << QStringLiteral("Number of ETI employee,Total Amount");
    lines << QString::number(count) + QStringLiteral(",R ") + FillRight(AmountToText(total), 12, u' ');

    const QString path = QDir(payrollFolder).filePath(EtiListFile);
    sys::writeTextFile(path, lines);
    return path;
}

// The result tells whether the file was written, not whether it was opened. A failure while
// writing is shown and ends the export with false, and open is not called. A failure in open is
// shown too, but the file exists by then, so the answer stays true. An empty callback throws
// std::bad_function_call, which the second handler also catches.
bool exportEtiList(TFormdata& d, const QString& payrollFolder, Dialogs& dialogs,
                   const std::function<void(const QString& path)>& open)
{
    QString path;
    try {
        path = writeEtiList(d, payrollFolder);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    try {
        open(path);
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
    return true;
}

} // namespace output
