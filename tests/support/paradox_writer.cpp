#include "paradox_writer.h"

#include <cmath>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pxwrite {

using paradox::FieldType;
using paradox::Value;

namespace {

void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray encodeText(const QString& s, int codePage)
{
    const QByteArray utf8 = s.toUtf8();
    const QByteArray to = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open(to.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("no converter for code page " + std::to_string(codePage));
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        throw std::runtime_error("text outside code page " + std::to_string(codePage));
    out.truncate(int(o - out.data()));
    return out;
}

QByteArray bigEndian(std::uint64_t u, int n)
{
    QByteArray b(n, '\0');
    for (int i = n - 1; i >= 0; --i) {
        b[i] = char(u & 0xFF);
        u >>= 8;
    }
    return b;
}

QByteArray storedInteger(qint64 v, int n)
{
    std::uint64_t u = std::uint64_t(v);
    if (n < 8)
        u &= (std::uint64_t(1) << (8 * n)) - 1;
    u ^= std::uint64_t(1) << (8 * n - 1);
    return bigEndian(u, n);
}

QByteArray storedReal(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    if (u & 0x8000000000000000ULL)
        u = ~u;
    else
        u ^= 0x8000000000000000ULL;
    return bigEndian(u, 8);
}

QByteArray storedBcd(const QString& text, int decimals)
{
    QString s = text.trimmed();
    const bool negative = s.startsWith('-');
    if (negative || s.startsWith('+'))
        s.remove(0, 1);
    QString whole = s.section('.', 0, 0);
    QString frac = s.section('.', 1, 1);
    frac = frac.leftJustified(decimals, '0', true);
    QString digits = (whole + frac).rightJustified(32, '0', true);
    QByteArray b(17, '\0');
    b[0] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int i = 0; i < 32; ++i) {
        int nibble = digits[i].unicode() - '0';
        if (negative)
            nibble = 0x0F - nibble;
        if (i % 2 == 0)
            b[1 + i / 2] = char(nibble << 4);
        else
            b[1 + i / 2] = char(b[1 + i / 2] | nibble);
    }
    return b;
}

int fieldBytes(const FieldSpec& f)
{
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        return f.size;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Short:
        return 2;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    default:
        return f.size ? f.size : 10;
    }
}

int descriptorSize(const FieldSpec& f)
{
    return f.type == FieldType::Bcd ? f.size : fieldBytes(f);
}

// The memo file being built: a 4 KiB header, then blocks.
struct MemoFile
{
    QByteArray bytes;
    int subBlock = -1; // offset of the sub-allocated block being filled
    int nextEntry = 0x3F;
    int nextChunk = 0x150 / 16;

    MemoFile()
    {
        bytes = QByteArray(4096, '\0');
        bytes[0] = 0x00;
        put16(bytes, 1, 1);
        put16(bytes, 3, 1);
        put16(bytes, 0x0B, 0x1000);
        put16(bytes, 0x0D, 0x1000);
        bytes[0x10] = 0x10;
        put16(bytes, 0x11, 0x40);
        put16(bytes, 0x13, 0x800);
    }

    quint32 ownBlock(const QByteArray& data)
    {
        const int at = bytes.size();
        const int chunks = int((data.size() + 9 + 4095) / 4096);
        QByteArray block(chunks * 4096, '\0');
        block[0] = 0x02;
        put16(block, 1, chunks);
        put32(block, 3, quint32(data.size()));
        put16(block, 7, 1);
        std::memcpy(block.data() + 9, data.constData(), size_t(data.size()));
        bytes += block;
        return quint32(at) | 0xFF;
    }

    quint32 subAllocated(const QByteArray& data)
    {
        const int chunks = int((data.size() + 15) / 16);
        if (subBlock < 0 || nextEntry < 0 || nextChunk + chunks > 256) {
            subBlock = bytes.size();
            QByteArray block(4096, '\0');
            block[0] = 0x03;
            put16(block, 1, 1);
            bytes += block;
            nextEntry = 0x3F;
            nextChunk = 0x150 / 16;
        }
        const int entry = subBlock + 12 + 5 * nextEntry;
        bytes[entry] = char(nextChunk);
        bytes[entry + 1] = char(chunks);
        put16(bytes, entry + 2, 1);
        bytes[entry + 4] = char(data.size() - (chunks - 1) * 16);
        std::memcpy(bytes.data() + subBlock + nextChunk * 16, data.constData(), size_t(data.size()));
        const quint32 pointer = quint32(subBlock) | quint32(nextEntry);
        --nextEntry;
        nextChunk += chunks;
        return pointer;
    }
};

