// The paysheet history workbook of 20,000 history rows: 500 employees over 40 periods, each
// with a current paysheet and two employment periods. Times the export, reads the workbook back
// and checks its rows, and must stay under ten seconds.
#include <chrono>
#include <cstdio>

#include <QDate>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/formdata.h"
#include "output/excel_export.h"
#include "platform/workbook/sheet_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
// The expected row count, the row positions checked and the values of the last row all derive from
// this number and kPeriods, so either can change without touching the checks.
const int kEmployees = bench::size(500, 20);
constexpr int kPeriods = 40;
constexpr double kAllowedSeconds = 10.0;

// Period 1 begins on 1 January 2024 and p - 1 months are added, so period 10 begins on 1 October
// 2024 and period 20 on 1 August 2025.
QDate beginOf(int p) { return QDate(2024, 1, 1).addMonths(p - 1); }

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path());
    bench::Rows periods, staff, sheets, spells, history;
    for (int p = 1; p <= kPeriods; ++p)
        periods << PayrollBuilder::Row{{"Periodenr", p}, {"Begindatum", beginOf(p)},
                                       {"Einddatum", beginOf(p).addMonths(1).addDays(-1)}};
    for (int n = 1; n <= kEmployees; ++n) {
        // The identity number is the employee number padded with zeros to 13 digits, so 500 gives
        // 0000000000500; the check of column 69 builds the same text.
        staff << PayrollBuilder::Row{{"Nommer", n}, {"ID nommer", QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'))}};
        sheets << PayrollBuilder::Row{{"Nommer", n}};
        // Dismissed in period 10 and appointed again in period 20.
        spells << PayrollBuilder::Row{{"Nommer", n}, {"Indiensdatum", QDate(2020, 1, 1)}, {"Ontslagdatum", beginOf(10).addDays(5)}}
               << PayrollBuilder::Row{{"Nommer", n}, {"Indiensdatum", beginOf(20).addDays(3)}};
        // The rows are made employee by employee, but the checks look for them period by period,
        // so the export has to put them in order itself.
        for (int p = 1; p <= kPeriods; ++p)
            history << PayrollBuilder::Row{{"Periode", p}, {"Nommer", n}, {"Naam", QStringLiteral("Employee %1").arg(n)},
                                           {"Bedr1", 1000 + n}, {"Hoev1", 20.5}, {"Verlofbal", p}};
    }
    bench::buildPayroll(dir.path(), {{"FIRMA.DB", {PayrollBuilder::Row{{"FirmaNaam", "Bench"}}}},
                                     {"PERIODES.DB", periods},
                                     {"AANSTEL.DB", staff},
                                     {"BSTAAT.DB", sheets},
                                     {"Ontslag.db", spells},
                                     {"BSTAAT1.DB", history}});
    TFormdata fd;
    fd.setDatabaseName(dir.path());

    // Only the export lies between the two clock readings; the workbook is read back after the
    // time is taken.
    const auto t0 = Clock::now();
    const QString path = output::exportPaysheetHistory(fd, {"Bench", "Bench"});
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();

    const workbook::SheetData s = workbook::SheetData::readXlsx(path);
    const int rows = kEmployees * kPeriods;
    // History rows start at sheet row 3, so 20,000 of them end at row 20,002.
    const int last = 2 + rows;
    // Date cells hold a count of days from 30 December 1899, the spreadsheet convention; 1 January
    // 2020 is 43831.
    const double reappointed = double(QDate(1899, 12, 30).daysTo(beginOf(20).addDays(3)));
    // Row of employee 1 in period 10: dismissed within it; the last row: period 40 of the last employee.
    const int period10 = 3 + 9 * kEmployees;
    // The cells are compared with what the loops above stored. A cell without a number yields an
    // empty optional, which equals no double, so a missing date fails the check too.
    const bool same = s.rowCount() == last && s.text(last, 1) == QString::number(kPeriods) &&
                      s.text(last, 2) == QString::number(kEmployees) &&
                      s.text(last, 11) == QString::number(1000 + kEmployees) && s.text(last, 58) == "40.00" &&
                      s.text(last, 69) == QStringLiteral("%1").arg(kEmployees, 13, 10, QLatin1Char('0')) &&
                      s.number(period10, 80) == double(QDate(1899, 12, 30).daysTo(beginOf(10).addDays(5))) &&
                      s.number(3 + 19 * kEmployees, 79) == reappointed &&
                      // Neither starting nor ending in period 40: the first employment's start.
                      s.number(last, 79) == double(QDate(1899, 12, 30).daysTo(QDate(2020, 1, 1)));
    if (!same)
        std::printf("rows %d, last %s/%s %s %s %s, dismissed %g, employed %g %g\n", s.rowCount(), qPrintable(s.text(last, 1)),
                    qPrintable(s.text(last, 2)), qPrintable(s.text(last, 11)), qPrintable(s.text(last, 58)),
                    qPrintable(s.text(last, 69)), s.number(period10, 80).value_or(-1),
                    s.number(3 + 19 * kEmployees, 79).value_or(-1), s.number(last, 79).value_or(-1));
    // Wrong content fails the benchmark however fast the export was, and the verdict printed below
    // says TOO SLOW only when the content is right.
    const bool ok = bench::inTime(seconds <= kAllowedSeconds) && same;
    std::printf("paysheet history workbook of %d rows: %.3f s (allowed %.1f s): %s\n", rows, seconds,
                kAllowedSeconds, ok ? "ok" : (same ? "TOO SLOW" : "WRONG"));
    return ok ? 0 : 1;
}
