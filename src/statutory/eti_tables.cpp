/*
 * Builds and fills the ETI working tables, keeps the employees' month marks and totals the result.
 * createWorkingTables makes one row per employee and pay period and one per employee and calendar
 * month, and puts the month-to-period table in EtiState; prepareEtiData then needs those rows,
 * that table, the account flags and the hours per day to fill in pay, hours and service. summarize
 * adds the month rows up into the summary rows. Detail tables are read as following the current
 * row of the employee table, so many loops run through forEachEmployee, and writes are grouped in
 * all-or-nothing blocks.
 */
#include "statutory/eti_tables.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include <QHash>
#include <QLocale>

#include "data/formdata.h"
#include "data/history_lines.h"
#include "paysheet/run_screen_settings.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/query.h"
#include "platform/table/whole_transaction.h"

namespace statutory::eti {

namespace {

const QString Klok = QStringLiteral("Klok");
const QString Nommer = QStringLiteral("Nommer");

QString folderOf(TFormdata& d) { return d.Tablemagt.DatabaseName(); }

int whole(const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }
double number(const TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
QDate dateOf(const TField& f) { return f.IsNull() ? QDate() : f.AsDate(); }

void setDate(TField& f, const QDate& date)
{
    if (date.isValid())
        f.SetAsDate(date);
    else
        f.Clear();
}

// Day numbers of the calendar, an empty date being day 0 of the original platform.
qint64 dayNumber(const QDate& date) { return date.isValid() ? date.toJulianDay() - QDate(1899, 12, 30).toJulianDay() : 0; }

// The + 1 counts the month begun: 30 days give 0.99 + 1, cut to 1, and 31 days give 1.02 + 1, cut
// to 2.
int intMonths(qint64 days) { return static_cast<int>(std::trunc(static_cast<double>(days) / 365.25 * 12 + 1)); }

struct Employment
{
    QDate start;
    QDate end;
};

// The employee's employment periods in the order they were added.
QList<Employment> employmentOf(TFormdata& d)
{
    QList<Employment> out;
    TTable& h = d.TableOntslag;
    for (h.First(); !h.Eof(); h.Next())
        out.append({dateOf(h.FieldByName(QStringLiteral("Indiensdatum"))),
                    dateOf(h.FieldByName(QStringLiteral("Ontslagdatum")))});
    return out;
}

// Runs fn with the employee table on each row in turn; fn takes no argument and reads the current
// row and its detail tables. The cursor is left at the end, so a caller that needs the first row
// has to go back itself. fn must not move the employee table, or rows would be skipped or
// repeated.
template <class Fn> void forEachEmployee(TFormdata& d, const QString& caption, const Progress& progress, Fn fn)
{
    TTable& e = d.Table12;
    const int count = e.RecordCount();
    int position = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        fn();
        if (progress)
            progress(caption, ++position, count);
    }
}

// Empties the rows the detail table shows for the current employee. Delete is relied on to bring
// up the following row, so a Next would skip one.
void deleteAll(TTable& detail)
{
    detail.First();
    while (!detail.Eof())
        detail.Delete();
}

const PayPeriod* findPeriod(const QList<PayPeriod>& periods, int number)
{
    for (const PayPeriod& p : periods)
        if (p.number == number)
            return &p;
    return nullptr;
}

} // namespace

QList<PayPeriod> readPayPeriods(TDataSet& periods)
{
    QList<PayPeriod> out;
    for (periods.First(); !periods.Eof(); periods.Next())
        out.append({whole(periods.FieldByName(QStringLiteral("Periodenr"))),
                    dateOf(periods.FieldByName(QStringLiteral("Begindatum"))),
                    dateOf(periods.FieldByName(QStringLiteral("Einddatum"))),
                    periods.FieldByName(QStringLiteral("Opdateer")).AsString()});
    // Later steps take the first and last entries as the lowest and highest numbers; periods with
    // equal numbers keep their table order.
    std::stable_sort(out.begin(), out.end(), [](const PayPeriod& a, const PayPeriod& b) { return a.number < b.number; });
    return out;
}

// Maps calendar months to pay periods by the month in which a period ends. start keeps the first
// such period and end the last; a month without one stays at 0. A period without an end date is
// left out. With periods 1 to 4 ending in March and 5 to 8 in April, March gets 1 to 4 and April 5
// to 8.
MonthPeriods monthPeriods(const QList<PayPeriod>& periods)
{
    MonthPeriods t;
    if (periods.isEmpty())
        return t;
    const int first = periods.first().number;
    for (const PayPeriod& p : periods) {
        if (!p.end.isValid())
            continue;
        const int m = p.end.month();
        if (t.start[m] == 0)
            t.start[m] = p.number;
        // A period list can reach into a second March. With first period 1, weeks 1 to 4 pass as
        // steps of 1, while week 53 lies 49 past week 4, not below 7, and does not extend March.
        if (m != 3 || p.number - t.end[3] < first + 6)
            t.end[m] = p.number;
    }
    if (periods.size() >= 12) {
        // A March at the end of the list is added to February instead. Walking back from the last
        // period, down to and including the nearest one marked JA, each period that ends in March
        // becomes February's end, so the lowest of them stays. If period 53 is the last, ends in
        // March and is marked JA, February ends at 53.
        for (qsizetype i = periods.size() - 1; i >= 0; --i) {
            const PayPeriod& p = periods[i];
            if (p.end.isValid() && p.end.month() == 3)
                t.end[2] = p.number;
            if (p.opdateer.toUpper() == QLatin1String("JA"))
                break;
        }
    }
    return t;
}

// One state for the whole program, made at the first call; callers get a reference to the same
// object, so a change by one is seen by the others.
EtiState& programState()
{
    static EtiState state;
    return state;
}

void loadAccountFlags(TFormdata& d, EtiState& state)
{
    // Cleared first, so an item that has no row in the table counts as 0 and not with an earlier
    // flag.
    state.accountFlags.fill(0);
    TTable& items = d.Table1;
    for (items.First(); !items.Eof(); items.Next()) {
        const int no = whole(items.FieldByName(QStringLiteral("No")));
        if (no >= 1 && no <= 10)
            state.accountFlags[static_cast<size_t>(no)] = whole(items.FieldByName(QStringLiteral("ETI")));
    }
}

double readHoursPerDay(const QString& payrollFolder)
{
    const QString text = paysheet::readResetSettings(payrollFolder).deeltal.left(5);
    bool ok = false;
    const double value = sys::strToFloat(text, &ok);
    // Stopping here matters, because a value of 0 would make hoursWorked return 0 for every row.
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString());
    return value;
}

