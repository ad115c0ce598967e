// Recompute of all debt balances: 1,000 employees with a balance row and 24 entries on each of
// the ten deduction items, the entries stored period by period as the posting appends them.
// Reports the time of a recompute that writes every balance and of one that finds them right, and
// checks the balances written; the first must stay under 2 seconds.
#include <chrono>
#include <cstdio>
#include <cmath>

#include <QTemporaryDir>

#include "bench_check.h"
#include "data/catalogue.h"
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

void fill(TFormdata& fd)
{
    SessionTransaction tx(fd.Session1);
    fd.Table1.Open();
    for (int no = 1; no <= 20; ++no) {
        fd.Table1.Append();
        fd.Table1.FieldByName("No").SetAsInteger(no);
        fd.Table1.FieldByName("Natura").SetAsInteger(no <= 10 ? 1 : 0);
        fd.Table1.Post();
    }
    fd.Tablemagt.Open();
    fd.Tablemagt.Append();
    fd.Tablemagt.FieldByName("Afronding").SetAsString("R1");
    fd.Tablemagt.Post();
    fd.Table16.Open();
    TTable balances, entries;
    for (auto [t, file] : {std::pair{&balances, "SKULD1.DB"}, std::pair{&entries, "SKULD2.DB"}}) {
        t->SetDatabaseName(fd.Table16.DatabaseName());
        t->SetTableName(file);
        t->SetSessionName(fd.Session1.SessionName());
        t->Open();
    }
    for (int n = 1; n <= kEmployees; ++n) {
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(n);
        fd.Table16.FieldByName("Hoev1").SetAsFloat(40);
        fd.Table16.FieldByName("Tarief1").SetAsFloat(30 + n % 17);
        for (int line = 1; line <= 10; ++line)
            fd.Table16.FieldByName(QStringLiteral("Bedrag%1").arg(line)).SetAsFloat(n % 50 + 10 + line);
        fd.Table16.Post();
        for (int item = 11; item <= 20; ++item) {
            balances.Append();
            balances.FieldByName("Klok").SetAsInteger(n);
            balances.FieldByName("Rekening").SetAsInteger(item);
            balances.FieldByName("Balans").SetAsCurrency(0);
            balances.Post();
        }
    }
    const QDate first(2024, 7, 31);
    for (int period = 0; period < kEntries; ++period) {
        const QDate datum = first.addMonths(period);
        for (int n = 1; n <= kEmployees; ++n) {
            for (int item = 11; item <= 20; ++item) {
                entries.Append();
                entries.FieldByName("Datum").SetAsDate(datum);
                entries.FieldByName("Verw").SetAsString("GEGENEREER");
                entries.FieldByName("Rekening").SetAsInteger(item);
                entries.FieldByName("Klok").SetAsInteger(n);
                if (period == 0)
                    entries.FieldByName("Debiet").SetAsCurrency(1000 + n);
                else
                    entries.FieldByName("Krediet").SetAsCurrency(n % 50 + item);
                entries.Post();
            }
        }
    }
    tx.Commit();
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
    for (const char* file : {"BSTAAT.DB", "REKENING.DB", "FIRMA.DB", "AANSTEL.DB", "SKULD1.DB", "SKULD2.DB"})
        catalogue::createTable(dir.path(), file);
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fill(fd);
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
