// The duplicate identity number check over 5,000 employees with 13-digit numbers, a few of them
// repeated: the walk, the messages and the check file must stay under a second. Reports the best
// of three runs.
#include <algorithm>
#include <cstdio>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "employees/employee_form_logic.h"
#include "employees/employee_rules.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

const int kEmployees = bench::size(5'000, 100);
const int kRepeatEvery = bench::size(1'000, 20); // every thousandth employee repeats an earlier number
constexpr qint64 kAllowedMs = 1'000;

QString idNumber(int n) { return QStringLiteral("8%1").arg(n, 12, 10, QLatin1Char('0')); }

} // namespace

int main()
{
    QTemporaryDir dir;
    {
        bench::Rows employees;
        for (int no = 1; no <= kEmployees; ++no) {
            const int repeated = no % kRepeatEvery == 0 ? no / kRepeatEvery : no;
            employees.append({{"Nommer", no}, {"ID nommer", idNumber(repeated)}});
        }
        bench::buildPayroll(dir.path(), {{"AANSTEL.DB", employees}, {"AANSTEL1.DB", {}}});
    }
    TFormdata fd;
    employees::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table12.Open();

    qint64 best = -1;
    qsizetype found = 0;
    for (int round = 0; round < 3; ++round) {
        fd.Table12.Close();
        fd.Table12.Open();
        ScriptedDialogs dialogs;
        QElapsedTimer timer;
        timer.start();
        found = employees::findDuplicateIds(fd.Table12, dir.path(), dialogs).size();
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    const bool ok = bench::inTime(best < kAllowedMs) && found == kEmployees / kRepeatEvery;
    std::printf("duplicate ID check over %d employees: %lld ms (best of 3, allowed %lld), %lld duplicates: %s\n",
                kEmployees, static_cast<long long>(best), static_cast<long long>(kAllowedMs),
                static_cast<long long>(found), ok ? "ok" : (found == kEmployees / kRepeatEvery ? "TOO SLOW" : "WRONG COUNT"));
    fd.closeAll();
    return ok ? 0 : 1;
}
