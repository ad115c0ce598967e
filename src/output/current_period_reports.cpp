/*
 * Builds the printed reports on the current paysheets and writes the same wages as a CSV file. For
 * print, a small function per report describes a Sheet (titles, columns, captions) and laidOut
 * turns it into a finished document, reading the rows straight from Table16. The two show
 * functions open the tables, let the caller's options step cancel, filter Table16, build the
 * document and pass it to the preview. Periods and the limits of group and number come from the
 * first record of Tablemagt, so that table has to stand there when a sheet is described. All of
 * them share the tables' cursors, which is why code that walks Table16 or filters it afterwards
 * returns to the earlier place.
 */
#include "current_period_reports.h"

#include <optional>

#include <QDir>

#include "data/formdata.h"
#include "output/account_statement.h"
#include "output/run_screen_reports.h"
#include "paysheet/account_setup_cache.h"
#include "platform/report/csv.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/filter.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// Money groups the thousands and Plain does not, so 1234.5 prints as 1234.50 under Plain. Totals
// in laidOut are formatted with Money even where the rows above them use Plain.
const QString Money = QStringLiteral("#,##0.00");
const QString Plain = QStringLiteral("0.00");
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignTop;

QString text(TDataSet& ds, const QString& field) { return ds.FieldByName(field).AsString(); }
// A null date gives an empty text, so a period that is not filled in leaves a gap in the heading.
QString date(TDataSet& ds, const char* field)
{
    TField& f = ds.FieldByName(QLatin1String(field));
    return f.IsNull() ? QString() : sys::formatDate(f.AsDate());
}
// Makes the names of the numbered fields: numbered("Bedr", 3) is "Bedr3", without leading zeros.
QString numbered(const char* stem, int k) { return QLatin1String(stem) + QString::number(k); }

// One column of a sheet: its field (of the paysheet, or of the employee record), its head in
// one or two lines, its width in millimetres, money or not, summed in the totals or not.
struct Column
{
    // Also the name of the text object in the row and totals bands, so a callback can find a
    // linked column with band.text(field). It must therefore be filled in for linked columns too.
    QString field;
    QString head;
    QString head2;
    // laidOut places columns side by side at these widths and neither scales nor wraps them. They
    // should add up to at most the printable width: 190 on portrait A4 and 277 on landscape, after
    // the 10 mm margins. The deductions sheet uses all of it: 10 + 34 + 24 + 185 + 24 = 277.
    double width = 20;
    bool money = false;
    // Also decides the look of the rows: a total column that is not money is right-aligned and
    // printed with Plain.
    bool total = false;
    // The value is read from Table12 instead of Table16. laidOut does not move Table12 itself, so
    // it prints the record that table stands on when the row is printed.
    bool employee = false;
    bool linked = false; // not a field: the row's text is set before it prints
};

// A sheet: the title lines (each a row of texts from the left), the heads, a row per paysheet
// as the table stands, the totals, and the foot.
struct Sheet
{
    bool landscape = false;
    // The texts of one line share the width equally, and the first text of the first line is the
    // large bold one.
    QList<QStringList> title;
    std::vector<Column> columns;
    QString totalsCaption = QStringLiteral("Totals : ");
    QString countCaption; // "Number of Employees:" with the count of rows, when given
    QString printed = QStringLiteral("Printed : [Date], [Time]");
    // When empty, the footer has no page number; the landscape sheets clear it because their title
    // carries one.
    QString page = QStringLiteral("Page : [Page#]");
    QString reportTitle;
};

