// The annual bonus ("Bereken"): 2,000 paysheet rows and a payment history of 100,000 rows, 50 per
// employee over twelve periods on two items. Reports the time of the calculation, checks every
// row's quantity and tariff, and must stay under a second.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/annual_bonus.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(2'000, 50);
constexpr int kHistoryPerEmployee = 50;
constexpr double kAllowedSeconds = 1.0;

// History row r of employee n: item 1 on even rows, item 2 on odd ones; period r % 12 + 1;
// quantity n % 7 + r % 5.
double quantity(int n, int r) { return n % 7 + r % 5; }

// What item 1 adds up to for employee n over periods 1 to 6.
double expectedTotal(int n)
{
    double q = 0;
    for (int r = 0; r < kHistoryPerEmployee; r += 2)
        if (r % 12 + 1 <= 6)
            q += quantity(n, r);
    return q;
}

void fill(const QString& folder)
{
    using bench::Rows;
    Rows items, sheets, history;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Natura", 1}});
    for (int n = 1; n <= kEmployees; ++n) {
        sheets.append({{"Nommer", n},
                       {"Betaal", n % 10 == 0 ? "Betaal nie" : "Betaal"},
                       {"Werkspan", "A"},
                       {"Hoev1", 40.0},
                       {"Tarief1", 30.0}});
        for (int r = 0; r < kHistoryPerEmployee; ++r)
            history.append(
                {{"Klok", n}, {"Rekening", r % 2 == 0 ? 1 : 2}, {"Periode", r % 12 + 1}, {"Hoev", quantity(n, r)}});
    }
    bench::buildPayroll(folder, {{"BSTAAT.DB", sheets},
                                 {"REKENING.DB", items},
                                 {"FIRMA.DB", {{{"Afronding", "01c"}}}},
                                 {"AANSTEL.DB", {}},
                                 {"TRSAKSIE.DB", history}});
}

// Rows whose line 5 does not hold what it must: the total at 150 when paid, nothing otherwise.
int wrongRows(TFormdata& fd)
{
    TTable sheets;
    sheets.SetDatabaseName(fd.Table16.DatabaseName());
    sheets.SetTableName("BSTAAT.DB");
    sheets.Open();
    int wrong = 0;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const int n = sheets.FieldByName("Nommer").AsInteger();
        const bool paid = n % 10 != 0;
        const double q = sheets.FieldByName("Hoev5").AsFloat(), t = sheets.FieldByName("Tarief5").AsFloat();
        if (paid ? (std::abs(q - expectedTotal(n)) > 1e-9 || t != 150)
                 : (!sheets.FieldByName("Hoev5").IsNull() || !sheets.FieldByName("Tarief5").IsNull()))
            ++wrong;
    }
    return wrong;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path());
    fill(dir.path());
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    for (TTable* t : {&fd.Table1, &fd.Tablemagt, &fd.Table16})
        t->Open();
    AccountSetupCache.Fill(fd.Table1);

    paysheet::BonusChoice c;
    c.sourceItem = 1;
    c.targetItem = 5;
    c.firstEmployee = 1;
    c.lastEmployee = kEmployees;
    c.firstGroup = "A";
    c.lastGroup = "A";
    c.firstPeriod = 1;
    c.lastPeriod = 6;
    c.tariff = "150";
    const auto t0 = Clock::now();
    const int written = paysheet::computeAnnualBonus(fd, c);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const int wrong = wrongRows(fd);
    const int paid = kEmployees - kEmployees / 10;
    const bool ok = bench::inTime(seconds <= kAllowedSeconds) && wrong == 0 && written == paid;
    std::printf("annual bonus over %d paysheet rows and %d history rows\n", kEmployees,
                kEmployees * kHistoryPerEmployee);
    std::printf("  Bereken: %.3f s (allowed %.1f s); %d rows written, %d wrong: %s\n", seconds, kAllowedSeconds,
                written, wrong, ok ? "ok" : (wrong || written != paid ? "WRONG" : "TOO SLOW"));
    return ok ? 0 : 1;
}
