/*
 * Turns the month rows into output for one calendar month. buildMonthReport condenses them into
 * one row per employee in the month report table; the printed report, the CSV lines and the query
 * workbook then read that table as it stands, so it has to be built before them. The monthly list
 * takes another path, straight from the paysheets and their month rows. monthYear supplies the
 * year for the label and for the workbook's dates. The functions share table cursors, and several
 * put a table back on its first row after walking it.
 */
#include "statutory/eti_reports.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/csv.h"
#include "platform/report/report.h"
#include "platform/report/text_metrics.h"
#include "platform/system/clock.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"
#include "platform/workbook/workbook_writer.h"

namespace statutory::eti {

namespace {

// Indexed by month - 1; the first three letters also serve file names and the list's total line.
const QStringList MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};

// A null field becomes empty text, so it stays a blank field in the output and does not read as 0.
QString number(const TField& f) { return f.IsNull() ? QString() : sys::formatFloat(f.AsFloat()); }
QString date(const TField& f) { return f.IsNull() ? QString() : sys::formatDate(f.AsDate()); }

QDate dateOf(const TField& f) { return f.IsNull() ? QDate() : f.AsDate(); }

bool validMonth(int month) { return month >= 1 && month <= 12; }

} // namespace

// Emptying and refilling share one all-or-nothing block, so a failure halfway does not leave a
// part-filled report. The month rows are read without an employee test: their table is expected to
// hold the current employee's rows as the outer loop moves.
QStringList buildMonthReport(TFormdata& d, int month)
{
    TTable& report = d.Table_etirep1;
    TTable& employees = d.Table12;
    TTable& rows = d.TableETI_pers;
    QStringList notes;
    sys::ScopeExit back([&] { employees.First(); });
    RunWholeOrNothing(d.Session1, QStringList{report.FilePath()}, {&report}, [&] {
        notes.clear();
        report.First();
        // There is no Next here: Delete itself is relied on to bring up the following row.
        while (!report.Eof())
            report.Delete();
        for (employees.First(); !employees.Eof(); employees.Next()) {
            double hours = 0, eti = 0, gross = 0, fullHours = 0;
            QDate start;
            for (rows.First(); !rows.Eof(); rows.Next()) {
                if (rows.FieldByName(QStringLiteral("Month")).AsInteger() != month)
                    continue;
                hours += rows.FieldByName(QStringLiteral("Hrs")).AsFloat();
                eti += rows.FieldByName(QStringLiteral("ETI")).AsCurrency();
                gross += rows.FieldByName(QStringLiteral("Gross")).AsCurrency();
                // The start date and FullHrs are taken over from the month's row, not summed; with
                // several rows the last one counts.
                start = rows.FieldByName(QStringLiteral("StartDate")).AsDate();
                fullHours = rows.FieldByName(QStringLiteral("FullHrs")).AsFloat();
            }
            // Rounding comes first, so a remainder such as 0.004 counts as 0 and gives no row; an
            // employee without rows for the month drops out here too.
            if (RoundToCents(eti) <= 0)
                continue;
            const QString name = employees.FieldByName(QStringLiteral("Van & voorletters")).AsString();
            report.Append();
            report.FieldByName(QStringLiteral("No")).SetAsInteger(employees.FieldByName(QStringLiteral("Nommer")).AsInteger());
            report.FieldByName(QStringLiteral("Name")).SetAsString(name);
            report.FieldByName(QStringLiteral("IDNumber"))
                .SetAsString(employees.FieldByName(QStringLiteral("ID nommer")).AsString());
            if (start.isValid())
                report.FieldByName(QStringLiteral("StartDate")).SetAsDate(start);
            const TField& birth = employees.FieldByName(QStringLiteral("Geboortedatum"));
            if (!birth.IsNull())
                report.FieldByName(QStringLiteral("BirthDate")).SetAsDate(birth.AsDate());
            report.FieldByName(QStringLiteral("Month")).SetAsInteger(month);
            report.FieldByName(QStringLiteral("Gross")).SetAsCurrency(RoundToCents(gross));
            report.FieldByName(QStringLiteral("ETI")).SetAsCurrency(RoundToCents(eti));
            report.FieldByName(QStringLiteral("HrsWorked")).SetAsFloat(hours);
            // prepareEtiData stores 1 in FullHrs for an employment that ended within the month's
            // periods and 0 otherwise; the print shows this column under the head Dismissed.
            report.FieldByName(QStringLiteral("FullHours")).SetAsFloat(fullHours);
            report.FieldByName(QStringLiteral("Taxnumber"))
                .SetAsString(number(employees.FieldByName(QStringLiteral("Belasting nr"))));
            // Gross is scaled to 160 hours before the test: 1400 over 120 hours is 1866.67 and
            // gets a note, 1500 over 120 hours is exactly 2000 and gets none. Zero hours would
            // divide by zero, so the result is set to 0, which also gives a note.
            const double per160 = hours == 0 ? 0 : gross / hours * 160;
            if (per160 < 2000)
                notes << name + QLatin1Char(' ') + QLatin1String(LowGrossNote);
            report.Post();
        }
    });
    report.First();
    return notes;
}

