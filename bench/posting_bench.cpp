// The period posting of 5,000 paid employees with about 15 non-zero lines each, against raw
// SQLite writing the same rows into the same files with prepared statements in one transaction.
// The rows the raw side writes are those the posting wrote, read beforehand; best of five rounds
// each, the posting may take at most 3 times as long.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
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
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payrun/payrun_rules.h"
#include "payrun/posting.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"
#include "yes_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 60);
constexpr double kAllowedRatio = 3.0;
const int kRounds = bench::size(5, 1);
const char* const kFiles[] = {"BSTAAT.DB", "FIRMA.DB", "PERIODES.DB", "REKENING.DB", "TRSAKSIE.DB",
                              "SKULD2.DB", "LEAVE.DB", "BSTAAT1.DB",  "AANSTEL.DB"};

// Eight earning lines, six deductions and the skills levy for every employee.
void makePayroll(const QString& folder)
{
    using bench::Rows;
    Rows items, employees, sheets;
    for (int no = 1; no <= 20; ++no)
        items.append({{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werker %1").arg(n)}});
        PayrollBuilder::Row sheet{{"Nommer", n},
                                  {"Naam", QStringLiteral("Werker %1").arg(n)},
                                  {"Betaal", "Betaal"},
                                  {"WVF", "Geregistreer"},
                                  {"SDLAmount", 100.0},
                                  {"Verlofink", 1.25}};
        for (int k = 1; k <= 8; ++k) {
            sheet[QStringLiteral("Hoev%1").arg(k)] = k == 1 ? 160.0 : double(k);
            sheet[QStringLiteral("Tarief%1").arg(k)] = double(50 + n % 20 + k);
            sheet[QStringLiteral("Beskr%1").arg(k)] = QStringLiteral("Verdienste %1").arg(k);
            sheet[QStringLiteral("Kode%1").arg(k, 2, 10, QLatin1Char('0'))] = "3601";
        }
        for (int j = 1; j <= 6; ++j) {
            sheet[QStringLiteral("Bedrag%1").arg(j)] = double(10 * j + n % 7);
            sheet[QStringLiteral("Kode%1").arg(10 + j)] = "4102";
        }
        sheets.append(sheet);
    }
    bench::buildPayroll(folder, {{"FIRMA.DB",
                                  {{{"Periode", 1},
                                    {"BPerDatum", QDate(2025, 1, 1)},
                                    {"EPerDatum", QDate(2025, 1, 31)},
                                    {"BetaalPeriode", "Maandeliks"},
                                    {"Afronding", "01c"}}}},
                                 {"REKENING.DB", items},
                                 {"PERIODES.DB",
                                  {{{"Periodenr", 1},
                                    {"Begindatum", QDate(2025, 1, 1)},
                                    {"Einddatum", QDate(2025, 1, 31)},
                                    {"Opdateer", "NEE"}}}},
                                 {"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"TRSAKSIE.DB", {}},
                                 {"SKULD2.DB", {}},
                                 {"LEAVE.DB", {}},
                                 {"BSTAAT1.DB", {}}});
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
}

double post(const QString& folder)
{
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    payrun::installRules(fd);
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table6, &fd.Table12, &fd.Table16})
        t->Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    AccountSetupCache.Fill(fd.Table1);
    YesDialogs dialogs;
    const auto t0 = Clock::now();
    const bool ok = payrun::postPeriod(fd, dialogs);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    fd.closeAll();
    SetFormdata(nullptr);
    return ok ? seconds : -1;
}

// ---- raw SQLite ----

struct Cell
{
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string text;
};
using Row = std::vector<Cell>;

struct TableRows
{
    std::vector<std::string> columns; // _seq first
    std::vector<Row> rows;
};

sqlite3* openDb(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

TableRows readAll(const QString& path)
{
    TableRows out;
    sqlite3* db = openDb(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY _seq", -1, &st, nullptr);
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        out.columns.emplace_back(sqlite3_column_name(st, c));
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r(out.columns.size());
        for (size_t c = 0; c < r.size(); ++c) {
            r[c].type = sqlite3_column_type(st, int(c));
            if (r[c].type == SQLITE_INTEGER)
                r[c].i = sqlite3_column_int64(st, int(c));
            else if (r[c].type == SQLITE_FLOAT)
                r[c].d = sqlite3_column_double(st, int(c));
            else if (r[c].type != SQLITE_NULL)
                r[c].text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, int(c))),
                                 size_t(sqlite3_column_bytes(st, int(c))));
        }
        out.rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void bind(sqlite3_stmt* st, int index, const Cell& c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(st, index, c.i);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(st, index, c.d);
        break;
    case SQLITE_NULL:
        sqlite3_bind_null(st, index);
        break;
    default:
        sqlite3_bind_text(st, index, c.text.data(), int(c.text.size()), SQLITE_STATIC);
    }
}

std::string quoted(const std::string& name)
{
    return '"' + name + '"';
}

