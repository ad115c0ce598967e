#include "period_reports.h"

#include <map>
#include <utility>

#include <QVariant>

#include "data/formdata.h"
#include "data/history_lines.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/table/client_dataset.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace output {

namespace {

const QString Money = QStringLiteral("#,##0.00");
const QString TwoDecimals = QStringLiteral("0.00");
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignTop;

void ensureOpen(TDataSet& t)
{
    if (!t.Active())
        t.Open();
}

void postPending(TDataSet& t)
{
    if (t.Active() && t.Editing())
        t.Post();
}

int whole(const TField& f)
{
    return f.IsNull() ? 0 : f.AsInteger();
}

double number(const TField& f)
{
    return f.IsNull() ? 0 : f.AsFloat();
}

// A number field of the company record; 0 without one.
int companyNumber(TFormdata& d, const char* field)
{
    ensureOpen(d.Tablemagt);
    postPending(d.Tablemagt);
    if (d.Tablemagt.IsEmpty())
        return 0;
    d.Tablemagt.First();
    return whole(d.Tablemagt.FieldByName(QLatin1String(field)));
}

struct Range
{
    int first = 0;
    int last = 0;
    bool holds(int v) const { return v >= first && v <= last; }
};
Range periods(TFormdata& d) { return {companyNumber(d, "BPeriode"), companyNumber(d, "EPeriode")}; }
Range employeeRange(TFormdata& d) { return {companyNumber(d, "BKlok"), companyNumber(d, "EKlok")}; }

QString folderOf(TFormdata& d)
{
    return d.Tablemagt.DatabaseName();
}

// Puts the tables back as the files hold them after a failed change.
void reread(std::initializer_list<TDataSet*> sets)
{
    for (TDataSet* t : sets) {
        try {
            if (t->Editing())
                t->Cancel();
            if (t->Active())
                t->Refresh();
        } catch (...) {
        }
    }
}

struct Sums
{
    double debit = 0;
    double credit = 0;
};

// Per key the sums of Debiet and Krediet of the payment history's rows of the span.
std::map<std::pair<int, int>, Sums> historySums(TFormdata& d, const Range& span, const QString& where = {},
                                                 const std::map<QString, QVariant>& params = {})
{
    TQuery q;
    q.SetDatabaseName(folderOf(d));
    q.SetSessionName(d.Session1.SessionName());
    q.SQL << QStringLiteral("SELECT COALESCE(Klok, 0) AS Klok, COALESCE(Rekening, 0) AS Rekening, "
                            "SUM(COALESCE(Debiet, 0)) AS D, SUM(COALESCE(Krediet, 0)) AS K "
                            "FROM {Trsaksie.DB} WHERE Periode BETWEEN :first AND :last ") +
                 where + QStringLiteral(" GROUP BY COALESCE(Klok, 0), COALESCE(Rekening, 0)");
    q.SetParam(QStringLiteral("first"), span.first);
    q.SetParam(QStringLiteral("last"), span.last);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    q.Open();
    std::map<std::pair<int, int>, Sums> out;
    const TField& klok = q.FieldByName(QStringLiteral("Klok"));
    const TField& rekening = q.FieldByName(QStringLiteral("Rekening"));
    const TField& debit = q.FieldByName(QStringLiteral("D"));
    const TField& credit = q.FieldByName(QStringLiteral("K"));
    for (q.First(); !q.Eof(); q.Next())
        out[{whole(klok), whole(rekening)}] = {number(debit), number(credit)};
    q.Close();
    return out;
}

struct Hours
{
    double h1 = 0, h2 = 0, h3 = 0, worked = 0;
};

// Per employee the sums over the paid paysheet-history rows of the span.
std::map<int, Hours> paidHours(TFormdata& d, const Range& span)
{
    TQuery q;
    q.SetDatabaseName(folderOf(d));
    q.SetSessionName(d.Session1.SessionName());
    q.SQL << QStringLiteral("SELECT COALESCE(Nommer, 0) AS Nommer, SUM(COALESCE(Hoev1, 0)) AS H1, "
                            "SUM(COALESCE(Hoev2, 0)) AS H2, SUM(COALESCE(Hoev3, 0)) AS H3, "
                            "SUM(COALESCE(UreGewerk, 0)) AS U FROM {Bstaat1.DB} "
                            "WHERE Periode BETWEEN :first AND :last AND Betaal = :paid "
                            "GROUP BY COALESCE(Nommer, 0)");
    q.SetParam(QStringLiteral("first"), span.first);
    q.SetParam(QStringLiteral("last"), span.last);
    q.SetParam(QStringLiteral("paid"), QStringLiteral("Betaal"));
    q.Open();
    std::map<int, Hours> out;
    const TField& nommer = q.FieldByName(QStringLiteral("Nommer"));
    const TField& h1 = q.FieldByName(QStringLiteral("H1"));
    const TField& h2 = q.FieldByName(QStringLiteral("H2"));
    const TField& h3 = q.FieldByName(QStringLiteral("H3"));
    const TField& u = q.FieldByName(QStringLiteral("U"));
    for (q.First(); !q.Eof(); q.Next())
        out[whole(nommer)] = {number(h1), number(h2), number(h3), number(u)};
    q.Close();
    return out;
}

QString fixed(double v, int width)
{
    return sys::formatFloat(TwoDecimals, v).rightJustified(width);
}

// The title, the company and the payroll, and "Periods : From :" with the span.
void periodHeading(rpt::Report& report, rpt::Band& top, const ReportHeading& h, double y)
{
    const double width = report.page.printableWidth();
    top.addText(QRectF(0, y, width, 5), h.company).setBold();
    top.addText(QRectF(0, y + 6, width, 5), h.payroll);
    top.addText(QRectF(0, y + 12, 28, 5), QStringLiteral("Periods : From :"));
    top.addText(QRectF(30, y + 12, 10, 5), QString::number(h.span.first));
    top.addText(QRectF(42, y + 12, 24, 5), sys::formatDate(h.span.begin));
    top.addText(QRectF(70, y + 12, 10, 5), QStringLiteral("To :"));
    top.addText(QRectF(82, y + 12, 10, 5), QString::number(h.span.last));
    top.addText(QRectF(94, y + 12, 24, 5), sys::formatDate(h.span.end));
}

void printedAndPage(rpt::Report& report)
{
    const double width = report.page.printableWidth();
    rpt::Band& foot = report.addPageFooter(8);
    foot.addText(QRectF(0, 2, 80, 5), QStringLiteral("Printed : [Date], [Time]"));
    foot.addText(QRectF(width - 40, 2, 40, 5), QStringLiteral("Page : [Page#]")).setAlignment(Right);
}

} // namespace

