// The pay run: 5,000 employees, every earning and deduction line in use, all registered for PAYE,
// UIF, the union and the skills levy, a dozen leave rows each, paid in cash, by cheque, by bank
// transfer and by card. Times what the pay-run wizard runs between "Opsies" and the reports: the
// selection (ApplyRunSelection), the calculation with every choice set (RunPayCalculation, PAYE
// through our build of the tax-table library), the cash breakdown and the period summary. In the
// same run, on a copy of the same files, a baseline reads the same rows and writes the same fields
// as often with raw SQLite prepared statements in one transaction, and asks the same 5,000 tax
// questions through AskTaxTables. Reports the best of five rounds of each (a first argument sets
// another number), their ratio and the time in the tax exchange, the rest being the table engine
// with the paysheet's rules, and the calculation by its steps, so that a miss can be placed; the
// pay run must stay within 3 times the baseline, and both must leave every stored field the same.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "output/cash_breakdown.h"
#include "output/period_summary.h"
#include "payrun/pay_calculation.h"
#include "payrun/paye.h"
#include "payrun/payrun_rules.h"
#include "payrun/run_wizard.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/field_types.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
// Read at run time by the filling, the selection range and the final count of tax questions. It
// may change only before fillPayroll runs, which is where main sets it; a later change would make
// the files and the checks disagree.
int kEmployees = bench::size(5'000, 60); // a second argument sets another number, for profiling
constexpr int kLeaveRows = 12; // per employee
constexpr double kAllowedRatio = 3.0;

// These are the files that differences() compares. A table that the pay run starts to write must
// be added here, or a difference in it goes unseen.
const QStringList kTables = {"FIRMA.DB", "REKENING.DB", "AANSTEL.DB", "BSTAAT.DB", "LEAVE.DB", "KLEING.DB"};
// first() and last() serve as the bounds of the work-group range, so the order matters: with the
// list unsorted, groups outside the two bounds would drop out of the selection.
const QStringList kWorkGroups = {"Boord", "Kantoor", "Pakstoor", "Werkswinkel"}; // alphabetical
const char* const kMethods[] = {"Kontantuitbetaling", "Bankoorplasing", "Tjekbetaling", "ProCard"};
const QString kRegistered = QStringLiteral("Geregistreer");
// main fixes the program's clock on this date and the baseline passes it to taxAge. Both runs thus
// ask the tax tables with the same ages, whatever day the benchmark is run.
const QDate kToday(2024, 6, 14); // the clock of the run: the employees' ages depend on it

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// ---- the payroll ----

// Pay items 1 to 10 are paid in money, all add to UIF, the union and the six formula items;
// 12 is UIF, 13 to 19 formula deductions with a floor and a ceiling, 15 the medical aid (its
// paysheet code 4005).
void fillPayroll(const QString& folder)
{
    using bench::Rows;
    // The ranges as leaving "Opsies" stores them.
    const Rows firma = {{{"BetaalPeriode", "Maandeliks"},
                         {"BelastingTabelle", "R.S.A."},
                         {"Belastingjaar", 2024.0},
                         {"Afronding", "R1"},
                         {"Afronding1", "Na Onder"},
                         {"Kleingeld_grootste", "R200"},
                         {"BKlok", 1},
                         {"EKlok", kEmployees},
                         {"BWspan", kWorkGroups.first()},
                         {"EWspan", kWorkGroups.last()}}};

    // For pay items, `Bel` is the percentage of the amount that is taxable and Rek14 to Rek19 the
    // percentages that go into each formula deduction, from 0.25 for item 14 to 1.5 for item 19.
    // Item 7 is only half taxable, so the taxable amount differs from the gross.
    Rows items;
    for (int no = 1; no <= 20; ++no) {
        PayrollBuilder::Row item{{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}};
        if (no <= 10) {
            item["WVF"] = 1.0;
            item["Bel"] = no == 7 ? 50.0 : 100.0;
            item["Vakb"] = 1.0;
            for (int j = 14; j <= 19; ++j)
                item[numbered("Rek", j)] = 0.25 * (j - 13);
        } else if (no == 12) {
            item["WVF"] = 1.0;
            item["Vloer"] = 5.0;
            item["Plafon"] = 17712.0;
        } else if (no >= 13 && no <= 19) {
            // Item 13 gets a floor of 23 and a ceiling of 280, item 19 a floor of 29 and a ceiling
            // of 340. For deductions `Bel` is the share taken off the taxable amount: all of item
            // 13, half of item 14 and none of items 15 to 19, the medical aid being handled by its
            // code instead.
            item["Vloer"] = 10.0 + no;
            item["Plafon"] = 150.0 + 10 * no;
            item["Bel"] = no == 13 ? 100.0 : no == 14 ? 50.0 : 0.0;
        }
        items.append(item);
    }

    Rows employees, sheets, leave;
    for (int n = 1; n <= kEmployees; ++n) {
        // Ages 20 to 69: the older ones take their medical aid off in full.
        employees.append({{"Nommer", n},
                          {"Van & voorletters", QStringLiteral("Werker %1").arg(n)},
                          {"Geboortedatum", QDate(1955 + n % 50, 1 + n % 12, 1 + n % 28)},
                          {"Werksure", 45.0},
                          {"Verlofinkrement", 1.25},
                          {"SkillsDev", kRegistered}});

        // Dividing by 3 keeps the payment method from moving in step with the work group, which is
        // n % 4. Employees 3, 4 and 5 are all paid by bank transfer but belong to three different
        // groups.
        PayrollBuilder::Row sheet{{"Nommer", n},
                                  {"Naam", QStringLiteral("Werker %1").arg(n)},
                                  {"Werkspan", kWorkGroups[n % kWorkGroups.size()]},
                                  {"Betaal", "Betaal"},
                                  {"Betaalmetode", QLatin1String(kMethods[(n / 3) % 4])},
                                  {"UreGewerk", 170.0 + n % 30},
                                  {"TotHoev1", 200.0},
                                  {"BV", double(n % 3)},
                                  {"Medcapped", 364.0}};
        for (const char* registration : {"LBS", "WVF", "Vakbond"})
            sheet[QLatin1String(registration)] = kRegistered;
        for (int k = 1; k <= 10; ++k) {
            sheet[numbered("Hoev", k)] = k == 1 ? 160.0 + n % 40 : double(k + n % 5);
            sheet[numbered("Tarief", k)] = k == 1 ? 30 + (n % 50) * 0.37 : 10 + k * 1.25 + (n % 7) * 0.1;
            // With 2 the line is worked out by its formula. The baseline tests for this value, and
            // any other would leave the stored amount of the deduction as it is.
            sheet[numbered("A_Vas", k)] = 2;
            sheet[numbered("Bedrag", k)] = double(10 * k + n % 9);
            // The balances start well above zero and differ per line, so a balance moved on the
            // wrong line shows in the comparison of the files.
            sheet[numbered("Bal", k)] = double(1000 + 10 * k);
            sheet[QStringLiteral("Kode%1").arg(10 + k)] =
                k == 5 ? QStringLiteral("4005") : QString("40%1").arg(k, 2, 10, QLatin1Char('0'));
        }
        sheets.append(sheet);

        for (int m = 0; m < kLeaveRows; ++m)
            leave.append({{"KlokNr", n},
                          {"BDatum", QDate(2023, 1, 1).addMonths(m)},
                          {"EDatum", QDate(2023, 1, 1).addMonths(m + 1).addDays(-1)},
                          {"Inkrement", 1.25},
                          {"BV", (n + m) % 3 * 0.5},
                          {"OV", m % 5 == 0 ? 1.0 : 0.0},
                          {"SV", (n + m) % 4 == 0 ? 0.5 : 0.0},
                          {"MV", m == 7 ? 1.0 : 0.0},
                          {"ASV", m == 3 && n % 2 ? 0.25 : 0.0},
                          {"VerlofRede", "Normale verlof inkrement"}});
    }
    bench::buildPayroll(folder, {{"FIRMA.DB", firma},
                                 {"REKENING.DB", items},
                                 {"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"LEAVE.DB", leave},
                                 {"KLEING.DB", {}}});
}

void copyPayroll(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // The target is emptied first because QFile::copy does not overwrite an existing file. This
    // also removes what the previous round left in the folder, such as tax exchange files, so each
    // round starts from the same state.
    for (const QString& file : QDir(to).entryList(QDir::Files))
        QFile::remove(QDir(to).filePath(file));
    for (const QString& file : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            throw std::runtime_error("cannot copy " + file.toStdString());
}

// Every choice of the wizard set: the bonus by percentage, paid later; leave from the hours in
// days and from the employee file; every Skills row. UIF, PAYE and the rounding come from the
// selection.
PayRunChoices allChoices()
{
    // Both runs take their choices from here. The figures are text, as the wizard holds them, and
    // the baseline converts them with sys::strToFloat before its loop.
    PayRunChoices c;
    c.attendanceBonus = true;
    c.bonusFormula = 1;
    c.minimumQuantity = QStringLiteral("180");
    c.bonusPercentage = QStringLiteral("10");
    c.payLater = true;
    c.leaveFromHours = true;
    c.convertToDays = true;
    c.hoursPerDay = QStringLiteral("8");
    c.leaveFactor = QStringLiteral("17");
    c.leaveFromIncrement = true;
    c.leaveBalances = true;
    // The first ten rows stand for the earning lines and the last ten for the deduction lines.
    // With all of them set, the levy base is the earnings less the deductions.
    for (int r = 0; r < 20; ++r)
        c.sdl.rows << true;
    c.sdl.percentage = QStringLiteral("1");
    return c;
}

// ---- the tax exchange, timed ----

// Our build of the library, with the time from the first load of a question to its release: the
// question and answer files, the library's loading and its tables.
class TimedTaxTables : public TaxTablesLibrary
{
  public:
    explicit TimedTaxTables(const QString& path) : file(path) {}
    bool load() override
    {
        // A repeated load before the release keeps the first starting time, so the span is counted
        // once and from its beginning.
        if (!inUse) {
            inUse = true;
            started = Clock::now();
        }
        return file.load();
    }
    QString errorString() const override { return file.errorString(); }
    void call(const QString& operation) override
    {
        // main requires this count to equal the number of employees, so a run that leaves out or
        // repeats questions fails even if its time is good.
        ++questions;
        file.call(operation);
    }
    void release() override
    {
        // The library is released before the clock is read, so the unloading counts as part of the
        // exchange. A release without a load before it adds no time.
        file.release();
        if (inUse) {
            seconds += secondsSince(started);
            inUse = false;
        }
    }
    // One object serves both runs, so each of them resets it at its start and reads its own
    // figures at its end.
    void reset()
    {
        seconds = 0;
        questions = 0;
    }

    double seconds = 0;
    int questions = 0;

  private:
    TaxTablesFile file;
    bool inUse = false;
    Clock::time_point started;
};

struct Times
{
    double selection = 0, calculation = 0, cash = 0, summary = 0, tax = 0;
    // The calculation by its steps, each from the end of the step before; the bonus's share
    // holds the move to the next paysheet and the last paysheet's rounding of the deductions.
    std::array<double, PayRunStepCount> steps{};
    int questions = 0;
    // `tax` is left out because it is already contained in the calculation; adding it would count
    // that time twice.
    double total() const { return selection + calculation + cash + summary; }
};

// ---- the pay run through the program ----

Times runPayRun(const QString& folder, TimedTaxTables& library, double& checksum)
{
    QDir::setCurrent(folder); // the exchange files go into the payroll folder
    TFormdata fd;
    // The rules of all three modules are installed before the tables open. The four timings start
    // later, so opening and closing the tables is not part of the pay run's total.
    employees::installRules(fd);
    paysheet::installRules(fd);
    payrun::installRules(fd);
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    // As the run screen has them: the tables open, the employee and his leave rows following the paysheet.
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16, &fd.Table34, &fd.Table2})
        t->Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    AccountSetupCache.Fill(fd.Table1);
    ScriptedDialogs ui;
    library.reset();

    Times times;
    // Not const: ApplyRunSelection sets `uif`, `paye` and `roundingDown` in it from the selected
    // paysheets and the company record, and the calculation then uses the same object.
    PayRunChoices choices = allChoices();
    auto t0 = Clock::now();
    payrun::ApplyRunSelection(fd, choices, 1, kEmployees, kWorkGroups.first(), kWorkGroups.last());
    times.selection = secondsSince(t0);
    // If one of these were not set, the calculation would do less work and appear faster than it
    // is, so the benchmark stops instead.
    if (!choices.uif || !choices.paye || !choices.roundingDown)
        throw std::runtime_error("the selection did not preset UIF, PAYE and the rounding");

    // The list of skipped PAYE outlives a run. It is cleared here so that the check after the
    // calculation sees only what this run skipped.
    ClearSkippedPaye();
    t0 = Clock::now();
    Clock::time_point stepEnded = t0;
    // Each call books the time since the previous call on the step that has just ended. A step is
    // reported many times over the run, so its shares are added up.
    const PayRunProgress progress{{}, [&](PayRunStep step) {
                                      const auto now = Clock::now();
                                      times.steps[size_t(step)] += std::chrono::duration<double>(now - stepEnded).count();
                                      stepEnded = now;
                                  }};
    RunPayCalculation(fd, choices, progress);
    times.calculation = secondsSince(t0);
    times.steps[size_t(PayRunStep::AttendanceBonus)] += secondsSince(stepEnded); // the last rounding and the commit
    // A skipped tax question would save time and leave the deduction unset, so even one ends the
    // benchmark with its reason.
    if (!SkippedPayeList().isEmpty())
        throw std::runtime_error("PAYE skipped: " + SkippedPayeList().first().reason.toStdString());

    t0 = Clock::now();
    const output::CashBreakdownTotals cash = output::runCashBreakdown(fd, ui);
    times.cash = secondsSince(t0);

    t0 = Clock::now();
    const output::ItemTotals items = output::summariseCurrentPeriod(fd);
    times.summary = secondsSince(t0);

    times.tax = library.seconds;
    times.questions = library.questions;
    // The totals of all rounds add up here and are printed at the end beside the baseline's, which
    // gathers the same three figures.
    checksum += cash.total + items.debit + items.credit;
    fd.closeAll();
    SetFormdata(nullptr);
    return times;
}

// ---- the baseline: raw SQLite ----

class RawDb
{
  public:
    explicit RawDb(const QString& path)
    {
        const QByteArray p = path.toUtf8();
        // NOMUTEX leaves out the locking inside the connection, which is allowed because a single
        // thread uses it.
        if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail("open " + p.toStdString());
        exec("PRAGMA journal_mode=DELETE"); // as the engine keeps its files
    }
    ~RawDb()
    {
        // Statements are finalized before the connection is closed; sqlite3_close_v2 would
        // otherwise keep it open in the background until the last of them is gone. If an exception
        // has cut a transaction short, closing rolls it back.
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + msg);
        }
    }
    void attach(const QString& path, const char* name)
    {
        // The journal mode belongs to each database file, so an attached file needs its own
        // setting. It cannot be changed while a transaction is active, so files are attached
        // before the baseline begins its transaction.
        exec("ATTACH DATABASE '" + path.toStdString() + "' AS " + name);
        exec(std::string("PRAGMA ") + name + ".journal_mode=DELETE");
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        // The object owns the statement and finalizes it in its destructor. Callers keep the bare
        // pointer only while the RawDb lives and do not finalize it themselves.
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            fail(sql);
        statements.push_back(s);
        return s;
    }
    void run(sqlite3_stmt* s)
    {
        // For statements that return no rows: a row would count as a failure. The reset makes the
        // statement ready for the next execution, and its bindings stay until they are bound
        // again.
        if (sqlite3_step(s) != SQLITE_DONE)
            fail("step");
        sqlite3_reset(s);
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
    }

    sqlite3* db = nullptr;

  private:
    std::vector<sqlite3_stmt*> statements;
};