// Looks the year up in two steps: the month's summary row gives its last period number, and that
// period's end date gives the year. A month without periods has EPer 0 and skips the second step.
int monthYear(TFormdata& d, int month)
{
    TTable& summary = d.Table_ETIsummary;
    int lastPeriod = 0;
    for (summary.First(); !summary.Eof(); summary.Next())
        if (summary.FieldByName(QStringLiteral("Nommer")).AsInteger() == month) {
            lastPeriod = summary.FieldByName(QStringLiteral("EPer")).AsInteger();
            break;
        }
    summary.First();
    if (lastPeriod > 0) {
        TTable& periods = d.Table6;
        for (periods.First(); !periods.Eof(); periods.Next())
            if (periods.FieldByName(QStringLiteral("Periodenr")).AsInteger() == lastPeriod) {
                // The date is read before First moves the cursor away from the matching period.
                const QDate end = periods.FieldByName(QStringLiteral("Einddatum")).AsDate();
                periods.First();
                if (end.isValid())
                    return end.year();
                // The period was found but has no end date; the search ends and today's year is
                // used.
                break;
            }
        periods.First();
    }
    return sys::Clock::today().year();
}

QString periodLabel(TFormdata& d, int month)
{
    // The range test comes before the indexing, since MonthNames[month - 1] is invalid outside 1
    // to 12.
    const QString name = validMonth(month) ? MonthNames[month - 1].toUpper() : QStringLiteral("not select");
    return name + QLatin1Char(' ') + QString::number(monthYear(d, month));
}

// Builds the page from bands: a title, a page header with the column heads, one data band repeated
// over the report rows, a summary with the ETI total and a page footer. Column positions are
// shared by the heads and the data fields, so changing an entry in the column table moves both.
rpt::Document FR_ETIRep(TFormdata& d, const QString& label)
{
    TTable& rows = d.Table_etirep1;
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.page.margins = {10, 10, 10, 10};
    report.font.family = QStringLiteral("Arial");
    report.title = QStringLiteral("ETI REPORT");
    const double width = report.page.printableWidth();

    rpt::Band& title = report.addReportTitle(14);
    title.addText(QRectF(0, 2, width, 10), QStringLiteral("ETI REPORT - BASED ON MONTHLY CACULATIONS   Period : ") + label)
        .setFontSize(21)
        .setBold()
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Left edge and width of each column; the heads wrap onto a second line where they must.
    struct Column
    {
        const char* head;
        const char* field;
        double left, width;
        const char* format;
        bool right;
    };
    // A4 landscape is 297 wide, and margins of 10 on both sides leave 277, which the last column
    // fills up to 250 + 27. ETI ends at 202 and HrsWorked starts at 204; the gap keeps the
    // right-aligned figures apart from the left-aligned ones after them.
    const Column columns[] = {
        {"Number", "No", 0, 26, "", false},
        {"   Name", "Name", 26, 40, "", false},
        {"ID Number", "IDNumber", 66, 38, "", false},
        {"Date in Service", "StartDate", 104, 27, "", false},
        {"DOB", "BirthDate", 131, 27, "", false},
        {"Gross", "Gross", 158, 24, "0.00", true},
        {"ETI", "ETI", 182, 20, "0.00", true},
        {"HrsWorked", "HrsWorked", 204, 24, "#0.0", false},
        {"Dismissed", "FullHours", 228, 22, "#0.0", false},
        {"Tax Number", "Taxnumber", 250, 27, "", false},
    };
    rpt::TextMeasurer measurer(report.page);
    rpt::Band& header = report.addPageHeader(16);
    rpt::Band& data = report.addMasterData(&rows, 6);
    for (const Column& c : columns) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        // A head breaks between its words; one whose word would not fit its column is printed
        // smaller (where Arial is missing, its wider stand-in needs that).
        const QString head = QLatin1String(c.head);
        rpt::Font font = report.font;
        font.bold = true;
        font.size = 16;
        // A word split over two lines comes back from the join with a blank inside it and no
        // longer equals the head, so the font shrinks by 1 from 16 until the words stay whole or 8
        // is reached. simplified() evens out blanks, as in the indented Name head.
        while (font.size > 8 && measurer.lines(head, font, c.width, true).join(QLatin1Char(' ')).simplified() !=
                                    head.simplified())
            font.size -= 1;
        header.addText(QRectF(c.left, 1, c.width, 14), head).setFont(font).setWordWrap().setAlignment(align);
        data.addField(QRectF(c.left, 0.5, c.width, 5), QLatin1String(c.field), QLatin1String(c.format))
            .setFontSize(13)
            .setAlignment(align);
    }
    header.addLine(QPointF(0, 15.5), QPointF(width, 15.5));

    // After the last row, also when there is none.
    rpt::Band& footer = report.addSummary(9);
    footer.addLine(QPointF(0, 0.5), QPointF(width, 0.5));
    footer.addText(QRectF(104, 2, 54, 6), QStringLiteral("Total ETI :")).setFontSize(13).setBold();
    // The right edge, 162 + 40 = 202, is that of the ETI column, so the total stands under its
    // figures.
    rpt::TextObject& total = footer.addText(QRectF(162, 2, 40, 6), QString());
    total.setFontSize(13).setBold().setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The sum is set when the band is about to print. The lambda holds references to the local
    // report and its text object, so the layout has to run before this function returns, as it
    // does below.
    footer.beforePrint = [&report, &total](rpt::Band& band) {
        total.setText(QStringLiteral("R") + sys::formatFloat(QStringLiteral("0.00"), report.sum(band, QStringLiteral("ETI"))));
    };

    rpt::Band& pageFooter = report.addPageFooter(8);
    pageFooter.addText(QRectF(width - 100, 2, 100, 5), QStringLiteral("Printed : [Date], [Time]"))
        .setFontSize(9)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    return report.layout();
}

