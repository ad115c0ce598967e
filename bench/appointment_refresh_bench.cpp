// The appointment-date refresh the run screen runs at every showing: 5,000 employees with their
// paysheet rows and two employment periods each, every third one marked "X". It must stay under
// a second; afterwards every employee must hold the start of his second period and no "X" mark,
// and a second run must store nothing.
#include <chrono>
#include <cstdio>

#include <QDate>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "paysheet/appointment_refresh.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/session.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 100);
constexpr double kAllowedSeconds = 1.0;

QDate firstStart(int n) { return QDate(2010, 1, 1).addDays(n % 1000); }
QDate secondStart(int n) { return QDate(2021, 3, 1).addDays(n % 500); }

// Employees whose date or mark is not what the refresh must leave.
int wrongEmployees(const TTable& shown)
{
    TTable check;
    check.SetDatabaseName(shown.DatabaseName());
    check.SetTableName(shown.TableName());
    check.Open();
    int wrong = kEmployees - check.RecordCount();
    for (check.First(); !check.Eof(); check.Next()) {
        const int n = check.FieldByName("Nommer").AsInteger();
        const QString eti = check.FieldByName("ETI").AsString();
        if (check.FieldByName("Datum indiens").AsDate() != secondStart(n) || eti == QLatin1String("X") ||
            (n % 3 == 1 && eti != QLatin1String("Y")))
            ++wrong;
    }
    return wrong;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    {
        using bench::Rows;
        Rows employees, sheets, periods;
        for (int n = 1; n <= kEmployees; ++n) {
            employees.append({{"Nommer", n},
                              {"Datum indiens", firstStart(n)},
                              {"ETI", n % 3 == 0 ? "X" : n % 3 == 1 ? "Y" : ""}});
            sheets.append({{"Nommer", n}});
            for (const QDate& start : {firstStart(n), secondStart(n)})
                periods.append({{"Nommer", n}, {"Indiensdatum", start}});
        }
        bench::buildPayroll(dir.path(), {{"AANSTEL.DB", employees},
                                         {"BSTAAT.DB", sheets},
                                         {"REKENING.DB", {}},
                                         {"FIRMA.DB", {}},
                                         {"Ontslag.db", periods}});
    }
    TSession::SetDefaultLockFolder(dir.path());
    TFormdata fd;
    SetFormdata(&fd);
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table12.Open();
    fd.Table16.Open();
    // As the run screen holds them: the employee follows the paysheet row, the periods the employee.
    EmployeeFormFromPaysheet = true;
    fd.Table16.SetIndexName("Numeries");
    fd.TableOntslag.Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);

    const auto t0 = Clock::now();
    const int stored = paysheet::refreshAppointmentDates(fd);
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    const int wrong = wrongEmployees(fd.Table12);
    const int storedAgain = paysheet::refreshAppointmentDates(fd);

    std::printf("appointment refresh, %d employees with two periods each: %.3f s (limit %.1f s), %d stored, "
                "%d wrong, %d stored again\n",
                kEmployees, took, kAllowedSeconds, stored, wrong, storedAgain);
    SetFormdata(nullptr);
    return bench::inTime(took <= kAllowedSeconds) && stored == kEmployees && wrong == 0 && storedAgain == 0 ? 0 : 1;
}
