// "Toedelings": 2,000 paid employees with five allocation lines each over fifty projects and
// fifty activities and ten departments, allocated in one go. Must stay under a second; every
// line, every project and every department total is checked against figures worked out here.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/costing.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(2'000, 60);
constexpr int kLines = 5;
constexpr int kNames = 50;
constexpr int kDepartments = 10;
constexpr double kAllowedSeconds = 1.0;

double earnings(int n) { return 1000 + n % 37; }
QString project(int n, int k) { return QStringLiteral("Projek %1").arg((n + k) % kNames); }
QString activity(int n, int k) { return QStringLiteral("Aktiwiteit %1").arg((n * 3 + k) % kNames); }
QString department(int n) { return QStringLiteral("Dept %1").arg(n % kDepartments); }

bool near(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

} // namespace

int main()
{
    QTemporaryDir dir;
    {
        using bench::Rows;
        Rows employees, sheets, lines, projects, activities, depts;
        for (int n = 1; n <= kEmployees; ++n) {
            employees.append({{"Nommer", n}, {"Departement", department(n)}});
            sheets.append(
                {{"Nommer", n}, {"Werkspan", "A"}, {"Betaal", "Betaal"}, {"Hoev1", 1.0}, {"Tarief1", earnings(n)}});
            for (int k = 1; k <= kLines; ++k)
                lines.append(
                    {{"Persoon", n}, {"Projek", project(n, k)}, {"Aktiwiteit", activity(n, k)}, {"Hoev", double(k)}});
        }
        for (int i = 0; i < kNames; ++i) {
            projects.append({{"Nr", i + 1}, {"Projek", QStringLiteral("Projek %1").arg(i)}});
            activities.append({{"Nr", i + 1}, {"Aktiwiteit", QStringLiteral("Aktiwiteit %1").arg(i)}});
        }
        for (int i = 0; i < kDepartments; ++i)
            depts.append({{"Departement", QStringLiteral("Dept %1").arg(i)}});
        bench::buildPayroll(dir.path(),
                            {{"AANSTEL.DB", employees},
                             {"BSTAAT.DB", sheets},
                             {"REKENING.DB", {}},
                             {"FIRMA.DB", {{{"BWspan", "A"}, {"EWspan", "A"}, {"BKlok", 1}, {"EKlok", 30000}}}},
                             {"ToeDet.DB", lines},
                             {"ATProjek.DB", projects},
                             {"ATAktiw.DB", activities},
                             {"DEPT.DB", depts}});
    }
    TSession::SetDefaultLockFolder(dir.path());
    TFormdata fd;
    SetFormdata(&fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    for (TTable* t : {&fd.Tablemagt, &fd.Table16, &fd.Table12})
        t->Open();

    ScriptedDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Confirmation, paysheet::AllocateQuestion, Dialogs::Answer::Yes);
    const auto t0 = Clock::now();
    const bool ran = paysheet::allocateCosts(fd, dialogs, false);
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();

    // What the allocation must give: a line of k hours gets earnings x k / 15.
    int wrong = ran ? 0 : 1;
    std::map<QString, double> projectAmounts, departmentAmounts;
    std::map<QString, double> projectHours;
    for (int n = 1; n <= kEmployees; ++n) {
        departmentAmounts[department(n)] += earnings(n);
        for (int k = 1; k <= kLines; ++k) {
            projectAmounts[project(n, k)] += earnings(n) * k / 15;
            projectHours[project(n, k)] += k;
        }
    }
    TTable check;
    check.SetDatabaseName(dir.path());
    check.SetTableName("ToeDet.DB");
    check.Open();
    for (check.First(); !check.Eof(); check.Next()) {
        const int n = check.FieldByName("Persoon").AsInteger();
        if (!near(check.FieldByName("Toegedeel").AsFloat(), earnings(n) * check.FieldByName("Hoev").AsFloat() / 15))
            ++wrong;
    }
    check.Close();
    check.SetTableName("ATProjek.DB");
    check.Open();
    for (check.First(); !check.Eof(); check.Next()) {
        const QString name = check.FieldByName("Projek").AsString();
        if (!near(check.FieldByName("Bedrag").AsFloat(), projectAmounts[name]) ||
            !near(check.FieldByName("Hoev").AsFloat(), projectHours[name]))
            ++wrong;
    }
    check.Close();
    check.SetTableName("DEPT.DB");
    check.Open();
    for (check.First(); !check.Eof(); check.Next())
        if (!near(check.FieldByName("Bedrag").AsFloat(), departmentAmounts[check.FieldByName("Departement").AsString()]))
            ++wrong;

    std::printf("costing, %d employees with %d lines over %d projects and activities: %.3f s (limit %.1f s), %d wrong\n",
                kEmployees, kLines, kNames, took, kAllowedSeconds, wrong);
    fd.closeAll();
    SetFormdata(nullptr);
    return bench::inTime(took <= kAllowedSeconds) && wrong == 0 ? 0 : 1;
}
