// Table-engine benchmarks: every case times the engine and raw SQLite doing the same work in the
// same run, on files of the same structure, and a summary of the ratios (engine / raw) is
// printed at the end.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench_check.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ---- sizes ----

const int kAppendRows = bench::size(250'000, 2'000);
const int kWalkRows = bench::size(100'000, 2'000);
const int kKeyedRows = bench::size(10'000, 500);
const int kFindKeys = bench::size(10'000, 500);
const int kBigRows = bench::size(1'000'000, 5'000);
const int kMasterRows = bench::size(200, 20);
const int kMasterMoves = bench::size(1'000, 50);
constexpr int kAccounts = 40;
constexpr int kPeriods = 25;

// ---- scratch folder ----

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    return dir;
}

QString scratchPath(const QString& name)
{
    return QDir(scratch().path()).filePath(name);
}

void copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("cannot copy " + from.toStdString());
}

// ---- raw SQLite ----

class RawDb
{
  public:
    explicit RawDb(const QString& path)
    {
        const QByteArray p = path.toUtf8();
        if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            fail("open " + p.toStdString());
    }
    ~RawDb()
    {
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void exec(const char* sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "";
            sqlite3_free(err);
            throw std::runtime_error(std::string(sql) + ": " + msg);
        }
    }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(sql);
        statements.push_back(s);
        return s;
    }
    // Steps a statement that returns no rows.
    void run(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            fail("step");
        sqlite3_reset(s);
    }
    double scalar(const char* sql)
    {
        sqlite3_stmt* s = prepare(sql);
        if (sqlite3_step(s) != SQLITE_ROW)
            fail(sql);
        const double v = sqlite3_column_double(s, 0);
        sqlite3_reset(s);
        return v;
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
    }

    sqlite3* db = nullptr;

  private:
    std::vector<sqlite3_stmt*> statements;
};

// ---- table definitions ----

TFieldDef fd(const QString& name, TFieldType type, int size = 0)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

TIndexDef key(const QStringList& fields)
{
    TIndexDef d;
    d.Fields = fields;
    d.Primary = true;
    return d;
}

TIndexDef secondary(const QString& name, const QStringList& fields)
{
    TIndexDef d;
    d.Name = name;
    d.Fields = fields;
    return d;
}

void createTable(const QString& file, const QList<TFieldDef>& fields, const QList<TIndexDef>& indexes)
{
    TTable t;
    t.SetDatabaseName(scratch().path());
    t.SetTableName(file);
    t.FieldDefs = fields;
    t.IndexDefinitions = indexes;
    t.CreateTable();
}

void openTable(TTable& t, const QString& file, const QString& indexName = QString())
{
    t.SetDatabaseName(scratch().path());
    t.SetTableName(file);
    t.SetIndexName(indexName);
    t.Open();
}

// A payment history: one row per period, clock number and account.
void createPayments(const QString& file)
{
    createTable(file,
                {fd("Nr", TFieldType::AutoInc), fd("Periode", TFieldType::SmallInt),
                 fd("Klok", TFieldType::SmallInt), fd("Rekening", TFieldType::SmallInt),
                 fd("Verwysing", TFieldType::String, 10), fd("Beskrywing", TFieldType::String, 30),
                 fd("Hoev", TFieldType::Float), fd("Tarief", TFieldType::Currency),
                 fd("Debiet", TFieldType::Currency), fd("Krediet", TFieldType::Currency),
                 fd("Bygewerk", TFieldType::String, 20), fd("Kode", TFieldType::String, 5),
                 fd("Datum", TFieldType::Date)},
                {key({"Nr"}), secondary("perklokrek", {"Periode", "Klok", "Rekening"}),
                 secondary("klokrekper", {"Klok", "Rekening", "Periode"})});
}

// ---- generated rows ----

struct Text
{
    QString q;
    std::string u; // the same text as UTF-8, for the raw side
};

Text text(const QString& s)
{
    return {s, s.toStdString()};
}

// Texts repeat the way they do in a real history, so the rows are built from small pools and
// neither side pays for making strings inside the timed loops.
struct Pools
{
    std::vector<Text> verwysing, beskrywing, bygewerk, kode;
    std::vector<QDate> datum;
    std::vector<double> datumDays;

    Pools()
    {
        static const char* names[] = {"Basiese salaris", "Oortyd",        "Bonus",        "Reistoelae",
                                      "Mediese fonds",   "Pensioenfonds", "Vakansiegeld", "Siekteverlof"};
        for (int i = 0; i < 1000; ++i)
            verwysing.push_back(text(QStringLiteral("VW%1").arg(i, 6, 10, QLatin1Char('0'))));
        for (int r = 0; r < kAccounts; ++r) {
            beskrywing.push_back(
                text(QStringLiteral("%1 rekening %2").arg(QLatin1String(names[r % 8])).arg(r + 1)));
            kode.push_back(text(QStringLiteral("K%1").arg(r + 1, 3, 10, QLatin1Char('0'))));
        }
        for (int p = 0; p < kPeriods; ++p) {
            const QDate d = QDate(2022, 3, 1).addMonths(p).addDays(-1);
            bygewerk.push_back(text(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 16:30")));
            datum.push_back(d);
            datumDays.push_back(tablevalues::dateToDays(d));
        }
    }
};

const Pools& pools()
{
    static const Pools p;
    return p;
}

struct PaymentRow
{
    int nr, periode, klok, rekening;
    int verwysing, period, account; // pool positions
    double hoev, tarief, debiet, krediet;
};

// Row i of a history of `employees` clock numbers, written period by period.
PaymentRow paymentRow(int i, int employees)
{
    PaymentRow r;
    r.nr = i + 1;
    r.period = (i / (employees * kAccounts)) % kPeriods;
    r.account = i % kAccounts;
    r.periode = r.period + 1;
    r.klok = (i / kAccounts) % employees + 1;
    r.rekening = r.account + 1;
    r.verwysing = i % 1000;
    r.hoev = 1 + (i % 17) * 0.5;
    r.tarief = 25 + (r.klok % 50) * 1.25;
    r.debiet = r.hoev * r.tarief;
    r.krediet = r.account >= 30 ? r.debiet : 0.0;
    return r;
}

const char* const kPaymentInsert =
    "INSERT INTO t (Nr, Periode, Klok, Rekening, Verwysing, Beskrywing, Hoev, Tarief, Debiet, Krediet, "
    "Bygewerk, Kode, Datum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

void bindText(sqlite3_stmt* s, int i, const Text& t)
{
    sqlite3_bind_text(s, i, t.u.data(), int(t.u.size()), SQLITE_STATIC);
}

void bindPayment(sqlite3_stmt* s, const PaymentRow& r)
{
    const Pools& p = pools();
    sqlite3_bind_int(s, 1, r.nr);
    sqlite3_bind_int(s, 2, r.periode);
    sqlite3_bind_int(s, 3, r.klok);
    sqlite3_bind_int(s, 4, r.rekening);
    bindText(s, 5, p.verwysing[size_t(r.verwysing)]);
    bindText(s, 6, p.beskrywing[size_t(r.account)]);
    sqlite3_bind_double(s, 7, r.hoev);
    sqlite3_bind_double(s, 8, r.tarief);
    sqlite3_bind_double(s, 9, r.debiet);
    sqlite3_bind_double(s, 10, r.krediet);
    bindText(s, 11, p.bygewerk[size_t(r.period)]);
    bindText(s, 12, p.kode[size_t(r.account)]);
    sqlite3_bind_double(s, 13, p.datumDays[size_t(r.period)]);
}

// Field references taken once, as a program would keep them.
struct PaymentFields
{
    explicit PaymentFields(TDataSet& t)
        : periode(t.FieldByName("Periode")), klok(t.FieldByName("Klok")), rekening(t.FieldByName("Rekening")),
          verwysing(t.FieldByName("Verwysing")), beskrywing(t.FieldByName("Beskrywing")),
          hoev(t.FieldByName("Hoev")), tarief(t.FieldByName("Tarief")), debiet(t.FieldByName("Debiet")),
          krediet(t.FieldByName("Krediet")), bygewerk(t.FieldByName("Bygewerk")), kode(t.FieldByName("Kode")),
          datum(t.FieldByName("Datum"))
    {
    }
    void set(const PaymentRow& r)
    {
        const Pools& p = pools();
        periode.SetAsInteger(r.periode);
        klok.SetAsInteger(r.klok);
        rekening.SetAsInteger(r.rekening);
        verwysing.SetAsString(p.verwysing[size_t(r.verwysing)].q);
        beskrywing.SetAsString(p.beskrywing[size_t(r.account)].q);
        hoev.SetAsFloat(r.hoev);
        tarief.SetAsCurrency(r.tarief);
        debiet.SetAsCurrency(r.debiet);
        krediet.SetAsCurrency(r.krediet);
        bygewerk.SetAsString(p.bygewerk[size_t(r.period)].q);
        kode.SetAsString(p.kode[size_t(r.account)].q);
        datum.SetAsDate(p.datum[size_t(r.period)]);
    }
    TField &periode, &klok, &rekening, &verwysing, &beskrywing, &hoev, &tarief, &debiet, &krediet, &bygewerk,
        &kode, &datum;
};

// Fills an engine-created payment file through raw SQL: the quickest way to a big table.
void fillPayments(const QString& path, int rows, int employees)
{
    RawDb db(path);
    db.exec("PRAGMA synchronous=OFF");
    db.exec("PRAGMA cache_size=-65536");
    sqlite3_stmt* ins = db.prepare(kPaymentInsert);
    db.exec("BEGIN IMMEDIATE");
    for (int i = 0; i < rows; ++i) {
        bindPayment(ins, paymentRow(i, employees));
        db.run(ins);
    }
    sqlite3_stmt* meta = db.prepare("UPDATE _meta SET value = ? WHERE key = 'autoinc'");
    sqlite3_bind_int(meta, 1, rows);
    db.run(meta);
    db.exec("COMMIT");
}

// An engine file and a byte-for-byte copy for the raw side, built once per run.
struct FilePair
{
    QString engine, raw;
};

FilePair makePair(const QString& name, const std::function<void(const QString&)>& build)
{
    FilePair f{scratchPath(name), scratchPath(QStringLiteral("raw_") + name)};
    const auto t0 = Clock::now();
    build(f.engine);
    copyFile(f.engine, f.raw);
    std::printf("# built %s in %.1f s\n", qPrintable(name), secondsSince(t0));
    std::fflush(stdout);
    return f;
}

const FilePair& emptyPayments()
{
    static const FilePair f =
        makePair(QStringLiteral("EMPTY.DB"), [](const QString&) { createPayments("EMPTY.DB"); });
    return f;
}

const FilePair& walkPayments()
{
    static const FilePair f = makePair(QStringLiteral("BETAAL100K.DB"), [](const QString& path) {
        createPayments("BETAAL100K.DB");
        fillPayments(path, kWalkRows, kWalkRows / (kAccounts * kPeriods));
    });
    return f;
}

const FilePair& bigPayments()
{
    static const FilePair f = makePair(QStringLiteral("BETAAL1M.DB"), [](const QString& path) {
        createPayments("BETAAL1M.DB");
        fillPayments(path, kBigRows, kBigRows / (kAccounts * kPeriods));
    });
    return f;
}

// Employees keyed by number.
const FilePair& employees()
{
    static const FilePair f = makePair(QStringLiteral("AANSTEL.DB"), [](const QString& path) {
        createTable("AANSTEL.DB",
                    {fd("Nommer", TFieldType::Integer), fd("Van", TFieldType::String, 30),
                     fd("Voorname", TFieldType::String, 30), fd("Werkspan", TFieldType::String, 10),
                     fd("Aktief", TFieldType::String, 10), fd("Tarief", TFieldType::Currency),
                     fd("Begindatum", TFieldType::Date)},
                    {key({"Nommer"}), secondary("Alfabeties", {"Aktief", "Van"})});
        RawDb db(path);
        sqlite3_stmt* ins =
            db.prepare("INSERT INTO t (Nommer, Van, Voorname, Werkspan, Aktief, Tarief, Begindatum) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)");
        db.exec("BEGIN IMMEDIATE");
        for (int n = 1; n <= kKeyedRows; ++n) {
            const std::string van = "Van " + std::to_string(n * 7919 % 100'000);
            const std::string name = "Voornaam " + std::to_string(n % 313);
            sqlite3_bind_int(ins, 1, n);
            sqlite3_bind_text(ins, 2, van.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 4, n % 3 ? "A" : "B", -1, SQLITE_STATIC);
            sqlite3_bind_text(ins, 5, n % 10 ? "Aktief" : "Oud", -1, SQLITE_STATIC);
            sqlite3_bind_double(ins, 6, 30 + n % 40);
            sqlite3_bind_double(ins, 7, 40'000 + n % 3000);
            db.run(ins);
        }
        db.exec("COMMIT");
    });
    return f;
}

// A small master: (clock number, account) lines whose histories the detail shows.
std::vector<std::pair<int, int>> masterLines()
{
    std::mt19937 rng(7);
    const int employeesInBig = kBigRows / (kAccounts * kPeriods);
    std::uniform_int_distribution<int> klok(1, employeesInBig), rek(1, kAccounts);
    std::set<std::pair<int, int>> lines;
    while (int(lines.size()) < kMasterRows)
        lines.insert({klok(rng), rek(rng)});
    return {lines.begin(), lines.end()}; // the master's key order
}

const QString& masterFile()
{
    static const QString name = [] {
        const QString n = QStringLiteral("REKLYS.DB");
        createTable(n,
                    {fd("Klok", TFieldType::SmallInt), fd("Rekening", TFieldType::SmallInt),
                     fd("Beskrywing", TFieldType::String, 30)},
                    {key({"Klok", "Rekening"})});
        TTable t;
        openTable(t, n);
        SessionTransaction tx(TSession::Default());
        for (auto [k, r] : masterLines()) {
            t.Append();
            t.FieldByName("Klok").SetAsInteger(k);
            t.FieldByName("Rekening").SetAsInteger(r);
            t.FieldByName("Beskrywing").SetAsString(QStringLiteral("Lyn %1/%2").arg(k).arg(r));
            t.Post();
        }
        tx.Commit();
        return n;
    }();
    return name;
}

// ---- resident memory ----

long statusKB(const char* field)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0) {
            kb = std::strtol(line + n, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Returns freed heap to the system and restarts the peak (VmHWM) at the current resident set.
bool resetPeak()
{
    malloc_trim(0);
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct MemoryProbe
{
    long baseKB = 0, sampledKB = 0;
    bool peakReset = false;
    void start()
    {
        peakReset = resetPeak();
        baseKB = sampledKB = statusKB("VmRSS:");
    }
    void sample() { sampledKB = std::max(sampledKB, statusKB("VmRSS:")); }
    // The peak of the walk: VmHWM when it could be restarted, else the highest sample.
    long peakKB() const { return peakReset ? std::max(sampledKB, statusKB("VmHWM:")) : sampledKB; }
};

constexpr int kSampleEvery = 4096;

// ---- results ----

struct Result
{
    double engine = 0, raw = 0; // seconds per unit of work, medians over the iterations
    double engineChecksum = 0, rawChecksum = 0;
    double enginePeakMB = 0, rawPeakMB = 0, engineBaseMB = 0, rawBaseMB = 0;
    bool peakFromHWM = false;
};

std::map<std::string, Result>& results()
{
    static std::map<std::string, Result> r;
    return r;
}

// Set when a case stopped with an error, so that the run as a whole fails.
bool& caseFailed()
{
    static bool failed = false;
    return failed;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One side of a case: `prepare` runs untimed before each timed `work`, which returns a checksum
// of what it read so that both sides can be seen to do the same work.
struct Side
{
    std::function<void()> prepare;
    std::function<double()> work;
};

double runSide(const Side& side, double& checksum)
{
    if (side.prepare)
        side.prepare();
    const auto t0 = Clock::now();
    checksum = side.work();
    const double s = secondsSince(t0);
    benchmark::DoNotOptimize(checksum);
    return s;
}

// Runs the engine and the raw side alternately, one of each per iteration, so that a busy machine
// slows both alike. The benchmark's own time is the engine's; the raw time and the ratio are
// counters. `units` is how many operations an iteration holds (the summary shows time per unit).
void runCase(benchmark::State& state, const std::string& id, int units, int rowsPerIteration,
             const Side& engine, const Side& raw)
{
    try {
        std::vector<double> te, tr;
        Result r;
        for (auto _ : state) {
            double e, w;
            if (te.size() % 2 == 0) {
                e = runSide(engine, r.engineChecksum);
                w = runSide(raw, r.rawChecksum);
            } else {
                w = runSide(raw, r.rawChecksum);
                e = runSide(engine, r.engineChecksum);
            }
            te.push_back(e / units);
            tr.push_back(w / units);
            state.SetIterationTime(e);
        }
        r.engine = median(te);
        r.raw = median(tr);
        results()[id] = r;
        state.counters["engine_s"] = r.engine;
        state.counters["raw_s"] = r.raw;
        state.counters["ratio"] = r.raw > 0 ? r.engine / r.raw : 0;
        state.SetItemsProcessed(state.iterations() * rowsPerIteration);
    } catch (const std::exception& e) {
        caseFailed() = true;
        state.SkipWithError(e.what());
    }
}

// ---- case 1: append ----

void appendCase(benchmark::State& state)
{
    const FilePair& empty = emptyPayments();
    const QString engineFile = QStringLiteral("APPEND.DB");
    const QString rawFile = scratchPath(QStringLiteral("raw_APPEND.DB"));
    const int employeesCount = kAppendRows / (kAccounts * kPeriods);
    Side engine{[&] { copyFile(empty.engine, scratchPath(engineFile)); },
                [&] {
                    TTable t;
                    openTable(t, engineFile);
                    PaymentFields f(t);
                    SessionTransaction tx(TSession::Default());
                    for (int i = 0; i < kAppendRows; ++i) {
                        t.Append();
                        f.set(paymentRow(i, employeesCount));
                        t.Post();
                    }
                    tx.Commit();
                    return 0.0;
                }};
    Side raw{[&] { copyFile(empty.raw, rawFile); },
             [&] {
                 RawDb db(rawFile);
                 sqlite3_stmt* ins = db.prepare(kPaymentInsert);
                 db.exec("BEGIN IMMEDIATE");
                 for (int i = 0; i < kAppendRows; ++i) {
                     bindPayment(ins, paymentRow(i, employeesCount));
                     db.run(ins);
                 }
                 sqlite3_stmt* meta = db.prepare("UPDATE _meta SET value = ? WHERE key = 'autoinc'");
                 sqlite3_bind_int(meta, 1, kAppendRows);
                 db.run(meta);
                 db.exec("COMMIT");
                 return 0.0;
             }};
    runCase(state, "1", 1, kAppendRows, engine, raw);
    // What was stored, counted outside the timing.
    const char* sum = "SELECT count(*) + total(Debiet) + total(Datum) FROM t";
    Result& r = results()["1"];
    r.engineChecksum = RawDb(scratchPath(engineFile)).scalar(sum);
    r.rawChecksum = RawDb(rawFile).scalar(sum);
}

// ---- cases 2 and 5: walking ----

// Walks a payment table in an index order reading five fields; samples memory when asked.
double walkEngine(const QString& path, const QString& indexName, MemoryProbe* probe)
{
    TTable t;
    t.SetDatabaseName(QFileInfo(path).absolutePath());
    t.SetTableName(QFileInfo(path).fileName());
    t.SetIndexName(indexName);
    t.Open();
    TField& periode = t.FieldByName("Periode");
    TField& klok = t.FieldByName("Klok");
    TField& rekening = t.FieldByName("Rekening");
    TField& beskrywing = t.FieldByName("Beskrywing");
    TField& debiet = t.FieldByName("Debiet");
    double sum = 0;
    int n = 0;
    t.First();
    while (!t.Eof()) {
        sum += periode.AsInteger() + klok.AsInteger() + rekening.AsInteger() + beskrywing.AsString().size() +
               debiet.AsCurrency();
        if (probe && ++n % kSampleEvery == 0)
            probe->sample();
        t.Next();
    }
    t.Close();
    return sum;
}

double walkRaw(const QString& path, const char* orderBy, MemoryProbe* probe)
{
    RawDb db(path);
    const std::string sql =
        std::string("SELECT Periode, Klok, Rekening, Beskrywing, Debiet FROM t ORDER BY ") + orderBy;
    sqlite3_stmt* s = db.prepare(sql.c_str());
    double sum = 0;
    int n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        sqlite3_column_text(s, 3);
        sum += sqlite3_column_int(s, 0) + sqlite3_column_int(s, 1) + sqlite3_column_int(s, 2) +
               sqlite3_column_bytes(s, 3) + sqlite3_column_double(s, 4);
        if (probe && ++n % kSampleEvery == 0)
            probe->sample();
    }
    return sum;
}

void walkCase(benchmark::State& state)
{
    const FilePair& f = walkPayments();
    runCase(state, "2", 1, kWalkRows, {nullptr, [&] { return walkEngine(f.engine, "klokrekper", nullptr); }},
            {nullptr, [&] { return walkRaw(f.raw, "Klok, Rekening, Periode, _seq", nullptr); }});
}

void memoryCase(benchmark::State& state)
{
    const FilePair& f = bigPayments();
    MemoryProbe engineProbe, rawProbe;
    runCase(state, "5", 1, kBigRows,
            {[&] { engineProbe.start(); }, [&] { return walkEngine(f.engine, "perklokrek", &engineProbe); }},
            {[&] { rawProbe.start(); },
             [&] { return walkRaw(f.raw, "Periode, Klok, Rekening, _seq", &rawProbe); }});
    Result& r = results()["5"];
    r.enginePeakMB = double(engineProbe.peakKB()) / 1024;
    r.rawPeakMB = double(rawProbe.peakKB()) / 1024;
    r.engineBaseMB = double(engineProbe.baseKB) / 1024;
    r.rawBaseMB = double(rawProbe.baseKB) / 1024;
    r.peakFromHWM = engineProbe.peakReset && rawProbe.peakReset;
    state.counters["engine_peak_MB"] = r.enginePeakMB;
    state.counters["raw_peak_MB"] = r.rawPeakMB;
}

// ---- case 3: FindKey ----

std::vector<int> randomKeys()
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> d(1, kKeyedRows);
    std::vector<int> k(kFindKeys);
    for (int& v : k)
        v = d(rng);
    return k;
}

void findKeyCase(benchmark::State& state)
{
    const FilePair& f = employees();
    const std::vector<int> keys = randomKeys();
    TTable t;
    t.SetDatabaseName(scratch().path());
    t.SetTableName(QFileInfo(f.engine).fileName());
    t.Open();
    TField& van = t.FieldByName("Van");
    RawDb db(f.raw);
    sqlite3_stmt* s = db.prepare("SELECT Van FROM t WHERE Nommer = ?");
    Side engine{nullptr, [&] {
                    double sum = 0;
                    for (int k : keys) {
                        if (!t.FindKey({k}))
                            throw std::runtime_error("FindKey missed " + std::to_string(k));
                        sum += van.AsString().size();
                    }
                    return sum;
                }};
    Side raw{nullptr, [&] {
                 double sum = 0;
                 for (int k : keys) {
                     sqlite3_bind_int(s, 1, k);
                     if (sqlite3_step(s) != SQLITE_ROW)
                         db.fail("key " + std::to_string(k));
                     sqlite3_column_text(s, 0);
                     sum += sqlite3_column_bytes(s, 0);
                     sqlite3_reset(s);
                 }
                 return sum;
             }};
    runCase(state, "3", kFindKeys, kFindKeys, engine, raw);
}

// ---- case 4: master and detail ----

void masterDetailCase(benchmark::State& state)
{
    const FilePair& f = bigPayments();
    const QString& masterName = masterFile();
    TTable master, detail;
    TDataSource source(&master);
    openTable(master, masterName);
    detail.SetDatabaseName(scratch().path());
    detail.SetTableName(QFileInfo(f.engine).fileName());
    detail.SetIndexName("klokrekper");
    detail.SetMasterSource(&source);
    detail.SetMasterFields("Klok;Rekening");
    detail.Open();
    TField& periode = detail.FieldByName("Periode");
    TField& beskrywing = detail.FieldByName("Beskrywing");
    TField& hoev = detail.FieldByName("Hoev");
    TField& debiet = detail.FieldByName("Debiet");
    TField& krediet = detail.FieldByName("Krediet");
    // Every move in the timed loop then changes the master row.
    master.Last();
    Side engine{nullptr, [&] {
                    double sum = 0;
                    int rows = 0;
                    for (int m = 0; m < kMasterMoves; ++m) {
                        if (m % kMasterRows == 0)
                            master.First();
                        else
                            master.Next();
                        detail.First();
                        while (!detail.Eof()) {
                            sum += periode.AsInteger() + beskrywing.AsString().size() + hoev.AsFloat() +
                                   debiet.AsCurrency() + krediet.AsCurrency();
                            ++rows;
                            detail.Next();
                        }
                    }
                    if (rows != kMasterMoves * kPeriods)
                        throw std::runtime_error("detail rows: " + std::to_string(rows));
                    return sum;
                }};

    const std::vector<std::pair<int, int>> lines = masterLines();
    RawDb db(f.raw);
    sqlite3_stmt* s = db.prepare("SELECT Periode, Beskrywing, Hoev, Debiet, Krediet FROM t "
                                 "WHERE Klok = ? AND Rekening = ? ORDER BY Klok, Rekening, Periode, _seq");
    Side raw{nullptr, [&] {
                 double sum = 0;
                 int rows = 0;
                 for (int m = 0; m < kMasterMoves; ++m) {
                     const auto [k, r] = lines[size_t(m % kMasterRows)];
                     sqlite3_bind_int(s, 1, k);
                     sqlite3_bind_int(s, 2, r);
                     while (sqlite3_step(s) == SQLITE_ROW) {
                         sqlite3_column_text(s, 1);
                         sum += sqlite3_column_int(s, 0) + sqlite3_column_bytes(s, 1) +
                                sqlite3_column_double(s, 2) + sqlite3_column_double(s, 3) +
                                sqlite3_column_double(s, 4);
                         ++rows;
                     }
                     sqlite3_reset(s);
                 }
                 if (rows != kMasterMoves * kPeriods)
                     throw std::runtime_error("detail rows: " + std::to_string(rows));
                 return sum;
             }};
    runCase(state, "4", kMasterMoves, kMasterMoves, engine, raw);
}

// ---- case 6: editing in a transaction ----

const int kEditRows = kKeyedRows;

// Every employee's rate changed in one transaction, as a posting run does: each Edit takes the
// record lock, which the transaction keeps until it ends.
void editCase(benchmark::State& state)
{
    const FilePair& f = employees();
    const QString engineFile = QStringLiteral("EDIT.DB");
    const QString rawFile = scratchPath(QStringLiteral("raw_EDIT.DB"));
    Side engine{[&] { copyFile(f.engine, scratchPath(engineFile)); },
                [&] {
                    TTable t;
                    openTable(t, engineFile);
                    TField& tarief = t.FieldByName("Tarief");
                    int rows = 0;
                    SessionTransaction tx(TSession::Default());
                    for (t.First(); !t.Eof(); t.Next()) {
                        t.Edit();
                        tarief.SetAsCurrency(tarief.AsCurrency() + 1);
                        t.Post();
                        ++rows;
                    }
                    tx.Commit();
                    if (rows != kEditRows)
                        throw std::runtime_error("edited rows: " + std::to_string(rows));
                    return 0.0;
                }};
    Side raw{[&] { copyFile(f.raw, rawFile); },
             [&] {
                 RawDb db(rawFile);
                 sqlite3_stmt* sel = db.prepare("SELECT Tarief FROM t WHERE _seq = ?");
                 sqlite3_stmt* upd = db.prepare("UPDATE t SET Tarief = ? WHERE _seq = ?");
                 sqlite3_stmt* keys = db.prepare("SELECT _seq FROM t ORDER BY Nommer, _seq");
                 std::vector<qint64> seqs;
                 while (sqlite3_step(keys) == SQLITE_ROW)
                     seqs.push_back(sqlite3_column_int64(keys, 0));
                 sqlite3_reset(keys);
                 db.exec("BEGIN IMMEDIATE");
                 for (qint64 seq : seqs) {
                     sqlite3_bind_int64(sel, 1, seq);
                     if (sqlite3_step(sel) != SQLITE_ROW)
                         db.fail("row " + std::to_string(seq));
                     const double v = sqlite3_column_double(sel, 0);
                     sqlite3_reset(sel);
                     sqlite3_bind_double(upd, 1, v + 1);
                     sqlite3_bind_int64(upd, 2, seq);
                     db.run(upd);
                 }
                 db.exec("COMMIT");
                 return 0.0;
             }};
    runCase(state, "6", kEditRows, kEditRows, engine, raw);
    const char* sum = "SELECT count(*) + total(Tarief) FROM t";
    Result& r = results()["6"];
    r.engineChecksum = RawDb(scratchPath(engineFile)).scalar(sum);
    r.rawChecksum = RawDb(rawFile).scalar(sum);
}

// ---- summary ----

struct Case
{
    std::string id;
    std::string title;
    std::string unit; // what one shown time covers
    double target;    // highest acceptable ratio, or MB for the memory case
    bool memory = false;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> c = {
        {"1", "Append 250,000 rows in one transaction", "all rows", 2.0},
        {"2", "Walk 100,000 rows reading 5 fields", "whole walk", 3.0},
        {"3", "10,000 random FindKey, 10,000 rows", "per key", 3.0},
        {"4", "Master move + 25 detail rows, 1M table", "per move", 3.0},
        {"5", "Walk 1,000,000 rows: peak resident set", "peak RSS", 100.0, true},
        // The engine also writes each row's record lock to the lock file; the raw side does not.
        {"6", "Edit 10,000 rows in one transaction", "per row", 100.0},
    };
    return c;
}

std::string formatTime(double s)
{
    char b[32];
    if (s >= 1)
        std::snprintf(b, sizeof b, "%.2f s", s);
    else if (s >= 1e-3)
        std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%.1f us", s * 1e6);
    return b;
}

std::string formatMB(double mb)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.1f MB", mb);
    return b;
}

bool sameChecksum(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

void printRow(const std::string& id, const std::string& title, const std::string& unit,
              const std::string& engine, const std::string& raw, const std::string& ratio,
              const std::string& target, const std::string& result)
{
    std::printf("  %-2s %-40s %-10s %10s %10s %7s  %-9s %s\n", id.c_str(), title.c_str(), unit.c_str(),
                engine.c_str(), raw.c_str(), ratio.c_str(), target.c_str(), result.c_str());
}

// The summary table; answers whether every case read what its raw side read and, when timed, met
// its target.
bool printSummary()
{
    auto& res = results();
    const std::string rule(100, '-');
    std::printf(
        "\nTable engine against raw SQLite %s: the same work in the same run; ratio = engine / raw\n\n",
        sqlite3_libversion());
    printRow("#", "Case", "Shown", "Engine", "Raw", "Ratio", "Target", "Result");
    std::printf("  %s\n", rule.c_str());
    int misses = 0, shown = 0, disagreements = 0;
    std::vector<std::string> notes;
    for (const Case& c : cases()) {
        auto it = res.find(c.id);
        if (it == res.end() || it->second.raw <= 0)
            continue;
        const Result& r = it->second;
        ++shown;
        const double te = r.engine, tr = r.raw;
        char ratio[16], target[16];
        std::snprintf(ratio, sizeof ratio, "%.2fx", tr > 0 ? te / tr : 0.0);
        bool pass;
        if (c.memory) {
            pass = r.enginePeakMB > 0 && r.enginePeakMB < c.target;
            std::snprintf(target, sizeof target, "< %.0f MB", c.target);
            printRow(c.id, c.title, c.unit, formatMB(r.enginePeakMB), formatMB(r.rawPeakMB), "", target,
                     pass ? "PASS" : "MISS");
            printRow("", "  its walk time, for reference", "whole walk", formatTime(te), formatTime(tr),
                     ratio, "", "");
            notes.push_back(std::string("5: peak resident set of the whole process during the walk (") +
                            (r.peakFromHWM
                                 ? "VmHWM, restarted before each walk"
                                 : "VmRSS sampled every " + std::to_string(kSampleEvery) + " rows") +
                            "); before the walk: " + formatMB(r.engineBaseMB) + " (engine side), " +
                            formatMB(r.rawBaseMB) + " (raw side)");
        } else {
            pass = te <= c.target * tr;
            std::snprintf(target, sizeof target, "<= %.0fx", c.target);
            printRow(c.id, c.title, c.unit, formatTime(te), formatTime(tr), ratio, target,
                     pass ? "PASS" : "MISS");
        }
        misses += pass ? 0 : 1;
        if (!sameChecksum(r.engineChecksum, r.rawChecksum)) {
            ++disagreements;
            notes.push_back(c.id + ": the engine and raw sides did not read the same values (" +
                            std::to_string(r.engineChecksum) + " / " + std::to_string(r.rawChecksum) + ")");
        }
    }
    std::printf("  %s\n", rule.c_str());
    std::printf(
        "  %d of %d targets met. Times: medians over the iterations, engine and raw run alternately.\n",
        shown - misses, shown);
    for (const std::string& n : notes)
        std::printf("  note %s\n", n.c_str());
    std::fflush(stdout);
    return !caseFailed() && disagreements == 0 && bench::inTime(misses == 0);
}

benchmark::internal::Benchmark* timed(benchmark::internal::Benchmark* b, int iterations)
{
    return b->Iterations(bench::size(iterations, 1))->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Record locks stay inside the scratch folder.
    TSession::Default().SetNetFileDir(scratchPath(QStringLiteral("net")));

    timed(benchmark::RegisterBenchmark("1_append_250k_rows", appendCase), 3);
    timed(benchmark::RegisterBenchmark("2_walk_100k_rows", walkCase), 9);
    timed(benchmark::RegisterBenchmark("3_findkey_10k_keys", findKeyCase), 9);
    timed(benchmark::RegisterBenchmark("4_master_1000_moves", masterDetailCase), 9);
    timed(benchmark::RegisterBenchmark("5_walk_1M_rows_memory", memoryCase), 1);
    timed(benchmark::RegisterBenchmark("6_edit_10k_rows_in_transaction", editCase), 5);

    benchmark::RunSpecifiedBenchmarks();
    const bool ok = printSummary();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
