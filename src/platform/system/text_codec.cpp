#include "text_codec.h"

#include <QList>

namespace sys {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the undefined ones map to the C1 control of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

char cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

template <typename ToByte> QByteArray encodeEach(const QString& text, ToByte toByte)
{
    QByteArray out;
    out.reserve(text.size());
    for (const uint c : text.toUcs4())
        out.append(toByte(c));
    return out;
}

} // namespace

QByteArray toCp1252(const QString& text)
{
    return encodeEach(text, cp1252Byte);
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char b : bytes) {
        const auto u = uchar(b);
        *p++ = (u >= 0x80 && u < 0xA0) ? QChar(kHigh[u - 0x80]) : QChar(u);
    }
    return out;
}

QByteArray toLatin1(const QString& text)
{
    return encodeEach(text, [](char32_t c) { return c <= 0xFF ? char(c) : '?'; });
}

QString fromLatin1(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

QByteArray encodeText(const QString& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp1252:
        return toCp1252(text);
    case Encoding::Latin1:
        return toLatin1(text);
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

QString decodeText(const QByteArray& bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp1252:
        return fromCp1252(bytes);
    case Encoding::Latin1:
        return fromLatin1(bytes);
    case Encoding::Utf8:
        break;
    }
    return QString::fromUtf8(bytes);
}

} // namespace sys