ReportHeading reportHeading(TFormdata& d, const QString& payroll)
{
    ReportHeading h;
    ensureOpen(d.Tablemagt);
    if (!d.Tablemagt.IsEmpty()) {
        d.Tablemagt.First();
        h.company = d.Tablemagt.FieldByName(QStringLiteral("FirmaNaam")).AsString();
    }
    h.payroll = payroll;
    h.span = companyPeriodSpan(d);
    return h;
}

RangeLimit::RangeLimit(TDataSet& s, const QString& filter)
    : set(s), oldFilter(s.Filter()), oldFiltered(s.Filtered())
{
    set.SetFilter(filter);
    set.SetFiltered(true);
}

RangeLimit::~RangeLimit()
{
    try {
        set.SetFiltered(false);
        set.SetFilter(oldFilter);
        set.SetFiltered(oldFiltered);
    } catch (...) {
    }
}

QString rangeFilter(const QString& field, int first, int last)
{
    return QStringLiteral("(%1 >= %2) AND (%1 <= %3)").arg(field).arg(first).arg(last);
}

namespace {

void storePeriodDate(TFormdata& d, const char* period, const char* from, const char* into)
{
    const int number = companyNumber(d, period);
    if (d.Tablemagt.IsEmpty())
        return;
    TTable periodRows;
    periodRows.SetDatabaseName(folderOf(d));
    periodRows.SetSessionName(d.Session1.SessionName());
    periodRows.SetTableName(QStringLiteral("PERIODES.DB"));
    periodRows.Open();
    if (!periodRows.FindKey({number}))
        return;
    d.Tablemagt.First();
    d.Tablemagt.Edit();
    d.Tablemagt.FieldByName(QLatin1String(into)).SetAsVariant(periodRows.FieldByName(QLatin1String(from)).AsVariant());
    d.Tablemagt.Post();
}

} // namespace