// Double quotes make the name an SQL identifier, so column names with spaces or other special
// characters work.
std::string quoted(const QString& name) { return '"' + name.toStdString() + '"'; }

// "a", "b" .. as `"a" = ?, "b" = ?`.
std::string assignments(const QStringList& names)
{
    // The parameters are positional, so values must be bound in the order of `names`. For
    // {"Hoev4", "Tarief4"} the text is `"Hoev4" = ?, "Tarief4" = ?`, and a `_seq = ?` added behind
    // it becomes parameter 3.
    std::string s;
    for (const QString& n : names)
        s += (s.empty() ? "" : ", ") + quoted(n) + " = ?";
    return s;
}

QStringList lineFields(const char* prefix, int from = 1, int to = 10)
{
    // Both ends are included: ("Kode", 11, 20) gives the ten names Kode11 to Kode20, and ("Rek",
    // 14, 19) gives six.
    QStringList l;
    for (int k = from; k <= to; ++k)
        l << numbered(prefix, k);
    return l;
}

// The balances of deduction lines `from` to `to`: tax and UIF keep theirs in the last two.
QStringList balanceFields(int from = 1, int to = 10)
{
    QStringList l;
    for (int k = from; k <= to; ++k)
        l << paysheet::balanceField(k);
    return l;
}

