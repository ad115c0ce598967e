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

void fill(TFormdata& fd)
{
    SessionTransaction tx(fd.Session1);
    const QString folder = fd.Tablemagt.DatabaseName();
    TTable items, periods, employees, employment, history, sheets;
    for (auto [t, name] : {std::pair{&items, "REKENING.DB"}, std::pair{&periods, "PERIODES.DB"},
                           std::pair{&employees, "AANSTEL.DB"}, std::pair{&employment, "Ontslag.db"},
                           std::pair{&history, "TRSAKSIE.DB"}, std::pair{&sheets, "BSTAAT1.DB"}}) {
        t->SetDatabaseName(folder);
        t->SetTableName(QLatin1String(name));
        t->SetSessionName(fd.Session1.SessionName());
        t->Open();
    }
    for (int no = 1; no <= 20; ++no) {
        items.Append();
        items.FieldByName("No").SetAsInteger(no);
        items.FieldByName("ETI").SetAsInteger(no <= 10 && no % 2 == 1 ? 1 : 0);
        items.Post();
    }
    const QDate firstEnd(2022, 3, 4);
    for (int p = 1; p <= kPeriods; ++p) {
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(p);
        periods.FieldByName("Begindatum").SetAsDate(firstEnd.addDays(7 * (p - 1) - 6));
        periods.FieldByName("Einddatum").SetAsDate(firstEnd.addDays(7 * (p - 1)));
        periods.FieldByName("Opdateer").SetAsString(p <= kPostedPeriods ? "JA" : "NEE");
        periods.Post();
    }
    for (int n = 1; n <= kEmployees; ++n) {
        employees.Append();
        employees.FieldByName("Nommer").SetAsInteger(n);
        employees.FieldByName("Werksure").SetAsFloat(5);
        employees.Post();
        employment.Append();
        employment.FieldByName("Nommer").SetAsInteger(n);
        employment.FieldByName("Indiensdatum").SetAsDate(QDate(2021, 1, 1).addDays(n));
        employment.Post();
        for (int p = 1; p <= kPostedPeriods; ++p) {
            for (int item = 1; item <= kLinesPerPeriod - 1; ++item) {
                history.Append();
                history.FieldByName("Klok").SetAsInteger(n);
                history.FieldByName("Periode").SetAsInteger(p);
                history.FieldByName("Rekening").SetAsInteger(item);
                history.FieldByName("Krediet").SetAsFloat(creditOf(n, p, item));
                history.Post();
            }
            history.Append();
            history.FieldByName("Klok").SetAsInteger(n);
            history.FieldByName("Periode").SetAsInteger(p);
            history.FieldByName("Rekening").SetAsInteger(24);
            history.FieldByName("Debiet").SetAsFloat(etiOf(n, p));
            history.Post();
            sheets.Append();
            sheets.FieldByName("Periode").SetAsInteger(p);
            sheets.FieldByName("Nommer").SetAsInteger(n);
            sheets.FieldByName("Betaal").SetAsString("Betaal");
            sheets.FieldByName("Hoev1").SetAsFloat(5);
            sheets.FieldByName("UreGewerk").SetAsFloat(p % 2 == 0 ? 40 : 0);
            sheets.Post();
        }
    }
    tx.Commit();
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
    for (const char* file : {"FIRMA.DB", "REKENING.DB", "PERIODES.DB", "AANSTEL.DB", "Ontslag.db", "TRSAKSIE.DB",
                             "BSTAAT1.DB", "ETI_split.db", "ETIReport.db", "ETImaand.db"})
        catalogue::createTable(dir.path(), file);
    TFormdata fd;
    statutory::eti::installRules(fd);
    fd.setDatabaseName(dir.path());
    fill(fd);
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
