/*
 * Lays out the reports of a finished pay run as documents, with positions set by hand on report
 * bands. The functions share the tables of TFormdata and move their cursors, so they depend on the
 * order in which records are posted, filters set and queries reopened. Company values are fetched
 * through one helper that first opens the table and posts a pending edit. The payment and transfer
 * lists add up their amounts in a pass of their own before the layout, because the totals are
 * handed to the summary band as finished text. State they change for the layout, such as a filter
 * or a master link, is put back by objects that act when the scope ends.
 */
#include "run_reports.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "output/period_summary.h"
#include "paysheet/paysheet_lines.h"
#include "platform/report/report.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/filter.h"

namespace {

QString money(double v) { return FormatTwoDecimals(v); }

// Reading a company value can therefore save a record: companyText comes through here too, so any
// edit left open is posted by the first lookup. The result is the shared table itself, not a copy,
// and its fields are those of the record it stands on.
TTable& company(TFormdata& d)
{
    ensureOpen(d.Tablemagt);
    if (d.Tablemagt.Editing())
        d.Tablemagt.Post();
    return d.Tablemagt;
}

QString companyText(TFormdata& d, const char* field)
{
    return company(d).FieldByName(QLatin1String(field)).AsString();
}

// The company's name and telephone over a report's title.
void companyHeader(rpt::Band& band, TFormdata& d, const QString& title)
{
    // The heading fills the top 21 mm of the band (the title starts at 14 and is 7 high). Callers
    // place their own texts from 22 or 24 down, so a taller heading means moving those as well.
    band.addText(QRectF(0, 0, 180, 7), companyText(d, "FirmaNaam")).setBold().setFontSize(12);
    band.addText(QRectF(0, 7, 180, 5),
                 MainForm()->Stelsel() + QStringLiteral("    Tel: ") + companyText(d, "Telefoon"));
    band.addText(QRectF(0, 14, 130, 7), title).setBold().setFontSize(12);
    band.addText(QRectF(130, 14, 50, 5), QStringLiteral("[Date]")).setAlignment(Qt::AlignRight);
}

// Sums in whole cents: the amounts are cent amounts.
struct Tally
{
    qint64 cents = 0;
    int people = 0;
    void add(double amount)
    {
        // Rounded, not cut off: 19.99 * 100 comes out just under 1999 as a double, and truncation
        // would lose a cent. Adding integers also keeps a long list from gathering binary
        // fractions, so 0.10 and 0.20 give 30 cents, printed as 0.30.
        cents += std::llround(amount * 100);
        // Counts the rows added, a zero amount included, so two rows for one employee count as
        // two.
        ++people;
    }
    double total() const { return double(cents) / 100.0; }
};

// The employee table as a detail of `master` on Nommer, "SNumeries", for a scope; then of the
// paysheet again.
class EmployeesFollow
{
  public:
    // Keeps a reference to d and hands the table a pointer to master, so both must outlive this
    // object.
    EmployeesFollow(TFormdata& d, TDataSource& master) : data(d)
    {
        d.Table12.SetIndexName(QStringLiteral("SNumeries"));
        d.Table12.SetMasterSource(&master);
        d.Table12.SetMasterFields(QStringLiteral("Nommer"));
    }
    // The link goes back to DataSource16 whatever it was before the constructor ran. The index is
    // left on SNumeries.
    ~EmployeesFollow()
    {
        data.Table12.SetMasterSource(&data.DataSource16);
        data.Table12.SetMasterFields(QStringLiteral("Nommer"));
    }
    // A copy would run the destructor a second time and could end the link while the original is
    // still in use.
    EmployeesFollow(const EmployeesFollow&) = delete;
    EmployeesFollow& operator=(const EmployeesFollow&) = delete;

  private:
    TFormdata& data;
};

} // namespace