// The dates and amounts go through the null-aware helpers, so a missing birth date gives an empty
// field and the columns keep their places.
QStringList monthReportCsvLines(TFormdata& d)
{
    TTable& rows = d.Table_etirep1;
    QStringList out{QStringLiteral("ETI CSV FILE"),
                    QStringLiteral("Number,Name,IDNumber,StartDate,BirthDate,Month,Gross,ETI,HrsWorked")};
    sys::ScopeExit back([&] { rows.First(); });
    for (rows.First(); !rows.Eof(); rows.Next())
        out << rpt::csvLine({rows.FieldByName(QStringLiteral("No")).AsString(),
                             rows.FieldByName(QStringLiteral("Name")).AsString(),
                             rows.FieldByName(QStringLiteral("IDNumber")).AsString(),
                             date(rows.FieldByName(QStringLiteral("StartDate"))),
                             date(rows.FieldByName(QStringLiteral("BirthDate"))),
                             rows.FieldByName(QStringLiteral("Month")).AsString(),
                             number(rows.FieldByName(QStringLiteral("Gross"))),
                             number(rows.FieldByName(QStringLiteral("ETI"))),
                             number(rows.FieldByName(QStringLiteral("HrsWorked")))});
    return out;
}

// value() gives empty text for an index out of range, so month 13 yields ETI.csv where indexing
// would fail; month 4 yields ETIApr.csv.
QString monthListFile(int month)
{
    return QStringLiteral("ETI") + MonthNames.value(month - 1).left(3) + QStringLiteral(".csv");
}

QStringList monthListLines(TFormdata& d, int month)
{
    const QString name = MonthNames.value(month - 1);
    QStringList out{QStringLiteral("ETI ") + name, QStringLiteral("Number,Name,ETI")};
    TTable& paysheets = d.Table16;
    TTable& rows = d.Table_ETI;
    double total = 0;
    sys::ScopeExit back([&] { paysheets.First(); });
    for (paysheets.First(); !paysheets.Eof(); paysheets.Next())
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (rows.FieldByName(QStringLiteral("Month")).AsInteger() != month)
                continue;
            const TField& eti = rows.FieldByName(QStringLiteral("ETI"));
            // The total adds the stored amounts and is rounded once at the end, so it can differ
            // by cents from a sum of rounded lines.
            total += eti.AsCurrency();
            out << rpt::csvLine({paysheets.FieldByName(QStringLiteral("Nommer")).AsString(),
                                 paysheets.FieldByName(QStringLiteral("Naam")).AsString(), number(eti)});
        }
    out << rpt::csvField(QStringLiteral("Totaal vir ") + name.left(3) + QStringLiteral(": R") +
                         sys::formatFloat(RoundToCents(total)));
    return out;
}

void exportMonthList(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder,
                     int month)
{
    const QString name = monthListFile(month);
    const QString path = sys::resolveNoCase(payrollFolder, name);
    sys::writeTextFile(path, monthListLines(d, month));
    try {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(dataFolder));
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
    dialogs.information(QStringLiteral("Filename: ") + name);
}