// Carries the latest employment's dates over to the employee row. A date that is missing there
// leaves the employee's own date as it was, and the row is posted only when one of the two
// changes; the result counts those posts.
int refreshEmploymentDates(TFormdata& d)
{
    int posted = 0;
    RunWholeOrNothing(d.Session1, {&d.Table12}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            const QList<Employment> rows = employmentOf(d);
            if (rows.isEmpty())
                return;
            const Employment& last = rows.last();
            TField& begun = d.Table12.FieldByName(QStringLiteral("Datum indiens"));
            TField& left = d.Table12.FieldByName(QStringLiteral("Datum ontslag"));
            QDate newBegun = dateOf(begun), newLeft = dateOf(left);
            if (last.start.isValid())
                newBegun = last.start;
            // Someone taken on again, with an open last employment, keeps the end of the one
            // before: 2019 to 2020 followed by an open start in 2022 gives an engagement in 2022
            // and a dismissal in 2020.
            if (last.end.isValid())
                newLeft = last.end;
            else if (rows.size() > 1 && rows[rows.size() - 2].end.isValid())
                newLeft = rows[rows.size() - 2].end;
            if (newBegun == dateOf(begun) && newLeft == dateOf(left))
                return;
            d.Table12.Edit();
            setDate(begun, newBegun);
            setDate(left, newLeft);
            d.Table12.Post();
            ++posted;
        });
    });
    d.Table12.First();
    return posted;
}

void fillEmptyMonthSummary(TFormdata& d)
{
    TTable& s = d.Table_ETIsummary;
    if (s.RecordCount() > 0)
        return;
    RunWholeOrNothing(d.Session1, {&s}, [&] {
        for (int m = 1; m <= 12; ++m) {
            s.Append();
            s.FieldByName(Nommer).SetAsInteger(m);
            s.FieldByName(QStringLiteral("Maand")).SetAsString(QLocale(QLocale::English).standaloneMonthName(m));
            s.Post();
        }
    });
}

// Works in four passes over the employees: clear the period rows, append a row per pay period,
// clear the month rows, append twelve month rows. Clearing comes first because the rows are
// appended without looking for existing ones. The appended rows carry keys, dates and period
// ranges; the figures come from prepareEtiData.
void createWorkingTables(TFormdata& d, EtiState& state, const Progress& progress)
{
    const QList<PayPeriod> periods = readPayPeriods(d.Table6);
    state.months = monthPeriods(periods);
    PostPending({&d.TableEti, &d.TableETI_pers});
    RunWholeOrNothing(d.Session1, {&d.TableEti, &d.TableETI_pers}, [&] {
        forEachEmployee(d, QStringLiteral("Clearing working tables"), progress, [&] { deleteAll(d.TableEti); });
        forEachEmployee(d, QStringLiteral("Creating new working tables"), progress, [&] {
            const int no = whole(d.Table12.FieldByName(Nommer));
            for (const PayPeriod& p : periods) {
                TTable& t = d.TableEti;
                t.Append();
                t.FieldByName(Klok).SetAsInteger(no);
                t.FieldByName(QStringLiteral("Periode")).SetAsInteger(p.number);
                setDate(t.FieldByName(QStringLiteral("BeginDatum")), p.begin);
                setDate(t.FieldByName(QStringLiteral("EindDatum")), p.end);
                t.Post();
            }
        });
        forEachEmployee(d, QStringLiteral("Reset reconsiliation tables"), progress, [&] { deleteAll(d.TableETI_pers); });
        forEachEmployee(d, QStringLiteral("Creating new reconciliation tables"), progress, [&] {
            const int no = whole(d.Table12.FieldByName(Nommer));
            for (int m = 1; m <= 12; ++m) {
                TTable& t = d.TableETI_pers;
                t.Append();
                t.FieldByName(QStringLiteral("No")).SetAsInteger(no);
                t.FieldByName(QStringLiteral("Month")).SetAsInteger(m);
                // The range is stored in the row as well as in the state: prepareEtiData sums by
                // the state's range and takes the dates from the row's.
                t.FieldByName(QStringLiteral("StartPer")).SetAsInteger(state.months.start[static_cast<size_t>(m)]);
                t.FieldByName(QStringLiteral("EndPer")).SetAsInteger(state.months.end[static_cast<size_t>(m)]);
                t.Post();
            }
        });
    });
}

