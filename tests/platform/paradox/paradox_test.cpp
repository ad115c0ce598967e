#include <cmath>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "paradox_writer.h"
#include "platform/paradox/paradox_table.h"

using paradox::FieldType;
using paradox::Value;
using pxwrite::FieldSpec;
using pxwrite::TableLayout;

namespace {

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }

QString number(double d)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", d); // as the dump program prints, rounding included
    return QString::fromLatin1(b);
}

// Our reader's values in the dump program's canonical text.
QString canonical(const paradox::Table& t)
{
    QStringList lines;
    const auto rows = t.readAll();
    lines << QStringLiteral("fields %1 records %2").arg(t.fields().size()).arg(rows.size());
    for (const paradox::Field& f : t.fields())
        lines << QStringLiteral("field %1 %2 %3")
                     .arg(f.name)
                     .arg(int(f.type))
                     .arg(f.size);
    for (int r = 0; r < rows.size(); ++r) {
        lines << QStringLiteral("record %1").arg(r);
        for (int i = 0; i < t.fields().size(); ++i) {
            const paradox::Field& f = t.fields()[i];
            const Value& v = rows[r][i];
            QString s;
            if (std::holds_alternative<std::monostate>(v))
                s = QStringLiteral("<blank>");
            else if (auto* q = std::get_if<QString>(&v))
                s = *q;
            else if (auto* n = std::get_if<qint64>(&v))
                s = QString::number(*n);
            else if (auto* d = std::get_if<double>(&v))
                s = number(*d);
            else if (auto* b = std::get_if<bool>(&v))
                s = *b ? QStringLiteral("true") : QStringLiteral("false");
            else if (auto* bytes = std::get_if<QByteArray>(&v))
                s = hex(*bytes);
            else if (auto* date = std::get_if<QDate>(&v))
                s = date->toString(QStringLiteral("yyyy-MM-dd"));
            else if (auto* time = std::get_if<QTime>(&v))
                s = QString::number(time->msecsSinceStartOfDay());
            else if (auto* dt = std::get_if<QDateTime>(&v))
                s = number(double(paradox::daysFromDate(dt->date())) * 86400000.0 + dt->time().msecsSinceStartOfDay());
            s.replace('\\', QLatin1String("\\\\")).replace('\n', QLatin1String("\\n"));
            lines << f.name + '=' + s;
        }
    }
    return lines.join('\n') + '\n';
}

QString pxlibDump(const QString& db)
{
#ifdef PXDUMP
    QProcess p;
    p.start(QStringLiteral(PXDUMP), {db});
    p.waitForFinished(20000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
#else
    Q_UNUSED(db);
    return {};
#endif
}

QByteArray picture()
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 300; ++i)
        b += char(i * 7);
    return b;
}

// Every field type, with a blank, a zero, a negative and a large row; the memos in the leader,
// sub-allocated and in a block of their own.
TableLayout everyType()
{
    TableLayout s;
    s.fields = {{"Naam", FieldType::Alpha, 20},    {"Datum", FieldType::Date},      {"Klein", FieldType::Short},
                {"Groot", FieldType::Long},        {"Bedrag", FieldType::Currency}, {"Getal", FieldType::Number},
                {"Aktief", FieldType::Logical},    {"Tyd", FieldType::Time},        {"Stempel", FieldType::Timestamp},
                {"Nr", FieldType::AutoInc},        {"Desimaal", FieldType::Bcd, 2}, {"Grepe", FieldType::Bytes, 6},
                {"Nota", FieldType::Memo, 20},     {"Blob", FieldType::Blob, 10},   {"Foto", FieldType::Graphic, 10},
                {"Ole", FieldType::Ole, 10}};
    const QString longMemo = QString(3000, 'x') + QStringLiteral(" einde");
    s.rows = {
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, qint64(1), {}, {}, {}, {}, {}, {}},
        {QStringLiteral("0"), QDate(1, 1, 1), qint64(0), qint64(0), 0.0, 0.0, false, QTime(0, 0),
         QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), qint64(2), QStringLiteral("0.00"), QByteArray("\x01", 1),
         QStringLiteral("kort"), QByteArray("b"), {}, {}},
        {QStringLiteral("Négatief"), QDate(1899, 12, 30), qint64(-32767), qint64(-2147483647), -200.0, -0.001,
         true, QTime(23, 59, 59, 999), QDateTime(QDate(1996, 5, 4), QTime(10, 20, 30), Qt::UTC), qint64(3),
         QStringLiteral("-123.45"), QByteArray("\xff\xfe", 2), QStringLiteral("A memo of some length, sub-allocated"),
         QByteArray(100, 'q'), picture(), QByteArray("ole")},
        {QStringLiteral("Groot en lank ...  "), QDate(9999, 12, 31), qint64(32767), qint64(2147483647),
         1.0e15 + 0.25, 1.7976931348623157e308, true, QTime(12, 0), QDateTime(QDate(2021, 12, 31), QTime(23, 59, 59, 998), Qt::UTC),
         qint64(2147483647), QStringLiteral("99999999999999.99"), QByteArray("abcdef"), longMemo, QByteArray(5000, 'z'),
         picture().repeated(10), {}},
    };
    s.autoIncNext = 4;
    return s;
}