void storeFirstPeriodDate(TFormdata& d)
{
    storePeriodDate(d, "BPeriode", "Begindatum", "BPerDatum");
}

void storeLastPeriodDate(TFormdata& d)
{
    storePeriodDate(d, "EPeriode", "Einddatum", "EPerDatum");
}

bool storeSearchedEmployee(TFormdata& d, const QString& text, bool first)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return false;
    ensureOpen(d.Tablemagt);
    postPending(d.Tablemagt);
    if (d.Tablemagt.IsEmpty())
        return false;
    if (d.Table12.Active() && d.Table12.IndexName().compare(QLatin1String("SNumeries"), Qt::CaseInsensitive) == 0)
        d.Table12.FindKey({number});
    d.Tablemagt.First();
    d.Tablemagt.Edit();
    d.Tablemagt.FieldByName(first ? QStringLiteral("BKlok") : QStringLiteral("EKlok")).SetAsInteger(number);
    d.Tablemagt.Post();
    return true;
}

// ---- 1 ----

ItemTotals summariseSpan(TFormdata& d)
{
    ensureOpen(d.Table1);
    postPending(d.Table1);
    std::map<int, Sums> perItem;
    for (const auto& [key, sums] : historySums(d, periods(d))) {
        Sums& s = perItem[key.second];
        s.debit += sums.debit;
        s.credit += sums.credit;
    }
    ItemTotals totals;
    try {
        SessionTransaction tx(d.Session1);
        TTable& items = d.Table1;
        TField& no = items.FieldByName(QStringLiteral("No"));
        for (items.First(); !items.Eof(); items.Next()) {
            const auto found = perItem.find(whole(no));
            const Sums s = found == perItem.end() ? Sums() : found->second;
            items.Edit();
            items.FieldByName(QStringLiteral("Debiet")).SetAsFloat(s.debit);
            items.FieldByName(QStringLiteral("Krediet")).SetAsFloat(s.credit);
            items.Post();
            totals.debit += s.debit;
            totals.credit += s.credit;
        }
        tx.Commit();
    } catch (...) {
        reread({&d.Table1});
        throw;
    }
    d.Table1.First();
    return totals;
}

// ---- 3 ----