// Turns a Sheet into a laid-out document over the rows Table16 shows now, so any filter must be
// set before the call. beforeRow runs before each row is printed and beforeTotals before the
// totals band; they fill the linked columns, for which the table has no field. Both may capture
// the caller's locals by reference, since layout() has finished when this returns.
rpt::Document laidOut(TFormdata& d, const Sheet& s, const std::function<void(rpt::Band&)>& beforeRow = {},
                      const std::function<void(rpt::Band&)>& beforeTotals = {})
{
    TTable& sheets = d.Table16;
    rpt::Report report(rpt::PageSetup::a4(s.landscape ? rpt::PageSetup::Orientation::Landscape
                                                      : rpt::PageSetup::Orientation::Portrait));
    report.page.margins = {10, 10, 10, 10};
    report.title = s.reportTitle;
    rpt::Font font;
    font.family = QStringLiteral("Arial");
    font.size = 8;
    report.font = font;
    const double width = report.page.printableWidth();

    // Six millimetres a line plus two: three title lines make a band of 20 mm.
    rpt::Band& title = report.addReportTitle(6.0 * double(s.title.size()) + 2);
    for (qsizetype line = 0; line < s.title.size(); ++line) {
        const QStringList& parts = s.title[line];
        // qMax keeps a title line without texts from dividing by zero.
        const double w = width / double(qMax<qsizetype>(1, parts.size()));
        for (qsizetype i = 0; i < parts.size(); ++i)
            title.addText(QRectF(w * double(i), 6.0 * double(line), w, 5.5), parts[i])
                .setFontSize(line == 0 && i == 0 ? 12 : 9)
                .setBold(line == 0 && i == 0);
    }

    // One column with a second head line makes the header taller for the whole sheet. If no column
    // has one, for instance when every description fits in ten characters, the header shrinks to a
    // single line.
    const bool twoLines =
        std::any_of(s.columns.begin(), s.columns.end(), [](const Column& c) { return !c.head2.isEmpty(); });
    const double headHeight = twoLines ? 11 : 6.5;
    rpt::Band& header = report.addPageHeader(headHeight);
    // x[i] is the left edge of column i and the extra last entry is the right edge of the table,
    // where the rules end. Texts are made 1 mm narrower than their column, which keeps neighbours
    // apart.
    std::vector<double> x(s.columns.size() + 1, 0);
    for (size_t i = 0; i < s.columns.size(); ++i)
        x[i + 1] = x[i] + s.columns[i].width;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const Column& c = s.columns[i];
        const Qt::Alignment a = c.money || c.total ? Right : Left;
        header.addText(QRectF(x[i], 0, c.width - 1, 5), c.head).setBold().setAlignment(a);
        if (twoLines)
            header.addText(QRectF(x[i], 5, c.width - 1, 5), c.head2).setBold().setAlignment(a);
    }
    header.addLine(QPointF(0, headHeight - 0.5), QPointF(x.back(), headHeight - 0.5));

    rpt::Band& row = report.addMasterData(&sheets, 4.5);
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const Column& c = s.columns[i];
        const QRectF r(x[i], 0, c.width - 1, 4.5);
        // A linked column starts as an empty text for beforeRow to fill; the others are bound to a
        // field of the employee record or of the paysheet. Linked is tested first, so it wins if
        // both flags are set.
        rpt::TextObject& t = c.linked     ? row.addText(r, QString())
                             : c.employee ? row.addField(r, d.Table12, c.field)
                                          : row.addField(r, c.field);
        t.setName(c.field);
        if (c.money)
            t.setDisplayFormat(Money);
        else if (c.total)
            t.setDisplayFormat(Plain);
        if (c.money || c.total)
            t.setAlignment(Right);
    }
    // Counted while the rows print and read when the totals print. Both lambdas hold it by
    // reference, which works because layout() runs before this function returns.
    int count = 0;
    row.beforePrint = [&count, beforeRow](rpt::Band& band) {
        if (beforeRow)
            beforeRow(band);
        ++count;
    };

    // The count takes a line of its own, 5 mm high, which is the difference between 7 and 12.
    rpt::Band& totals = report.addSummary(s.countCaption.isEmpty() ? 7 : 12);
    totals.addLine(QPointF(0, 0.5), QPointF(x.back(), 0.5));
    double y = 1.5;
    if (!s.countCaption.isEmpty()) {
        totals.addText(QRectF(0, y, 60, 5), s.countCaption).setBold();
        totals.addText(QRectF(60, y, 20, 5), QString()).setName(QStringLiteral("Count")).setBold();
        y += 5;
    }
    // The caption spans the first two columns, up to x[2], so a sheet with a totals caption needs
    // at least two columns and should not total either of them.
    if (!s.totalsCaption.isEmpty())
        totals.addText(QRectF(0, y, x[2], 5), s.totalsCaption).setBold();
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const Column& c = s.columns[i];
        if (!c.total)
            continue;
        // The engine can sum a field but not a linked column, whose total stays empty here until
        // beforeTotals sets it.
        totals.addText(QRectF(x[i], y, c.width - 1, 5), c.linked ? QString() : QStringLiteral("[SUM(%1)]").arg(c.field))
            .setName(c.field)
            .setDisplayFormat(Money)
            .setBold()
            .setAlignment(Right);
    }
    totals.beforePrint = [&count, beforeTotals, counted = !s.countCaption.isEmpty()](rpt::Band& band) {
        if (counted)
            band.text(QStringLiteral("Count")).setText(QString::number(count));
        if (beforeTotals)
            beforeTotals(band);
    };

    rpt::Band& foot = report.addPageFooter(8);
    foot.addText(QRectF(0, 2, 80, 5), s.printed);
    if (!s.page.isEmpty())
        foot.addText(QRectF(width - 40, 2, 40, 5), s.page).setAlignment(Right);
    return report.layout();
}