std::string columnList(const QStringList& names)
{
    std::string s;
    for (const QString& n : names)
        s += (s.empty() ? "" : ", ") + quoted(n);
    return s;
}

QString text(sqlite3_stmt* s, int col)
{
    // The text is fetched before its length, because the length refers to the UTF-8 form which
    // that call produces. NULL becomes a null QString, which compares equal to an empty one.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(s, col)) : QString();
}

// The paysheet row as the run reads it, with the figures the paysheet's arithmetic gives it.
struct Sheet
{
    // The key of the row: every update of the paysheet finds its row through it. Nommer only
    // orders and selects.
    qint64 seq = 0;
    int nommer = 0;
    QString werkspan, betaal, metode, wvf, vakbond, lbs;
    std::array<double, 10> hoev{}, tarief{}, bedrag{}, bal{}; // bal: of deduction line k
    std::array<int, 10> aVas{};
    std::array<QString, 10> kode{}; // Kode11 .. Kode20
    double ureGewerk = 0, bv = 0, medcapped = 0, verlofink = 0;
    // calculated
    std::array<double, 10> bedr{};
    double kontver = 0, netto = 0, nkleing = 0, leaveHrs = 0;
    // what the last save left, for the balance rule
    std::array<double, 10> savedBal{}, savedBedrag{};
};

const QStringList kSheetColumns = [] {
    // SheetReader::read takes the values by position, so this order and the order of its
    // assignments must be changed together.
    QStringList c{"_seq", "Nommer", "Werkspan", "Betaal", "Betaalmetode", "WVF", "Vakbond", "LBS"};
    c << lineFields("Hoev") << lineFields("Tarief") << lineFields("Bedrag") << balanceFields() << lineFields("A_Vas")
      << lineFields("Kode", 11, 20) << "UreGewerk" << "BV" << "Medcapped" << "Verlofink";
    return c;
}();

// The paysheet's arithmetic (the paysheet rules' calculated fields) for the figures the run reads:
// the lines' amounts, earnings in money, net pay, the amount paid out on the company's step
// (here R1, down) and the leave hours (the hours worked).
void calculate(Sheet& s)
{
    // The sums run in long double and are cut to double once, line by line in order. The results
    // are held against the program's to within 1e-9, so a different order or precision of adding
    // could show up as a difference.
    long double inMoney = 0, deductions = 0;
    for (int k = 0; k < 10; ++k) {
        const double product = static_cast<long double>(s.hoev[size_t(k)]) * s.tarief[size_t(k)];
        s.bedr[size_t(k)] = product != 0 ? RoundToHundredths(product) : product;
        inMoney += s.bedr[size_t(k)];     // every item is paid in money
        deductions += s.bedrag[size_t(k)];
    }
    s.kontver = double(inMoney);
    const double totAft = double(deductions);
    s.netto = RoundToCents(double(static_cast<long double>(s.kontver) - totAft));
    // Whole cents avoid the error of rounding down a binary fraction. Integer division cuts toward
    // zero, so a negative remainder takes one more off: 150.75 gives 150, while -1.50 gives -150
    // cents, q = -1 and then -2.
    const qint64 cents = std::llround(s.netto * 100);
    qint64 q = cents / 100;
    if (cents % 100 != 0 && cents < 0)
        --q;
    s.nkleing = double(q * 100) / 100;
    s.leaveHrs = s.ureGewerk;
}

// The paysheet's save rule: a deduction that changed moves its balance the other way.
void saved(Sheet& s)
{
    // The sum of balance and deduction stays the same: a balance of 1010 with a deduction that
    // goes from 10 to 25 becomes 995. Call this after changing `bedrag` and before binding `bal`;
    // a second call without a change leaves the balance alone.
    for (size_t k = 0; k < 10; ++k) {
        s.bal[k] = double(static_cast<long double>(s.savedBal[k]) + s.savedBedrag[k] - s.bedrag[k]);
        s.savedBal[k] = s.bal[k];
        s.savedBedrag[k] = s.bedrag[k];
    }
    // The net pay depends on the deductions, so the derived figures are brought up to date with
    // every save.
    calculate(s);
}