void fillDetailTables(TFormdata& d)
{
    const Range span = periods(d);
    const Range klok = employeeRange(d);
    const Range accounts{companyNumber(d, "BRek"), companyNumber(d, "ERek")};
    d.Table24FirstPeriod = span.first;
    d.Table24LastPeriod = span.last;
    ensureOpen(d.Table12);
    ensureOpen(d.Table1);
    const QString folder = folderOf(d);
    for (TTable* t : {&d.Table24, &d.Table23, &d.Table22}) {
        t->Close();
        t->SetDatabaseName(folder);
    }

    // The employees and the items in their own order, each walk up to the range's last.
    QList<std::pair<int, QString>> people;
    {
        TTable employees;
        employees.SetDatabaseName(folder);
        employees.SetSessionName(d.Session1.SessionName());
        employees.SetTableName(d.Table12.TableName());
        employees.SetIndexName(QStringLiteral("SNumeries"));
        employees.Open();
        const TField& nommer = employees.FieldByName(QStringLiteral("Nommer"));
        const TField& naam = employees.FieldByName(QStringLiteral("Van & voorletters"));
        for (employees.First(); !employees.Eof(); employees.Next()) {
            const int n = whole(nommer);
            if (klok.holds(n))
                people << std::pair{n, naam.AsString()};
            if (n == klok.last)
                break;
        }
    }
    QList<std::pair<int, QString>> items;
    {
        TField& no = d.Table1.FieldByName(QStringLiteral("No"));
        TField& beskrywing = d.Table1.FieldByName(QStringLiteral("Beskrywing"));
        for (d.Table1.First(); !d.Table1.Eof(); d.Table1.Next()) {
            const int n = whole(no);
            if (accounts.holds(n))
                items << std::pair{n, beskrywing.AsString().left(40)};
            if (n == accounts.last)
                break;
        }
        d.Table1.First();
    }

    {
        SessionTransaction tx(d.Session1);
        TTable rep1, rep2;
        for (auto [t, name] : {std::pair{&rep1, d.Table22.TableName()}, std::pair{&rep2, d.Table23.TableName()}}) {
            t->SetDatabaseName(folder);
            t->SetSessionName(d.Session1.SessionName());
            t->SetTableName(name);
            t->EmptyTable();
            t->Open();
        }
        for (const auto& [n, naam] : people) {
            rep1.Append();
            rep1.FieldByName(QStringLiteral("Nommer")).SetAsInteger(n);
            rep1.FieldByName(QStringLiteral("Naam")).SetAsString(naam);
            rep1.Post();
            for (const auto& [item, beskrywing] : items) {
                rep2.Append();
                rep2.FieldByName(QStringLiteral("Nommer")).SetAsInteger(n);
                rep2.FieldByName(QStringLiteral("Rekening")).SetAsInteger(item);
                rep2.FieldByName(QStringLiteral("Beskrywing")).SetAsString(beskrywing);
                rep2.Post();
            }
        }
        tx.Commit();
    }
    for (TTable* t : {&d.Table22, &d.Table23, &d.Table24}) {
        t->Open();
        t->First();
    }
}

