// The tariff increase for all: 5,000 employees with their paysheet rows raised by 10 per cent,
// once from the employee file (the employee form's tables, its refresh of the paysheet row after
// every save included) and once from the paysheet (the run screen's tables, the employee
// following the row). Each must stay under 3 seconds; the tariffs are checked afterwards.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/tariff_increase.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 100);
constexpr double kAllowedSeconds = 3.0;

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Rows of both tables whose tariffs are not `expected`.
int wrongRows(TFormdata& fd, double expected)
{
    int wrong = 0;
    for (auto [t, field] : {std::pair{&fd.Table12, "Uurtarief"}, std::pair{&fd.Table16, "Tarief1"}}) {
        TTable check;
        check.SetDatabaseName(t->DatabaseName());
        check.SetTableName(t->TableName());
        check.Open();
        for (check.First(); !check.Eof(); check.Next())
            if (std::abs(check.FieldByName(QLatin1String(field)).AsFloat() - expected) > 1e-9)
                ++wrong;
        if (check.RecordCount() != kEmployees)
            wrong += kEmployees;
    }
    return wrong;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path()); // the record locks beside the data, as a payroll keeps them
    {
        using bench::Rows;
        Rows employees, sheets;
        for (int n = 1; n <= kEmployees; ++n) {
            employees.append({{"Nommer", n}, {"Aktief", n % 7 ? "Aktief" : "Onaktief"}, {"Uurtarief", 20.0}});
            sheets.append({{"Nommer", n}, {"Tarief1", 20.0}});
        }
        bench::buildPayroll(dir.path(),
                            {{"AANSTEL.DB", employees}, {"BSTAAT.DB", sheets}, {"REKENING.DB", {}}, {"FIRMA.DB", {}}});
    }
    TFormdata fd;
    SetFormdata(&fd);
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table12.Open();
    fd.Table16.Open();
    ScriptedDialogs dialogs;

    // From the employee form: both tables on "Numeries", the paysheet row refreshed after each save.
    fd.Table12.SetIndexName(QStringLiteral("Numeries"));
    fd.Table16.SetIndexName(QStringLiteral("Numeries"));
    fd.EmployeeFormRefresh = [&fd] { RefreshPaysheetRow(fd.Table12, fd.Table16); };
    auto t0 = Clock::now();
    employees::raiseTariffs(fd, dialogs, QStringLiteral("10"), true, false);
    const double employeeFirst = seconds(t0);
    fd.EmployeeFormRefresh = nullptr;
    const int wrongAfterFirst = wrongRows(fd, 22);

    // From the run screen: the employee follows the paysheet row.
    EmployeeFormFromPaysheet = true;
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    t0 = Clock::now();
    employees::raiseTariffs(fd, dialogs, QStringLiteral("10"), true, true);
    const double paysheetFirst = seconds(t0);
    const int wrongAfterSecond = wrongRows(fd, 20 * 1.1 * 1.1);

    std::printf(
        "tariff increase, %d employees and paysheet rows: employee first %.3f s, paysheet first %.3f s "
        "(limit %.1f s each), %d wrong\n",
        kEmployees, employeeFirst, paysheetFirst, kAllowedSeconds, wrongAfterFirst + wrongAfterSecond);
    SetFormdata(nullptr);
    return bench::inTime(employeeFirst <= kAllowedSeconds && paysheetFirst <= kAllowedSeconds) &&
                   wrongAfterFirst + wrongAfterSecond == 0
               ? 0
               : 1;
}
