// The tax adjustment over a tax year: 1,000 registered employees with twelve posted monthly
// periods (13 history rows each a period, about 156,000 rows), on the run screen's tables (the
// employee record following the paysheet), PAYE asked of our build of the tax-table library.
// Prints the run's time and the times of the history pass, the main pass and the exchange with
// the library within it; the run must stay under 3 seconds. Every 25th employee's new PAYE line
// is checked against the tax on a taxable amount worked out here from the rows made, less the
// PAYE and medical credits posted for him.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QDir>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "payrun/paye.h"
#include "payrun/payrun_rules.h"
#include "payrun/tax_adjustment.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(1'000, 40);
constexpr int kPeriods = 12;
constexpr double kLimitSeconds = 3.0;
const int kEarnings[] = {1, 2, 3, 4, 5};
const int kDeductions[] = {11, 12, 13, 14, 15, 21, 23, 25};

double salary(int n) { return 9000 + 7 * n; }
double historyAmount(int n, int account)
{
    switch (account) {
    case 1:
        return salary(n);
    case 11:
        return 1200;
    case 12:
        return 90;
    case 23:
        return 364;
    case 25:
        return 50;
    default:
        return account <= 10 ? 150 : 40;
    }
}
// Pay items 1 to 10 taxable in full, 12 (the pension fund) off in full, the rest not counted.
double taxable(int account) { return account <= 10 || account == 12 ? 100 : 0; }

void fillPayroll(const QString& folder)
{
    using bench::Rows;
    const Rows firma = {{{"BetaalPeriode", "Maandeliks"},
                         {"BelastingTabelle", "R.S.A."},
                         {"Belastingjaar", 2026},
                         {"BPeriode", 1},
                         {"EPeriode", kPeriods},
                         {"Periode", kPeriods},
                         {"BWspan", "A"},
                         {"EWspan", "Z"},
                         {"BKlok", 1},
                         {"EKlok", kEmployees}}};
    Rows items, periods, employees, sheets, appointments, history;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Bel", taxable(no)}});
    for (int p = 1; p <= kPeriods; ++p) {
        const QDate begin = QDate(2025, 3, 1).addMonths(p - 1);
        periods.append({{"Periodenr", p}, {"Begindatum", begin}, {"Einddatum", begin.addMonths(1).addDays(-1)}});
    }
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n},
                          {"LBS", "Geregistreer"},
                          {"Geboortedatum", QDate(1960 + n % 40, 1 + n % 12, 1 + n % 28)}});
        sheets.append({{"Nommer", n},
                       {"Naam", QStringLiteral("Werker %1").arg(n)},
                       {"Werkspan", "Boord"},
                       {"Betaal", "Betaal"},
                       {"LBS", "Geregistreer"}});
        appointments.append({{"Nommer", n}, {"Indiensdatum", QDate(2015, 1, 1).addDays(n)}});
        for (int p = 1; p <= kPeriods; ++p)
            for (const int* accounts : {std::begin(kEarnings), std::begin(kDeductions)}) {
                const int count = accounts == std::begin(kEarnings) ? 5 : 8;
                for (int i = 0; i < count; ++i) {
                    const int k = accounts[i];
                    history.append({{"Klok", n},
                                    {"Rekening", k},
                                    {"Periode", p},
                                    {k <= 10 ? "Krediet" : "Debiet", historyAmount(n, k)}});
                }
            }
    }
    bench::buildPayroll(folder, {{"FIRMA.DB", firma},
                                 {"REKENING.DB", items},
                                 {"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"PERIODES.DB", periods},
                                 {"Ontslag.db", appointments},
                                 {"TRSAKSIE.DB", history}});
}

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const sys::FixedClock today(QDate(2026, 2, 20));
    fillPayroll(folder);

    TFormdata d;
    employees::installRules(d);
    paysheet::installRules(d);
    payrun::installRules(d);
    d.setDatabaseName(folder);
    SetFormdata(&d);
    for (TTable* t : {&d.Tablemagt, &d.Table1, &d.Table6, &d.Table12, &d.Table16, &d.TableOntslag})
        t->Open();
    paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
    QDir::setCurrent(folder);
    TaxTablesFile library(QStringLiteral(TAXTABLES_LIBRARY));
    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Confirmation, "Doen belasting aanpassing ?", Dialogs::Answer::Yes);

    payrun::TaxAdjustmentTimes times;
    const auto t0 = Clock::now();
    const bool ran = payrun::runTaxAdjustment(d, dialogs, library, payrun::TaxAdjustmentRun::CurrentPeriod, &times);
    const double total = seconds(t0);
    std::printf("tax adjustment, %d employees, %d history rows: %.3f s (history pass %.0f ms, main pass %.0f ms, "
                "of which the exchange %.0f ms)\n",
                kEmployees, kEmployees * kPeriods * 13, total, times.historyMs, times.mainMs, times.exchangeMs);

    bool right = ran && dialogs.texts().value(1) == QLatin1String("Done");
    if (!right)
        std::printf("the run did not end with Done: %s\n", qPrintable(dialogs.texts().join(" | ")));
    if (!library.load()) {
        std::printf("the library cannot be loaded: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    for (int n = 1; n <= kEmployees && right; n += 25) {
        double T = 0;
        for (int k : kEarnings)
            T += taxable(k) * historyAmount(n, k) * kPeriods / 100;
        T -= taxable(12) * historyAmount(n, 12) * kPeriods / 100;
        // The employee record follows the paysheet.
        if (!d.Table16.Locate(QStringLiteral("Nommer"), {n}) || !paysheet::employeeRecordOf(d.Table12, n)) {
            std::printf("employee %d is missing\n", n);
            return 1;
        }
        const double age = d.Table12.FieldByName("Ouderdom1").AsFloat();
        const double expected = ExchangeTaxQuestion(library, QStringLiteral("R.S.A."), T, age, 1, 2026) -
                                historyAmount(n, 11) * kPeriods - historyAmount(n, 23) * kPeriods;
        const double paye = d.Table16.FieldByName("Bedrag1").AsFloat();
        if (std::fabs(paye - expected) > 1e-6) {
            std::printf("employee %d: PAYE %.4f, must be %.4f\n", n, paye, expected);
            right = false;
        }
    }
    library.release();
    QDir::setCurrent(QDir::tempPath());
    d.closeAll();
    SetFormdata(nullptr);
    if (!right)
        return 1;
    if (!bench::inTime(total < kLimitSeconds)) {
        std::printf("slower than %.1f s\n", kLimitSeconds);
        return 1;
    }
    return 0;
}