DetailTotals detailTotals(TFormdata& d)
{
    DetailTotals t;
    TTable& rows = d.Table24;
    if (!rows.Active())
        return t;
    const TBookmark was = rows.GetBookmark();
    rows.DisableControls();
    const TField& debiet = rows.FieldByName(QStringLiteral("Debiet"));
    const TField& krediet = rows.FieldByName(QStringLiteral("Krediet"));
    const TField& hoev = rows.FieldByName(QStringLiteral("Hoev"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        t.debit += number(debiet);
        t.credit += number(krediet);
        t.quantity += number(hoev);
    }
    if (was != 0 && rows.BookmarkValid(was))
        rows.GotoBookmark(was);
    rows.EnableControls();
    return t;
}

rpt::Document detailedReport(TFormdata& d, const ReportHeading& h)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = DetailedReportTitle;
    const double width = report.page.printableWidth();

    rpt::Band& top = report.addReportTitle(10);
    top.addText(QRectF(0, 0, width, 8), DetailedReportTitle)
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const QString nommer = d.Table22.Active() ? d.Table22.FieldByName(QStringLiteral("Nommer")).AsString() : QString();
    const QString naam = d.Table22.Active() ? d.Table22.FieldByName(QStringLiteral("Naam")).AsString() : QString();
    rpt::Band& page = report.addPageHeader(26);
    page.addText(QRectF(0, 0, 150, 5), h.company).setBold();
    page.addText(QRectF(width - 40, 0, 40, 5), QStringLiteral("Page Nr : [Page#]")).setAlignment(Right);
    page.addText(QRectF(0, 6, 150, 5), h.payroll);
    page.addText(QRectF(0, 12, 26, 5), QStringLiteral("Date : From :"));
    page.addText(QRectF(28, 12, 24, 5), sys::formatDate(h.span.begin));
    page.addText(QRectF(54, 12, 10, 5), QStringLiteral("To :"));
    page.addText(QRectF(66, 12, 24, 5), sys::formatDate(h.span.end));
    page.addText(QRectF(0, 18, 20, 5), nommer).setBold();
    page.addText(QRectF(22, 18, 120, 5), naam).setBold();

    // Columns: Period, Date, Reference, Amount, Debit, Credit, Tariff, Description, Updated.
    const double x[] = {0, 16, 40, 66, 88, 118, 148, 174, 234};
    const double w[] = {14, 22, 24, 20, 28, 28, 24, 58, width - 234};
    rpt::Band& account = report.addMasterData(&d.Table23, 13);
    account.addText(QRectF(0, 1, 20, 5), QStringLiteral("Account :")).setBold();
    account.addField(QRectF(22, 1, 14, 5), QStringLiteral("Rekening")).setBold();
    account.addField(QRectF(38, 1, 100, 5), QStringLiteral("Beskrywing")).setBold();
    const char* heads[] = {"Period", "Date", "Reference", "Amount", "Debit", "Credit", "Tariff", "Description", "Updated"};
    for (int i = 0; i < 9; ++i) {
        rpt::TextObject& t = account.addText(QRectF(x[i], 7, w[i], 5), QLatin1String(heads[i])).setBold();
        if (i >= 3 && i <= 6)
            t.setAlignment(Right);
    }
    account.addLine(QPointF(0, 12.5), QPointF(width, 12.5));

    rpt::Band& row = report.addDetailData(account, d.Table24, 5);
    const char* fields[] = {"Periode", "Datum", "Verwysing", "Hoev", "Debiet", "Krediet", "Tarief", "Beskrywing", "Bygewerk"};
    for (int i = 0; i < 9; ++i) {
        rpt::TextObject& t = row.addField(QRectF(x[i], 0, w[i], 5), QLatin1String(fields[i]),
                                          i == 3 ? TwoDecimals : i >= 4 && i <= 6 ? Money : QString());
        if (i >= 3 && i <= 6)
            t.setAlignment(Right);
    }
    rpt::Band& total = report.addFooter(row, 8);
    total.addLine(QPointF(x[3], 0.5), QPointF(x[5] + w[5], 0.5));
    total.addText(QRectF(x[2], 1.5, w[2], 5), QStringLiteral("Total :")).setBold();
    total.addText(QRectF(x[3], 1.5, w[3], 5), QStringLiteral("[SUM(Hoev)]")).setDisplayFormat(TwoDecimals).setAlignment(Right);
    total.addText(QRectF(x[4], 1.5, w[4], 5), QStringLiteral("[SUM(Debiet)]")).setDisplayFormat(Money).setAlignment(Right);
    total.addText(QRectF(x[5], 1.5, w[5], 5), QStringLiteral("[SUM(Krediet)]")).setDisplayFormat(Money).setAlignment(Right);

    rpt::Band& foot = report.addPageFooter(8);
    foot.addText(QRectF(0, 2, 80, 5), QStringLiteral("Printed : [Date], [Time]"));
    return report.layout();
}

// ---- 4 ----

const QStringList& otherHistoryLines()
{
    static const QStringList lines = {QStringLiteral("21 - Employer SDL Contribution"),
                                      QStringLiteral("22 -  Employer Med Contribution"),
                                      QStringLiteral("23 - Medical Tax Credit"), QStringLiteral("24 - Tax Incentive")};
    return lines;
}