// The tests run in order of rank: no hours per day gives 0 whatever was worked, recorded hours
// come before anything derived, and otherwise the quantity of item 1 counts as hours or as days.
// With 8 hours a day, 21 days give 168 and 21 hours give 21.
double hoursWorked(double hoev1, double ureGewerk, double hoursPerDay, bool hourlyItem)
{
    if (hoursPerDay == 0)
        return 0;
    if (ureGewerk != 0)
        return ureGewerk;
    return hourlyItem ? hoev1 : hoev1 * hoursPerDay;
}

// Both ends count, so a service from and to the same day is already 1 month; 1 January to 30 June
// is 180 days in a 365-day year and gives 6.
int serviceMonths(const QDate& from, const QDate& to) { return intMonths(dayNumber(to) - dayNumber(from)); }

// Gives the employee field that holds a month's mark, such as Tool4 for April and Tool0 for
// October. Numbers outside 1 to 11 end at the December field, so callers have to stay within 1 to
// 12.
QString monthMarkField(int month)
{
    if (month >= 1 && month <= 9)
        return QStringLiteral("Tool%1").arg(month);
    if (month == 10)
        return QStringLiteral("Tool0");
    if (month == 11)
        return QStringLiteral("BKlere1");
    return QStringLiteral("Bklere2");
}

