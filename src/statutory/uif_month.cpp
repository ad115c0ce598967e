/*
 * Computes UIF figures from the payment history and stores, lists or prints them. readSpan
 * collects what a run shares: the period range, the rates with the ceiling, and the calendar month
 * of each period. Per employee, employeeFigures sums the history and employeeUpdate derives dates
 * and codes; processMonth then stores the outcome with the company totals in one transaction,
 * while fillNameList puts it in a list that nameListReport prints. The history is linked to the
 * employee table, so the cursor must be on an employee before his figures are summed.
 */
#include "statutory/uif_month.h"

#include <QMap>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "platform/report/report.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"

namespace statutory::uif {

namespace {

// Both a history line and an item number: employeeFigures takes the deduction from this line and
// readRates the ceiling from this item.
constexpr int UifLine = 12;
// Dates on or before this day are the old system's empty dates.
const QDate EmptyDateLimit(1900, 12, 14);

// A missing field, a null, an invalid date and a date up to and including the limit all come back
// invalid, so callers have one test to make.
QDate usable(const TField* f)
{
    if (!f || f->IsNull())
        return {};
    const QDate d = f->AsDate();
    return d.isValid() && d > EmptyDateLimit ? d : QDate();
}

// The payment history of the current employee of `d.Table12`, every period, read once per employee.
void openHistoryOfEmployee(TTable& history, TFormdata& d)
{
    history.SetSessionName(d.Session1.SessionName());
    history.SetDatabaseName(d.Table21.DatabaseName());
    history.SetTableName(d.Table21.TableName());
    history.SetIndexName(QStringLiteral("klokrekper"));
    // The link makes the history follow the employee table: after each move there it holds that
    // employee's rows. Dropping it would add up the rows of all employees, since employeeFigures
    // does not test the number.
    history.SetMasterSource(&d.DataSource12);
    history.SetMasterFields(QStringLiteral("Nommer"));
    history.Open();
}

void openOwn(TTable& t, TTable& like)
{
    t.SetSessionName(like.SessionName());
    t.SetDatabaseName(like.DatabaseName());
    t.SetTableName(like.TableName());
    t.Open();
}

struct Span
{
    int first = 0;
    int last = 0;
    Rates rates;
    PeriodMonths months;
};

// Read once per run, so that all employees are measured by the same periods, rates and ceiling.
// Both period numbers are inclusive.
Span readSpan(TFormdata& d)
{
    Span s;
    s.first = d.Tablemagt.FieldByName(QStringLiteral("BPeriode")).AsInteger();
    s.last = d.Tablemagt.FieldByName(QStringLiteral("EPeriode")).AsInteger();
    TTable items;
    openOwn(items, d.Table1);
    s.rates = readRates(items);
    TTable periods;
    openOwn(periods, d.Table6);
    s.months = readPeriodMonths(periods);
    return s;
}

// The employment history as a detail of the employee table, opened when it was not.
TDataSet& employmentOf(TFormdata& d)
{
    if (!d.TableOntslag.Active())
        d.TableOntslag.Open();
    return d.TableOntslag;
}

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The two leading digits matter to the declaration, which reads just the first two
// characters of Diensstatus; the two texts of an item can differ in trailing spaces.
const std::vector<CodeItem>& serviceStatuses()
{
    static const std::vector<CodeItem> items = {
        {"N01Aktief1", "01 = Aktief", "01 = Aktief"},
        {"N02Oorlede1", "02 = Deceased", "02 = Deceased"},
        {"N03Afgetree1", "03 = Retired", "03 = Retired"},
        {"N04Ontslaan1", "04 = Dismissed ", "04 = Dismissed"},
        {"N05Kontrakverstryk1", "05 = Contract expired ", "05 = Contract expired"},
        {"N06Bedank1", "06 = Resigned", "06 = Resigned"},
        {"N07Konstruktiefontslaan1", "07 = Constructive dismissal", "07 = Constructive dismissal"},
        {"N08Werkgewerinsolvent1", "08 = Insolvency/Liquidation ", "08 = Insolvency/Liquidation"},
        {"N09Kraamaannemingsverlof1", "09 = Maternity/Adoption ", "09 = Maternity/Adoption"},
        {"N10Siekteverlof1", "10 = Illness/Medical boarded", "10 = Illness/Medical boarded "},
        {"N11Afgedank1", "11 = Retrenched/Staff reduction", "11 = Retrenched/Staff reduction"},
        {"N12Oorgeplaasnaandertak1", "12 = Transfer to another Branch ", "12 = Transfer to another Branch"},
        {"N13Drosverdwyn1", "13 = Absconded ", "13 = Absconded"},
        {"N14Besigheidgesluit1", "14 = Business closed", "14 = Business closed"},
        {"N15DeathofDomesticEmployer1", "15 = Death of Domestic Employer", "15 = Death of Domestic Employer"},
        {"N16Voluntaryseverancepackage1", "16 = Voluntary severance package", "16 = Voluntary severance package"},
        {"N17ReducedWorkTime1", "17 = Reduced Work Time", "17 = Reduced Work Time"},
        {"N18CommissioningParental1", "18 = Commissioning Parental", "18 = Commissioning Parental"},
        {"N19ParentalLeave1", "19 = Parental Leave", "19 = Parental Leave"},
    };
    return items;
}

// Laid out like serviceStatuses, but here the two texts of an item can differ in wording, as with
// 01 and 04. Match items by their two digits, not by the whole text.
const std::vector<CodeItem>& reasonCodes()
{
    static const std::vector<CodeItem> items = {
        {"N00Bydraer1", "00 = Bydraer", "00 = Bydraer"},
        {"N01Tydelikewerknemerminderas24uurpm1", "01 = Tydelike werknemer (minder as 24 uur pm)",
         "01 = Tydelike werknemer (minder as 24 uur per maand)"},
        {"N02LeerdersingevolgeSDLwet1", "02 = Leerders ingevolge SDL wet / Namibia 65 years or older",
         "02 = Leerders in gevolge die SDL wet"},
        {"N03WerknemerindieRegeringsfeer1", "03 = Werknemer in die Regering sfeer", "03 = Werknemer in regeringssfeer"},
        {"N04Eindevandienskontrak1", "04 = Einde van dienskontrak", "04 = Teruggestuur aan die einde van dienskontrak"},
        {"N05Verdienslegskommissie1", "05 = Werknemer verdien slegs kommissie", "05 = Werknemer verdien slegs kommissie"},
        {"N06Geeninkomstebetaalvirdietydperk1", "06 = Geen inkomste betaal vir die tydperk",
         "06 = Geen inkomste betaal vir die tydperk"},
        {"N07Seisoenwerker1", "07 = Seisoenwerker  / Namibia First Month of Employment", "07 = Seisoenwerker"},
        {"N08Werknemerwatslegspensioenbetalingontvang1", "08 = Werknemer wat slegs pensioen betaling ontvang",
         "08 = Ontvang slegs pensioen betaling"},
        {"N09NamibiaMaternityLeave1", "09 = Namibia Maternity Leave", "09 = Namibia Maternity Leave"},
        {"N10NamibiaSickLeave1", "10 = Namibia Sick Leave", "10 = Namibia Sick Leave"},
    };
    return items;
}

// These carry no code: WVF is compared as a whole text with Registered, so the spelling itself
// decides who is declared.
const std::vector<CodeItem>& registrations()
{
    static const std::vector<CodeItem> items = {
        {"NaGeregistreer1", "Geregistreer", "Geregistreer"},
        {"NaOngeregistreer1", "Ongeregistreer", "Ongeregistreer"},
    };
    return items;
}

// Two labels for a run over several months, then the months from March 2017 to the current one,
// both included. `end` is the first of the month, as `m` is, so on 20 May 2017 the months are
// 201703, 201704 and 201705. A date before March 2017 leaves just the labels.
QStringList reportMonths(const QDate& today)
{
    QStringList months = {QStringLiteral("Meer as een maand"), QStringLiteral("More than one month")};
    const QDate end(today.year(), today.month(), 1);
    for (QDate m(2017, 3, 1); m <= end; m = m.addMonths(1))
        months << m.toString(QStringLiteral("yyyyMM"));
    return months;
}

// Items other than the earning lines and the UIF item are skipped. An item not in the table keeps
// the initial value of Rates, and of two rows with the same number the later counts.
Rates readRates(TDataSet& items)
{
    Rates r;
    TField& no = items.FieldByName(QStringLiteral("No"));
    for (items.First(); !items.Eof(); items.Next()) {
        const int item = no.AsInteger();
        if (item >= history::FirstEarningLine && item <= history::LastEarningLine)
            r.percent[size_t(item)] = items.FieldByName(QStringLiteral("WVF")).AsFloat();
        else if (item == UifLine)
            r.ceiling = items.FieldByName(QStringLiteral("Plafon")).AsCurrency();
    }
    return r;
}

PeriodMonths readPeriodMonths(TDataSet& periods)
{
    PeriodMonths months;
    TField& no = periods.FieldByName(QStringLiteral("Periodenr"));
    TField& end = periods.FieldByName(QStringLiteral("Einddatum"));
    // A period belongs to the month in which it ends: one from 26 February to 4 March 2024 gets
    // 2024 * 100 + 3 = 202403. Without a valid end date it gets no entry, and employeeFigures
    // gives it a key of its own.
    for (periods.First(); !periods.Eof(); periods.Next())
        if (!end.IsNull() && end.AsDate().isValid())
            months.insert(no.AsInteger(), end.AsDate().year() * 100 + end.AsDate().month());
    return months;
}

// Gathers the rows per month and line first, then caps each month and adds it to the result. With
// a ceiling of 1000, two months of 1200 and 800 give 1000 + 800 = 1800 in multi-month mode;
// otherwise all periods form one group and give 1000.
Figures employeeFigures(TDataSet& history, const Rates& rates, int first, int last, bool multiMonth,
                        const PeriodMonths& months)
{
    struct Month
    {
        std::array<double, 11> accounts{};
        double deduction = 0;
    };
    QMap<int, Month> byMonth;
    TField& periode = history.FieldByName(QStringLiteral("Periode"));
    TField& rekening = history.FieldByName(QStringLiteral("Rekening"));
    TField& debiet = history.FieldByName(QStringLiteral("Debiet"));
    TField& krediet = history.FieldByName(QStringLiteral("Krediet"));
    for (history.First(); !history.Eof(); history.Next()) {
        const int period = periode.AsInteger();
        if (period < first || period > last)
            continue;
        const int line = rekening.AsInteger();
        if (!history::isEarningLine(line) && line != UifLine)
            continue;
        // A period without a known month uses its negative number as key, for instance -7. That
        // cannot clash with a YYYYMM key and puts the period under a ceiling of its own.
        const int key = multiMonth ? months.value(period, -period) : 0;
        Month& m = byMonth[key];
        const double value = history::rowValue(line, debiet.AsFloat(), krediet.AsFloat());
        // Rounded after each addition, so that binary fractions do not pile up over many rows and
        // tip the comparison with the ceiling.
        if (line == UifLine)
            m.deduction = RoundToCents(m.deduction + value);
        else
            m.accounts[size_t(line)] = RoundToCents(m.accounts[size_t(line)] + value);
    }
    Figures f;
    for (const Month& m : byMonth) {
        double gross = 0;
        double subject = 0;
        for (int a = history::FirstEarningLine; a <= history::LastEarningLine; ++a) {
            gross += m.accounts[size_t(a)];
            // The percentage acts as a switch: above the limit the line counts in full, otherwise
            // not at all. Gross takes the line either way.
            if (rates.percent[size_t(a)] > Rates::SubjectAbove)
                subject += m.accounts[size_t(a)];
        }
        subject = RoundToCents(subject);
        // Caps the remuneration alone; gross and deduction are passed on as summed.
        if (subject > rates.ceiling)
            subject = rates.ceiling;
        f.gross = RoundToCents(f.gross + gross);
        f.remuneration = RoundToCents(f.remuneration + subject);
        f.deduction = RoundToCents(f.deduction + m.deduction);
    }
    return f;
}

// Derives the new values without writing to the employee, which lets fillNameList show them
// unstored. It does move `employment` to its last row, which supplies the dates; a null or empty
// `employment` leaves both invalid.
EmployeeUpdate employeeUpdate(TDataSet& employee, TDataSet* employment, const Figures& figures, const QDateTime& now)
{
    EmployeeUpdate u;
    u.figures = figures;
    QDate engaged;
    QDate terminated;
    if (employment && !employment->IsEmpty()) {
        employment->Last();
        engaged = usable(employment->FindField(QStringLiteral("Indiensdatum")));
        terminated = usable(employment->FindField(QStringLiteral("Ontslagdatum")));
    }
    u.engaged = engaged;
    // A stored termination more than 30 days ahead is the clerk's own and is not overwritten by
    // the history; it is then reported empty.
    const TField& present = employee.FieldByName(QStringLiteral("Datum ontslag"));
    const bool presentQualifies =
        present.IsNull() || !present.AsDate().isValid() || QDateTime(present.AsDate(), QTime(0, 0)) <= now.addDays(30);
    u.terminated = terminated.isValid() && presentQualifies ? terminated : QDate();
    u.reasonCode = employee.FieldByName(QStringLiteral("UIFRedekode")).AsString();
    // One cent or more withheld makes the employee a contributor whatever was stored; below that,
    // a negative sum included, the stored reason stays. The active flag overrides the service
    // status in the same way.
    if (figures.deduction >= 0.01)
        u.reasonCode = Contributor;
    u.serviceStatus = employee.FieldByName(QStringLiteral("Diensstatus")).AsString();
    if (employee.FieldByName(QStringLiteral("Aktief")).AsString() == QLatin1String("Aktief"))
        u.serviceStatus = ActiveStatus;
    return u;
}

void storeUpdate(TDataSet& employee, const EmployeeUpdate& u)
{
    employee.Edit();
    employee.FieldByName(QStringLiteral("BBB")).SetAsCurrency(u.figures.gross);
    employee.FieldByName(QStringLiteral("BUIF")).SetAsCurrency(u.figures.remuneration);
    // The stored contribution is twice the deduction: 177.12 withheld gives 354.24.
    employee.FieldByName(QStringLiteral("UIF2")).SetAsCurrency(RoundToCents(2 * u.figures.deduction));
    for (const auto& [field, date] : {std::pair{"Datum indiens", u.engaged}, std::pair{"Datum ontslag", u.terminated}}) {
        TField& f = employee.FieldByName(QLatin1String(field));
        if (date.isValid())
            f.SetAsDate(date);
        else
            f.Clear();
    }
    employee.FieldByName(QStringLiteral("UIFRedekode")).SetAsString(u.reasonCode);
    employee.FieldByName(QStringLiteral("Diensstatus")).SetAsString(u.serviceStatus);
    employee.Post();
}

RunResult processMonth(TFormdata& d, bool multiMonth)
{
    RunResult result;
    TTable& employees = d.Table12;
    const Span span = readSpan(d);
    result.ceiling = span.rates.ceiling;
    const QDateTime now = sys::Clock::now();

    TSession& session = d.Session1;
    session.StartTransaction();
    bool done = false;
    // Runs on each way out. `done` is set after Commit(), so an exception before that undoes
    // employee rows and company totals together. Being declared before `history`, it runs once
    // that table has been destroyed.
    sys::ScopeExit undo([&] {
        if (!done && session.InTransaction())
            session.Rollback();
        if (employees.Active())
            employees.First();
    });
    TTable history;
    openHistoryOfEmployee(history, d);
    TDataSet& employment = employmentOf(d);
    for (employees.First(); !employees.Eof(); employees.Next()) {
        // A single-month run passes over unregistered employees, who keep their stored figures and
        // stay out of the totals; a multi-month run covers everybody.
        if (!multiMonth && employees.FieldByName(QStringLiteral("WVF")).AsString() != Registered)
            continue;
        const Figures f = employeeFigures(history, span.rates, span.first, span.last, multiMonth, span.months);
        storeUpdate(employees, employeeUpdate(employees, &employment, f, now));
        // Adds up the same rounded figures that were just stored, so the company totals agree with
        // the rows of this run.
        result.totalGross = RoundToCents(result.totalGross + f.gross);
        result.totalRemuneration = RoundToCents(result.totalRemuneration + f.remuneration);
        result.totalContribution = RoundToCents(result.totalContribution + 2 * f.deduction);
        ++result.processed;
    }
    history.Close();
    TTable& firma = d.Tablemagt;
    firma.Edit();
    firma.FieldByName(QStringLiteral("TBBB")).SetAsCurrency(result.totalGross);
    firma.FieldByName(QStringLiteral("TBUIF")).SetAsCurrency(result.totalRemuneration);
    firma.FieldByName(QStringLiteral("TUIF2")).SetAsCurrency(result.totalContribution);
    firma.Post();
    session.Commit();
    done = true;
    return result;
}

// Calculates as processMonth does in multi-month mode but writes to `list` alone, so the employee
// records stay unchanged. Unregistered employees appear too.
void fillNameList(TFormdata& d, TClientDataSet& list, bool inactiveOnly)
{
    list.Close();
    list.FieldDefs = {
        {QStringLiteral("Nommer"), TFieldType::Integer},
        {QStringLiteral("Handelsnaam"), TFieldType::String, 120},
        {QStringLiteral("Volle voorname"), TFieldType::String, 90},
        {QStringLiteral("ID nommer"), TFieldType::String, 20},
        {QStringLiteral("Datum indiens"), TFieldType::Date},
        {QStringLiteral("Datum ontslag"), TFieldType::Date},
        {QStringLiteral("Diensstatus"), TFieldType::String, 30},
        {QStringLiteral("BBB"), TFieldType::Currency},
        {QStringLiteral("BUIF"), TFieldType::Currency},
        {QStringLiteral("UIF2"), TFieldType::Currency},
    };
    list.CreateDataSet();
    TTable& employees = d.Table12;
    const Span span = readSpan(d);
    const QDateTime now = sys::Clock::now();
    // The loop moves the shared employee table, so its row is noted here and restored at the end,
    // also after an exception.
    const TBookmark at = employees.GetBookmark();
    sys::ScopeExit back([&] {
        if (employees.BookmarkValid(at))
            employees.GotoBookmark(at);
    });
    TTable history;
    openHistoryOfEmployee(history, d);
    TDataSet& employment = employmentOf(d);
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const Figures f = employeeFigures(history, span.rates, span.first, span.last, true, span.months);
        const EmployeeUpdate u = employeeUpdate(employees, &employment, f, now);
        // Tests the derived status, not the stored one, so an active employee with an outdated
        // stored status is left out as well.
        if (inactiveOnly && u.serviceStatus == ActiveStatus)
            continue;
        list.Append();
        for (const char* field : {"Nommer", "Handelsnaam", "Volle voorname", "ID nommer"})
            list.FieldByName(QLatin1String(field)).SetAsVariant(employees.FieldByName(QLatin1String(field)).AsVariant());
        for (const auto& [field, date] :
             {std::pair{"Datum indiens", u.engaged}, std::pair{"Datum ontslag", u.terminated}})
            if (date.isValid())
                list.FieldByName(QLatin1String(field)).SetAsDate(date);
        list.FieldByName(QStringLiteral("Diensstatus")).SetAsString(u.serviceStatus);
        list.FieldByName(QStringLiteral("BBB")).SetAsCurrency(f.gross);
        list.FieldByName(QStringLiteral("BUIF")).SetAsCurrency(f.remuneration);
        list.FieldByName(QStringLiteral("UIF2")).SetAsCurrency(RoundToCents(2 * f.deduction));
        list.Post();
    }
    list.First();
}

// Reads `list` through the data band, so the list must be filled and stay alive until layout()
// returns.
rpt::Document nameListReport(TClientDataSet& list)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = QStringLiteral("UIF Report");
    const double width = report.page.printableWidth();
    report.addReportTitle(12)
        .addText(QRectF(0, 0, width, 9), report.title)
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    struct Column
    {
        const char* title;
        const char* field;
        double width;
        bool amount;
    };
    const Column columns[] = {
        {"Nr", "Nommer", 10, false},
        {"Van", "Handelsnaam", 40, false},
        {"Name", "Volle voorname", 32, false},
        {"ID Number", "ID nommer", 30, false},
        {"Submission Date", "Datum indiens", 32, false},
        {"Dismissal", "Datum ontslag", 22, false},
        {"Service Status", "Diensstatus", 40, false},
        {"BBB", "BBB", 22, true},
        {"BUIF", "BUIF", 22, true},
        {"UIF2", "UIF2", 22, true},
    };
    rpt::Band& header = report.addPageHeader(8);
    rpt::Band& data = report.addMasterData(&list, 5.5);
    double x = 0;
    // Heading and data cell share `x` and the width, so a change in the column table moves both
    // and they stay aligned.
    for (const Column& c : columns) {
        const Qt::Alignment align = (c.amount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        header.addText(QRectF(x, 0, c.width - 1, 6), QLatin1String(c.title))
            .setBold()
            .setAlignment(align)
            .setFrame(rpt::BottomSide, 2 * 25.4 / 72);
        // The date format hangs on the field name starting with "Datum"; a date column named
        // otherwise would be shown unformatted.
        const QString format = c.amount ? QStringLiteral("#,##0.00")
                               : QLatin1String(c.field).startsWith(QLatin1String("Datum")) ? QStringLiteral("yyyy/MM/dd")
                                                                                          : QString();
        data.addField(QRectF(x, 0.5, c.width - 1, 4.5), QLatin1String(c.field), format).setAlignment(align);
        x += c.width;
    }
    rpt::Band& footer = report.addPageFooter(7);
    footer.addText(QRectF(0, 1, 60, 5), QStringLiteral("Page : [Page#]"));
    footer.addText(QRectF(width - 80, 1, 80, 5), QStringLiteral("Printed : [Date], [Time]"))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    return report.layout();
}

// Sets one field to one value, each row saved by its own Post(). The current row has to come first
// because GotoBookmark() moves away from it; if it is also marked, it is written twice with the
// same value. Afterwards the cursor stands on the last marked row that was still valid.
void markEmployees(TDataSet& employees, const QList<TBookmark>& marked, const QString& field, const QString& value)
{
    // The current row first, saved at once even when nobody is marked.
    employees.Edit();
    employees.FieldByName(field).SetAsString(value);
    employees.Post();
    for (const TBookmark b : marked) {
        // A bookmark that no longer leads to a row is passed over, so the remaining ones are still
        // updated.
        if (!employees.BookmarkValid(b))
            continue;
        employees.GotoBookmark(b);
        employees.Edit();
        employees.FieldByName(field).SetAsString(value);
        employees.Post();
    }
}

} // namespace statutory::uif