// The rows `after` holds beyond `before` are appended; the others get what changed.
struct RawWork
{
    std::string schema;
    TableRows before, after;
};

double raw(const QString& folder, const QString& posted)
{
    std::vector<RawWork> work;
    for (const char* file : kFiles) {
        if (QLatin1String(file) == QLatin1String("AANSTEL.DB"))
            continue;
        work.push_back({"s" + std::to_string(work.size()),
                        readAll(QDir(folder).filePath(QLatin1String(file))),
                        readAll(QDir(posted).filePath(QLatin1String(file)))});
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
    const auto t0 = Clock::now();
    size_t n = 0;
    for (const char* file : kFiles) {
        if (QLatin1String(file) == QLatin1String("AANSTEL.DB"))
            continue;
        const std::string sql = "ATTACH DATABASE '" +
                                QDir(folder).filePath(QLatin1String(file)).toStdString() + "' AS " +
                                work[n++].schema;
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        // The page cache the engine gives each file of a commit over several.
        sqlite3_exec(db, ("PRAGMA " + work[n - 1].schema + ".cache_size=-65536").c_str(), nullptr, nullptr,
                     nullptr);
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (RawWork& w : work) {
        const auto& cols = w.after.columns;
        // Rows there before get the columns the posting changed in any of them.
        std::vector<size_t> changed;
        for (size_t c = 1; c < cols.size(); ++c) {
            for (size_t r = 0; r < w.before.rows.size(); ++r) {
                const Cell& a = w.before.rows[r][c];
                const Cell& b = w.after.rows[r][c];
                if (a.type != b.type || a.i != b.i || a.d != b.d || a.text != b.text) {
                    changed.push_back(c);
                    break;
                }
            }
        }
        std::string names, marks, sets;
        for (size_t c = 0; c < cols.size(); ++c) {
            if (c)
                names += ',';
            names += quoted(cols[c]);
            marks += c ? ",?" : "?";
        }
        for (size_t c : changed) {
            if (!sets.empty())
                sets += ',';
            sets += quoted(cols[c]) + "=?";
        }
        sqlite3_stmt* ins = nullptr;
        sqlite3_stmt* upd = nullptr;
        sqlite3_prepare_v2(db,
                           ("INSERT INTO " + w.schema + ".t (" + names + ") VALUES (" + marks + ")").c_str(),
                           -1, &ins, nullptr);
        if (!changed.empty())
            sqlite3_prepare_v2(db, ("UPDATE " + w.schema + ".t SET " + sets + " WHERE _seq=?").c_str(), -1,
                               &upd, nullptr);
        for (size_t r = 0; r < w.after.rows.size(); ++r) {
            const Row& row = w.after.rows[r];
            if (r < w.before.rows.size()) {
                if (!upd)
                    continue;
                int k = 0;
                for (size_t c : changed)
                    bind(upd, ++k, row[c]);
                bind(upd, ++k, row[0]);
                sqlite3_step(upd);
                sqlite3_reset(upd);
            } else {
                for (size_t c = 0; c < row.size(); ++c)
                    bind(ins, int(c + 1), row[c]);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    sqlite3_close(db);
    return rc == SQLITE_OK ? seconds : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TSession::SetDefaultLockFolder(dir.path());
    const QString original = dir.filePath("original");
    makePayroll(original);
    MainForm()->SetGebruiker(QStringLiteral("Klerk"));
    AccessLevel = 5;

    // Best of a few rounds each, on fresh copies, so that a busy machine spoils neither side.
    double posting = 1e9, direct = 1e9;
    QString posted, rawCopy;
    for (int round = 0; round < kRounds; ++round) {
        posted = dir.filePath(QStringLiteral("posted%1").arg(round));
        rawCopy = dir.filePath(QStringLiteral("raw%1").arg(round));
        copyFolder(original, posted);
        copyFolder(original, rawCopy);
        const double p = post(posted);
        const double r = raw(rawCopy, posted);
        if (p < 0 || r < 0) {
            posting = direct = -1;
            break;
        }
        posting = std::min(posting, p);
        direct = std::min(direct, r);
    }
    const TableRows history = readAll(QDir(posted).filePath("TRSAKSIE.DB"));
    const TableRows rawHistory = readAll(QDir(rawCopy).filePath("TRSAKSIE.DB"));
    const bool same = history.rows.size() == rawHistory.rows.size();
    const double ratio = posting / direct;
    const bool ok = posting > 0 && direct > 0 && same && bench::inTime(ratio <= kAllowedRatio);
    std::printf("period posting of %d employees (%zu payment-history rows)\n", kEmployees,
                history.rows.size());
    std::printf("  posting %.3f s, raw SQLite %.3f s\n", posting, direct);
    std::printf("  ratio %.2f (allowed %.1f): %s\n", ratio, kAllowedRatio,
                ok ? "ok" : (posting > 0 && direct > 0 && same ? "TOO SLOW" : "FAILED"));
    return ok ? 0 : 1;
}
