// "Verwerk betaal geskiedenis" over 500 employees with 500 history rows each, against raw SQLite
// reading the same rows per employee with a prepared statement and summing them per code. The
// run also writes the lines and the employee records; best of three rounds each, the run may take
// at most 3 times as long.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "data/main_state.h"
#include "statutory/certificate_lines.h"
#include "statutory/returns_dialog.h"
#include "yes_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(500, 20);
const int kRowsEach = bench::size(500, 50);
const int kRounds = bench::size(3, 1);
constexpr double kAllowedRatio = 3.0;
const char* const kCodes[] = {"3601", "3605", "3701", "4005", "4101", "4141", "4142", "4474"};
const int kLines[] = {1, 2, 3, 13, 11, 12, 21, 14};

void makePayroll(const QString& data, const QString& folder)
{
    using bench::Rows;
    Rows employees, sheets, service, history, codes;
    for (const char* c : {"3601", "3605", "3701", "4005", "4102", "4141", "4142", "4474"})
        codes.append({{"Grp", 1}, {"Kode", c}, {"Beskrywing", QStringLiteral("Code %1").arg(c)}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n}, {"RedeKode", "00"}});
        sheets.append({{"Nommer", n}, {"Naam", QStringLiteral("Werker %1").arg(n)}, {"Werkspan", "A"}});
        service.append({{"Nommer", n}, {"Indiensdatum", QDate(2020, 1, 1)}});
        for (int r = 0; r < kRowsEach; ++r) {
            const int k = r % 8;
            PayrollBuilder::Row row{{"Klok", n}, {"Rekening", kLines[k]}, {"Kode", kCodes[k]}, {"Periode", r / 8}};
            row.insert(history::isEarningLine(kLines[k]) ? "Krediet" : "Debiet", double(10 + (n + r) % 97) + 0.37);
            history.append(row);
        }
    }
    PayrollBuilder(data).table("KODES.DB", {}, "Kodes.db");
    {
        SessionTransaction tx(TSession::Default());
        PayrollBuilder(data).table("KODES.DB", codes, "Kodes.db");
        tx.Commit();
    }
    bench::buildPayroll(folder, {{"FIRMA.DB",
                                  {{{"BetaalPeriode", "Maandeliks"},
                                    {"Belastingjaar", 2023},
                                    {"EWspan", "zzzz"},
                                    {"BKlok", 1},
                                    {"EKlok", 9999}}}},
                                 {"Skepper.db",
                                  {{{"FindatumEerste", QDate(2022, 3, 1)}, {"FindatumLaaste", QDate(2023, 2, 28)}}}},
                                 {"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"Ontslag.db", service},
                                 {"TRSAKSIE.DB", history},
                                 {"Tax.db", {}}});
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
}

// The run's seconds and the sum of the 4102 lines it wrote.
std::pair<double, double> process(const QString& data, const QString& folder)
{
    TFormdata fd;
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    fd.Table43.SetDatabaseName(data);
    for (TTable* t : {&fd.Tablemagt, &fd.Table45, &fd.Table43, &fd.Table44})
        t->Open();
    statutory::employeesFollowPaysheet(fd);
    YesDialogs dialogs;
    const auto t0 = Clock::now();
    const bool ok = statutory::processCertificates(fd, dialogs, folder, "202302", true) ==
                    statutory::RunEnd::Completed;
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    fd.closeAll();
    SetFormdata(nullptr);
    double tax = 0;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("TAX.DB")).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Bedrag FROM t WHERE Kode = '4102'", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tax += sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return {ok ? seconds : -1, tax};
}

// The same sums read straight from the file; the tax of every employee rounded to cents.
std::pair<double, double> raw(const QString& folder)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath("TRSAKSIE.DB")).constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    const auto t0 = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Rekening, Kode, Debiet, Krediet FROM t WHERE Klok = ?", -1, &st, nullptr);
    double tax = 0;
    std::vector<double> sums(10000);
    for (int n = 1; n <= kEmployees; ++n) {
        std::fill(sums.begin(), sums.end(), 0.0);
        sqlite3_bind_int(st, 1, n);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int code = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (code >= 1 && code <= 9999)
                sums[size_t(code)] += history::rowValue(sqlite3_column_int(st, 0), sqlite3_column_double(st, 2),
                                                        sqlite3_column_double(st, 3));
        }
        sqlite3_reset(st);
        tax += std::round(sums[4101] * 100) / 100;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return {seconds, tax};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (std::getenv("KEEP")) dir.setAutoRemove(false), std::printf("%s\n", qPrintable(dir.path()));
    const QString data = dir.filePath("data");
    const QString clean = dir.filePath("clean");
    QDir().mkpath(data);
    makePayroll(data, clean);

    double best = 1e9, bestRaw = 1e9, tax = 0, rawTax = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString work = dir.filePath(QStringLiteral("work%1").arg(round));
        copyFolder(clean, work);
        const auto [seconds, written] = process(data, work);
        if (seconds < 0) {
            std::fprintf(stderr, "the run did not complete\n");
            return 1;
        }
        best = std::min(best, seconds);
        tax = written;
        const auto [rawSeconds, summed] = raw(clean);
        bestRaw = std::min(bestRaw, rawSeconds);
        rawTax = summed;
    }
    std::printf("certificate lines: %d employees, %d history rows: %.3f s, raw SQLite sums %.3f s (%.1fx)\n",
                kEmployees, kEmployees * kRowsEach, best, bestRaw, best / bestRaw);
    if (std::abs(tax - rawTax) > 0.005) {
        std::fprintf(stderr, "tax on the lines %.2f, summed raw %.2f\n", tax, rawTax);
        return 1;
    }
    if (!bench::inTime(best <= kAllowedRatio * bestRaw)) {
        std::fprintf(stderr, "more than %.0f times raw SQLite\n", kAllowedRatio);
        return 1;
    }
    return 0;
}