namespace output {

// Both ranges include their ends. The two-argument arg fills %1 and %2 in one pass, and each later
// arg takes the lowest marker left, so the employee numbers must follow in the order begin, end.
// Employees 1 to 50 give "( Nommer >= 1 ) and ( Nommer <= 50 )".
QString transferFilter(int beginEmployee, int endEmployee, const QString& beginGroup, const QString& endGroup)
{
    return QStringLiteral("(Betaalmetode = 'Bankoorplasing' ) and ( Werkspan >= %1 ) and ( Werkspan <= %2 ) and "
                          "( Nommer >= %3 ) and ( Nommer <= %4 ) and ( Betaal = 'Betaal' )")
        .arg(filterLiteral(beginGroup), filterLiteral(endGroup))
        .arg(beginEmployee)
        .arg(endEmployee);
}

rpt::Document coinAnalysisReport(TFormdata& d)
{
    TTable& firma = company(d);
    rpt::Report report;
    report.title = QStringLiteral("WAGES COIN ANALYSIS");
    rpt::Band& title = report.addReportTitle(80);
    companyHeader(title, d, report.title);
    title.addText(QRectF(0, 24, 180, 5), companyText(d, "Bankier")).setName(QStringLiteral("Bankier"));
    title.addText(QRectF(0, 29, 180, 5), companyText(d, "Bankadres1"));
    title.addText(QRectF(0, 34, 180, 5), companyText(d, "Bankadres2"));
    title.addText(QRectF(0, 41, 180, 5),
                  QStringLiteral("Work groups: %1 - %2").arg(companyText(d, "BWspan"), companyText(d, "EWspan")));
    title.addText(QRectF(0, 50, 180, 5), QStringLiteral("Attention for : The cashiers"));
    title.addText(QRectF(0, 57, 150, 5), QStringLiteral("Subject : Wage check number :___________________________ Amount :"));
    title.addText(QRectF(150, 57, 30, 5), money(firma.FieldByName(QStringLiteral("Kleingeldtotaal")).AsFloat()))
        .setAlignment(Qt::AlignRight)
        .setName(QStringLiteral("Amount"));
    title.addText(QRectF(0, 68, 60, 5), QStringLiteral("Note / coin")).setBold();
    title.addText(QRectF(60, 68, 40, 5), QStringLiteral("Amount")).setBold().setAlignment(Qt::AlignRight);

    // Each name serves twice, as the company field to read and as the caption printed in the row.
    const char* coins[] = {"R200", "R100", "R50", "R20", "R10", "R5", "R2", "R1", "50c", "20c", "10c", "5c", "2c", "1c"};
    // There is no dataset behind this band: it is a single block holding the fourteen coin rows
    // placed by hand. Fourteen rows of 6 mm take 84, and the 10 added leave room for the line and
    // the total, which ends at 91. A longer coin list needs a larger count here.
    rpt::Band& rows = report.addMasterData(nullptr, 14 * 6 + 10);
    // The total is built from the coin values printed below, while the amount in the title comes
    // from the stored Kleingeldtotaal field.
    qint64 cents = 0;
    double y = 0;
    for (const char* coin : coins) {
        const double value = firma.FieldByName(QLatin1String(coin)).AsFloat();
        cents += std::llround(value * 100);
        rows.addText(QRectF(0, y, 60, 5), QLatin1String(coin));
        rows.addText(QRectF(60, y, 40, 5), money(value)).setAlignment(Qt::AlignRight);
        y += 6;
    }
    rows.addLine(QPointF(60, y + 1), QPointF(100, y + 1));
    rows.addText(QRectF(0, y + 2, 60, 5), QStringLiteral("Total")).setBold();
    rows.addText(QRectF(60, y + 2, 40, 5), money(double(cents) / 100.0)).setBold().setAlignment(Qt::AlignRight);
    return report.layout();
}

rpt::Document periodSummaryReport(TFormdata& d)
{
    // This has to come first, because the company amounts and PeriodTotals are read further down
    // as finished figures.
    const ItemTotals totals = summariseCurrentPeriod(d);
    TTable& firma = company(d);
    TTable& items = d.Table1;
    // Looks the field up at the moment of the call, so the texts in the table below are fixed when
    // that table is built.
    const auto amount = [&](const char* field) { return money(firma.FieldByName(QLatin1String(field)).AsFloat()); };

    rpt::Report report;
    report.title = QStringLiteral("PAY PERIOD SUMMARY");
    rpt::Band& head = report.addReportTitle(30);
    companyHeader(head, d, report.title);
    head.addText(QRectF(0, 24, 90, 5), QStringLiteral("Account")).setBold();
    head.addText(QRectF(90, 24, 40, 5), QStringLiteral("Debit")).setBold().setAlignment(Qt::AlignRight);
    head.addText(QRectF(130, 24, 40, 5), QStringLiteral("Credit")).setBold().setAlignment(Qt::AlignRight);
    rpt::Band& row = report.addMasterData(&items, 6);
    row.addField(QRectF(0, 0, 90, 5), QStringLiteral("Beskrywing"));
    row.addField(QRectF(90, 0, 40, 5), QStringLiteral("Debiet"), QStringLiteral("#0.00")).setAlignment(Qt::AlignRight);
    row.addField(QRectF(130, 0, 40, 5), QStringLiteral("Krediet"), QStringLiteral("#0.00")).setAlignment(Qt::AlignRight);

    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("Total Deductions"), money(totals.debit)},
        {QStringLiteral("Cash pay outs"), amount("Gnote")},
        {QStringLiteral("Payment by Cheque"), amount("Tjek")},
        {QStringLiteral("Bank transfers"), amount("Bankoorp")},
        {QStringLiteral("Rounded off"), amount("Net")},
        {QStringLiteral("Total cash earnings"), amount("Knt")},
        {QStringLiteral("Total gross earnings"), money(totals.credit)},
        {QStringLiteral("Nr of uif contributors"), QString::number(PeriodTotals.UifContributors)},
        {QStringLiteral("Uif payable amount"), PeriodTotals.UifPayableText.trimmed()},
        {QStringLiteral("Uif leviable amount"), PeriodTotals.UifLeviableText.trimmed()},
        {QStringLiteral("Nr of contributors"), QString::number(PeriodTotals.SdlContributors)},
        {QStringLiteral("SDL payable amount"), PeriodTotals.SdlPayableText.trimmed()},
        {QStringLiteral("SDL leviable amount"), PeriodTotals.SdlLeviableText.trimmed()},
    };
    // Thirteen lines give 4 + 6 * 14 = 88 mm. The last one starts at 3 + 12 * 6 = 75 and ends at
    // 80, which leaves a line to spare. The size follows the array, so a line can be added without
    // touching this.
    rpt::Band& sum = report.addSummary(4 + 6.0 * (std::size(lines) + 1));
    sum.addLine(QPointF(90, 1), QPointF(170, 1));
    double y = 3;
    for (const auto& [caption, value] : lines) {
        sum.addText(QRectF(0, y, 90, 5), caption);
        sum.addText(QRectF(90, y, 40, 5), value).setAlignment(Qt::AlignRight);
        // The note is tied to the caption's exact text, so rewording that caption means changing
        // it here too. It starts at 132, just right of the amounts, which end at 130.
        if (caption == QLatin1String("Rounded off"))
            sum.addText(QRectF(132, y, 48, 5), QStringLiteral("a Minus amount means that it has been rounded up"))
                .setFontSize(7);
        y += 6;
    }
    return report.layout();
}

