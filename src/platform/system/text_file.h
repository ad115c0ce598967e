#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "text_codec.h"

namespace sys {

enum class LineEnd { CrLf, Lf };

// Writes `lines`, each followed by the line end, replacing the file whole or not at all:
// the text goes to a temporary file in the same folder that is renamed over the old one.
// An existing file whose name differs only in case is replaced under its own spelling.
// The folder must exist. Throws SysError naming the path on failure.
void writeTextFile(const QString& path, const QStringList& lines, Encoding encoding = Encoding::Cp1252,
                   LineEnd lineEnd = LineEnd::CrLf);

// The same for bytes already encoded.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Writes `lines` over the file of exactly this name (made when missing), without a temporary
// file and without waiting for the disk: for a file another part of this process reads at once
// and nobody needs after a crash, such as a question to a library. The folder must exist.
// Throws SysError naming the path on failure; the file's contents are then undefined.
void writeTextFileInPlace(const QString& path, const QStringList& lines, Encoding encoding = Encoding::Cp1252,
                          LineEnd lineEnd = LineEnd::CrLf);

// The lines of a text file, split on CR LF, LF or a lone CR; a line end after the last line
// adds no empty line. A leading UTF-8 byte order mark means the file is UTF-8 whatever
// `encoding` says. The name is looked up without regard to case. Throws SysError naming
// the path when the file cannot be read.
QStringList readTextLines(const QString& path, Encoding encoding = Encoding::Cp1252);

// Splits decoded text as readTextLines does.
QStringList splitLines(const QString& text);

// Decodes file contents as readTextLines does (byte order mark first).
QString decodeFileText(const QByteArray& bytes, Encoding encoding);

// Appends one line and its line end, creating the file when it is missing (logs such as
// "Foute.txt"). The folder must exist. Throws SysError naming the path on failure.
void appendTextLine(const QString& path, const QString& line, Encoding encoding = Encoding::Cp1252,
                    LineEnd lineEnd = LineEnd::CrLf);

} // namespace sys
