#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "errors.h"
#include "file_lookup.h"

namespace sys {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QByteArray lineEndBytes(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? QByteArray("\r\n") : QByteArray("\n");
}

void requireFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        throw SysError(QStringLiteral("Unable to write to %1: the folder %2 does not exist")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QString target = resolveNoCase(QString(), path);
    requireFolder(target);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SysError(QStringLiteral("Unable to write to %1: %2")
                           .arg(QDir::toNativeSeparators(target), file.errorString()));
}

void writeTextFile(const QString& path, const QStringList& lines, Encoding encoding, LineEnd lineEnd)
{
    const QByteArray eol = lineEndBytes(lineEnd);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encodeText(line, encoding);
        bytes += eol;
    }
    writeFileAtomically(path, bytes);
}

QString decodeFileText(const QByteArray& bytes, Encoding encoding)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    return decodeText(bytes, encoding);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

void writeTextFileInPlace(const QString& path, const QStringList& lines, Encoding encoding, LineEnd lineEnd)
{
    requireFolder(path);
    const QByteArray eol = lineEndBytes(lineEnd);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encodeText(line, encoding);
        bytes += eol;
    }
    // Over the old contents and then cut to size: a file emptied first would, on some file
    // systems, be written out to the disk when it is closed.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.flush() ||
        (file.size() != bytes.size() && !file.resize(bytes.size())))
        throw SysError(QStringLiteral("Unable to write to %1: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QStringList readTextLines(const QString& path, Encoding encoding)
{
    const QString found = findNoCase(QString(), path);
    QFile file(found.isEmpty() ? path : found);
    if (found.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw SysError(
            QStringLiteral("Unable to read %1: %2")
                .arg(QDir::toNativeSeparators(path),
                     found.isEmpty() ? QStringLiteral("the file does not exist") : file.errorString()));
    return splitLines(decodeFileText(file.readAll(), encoding));
}

void appendTextLine(const QString& path, const QString& line, Encoding encoding, LineEnd lineEnd)
{
    const QString target = resolveNoCase(QString(), path);
    requireFolder(target);
    QFile file(target);
    const QByteArray bytes = encodeText(line, encoding) + lineEndBytes(lineEnd);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush())
        throw SysError(QStringLiteral("Unable to write to %1: %2")
                           .arg(QDir::toNativeSeparators(target), file.errorString()));
}

} // namespace sys