namespace {

using PeriodKey = std::pair<int, int>; // employee, period

struct PeriodSums
{
    double gross = 0;
    double eti = 0;
};

// Gross and posted ETI per employee and period, one read of the payment history. The query sums
// each period itself, every earning line weighted by its item's mark, so that a row per period
// comes back rather than one per line; lines whose items do not count are not read.
std::map<PeriodKey, PeriodSums> historySums(TFormdata& d, const EtiState& state)
{
    TQuery q;
    QString lines = QStringLiteral(":eti"), weight;
    for (int line = history::FirstEarningLine; line <= history::LastEarningLine; ++line) {
        const int flag = state.accountFlags[static_cast<size_t>(line)];
        if (flag == 0)
            continue;
        lines += QStringLiteral(", :l%1").arg(line);
        weight += QStringLiteral(" WHEN :l%1 THEN :w%1").arg(line);
        q.SetParam(QStringLiteral("l%1").arg(line), line);
        q.SetParam(QStringLiteral("w%1").arg(line), flag);
    }
    // A CASE without a WHEN is not valid SQL, so with no weights the factor is a plain 0.
    const QString weighted =
        weight.isEmpty() ? QStringLiteral("0") : QStringLiteral("CASE Rekening%1 ELSE 0 END").arg(weight);
    q.SetDatabaseName(folderOf(d));
    q.SetSessionName(d.Session1.SessionName());
    // Null employees and periods are grouped as 0, as whole() reads them in the working rows, so
    // the keys match. TOTAL gives 0 where SUM would give null, and the ETI sums skip other lines
    // because their CASE yields null.
    q.SQL << QStringLiteral("SELECT COALESCE(Klok, 0) AS K, COALESCE(Periode, 0) AS P, "
                            "TOTAL(Krediet * %1) AS GC, TOTAL(Debiet * %1) AS GD, "
                            "TOTAL(CASE WHEN Rekening = :eti THEN Debiet END) AS ED, "
                            "TOTAL(CASE WHEN Rekening = :eti THEN Krediet END) AS EC "
                            "FROM {Trsaksie.DB} WHERE Rekening IN (%2) "
                            "GROUP BY COALESCE(Klok, 0), COALESCE(Periode, 0)")
                 .arg(weighted, lines);
    q.SetParam(QStringLiteral("eti"), history::EtiLine);
    q.Open();
    std::map<PeriodKey, PeriodSums> out;
    const TField& k = q.FieldByName(QStringLiteral("K"));
    const TField& p = q.FieldByName(QStringLiteral("P"));
    const TField& grossCredit = q.FieldByName(QStringLiteral("GC"));
    const TField& grossDebit = q.FieldByName(QStringLiteral("GD"));
    const TField& etiDebit = q.FieldByName(QStringLiteral("ED"));
    const TField& etiCredit = q.FieldByName(QStringLiteral("EC"));
    for (q.First(); !q.Eof(); q.Next())
        out[{whole(k), whole(p)}] = {
            history::rowValue(history::FirstEarningLine, number(grossDebit), number(grossCredit)),
            history::rowValue(history::EtiLine, number(etiDebit), number(etiCredit))};
    q.Close();
    return out;
}

struct HourSums
{
    double hoev1 = 0;
    double worked = 0;
};

// Days of earning line 1 and hours worked over the paid paysheet-history rows, per employee and period.
std::map<PeriodKey, HourSums> hourSums(TFormdata& d)
{
    TQuery q;
    q.SetDatabaseName(folderOf(d));
    q.SetSessionName(d.Session1.SessionName());
    q.SQL << QStringLiteral("SELECT COALESCE(Nommer, 0) AS N, COALESCE(Periode, 0) AS P, SUM(COALESCE(Hoev1, 0)) AS H, "
                            "SUM(COALESCE(UreGewerk, 0)) AS U FROM {Bstaat1.DB} WHERE Betaal = :paid "
                            "GROUP BY COALESCE(Nommer, 0), COALESCE(Periode, 0)");
    q.SetParam(QStringLiteral("paid"), QStringLiteral("Betaal"));
    q.Open();
    std::map<PeriodKey, HourSums> out;
    const TField& n = q.FieldByName(QStringLiteral("N"));
    const TField& p = q.FieldByName(QStringLiteral("P"));
    const TField& h = q.FieldByName(QStringLiteral("H"));
    const TField& u = q.FieldByName(QStringLiteral("U"));
    for (q.First(); !q.Eof(); q.Next())
        out[{whole(n), whole(p)}] = {number(h), number(u)};
    q.Close();
    return out;
}

// Earning item 1 paid by the hour.
bool hourlyFirstItem(TFormdata& d)
{
    TTable& items = d.Table1;
    for (items.First(); !items.Eof(); items.Next())
        if (whole(items.FieldByName(QStringLiteral("No"))) == 1)
            return items.FieldByName(QStringLiteral("Eenh")).AsString().trimmed().compare(QLatin1String("Uur"),
                                                                                         Qt::CaseInsensitive) == 0;
    return false;
}

struct PeriodRow
{
    int period = 0;
    double gross = 0;
    double eti = 0;
    double hours = 0;
};

struct MonthFigures
{
    QDate startDate;
    int months = 0;
};

// The start of the employment current at `periodEnd` and the months of ETI service up to it.
MonthFigures serviceAt(const QList<Employment>& rows, const QDate& periodEnd)
{
    MonthFigures out;
    if (rows.isEmpty() || !periodEnd.isValid())
        return out;
    qsizetype found = -1;
    // The search runs from the latest employment back to the nearest one that began on or before
    // the period end. A missing start is day 0 and so counts as begun.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        if (dayNumber(rows[i].start) <= dayNumber(periodEnd)) {
            found = i;
            break;
        }
    int earlier = 0;
    if (found < 0) {
        out.startDate = rows.first().start;
    } else {
        out.startDate = rows[found].start;
        // Earlier employments add the part from EtiStart on. One that ended before it adds
        // nothing, and neither does one without an end date, whose end is day 0; one that began
        // before it is counted from EtiStart.
        for (qsizetype j = found - 1; j >= 0; --j) {
            const Employment& e = rows[j];
            if (dayNumber(e.end) < dayNumber(EtiStart))
                continue;
            const QDate from = dayNumber(e.start) <= dayNumber(EtiStart) ? EtiStart : e.start;
            earlier += serviceMonths(from, e.end);
        }
    }
    // Stretches are counted apart and added, so a gap between them is not service: January to June
    // 2015 gives 6, September to October 2015 gives 2, together 8.
    out.months = serviceMonths(out.startDate, periodEnd) + earlier;
    return out;
}

} // namespace