AccountSummary summariseAccount(TFormdata& d, const AccountChoice& choice)
{
    ensureOpen(d.Table1);
    ensureOpen(d.Table12);
    postPending(d.Table12);
    const int brek = companyNumber(d, "BRek");
    AccountSummary summary;
    if (choice.useOther) {
        summary.account = choice.otherLine.left(2).trimmed().toInt();
        summary.heading = choice.otherLine;
    } else {
        summary.account = brek;
        summary.heading = d.Table1.FindKey({brek}) ? d.Table1.FieldByName(QStringLiteral("Beskrywing")).AsString()
                                                   : QString();
    }
    // An item's sign by its number; a history line of "Use other" by the side it stands on.
    const auto value = [&](double debit, double credit) {
        if (choice.useOther)
            return history::rowValue(summary.account, debit, credit);
        return brek < history::FirstDeductionLine ? credit - debit : debit - credit;
    };
    // The reference goes by BRek, as the account of "Use other" has no reference of its own.
    const bool deduction = history::isDeductionLine(brek);
    const auto sums = historySums(d, periods(d), QStringLiteral("AND Rekening = :account"),
                                  {{QStringLiteral("account"), summary.account}});

    double debit = 0, credit = 0;
    TTable& people = d.Table12;
    try {
        SessionTransaction tx(d.Session1);
        people.DisableControls();
        TField& nommer = people.FieldByName(QStringLiteral("Nommer"));
        TField& bedrag = people.FieldByName(QStringLiteral("Bedrag"));
        TField& verwysing = people.FieldByName(QStringLiteral("Verwysing"));
        for (people.First(); !people.Eof(); people.Next()) {
            const auto found = sums.find({whole(nommer), summary.account});
            const Sums s = found == sums.end() ? Sums() : found->second;
            people.Edit();
            bedrag.SetAsFloat(value(s.debit, s.credit));
            if (deduction)
                verwysing.SetAsString(people.FieldByName(QStringLiteral("Verw%1").arg(brek)).AsString());
            people.Post();
            debit += s.debit;
            credit += s.credit;
        }
        tx.Commit();
        people.EnableControls();
    } catch (...) {
        people.EnableControls();
        reread({&people});
        throw;
    }
    people.First();
    summary.total = value(debit, credit);
    return summary;
}

QString accountTotalText(double total)
{
    return fixed(total, 13);
}

rpt::Document accountSummaryReport(TFormdata& d, const ReportHeading& h, const QString& accountHeading)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = AccountSummaryTitle;
    const double width = report.page.printableWidth();

    rpt::Band& top = report.addReportTitle(28);
    top.addText(QRectF(0, 0, width - 42, 7), AccountSummaryTitle + QLatin1Char(' ') + accountHeading)
        .setBold()
        .setFontSize(12);
    top.addText(QRectF(width - 40, 0, 40, 5), QStringLiteral("[Date]")).setAlignment(Right);
    top.addText(QRectF(0, 8, 28, 5), QStringLiteral("Periods : From :"));
    top.addText(QRectF(30, 8, 10, 5), QString::number(h.span.first));
    top.addText(QRectF(42, 8, 24, 5), sys::formatDate(h.span.begin));
    top.addText(QRectF(70, 8, 10, 5), QStringLiteral("To :"));
    top.addText(QRectF(82, 8, 10, 5), QString::number(h.span.last));
    top.addText(QRectF(94, 8, 24, 5), sys::formatDate(h.span.end));
    top.addText(QRectF(0, 14, width, 5), h.company).setBold();
    top.addText(QRectF(0, 20, width, 5), h.payroll);

    const double x[] = {0, 18, 80, 115, 150};
    const double w[] = {16, 60, 33, 33, width - 150};
    rpt::Band& heads = report.addPageHeader(8);
    const char* titles[] = {"Nommer", "Name", "ID Number", "Reference", "Amount"};
    for (int i = 0; i < 5; ++i) {
        rpt::TextObject& t = heads.addText(QRectF(x[i], 1, w[i], 5), QLatin1String(titles[i])).setBold();
        if (i == 4)
            t.setAlignment(Right);
    }
    heads.addLine(QPointF(0, 7), QPointF(width, 7));

    rpt::Band& row = report.addMasterData(&d.Table12, 5);
    const char* fields[] = {"Nommer", "Van & voorletters", "ID nommer", "Verwysing", "Bedrag"};
    for (int i = 0; i < 5; ++i) {
        rpt::TextObject& t = row.addField(QRectF(x[i], 0, w[i], 5), QLatin1String(fields[i]), i == 4 ? Money : QString());
        if (i == 4)
            t.setAlignment(Right);
    }
    row.beforePrint = [](rpt::Band& band) {
        if (number(band.dataSet()->FieldByName(QStringLiteral("Bedrag"))) <= 0.009)
            band.visible = false;
    };

    rpt::Band& total = report.addSummary(9);
    total.addLine(QPointF(x[4], 1), QPointF(width, 1));
    total.addText(QRectF(x[3], 2, w[3], 5), QStringLiteral("Total :")).setBold();
    total.addText(QRectF(x[4], 2, w[4], 5), QStringLiteral("[SUM(Bedrag)]")).setDisplayFormat(Money).setBold().setAlignment(Right);

    rpt::Band& foot = report.addPageFooter(8);
    foot.addText(QRectF(width - 40, 2, 40, 5), QStringLiteral("Page : [Page#]")).setAlignment(Right);
    return report.layout();
}