// The earnings or deductions sheet's two-line heads: the description's characters 1 to 10 over
// 11 to 20.
Column described(const QString& field, int item)
{
    // Items 1 to 10 are the earnings and 11 to 20 the deductions. "Travelling allowance" splits
    // into "Travelling" and " allowance"; anything past twenty characters is not printed.
    const QString description = AccountSetupCache.item(item).Description;
    return {field, description.left(10), description.mid(10, 10), 18.5, true, true, false};
}

// Earnings run from Bedr1 to Bedr10, then the gross and the cash portion; deductions start with
// the cash portion, then Bedrag1 to Bedrag10 and the rounded nett. Deduction field k belongs to
// setup item 10 + k, so Bedrag3 gets the description of item 13.
Sheet summarySheet(TFormdata& d, bool earnings, const QString& payroll)
{
    TDataSet& firma = d.Tablemagt;
    Sheet s;
    s.landscape = true;
    s.reportTitle = earnings ? QStringLiteral("SUMMARY - EARNINGS") : QStringLiteral("SUMMARY - DEDUCTIONS");
    s.title = {{s.reportTitle, payroll, QStringLiteral("Page : [Page#]")},
               {QStringLiteral("From Workgroup : ") + text(firma, "BWspan"), QStringLiteral("To : ") + text(firma, "EWspan")},
               {QStringLiteral("From Period : ") + date(firma, "BPerDatum"), QStringLiteral("To : ") + date(firma, "EPerDatum")}};
    s.page.clear();
    s.columns = {{"Nommer", "Nr", "", 10}, {"Naam", "Name", "", 34}};
    if (earnings) {
        for (int k = 1; k <= 10; ++k)
            s.columns.push_back(described(numbered("Bedr", k), k));
        s.columns.push_back({"TotVerd", "Gross", "", 18.5, true, true});
        s.columns.push_back({"Kontver", "Cash Portion", "", 24, false, true});
    } else {
        s.columns.push_back({"Kontver", "Cash Portion", "", 24, false, true});
        for (int k = 1; k <= 10; ++k)
            s.columns.push_back(described(numbered("Bedrag", k), 10 + k));
        s.columns.push_back({"NKleing", "Nett-Rounded", "", 24, false, true});
    }
    // Only Bedr1, TotVerd and the deductions are in currency; the rest plain.
    if (earnings)
        for (size_t i = 3; i < 12; ++i)
            s.columns[i].money = false;
    return s;
}

