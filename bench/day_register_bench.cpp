// The day register's two overtime commands and the posting over 2,000 paysheet rows with six
// weeks of cells, each under two seconds. Reports each time and checks the totals and quantities
// every row ends with.
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "hours/day_register.h"
#include "hours/register_posting.h"
#include "hours/register_totals.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"

namespace {

const int kRows = bench::size(2'000, 50);
constexpr qint64 kAllowedMs = 2'000;

void addRows(const QString& payroll)
{
    bench::setCompany(payroll, {{"Periode", 6}});
    TTable calendar;
    calendar.SetDatabaseName(payroll);
    calendar.SetTableName(QStringLiteral("BSUre.db"));
    calendar.Open();
    calendar.EmptyTable(); // the template's day codes, written again with their hours below
    calendar.Close();
    bench::Rows days, sheets;
    for (int w = 1; w <= 8; ++w)
        for (int day = 0; day < 7; ++day)
            days.append({{"Day", hours::dayField(w, day)}, {"Nhrs", day < 5 ? 9.0 : 0.0}, {"Holiday", false}});
    for (int no = 1; no <= kRows; ++no) {
        PayrollBuilder::Row row{{"Nommer", no}, {"Naam", QStringLiteral("Werker %1").arg(no)}, {"Betaal", "Betaal"}};
        for (int w = 1; w <= 6; ++w)
            for (int day = 0; day < 6; ++day)
                row.insert(hours::dayField(w, day), day < 5 ? 10.0 : 4.0);
        sheets.append(row);
    }
    bench::buildPayroll(payroll, {{"BSUre.db", days}, {"BSTAAT.DB", sheets}});
}

// Every row: week totals 54 of which 45 normal and 9 overtime; posted 270, 54, 0 and 324 hours.
bool rowsRight(TFormdata& fd, bool posted)
{
    TTable& sheet = fd.Table16;
    int n = 0;
    for (sheet.First(); !sheet.Eof(); sheet.Next(), ++n) {
        for (int w = 1; w <= 6; ++w)
            if (sheet.FieldByName(hours::totalField(w)).AsFloat() != 54 ||
                sheet.FieldByName(hours::normalField(w)).AsFloat() != 45 ||
                sheet.FieldByName(hours::firstRateField(w)).AsFloat() != 9 ||
                sheet.FieldByName(hours::secondRateField(w)).AsFloat() != 0)
                return false;
        if (posted && (sheet.FieldByName("Hoev1").AsFloat() != 270 || sheet.FieldByName("Hoev2").AsFloat() != 54 ||
                       sheet.FieldByName("Hoev3").AsFloat() != 0 || sheet.FieldByName("UreGewerk").AsFloat() != 324))
            return false;
    }
    return n == kRows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString payroll = QDir(dir.path()).filePath(QStringLiteral("Plaas"));
    QDir().mkpath(payroll);
    catalogue::writeMissingTemplates(payroll);
    addRows(payroll);

    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(payroll);
    fd.Table16.Open();
    fd.Tablemagt.Open();
    fd.TableBSUre.Open();

    bool right = true, fast = true;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"overtime daily basis", [&] { hours::overtimeDailyBasis(fd, 6, true); }},
        {"overtime after full hours", [&] { hours::overtimeAfterFullHours(fd, 6, true); }},
        {"posting without converting", [&] { hours::postTotals(fd, 6, true, false, QStringLiteral("9")); }},
    };
    int k = 0;
    for (const auto& [name, run] : commands) {
        QElapsedTimer timer;
        timer.start();
        run();
        const qint64 ms = timer.elapsed();
        const bool ok = rowsRight(fd, k++ == 2);
        right = right && ok;
        fast = fast && ms < kAllowedMs;
        std::printf("day register, %s over %d rows: %lld ms (allowed %lld): %s%s\n", name, kRows,
                    static_cast<long long>(ms), static_cast<long long>(kAllowedMs),
                    ms < kAllowedMs ? "ok" : "TOO SLOW", ok ? "" : ", ROWS WRONG");
    }
    if (!right)
        return 3;
    return bench::inTime(fast) ? 0 : 1;
}