namespace {

// What the preparation needs of an employee of the employee table, in its order.
struct EmployeeEntry
{
    int number = 0;
    double fullHours = 0;
    std::array<bool, 13> marks{}; // "does not qualify" of months 1..12
    QList<Employment> employment;
    QList<PeriodRow> periods;
};

// A table of the data module's own file, order and session, read apart from it: walking it does
// not move the employee table, so none of the tables that follow the employee is read again.
void besideTable(TTable& t, const TTable& of)
{
    t.SetSessionName(of.SessionName());
    t.SetDatabaseName(of.DatabaseName());
    t.SetTableName(of.TableName());
    // The source is ordered either by index fields or by a named index, so the one in use is
    // copied; the order matters, because the walks expect an employee's rows together.
    if (!of.IndexFieldNames().isEmpty())
        t.SetIndexFieldNames(of.IndexFieldNames());
    else
        t.SetIndexName(of.IndexName());
    t.Open();
}

// Steps the progress once per employee as the rows of a table kept in employee order are walked.
class EmployeeSteps
{
public:
    EmployeeSteps(const Progress& progress, QString caption, int count)
        : progress(progress), caption(std::move(caption)), count(count)
    {
    }
    void done()
    {
        ++position;
        if (progress)
            progress(caption, position, count);
    }
    void finish()
    {
        // Employees without rows in the table were not stepped over during the walk; this brings
        // the position up to the count.
        while (position < count)
            done();
    }

private:
    const Progress& progress;
    QString caption;
    int count;
    int position = 0;
};

} // namespace