// The first line where the two dumps differ, cut short: pictures make long lines. A value that
// pxlib cannot reach (it lies in the memo file) is left out; ReadsValuesByType checks those.
void expectSameLines(const QString& ours, const QString& theirs)
{
    const QStringList a = ours.split('\n');
    const QStringList b = theirs.split('\n');
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QStringLiteral("<none>");
        const QString y = i < b.size() ? b[i] : QStringLiteral("<none>");
        if (x != y && !y.endsWith(QLatin1String("=<error>"))) {
            ADD_FAILURE() << "line " << i + 1 << "\n ours:  " << x.left(160).toStdString() << "\n pxlib: "
                          << y.left(160).toStdString();
            return;
        }
    }
}

class Paradox : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString written(const QString& name, const TableLayout& layout) const
    {
        const QString p = path(name);
        pxwrite::write(p, layout);
        return p;
    }
};

} // namespace

// Our reader and pxlib agree value for value on fixtures in every shape the upgrade meets.
TEST_F(Paradox, AgreesWithAnIndependentReader)
{
#ifndef PXDUMP
    GTEST_SKIP() << "pxlib is not installed";
#endif
    struct Case
    {
        const char* what;
        std::function<TableLayout()> layout;
    };
    auto several = [] {
        TableLayout s;
        s.blockKiB = 1;
        s.fields = {{"No", FieldType::Short}, {"Teks", FieldType::Alpha, 40}, {"Bedrag", FieldType::Currency}};
        for (int i = 0; i < 95; ++i)
            s.rows << QList<Value>{qint64(i), QStringLiteral("ry %1").arg(i), i * 1.25};
        s.recordsPerBlock = 17; // stale bytes after every block's last record
        return s;
    };
    auto level = [](int lvl, int header, int kib) {
        TableLayout s = everyType();
        s.level = lvl;
        s.headerSize = header;
        s.blockKiB = kib;
        return s;
    };
    auto codePage = [](int cp, const char* sortOrder) {
        TableLayout s;
        s.codePage = cp;
        s.sortOrder = QString::fromLatin1(sortOrder);
        s.fields = {{"Naam ê", FieldType::Alpha, 30}, {"Nota", FieldType::Memo, 11}};
        s.rows = {{QStringLiteral("Crêpe en brûlée, naïef: ê ë"), QStringLiteral("Tweë vêrder ë ê, genoeg vir die memo")}};
        return s;
    };
    auto forced = [](pxwrite::BlobPlace place) {
        TableLayout s;
        s.blobPlace = place;
        s.fields = {{"No", FieldType::Short}, {"Nota", FieldType::Memo, 15}, {"Foto", FieldType::Graphic, 10}};
        s.rows = {{qint64(1), QStringLiteral("kort"), picture()}, {qint64(2), QStringLiteral("nog een"), QByteArray("tiny")}};
        return s;
    };
    const Case cases[] = {
        {"every type at level 4", [] { return everyType(); }},
        {"several blocks with stale bytes", several},
        {"level 3", [&] { return level(3, 0x800, 2); }},
        {"level 5", [&] { return level(5, 0x800, 4); }},
        {"level 7, 0x1000 header, 16 KiB blocks", [&] { return level(7, 0x1000, 16); }},
        {"code page 437", [&] { return codePage(437, "intl"); }},
        {"code page 850", [&] { return codePage(850, "intl850"); }},
        {"code page 1252", [&] { return codePage(1252, "ANSIINTL"); }},
        {"blobs sub-allocated although they fit the leader", [&] { return forced(pxwrite::BlobPlace::SubAllocated); }},
        {"blobs in blocks of their own", [&] { return forced(pxwrite::BlobPlace::OwnBlock); }},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = written(QStringLiteral("T%1.DB").arg(k++), c.layout());
        const paradox::Table t(p);
        expectSameLines(canonical(t), pxlibDump(p));
    }
}