// ---- 5 ----

void createDaysWorked(TClientDataSet& days)
{
    days.Close();
    QList<TFieldDef> defs;
    const auto add = [&](const char* name, TFieldType type, int size = 0) {
        TFieldDef f;
        f.Name = QLatin1String(name);
        f.DataType = type;
        f.Size = size;
        defs << f;
    };
    add("Nommer", TFieldType::Integer);
    add("Naam", TFieldType::String, 50);
    add("TotHoev1", TFieldType::Float);
    add("Tothoev2", TFieldType::Float);
    add("TotHoev3", TFieldType::Float);
    add("TotUreGewerk", TFieldType::Float);
    days.FieldDefs = defs;
    days.CreateDataSet();
}

void fillDaysWorked(TFormdata& d, TClientDataSet& days)
{
    if (!days.Active())
        createDaysWorked(days);
    const Range klok = employeeRange(d);
    const std::map<int, Hours> hours = paidHours(d, periods(d));
    TTable employees;
    employees.SetDatabaseName(folderOf(d));
    employees.SetSessionName(d.Session1.SessionName());
    employees.SetTableName(d.Table12.TableName());
    employees.SetIndexName(QStringLiteral("SNumeries"));
    employees.Open();
    const TField& nommer = employees.FieldByName(QStringLiteral("Nommer"));
    const TField& naam = employees.FieldByName(QStringLiteral("Van & voorletters"));
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const int n = whole(nommer);
        if (!klok.holds(n))
            continue;
        const auto found = hours.find(n);
        const Hours h = found == hours.end() ? Hours() : found->second;
        days.Append();
        days.FieldByName(QStringLiteral("Nommer")).SetAsInteger(n);
        days.FieldByName(QStringLiteral("Naam")).SetAsString(naam.AsString());
        days.FieldByName(QStringLiteral("TotHoev1")).SetAsFloat(h.h1);
        days.FieldByName(QStringLiteral("Tothoev2")).SetAsFloat(h.h2);
        days.FieldByName(QStringLiteral("TotHoev3")).SetAsFloat(h.h3);
        days.FieldByName(QStringLiteral("TotUreGewerk")).SetAsFloat(h.worked);
        days.Post();
    }
    days.First();
}

