#include "paradox_table.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace paradox {

namespace {

constexpr qint64 JulianDayOfDayZero = 1721425; // day 1 is 1 January of year 1
constexpr qint64 MsPerDay = 86400000;
constexpr int MbChunk = 4096;

std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

bool allZero(const unsigned char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Numbers are big-endian with the sign bit flipped, so that all zero bytes can mean blank.
qint64 storedInteger(const unsigned char* p, int n)
{
    std::uint64_t u = 0;
    for (int i = 0; i < n; ++i)
        u = (u << 8) | p[i];
    const int bits = 8 * n;
    u ^= std::uint64_t(1) << (bits - 1);
    if (bits < 64 && (u & (std::uint64_t(1) << (bits - 1))))
        u |= ~std::uint64_t(0) << bits;
    return qint64(u);
}

// A real: a positive value has its sign bit flipped, a negative one every bit.
double storedReal(const unsigned char* p)
{
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u = (u << 8) | p[i];
    if (u & 0x8000000000000000ULL)
        u ^= 0x8000000000000000ULL;
    else
        u = ~u;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

int levelOf(int version)
{
    if (version == 3 || version == 4)
        return 3;
    if (version >= 5 && version <= 9)
        return 4;
    if (version == 10 || version == 11)
        return 5;
    if (version == 12)
        return 7;
    return 0;
}

// Bytes a field of this type and descriptor size takes in the record; 0 for an impossible one.
int storedSize(FieldType t, int size)
{
    switch (t) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return size >= 1 ? size : 0;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return size == 4 ? 4 : 0;
    case FieldType::Short:
        return size == 2 ? 2 : 0;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return size == 8 ? 8 : 0;
    case FieldType::Logical:
        return size == 1 ? 1 : 0;
    case FieldType::Bcd:
        return size <= 32 ? 17 : 0;
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return size >= 11 ? size : 0;
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
        return size >= 10 ? size : 0;
    }
    return 0;
}

bool knownType(int code)
{
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x09: case 0x0C:
    case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x14: case 0x15: case 0x16: case 0x17:
    case 0x18:
        return true;
    default:
        return false;
    }
}

} // namespace

QString typeLetter(FieldType t)
{
    switch (t) {
    case FieldType::Alpha: return QStringLiteral("A");
    case FieldType::Date: return QStringLiteral("D");
    case FieldType::Short: return QStringLiteral("S");
    case FieldType::Long: return QStringLiteral("I");
    case FieldType::Currency: return QStringLiteral("$");
    case FieldType::Number: return QStringLiteral("N");
    case FieldType::Logical: return QStringLiteral("L");
    case FieldType::Memo: return QStringLiteral("M");
    case FieldType::Blob: return QStringLiteral("B");
    case FieldType::FmtMemo: return QStringLiteral("F");
    case FieldType::Ole: return QStringLiteral("O");
    case FieldType::Graphic: return QStringLiteral("G");
    case FieldType::Time: return QStringLiteral("T");
    case FieldType::Timestamp: return QStringLiteral("@");
    case FieldType::AutoInc: return QStringLiteral("+");
    case FieldType::Bcd: return QStringLiteral("#");
    case FieldType::Bytes: return QStringLiteral("Y");
    }
    return QStringLiteral("?");
}

bool isBlobType(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::FmtMemo || t == FieldType::Ole ||
           t == FieldType::Graphic;
}

int codePageOfSortOrder(const QString& sortOrder)
{
    const QString s = sortOrder.trimmed().toUpper();
    if (s.isEmpty())
        return 0;
    if (s.startsWith(QLatin1String("ANSI")))
        return 1252;
    if (s.contains(QLatin1String("850")))
        return 850;
    if (s.startsWith(QLatin1String("NORDAN")))
        return 865;
    if (s.contains(QLatin1String("CYRR")))
        return 866;
    if (s.startsWith(QLatin1String("HEBREW")))
        return 862;
    if (s.startsWith(QLatin1String("TURK")))
        return 857;
    static const QSet<QString> dos437 = {"ASCII", "INTL", "SWEDFIN", "SPANISH"};
    return dos437.contains(s) ? 437 : 0;
}

QDate dateFromDays(qint64 days) { return QDate::fromJulianDay(days + JulianDayOfDayZero); }
qint64 daysFromDate(const QDate& d) { return d.toJulianDay() - JulianDayOfDayZero; }