// Reads first and writes after: the history sums, hours, employees and employments are gathered in
// memory, then one all-or-nothing block fills the period rows, the month rows and the employees'
// flag. The period pass comes before the month pass, because it leaves each employee's period
// figures in the entry that the month pass sums. createWorkingTables, loadAccountFlags and the
// hours per day have to come first, since missing rows are not created here.
void prepareEtiData(TFormdata& d, EtiState& state, const Progress& progress)
{
    const QList<PayPeriod> periods = readPayPeriods(d.Table6);
    const std::map<PeriodKey, PeriodSums> money = historySums(d, state);
    const std::map<PeriodKey, HourSums> hours = hourSums(d);
    const bool hourly = hourlyFirstItem(d);
    PostPending({&d.TableEti, &d.TableETI_pers, &d.Table12});

    // The employee table walked without telling the tables that follow it, so that they are not
    // read again for each employee; the working rows are walked in one pass each, in their own
    // order by employee.
    TTable& employees = d.Table12;
    employees.DisableControls();
    sys::ScopeExit shown([&] { employees.EnableControls(); });

    std::vector<EmployeeEntry> entries;
    // Maps an employee number to a position, not a pointer, as the vector moves its entries while
    // it grows.
    QHash<int, size_t> entryOf;
    {
        TField& no = employees.FieldByName(Nommer);
        TField& werksure = employees.FieldByName(QStringLiteral("Werksure"));
        std::array<TField*, 13> marks{};
        for (int m = 1; m <= 12; ++m)
            marks[static_cast<size_t>(m)] = &employees.FieldByName(monthMarkField(m));
        for (employees.First(); !employees.Eof(); employees.Next()) {
            EmployeeEntry e;
            e.number = whole(no);
            e.fullHours = number(werksure) * state.hoursPerDay;
            for (int m = 1; m <= 12; ++m)
                e.marks[static_cast<size_t>(m)] = marks[static_cast<size_t>(m)]->AsBoolean();
            if (!entryOf.contains(e.number)) {
                entryOf.insert(e.number, entries.size());
                entries.push_back(std::move(e));
            }
        }
    }
    {
        TTable service;
        besideTable(service, d.TableOntslag);
        TField& who = service.FieldByName(Nommer);
        TField& begun = service.FieldByName(QStringLiteral("Indiensdatum"));
        TField& left = service.FieldByName(QStringLiteral("Ontslagdatum"));
        // Rows are appended in the walk's order, which serviceAt and the first-employment test
        // below rely on; service rows of an unknown number are passed over.
        for (service.First(); !service.Eof(); service.Next())
            if (const auto it = entryOf.constFind(whole(who)); it != entryOf.constEnd())
                entries[*it].employment.append({dateOf(begun), dateOf(left)});
    }

    RunWholeOrNothing(d.Session1, {&d.TableEti, &d.TableETI_pers, &d.Table12}, [&] {
        {
            EmployeeSteps steps(progress, QStringLiteral("Lookup Gross and ETI amounts"), int(entries.size()));
            TTable t;
            besideTable(t, d.TableEti);
            TField& klok = t.FieldByName(Klok);
            TField& periode = t.FieldByName(QStringLiteral("Periode"));
            TField& gross = t.FieldByName(QStringLiteral("Gross"));
            TField& eti = t.FieldByName(QStringLiteral("ETI"));
            TField& worked = t.FieldByName(QStringLiteral("HrsWorked"));
            TField& full = t.FieldByName(QStringLiteral("FullHours"));
            int current = -1;
            for (t.First(); !t.Eof(); t.Next()) {
                const int no = whole(klok);
                if (no != current) {
                    if (entryOf.contains(current))
                        steps.done();
                    current = no;
                }
                const auto it = entryOf.constFind(no);
                if (it == entryOf.constEnd())
                    continue;
                EmployeeEntry& e = entries[*it];
                PeriodRow row;
                row.period = whole(periode);
                // A period without history leaves the figures at 0, and these are written too, so
                // a figure from an earlier run does not remain.
                if (const auto m = money.find({no, row.period}); m != money.end()) {
                    row.gross = m->second.gross;
                    row.eti = m->second.eti;
                }
                if (const auto h = hours.find({no, row.period}); h != hours.end())
                    row.hours = hoursWorked(h->second.hoev1, h->second.worked, state.hoursPerDay, hourly);
                t.Edit();
                gross.SetAsCurrency(row.gross);
                eti.SetAsCurrency(row.eti);
                worked.SetAsFloat(row.hours);
                full.SetAsFloat(e.fullHours);
                t.Post();
                e.periods.append(row);
            }
            steps.finish();
        }
        {
            EmployeeSteps steps(progress, QStringLiteral("Summarize data per employee"), int(entries.size()));
            TTable t;
            besideTable(t, d.TableETI_pers);
            TField& who = t.FieldByName(QStringLiteral("No"));
            TField& month = t.FieldByName(QStringLiteral("Month"));
            TField& startPerField = t.FieldByName(QStringLiteral("StartPer"));
            TField& endPerField = t.FieldByName(QStringLiteral("EndPer"));
            TField& grossField = t.FieldByName(QStringLiteral("Gross"));
            TField& etiField = t.FieldByName(QStringLiteral("ETI"));
            TField& disqField = t.FieldByName(QStringLiteral("DisQ"));
            TField& hrsField = t.FieldByName(QStringLiteral("Hrs"));
            TField& perEndField = t.FieldByName(QStringLiteral("PerEndDate"));
            TField& startField = t.FieldByName(QStringLiteral("StartDate"));
            TField& monthsField = t.FieldByName(QStringLiteral("MNo"));
            TField& dismissedField = t.FieldByName(QStringLiteral("FullHrs"));
            int current = -1;
            for (t.First(); !t.Eof(); t.Next()) {
                const int no = whole(who);
                if (no != current) {
                    if (entryOf.contains(current))
                        steps.done();
                    current = no;
                }
                const auto it = entryOf.constFind(no);
                if (it == entryOf.constEnd())
                    continue;
                const EmployeeEntry& e = entries[*it];
                const QList<PeriodRow>& rows = e.periods;
                const QList<Employment>& employment = e.employment;
                const int m = whole(month);
                // The test guards the array access below; a month without periods has the range 0
                // to 0, which no period numbered from 1 falls in.
                const bool inYear = m >= 1 && m <= 12;
                const int first = inYear ? state.months.start[static_cast<size_t>(m)] : 0;
                const int last = inYear ? state.months.end[static_cast<size_t>(m)] : 0;
                double gross = 0, eti = 0, hrs = 0;
                for (const PeriodRow& r : rows)
                    if (r.period >= first && r.period <= last) {
                        gross += r.gross;
                        eti += r.eti;
                        hrs += r.hours;
                    }
                const bool disq = !rows.isEmpty() && inYear && e.marks[static_cast<size_t>(m)];
                const int endPer = whole(endPerField);
                const int startPer = whole(startPerField);
                const PayPeriod* endPeriod = endPer == 0 ? nullptr : findPeriod(periods, endPer);
                const PayPeriod* startPeriod = startPer == 0 ? nullptr : findPeriod(periods, startPer);
                const QDate perEnd = endPeriod ? endPeriod->end : QDate();
                const MonthFigures service = serviceAt(employment, perEnd);
                int dismissed = 0;
                // Set when an employment ended between the first day of the month's first period
                // and the last day of its last, both included: for 1 to 31 March a dismissal on 31
                // March gives 1, one on 1 April gives 0.
                if (startPeriod && endPeriod)
                    for (const Employment& x : employment)
                        if (x.end.isValid() && x.end >= startPeriod->begin && x.end <= endPeriod->end) {
                            dismissed = 1;
                            break;
                        }
                t.Edit();
                grossField.SetAsCurrency(gross);
                etiField.SetAsCurrency(eti);
                disqField.SetAsBoolean(disq);
                hrsField.SetAsFloat(hrs);
                setDate(perEndField, perEnd);
                setDate(startField, employment.isEmpty() || !perEnd.isValid() ? QDate() : service.startDate);
                monthsField.SetAsFloat(service.months);
                dismissedField.SetAsFloat(dismissed);
                t.Post();
            }
            // "1Oct13" after the month rows, posted only where it changes.
            TField& since = employees.FieldByName(QStringLiteral("Bklere9"));
            TField& no = employees.FieldByName(Nommer);
            for (employees.First(); !employees.Eof(); employees.Next()) {
                const auto it = entryOf.constFind(whole(no));
                if (it == entryOf.constEnd())
                    continue;
                const QList<Employment>& employment = entries[*it].employment;
                const bool from = !employment.isEmpty() && employment.first().start.isValid() &&
                                  employment.first().start >= EtiStart;
                if (!since.IsNull() && since.AsBoolean() == from)
                    continue;
                employees.Edit();
                since.SetAsBoolean(from);
                employees.Post();
            }
            steps.finish();
        }
    });
    // The working rows as the data module shows them: read again.
    d.TableEti.Refresh();
    d.TableETI_pers.Refresh();
}

