#include "foreign_zip.h"

#include "test_files.h"

namespace {

constexpr quint16 kTime = (12 << 11) | (0 << 5) | 0;           // 12:00:00
constexpr quint16 kDate = ((2024 - 1980) << 9) | (3 << 5) | 1; // 2024-03-01
constexpr quint16 kVersion = 20;
constexpr quint16 kUtf8Name = 0x800;

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// qCompress gives the length (4 bytes) and a zlib stream: a 2-byte header and an Adler-32
// trailer around the raw deflate data a ZIP entry holds.
QByteArray deflated(const QByteArray& data)
{
    const QByteArray z = qCompress(data, 6);
    return z.mid(6, z.size() - 10);
}

void u16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void u32(QByteArray& b, quint32 v)
{
    u16(b, quint16(v & 0xFFFF));
    u16(b, quint16(v >> 16));
}

bool ascii(const QByteArray& name)
{
    for (char c : name)
        if (quint8(c) >= 0x80)
            return false;
    return true;
}

} // namespace

ForeignZip& ForeignZip::dos()
{
    dosEntries = true;
    return *this;
}

ForeignZip& ForeignZip::stored()
{
    storedEntries = true;
    return *this;
}

ForeignZip& ForeignZip::declaring(quint32 size)
{
    declaredSize = size;
    return *this;
}

ForeignZip& ForeignZip::file(const QByteArray& name, const QByteArray& data)
{
    return add(name, data, false);
}

ForeignZip& ForeignZip::link(const QByteArray& name, const QByteArray& target)
{
    return add(name, target, true);
}

ForeignZip& ForeignZip::add(const QByteArray& name, const QByteArray& data, bool link)
{
    entries.append({name, data, link, dosEntries, storedEntries, declaredSize});
    return *this;
}

QByteArray ForeignZip::bytes() const
{
    QByteArray out, central;
    for (const Entry& e : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(e.data);
        const QByteArray body = e.stored ? e.data : deflated(e.data);
        const quint16 method = e.stored ? 0 : 8;
        const quint16 flags = ascii(e.name) ? 0 : kUtf8Name;
        // The Unix mode in the high half; MS-DOS knows only the archive bit.
        const quint32 attributes = e.link ? 0120777u << 16 : e.dos ? 0x20u : 0100644u << 16;
        const quint16 madeBy = quint16((e.dos ? 0 : 3) << 8 | kVersion);
        const quint32 size = quint32(e.declared >= 0 ? e.declared : e.data.size());

        u32(out, 0x04034b50);
        u16(out, kVersion), u16(out, flags), u16(out, method), u16(out, kTime), u16(out, kDate);
        u32(out, crc), u32(out, quint32(body.size())), u32(out, size);
        u16(out, quint16(e.name.size())), u16(out, 0);
        out.append(e.name).append(body);

        u32(central, 0x02014b50);
        u16(central, madeBy), u16(central, kVersion), u16(central, flags), u16(central, method);
        u16(central, kTime), u16(central, kDate);
        u32(central, crc), u32(central, quint32(body.size())), u32(central, size);
        u16(central, quint16(e.name.size())), u16(central, 0), u16(central, 0); // no extra, no comment
        u16(central, 0), u16(central, 0);                                       // disk, internal attributes
        u32(central, attributes), u32(central, offset);
        central.append(e.name);
    }
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    u32(out, 0x06054b50);
    u16(out, 0), u16(out, 0), u16(out, quint16(entries.size())), u16(out, quint16(entries.size()));
    u32(out, quint32(central.size())), u32(out, centralOffset), u16(out, 0);
    return out;
}

void ForeignZip::write(const QString& path) const
{
    putBytes(path, bytes());
}
