// The SDL entries of the payment-history page over 5,000 employees and twelve periods (about
// 250,000 history rows), every employee but each hundredth on the paysheet, each seventh without
// rows in period 5. Prints the command's time; it must stay under 2 seconds. Every entry written
// is checked against 1 % of its pair's earnings worked out here, and the count of entries against
// the pairs that have rows.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QHash>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "payrun/history_maintenance.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 60);
constexpr int kPeriods = 12;
constexpr double kLimitSeconds = 2.0;

// Employees 100, 200 and so on have history rows but no paysheet, so the command must write
// nothing for them; an entry of theirs counts as wrong below.
bool onPaysheet(int n) { return n % 100 != 0; }
bool hasRows(int n, int p) { return !(n % 7 == 0 && p == 5); }
double salary(int n) { return 5000 + n * 0.37; }
double bonus(int n) { return n % 6 == 0 ? 10.01 : 0; }

void fillPayroll(const QString& folder, int& rows)
{
    using bench::Rows;
    Rows sheets, history;
    // `side` names the column that takes the amount, Krediet for the earnings and Debiet for the
    // deductions; the other column is left out of the row.
    const auto row = [&](int n, int p, int line, const char* side, double amount) {
        history.append({{"Klok", n}, {"Rekening", line}, {"Periode", p}, {QLatin1String(side), amount}});
        ++rows;
    };
    for (int n = 1; n <= kEmployees; ++n) {
        // Each third employee is marked "Betaal nie", yet the expected count below includes him:
        // what decides is having a paysheet row, not being paid.
        if (onPaysheet(n))
            sheets.append({{"Nommer", n}, {"Betaal", n % 3 ? "Betaal" : "Betaal nie"}});
        for (int p = 1; p <= kPeriods; ++p) {
            if (!hasRows(n, p))
                continue;
            row(n, p, 1, "Krediet", salary(n));
            row(n, p, 2, "Krediet", 123.45);
            row(n, p, 11, "Debiet", 800);
            row(n, p, 12, "Debiet", 50);
            if (bonus(n) != 0)
                row(n, p, 3, "Krediet", bonus(n));
        }
    }
    bench::buildPayroll(folder, {{"FIRMA.DB", {}}, {"BSTAAT.DB", sheets}, {"TRSAKSIE.DB", history}});
}

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    int rows = 0;
    fillPayroll(folder, rows);

    TFormdata d;
    d.setDatabaseName(folder);
    SetFormdata(&d);
    for (TTable* t : {&d.Tablemagt, &d.Table16, &d.Table21})
        t->Open();
    ScriptedDialogs dialogs;
    // The Yes is queued before the command starts, since no user is there to answer its warning.
    dialogs.expect(Dialogs::Kind::Warning, "Bring SDL afterwards", Dialogs::Answer::Yes);

    const auto t0 = Clock::now();
    const bool ran = payrun::addSdlEntries(d, QStringLiteral("1"), QString::number(kPeriods), payrun::LevyEntry::Sdl,
                                           dialogs);
    const double total = seconds(t0);
    std::printf("SDL entries, %d employees, %d history rows: %.3f s\n", kEmployees, rows, total);

    bool right = ran && dialogs.texts(Dialogs::Kind::Error).isEmpty();
    int expected = 0;
    // Each pair adds 1 when both conditions hold. With 5,000 employees, 4,950 are on the paysheet,
    // giving 59,400 pairs, less 707 without rows in period 5: 58,693 entries.
    for (int n = 1; n <= kEmployees; ++n)
        for (int p = 1; p <= kPeriods; ++p)
            expected += onPaysheet(n) && hasRows(n, p);
    int found = 0;
    TTable check;
    check.SetDatabaseName(folder);
    check.SetTableName(QStringLiteral("TRSAKSIE.DB"));
    check.Open();
    // The loop stops at the first wrong entry, so `found` is compared with `expected` only after a
    // complete pass.
    for (check.First(); !check.Eof() && right; check.Next()) {
        if (check.FieldByName("Rekening").AsInteger() != 21)
            continue;
        ++found;
        const int n = check.FieldByName("Klok").AsInteger();
        // Only the credit lines form the base. Employee 6 has 5002.22 + 123.45 + 10.01 = 5135.68,
        // so his entry must be 51.36.
        const double must = RoundToCents((salary(n) + 123.45 + bonus(n)) / 100);
        if (!onPaysheet(n) || !hasRows(n, check.FieldByName("Periode").AsInteger()) ||
            std::fabs(check.FieldByName("Debiet").AsFloat() - must) > 1e-9 ||
            check.FieldByName("Kode").AsString() != QLatin1String("4142")) {
            std::printf("employee %d: entry %.2f, must be %.2f\n", n, check.FieldByName("Debiet").AsFloat(), must);
            right = false;
        }
    }
    if (right && found != expected) {
        std::printf("%d entries, must be %d\n", found, expected);
        right = false;
    }
    check.Close();
    d.closeAll();
    // The program-wide pointer refers to the local `d`, so it is cleared before `d` goes out of
    // scope.
    SetFormdata(nullptr);
    if (!right)
        return 1;
    if (!bench::inTime(total < kLimitSeconds)) {
        std::printf("slower than %.1f s\n", kLimitSeconds);
        return 1;
    }
    return 0;
}
