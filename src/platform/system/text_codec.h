#pragma once
#include <QByteArray>
#include <QString>

namespace sys {

enum class Encoding { Cp1252, Latin1, Utf8 };

// Windows-1252 ("ANSI"), which Qt 6 Core lacks. Characters outside the code page become '?'
// (one per character, also for those outside the BMP). The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to U+0081 etc. and encode back, so any
// byte string survives a round trip.
QByteArray toCp1252(const QString& text);
QString fromCp1252(const QByteArray& bytes);

// ISO-8859-1; characters above U+00FF become '?'.
QByteArray toLatin1(const QString& text);
QString fromLatin1(const QByteArray& bytes);

QByteArray encodeText(const QString& text, Encoding encoding);
QString decodeText(const QByteArray& bytes, Encoding encoding);

} // namespace sys