void disableWithoutId(TFormdata& d)
{
    RunWholeOrNothing(d.Session1, {&d.Table12}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            TTable& e = d.Table12;
            if (!e.FieldByName(QStringLiteral("ID nommer")).AsString().trimmed().isEmpty())
                return;
            bool all = true;
            for (int m = 1; m <= 12; ++m)
                all = all && e.FieldByName(monthMarkField(m)).AsBoolean();
            if (all)
                return;
            e.Edit();
            for (int m = 1; m <= 12; ++m)
                e.FieldByName(monthMarkField(m)).SetAsBoolean(true);
            e.Post();
        });
    });
    d.Table12.First();
}

void clearAllMarks(TFormdata& d)
{
    RunWholeOrNothing(d.Session1, {&d.Table12}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            TTable& e = d.Table12;
            e.Edit();
            for (int m = 1; m <= 12; ++m)
                e.FieldByName(monthMarkField(m)).SetAsBoolean(false);
            e.Post();
        });
    });
}

// Copies the marks of one month to the month after it. The three-letter names are matched exactly,
// and an unknown name becomes 0. December may go on to January alone, and any other target gives
// Nothing; for the other months a target that is not the next one gives NotFollowing. Mar to Apr
// is 3 to 4 and copies, Mar to May does not.
CopyResult copyMarks(TFormdata& d, const QString& from, const QString& to)
{
    const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int f = static_cast<int>(names.indexOf(from)) + 1;
    const int t = static_cast<int>(names.indexOf(to)) + 1;
    if (f == 0)
        return CopyResult::Nothing;
    if (f == 12 && t != 1)
        return CopyResult::Nothing;
    if (f < 12 && t != f + 1)
        return CopyResult::NotFollowing;
    RunWholeOrNothing(d.Session1, {&d.Table12}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            TTable& e = d.Table12;
            const TField& source = e.FieldByName(monthMarkField(f));
            e.Edit();
            TField& target = e.FieldByName(monthMarkField(t));
            // A null mark is copied as null, so not set stays apart from set to no.
            if (source.IsNull())
                target.Clear();
            else
                target.SetAsBoolean(source.AsBoolean());
            e.Post();
        });
    });
    return CopyResult::Copied;
}

// Writes the months of ETI service from the employments other than the last, with the same cut at
// EtiStart as serviceAt, but into the employee row and without a period end.
void calculateEarlierMonths(TFormdata& d)
{
    RunWholeOrNothing(d.Session1, {&d.Table12}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            const QList<Employment> rows = employmentOf(d);
            const Employment last = rows.isEmpty() ? Employment{} : rows.last();
            int months = 0;
            for (const Employment& e : rows) {
                if (dayNumber(e.end) < dayNumber(EtiStart))
                    continue;
                // The last employment is recognised by its dates, so a row with the same two dates
                // is left out with it.
                if (e.start == last.start && e.end == last.end)
                    continue;
                const QDate from = dayNumber(e.start) <= dayNumber(EtiStart) ? EtiStart : e.start;
                months += serviceMonths(from, e.end);
            }
            d.Table12.Edit();
            d.Table12.FieldByName(QStringLiteral("Oorpakgrootte")).SetAsString(QString::number(months));
            d.Table12.Post();
        });
    });
}

namespace {

// Posted and calculated ETI per calendar month over every employee's month rows.
std::array<Totals, 13> monthTotals(TFormdata& d)
{
    std::array<Totals, 13> out{};
    forEachEmployee(d, {}, {}, [&] {
        TTable& t = d.TableETI_pers;
        for (t.First(); !t.Eof(); t.Next()) {
            const int m = whole(t.FieldByName(QStringLiteral("Month")));
            if (m < 1 || m > 12)
                continue;
            out[static_cast<size_t>(m)].posted += number(t.FieldByName(QStringLiteral("ETI")));
            out[static_cast<size_t>(m)].calculated += number(t.FieldByName(QStringLiteral("ETI_m")));
        }
    });
    return out;
}

} // namespace

// Works the period ranges out afresh from the pay periods and does not use EtiState. The monthly
// sums are taken before the block starts; each summary row from 1 to 12 then gets its range and
// its two amounts, and the EPer stored here is what monthYear reads. The returned totals cover the
// twelve months even if a summary row is absent.
Totals summarize(TFormdata& d)
{
    const MonthPeriods months = monthPeriods(readPayPeriods(d.Table6));
    const std::array<Totals, 13> perMonth = monthTotals(d);
    TTable& s = d.Table_ETIsummary;
    RunWholeOrNothing(d.Session1, {&s}, [&] {
        for (s.First(); !s.Eof(); s.Next()) {
            const int m = whole(s.FieldByName(Nommer));
            if (m < 1 || m > 12)
                continue;
            const auto i = static_cast<size_t>(m);
            s.Edit();
            s.FieldByName(QStringLiteral("BPer")).SetAsInteger(months.start[i]);
            s.FieldByName(QStringLiteral("EPer")).SetAsInteger(months.end[i]);
            s.FieldByName(QStringLiteral("ETI_per")).SetAsCurrency(perMonth[i].posted);
            s.FieldByName(QStringLiteral("ETI_m")).SetAsCurrency(perMonth[i].calculated);
            s.Post();
        }
    });
    Totals all;
    for (int m = 1; m <= 12; ++m) {
        all.posted += perMonth[static_cast<size_t>(m)].posted;
        all.calculated += perMonth[static_cast<size_t>(m)].calculated;
    }
    return all;
}

