// Recompute of all debt balances: 1,000 employees with a balance row and 24 entries on each of
// the ten deduction items, the entries stored period by period as the posting appends them.
// Reports the time of a recompute that writes every balance and of one that finds them right, and
// checks the balances written; the first must stay under 2 seconds.
#include <chrono>
#include <cstdio>
#include <cmath>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/debt_ledger.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(1'000, 60);
constexpr int kEntries = 24; // per employee and item
constexpr double kAllowedSeconds = 2.0;

// Every employee borrows 1000 + n on each item in the first period and pays n % 50 + item back
// in each of the others.
double expectedBalance(int n, int item) { return 1000 + n - (kEntries - 1) * double(n % 50 + item); }

void fill(const QString& folder)
{
    using bench::Rows;
    Rows items, sheets, balances, entries;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Natura", no <= 10 ? 1 : 0}});
    for (int n = 1; n <= kEmployees; ++n) {
        PayrollBuilder::Row sheet{{"Nommer", n}, {"Hoev1", 40.0}, {"Tarief1", double(30 + n % 17)}};
        for (int line = 1; line <= 10; ++line)
            sheet[QStringLiteral("Bedrag%1").arg(line)] = double(n % 50 + 10 + line);
        sheets.append(sheet);
        for (int item = 11; item <= 20; ++item)
            balances.append({{"Klok", n}, {"Rekening", item}, {"Balans", 0.0}});
    }
    const QDate first(2024, 7, 31);
    for (int period = 0; period < kEntries; ++period) {
        const QDate datum = first.addMonths(period);
        for (int n = 1; n <= kEmployees; ++n)
            for (int item = 11; item <= 20; ++item) {
                PayrollBuilder::Row entry{{"Datum", datum}, {"Verw", "GEGENEREER"}, {"Rekening", item}, {"Klok", n}};
                if (period == 0)
                    entry["Debiet"] = double(1000 + n);
                else
                    entry["Krediet"] = double(n % 50 + item);
                entries.append(entry);
            }
    }
    bench::buildPayroll(folder, {{"BSTAAT.DB", sheets},
                                 {"REKENING.DB", items},
                                 {"FIRMA.DB", {{{"Afronding", "R1"}}}},
                                 {"AANSTEL.DB", {}},
                                 {"SKULD1.DB", balances},
                                 {"SKULD2.DB", entries}});
}

// The balance rows that do not hold what the entries add up to.
int wrongBalances(TFormdata& fd)
{
    TTable balances;
    balances.SetDatabaseName(fd.Table16.DatabaseName());
    balances.SetTableName("SKULD1.DB");
    balances.Open();
    int wrong = 0;
    for (balances.First(); !balances.Eof(); balances.Next()) {
        const int n = balances.FieldByName("Klok").AsInteger(), item = balances.FieldByName("Rekening").AsInteger();
        if (std::abs(balances.FieldByName("Balans").AsFloat() - expectedBalance(n, item)) > 0.005)
            ++wrong;
    }
    return wrong;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path()); // the record locks beside the data, as a payroll keeps them
    fill(dir.path());
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    for (TTable* t : {&fd.Table1, &fd.Tablemagt, &fd.Table16})
        t->Open();
    AccountSetupCache.Fill(fd.Table1);
    fd.Table18.Open();
    fd.Table19.Open();

    // The first recompute writes every balance row and paysheet row; the second finds them right.
    int steps = 0;
    auto timed = [&] {
        const auto t0 = Clock::now();
        paysheet::recomputeAllBalances(fd, {{}, [&] { ++steps; }, {}});
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    const double writing = timed();
    const double checking = timed();
    const int wrong = wrongBalances(fd);
    const bool ok = bench::inTime(writing <= kAllowedSeconds) && wrong == 0 && steps == 20;
    std::printf("debt ledger recompute of %d employees x 10 items x %d entries\n", kEmployees, kEntries);
    std::printf("  writing every balance: %.3f s (allowed %.1f s); again, nothing to write: %.3f s\n", writing,
                kAllowedSeconds, checking);
    std::printf("  %d wrong balances: %s\n", wrong, ok ? "ok" : (wrong ? "WRONG" : "TOO SLOW"));
    return ok ? 0 : 1;
}