// The open files and the text converter of one table.
struct Table::Files
{
    QFile db;
    qint64 dbSize = 0;
    mutable QFile mb;
    mutable qint64 mbSize = -1; // -1: not looked for yet
    iconv_t cd = iconv_t(-1);
    ~Files()
    {
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
};

Table::Table(const QString& path, int fallbackCodePage) : dbPath(path), files(std::make_unique<Files>())
{
    files->db.setFileName(path);
    if (!files->db.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read the table %1: %2").arg(path, files->db.errorString()));
    files->dbSize = files->db.size();
    readHeader(fallbackCodePage);
    readChain();
}

Table::~Table() = default;

void Table::fail(const QString& what) const
{
    if (recordNumber > 0)
        throw Error(QStringLiteral("The table %1 is damaged at record %2: %3").arg(dbPath).arg(recordNumber).arg(what));
    throw Error(QStringLiteral("The table %1 is damaged: %2").arg(dbPath, what));
}

void Table::failMemo(const QString& what) const
{
    if (recordNumber > 0)
        throw Error(QStringLiteral("The memo file of the table %1 is damaged at record %2: %3").arg(dbPath).arg(recordNumber).arg(what));
    throw Error(QStringLiteral("The memo file of the table %1 is damaged: %2").arg(dbPath, what));
}

void Table::readHeader(int fallbackCodePage)
{
    const qint64 size = files->dbSize;
    if (size < 0x58)
        fail(QStringLiteral("the header is cut short"));
    QByteArray fixed = files->db.read(0x78);
    const auto* h = reinterpret_cast<const unsigned char*>(fixed.constData());
    head.recordSize = u16(h + 0x00);
    head.headerSize = u16(h + 0x02);
    head.fileType = h[0x04];
    const int blockCode = h[0x05];
    head.numRecords = u32(h + 0x06);
    head.fileBlocks = u16(h + 0x0C);
    head.firstBlock = u16(h + 0x0E);
    const int numFields = u16(h + 0x21);
    head.keyFields = u16(h + 0x23);
    const std::uint32_t encryption1 = u32(h + 0x25);
    head.fileVersion = h[0x39];
    head.autoIncNext = u32(h + 0x49);
    head.level = levelOf(head.fileVersion);

    if (head.fileType != 0 && head.fileType != 2)
        fail(QStringLiteral("it is no data file (file type %1)").arg(head.fileType));
    if (head.level == 0)
        fail(QStringLiteral("unknown file version %1").arg(head.fileVersion));
    if (blockCode < 1 || blockCode > 32)
        fail(QStringLiteral("block size code %1").arg(blockCode));
    head.blockSize = blockCode * 0x400;
    const int fieldsAt = head.level >= 4 ? 0x78 : 0x58;
    if (head.headerSize < fieldsAt || head.headerSize > size)
        fail(QStringLiteral("header size %1 in a file of %2 bytes").arg(head.headerSize).arg(size));
    if (head.level >= 4 && fixed.size() < 0x78)
        fail(QStringLiteral("the header is cut short"));

    // Levels 4 and up keep the password's code in the second encryption field; the first then
    // holds a fixed pattern (0xFF00FF00 in every table the platform wrote), not a password.
    const std::uint32_t encryption = head.level >= 4 ? u32(h + 0x5C) : encryption1;
    if (encryption != 0)
        throw Error(QStringLiteral("The table %1 is protected by a password and cannot be read").arg(dbPath));

    if (head.level >= 4)
        head.headerCodePage = u16(h + 0x6A);

    files->db.seek(0);
    const QByteArray whole = files->db.read(head.headerSize);
    if (whole.size() != head.headerSize)
        fail(QStringLiteral("the header cannot be read whole"));
    const auto* hd = reinterpret_cast<const unsigned char*>(whole.constData());
    const int hs = head.headerSize;

    if (numFields < 1 || numFields > 255)
        fail(QStringLiteral("%1 fields").arg(numFields));
    const int tableNameSize = head.level >= 7 ? 261 : 79;
    const qint64 namesAt = qint64(fieldsAt) + 2 * numFields + 4 + 4 * numFields + tableNameSize;
    if (namesAt > hs)
        fail(QStringLiteral("%1 fields do not fit in the header").arg(numFields));

    // The table's own name, up to its NUL.
    {
        const char* tn = reinterpret_cast<const char*>(hd + namesAt - tableNameSize);
        head.tableName = QString::fromLatin1(tn, int(qstrnlen(tn, tableNameSize)));
    }

    qint64 at = namesAt;
    auto asciiz = [&](bool required) -> QByteArray {
        const char* s = reinterpret_cast<const char*>(hd + at);
        const qint64 room = hs - at;
        const int n = room > 0 ? int(qstrnlen(s, size_t(room))) : 0;
        if (n >= room) {
            if (required)
                fail(QStringLiteral("the field names run past the header"));
            at = hs;
            return QByteArray(s, int(qMax<qint64>(room, 0)));
        }
        at += n + 1;
        return QByteArray(s, n);
    };

    int recordBytes = 0;
    for (int i = 0; i < numFields; ++i) {
        const int code = hd[fieldsAt + 2 * i];
        const int fsize = hd[fieldsAt + 2 * i + 1];
        if (!knownType(code))
            fail(QStringLiteral("field %1 has the unknown type %2").arg(i + 1).arg(code));
        Field f;
        f.type = FieldType(code);
        f.size = storedSize(f.type, fsize);
        if (f.size == 0)
            fail(QStringLiteral("field %1 of type %2 has the size %3").arg(i + 1).arg(typeLetter(f.type)).arg(fsize));
        if (f.type == FieldType::Bcd)
            f.decimals = fsize;
        offsets << recordBytes;
        recordBytes += f.size;
        fieldList << f;
    }
    if (recordBytes != head.recordSize || head.recordSize == 0)
        fail(QStringLiteral("records of %1 bytes for fields of %2").arg(head.recordSize).arg(recordBytes));
    if (head.recordSize > head.blockSize - 6)
        fail(QStringLiteral("records of %1 bytes in blocks of %2").arg(head.recordSize).arg(head.blockSize));

    QList<QByteArray> rawNames;
    for (int i = 0; i < numFields; ++i)
        rawNames << asciiz(true);
    // The field numbers, then the language driver's name.
    at += 2 * numFields;
    if (at < hs)
        head.sortOrder = QString::fromLatin1(asciiz(false));

    head.codePage = head.headerCodePage ? head.headerCodePage : codePageOfSortOrder(head.sortOrder);
    if (!head.codePage)
        head.codePage = fallbackCodePage;
    const QByteArray from = "CP" + QByteArray::number(head.codePage);
    files->cd = iconv_open("UTF-8", from.constData());
    if (files->cd == iconv_t(-1))
        throw Error(QStringLiteral("The table %1 is in code page %2, which cannot be read here").arg(dbPath).arg(head.codePage));
    for (int i = 0; i < numFields; ++i)
        fieldList[i].name = text(rawNames[i]);
}

// Walks the chain of data blocks once, checking every block against the file, and counts the
// records the blocks hold. The count must be the header's: a block marked empty that the header
// counts records in, or one the header does not know of, refuses the table.
void Table::readChain()
{
    const qint64 size = files->dbSize;
    const int bs = head.blockSize;
    const int rs = head.recordSize;
    const qint64 maxBlocks = (size - head.headerSize) / bs + 1;
    QSet<int> seen;
    qint64 records = 0;
    int number = head.firstBlock;
    while (number != 0) {
        if (seen.contains(number) || seen.size() > maxBlocks)
            fail(QStringLiteral("the chain of blocks returns to block %1").arg(number));
        seen.insert(number);
        const qint64 at = head.headerSize + qint64(number - 1) * bs;
        if (number < 1 || at + 6 > size)
            fail(QStringLiteral("block %1 lies past the end of the file").arg(number));
        files->db.seek(at);
        const QByteArray bh = files->db.read(6);
        if (bh.size() != 6)
            fail(QStringLiteral("block %1 cannot be read").arg(number));
        const auto* b = reinterpret_cast<const unsigned char*>(bh.constData());
        const int next = u16(b);
        // The block header: next, previous, offset of the last record (negative when empty).
        const int lastOffset = std::int16_t(u16(b + 4));
        const int count = lastOffset >= 0 ? lastOffset / rs + 1 : 0;
        if (6 + qint64(count) * rs > bs || at + 6 + qint64(count) * rs > size)
            fail(QStringLiteral("block %1 holds records past its end").arg(number));
        chain << Block{number, at, count};
        records += count;
        number = next;
    }
    if (records != head.numRecords)
        fail(QStringLiteral("its header counts %1 records, its data blocks hold %2").arg(head.numRecords).arg(records));
}

Value Table::oddValue(int field, const QString& what) const
{
    odd << QStringLiteral("record %1, field %2: %3").arg(recordNumber).arg(fieldList[field].name, what);
    return {};
}

int Table::fieldIndex(const QString& name) const
{
    for (int i = 0; i < fieldList.size(); ++i)
        if (fieldList[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Table::text(const QByteArray& bytes) const
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    iconv(files->cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(files->cd, &in, &inLeft, &o, &outLeft) == size_t(-1)) {
            if (errno == E2BIG)
                break;
            // A byte the code page leaves undefined: the replacement character, then go on.
            ++in;
            --inLeft;
            if (outLeft >= 3) {
                std::memcpy(o, "\xEF\xBF\xBD", 3);
                o += 3;
                outLeft -= 3;
            }
        }
    }
    out.truncate(int(o - out.data()));
    return QString::fromUtf8(out);
}

QByteArray Table::blobData(int field, const unsigned char* p) const
{
    const Field& f = fieldList[field];
    const int leader = f.size - 10;
    const unsigned char* tail = p + leader;
    const std::uint32_t offset = u32(tail);
    const std::uint32_t length = u32(tail + 4);
    if (offset == 0) {
        if (length > std::uint32_t(leader))
            fail(QStringLiteral("field %1 holds %2 bytes in a leader of %3").arg(f.name).arg(length).arg(leader));
        return QByteArray(reinterpret_cast<const char*>(p), int(length));
    }

    if (files->mbSize < 0) {
        const QFileInfo info(dbPath);
        const QString wanted = info.completeBaseName() + QStringLiteral(".MB");
        QString found;
        for (const QString& entry : info.dir().entryList(QDir::Files | QDir::Hidden))
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entry == wanted))
                found = entry;
        files->mbSize = 0;
        if (!found.isEmpty()) {
            files->mb.setFileName(info.dir().filePath(found));
            if (files->mb.open(QIODevice::ReadOnly))
                files->mbSize = files->mb.size();
        }
        if (!files->mb.isOpen())
            throw Error(QStringLiteral("The memo file %1 of the table %2 is missing or cannot be read")
                            .arg(info.dir().filePath(wanted), dbPath));
    }
    const qint64 mbSize = files->mbSize;
    const int index = int(offset & 0xFF);
    const qint64 block = qint64(offset & 0xFFFFFF00u);
    auto readAt = [&](qint64 pos, qint64 n) {
        if (pos < 0 || n < 0 || pos + n > mbSize)
            failMemo(QStringLiteral("field %1 points to bytes %2 to %3 of %4").arg(f.name).arg(pos).arg(pos + n).arg(mbSize));
        files->mb.seek(pos);
        QByteArray b = files->mb.read(n);
        if (b.size() != n)
            failMemo(QStringLiteral("bytes %1 to %2 cannot be read").arg(pos).arg(pos + n));
        return b;
    };

    if (index == 0xFF) {
        // A block of its own: type, size in 4 KiB chunks, length, modification number, data.
        const QByteArray bh = readAt(block, 9);
        const auto* b = reinterpret_cast<const unsigned char*>(bh.constData());
        if (b[0] != 0x02)
            failMemo(QStringLiteral("block at %1 has type %2 where a single blob belongs").arg(block).arg(b[0]));
        const qint64 room = qint64(u16(b + 1)) * MbChunk - 9;
        if (qint64(length) > room)
            failMemo(QStringLiteral("a blob of %1 bytes in a block of %2").arg(length).arg(room));
        return readAt(block + 9, length);
    }

    // A sub-allocated 4 KiB block: a 12-byte header, then 64 pointers of 5 bytes.
    if (index >= 64)
        failMemo(QStringLiteral("pointer %1 of the block at %2").arg(index).arg(block));
    const QByteArray bb = readAt(block, MbChunk);
    const auto* b = reinterpret_cast<const unsigned char*>(bb.constData());
    if (b[0] != 0x03)
        failMemo(QStringLiteral("block at %1 has type %2 where small blobs belong").arg(block).arg(b[0]));
    const unsigned char* e = b + 12 + 5 * index;
    const int start = e[0] * 16;
    const int chunks = e[1];
    const int last = e[4];
    if (start == 0 || chunks == 0 || last == 0 || last > 16)
        failMemo(QStringLiteral("field %1 points to a deleted blob").arg(f.name));
    const int allocated = chunks * 16;
    if (qint64(length) > allocated || start + qint64(length) > MbChunk)
        failMemo(QStringLiteral("a blob of %1 bytes at %2 of the block at %3").arg(length).arg(start).arg(block));
    return bb.mid(start, int(length));
}

Value Table::decode(int field, const unsigned char* p) const
{
    const Field& f = fieldList[field];
    if (allZero(p, f.size))
        return {};
    switch (f.type) {
    case FieldType::Alpha: {
        const char* s = reinterpret_cast<const char*>(p);
        return text(QByteArray(s, int(qstrnlen(s, size_t(f.size)))));
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return storedInteger(p, f.size);
    case FieldType::Date: {
        // Day 1 is the first of year 1; a day before it is no date the platform shows.
        const qint64 days = storedInteger(p, 4);
        if (days < 1)
            return {};
        const QDate d = dateFromDays(days);
        if (!d.isValid())
            return oddValue(field, QStringLiteral("day %1 is no date").arg(days));
        return d;
    }
    case FieldType::Time: {
        const qint64 ms = storedInteger(p, 4);
        if (ms < 0 || ms >= MsPerDay)
            return oddValue(field, QStringLiteral("%1 ms is no time of day").arg(ms));
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case FieldType::Currency:
    case FieldType::Number:
        return storedReal(p);
    case FieldType::Timestamp: {
        // Milliseconds since the start of day 0: a moment before day 1 is before year 1.
        const double ms = storedReal(p);
        if (std::isfinite(ms) && ms < double(MsPerDay))
            return {};
        if (!std::isfinite(ms) || ms > 1e17)
            return oddValue(field, QStringLiteral("%1 is no moment").arg(ms, 0, 'g', 17));
        const qint64 whole = qint64(std::floor(ms));
        const QDate d = dateFromDays(whole / MsPerDay);
        if (!d.isValid())
            return oddValue(field, QStringLiteral("%1 is no moment").arg(ms, 0, 'g', 17));
        return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(whole % MsPerDay)), Qt::UTC);
    }
    case FieldType::Logical:
        return (p[0] ^ 0x80) != 0;
    case FieldType::Bcd: {
        // The sign in the top bit of the first byte; 32 digits, the last `decimals` after the
        // point; a negative number has every digit complemented. The platform writes an empty
        // value as the bare decimals byte and zero digits, and a number of more digits than it
        // keeps (about 19) with leftovers after them that are no digits: those digits and all
        // after them are not part of the number.
        if (allZero(p + 1, 16) && !(p[0] & 0xC0))
            return {};
        const bool negative = !(p[0] & 0x80);
        QString digits;
        digits.reserve(32);
        bool past = false;
        for (int i = 0; i < 32; ++i) {
            int nibble = (i % 2 == 0) ? (p[1 + i / 2] >> 4) : (p[1 + i / 2] & 0x0F);
            if (negative)
                nibble = 0x0F - nibble;
            if (nibble > 9) {
                if (i < 32 - f.decimals)
                    return oddValue(field, QStringLiteral("the decimal %1 has no digit in its whole part")
                                               .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), 17).toHex())));
                past = true;
            }
            if (past)
                break;
            digits += QChar('0' + nibble);
        }
        QString whole = digits.left(32 - f.decimals);
        while (whole.size() > 1 && whole.front() == '0')
            whole.remove(0, 1);
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        QString s = (negative ? QStringLiteral("-") : QString()) + whole;
        const QString fraction = digits.mid(32 - f.decimals);
        if (!fraction.isEmpty())
            s += '.' + fraction;
        return s;
    }
    case FieldType::Bytes:
        return QByteArray(reinterpret_cast<const char*>(p), f.size);
    case FieldType::Memo: {
        const QByteArray data = blobData(field, p);
        if (data.isEmpty())
            return {};
        return text(data);
    }
    case FieldType::Graphic: {
        const QByteArray data = blobData(field, p);
        if (data.isEmpty())
            return {};
        if (data.size() < 8)
            return oddValue(field, QStringLiteral("a picture of %1 bytes").arg(data.size()));
        return data.mid(8);
    }
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::Ole: {
        const QByteArray data = blobData(field, p);
        if (data.isEmpty())
            return {};
        return data;
    }
    }
    return {};
}

void Table::forEach(const std::function<bool(const QList<Value>& record)>& row) const
{
    const int rs = head.recordSize;
    QList<Value> record;
    record.reserve(fieldList.size());
    QByteArray buffer;
    odd.clear();
    recordNumber = 0;
    for (const Block& block : chain) {
        if (block.records == 0)
            continue;
        const qint64 n = 6 + qint64(block.records) * rs;
        files->db.seek(block.at);
        buffer = files->db.read(n);
        if (buffer.size() != n)
            fail(QStringLiteral("block %1 cannot be read").arg(block.number));
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
        for (int r = 0; r < block.records; ++r) {
            const unsigned char* p = b + 6 + qint64(r) * rs;
            ++recordNumber;
            record.clear();
            for (int i = 0; i < fieldList.size(); ++i)
                record << decode(i, p + offsets[i]);
            if (!row(record))
                return;
        }
    }
}

QList<QList<Value>> Table::readAll() const
{
    QList<QList<Value>> rows;
    forEach([&](const QList<Value>& r) {
        rows << r;
        return true;
    });
    return rows;
}

} // namespace paradox