rpt::Document daysWorkedReport(TClientDataSet& days, const ReportHeading& h)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = DaysWorkedTitle;
    const double width = report.page.printableWidth();
    rpt::Band& top = report.addReportTitle(30);
    top.addText(QRectF(0, 0, width, 8), DaysWorkedTitle).setBold().setFontSize(14).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    periodHeading(report, top, h, 10);

    const double x[] = {0, 18, 90, 115, 140, 165};
    const double w[] = {16, 70, 23, 23, 23, width - 165};
    rpt::Band& heads = report.addPageHeader(8);
    const char* titles[] = {"Number", "Employee Name", "Hrs", "Overtime 1.5", "Overtime 2", "Hours worked"};
    for (int i = 0; i < 6; ++i) {
        rpt::TextObject& t = heads.addText(QRectF(x[i], 1, w[i], 5), QLatin1String(titles[i])).setBold();
        if (i >= 2)
            t.setAlignment(Right);
    }
    heads.addLine(QPointF(0, 7), QPointF(width, 7));

    rpt::Band& row = report.addMasterData(&days, 5);
    const char* fields[] = {"Nommer", "Naam", "TotHoev1", "Tothoev2", "TotHoev3", "TotUreGewerk"};
    for (int i = 0; i < 6; ++i) {
        rpt::TextObject& t = row.addField(QRectF(x[i], 0, w[i], 5), QLatin1String(fields[i]), i >= 2 ? TwoDecimals : QString());
        if (i >= 2)
            t.setAlignment(Right);
    }
    row.beforePrint = [](rpt::Band& band) {
        if (number(band.dataSet()->FieldByName(QStringLiteral("TotUreGewerk"))) == 0)
            band.visible = false;
    };

    rpt::Band& totals = report.addSummary(9);
    totals.addLine(QPointF(x[2], 1), QPointF(width, 1));
    totals.addText(QRectF(x[1], 2, w[1], 5), QStringLiteral("Totals :")).setBold();
    for (int i = 2; i < 6; ++i)
        totals.addText(QRectF(x[i], 2, w[i], 5), QStringLiteral("[SUM(%1)]").arg(QLatin1String(fields[i])))
            .setDisplayFormat(TwoDecimals)
            .setBold()
            .setAlignment(Right);
    printedAndPage(report);
    return report.layout();
}

// ---- 6 ----

void storeSickDays(TFormdata& d)
{
    TTable& sheet = d.Table16;
    ensureOpen(sheet);
    postPending(sheet);
    const std::map<int, Hours> hours = paidHours(d, periods(d));
    try {
        SessionTransaction tx(d.Session1);
        sheet.DisableControls();
        TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
        TField& days = sheet.FieldByName(QStringLiteral("TotHoev1"));
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            const auto found = hours.find(whole(nommer));
            sheet.Edit();
            days.SetAsFloat(found == hours.end() ? 0 : found->second.h1);
            sheet.Post();
        }
        tx.Commit();
        sheet.EnableControls();
    } catch (...) {
        sheet.EnableControls();
        reread({&sheet});
        throw;
    }
    sheet.First();
}

rpt::Document sickLeaveReport(TFormdata& d, const ReportHeading& h)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = SickLeaveTitle;
    const double width = report.page.printableWidth();
    rpt::Band& top = report.addReportTitle(30);
    top.addText(QRectF(0, 0, width, 8), SickLeaveTitle).setBold().setFontSize(13).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    periodHeading(report, top, h, 10);

    const double x[] = {0, 18, 90, 115, 140, 165};
    const double w[] = {16, 70, 23, 23, 23, width - 165};
    rpt::Band& heads = report.addPageHeader(8);
    const char* titles[] = {"Number", "Employee Name", "Days", "Leave", "Taken", "Balance"};
    for (int i = 0; i < 6; ++i) {
        rpt::TextObject& t = heads.addText(QRectF(x[i], 1, w[i], 5), QLatin1String(titles[i])).setBold();
        if (i >= 2)
            t.setAlignment(Right);
    }
    heads.addLine(QPointF(0, 7), QPointF(width, 7));

    rpt::Band& row = report.addMasterData(&d.Table16, 5);
    const char* fields[] = {"Nommer", "Naam", "TotHoev1", "SickCalc", "SV", "SickBal"};
    for (int i = 0; i < 6; ++i) {
        rpt::TextObject& t = row.addField(QRectF(x[i], 0, w[i], 5), QLatin1String(fields[i]), i >= 2 ? TwoDecimals : QString());
        if (i >= 2)
            t.setAlignment(Right);
    }
    printedAndPage(report);
    return report.layout();
}

} // namespace output