rpt::Document paymentListReport(TFormdata& d, PaymentList list)
{
    // The switch sets these for the three lists there are. They are used afterwards without a null
    // check, so a new PaymentList value needs a case of its own.
    TQuery* query = nullptr;
    TDataSource* source = nullptr;
    QString title;
    switch (list) {
    case PaymentList::EWallet:
        query = &d.Query3;
        source = &d.DataSource26;
        title = QStringLiteral("eWALLET PAYMENTS");
        break;
    case PaymentList::Cheque:
        query = &d.Query1;
        source = &d.DataSource64;
        title = QStringLiteral("CHEQUE PAYMENT LIST");
        break;
    case PaymentList::Cash:
        query = &d.Query2;
        source = &d.DataSource25;
        title = QStringLiteral("CASH PAYMENT LIST");
        break;
    }
    // Called for its side effect: a pending company edit is posted before the query below is run
    // again.
    company(d);
    // The summary has just set the amounts and the company's ranges. A list the screen did not
    // open is closed again.
    const bool wasOpen = query->Active();
    query->Close();
    query->Open();
    // The query has to stay open until the layout is done, since the row band reads from it. This
    // object is declared before the employee link, and locals are destroyed in reverse order, so
    // the employee table is linked back first and the query closed after that.
    const sys::ScopeExit closeAgain([&] {
        if (!wasOpen)
            query->Close();
    });
    Tally tally;
    for (query->First(); !query->Eof(); query->Next())
        tally.add(query->FieldByName(QStringLiteral("Bedrag")).AsFloat());
    const bool cash = list == PaymentList::Cash;

    // Made after the counting pass, which needs just the query's own Bedrag. It lives until the
    // return value has been built, so the link holds for the whole of layout().
    const EmployeesFollow follow(d, *source);
    rpt::Report report;
    report.title = title;
    rpt::Band& head = report.addReportTitle(30);
    companyHeader(head, d, title);
    const double h = 24;
    head.addText(QRectF(0, h, 15, 5), QStringLiteral("Nr")).setBold();
    head.addText(QRectF(15, h, 55, 5), QStringLiteral("Name")).setBold();
    head.addText(QRectF(70, h, 35, 5), QStringLiteral("Workgroup")).setBold();
    head.addText(QRectF(105, h, 25, 5), cash ? QStringLiteral("Net") : QStringLiteral("Amount"))
        .setBold()
        .setAlignment(Qt::AlignRight);
    // The space right of the amounts is shared out differently: a cash list gives it to the
    // signature, the others split it between reference, date and signature.
    if (cash) {
        head.addText(QRectF(135, h, 45, 5), QStringLiteral("Signature")).setBold();
    } else {
        head.addText(QRectF(133, h, 17, 5), QStringLiteral("Ref Nr")).setBold();
        head.addText(QRectF(150, h, 15, 5), QStringLiteral("Date")).setBold();
        head.addText(QRectF(165, h, 15, 5), QStringLiteral("Signature")).setBold();
    }
    rpt::Band& row = report.addMasterData(query, 7);
    row.addField(QRectF(0, 1, 15, 5), QStringLiteral("Nommer"));
    row.addField(QRectF(15, 1, 55, 5), QStringLiteral("Naam"));
    row.addField(QRectF(70, 1, 35, 5), QStringLiteral("Werkspan"));
    row.addField(QRectF(105, 1, 25, 5), QStringLiteral("Bedrag"), QStringLiteral("#0.00")).setAlignment(Qt::AlignRight);
    row.addLine(QPointF(133, 6), QPointF(180, 6), 0.1);
    // The count of people ends at 13, which fits in 14. The cash list also carries the declaration
    // from 16 to 26 and so needs the taller band.
    rpt::Band& sum = report.addSummary(cash ? 30 : 14);
    sum.addLine(QPointF(105, 1), QPointF(130, 1));
    sum.addText(QRectF(0, 2, 105, 5), cash ? QStringLiteral("Total :") : QStringLiteral("Total payouts :")).setBold();
    sum.addText(QRectF(105, 2, 25, 5), money(tally.total())).setBold().setAlignment(Qt::AlignRight);
    sum.addText(QRectF(0, 8, 105, 5), QStringLiteral("Number of people : %1").arg(tally.people));
    if (cash)
        sum.addMemo(QRectF(0, 16, 180, 10),
                    QStringLiteral("Each employee above declares by his signature that he received the amount "
                                   "shown next to his name in cash."));
    return report.layout();
}