// Prints five quantities starting at `first`: 1 gives Hoev1 to Hoev5, 6 gives Hoev6 to Hoev10. The
// widths, 16 + 54 + 5 x 24 = 190, fill the portrait page.
Sheet quantities(TFormdata& d, int first, const QString& payroll)
{
    TDataSet& firma = d.Tablemagt;
    Sheet s;
    s.reportTitle = QStringLiteral("Quantities");
    s.title = {{QStringLiteral("Quantities"), QStringLiteral("Period: ") + date(firma, "BPerDatum") + QStringLiteral(" - ") +
                                                  date(firma, "EPerDatum")},
               {text(firma, "FirmaNaam"), QStringLiteral("Group: ") + text(firma, "BWspan") + QStringLiteral(" to: ") +
                                              text(firma, "EWspan")},
               {payroll}};
    s.columns = {{"Nommer", "Number", "", 16}, {"Naam", "Name", "", 54}};
    for (int k = first; k < first + 5; ++k)
        s.columns.push_back({numbered("Hoev", k), numbered("Quantity", k), "", 24, true, true});
    s.totalsCaption = QStringLiteral("Totals :");
    s.printed = QStringLiteral("Printed: [Date], [Time]");
    s.page = QStringLiteral("Page: [Page#]");
    return s;
}

Sheet balances(TFormdata& d, const QString& payroll)
{
    TDataSet& firma = d.Tablemagt;
    TTable& sheets = d.Table16;
    // The heads are the descriptions of deduction lines 3 to 10 of the first paysheet shown.
    QStringList heads;
    {
        // Reading the heads moves the shared cursor, so the place is kept and restored. With the
        // filter of showCurrentReport already set, First() lands on the first paysheet that will
        // print.
        const TBookmark at = sheets.GetBookmark();
        sheets.First();
        for (int k = 3; k <= 10; ++k)
            heads << (sheets.IsEmpty() ? QString() : text(sheets, numbered("ABeskr", k)));
        if (at && sheets.BookmarkValid(at))
            sheets.GotoBookmark(at);
    }
    Sheet s;
    s.landscape = true;
    s.reportTitle = QStringLiteral("Balance Totals");
    s.title = {{QStringLiteral("Balance Totals"), text(firma, "FirmaNaam"), payroll},
               {QStringLiteral("Period: ") + date(firma, "BPerDatum") + QStringLiteral(" to ") + date(firma, "EPerDatum"),
                QStringLiteral("Page: [Page#]")}};
    s.page.clear();
    s.columns = {{"Nommer", "Nr", "", 14}, {"Naam", "Name", "", 55}};
    // Balance k takes the head of deduction line k + 2, so Bal1 stands under ABeskr3 and Bal8
    // under ABeskr10. Just the first balance is printed as money.
    for (int k = 1; k <= 8; ++k)
        s.columns.push_back({numbered("Bal", k), heads[k - 1], "", 26, k == 1, true});
    s.totalsCaption = QStringLiteral("Totals:");
    s.printed = QStringLiteral("Printed: [Date], [Time]");
    return s;
}

// `item` is the setup number of a deduction, 12 or 13 here, and its amount is in Bedrag followed
// by item - 10: account 12 lists Bedrag2. The filter in showCurrentReport names the same field, so
// the two must change together.
Sheet nameList(TFormdata& d, int item, const QString& payroll)
{
    TDataSet& firma = d.Tablemagt;
    Sheet s;
    s.reportTitle = QStringLiteral("Name List - Account%1").arg(item);
    s.title = {{s.reportTitle},
               {text(firma, "FirmaNaam"), payroll},
               {QStringLiteral("Period: ") + text(firma, "Periode") + QStringLiteral(" ") + date(firma, "BPerDatum") +
                QStringLiteral(" to ") + date(firma, "EPerDatum")}};
    const QString amount = numbered("Bedrag", item - 10);
    s.columns = {{"Nommer", "NO", "", 12},
                 {"Naam", "NAME", "", 52},
                 item == 12 ? Column{"Magneetnr", "CONTIBUTOR'S NO", "", 36, false, false, true}
                            : Column{"Tipe rekening", "NUMBER", "", 36, false, false, true},
                 {amount, "CONTRIBUTION", "", 30, true, true},
                 {"Bedr1", "BASIC WAGE", "", 30, true, true},
                 {"TotVerd", "GROSS", "", 30}};
    s.columns.back().money = false;
    s.countCaption = QStringLiteral("Number of Employees:");
    s.totalsCaption = QStringLiteral("Totals:");
    s.page = QStringLiteral("Page: [Page#]");
    s.printed = QStringLiteral("Printed: [Date], [Time]");
    return s;
}