// The selected paysheets, in Nommer order.
class SheetReader
{
  public:
    // The statement is prepared once and used again for each of the four passes over the
    // paysheets. Equal numbers are put in the order of `_seq`, so the sequence is the same each
    // time.
    SheetReader(RawDb& db)
        : stmt(db.prepare("SELECT " + columnList(kSheetColumns) +
                          " FROM main.t WHERE Betaal = 'Betaal' AND Nommer >= ? AND Nommer <= ? AND Werkspan >= ? AND "
                          "Werkspan <= ? ORDER BY Nommer, _seq"))
    {
    }
    std::vector<Sheet> read(int first, int last, const QString& firstGroup, const QString& lastGroup)
    {
        // SQLITE_STATIC tells SQLite not to copy the text, so these byte arrays must live until
        // the statement has been stepped through and reset.
        const QByteArray g1 = firstGroup.toUtf8(), g2 = lastGroup.toUtf8();
        sqlite3_bind_int(stmt, 1, first);
        sqlite3_bind_int(stmt, 2, last);
        sqlite3_bind_text(stmt, 3, g1.constData(), int(g1.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, g2.constData(), int(g2.size()), SQLITE_STATIC);
        std::vector<Sheet> rows;
        rows.reserve(kEmployees);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Sheet s;
            // `c` walks through kSheetColumns: eight leading columns, four groups of ten figures,
            // ten A_Vas, ten Kode and the last four. Leaving out a single increment would shift
            // every column after it.
            int c = 0;
            s.seq = sqlite3_column_int64(stmt, c++);
            s.nommer = sqlite3_column_int(stmt, c++);
            s.werkspan = text(stmt, c++);
            s.betaal = text(stmt, c++);
            s.metode = text(stmt, c++);
            s.wvf = text(stmt, c++);
            s.vakbond = text(stmt, c++);
            s.lbs = text(stmt, c++);
            for (auto* line : {&s.hoev, &s.tarief, &s.bedrag, &s.bal})
                for (double& v : *line)
                    v = sqlite3_column_double(stmt, c++);
            for (int& v : s.aVas)
                v = sqlite3_column_int(stmt, c++);
            for (QString& v : s.kode)
                v = text(stmt, c++);
            s.ureGewerk = sqlite3_column_double(stmt, c++);
            s.bv = sqlite3_column_double(stmt, c++);
            s.medcapped = sqlite3_column_double(stmt, c++);
            s.verlofink = sqlite3_column_double(stmt, c++);
            // These copies hold what the file has. The first saved() compares against them;
            // without them it would take the old deduction for zero and move the balance by the
            // full amount.
            s.savedBal = s.bal;
            s.savedBedrag = s.bedrag;
            calculate(s);
            rows.push_back(std::move(s));
        }
        sqlite3_reset(stmt);
        return rows;
    }

  private:
    sqlite3_stmt* stmt;
};

struct PayItem
{
    int no = 0;
    double wvf = 0, bel = 0, vakb = 0, vloer = 0, plafon = 0;
    // The percentages of this pay item that go into the formula deductions 14 to 19; index 0
    // belongs to item 14.
    std::array<double, 6> rek{}; // Rek14 .. Rek19
};

struct Company
{
    QString betaalPeriode, belastingTabelle, afronding1, kleingeldGrootste, bwspan, ewspan;
    double belastingjaar = 0;
    int bklok = 0, eklok = 0;
};

// The employee rules' tax age: at the end of the tax year once that reaches 65, else today's.
double taxAge(const QDate& birth, const QDate& today)
{
    auto years = [](const QDate& from, const QDate& to) { return double(from.daysTo(to)) / 365.25; };
    const double now = years(birth, today);
    // An age above 99 is passed on as 0.
    if (now > 99)
        return 0;
    // The tax year ends in February, so from March on the end lies in the next calendar year: 14
    // June 2024 gives 28 February 2025. Someone born on 1 January 1960 is 64.45 today but 65.16 at
    // that date, and the second age is used.
    const int endYear = today.month() >= 3 ? today.year() + 1 : today.year();
    const double atYearEnd = years(birth, QDate(endYear, 2, 28));
    return atYearEnd >= 65 ? atYearEnd : now;
}

// The period summary's exact sums of money.
class MoneySum
{
  public:
    void add(double amount)
    {
        // The plain total is kept beside the cents throughout, so that there is something to fall
        // back on when an amount turns out not to be whole cents.
        total += amount;
        if (!exact)
            return;
        // An amount within a millionth of a whole cent is added as an integer, so 0.10 + 0.20 is
        // 30 cents and gives 0.30. Anything else, or an amount too large, switches the sum to the
        // plain total for good, since the cents are no longer complete from then on.
        const long double c = static_cast<long double>(amount) * 100;
        const long double whole = std::round(c);
        if (std::fabs(c - whole) < 1e-6L && std::fabs(whole) < 1e15L)
            cents += static_cast<qint64>(whole);
        else
            exact = false;
    }
    void add(const MoneySum& o, int sign = 1)
    {
        // A sign of -1 subtracts the other sum. The result is exact only if both sums are, because
        // the cents of an inexact one are incomplete.
        total += sign * o.total;
        cents += sign * o.cents;
        exact = exact && o.exact;
    }
    long double precise() const { return exact ? static_cast<long double>(cents) / 100 : total; }
    double value() const { return double(precise()); }

  private:
    qint64 cents = 0;
    long double total = 0;
    bool exact = true;
};

// Binds doubles from 1 and the row's _seq last, then runs the statement.
void update(RawDb& db, sqlite3_stmt* s, std::initializer_list<double> values, qint64 seq)
{
    // `values` must have as many elements as the statement has parameters before `_seq`; the key
    // is bound to the number that follows them.
    int i = 1;
    for (double v : values)
        sqlite3_bind_double(s, i++, v);
    sqlite3_bind_int64(s, i, seq);
    db.run(s);
}

