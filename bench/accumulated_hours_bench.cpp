// Accumulated hours: 2,000 paysheet rows and 100,000 history rows (50 periods of every employee),
// summed over periods 11 to 40. Reports the time and checks the sums; it must stay under 1 second.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/wage_functions.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(2'000, 40);
constexpr int kPeriods = 50;
constexpr int kBegin = 11;
constexpr int kEnd = 40;
constexpr double kAllowedSeconds = 1.0;

double hoursOf(int n, int period) { return 30 + (n + period) % 13 * 0.5; }

} // namespace

int main()
{
    QTemporaryDir dir;
    {
        using bench::Rows;
        Rows items, sheets, history;
        for (int no = 1; no <= 20; ++no)
            items.append({{"No", no}});
        for (int n = 1; n <= kEmployees; ++n)
            sheets.append({{"Nommer", n}});
        for (int period = 1; period <= kPeriods; ++period)
            for (int n = 1; n <= kEmployees; ++n)
                history.append({{"Periode", period}, {"Nommer", n}, {"UreGewerk", hoursOf(n, period)}});
        bench::buildPayroll(dir.path(), {{"BSTAAT.DB", sheets},
                                         {"BSTAAT1.DB", history},
                                         {"REKENING.DB", items},
                                         {"FIRMA.DB", {{{"BPeriode", kBegin}, {"EPeriode", kEnd}}}},
                                         {"AANSTEL.DB", {}}});
    }
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table1.Open();
    fd.Tablemagt.Open();
    fd.Table16.Open();
    AccountSetupCache.Fill(fd.Table1);

    const auto t0 = Clock::now();
    paysheet::accumulateHours(fd);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

    int wrong = 0;
    for (fd.Table16.First(); !fd.Table16.Eof(); fd.Table16.Next()) {
        const int n = fd.Table16.FieldByName("Nommer").AsInteger();
        double expected = 0;
        for (int period = kBegin; period <= kEnd; ++period)
            expected += hoursOf(n, period);
        if (std::abs(fd.Table16.FieldByName("UreOpgehoop").AsFloat() - expected) > 1e-6)
            ++wrong;
    }
    std::printf("accumulated hours: %d paysheet rows, %d history rows: %.3f s (limit %.1f s), %d wrong\n",
                kEmployees, kEmployees * kPeriods, seconds, kAllowedSeconds, wrong);
    return bench::inTime(seconds <= kAllowedSeconds) && wrong == 0 ? 0 : 1;
}