QByteArray blobBytes(const FieldSpec& f, const Value& v, const TableLayout& layout)
{
    if (f.type == FieldType::Memo)
        return encodeText(std::get<QString>(v), layout.codePage ? layout.codePage : 1252);
    QByteArray data = std::get<QByteArray>(v);
    if (f.type == FieldType::Graphic)
        data = layout.graphicPrefix + data;
    return data;
}

} // namespace

int recordSize(const QList<FieldSpec>& fields)
{
    int n = 0;
    for (const FieldSpec& f : fields)
        n += fieldBytes(f);
    return n;
}

QByteArray encodeFixed(const FieldSpec& f, const Value& v, int codePage)
{
    const int n = fieldBytes(f);
    if (std::holds_alternative<std::monostate>(v))
        return QByteArray(n, '\0');
    switch (f.type) {
    case FieldType::Alpha: {
        QByteArray b = encodeText(std::get<QString>(v), codePage ? codePage : 1252);
        b.truncate(n);
        return b.leftJustified(n, '\0');
    }
    case FieldType::Bytes:
        return std::get<QByteArray>(v).leftJustified(n, '\0', true);
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return storedInteger(std::get<qint64>(v), n);
    case FieldType::Date:
        return storedInteger(paradox::daysFromDate(std::get<QDate>(v)), 4);
    case FieldType::Time:
        return storedInteger(std::get<QTime>(v).msecsSinceStartOfDay(), 4);
    case FieldType::Timestamp: {
        const QDateTime dt = std::get<QDateTime>(v);
        return storedReal(double(paradox::daysFromDate(dt.date())) * 86400000.0 + dt.time().msecsSinceStartOfDay());
    }
    case FieldType::Currency:
    case FieldType::Number:
        return storedReal(std::get<double>(v));
    case FieldType::Logical:
        return QByteArray(1, std::get<bool>(v) ? char(0x81) : char(0x80));
    case FieldType::Bcd:
        return storedBcd(std::get<QString>(v), f.size);
    default:
        throw std::runtime_error("not a fixed-size field");
    }
}