// The filter set on the paysheet table while this lives; off and empty afterwards, the table back
// on the employee it was on.
class PaysheetFilter
{
  public:
    PaysheetFilter(TTable& sheets, const QString& filter) : sheets(sheets)
    {
        // The employee's number is kept, not a bookmark, because the place is looked up again with
        // Locate. An empty table has no number to keep, and nothing is looked up afterwards.
        if (!sheets.IsEmpty())
            nommer = sheets.FieldByName(QStringLiteral("Nommer")).AsInteger();
        sheets.SetFilter(filter);
        sheets.SetFiltered(true);
        sheets.First();
    }
    ~PaysheetFilter()
    {
        // The filter must be off before Locate, or an employee outside the selection would not be
        // found.
        sheets.SetFiltered(false);
        sheets.SetFilter(QString());
        if (nommer)
            try {
                sheets.Locate(QStringLiteral("Nommer"), {*nommer});
            } catch (...) {
                // Only the place on the screen is lost.
            }
    }
    PaysheetFilter(const PaysheetFilter&) = delete;
    PaysheetFilter& operator=(const PaysheetFilter&) = delete;

  private:
    TTable& sheets;
    std::optional<int> nommer;
};

// Tables already open keep their place, except Tablemagt, which is put on its first record because
// the headings and limits are read from there. It can be called again at no harm to the position
// in Table16.
void openTables(TFormdata& d)
{
    for (TTable* t : {&d.Tablemagt, &d.Table12, &d.Table16})
        if (!t->Active())
            t->Open();
    d.Tablemagt.First();
}

} // namespace

// Builds the filter for the company's range of groups and employee numbers, both ends included,
// and paid rows alone. With BKlok 1 and EKlok 200 the number part reads ( Nommer >= 1 ) and (
// Nommer <= 200 ). writeWages tests the same conditions in code, so a change here belongs there
// too.
QString companySelection(TDataSet& company)
{
    const auto group = [&](const char* field) { return filterLiteral(text(company, QLatin1String(field))); };
    const auto number = [&](const char* field) {
        return QString::number(company.FieldByName(QLatin1String(field)).AsInteger());
    };
    return QStringLiteral("( Werkspan >= ") + group("BWspan") + QStringLiteral(" ) and ( Werkspan <= ") + group("EWspan") +
           QStringLiteral(" ) and ( Nommer >= ") + number("BKlok") + QStringLiteral(" ) and ( Nommer <= ") +
           number("EKlok") + QStringLiteral(" ) and ( Betaal = 'Betaal' )");
}

// Sets no filter itself: it prints whatever Table16 shows. showCurrentReport is the caller that
// limits the rows first.
rpt::Document currentReport(TFormdata& d, CurrentReport report, const QString& payroll)
{
    openTables(d);
    switch (report) {
    case CurrentReport::Earnings:
    case CurrentReport::Deductions:
        return laidOut(d, summarySheet(d, report == CurrentReport::Earnings, payroll));
    case CurrentReport::Quantities1:
    case CurrentReport::Quantities2:
        return laidOut(d, quantities(d, report == CurrentReport::Quantities1 ? 1 : 6, payroll));
    case CurrentReport::Balances:
        return laidOut(d, balances(d, payroll));
    case CurrentReport::Account12:
    case CurrentReport::Account13:
        // The two account lists leave the switch and share the return below it.
        break;
    }
    return laidOut(d, nameList(d, report == CurrentReport::Account12 ? 12 : 13, payroll));
}

void showCurrentReport(TFormdata& d, CurrentReport report, const CurrentReportContext& c)
{
    openTables(d);
    const bool sheet = report == CurrentReport::Earnings || report == CurrentReport::Deductions;
    // Just the earnings and deductions sheets ask for options. A false answer ends here, before
    // any filter is set; without a callback the report goes ahead.
    if (sheet && c.options && !c.options())
        return;
    // Done again after the options step, which may have moved the table, and before the limits are
    // read, so that changed limits count.
    d.Tablemagt.First();
    QString filter;
    // The account lists take every paid row with a non-zero amount for that deduction and ignore
    // the company's range of groups and numbers.
    if (report == CurrentReport::Account12)
        filter = QStringLiteral("( Betaal = 'Betaal' ) and (Bedrag2 <> 0)");
    else if (report == CurrentReport::Account13)
        filter = QStringLiteral("( Betaal = 'Betaal' ) and (Bedrag3 <> 0)");
    else
        filter = companySelection(d.Tablemagt);
    // Must stay a named object: it holds the filter through layout and preview, and its destructor
    // then shows all paysheets again.
    const PaysheetFilter limit(d.Table16, filter);
    const rpt::Document doc = currentReport(d, report, c.payroll);
    if (c.preview)
        c.preview(doc);
}

