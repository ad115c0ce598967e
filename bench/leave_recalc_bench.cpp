// "Recalc leave totals" of the leave file over 5,000 paysheet employees with 24 leave rows each,
// the employee record following the paysheet row as on the run screen. Every employee's stored
// totals must be the sums worked out while the rows were made; best of three rounds, under a
// second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payrun/leave.h"
#include "payrun/leave_file.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/session.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 50);
constexpr int kRows = 24;
const int kRounds = bench::size(3, 1);
constexpr double kLimitSeconds = 1.0;

// The sums are kept in long double and cut to double once, when they are compared. The comparison
// is exact, so the order and the precision of the adding matter here.
struct Expected
{
    long double accrued = 0, paid = 0, unpaid = 0, sick = 0, compassionate = 0, absent = 0;
};

// Two years of monthly increments per employee and a day or two of leave taken now and then.
std::vector<Expected> makePayroll(const QString& folder)
{
    using bench::Rows;
    Rows items, employees, sheets, leave;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}});
    // One element more than there are employees, so that the employee number is the index; element
    // 0 stays unused.
    std::vector<Expected> expected(size_t(kEmployees) + 1);
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append(
            {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werker %1").arg(n)}, {"Verlofinkrement", 1.25}});
        sheets.append({{"Nommer", n},
                       {"Naam", QStringLiteral("Werker %1").arg(n)},
                       {"Betaal", "Betaal"},
                       {"Hoev1", 160},
                       {"Tarief1", 50 + n % 20}});
        Expected& e = expected[size_t(n)];
        // Employee 1 accrues 1.30 in each of his rows, takes 1.0 paid in six of them (r = 1, 5, 9,
        // 13, 17, 21), 1.25 sick in four (r = 2, 8, 14, 20) and is absent 0.75 in two (r = 5, 17).
        // His paid, sick and absent totals are therefore 6, 5 and 1.5.
        for (int r = 0; r < kRows; ++r) {
            const QDate begin = QDate(2023, 1, 1).addMonths(r);
            const double accrued = 1.25 + (n % 3) * 0.05;
            const double paid = r % 4 == 1 ? 0.5 * (1 + n % 3) : 0;
            const double sick = r % 6 == 2 ? 1.0 + (n % 2) * 0.25 : 0;
            const double absent = r % 12 == 5 ? 0.75 : 0;
            leave.append({{"KlokNr", n},
                          {"BDatum", begin},
                          {"EDatum", begin.addMonths(1).addDays(-1)},
                          {"Inkrement", accrued},
                          {"BV", paid},
                          {"OV", 0.0},
                          {"SV", sick},
                          {"MV", 0.0},
                          {"ASV", absent},
                          {"VerlofRede", LeaveIncrementReason}});
            // The sums grow in the order in which the rows are made, which is also their date
            // order. OV and MV are zero in each row, so `unpaid` and `compassionate` keep their
            // starting zero.
            e.accrued += accrued;
            e.paid += paid;
            e.sick += sick;
            e.absent += absent;
        }
    }
    bench::buildPayroll(folder, {{"FIRMA.DB",
                                  {{{"Periode", 1}, {"BPerDatum", QDate(2025, 1, 1)}, {"EPerDatum", QDate(2025, 1, 31)}}}},
                                 {"REKENING.DB", items},
                                 {"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"LEAVE.DB", leave}});
    return expected;
}

// The stored totals of every employee against the expected sums; the number that differ.
int differing(const QString& folder, const std::vector<Expected>& expected)
{
    TTable employees;
    employees.SetDatabaseName(folder);
    employees.SetTableName(QStringLiteral("AANSTEL.DB"));
    employees.Open();
    int wrong = 0;
    int seen = 0;
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const int n = employees.FieldByName("Nommer").AsInteger();
        const Expected& e = expected[size_t(n)];
        ++seen;
        // There is no tolerance: a stored total that differs in its last bit counts as wrong.
        const bool same = employees.FieldByName("Verlofopgehoop").AsFloat() == double(e.accrued) &&
                          employees.FieldByName("BV").AsFloat() == double(e.paid) &&
                          employees.FieldByName("OV").AsFloat() == double(e.unpaid) &&
                          employees.FieldByName("SV").AsFloat() == double(e.sick) &&
                          employees.FieldByName("MV").AsFloat() == double(e.compassionate) &&
                          employees.FieldByName("ASV").AsFloat() == double(e.absent);
        if (!same)
            ++wrong;
    }
    // Employees missing from the table are counted as wrong too; otherwise an empty table would
    // pass.
    return wrong + (kEmployees - seen);
}

double recalc(const QString& folder)
{
    // Each round starts with a fresh TFormdata, with the rules installed before the tables open.
    // Opening, filling the cache and closing all lie outside the measured time.
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16, &fd.Table34})
        t->Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    AccountSetupCache.Fill(fd.Table1);
    const auto t0 = Clock::now();
    payrun::recalcLeaveTotals(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // The cache is global and was filled from this round's Table1, so it is emptied before that
    // table closes and `fd` goes away.
    AccountSetupCache.Clear();
    fd.closeAll();
    SetFormdata(nullptr);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    const std::vector<Expected> expected = makePayroll(folder);
    TSession::SetDefaultLockFolder(dir.path());
    QDir::setCurrent(folder);

    // Higher than a round can take, so the first round replaces it.
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round)
        best = std::min(best, recalc(folder));
    // The rounds work on the same files and only the final state is compared. A recalculation that
    // added to the stored totals instead of replacing them would show up here from the second
    // round on.
    const int wrong = differing(folder, expected);
    std::printf("leave recalc: %d employees x %d rows, best of %d: %.3f s (limit %.1f s), %d employee(s) wrong\n",
                kEmployees, kRows, kRounds, best, kLimitSeconds, wrong);
    // Correct totals are asked for before speed, so a fast but wrong recalculation reports the
    // wrong totals.
    if (wrong != 0) {
        std::fprintf(stderr, "the stored totals differ from the sums of the rows\n");
        return 1;
    }
    if (!bench::inTime(best < kLimitSeconds)) {
        std::fprintf(stderr, "too slow\n");
        return 1;
    }
    return 0;
}
