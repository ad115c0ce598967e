// "Prepare ETI data" over 500 employees and 53 weekly periods with a payment history of 250,000
// rows (ten lines in each of 50 periods per employee) and a paysheet history row per employee and
// period. Prints its time beside raw SQLite reading the same sums from the two history files,
// checks the month figures against what the rows add up to, and must stay within 3 x that read.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/screens.h"
#include "platform/table/session.h"
#include "statutory/eti_tables.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(500, 20);
constexpr int kPeriods = 53;
constexpr int kPostedPeriods = 50;
constexpr int kLinesPerPeriod = 10; // items 1 to 10
constexpr double kAllowedFactor = 3.0;

double creditOf(int n, int p, int item) { return 100 + (n + p + item) % 7; }
double etiOf(int n, int p) { return (n + p) % 3 == 0 ? 0 : 250 + n % 4; }

void fillPayroll(const QString& folder)
{
    using bench::Rows;
    Rows items, periods, employees, employment, history, sheets;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"ETI", no <= 10 && no % 2 == 1 ? 1 : 0}});
    const QDate firstEnd(2022, 3, 4);
    for (int p = 1; p <= kPeriods; ++p)
        periods.append({{"Periodenr", p},
                        {"Begindatum", firstEnd.addDays(7 * (p - 1) - 6)},
                        {"Einddatum", firstEnd.addDays(7 * (p - 1))},
                        {"Opdateer", p <= kPostedPeriods ? "JA" : "NEE"}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n}, {"Werksure", 5.0}});
        employment.append({{"Nommer", n}, {"Indiensdatum", QDate(2021, 1, 1).addDays(n)}});
        for (int p = 1; p <= kPostedPeriods; ++p) {
            for (int item = 1; item <= kLinesPerPeriod - 1; ++item)
                history.append({{"Klok", n}, {"Periode", p}, {"Rekening", item}, {"Krediet", creditOf(n, p, item)}});
            history.append({{"Klok", n}, {"Periode", p}, {"Rekening", 24}, {"Debiet", etiOf(n, p)}});
            sheets.append({{"Periode", p}, {"Nommer", n}, {"Betaal", "Betaal"}, {"Hoev1", 5.0},
                           {"UreGewerk", p % 2 == 0 ? 40.0 : 0.0}});
        }
    }
    bench::buildPayroll(folder, {{"REKENING.DB", items}, {"PERIODES.DB", periods}, {"AANSTEL.DB", employees},
                                 {"Ontslag.db", employment}, {"TRSAKSIE.DB", history}, {"BSTAAT1.DB", sheets}});
}

double timed(const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same sums read by SQLite alone from the two history files.
double rawRead(const QString& folder)
{
    double sum = 0;
    const std::pair<const char*, const char*> reads[] = {
        {"TRSAKSIE.DB", "SELECT Klok, Periode, Rekening, SUM(Debiet), SUM(Krediet) FROM t "
                        "GROUP BY Klok, Periode, Rekening"},
        {"BSTAAT1.DB", "SELECT Nommer, Periode, SUM(Hoev1), SUM(UreGewerk) FROM t WHERE Betaal = 'Betaal' "
                       "GROUP BY Nommer, Periode"}};
    for (const auto& [name, sql] : reads) {
        const QString file = QDir(folder).filePath(QLatin1String(name));
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_double(st, 3) + 1;
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return sum;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path());
    for (const char* file : {"FIRMA.DB", "ETI_split.db", "ETIReport.db", "ETImaand.db"})
        catalogue::createTable(dir.path(), file);
    fillPayroll(dir.path());
    TFormdata fd;
    statutory::eti::installRules(fd);
    fd.setDatabaseName(dir.path());
    screens::employeesOnIndex(fd.Table12, QStringLiteral("SNumeries"));
    for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table1, &fd.Table6, &fd.TableOntslag, &fd.TableEti,
                      &fd.TableETI_pers, &fd.Table_ETIsummary})
        t->Open();

    statutory::eti::EtiState state;
    statutory::eti::loadAccountFlags(fd, state);
    state.hoursPerDay = 9;
    statutory::eti::createWorkingTables(fd, state);
    const double raw = timed([&] { rawRead(dir.path()); });
    const double seconds = timed([&] { statutory::eti::prepareEtiData(fd, state); });

    // What the month rows must hold: April (periods 5 to 8) of every employee.
    double gross = 0, eti = 0, hours = 0, wantGross = 0, wantEti = 0, wantHours = 0;
    for (int n = 1; n <= kEmployees; ++n)
        for (int p = state.months.start[4]; p <= state.months.end[4]; ++p) {
            for (int item = 1; item <= kLinesPerPeriod - 1; item += 2)
                wantGross += creditOf(n, p, item);
            wantEti += etiOf(n, p);
            wantHours += p % 2 == 0 ? 40 : 45;
        }
    for (fd.Table12.First(); !fd.Table12.Eof(); fd.Table12.Next())
        for (fd.TableETI_pers.First(); !fd.TableETI_pers.Eof(); fd.TableETI_pers.Next())
            if (fd.TableETI_pers.FieldByName("Month").AsInteger() == 4) {
                gross += fd.TableETI_pers.FieldByName("Gross").AsFloat();
                eti += fd.TableETI_pers.FieldByName("ETI").AsFloat();
                hours += fd.TableETI_pers.FieldByName("Hrs").AsFloat();
            }
    const bool same = std::fabs(gross - wantGross) < 0.005 && std::fabs(eti - wantEti) < 0.005 &&
                      std::fabs(hours - wantHours) < 0.005 && state.months.start[4] == 5;
    const bool fast = bench::inTime(seconds <= kAllowedFactor * raw);
    std::printf("ETI preparation over %d employees, %d periods, %d history rows\n", kEmployees, kPeriods,
                kEmployees * kPostedPeriods * kLinesPerPeriod);
    std::printf("  prepare %.3f s, raw SQLite read %.3f s (%.1f x, allowed %.0f x): %s\n", seconds, raw,
                seconds / raw, kAllowedFactor, !same ? "WRONG" : fast ? "ok" : "TOO SLOW");
    return same && fast ? 0 : 1;
}
