// Opening the payroll run screen over 5,000 paysheet rows and their employees: the creation
// numbers every row and copies each employee's position and gender, and must stay under two
// seconds. Reports the best of three openings.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/forms/TFormbstaat.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

const int kRows = bench::size(5'000, 100);
constexpr qint64 kAllowedMs = 2'000;

void addRows(const QString& payroll)
{
    bench::setCompany(payroll, {{"BPerDatum", QDate(2026, 6, 1)}, {"EPerDatum", QDate(2026, 6, 30)}});
    bench::Rows employees, sheets;
    for (int no = kRows; no >= 1; --no) {
        employees.append({{"Nommer", no}, {"Posbenaming", "Werker"}, {"Geslag", no % 2 ? "Manlik" : "Vroulik"}});
        sheets.append({{"Nommer", no}, {"Naam", QStringLiteral("Werker %1").arg(no)}, {"Hoev1", 173.33}, {"Tarief1", 25.5}});
    }
    bench::buildPayroll(payroll, {{"AANSTEL.DB", employees}, {"BSTAAT.DB", sheets}});
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString payroll = QDir(dir.path()).filePath(QStringLiteral("Plaas"));
    QDir().mkpath(payroll);
    catalogue::writeMissingTemplates(payroll);
    catalogue::createTable(dir.path(), QStringLiteral("KODES.DB"), QStringLiteral("Kodes.db"));
    addRows(payroll);

    ProgramFolder = dir.path();
    MainForm()->SetStelsel(QStringLiteral("Plaas"));
    AccessLevel = 5;
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(payroll);
    SetFormdata(&fd);

    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
        if (!paysheet::preparePayrollRun(fd, dialogs, paysheet::RunScreen::ClockDownload, dir.path()))
            return 2;
        QElapsedTimer timer;
        timer.start();
        {
            const RunScreenRegistry none; // the paysheet's own screen
            TFormbstaat screen(none);
            const qint64 ms = timer.elapsed();
            best = best < 0 ? ms : std::min(best, ms);
            screen.done(0);
        }
        paysheet::finishPayrollRun(fd);
    }
    std::printf("payroll run screen opened over %d rows: %lld ms (best of 3, allowed %lld): %s\n", kRows,
                static_cast<long long>(best), static_cast<long long>(kAllowedMs), best < kAllowedMs ? "ok" : "TOO SLOW");
    SetFormdata(nullptr);
    setDialogs(nullptr);
    return bench::inTime(best < kAllowedMs) ? 0 : 1;
}
