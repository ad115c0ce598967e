// Clock terminal import: a file of 100,000 clockings of 2,000 clock numbers read whole and
// appended to "Data.db", then Fill names over 1,000 paysheet rows. It must stay under 5 seconds,
// and every clock row must hold the name of the first paysheet row with its number.
#include <chrono>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "clock/clock_import.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "platform/system/clock.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kLines = bench::size(100'000, 500);
const int kEmployees = bench::size(1'000, 20);
constexpr double kAllowedSeconds = 5.0;

// Clock numbers 1 to 2 x kEmployees: the odd ones are employees' Magneetnr, the even ones below
// 2 x kEmployees / 2 their Alfanommer; the rest match nobody.
QString numberOf(int line) { return QString::number(line % (2 * kEmployees) + 1); }

} // namespace

int main()
{
    QTemporaryDir dir;
    bench::Rows sheets;
    for (int n = 1; n <= kEmployees; ++n) {
        PayrollBuilder::Row row{{"Nommer", n},
                                {"Naam", QStringLiteral("Employee %1").arg(n)},
                                {"Magneetnr", QString::number(2 * n - 1)}};
        if (n <= kEmployees / 2)
            row.insert("Alfanommer", QString::number(2 * n));
        sheets.append(row);
    }
    bench::buildPayroll(dir.path(), {{"Data.db", {}}, {"BSTAAT.DB", sheets}});
    TFormdata fd;
    fd.setDatabaseName(dir.path());
    fd.Table16.Open();
    QByteArray file;
    for (int i = 0; i < kLines; ++i)
        file += QStringLiteral("%1 2023-03-%2 %3:%4:%5   %6\r\n")
                    .arg(numberOf(i), 5)
                    .arg(i % 28 + 1, 2, 10, QChar('0'))
                    .arg(i / 3600 % 24, 2, 10, QChar('0'))
                    .arg(i / 60 % 60, 2, 10, QChar('0'))
                    .arg(i % 60, 2, 10, QChar('0'))
                    .arg(i % 6)
                    .toLatin1();
    const QString path = QDir(dir.path()).filePath("attlog.dat");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }
    TTable data;
    data.SetSessionName(fd.Session1.SessionName());
    data.SetDatabaseName(dir.path());
    data.SetTableName("Data.db");
    data.Open();
    ScriptedDialogs dialogs;
    sys::FixedClock today(QDate(2023, 3, 4));
    int counter = 1;

    const auto start = Clock::now();
    const bool imported =
        clocks::importTerminalFile({fd.Session1, data, dir.path(), dialogs}, path, clocks::TerminalLayout::One, true,
                                   counter);
    clocks::fillClockNames(fd.Session1, data, fd.Table16);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // What each number must be named, worked out apart from the command.
    int rows = 0, wrong = 0;
    for (data.First(); !data.Eof(); data.Next()) {
        ++rows;
        const int no = data.FieldByName("Magneetnr").AsString().toInt();
        QString expected;
        if (no % 2 == 1)
            expected = QStringLiteral("Employee %1").arg((no + 1) / 2);
        else if (no / 2 <= kEmployees / 2)
            expected = QStringLiteral("Employee %1").arg(no / 2);
        wrong += data.FieldByName("Naam").AsString() == expected ? 0 : 1;
    }
    std::printf("clock import: %d lines imported and named over %d paysheet rows in %.2f s (limit %.0f s)\n",
                kLines, kEmployees, seconds, kAllowedSeconds);
    if (!imported || rows != kLines || wrong != 0) {
        std::printf("wrong result: imported %d, %d rows, %d names wrong\n", int(imported), rows, wrong);
        return 1;
    }
    return bench::inTime(seconds < kAllowedSeconds) ? 0 : 1;
}