// `company` holds the company record AskTaxTables reads the country from, open on files the
// baseline does not write.
Times runBaseline(const QString& folder, TimedTaxTables& library, TFormdata& company, double& checksum)
{
    QDir::setCurrent(folder);
    // AskTaxTables takes the company from the program-wide pointer, so it must be set before the
    // first question. It is cleared at the end, so that the next run sets its own.
    SetFormdata(&company);
    library.reset();
    Times times;
    const PayRunChoices choices = allChoices();
    const auto t0 = Clock::now();

    // The paysheet file is the main database and the other five are attached to it, so one
    // connection and one transaction cover everything the baseline reads and writes.
    RawDb db(QDir(folder).filePath("BSTAAT.DB"));
    for (auto [file, name] : {std::pair{"AANSTEL.DB", "aanstel"}, std::pair{"LEAVE.DB", "leave"},
                              std::pair{"REKENING.DB", "rekening"}, std::pair{"FIRMA.DB", "firma"},
                              std::pair{"KLEING.DB", "kleing"}})
        db.attach(QDir(folder).filePath(QLatin1String(file)), name);
    // The write lock is taken at once, and all updates up to the COMMIT share one transaction. An
    // exception in between leaves it uncommitted, and closing the connection undoes it.
    db.exec("BEGIN IMMEDIATE");
    const TaxExchangeRun exchange; // asked as the pay run asks
    SheetReader sheets(db);

    // The company record.
    Company co;
    {
        sqlite3_stmt* s = db.prepare("SELECT BetaalPeriode, BelastingTabelle, Afronding1, Kleingeld_grootste, BWspan, "
                                     "EWspan, Belastingjaar, BKlok, EKlok FROM firma.t ORDER BY _seq LIMIT 1");
        if (sqlite3_step(s) != SQLITE_ROW)
            db.fail("no company");
        // The members are filled by position, so the column list above must follow the order in
        // which Company declares them.
        co = {text(s, 0), text(s, 1), text(s, 2), text(s, 3), text(s, 4), text(s, 5), sqlite3_column_double(s, 6),
              sqlite3_column_int(s, 7), sqlite3_column_int(s, 8)};
        sqlite3_reset(s);
    }

    // ---- the selection ----
    auto t = Clock::now();
    std::vector<Sheet> rows = sheets.read(1, kEmployees, kWorkGroups.first(), kWorkGroups.last());
    bool uif = false, paye = false;
    // The selection asks whether anyone at all needs the step: one registration for UIF or for the
    // union is enough for `uif`. The results are only checked, as the calculation below carries
    // out both steps regardless.
    for (const Sheet& s : rows) {
        uif = uif || s.wvf == kRegistered || s.vakbond == kRegistered;
        paye = paye || s.lbs == kRegistered;
    }
    const bool roundingDown = co.afronding1 == QLatin1String("Na Onder");
    if (!uif || !paye || !roundingDown)
        throw std::runtime_error("baseline: no UIF, PAYE or rounding");
    times.selection = secondsSince(t);

    // ---- the calculation ----
    t = Clock::now();
    // Read again although nothing has changed since the selection, so that the calculation carries
    // the cost of its own pass over the paysheets.
    rows = sheets.read(1, kEmployees, kWorkGroups.first(), kWorkGroups.last());
    std::vector<PayItem> items;
    {
        QStringList cols{"No", "WVF", "Bel", "Vakb", "Vloer", "Plafon"};
        cols << lineFields("Rek", 14, 19);
        sqlite3_stmt* s = db.prepare("SELECT " + columnList(cols) + " FROM rekening.t ORDER BY No");
        while (sqlite3_step(s) == SQLITE_ROW) {
            PayItem p{sqlite3_column_int(s, 0),    sqlite3_column_double(s, 1), sqlite3_column_double(s, 2),
                      sqlite3_column_double(s, 3), sqlite3_column_double(s, 4), sqlite3_column_double(s, 5)};
            for (int j = 0; j < 6; ++j)
                p.rek[size_t(j)] = sqlite3_column_double(s, 6 + j);
            items.push_back(p);
        }
        sqlite3_reset(s);
    }
    sqlite3_stmt* employee =
        db.prepare("SELECT _seq, Verlofinkrement, SkillsDev, Geboortedatum FROM aanstel.t WHERE Nommer = ?");
    sqlite3_stmt* leave =
        db.prepare("SELECT Inkrement, BV, OV, SV, MV, ASV FROM leave.t WHERE KlokNr = ? ORDER BY KlokNr, BDatum, _seq");
    // `fields` fixes the parameter numbers, and `_seq` comes last. The statements are prepared
    // once, before the loop over the employees.
    auto sheetUpdate = [&](const QStringList& fields) {
        return db.prepare("UPDATE main.t SET " + assignments(fields) + " WHERE _seq = ?");
    };
    sqlite3_stmt* upBonus = sheetUpdate({"Hoev4", "Tarief4", "Bedrag9", paysheet::balanceField(9), "ABeskr9"});
    sqlite3_stmt* upVerlofink = sheetUpdate({"Verlofink"});
    sqlite3_stmt* upUif = sheetUpdate(lineFields("Bedrag", 2, 9) << balanceFields(2, 9));
    sqlite3_stmt* upPaye = sheetUpdate({"Bedrag1", paysheet::balanceField(1), "BelasbareBedr"});
    sqlite3_stmt* upSdl = sheetUpdate({"SDLCalcTot", "SDLAmount"});
    sqlite3_stmt* upRounding = sheetUpdate({"Bedrag10", paysheet::balanceField(10)});
    sqlite3_stmt* upVerlofbal = sheetUpdate({"Verlofbal"});
    sqlite3_stmt* upRound = sheetUpdate(lineFields("Bedrag") << balanceFields());
    sqlite3_stmt* upEmployee = db.prepare("UPDATE aanstel.t SET " +
                                          assignments({"Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV"}) +
                                          " WHERE _seq = ?");

    const double minimum = sys::strToFloat(choices.minimumQuantity);
    const double percentage = sys::strToFloat(choices.bonusPercentage);
    const double factor = sys::strToFloat(choices.leaveFactor);
    const double hoursPerDay = sys::strToFloat(choices.hoursPerDay);
    const double sdlRate = SdlPercentage(choices.sdl.percentage) / 100;
    // The pay period decides both figures: the factor adapts the UIF ceiling to it, and the
    // periods per year go into the tax question.
    const double ceilingFactor = UifCeilingFactor(co.betaalPeriode);
    const double periods = PeriodsPerYear(co.betaalPeriode);
    const int taxYear = qRound(co.belastingjaar);
    const QString bonusSavings = QStringLiteral("Bonus Spaar");
    const QByteArray bonusSavingsUtf8 = bonusSavings.toUtf8();
    using tablevalues::roundCurrency;

    for (Sheet& s : rows) {
        sqlite3_bind_int(employee, 1, s.nommer);
        if (sqlite3_step(employee) != SQLITE_ROW)
            db.fail("no employee");
        // The values are taken out before the reset below, after which the row can no longer be
        // read.
        const qint64 employeeSeq = sqlite3_column_int64(employee, 0);
        const double verlofinkrement = sqlite3_column_double(employee, 1);
        const bool sdlLiable = text(employee, 2) == kRegistered;
        const double age = taxAge(tablevalues::daysToDate(sqlite3_column_double(employee, 3)), kToday);
        sqlite3_reset(employee);

        // The attendance bonus, by percentage of the tariff, paid later.
        double hoev4 = 0;
        if (s.hoev[0] >= minimum) {
            hoev4 = s.hoev[0];
            s.hoev[3] = hoev4;
            s.tarief[3] = roundCurrency(percentage * s.tarief[0] / 100);
            calculate(s);
            s.bedrag[8] = roundCurrency(s.bedr[3]);
        } else {
            // A quantity of zero is enough to bring the earning line to zero, so the tariff is
            // left as it was stored.
            s.hoev[3] = 0;
            s.bedrag[8] = 0;
        }
        saved(s);
        sqlite3_bind_double(upBonus, 1, s.hoev[3]);
        sqlite3_bind_double(upBonus, 2, s.tarief[3]);
        sqlite3_bind_double(upBonus, 3, s.bedrag[8]);
        sqlite3_bind_double(upBonus, 4, s.bal[8]);
        sqlite3_bind_text(upBonus, 5, bonusSavingsUtf8.constData(), int(bonusSavingsUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_int64(upBonus, 6, s.seq);
        db.run(upBonus);

        // Leave from the hours worked, in days; then from the employee file, which decides.
        s.verlofink = s.leaveHrs / factor / (hoursPerDay == 0 ? 1 : hoursPerDay);
        // This value is overwritten two lines further on, yet it is written out, because both ways
        // of setting the leave are chosen and each costs an update. For 180 hours it is 180 / 17 /
        // 8, about 1.32 days, and the employee file then makes it 1.25.
        update(db, upVerlofink, {s.verlofink}, s.seq);
        s.verlofink = verlofinkrement;
        update(db, upVerlofink, {s.verlofink}, s.seq);

        // UIF and the formula deductions.
        {
            // One pass over the pay items gathers all the bases: `u` for UIF and sums[n - 1] for
            // formula item n. The floors and ceilings are collected on the way and applied only
            // after the loop, when the sums are complete.
            double u = 0, uifFloor = 0, uifCap = 0;
            std::array<double, 20> sums{};
            std::array<std::pair<double, double>, 20> formula{};
            for (const PayItem& p : items) {
                if (p.no == 12) {
                    uifFloor = p.vloer;
                    // The ceiling is stored as an amount of earnings, and a hundredth of it caps
                    // the deduction: with a factor of 1, 17712 would allow at most 177.12.
                    uifCap = RoundToCents(p.plafon * ceilingFactor) / 100;
                } else if (p.no >= 13 && p.no <= 19) {
                    formula[size_t(p.no - 1)] = {p.vloer, p.plafon};
                }
                if (p.no < 1 || p.no > 10)
                    continue;
                const double amount = s.bedr[size_t(p.no - 1)];
                if (s.wvf == kRegistered)
                    u += p.wvf * amount / 100;
                sums[12] += p.vakb * amount / 100;
                for (int j = 14; j <= 19; ++j)
                    sums[size_t(j - 1)] += p.rek[size_t(j - 14)] * amount / 100;
            }
            if (s.vakbond == kRegistered) {
                for (int n = 13; n <= 19; ++n) {
                    const auto [floor, ceiling] = formula[size_t(n - 1)];
                    // A ceiling of zero switches the formula off, and a line that is not marked 2
                    // keeps the amount typed in. Item n is found at index n - 11, so item 13 fills
                    // Bedrag3.
                    if (ceiling == 0 || s.aVas[size_t(n - 11)] != 2)
                        continue;
                    // The sum is held between floor and ceiling: for item 13 anything up to 23
                    // becomes 23 and anything from 280 becomes 280. The ceiling is tested last, so
                    // it would win over a floor set higher.
                    double x = RoundToCents(sums[size_t(n - 1)]);
                    if (x <= floor)
                        x = floor;
                    if (x >= ceiling)
                        x = ceiling;
                    s.bedrag[size_t(n - 11)] = roundCurrency(x);
                }
            }
            // Here the floor is tested last and against the uncapped sum, so a sum below 5.00,
            // even zero, gives a deduction of 5.00.
            double line = uifCap > u ? u : uifCap;
            if (u < uifFloor)
                line = uifFloor;
            s.bedrag[1] = roundCurrency(line);
            saved(s);
            sqlite3_stmt* up = upUif;
            int i = 1;
            for (int k = 2; k <= 9; ++k)
                sqlite3_bind_double(up, i++, s.bedrag[size_t(k - 1)]);
            for (int k = 2; k <= 9; ++k)
                sqlite3_bind_double(up, i++, s.bal[size_t(k - 1)]);
            sqlite3_bind_int64(up, i, s.seq);
            db.run(up);
        }

        // PAYE.
        {
            // Taxable earnings are added and deductible shares taken off. The medical aid, known
            // by code 4005, ignores its percentage: depending on tax year and age it either comes
            // off in full or leaves the taxable amount alone and gives the stored Medcapped as a
            // credit against the tax.
            double taxable = 0, medicalCredit = 0;
            for (const PayItem& p : items) {
                if (p.no >= 1 && p.no <= 10) {
                    taxable += p.bel * s.bedr[size_t(p.no - 1)] / 100;
                } else if (p.no >= 11 && p.no <= 20) {
                    const double amount = s.bedrag[size_t(p.no - 11)];
                    if (s.kode[size_t(p.no - 11)] != QLatin1String("4005"))
                        taxable -= p.bel * amount / 100;
                    else if (medicalAidTreatment(taxYear, age) == MedicalAidTreatment::OffTaxableAmount)
                        taxable -= amount;
                    else
                        medicalCredit = s.medcapped;
                }
            }
            // Asked for every employee without exception, so the number of questions must equal
            // the number of employees. UIF and the formula deductions are settled before this,
            // since some of them lower the taxable amount.
            const double tax = AskTaxTables(taxable, age, periods, taxYear);
            // The credit can bring the tax down to zero but not below it, so no employee gets a
            // negative deduction.
            s.bedrag[0] = roundCurrency(std::max(tax - medicalCredit, 0.0));
            saved(s);
            update(db, upPaye, {s.bedrag[0], s.bal[0], roundCurrency(RoundToCents(taxable))}, s.seq);
        }

        // The skills levy over every row of the Skills page.
        if (s.betaal == QLatin1String("Betaal")) {
            // Rows 0 to 9 add the earning lines and rows 10 to 19 subtract the deduction lines.
            // For an employee who is not registered the base and the rate stay zero, and the zeros
            // are written all the same.
            long double leviable = 0;
            if (sdlLiable)
                for (int r = 0; r < 20; ++r)
                    if (choices.sdl.rows.value(r))
                        leviable += r < 10 ? static_cast<long double>(s.bedr[size_t(r)]) : -s.bedrag[size_t(r - 10)];
            const double rate = sdlLiable ? sdlRate : 0;
            update(db, upSdl, {roundCurrency(double(leviable)), roundCurrency(double(leviable) * rate)}, s.seq);
        }

        // The cash rounding line.
        s.bedrag[9] = 0;
        // The line is first saved as zero because it counts as a deduction: an old rounding left
        // in it would already be inside the net pay from which the new one is worked out.
        saved(s);
        update(db, upRounding, {s.bedrag[9], s.bal[9]}, s.seq);
        s.bedrag[9] = roundCurrency(s.netto - s.nkleing);
        saved(s);
        update(db, upRounding, {s.bedrag[9], s.bal[9]}, s.seq);

        // The leave balances.
        {
            // The indexes follow the columns of the leave query: Inkrement, BV, OV, SV, MV and
            // ASV. They are also the order of the fields in upEmployee.
            long double sums[6] = {};
            sqlite3_bind_int(leave, 1, s.nommer);
            while (sqlite3_step(leave) == SQLITE_ROW)
                for (int i = 0; i < 6; ++i)
                    sums[i] += sqlite3_column_double(leave, i);
            sqlite3_reset(leave);
            const double accrued = double(sums[0]), paid = double(sums[1]);
            update(db, upEmployee,
                   {accrued, paid, double(sums[2]), double(sums[3]), double(sums[4]), double(sums[5])}, employeeSeq);
            // This period's leave plus what the leave rows leave over, less the days taken on the
            // paysheet. Employee 1 has 1.25 + (15 - 6) - 1 = 9.25.
            update(db, upVerlofbal, {s.verlofink + (accrued - paid) - s.bv}, s.seq);
        }

        // The deductions to the cent.
        for (double& v : s.bedrag)
            v = roundCurrency(RoundMoneyToHundredths(v));
        // The balances are settled against the rounded amounts before both are written, so the
        // file keeps amounts and balances that belong together.
        saved(s);
        {
            int i = 1;
            for (double v : s.bedrag)
                sqlite3_bind_double(upRound, i++, v);
            for (double v : s.bal)
                sqlite3_bind_double(upRound, i++, v);
            sqlite3_bind_int64(upRound, i, s.seq);
            db.run(upRound);
        }
    }
    times.calculation = secondsSince(t);

    // ---- the cash breakdown ----
    t = Clock::now();
    // The paysheets are read back from the file, not taken from memory. The connection sees its
    // own uncommitted updates, so the breakdown works on the stored results of the calculation.
    rows = sheets.read(1, kEmployees, kWorkGroups.first(), kWorkGroups.last());
    {
        // The breakdown of an earlier run is removed first, so that the table holds only the rows
        // inserted below.
        db.exec("DELETE FROM kleing.t");
        QStringList cols{"Bedrag"}, companyCols;
        for (const output::Denomination& d : output::Denominations) {
            // Each denomination has two column names: `field` in the table of employees' coins and
            // `caption` in the company record, where the totals go.
            cols << QLatin1String(d.field);
            companyCols << QLatin1String(d.caption);
        }
        companyCols << "Kleingeldtotaal";
        std::string marks;
        for (int i = 0; i < cols.size(); ++i)
            marks += i ? ", ?" : "?";
        sqlite3_stmt* insert = db.prepare("INSERT INTO kleing.t (" + columnList(cols) + ") VALUES (" + marks + ")");
        const int largest = output::largestDenomination(co.kleingeldGrootste);
        output::CoinCounts totals{};
        qint64 totalCents = 0;
        for (const Sheet& s : rows) {
            // Only employees paid in cash are broken down, and the ranges are tested once more,
            // this time against those stored in the company record rather than the constants used
            // for the query.
            if (s.metode != QLatin1String("Kontantuitbetaling") || QString::compare(co.bwspan, s.werkspan) > 0 ||
                QString::compare(s.werkspan, co.ewspan) > 0 || s.nommer < co.bklok || s.nommer > co.eklok ||
                s.betaal != QLatin1String("Betaal"))
                continue;
            const double amount = RoundToCents(s.nkleing);
            const output::CoinCounts counts = output::breakDown(amount, largest);
            // Parameter 1 is the amount, so the count at index i goes to parameter i + 2, in the
            // order in which `cols` was built.
            sqlite3_bind_double(insert, 1, amount);
            for (size_t i = 0; i < counts.size(); ++i) {
                sqlite3_bind_double(insert, int(i) + 2, counts[i]);
                totals[i] += counts[i];
            }
            db.run(insert);
            // The total is summed in whole cents, so thousands of amounts add up without drift,
            // and is turned into money once at the end.
            totalCents += std::llround(amount * 100);
        }
        sqlite3_stmt* up = db.prepare("UPDATE firma.t SET " + assignments(companyCols) +
                                      " WHERE _seq = (SELECT min(_seq) FROM firma.t)");
        // The company record gets the value of each denomination, not the number of pieces: three
        // pieces of 20000 cents are stored as 600.00.
        for (size_t i = 0; i < totals.size(); ++i)
            sqlite3_bind_double(up, int(i) + 1,
                                double(qint64(totals[i]) * output::Denominations[i].cents) / 100.0);
        const double total = double(totalCents) / 100.0;
        sqlite3_bind_double(up, int(totals.size()) + 1, total);
        db.run(up);
        checksum += total;
    }
    times.cash = secondsSince(t);

    // ---- the period summary ----
    t = Clock::now();
    {
        QSet<int> sdlRegistered;
        sqlite3_stmt* q = db.prepare("SELECT Nommer FROM aanstel.t WHERE SkillsDev = 'Geregistreer'");
        while (sqlite3_step(q) == SQLITE_ROW)
            sdlRegistered.insert(sqlite3_column_int(q, 0));
        sqlite3_reset(q);
        rows = sheets.read(1, kEmployees, kWorkGroups.first(), kWorkGroups.last());
        std::array<MoneySum, 20> debit, credit;
        MoneySum bank, cash, cheque, netto, inMoney, paidOut;
        sqlite3_stmt* upBedrag = sheetUpdate({"Bedrag"});
        for (const Sheet& s : rows) {
            // Earning line k + 1 belongs to pay item k + 1 and goes to the credit side; deduction
            // line k + 1 belongs to item 11 + k and goes to the debit side. Both arrays are
            // indexed by item number less one.
            for (size_t k = 0; k < 10; ++k) {
                credit[k].add(s.bedr[k]);
                debit[10 + k].add(s.bedrag[k]);
            }
            const double paid = s.nkleing;
            if (s.metode == QLatin1String("ProCard") || s.metode == QLatin1String("Bankoorplasing"))
                bank.add(paid);
            else if (s.metode == QLatin1String("Kontantuitbetaling"))
                cash.add(paid);
            else if (s.metode == QLatin1String("Tjekbetaling"))
                cheque.add(paid);
            netto.add(s.netto);
            inMoney.add(s.kontver);
            paidOut.add(paid);
            // The amount paid out is also stored on the paysheet itself, one update for each
            // employee.
            update(db, upBedrag, {paid}, s.seq);
        }
        sqlite3_stmt* upItem = db.prepare("UPDATE rekening.t SET Debiet = ?, Krediet = ? WHERE No = ?");
        MoneySum itemsDebit, itemsCredit;
        for (const PayItem& p : items) {
            // A pay item with a number outside 1 to 20 has no line on the paysheet. It gets two
            // zeros, and the test keeps the index inside the arrays.
            const bool known = p.no >= 1 && p.no <= 20;
            const MoneySum d = known ? debit[size_t(p.no - 1)] : MoneySum();
            const MoneySum c = known ? credit[size_t(p.no - 1)] : MoneySum();
            sqlite3_bind_double(upItem, 1, d.value());
            sqlite3_bind_double(upItem, 2, c.value());
            sqlite3_bind_int(upItem, 3, p.no);
            db.run(upItem);
            itemsDebit.add(d);
            itemsCredit.add(c);
        }
        // What rounding down kept back over all employees: the net pay less the amount paid out.
        MoneySum rounding = netto;
        rounding.add(paidOut, -1);
        // Deductions, the three ways of paying and the rounding must together make up the earnings
        // in money, so taking those off leaves zero. An employee paid by a method not named above
        // would be missing from the three sums and show up here as a difference.
        MoneySum check = itemsDebit;
        for (const MoneySum* m : {&cheque, &cash, &bank, &rounding})
            check.add(*m);
        check.add(inMoney, -1);
        const long double difference = check.precise();
        // A difference under nine tenths of a cent counts as balanced and is stored as a number
        // padded to ten characters; otherwise the mismatch text takes its place.
        const QString boodskap = std::fabs(difference) < 0.009L
                                     ? sys::formatFloat(QStringLiteral("0.0000"), double(difference)).rightJustified(10)
                                     : output::mismatchText();
        const QByteArray boodskapUtf8 = boodskap.toUtf8();
        sqlite3_stmt* up = db.prepare("UPDATE firma.t SET Net = ?, Knt = ?, Gnote = ?, Bankoorp = ?, Tjek = ?, "
                                      "FBoodsk = ? WHERE _seq = (SELECT min(_seq) FROM firma.t)");
        int i = 1;
        // The order is that of the fields in the statement: Net takes the rounding, Knt the
        // earnings in money, then Gnote the cash, Bankoorp the bank and Tjek the cheques. The
        // message follows as parameter 6.
        for (const MoneySum* m : {&rounding, &inMoney, &cash, &bank, &cheque})
            sqlite3_bind_double(up, i++, m->value());
        sqlite3_bind_text(up, i, boodskapUtf8.constData(), int(boodskapUtf8.size()), SQLITE_STATIC);
        db.run(up);
        checksum += itemsDebit.value() + itemsCredit.value();
    }
    // The commit comes before the clock is read, so the cost of bringing the changes to disk is
    // inside the baseline's time. The correction below then adds what no stage has counted, so
    // that total() is the whole time since the start.
    db.exec("COMMIT");
    times.summary = secondsSince(t);
    // The opening and the commit count too: the selection's share.
    times.selection += secondsSince(t0) - times.total();
    times.tax = library.seconds;
    times.questions = library.questions;
    SetFormdata(nullptr);
    return times;
}

// ---- the results of the two, field by field ----

// Every stored field of every row of the table files of `a` and `b`, rows in their order; the
// number of fields that differ, and the first few of them printed.
int differences(const QString& a, const QString& b)
{
    int differing = 0;
    for (const QString& file : kTables) {
        // One connection holds both copies of a file, so two queries can walk through them side by
        // side, row by row in the order of `_seq`.
        RawDb db(QDir(a).filePath(file));
        db.attach(QDir(b).filePath(file), "other");
        sqlite3_stmt* x = db.prepare("SELECT * FROM main.t ORDER BY _seq");
        sqlite3_stmt* y = db.prepare("SELECT * FROM other.t ORDER BY _seq");
        int row = 0;
        for (;;) {
            const int rx = sqlite3_step(x), ry = sqlite3_step(y);
            // One side has ended before the other. This counts as a single difference, and the
            // rest of the file is not compared.
            if (rx != ry) {
                std::printf("  %s: the row counts differ\n", qPrintable(file));
                ++differing;
                break;
            }
            if (rx != SQLITE_ROW)
                break;
            ++row;
            for (int c = 0; c < sqlite3_column_count(x); ++c) {
                const std::string name = sqlite3_column_name(x, c);
                // The key itself may differ between the two, as the rows can be inserted or
                // numbered differently; only their order has to agree.
                if (name == "_seq")
                    continue;
                // The stored types must agree, so a NULL against a 0 counts as a difference. They
                // are read before any call to text(), since a conversion may change what SQLite
                // reports as the type.
                const int tx = sqlite3_column_type(x, c), ty = sqlite3_column_type(y, c);
                bool same = tx == ty;
                if (same && tx == SQLITE_FLOAT)
                    same = std::fabs(sqlite3_column_double(x, c) - sqlite3_column_double(y, c)) <= 1e-9;
                else if (same && tx == SQLITE_INTEGER)
                    same = sqlite3_column_int64(x, c) == sqlite3_column_int64(y, c);
                else if (same && tx != SQLITE_NULL)
                    same = text(x, c) == text(y, c);
                if (!same) {
                    // Counting goes on after the tenth difference and only the printing stops, so
                    // the number returned is complete.
                    if (++differing <= 10)
                        std::printf("  %s row %d %s: %s against %s\n", qPrintable(file), row, name.c_str(),
                                    qPrintable(text(x, c)), qPrintable(text(y, c)));
                }
            }
        }
    }
    return differing;
}

void printTimes(const char* what, const Times& t)
{
    std::printf("  %-10s %7.3f s: selection %.3f, calculation %.3f, cash breakdown %.3f, summary %.3f\n", what,
                t.total(), t.selection, t.calculation, t.cash, t.summary);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is no number gives 0 from atoi and is raised to one round, so the loop below runs
    // at least once and the best times are set.
    const int kRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : bench::size(5, 1); // fewer for profiling
    if (argc > 2)
        kEmployees = std::max(1, std::atoi(argv[2]));
    try {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        const QString source = QDir(dir.path()).filePath("Bron");
        const QString engine = QDir(dir.path()).filePath("Plaas");
        const QString raw = QDir(dir.path()).filePath("Rou");
        QDir().mkpath(source);
        // Both runs make their own folder the current one. The old folder is restored after each
        // round, before the files are compared.
        const QString before = QDir::currentPath();
        // Stays in force until the end of the try block, so all rounds see the same date.
        const sys::FixedClock clock(kToday);
        auto t0 = Clock::now();
        fillPayroll(source);
        std::printf("# payroll of %d employees built in %.1f s\n", kEmployees, secondsSince(t0));

        TSession::SetDefaultLockFolder(engine); // the record locks beside the data, as a payroll keeps them
        // The library path comes from the build. The object is declared before the one that puts
        // it into use, so it is destroyed after it and remains valid as long as it can be called.
        TimedTaxTables library(QStringLiteral(TAXTABLES_LIBRARY));
        const ScopedTaxTables useLibrary(library);
        TFormdata company; // for the baseline's questions: the company record of the untouched files
        company.setDatabaseName(source);
        // This table stays open for all rounds on the source files, which are only copied and
        // never written by either run.
        company.Tablemagt.Open();

        // The two take turns, each going first in every other round, so that a busy machine slows
        // both alike; each round starts from the same files.
        Times bestRun, bestBase;
        double runChecksum = 0, baseChecksum = 0;
        int differing = 0;
        for (int round = 0; round < kRounds; ++round) {
            copyPayroll(source, engine);
            copyPayroll(source, raw);
            Times r, b;
            if (round % 2 == 0) {
                r = runPayRun(engine, library, runChecksum);
                b = runBaseline(raw, library, company, baseChecksum);
            } else {
                b = runBaseline(raw, library, company, baseChecksum);
                r = runPayRun(engine, library, runChecksum);
            }
            // The best round is kept as a whole, not stage by stage, so the parts printed below
            // belong together and add up to the total.
            if (round == 0 || r.total() < bestRun.total())
                bestRun = r;
            if (round == 0 || b.total() < bestBase.total())
                bestBase = b;
            QDir::setCurrent(before);
            // One comparison is enough, as later rounds start from the same files and do the same
            // work. It runs outside both timings.
            if (round == 0)
                differing = differences(engine, raw);
        }

        const double ratio = bestRun.total() / bestBase.total();
        // What is left after the tax exchange, which both runs share: the table engine with its
        // rules on one side, raw SQLite with the plain arithmetic on the other.
        const double runRest = bestRun.total() - bestRun.tax, baseRest = bestBase.total() - bestBase.tax;
        // The ratio means something only if both did the same work, so equal fields and one tax
        // question per employee on each side are conditions as well.
        const bool ok = bench::inTime(ratio <= kAllowedRatio) && differing == 0 && bestRun.questions == kEmployees &&
                        bestBase.questions == kEmployees;
        std::printf("pay run of %d employees, %d leave rows each (best of %d)\n", kEmployees, kLeaveRows, kRounds);
        printTimes("pay run", bestRun);
        const auto& st = bestRun.steps;
        std::printf("    the calculation by step: bonus (with the move and the rounding) %.3f, leave %.3f, UIF %.3f, "
                    "PAYE %.3f, SDL %.3f, rounding line %.3f, leave balances %.3f\n",
                    st[0], st[1], st[2], st[3], st[4], st[5], st[6]);
        printTimes("baseline", bestBase);
        std::printf("  tax exchange (%d questions): pay run %.3f s (%.0f%%), baseline %.3f s (%.0f%%)\n",
                    bestRun.questions, bestRun.tax, 100 * bestRun.tax / bestRun.total(), bestBase.tax,
                    100 * bestBase.tax / bestBase.total());
        std::printf("  table engine and rules: pay run %.3f s (%.0f%%); raw SQLite and arithmetic: %.3f s; ratio %.2f\n",
                    runRest, 100 * runRest / bestRun.total(), baseRest, baseRest > 0 ? runRest / baseRest : 0.0);
        std::printf("  %d stored fields differ between the two; checksums %.2f and %.2f\n", differing, runChecksum,
                    baseChecksum);
        std::printf("  ratio %.2f (allowed %.1f): %s\n", ratio, kAllowedRatio,
                    ok ? "ok" : (differing ? "WRONG" : (ratio > kAllowedRatio ? "TOO SLOW" : "WRONG")));
        // The exit code is 0 for a pass and 1 for a miss in time or results; 2, below, means that
        // the benchmark could not be carried out.
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pay run benchmark: %s\n", e.what());
        return 2;
    }
}