// `rows` maps the employee number to a reference and an amount. The paysheets shown in Table16
// decide which lines print; entries for other employees are neither printed nor added to the
// total.
rpt::Document accountReport(TFormdata& d, const QString& title, const QMap<int, AccountReportRow>& rows)
{
    openTables(d);
    TDataSet& firma = d.Tablemagt;
    Sheet s;
    s.reportTitle = QStringLiteral(" Account Report");
    s.title = {{s.reportTitle, title},
               {QStringLiteral("Period: ") + date(firma, "BPerDatum") + QStringLiteral(" to ") + date(firma, "EPerDatum")}};
    s.columns = {{"Nommer", "No", "", 16},
                 {"Naam", "Name", "", 70},
                 {"Verwysing", "Reference Number", "", 60},
                 {"Bedrag", "Amount", "", 30, true, true}};
    s.totalsCaption = QString();
    s.printed = QStringLiteral("Printed: [Date], [Time]");
    s.page = QStringLiteral("Page: [Page#]");
    // Positions 2 and 3 are the reference and the amount. Their names match the band.text calls
    // below, so renaming a column means changing it there as well.
    s.columns[2].linked = true;
    s.columns[3].linked = true;
    // Each paysheet finds its own line by its number.
    double total = 0;
    TTable& sheets = d.Table16;
    const auto line = [&](rpt::Band& band) {
        // A number missing from the map gives a default row, so the lookup cannot fail.
        const AccountReportRow r = rows.value(sheets.FieldByName(QStringLiteral("Nommer")).AsInteger());
        band.text(QStringLiteral("Verwysing")).setText(r.reference);
        band.text(QStringLiteral("Bedrag")).setText(sys::formatFloat(Money, r.amount));
        // Added up as the rows print, so the total covers the printed lines alone and is ready
        // when the totals band comes.
        total += r.amount;
    };
    return laidOut(d, s, line, [&](rpt::Band& band) {
        band.text(QStringLiteral("Bedrag")).setText(sys::formatFloat(Money, total));
    });
}

void showAccountReport(TFormdata& d, Dialogs& dialogs, const QString& chosen, const CurrentReportContext& c)
{
    openTables(d);
    if (!d.Table1.Active())
        d.Table1.Open();
    // A copy, so the heading keeps this text even if the string behind `chosen` changes during the
    // options step; selectPayItem further down reads `chosen` itself.
    const QString title = chosen;
    if (chosen.isEmpty()) {
        dialogs.message(Dialogs::Kind::Information, NoAccountChosen);
        return;
    }
    // Every paysheet in the table's order, of the pay item the list made current.
    const int item = d.Table1.IsEmpty() ? 0 : d.Table1.FieldByName(QStringLiteral("No")).AsInteger();
    QMap<int, AccountReportRow> rows;
    TTable& sheets = d.Table16;
    {
        // The amounts are gathered before the options step and without the company's limits.
        // Whatever range is chosen there, each paysheet in it finds its line.
        const TBookmark at = sheets.GetBookmark();
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            AccountReportRow r;
            // Item 4 reads Bedr4 and has no reference; item 14 reads Bedrag4 with the reference
            // Verw14 from Table12. Any other number, such as the 0 of an empty list, leaves the
            // row at its initial values.
            if (item >= 1 && item <= 10) {
                r.amount = sheets.FieldByName(numbered("Bedr", item)).AsFloat();
            } else if (item >= 11 && item <= 20) {
                r.amount = sheets.FieldByName(numbered("Bedrag", item - 10)).AsFloat();
                r.reference = d.Table12.IsEmpty() ? QString() : text(d.Table12, numbered("Verw", item));
            }
            // With two paysheets for one number the later one replaces the earlier, since insert
            // overwrites.
            rows.insert(sheets.FieldByName(QStringLiteral("Nommer")).AsInteger(), r);
        }
        if (at && sheets.BookmarkValid(at))
            sheets.GotoBookmark(at);
    }
    if (c.options && !c.options())
        return;
    selectPayItem(d, chosen);
    d.Tablemagt.First();
    // Built after the options step so that it uses the limits as they stand then; it lasts until
    // the preview returns.
    const PaysheetFilter limit(sheets, companySelection(d.Tablemagt));
    const rpt::Document doc = accountReport(d, title, rows);
    if (c.preview)
        c.preview(doc);
}