void write(const QString& dbPath, const TableLayout& layout)
{
    const int n = int(layout.fields.size());
    const int rs = recordSize(layout.fields);
    const int bs = layout.blockKiB * 1024;
    const int perBlock = layout.recordsPerBlock ? layout.recordsPerBlock : (bs - 6) / rs;
    const int fileVersion = layout.level == 3 ? 4 : layout.level == 4 ? 9 : layout.level == 5 ? 11 : 12;
    const int fieldsAt = layout.level >= 4 ? 0x78 : 0x58;
    const int tableNameSize = layout.level >= 7 ? 261 : 79;

    MemoFile memo;
    bool memoUsed = false;

    // The records.
    QList<QByteArray> records;
    for (const QList<Value>& row : layout.rows) {
        QByteArray r;
        for (int i = 0; i < n; ++i) {
            const FieldSpec& f = layout.fields[i];
            const Value& v = i < row.size() ? row[i] : Value{};
            if (!paradox::isBlobType(f.type)) {
                r += encodeFixed(f, v, layout.codePage);
                continue;
            }
            const int leader = f.size - 10;
            QByteArray field(f.size, '\0');
            if (!std::holds_alternative<std::monostate>(v)) {
                const QByteArray data = blobBytes(f, v, layout);
                quint32 pointer = 0;
                const bool inLeader = layout.blobPlace == BlobPlace::Auto && data.size() <= leader;
                if (!inLeader) {
                    memoUsed = true;
                    pointer = (layout.blobPlace == BlobPlace::OwnBlock ||
                               (layout.blobPlace == BlobPlace::Auto && data.size() >= 2048))
                                  ? memo.ownBlock(data)
                                  : memo.subAllocated(data);
                }
                std::memcpy(field.data(), data.constData(), size_t(qMin<qsizetype>(leader, data.size())));
                put32(field, leader, pointer);
                put32(field, leader + 4, quint32(data.size()));
                put16(field, leader + 8, 1);
            }
            r += field;
        }
        records << r;
    }

    // The blocks, each with next, previous and the offset of its last record.
    const int blockCount = records.isEmpty() ? 0 : int((records.size() + perBlock - 1) / perBlock);
    QList<QByteArray> blocks(blockCount);
    QList<int> order; // chain position -> block number
    for (int i = 0; i < blockCount; ++i)
        order << (layout.reverseBlocks ? blockCount - i : i + 1);
    for (int c = 0; c < blockCount; ++c) {
        QByteArray b(bs, '\0');
        const int first = c * perBlock;
        const int count = int(qMin<qsizetype>(perBlock, records.size() - first));
        put16(b, 0, c + 1 < blockCount ? order[c + 1] : 0);
        put16(b, 2, c > 0 ? order[c - 1] : 0);
        put16(b, 4, (count - 1) * rs);
        for (int k = 0; k < count; ++k)
            std::memcpy(b.data() + 6 + k * rs, records[first + k].constData(), size_t(rs));
        if (layout.staleBytes)
            for (int k = 6 + count * rs; k < bs; ++k)
                b[k] = char(0xA5 ^ (k & 0x3F));
        blocks[order[c] - 1] = b;
    }

    // The header, grown in steps of 2 KiB when the field names need more room.
    int headerSize = layout.headerSize;
    {
        int names = 0;
        for (const FieldSpec& f : layout.fields)
            names += int(encodeText(f.name, layout.codePage ? layout.codePage : 1252).size()) + 1;
        const int needed = fieldsAt + 6 * n + 4 + tableNameSize + names + 2 * n + int(layout.sortOrder.size()) + 1;
        while (headerSize < needed)
            headerSize += 0x800;
    }
    QByteArray h(headerSize, '\0');
    put16(h, 0x00, rs);
    put16(h, 0x02, headerSize);
    h[0x04] = char(layout.keyFields > 0 ? 0 : 2);
    h[0x05] = char(layout.blockKiB);
    put32(h, 0x06, quint32(records.size()));
    put16(h, 0x0A, blockCount);
    put16(h, 0x0C, blockCount);
    put16(h, 0x0E, blockCount ? order.first() : 0);
    put16(h, 0x10, blockCount);
    put16(h, 0x21, n);
    put16(h, 0x23, layout.keyFields);
    // The password's code: at level 3 in the first encryption field; from level 4 in the second,
    // the first then holding the fixed pattern every such table of the platform carries.
    const quint32 code = 0x5A17C0DE;
    if (layout.level >= 4)
        put32(h, 0x25, 0xFF00FF00u);
    else
        put32(h, 0x25, layout.passwordProtected ? code : 0);
    h[0x29] = char(0xB7);
    h[0x39] = char(fileVersion);
    put16(h, 0x3A, blockCount);
    put16(h, 0x3E, 0x0F1F);
    put32(h, 0x49, quint32(layout.autoIncNext));
    if (layout.level >= 4) {
        put16(h, 0x58, 0x0100 + fileVersion);
        put16(h, 0x5A, 0x0100 + fileVersion);
        put32(h, 0x5C, layout.passwordProtected ? code : 0);
        put16(h, 0x64, n + 1);
        put16(h, 0x6A, layout.codePage);
    }
    int at = fieldsAt;
    for (const FieldSpec& f : layout.fields) {
        h[at++] = char(int(f.type));
        h[at++] = char(descriptorSize(f));
    }
    at += 4 + 4 * n;
    const QByteArray tableName = QFileInfo(dbPath).fileName().toLatin1();
    std::memcpy(h.data() + at, tableName.constData(), size_t(qMin<qsizetype>(tableName.size(), tableNameSize - 1)));
    at += tableNameSize;
    auto putAsciiz = [&](const QByteArray& s) {
        if (at + s.size() + 1 > h.size())
            throw std::runtime_error("the header is too small");
        std::memcpy(h.data() + at, s.constData(), size_t(s.size()));
        at += int(s.size()) + 1;
    };
    for (const FieldSpec& f : layout.fields)
        putAsciiz(encodeText(f.name, layout.codePage ? layout.codePage : 1252));
    for (int i = 0; i < n; ++i) {
        put16(h, at, i + 1);
        at += 2;
    }
    putAsciiz(layout.sortOrder.toLatin1());

    QFile db(dbPath);
    if (!db.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + dbPath.toStdString());
    db.write(h);
    for (const QByteArray& b : blocks)
        db.write(b);
    db.close();

    if (memoUsed) {
        const QFileInfo info(dbPath);
        QFile mb(info.dir().filePath(info.completeBaseName() + QStringLiteral(".MB")));
        if (!mb.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the memo file");
        mb.write(memo.bytes);
    }
}

} // namespace pxwrite
