// The three per-employee files of the payment-history page (PAYE, UIF and SDL) over 5,000
// employee numbers and twelve periods, about 250,000 history rows; each fiftieth number has no
// rows (the last one too, so the files end at 4,999), each ninth employee has a PAYE correction
// on the credit side and each third a second earning line. Prints the time of the three
// commands; together they must stay under a second. Every line of every file is checked against
// the totals worked out here.
#include <chrono>
#include <cstdio>

#include <QDir>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "data/catalogue.h"
#include "payrun/history_exports.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 60);
constexpr int kPeriods = 12;
constexpr double kLimitSeconds = 1.0;

bool hasRows(int n) { return n % 50 != 0; }
double paye(int n, int p) { return 800 + n % 10 + p * 0.01; }
double uif(int n) { return 50 + (n % 4) * 0.25; }
double sdl(int n) { return 51.23 + (n % 7) * 0.1; }
bool corrected(int n) { return n % 9 == 0; }

void fillHistory(const QString& folder, int& rows)
{
    bench::Rows history;
    const auto row = [&](int n, int p, int line, const char* side, double amount) {
        history.append({{"Klok", n}, {"Rekening", line}, {"Periode", p}, {QLatin1String(side), amount}});
        ++rows;
    };
    for (int n = 1; n <= kEmployees; ++n) {
        if (!hasRows(n))
            continue;
        for (int p = 1; p <= kPeriods; ++p) {
            row(n, p, 1, "Krediet", 5000 + n);
            row(n, p, 11, "Debiet", paye(n, p));
            row(n, p, 12, "Debiet", uif(n));
            row(n, p, 21, "Debiet", sdl(n));
            if (n % 3 == 0)
                row(n, p, 2, "Krediet", 99.5);
            if (corrected(n) && p == kPeriods)
                row(n, p, 11, "Krediet", 20);
        }
    }
    bench::buildPayroll(folder, {{"TRSAKSIE.DB", history}});
}

QString general(double v) { return QString::number(v, 'g', 15); }

// The file as it must be, the totals summed in the history's order: period by period.
QStringList expected(payrun::PerEmployee kind)
{
    const char* name = kind == payrun::PerEmployee::Paye ? "PAYE" : kind == payrun::PerEmployee::Uif ? "UIF" : "SDL";
    QStringList out{QStringLiteral("%1 Per Employee").arg(name), QStringLiteral("Number,%1").arg(name)};
    double all = 0;
    int last = kEmployees;
    while (!hasRows(last))
        --last;
    for (int n = 1; n <= last; ++n) {
        double total = 0;
        for (int p = 1; hasRows(n) && p <= kPeriods; ++p) {
            if (kind == payrun::PerEmployee::Paye) {
                total += paye(n, p);
                if (corrected(n) && p == kPeriods)
                    total += -20;
            } else {
                total += kind == payrun::PerEmployee::Uif ? uif(n) : sdl(n);
            }
        }
        all += total;
        out << QStringLiteral("%1,%2").arg(n).arg(general(total));
    }
    out << QStringLiteral("TOTAL = ,") + general(all);
    return out;
}

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    int rows = 0;
    fillHistory(folder, rows);
    TIniFile(QDir(folder).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");

    TFormdata d;
    d.setDatabaseName(folder);
    d.Table21.Open();
    ScriptedDialogs dialogs;
    const payrun::PerEmployee kinds[] = {payrun::PerEmployee::Paye, payrun::PerEmployee::Uif,
                                         payrun::PerEmployee::Sdl};
    bool right = true;
    const auto t0 = Clock::now();
    for (payrun::PerEmployee kind : kinds)
        right = payrun::exportPerEmployee(d.Table21, kind, dialogs, folder, folder) && right;
    const double total = seconds(t0);
    std::printf("PAYE, UIF and SDL per employee, %d employees, %d history rows: %.3f s\n", kEmployees, rows, total);

    right = right && dialogs.texts(Dialogs::Kind::Error).isEmpty();
    for (payrun::PerEmployee kind : kinds) {
        const QStringList lines = sys::readTextLines(QDir(folder).filePath(payrun::perEmployeeFile(kind)));
        const QStringList must = expected(kind);
        if (lines != must) {
            right = false;
            for (qsizetype i = 0; i < std::max(lines.size(), must.size()); ++i)
                if (lines.value(i) != must.value(i)) {
                    std::printf("%s line %lld: %s, must be %s\n", qPrintable(payrun::perEmployeeFile(kind)),
                                static_cast<long long>(i + 1), qPrintable(lines.value(i)), qPrintable(must.value(i)));
                    break;
                }
        }
    }
    d.closeAll();
    if (!right)
        return 1;
    if (!bench::inTime(total < kLimitSeconds)) {
        std::printf("slower than %.1f s\n", kLimitSeconds);
        return 1;
    }
    return 0;
}