// What the values are, independently of any other reader.
TEST_F(Paradox, ReadsValuesByType)
{
    const TableLayout layout = everyType();
    const paradox::Table t(written("ALL.DB", layout));
    EXPECT_EQ(t.header().level, 4);
    EXPECT_EQ(t.header().autoIncNext, 4);
    const auto rows = t.readAll();
    ASSERT_EQ(rows.size(), layout.rows.size());
    // Blank apart from zero.
    for (int i = 0; i < layout.fields.size(); ++i) {
        if (layout.fields[i].type != FieldType::AutoInc) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][i])) << i;
        }
    }
    EXPECT_EQ(std::get<qint64>(rows[1][2]), 0);
    EXPECT_EQ(std::get<double>(rows[1][4]), 0.0);
    EXPECT_FALSE(std::get<bool>(rows[1][6]));
    EXPECT_EQ(std::get<QString>(rows[2][0]), QStringLiteral("Négatief"));
    EXPECT_EQ(std::get<double>(rows[2][4]), -200.0);
    EXPECT_EQ(std::get<QString>(rows[2][10]), QStringLiteral("-123.45"));
    EXPECT_EQ(std::get<QByteArray>(rows[2][14]), picture()); // the 8 bytes before the image left out
    EXPECT_EQ(std::get<QString>(rows[3][12]).size(), 3006);
    EXPECT_EQ(std::get<QByteArray>(rows[3][13]), QByteArray(5000, 'z'));
    EXPECT_EQ(std::get<QDate>(rows[3][1]), QDate(9999, 12, 31));
}

// The stored bytes the descriptions give, written by hand into a record.
TEST_F(Paradox, DecodesTheDocumentedBytes)
{
    TableLayout s;
    s.fields = {{"D", FieldType::Date}, {"A", FieldType::Number}, {"B", FieldType::Currency}};
    s.rows = {{QDate(2000, 1, 1), 1.0, 1.0}};
    const QString p = written("BYTES.DB", s);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(0x800 + 6);
    f.write(QByteArray::fromHex("800B1ECF" "C059200000000000" "3F96FFFFFFFFFFFF"));
    f.close();
    const auto rows = paradox::Table(p).readAll();
    EXPECT_EQ(std::get<QDate>(rows[0][0]), QDate(1996, 5, 4));
    EXPECT_EQ(paradox::daysFromDate(QDate(1996, 5, 4)), 728783);
    EXPECT_EQ(std::get<double>(rows[0][1]), 100.5);
    EXPECT_EQ(std::get<double>(rows[0][2]), -200.0);
}

