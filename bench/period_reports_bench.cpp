// The period reports over a payment history of 250,000 rows (250 per employee: items 1 to 20
// over periods 1 to 12) and 1,000 employees with their paysheets and twelve periods of paysheet
// history. Times each report's figures over periods 3 to 8, checks them against what the rows
// add up to, and each must stay under two seconds.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/screens.h"
#include "employees/employee_rules.h"
#include "output/period_reports.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/client_dataset.h"
#include "platform/table/session.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(1'000, 40);
constexpr int kRowsPerEmployee = 250;
constexpr int kFirst = 3, kLast = 8;
constexpr double kAllowedSeconds = 2.0;

int itemOf(int r) { return (r / 12) % 20 + 1; }
int periodOf(int r) { return r % 12 + 1; }
double creditOf(int n, int r) { return itemOf(r) <= 10 ? 10 + n % 5 + 0.25 * (r % 4) : 0; }
double debitOf(int n, int r) { return itemOf(r) > 10 ? 1 + (n + r) % 3 : 0; }
bool paidIn(int n, int period) { return n % 10 != 0 || period % 2 == 0; }

void fill(const QString& folder)
{
    using bench::Rows;
    Rows items, periods, employees, history, sheets, pastSheets;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Natura", 1}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}});
    const Rows firma = {{{"Afronding", "01c"},
                         {"BPeriode", kFirst},
                         {"EPeriode", kLast},
                         {"BKlok", 1},
                         {"EKlok", kEmployees},
                         {"BRek", 1},
                         {"ERek", 20}}};
    for (int p = 1; p <= 12; ++p)
        periods.append({{"Periodenr", p},
                        {"Begindatum", QDate(2026, p, 1)},
                        {"Einddatum", QDate(2026, p, 1).addMonths(1).addDays(-1)}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n},
                          {"Van & voorletters", QStringLiteral("Employee %1").arg(n)},
                          {"Verw12", QStringLiteral("REF%1").arg(n)}});
        sheets.append({{"Nommer", n}, {"Naam", QStringLiteral("Employee %1").arg(n)}, {"Betaal", "Betaal"}});
        for (int r = 0; r < kRowsPerEmployee; ++r)
            history.append({{"Klok", n},
                            {"Rekening", itemOf(r)},
                            {"Periode", periodOf(r)},
                            {"Debiet", debitOf(n, r)},
                            {"Krediet", creditOf(n, r)}});
        for (int p = 1; p <= 12; ++p)
            pastSheets.append({{"Periode", p},
                               {"Nommer", n},
                               {"Betaal", paidIn(n, p) ? "Betaal" : "Betaal nie"},
                               {"Hoev1", 20.0},
                               {"UreGewerk", 160.0}});
    }
    bench::buildPayroll(folder, {{"BSTAAT.DB", sheets},
                                 {"BSTAAT1.DB", pastSheets},
                                 {"REKENING.DB", items},
                                 {"FIRMA.DB", firma},
                                 {"AANSTEL.DB", employees},
                                 {"TRSAKSIE.DB", history},
                                 {"PERIODES.DB", periods},
                                 {"REPDET1.DB", {}},
                                 {"REPDET2.DB", {}}});
}

double timed(const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path());
    fill(dir.path());
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    for (TTable* t : {&fd.Table1, &fd.Tablemagt, &fd.Table6})
        t->Open();
    AccountSetupCache.Fill(fd.Table1);
    screens::employeesOnIndex(fd.Table12, QStringLiteral("SNumeries"));
    fd.Table12.Open();
    fd.Table16.Open();

    // What the rows of the span add up to.
    double credit = 0, debit = 0, item12 = 0;
    int paidPeriods = 0;
    for (int n = 1; n <= kEmployees; ++n) {
        for (int r = 0; r < kRowsPerEmployee; ++r)
            if (periodOf(r) >= kFirst && periodOf(r) <= kLast) {
                credit += creditOf(n, r);
                debit += debitOf(n, r);
                if (itemOf(r) == 12)
                    item12 += debitOf(n, r);
            }
        for (int p = kFirst; p <= kLast; ++p)
            paidPeriods += paidIn(n, p) ? 1 : 0;
    }
    const auto near = [](double a, double b) { return std::fabs(a - b) < 0.005; };

    bool right = true;
    std::printf("period reports over %d employees and %d history rows, periods %d to %d\n", kEmployees,
                kEmployees * kRowsPerEmployee, kFirst, kLast);
    const auto report = [&](const char* name, double seconds, bool same) {
        const bool ok = bench::inTime(seconds <= kAllowedSeconds) && same;
        right = right && ok;
        std::printf("  %-22s %.3f s (allowed %.1f s): %s\n", name, seconds, kAllowedSeconds,
                    ok ? "ok" : (same ? "TOO SLOW" : "WRONG"));
    };

    // Each time is taken before its check is worked out.
    output::ItemTotals totals;
    double seconds = timed([&] { totals = output::summariseSpan(fd); });
    report("main summary", seconds, near(totals.credit, credit) && near(totals.debit, debit));

    seconds = timed([&] { output::fillDetailTables(fd); });
    report("detailed report tables", seconds, fd.Table22.RecordCount() == kEmployees && fd.Table23.RecordCount() == 20);

    fd.Tablemagt.Edit();
    fd.Tablemagt.FieldByName("BRek").SetAsInteger(12);
    fd.Tablemagt.Post();
    output::AccountSummary account;
    seconds = timed([&] {
        const output::RangeLimit limit(fd.Table12, output::rangeFilter("Nommer", 1, kEmployees));
        account = output::summariseAccount(fd, {});
    });
    report("summary per account", seconds, near(account.total, item12));

    TClientDataSet days;
    double hours = 0;
    seconds = timed([&] {
        output::createDaysWorked(days);
        output::fillDaysWorked(fd, days);
    });
    report("days and hours worked", seconds, [&] {
               for (days.First(); !days.Eof(); days.Next())
                   hours += days.FieldByName("TotUreGewerk").AsFloat();
               return days.RecordCount() == kEmployees && near(hours, 160.0 * paidPeriods);
           }());

    double sickDays = 0;
    seconds = timed([&] { output::storeSickDays(fd); });
    report("sick leave", seconds, [&] {
        for (fd.Table16.First(); !fd.Table16.Eof(); fd.Table16.Next())
            sickDays += fd.Table16.FieldByName("TotHoev1").AsFloat();
        return near(sickDays, 20.0 * paidPeriods);
    }());
    return right ? 0 : 1;
}