// Writes one line per selected paysheet under two heading lines and returns the path. It sets no
// filter on the table but tests each row itself. An exception on the way passes to the caller;
// exportWages shows it.
QString writeWages(TFormdata& d, const QString& payrollFolder)
{
    openTables(d);
    TTable& sheets = d.Table16;
    TDataSet& firma = d.Tablemagt;
    const QString firstGroup = text(firma, QStringLiteral("BWspan"));
    const QString lastGroup = text(firma, QStringLiteral("EWspan"));
    const int firstNumber = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNumber = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();

    // The heads and the values below must keep the same order and number: 2 + 10 + 2 + 10 + 2 = 26
    // columns in both.
    QStringList heads{QStringLiteral("Nommer"), QStringLiteral("Naam")};
    for (int k = 1; k <= 10; ++k)
        heads << AccountSetupCache.item(k).Description;
    heads << QStringLiteral("Bruto") << QStringLiteral("Kontantverdienste");
    for (int k = 11; k <= 20; ++k)
        heads << AccountSetupCache.item(k).Description;
    heads << QStringLiteral("Netto Kontant") << QStringLiteral("Ure gewerk");
    QStringList lines{rpt::csvLine({QStringLiteral("Lone en Salarisse"), QStringLiteral("Vanaf datum:"),
                                    date(firma, "BPerDatum"), QStringLiteral("Tot datum:"), date(firma, "EPerDatum")}),
                      rpt::csvLine(heads)};

    const TBookmark at = sheets.GetBookmark();
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const QString group = text(sheets, QStringLiteral("Werkspan"));
        const int number = sheets.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // Groups are compared as text, character by character, so "10" comes before "9" and upper
        // case before lower case. Both limits are included.
        if (group < firstGroup || group > lastGroup || number < firstNumber || number > lastNumber ||
            text(sheets, QStringLiteral("Betaal")) != QLatin1String("Betaal"))
            continue;
        QStringList values;
        const auto add = [&](const QString& field) { values << plainFieldText(sheets.FindField(field)); };
        add(QStringLiteral("Nommer"));
        add(QStringLiteral("Naam"));
        for (int k = 1; k <= 10; ++k)
            add(numbered("Bedr", k));
        add(QStringLiteral("TotVerd"));
        add(QStringLiteral("Kontver"));
        for (int k = 1; k <= 10; ++k)
            add(numbered("Bedrag", k));
        add(QStringLiteral("NKleing"));
        add(QStringLiteral("UreGewerk"));
        lines << rpt::csvLine(values);
    }
    // Put back before the file is written, so a failed write does not leave the table at its end.
    if (at && sheets.BookmarkValid(at))
        sheets.GotoBookmark(at);

    const QString path = QDir(payrollFolder).filePath(WagesFile);
    sys::writeTextFile(path, lines);
    return path;
}

// The result tells whether the file was written, not whether it was opened. The two steps have
// their own try blocks for that reason: a failed write returns false and skips `open`, while a
// failed `open` is shown and still returns true. An empty `open` also ends as a shown error,
// because std::bad_function_call is a std::exception.
bool exportWages(TFormdata& d, const QString& payrollFolder, Dialogs& dialogs,
                 const std::function<void(const QString& path)>& open)
{
    QString path;
    try {
        path = writeWages(d, payrollFolder);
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