// The chain of blocks gives the order, not the blocks' places in the file.
TEST_F(Paradox, FollowsTheChainOfBlocks)
{
    TableLayout s;
    s.blockKiB = 1;
    s.recordsPerBlock = 3;
    s.reverseBlocks = true;
    s.fields = {{"No", FieldType::Long}};
    for (int i = 1; i <= 10; ++i)
        s.rows << QList<Value>{qint64(i)};
    const auto rows = paradox::Table(written("CHAIN.DB", s)).readAll();
    ASSERT_EQ(rows.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(std::get<qint64>(rows[i][0]), i + 1);
}

// Text from the header's code page, else the language driver's, else the setting.
TEST_F(Paradox, ChoosesTheCodePage)
{
    struct Case
    {
        int header;
        const char* sortOrder;
        int fallback;
        int expected;
    } cases[] = {{850, "ANSIINTL", 1252, 850}, {0, "intl850", 1252, 850}, {0, "ascii", 1252, 437},
                 {0, "ANSIINTL", 437, 1252}, {0, "unknown", 850, 850}};
    int k = 0;
    for (const Case& c : cases) {
        TableLayout s;
        s.codePage = c.header;
        s.sortOrder = QString::fromLatin1(c.sortOrder);
        s.fields = {{"T", FieldType::Alpha, 10}};
        // Written in the code page the reader should choose.
        const QString p = path(QStringLiteral("CP%1.DB").arg(k++));
        {
            TableLayout w = s;
            w.codePage = c.expected;
            w.rows = {{QStringLiteral("ê ë")}};
            pxwrite::write(p, w);
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(0x6A);
            const char cp[2] = {char(c.header & 0xFF), char(c.header >> 8)};
            f.write(cp, 2);
        }
        const paradox::Table t(p, c.fallback);
        EXPECT_EQ(t.header().codePage, c.expected) << c.sortOrder;
        EXPECT_EQ(std::get<QString>(t.readAll()[0][0]), QStringLiteral("ê ë")) << c.sortOrder;
    }
}

// A damaged or protected table is an error that names the file, never a crash or a read
// outside it (the suite also runs under the sanitizers).
TEST_F(Paradox, RefusesDamagedFilesNamingThem)
{
    auto base = [] {
        TableLayout s;
        s.fields = {{"No", FieldType::Short}, {"Nota", FieldType::Memo, 11}};
        s.rows = {{qint64(1), QStringLiteral("a memo that lies in the memo file")}};
        return s;
    };
    auto patch = [](const QString& p, qint64 at, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(bytes);
    };
    auto truncate = [](const QString& p, qint64 size) { QFile::resize(p, size); };
    struct Case
    {
        const char* what;
        std::function<void(const QString& db, const QString& mb)> damage;
        const char* named; // the file the message names
        bool protectedTable = false;
    } cases[] = {
        {"a truncated header", [&](const QString& db, const QString&) { truncate(db, 0x40); }, "DB"},
        {"a header size past the file", [&](const QString& db, const QString&) { truncate(db, 0x600); }, "DB"},
        {"a field count past the header",
         [&](const QString& db, const QString&) { patch(db, 0x21, QByteArray("\xff\x00", 2)); }, "DB"},
        {"a block pointer past the end",
         [&](const QString& db, const QString&) { patch(db, 0x0E, QByteArray("\x00\x02", 2)); }, "DB"},
        {"a chain that returns", [&](const QString& db, const QString&) { patch(db, 0x800, QByteArray("\x01\x00", 2)); }, "DB"},
        {"a record past its block",
         [&](const QString& db, const QString&) { patch(db, 0x804, QByteArray("\xf0\x07", 2)); }, "DB"},
        {"a cut data block", [&](const QString& db, const QString&) { truncate(db, 0x800 + 8); }, "DB"},
        {"a memo offset past the memo file",
         [&](const QString& db, const QString&) { patch(db, 0x800 + 6 + 2 + 1, QByteArray("\x3f\x00\x10\x00", 4)); }, "DB"},
        {"a memo length past its block",
         [&](const QString& db, const QString&) { patch(db, 0x800 + 6 + 2 + 1 + 4, QByteArray("\x00\x20\x00\x00", 4)); }, "DB"},
        {"a truncated memo file", [&](const QString&, const QString& mb) { truncate(mb, 0x1000 + 12); }, "DB"},
        {"a missing memo file", [&](const QString&, const QString& mb) { QFile::remove(mb); }, "MB"},
        {"a password-protected table", {}, "DB", true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableLayout s = base();
        s.passwordProtected = c.protectedTable;
        s.blobPlace = pxwrite::BlobPlace::SubAllocated;
        const QString name = QStringLiteral("BAD%1").arg(k++);
        const QString db = written(name + ".DB", s);
        if (c.damage)
            c.damage(db, path(name + ".MB"));
        try {
            const paradox::Table t(db);
            t.readAll();
            ADD_FAILURE() << "no error";
        } catch (const paradox::Error& e) {
            EXPECT_TRUE(e.message().contains(name + '.' + c.named)) << e.message().toStdString();
            if (c.protectedTable) {
                EXPECT_TRUE(e.message().contains("password")) << e.message().toStdString();
            }
        }
    }
}

namespace {

QString sample(const QString& name) { return QStringLiteral(VL_FIXTURES "/paradox_samples/") + name; }

QString textOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void patchFile(const QString& p, qint64 at, const QByteArray& bytes)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

struct SampleCase
{
    const char* table;
    int level;
    QList<FieldType> types;
};

// Every table the platform wrote that the fixtures hold: every type and every level there.
const QList<SampleCase>& sampleCases()
{
    static const QList<SampleCase> cases = {
        {"bcd.db", 5, {FieldType::Bcd, FieldType::Bcd, FieldType::Bcd}},
        {"date35.db", 3, {FieldType::Date}},
        {"date4.db", 4, {FieldType::Date}},
        {"date5.db", 5, {FieldType::Date, FieldType::Time}},
        {"date7.db", 5, {FieldType::Date, FieldType::Time}},
        {"logical.db", 5, {FieldType::Logical}},
        {"long.db", 5, {FieldType::AutoInc, FieldType::Long}},
        {"memo.db", 5, {FieldType::AutoInc, FieldType::Memo}},
        {"time.db", 5, {FieldType::Time}},
        {"timestamp.db", 5, {FieldType::Timestamp}},
    };
    return cases;
}

} // namespace

// Each sample table read field by field gives what pxlib read from it (the fixture text). pxlib
// cannot reach a value in a memo file: such a value must begin with the record's own leader and
// have the length the record gives.
TEST(ParadoxSamples, ReadFieldByFieldAsPxlibReadsThem)
{
    for (const SampleCase& c : sampleCases()) {
        SCOPED_TRACE(c.table);
        const QString db = sample(QString::fromLatin1(c.table));
        const QString expectedPath =
            sample(QStringLiteral("expected/") + QFileInfo(db).completeBaseName() + QStringLiteral(".txt"));
        const QString expected = textOf(expectedPath);
#ifdef PXDUMP
        EXPECT_EQ(pxlibDump(db), expected) << "the fixture text is no longer what pxlib reads";
#endif
        const paradox::Table t(db);
        EXPECT_EQ(t.header().level, c.level);
        QList<FieldType> types;
        for (const paradox::Field& f : t.fields())
            types << f.type;
        EXPECT_EQ(types, c.types);
        EXPECT_TRUE(t.oddValues().isEmpty());

        const QStringList ours = canonical(t).split('\n');
        const QStringList theirs = expected.split('\n');
        ASSERT_EQ(ours.size(), theirs.size()) << canonical(t).toStdString();
        for (int i = 0; i < ours.size(); ++i) {
            if (theirs[i].endsWith(QLatin1String("=<error>")))
                continue;
            EXPECT_EQ(ours[i], theirs[i]) << "line " << i + 1;
        }
    }

    // The memo of the first record lies in memo.mb: 250 bytes of leader in the record, then the
    // pointer and the length.
    const paradox::Table memo(sample("memo.db"));
    const QByteArray db = bytesOf(sample("memo.db"));
    const int record = 0x800 + 6;
    const int leader = 250 - 10;
    const QByteArray head = db.mid(record + 4, leader);
    const quint32 length = quint32(quint8(db[record + 4 + leader + 4])) | quint32(quint8(db[record + 4 + leader + 5])) << 8 |
                           quint32(quint8(db[record + 4 + leader + 6])) << 16;
    const QString value = std::get<QString>(memo.readAll()[0][1]);
    EXPECT_EQ(value.toLatin1().size(), int(length));
    EXPECT_TRUE(value.toLatin1().startsWith(head));
    EXPECT_TRUE(value.endsWith(QLatin1String("1234567890\n"))) << value.right(20).toStdString();
}

// The writer of test tables writes what the platform writes: each sample rebuilt from its own
// fields and values has the sample's bytes wherever the format defines them (the platform leaves
// its memory addresses and times in the rest).
TEST(ParadoxSamples, TheTestWriterWritesHeadersAndRecordsAsThePlatformDoes)
{
    QTemporaryDir dir;
    for (const SampleCase& c : sampleCases()) {
        SCOPED_TRACE(c.table);
        const QString db = sample(QString::fromLatin1(c.table));
        const paradox::Table t(db);
        TableLayout s;
        s.level = t.header().level;
        s.headerSize = t.header().headerSize;
        s.blockKiB = t.header().blockSize / 1024;
        s.codePage = t.header().headerCodePage;
        s.sortOrder = t.header().sortOrder;
        s.keyFields = t.header().keyFields;
        s.autoIncNext = t.header().autoIncNext;
        s.staleBytes = false;
        for (const paradox::Field& f : t.fields())
            s.fields << FieldSpec{f.name, f.type, f.type == FieldType::Bcd ? f.decimals : f.size};
        s.rows = t.readAll();
        const QString ours = dir.filePath(QString::fromLatin1(c.table));
        pxwrite::write(ours, s);

        const QByteArray a = bytesOf(db);
        const QByteArray b = bytesOf(ours);
        const int n = int(t.fields().size());
        const int fieldsAt = s.level >= 4 ? 0x78 : 0x58;
        const int tableNameAt = fieldsAt + 2 * n + 4 + 4 * n;
        const int namesAt = tableNameAt + (s.level >= 7 ? 261 : 79);
        const int namesEnd = int(a.indexOf(t.header().sortOrder.toLatin1(), namesAt)) + int(t.header().sortOrder.size()) + 1;
        struct Range
        {
            const char* what;
            int from;
            int to;
        };
        QList<Range> ranges = {{"sizes, type, block size, count and blocks", 0x00, 0x12},
                               {"fields, key fields and first encryption field", 0x21, 0x29},
                               {"file version and used blocks", 0x39, 0x3C},
                               {"auto-increment value", 0x49, 0x4D},
                               {"field descriptors", fieldsAt, fieldsAt + 2 * n},
                               {"field names, numbers and sort order", namesAt, namesEnd}};
        if (s.level >= 4)
            ranges << Range{"file versions and second encryption field", 0x58, 0x60}
                   << Range{"highest field number", 0x64, 0x66} << Range{"code page", 0x6A, 0x6C};
        for (const Range& r : ranges)
            EXPECT_EQ(hex(a.mid(r.from, r.to - r.from)), hex(b.mid(r.from, r.to - r.from))) << r.what;

        // The data block: its header, then every record field by field, but for values in the
        // memo file (their pointers) and decimals with leftovers past their digits.
        const int at = t.header().headerSize;
        EXPECT_EQ(hex(a.mid(at, 6)), hex(b.mid(at, 6))) << "block header";
        const int rs = t.header().recordSize;
        for (int r = 0; r < s.rows.size(); ++r) {
            int offset = at + 6 + r * rs;
            for (int i = 0; i < n; ++i) {
                const paradox::Field& f = t.fields()[i];
                const int size = f.size;
                const auto* text = std::get_if<QString>(&s.rows[r][i]);
                const bool leftovers = f.type == FieldType::Bcd && text && text->section('.', 1).size() < f.decimals;
                if (!paradox::isBlobType(f.type) && !leftovers) {
                    EXPECT_EQ(hex(a.mid(offset, size)), hex(b.mid(offset, size))) << "record " << r << " field " << f.name.toStdString();
                }
                offset += size;
            }
        }
    }
}

// Damaged copies of the platform's own tables: each refused with a message naming the file,
// never a crash, a read outside the file or a hang.
TEST(ParadoxSamples, DamagedCopiesAreRefusedNamingTheFile)
{
    QTemporaryDir dir;
    auto flip = [](qint64 at) {
        return [at](const QString& p) {
            QByteArray b = bytesOf(p);
            b[at] = char(b[at] ^ 0xFF);
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(b);
        };
    };
    auto cut = [](qint64 size) { return [size](const QString& p) { QFile::resize(p, size); }; };
    auto put = [](qint64 at, QByteArray bytes) { return [at, bytes](const QString& p) { patchFile(p, at, bytes); }; };
    struct Case
    {
        const char* what;
        std::function<void(const QString&)> damage;
        const char* says;
    } cases[] = {
        {"cut inside the fixed header", cut(0x30), "cut short"},
        {"cut before the field names end", cut(0xC0), "header size"},
        {"cut at the end of the header", cut(0x800), "block 1"},
        {"cut inside the first record", cut(0x80A), "block 1"},
        {"record size flipped", flip(0x00), "records of"},
        {"header size flipped", flip(0x03), "header size"},
        {"file type flipped", flip(0x04), "file type"},
        {"block size flipped", flip(0x05), "block size"},
        {"record count flipped", flip(0x06), "records"},
        {"first block flipped", flip(0x0E), "block"},
        {"field count flipped", flip(0x21), "field"},
        {"file version flipped", flip(0x39), "file version"},
        {"second encryption field flipped", flip(0x5C), "password"},
        {"first field type flipped", flip(0x78), "unknown type"},
        {"a huge record count", put(0x06, QByteArray("\xff\xff\xff\xff", 4)), "4294967295"},
        {"a record count of one more", put(0x06, QByteArray("\x06\x00\x00\x00", 4)), "counts 6 records, its data blocks hold 5"},
        {"no first block", put(0x0E, QByteArray("\x00\x00", 2)), "hold 0"},
        {"a first block past the end", put(0x0E, QByteArray("\x40\x00", 2)), "block 64"},
        {"a block that points to itself", put(0x800, QByteArray("\x01\x00", 2)), "returns to block 1"},
        {"a block that points past the end", put(0x800, QByteArray("\xff\x7f", 2)), "block 32767"},
        {"a block marked empty", put(0x804, QByteArray("\xf8\xff", 2)), "hold 0"},
        {"a last record past the block", put(0x804, QByteArray("\xf8\x07", 2)), "past its end"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("DAMAGED%1.db").arg(k++);
        const QString p = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(sample("date7.db"), p));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
        c.damage(p);
        try {
            const paradox::Table t(p);
            t.readAll();
            ADD_FAILURE() << "no error";
        } catch (const paradox::Error& e) {
            EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
    }
}

namespace {
// A decimal's first byte, then `zeros` zero bytes.
QByteArray bcd(const char* first, int zeros) { return QByteArray::fromHex(first) + QByteArray(zeros, '\0'); }
} // namespace

// The values the platform stores that are no plain value: read as empty or as the platform
// reads them, and never a refusal of the table.
TEST_F(Paradox, ReadsOddStoredValuesWithoutRefusingTheTable)
{
    struct Case
    {
        const char* what;
        FieldSpec field;
        QByteArray stored;
        Value expected; // monostate: empty
        bool noted;     // listed among the odd values
    };
    const Case cases[] = {
        {"a blank decimal: the decimals byte and zero digits", {"B", FieldType::Bcd, 2},
         bcd("02", 16), {}, false},
        {"a blank decimal of no decimals", {"B", FieldType::Bcd, 0},
         bcd("00", 16), {}, false},
        {"a zero decimal", {"B", FieldType::Bcd, 2}, bcd("c2", 16),
         QStringLiteral("0.00"), false},
        {"digits past the precision", {"B", FieldType::Bcd, 32},
         QByteArray::fromHex("e01229999999999999980b00e00000bf4a"), QStringLiteral("0.1229999999999999980"), false},
        {"negative digits past the precision", {"B", FieldType::Bcd, 32},
         QByteArray::fromHex("60edd666666666666667f4ff1fffff40b5"), QStringLiteral("-0.1229999999999999980"), false},
        {"leftovers in the whole part", {"B", FieldType::Bcd, 2},
         bcd("c2", 14) + QByteArray::fromHex("ab01"), {}, true},
        {"a date of day 0, before year 1", {"D", FieldType::Date}, QByteArray::fromHex("80000000"), {}, false},
        {"a date before day 0", {"D", FieldType::Date}, QByteArray::fromHex("7fffff00"), {}, false},
        {"the first day of year 1", {"D", FieldType::Date}, QByteArray::fromHex("80000001"), QDate(1, 1, 1), false},
        {"a timestamp of zero", {"T", FieldType::Timestamp}, QByteArray::fromHex("8000000000000000"), {}, false},
        {"a timestamp within day 0", {"T", FieldType::Timestamp}, QByteArray::fromHex("c16d8d8400000000"), {}, false},
        {"a negative timestamp", {"T", FieldType::Timestamp}, QByteArray::fromHex("3f6bffffffffffff"), {}, false},
        {"a timestamp that is no number", {"T", FieldType::Timestamp}, QByteArray::fromHex("fff8000000000000"), {}, true},
        {"a time past the day", {"T", FieldType::Time}, QByteArray::fromHex("85265c00"), {}, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.stored.size(), pxwrite::recordSize({c.field}));
        TableLayout s;
        s.fields = {{"No", FieldType::Short}, c.field};
        s.rows = {{qint64(1), {}}, {qint64(2), {}}, {qint64(3), {}}};
        const QString p = written(QStringLiteral("ODD%1.DB").arg(k++), s);
        patchFile(p, 0x800 + 6 + (2 + c.stored.size()) + 2, c.stored); // the second record's field
        const paradox::Table t(p);
        const auto rows = t.readAll();
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(std::get<qint64>(rows[2][0]), 3);
        EXPECT_EQ(rows[1][1], c.expected);
        EXPECT_EQ(t.oddValues().size(), c.noted ? 1 : 0) << t.oddValues().join('\n').toStdString();
        if (c.noted) {
            EXPECT_TRUE(t.oddValues().value(0).startsWith(QStringLiteral("record 2, field %1: ").arg(c.field.name)))
                << t.oddValues().value(0).toStdString();
        }
    }
}