std::vector<rpt::Document> transferListReports(TFormdata& d)
{
    TTable& firma = company(d);
    TTable& banks = d.Table7;
    TTable& sheets = d.Table16;
    ensureOpen(banks);
    ensureOpen(sheets);
    ensureOpen(d.Table12);
    // Saves the paysheet being edited before the filter and the loops below move the table away
    // from it.
    if (sheets.Editing())
        sheets.Post();
    const QString savedFilter = sheets.Filter();
    const bool savedFiltered = sheets.Filtered();
    // Runs on any way out, an exception included. The paysheets end on their first record under
    // the old filter, not on the record that was current before the call.
    const sys::ScopeExit back([&] {
        sheets.SetFilter(savedFilter);
        sheets.SetFiltered(savedFiltered);
        sheets.First();
    });
    sheets.SetFilter(transferFilter(firma.FieldByName(QStringLiteral("BKlok")).AsInteger(),
                                    firma.FieldByName(QStringLiteral("EKlok")).AsInteger(),
                                    firma.FieldByName(QStringLiteral("BWspan")).AsString(),
                                    firma.FieldByName(QStringLiteral("EWspan")).AsString()));
    sheets.SetFiltered(true);

    TTable& employees = d.Table12;
    std::vector<rpt::Document> docs;
    // The paysheets are gone through again for each bank, since the filter picks out the paid
    // transfers but knows nothing of banks.
    for (banks.First(); !banks.Eof(); banks.Next()) {
        const QString bank = banks.FieldByName(QStringLiteral("Bank")).AsString();
        // Answers for the paysheet the table now stands on, and relies on the employee table
        // following it. The IsEmpty test keeps a paysheet without an employee record out of the
        // list, even where the bank's name is blank and would equal the blank text. Both loops
        // over the paysheets use this one test, so the total and the printed rows agree.
        const auto banksHere = [&] { return employees.FieldByName(QStringLiteral("Bank")).AsString() == bank &&
                                            !employees.IsEmpty(); };
        Tally tally;
        for (sheets.First(); !sheets.Eof(); sheets.Next())
            if (banksHere())
                tally.add(sheets.FieldByName(QStringLiteral("Bedrag")).AsFloat());

        rpt::Report report;
        report.title = QStringLiteral("LIST OF BANK TRANSFERS");
        rpt::Band& head = report.addReportTitle(36);
        companyHeader(head, d, report.title);
        head.addText(QRectF(0, 22, 180, 6), bank).setBold().setName(QStringLiteral("Bank"));
        const double h = 30;
        head.addText(QRectF(0, h, 12, 5), QStringLiteral("Nr")).setBold();
        head.addText(QRectF(12, h, 45, 5), QStringLiteral("Name")).setBold();
        head.addText(QRectF(57, h, 30, 5), QStringLiteral("Bank")).setBold();
        head.addText(QRectF(87, h, 20, 5), QStringLiteral("Branch Nr")).setBold();
        head.addText(QRectF(107, h, 32, 5), QStringLiteral("Bank Account Nr")).setBold();
        head.addText(QRectF(139, h, 20, 5), QStringLiteral("Type of Account")).setBold();
        head.addText(QRectF(159, h, 21, 5), QStringLiteral("Amount")).setBold().setAlignment(Qt::AlignRight);
        rpt::Band& row = report.addMasterData(&sheets, 6);
        row.addField(QRectF(0, 0, 12, 5), QStringLiteral("Nommer"));
        row.addField(QRectF(12, 0, 45, 5), QStringLiteral("Naam"));
        // The row mixes two tables: number, name and amount come from the paysheet, the bank
        // details from the employee record linked to it.
        row.addField(QRectF(57, 0, 30, 5), employees, QStringLiteral("Bank"));
        row.addField(QRectF(87, 0, 20, 5), employees, QStringLiteral("Taknommer"));
        row.addField(QRectF(107, 0, 32, 5), employees, QStringLiteral("Bankrekeningnr"));
        row.addField(QRectF(139, 0, 20, 5), employees, QStringLiteral("Tipe rekening"));
        row.addField(QRectF(159, 0, 21, 5), QStringLiteral("Bedrag"), QStringLiteral("#0.00"))
            .setAlignment(Qt::AlignRight);
        // The band is driven by the whole filtered paysheet table, and rows of other banks are
        // hidden one by one. The copied lambda still refers to this pass's bank variable, so the
        // report must be laid out before the loop moves on.
        row.beforePrint = [banksHere](rpt::Band& band) { band.visible = banksHere(); };
        rpt::Band& sum = report.addSummary(14);
        sum.addLine(QPointF(159, 1), QPointF(180, 1));
        sum.addText(QRectF(0, 2, 159, 5), QStringLiteral("Total amount ")).setBold();
        sum.addText(QRectF(159, 2, 21, 5), money(tally.total())).setBold().setAlignment(Qt::AlignRight);
        sum.addText(QRectF(0, 8, 159, 5), QStringLiteral("Number of people : %1").arg(tally.people));
        docs.push_back(report.layout());
    }
    return docs;
}

} // namespace output