bool writeQueryWorkbook(TFormdata& d, const QString& path, const Progress& progress)
{
    TTable& rows = d.Table_etirep1;
    const int count = rows.RecordCount();
    if (count == 0)
        return false;
    sys::ScopeExit back([&] { rows.First(); });
    using workbook::CellStyle;
    const CellStyle border{QString(), std::nullopt, true};
    const CellStyle grey{QString(), 0xC0C0C0, true};
    const CellStyle money{QStringLiteral("0.00"), std::nullopt, true};
    workbook::WorkbookWriter book(path);
    book.addSheet(QStringLiteral("ETI DATA QUERY SHEET"));

    TTable& company = d.Tablemagt;
    company.First();
    book.mergeCells(1, 1, 1, 14, QStringLiteral("ETI DATA QUERY SHEET"), border);
    book.mergeCells(2, 1, 2, 2, QStringLiteral("Employer Name"), grey);
    book.mergeCells(2, 3, 2, 14, company.FieldByName(QStringLiteral("FirmaNaam")).AsString(), border);
    book.mergeCells(3, 1, 3, 2, QStringLiteral("PAYE Reference No"), grey);
    book.mergeCells(3, 3, 3, 14, number(company.FieldByName(QStringLiteral("LBSnommer"))), border);
    const std::pair<const char*, const char*> answers[] = {
        {"Private Sector Business", "Yes"}, {"Industry Excl. by Minister", "No"}, {"Special Economic Zone", "No"}};
    int row = 5;
    for (const auto& [label, answer] : answers) {
        book.mergeCells(row, 1, row, 2, QLatin1String(label), grey);
        book.setText(row, 3, QLatin1String(answer), border);
        ++row;
    }
    const char* heads[] = {"Employee Number",  "Employee Name",   "Month End",        "Employment Date",
                           "Termination Date", "Payroll Start Date", "Payroll End Date", "Connected Person",
                           "ID Number",        "Birth Date",      "FullHours",        "Total Hours Worked",
                           "Gross",            "ETI"};
    for (int c = 0; c < 14; ++c)
        book.setText(9, c + 1, QLatin1String(heads[c]), grey);
    book.setBlank(9, 15, grey);
    const double widths[] = {17, 22, 11, 17, 16, 16, 15, 17, 12, 11, 15, 18, 11, 11};
    for (int c = 0; c < 14; ++c)
        book.setColumnWidth(c + 1, c + 1, widths[c]);

    // The month's first and last day in the year of its last pay period.
    const auto monthDates = [&d](int month) {
        if (!validMonth(month))
            throw workbook::WorkbookError(QStringLiteral("The report row's month %1 is not 1 to 12").arg(month));
        const QDate first(monthYear(d, month), month, 1);
        // Going one month on and one day back finds the month's length: 1 February 2024 leads to 1
        // March and then 29 February.
        return std::pair{first, first.addMonths(1).addDays(-1)};
    };
    row = 10;
    // Declared outside the loop because the total line below needs the month of the last row read.
    int month = 0;
    int position = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        month = rows.FieldByName(QStringLiteral("Month")).AsInteger();
        const auto [first, last] = monthDates(month);
        const QString end = sys::formatDate(last).left(10);
        book.setText(row, 1, rows.FieldByName(QStringLiteral("No")).AsString(), border);
        book.setText(row, 2, rows.FieldByName(QStringLiteral("Name")).AsString(), border);
        book.setText(row, 3, end, border);
        book.setDate(row, 4, dateOf(rows.FieldByName(QStringLiteral("StartDate"))), border);
        book.setText(row, 5, QString(), border);
        book.setText(row, 6, sys::formatDate(first).left(10), border);
        book.setText(row, 7, end, border);
        book.setText(row, 8, QStringLiteral("No"), border);
        // As text: a number loses the leading 0 of everyone born from 2000.
        book.setText(row, 9, rows.FieldByName(QStringLiteral("IDNumber")).AsString(), border);
        book.setDate(row, 10, dateOf(rows.FieldByName(QStringLiteral("BirthDate"))), border);
        book.setText(row, 11, QStringLiteral("160"), border);
        book.setNumber(row, 12, rows.FieldByName(QStringLiteral("HrsWorked")).AsFloat(), border);
        book.setNumber(row, 13, rows.FieldByName(QStringLiteral("Gross")).AsCurrency(), money);
        book.setNumber(row, 14, rows.FieldByName(QStringLiteral("ETI")).AsCurrency(), money);
        ++row;
        if (progress)
            progress(QString(), ++position, count);
    }
    // The row count fixes the layout below the data. With 3 rows the data fills rows 10 to 12, row
    // 13 stays empty, the total stands in row 14 and its formula covers N10 to N13.
    const int totalRow = 11 + count;
    book.mergeCells(totalRow, 1, totalRow, 13,
                    QStringLiteral("ETI for ") + sys::formatDate(monthDates(month).second).left(7), border);
    book.setFormula(totalRow, 14, QStringLiteral("=Sum(N10:N%1)").arg(10 + count), money);
    book.save();
    return true;
}

} // namespace statutory::eti