// Unlike summarize this writes nothing and also counts rows whose month lies outside 1 to 12.
Totals checkTotals(TFormdata& d)
{
    Totals all;
    forEachEmployee(d, {}, {}, [&] {
        TTable& t = d.TableETI_pers;
        for (t.First(); !t.Eof(); t.Next()) {
            all.posted += number(t.FieldByName(QStringLiteral("ETI")));
            all.calculated += number(t.FieldByName(QStringLiteral("ETI_m")));
        }
    });
    return all;
}

// Padded on the left to 12 characters, so amounts align in a fixed-width font: 1234.5 becomes
// 1234.50 with five blanks before it. A longer text is not cut.
QString totalText(double value) { return sys::formatFloat(QStringLiteral("0.00"), value).rightJustified(12); }

// Gives month rows that end on or before 1 January 2015 a fixed 180 hours; rows without an end
// date keep theirs.
void ignoreWorkingHours(TFormdata& d)
{
    const QDate limit(2015, 1, 1);
    RunWholeOrNothing(d.Session1, {&d.TableETI_pers}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            TTable& t = d.TableETI_pers;
            for (t.First(); !t.Eof(); t.Next()) {
                const QDate end = dateOf(t.FieldByName(QStringLiteral("PerEndDate")));
                if (!end.isValid() || end > limit)
                    continue;
                t.Edit();
                t.FieldByName(QStringLiteral("Hrs")).SetAsFloat(180);
                t.Post();
            }
        });
    });
}

// Writes one date, chosen by the rule, into the employee's period rows; an employee without
// employments is left alone, and a chosen date that is empty clears the field.
void setStartDates(TFormdata& d, StartDateRule rule)
{
    RunWholeOrNothing(d.Session1, {&d.TableEti}, [&] {
        forEachEmployee(d, {}, {}, [&] {
            const QList<Employment> rows = employmentOf(d);
            if (rows.isEmpty())
                return;
            QDate date;
            switch (rule) {
            case StartDateRule::FirstEmployment:
                date = rows.first().start;
                break;
            case StartDateRule::LastEmployment:
                date = rows.last().start;
                break;
            case StartDateRule::FirstAfterEtiStart:
                date = rows.last().start;
                // The walk goes on to the front of the list without stopping, so the earliest
                // listed start from EtiStart on remains; if none qualifies, the last employment's
                // start stands.
                for (qsizetype i = rows.size() - 1; i >= 0; --i)
                    if (rows[i].start.isValid() && rows[i].start >= EtiStart)
                        date = rows[i].start;
                break;
            }
            TTable& t = d.TableEti;
            for (t.First(); !t.Eof(); t.Next()) {
                t.Edit();
                setDate(t.FieldByName(QStringLiteral("StartDate")), date);
                t.Post();
            }
        });
    });
}

void installRules(TFormdata& d)
{
    const auto add = [](TTable& table, const QString& left, const QString& right) {
        // Adding is skipped when the field exists, so a second call does not add it twice.
        if (!table.FindField(QStringLiteral("Difference")))
            table.AddCalculatedField(QStringLiteral("Difference"), TFieldType::Currency);
        table.OnCalcFields = [left, right](TDataSet& ds) {
            // Both amounts are made whole numbers of ten-thousandths before subtracting, so binary
            // remainders vanish: 0.3 and 0.1 become 3000 and 1000, and the result is 0.2.
            const double a = std::round(number(ds.FieldByName(left)) * 10000);
            const double b = std::round(number(ds.FieldByName(right)) * 10000);
            ds.FieldByName(QStringLiteral("Difference")).SetAsCurrency((a - b) / 10000);
        };
    };
    add(d.TableETI_pers, QStringLiteral("ETI"), QStringLiteral("ETI_m"));
    add(d.Table_ETI, QStringLiteral("ETI"), QStringLiteral("ETI_m"));
    add(d.Table_ETIsummary, QStringLiteral("ETI_per"), QStringLiteral("ETI_m"));
    d.Table_etirep1.AfterOpen = [](TDataSet& ds) {
        for (const char* name : {"HrsWorked", "FullHours"})
            if (TField* f = ds.FindField(QLatin1String(name)))
                f->DisplayFormat = QStringLiteral("#0.0");
    };
}

} // namespace statutory::eti
