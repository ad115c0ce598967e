#include "csv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_codec.h"
#include "platform/system/text_file.h"

namespace rpt {

namespace {

bool startsFormula(const QString& value)
{
    qsizetype i = 0;
    while (i < value.size() && value.at(i) == QLatin1Char('\''))
        ++i;
    if (i >= value.size())
        return false;
    const QChar c = value.at(i);
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@');
}

bool isPlainNumber(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+([.,][0-9]+)*|[.,][0-9]+)$"));
    return number.match(value).hasMatch();
}

bool needsGuard(const QString& value)
{
    return startsFormula(value) && !isPlainNumber(value);
}

} // namespace

QString formulaGuard(const QString& value)
{
    return needsGuard(value) ? QLatin1Char('\'') + value : value;
}

QString csvField(const QString& value, QChar separator)
{
    const QString guarded = formulaGuard(value);
    if (!guarded.contains(separator) && !guarded.contains(QLatin1Char('"')) &&
        !guarded.contains(QLatin1Char('\n')) && !guarded.contains(QLatin1Char('\r')))
        return guarded;
    QString quoted = guarded;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList& values, QChar separator)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& v : values)
        fields << csvField(v, separator);
    return fields.join(separator);
}

QString csvValue(const QString& field)
{
    if (field.startsWith(QLatin1Char('\'')) && startsFormula(field.mid(1)) && !isPlainNumber(field.mid(1)))
        return field.mid(1);
    return field;
}

QList<QStringList> parseCsv(const QString& text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;   // inside quotes
    bool anything = false; // the record has begun
    const auto endField = [&] {
        record << csvValue(field);
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        records << record;
        record.clear();
        anything = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            anything = true;
        } else if (c == separator) {
            endField();
            anything = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
        } else {
            field += c;
            anything = true;
        }
    }
    if (anything || !field.isEmpty() || !record.isEmpty())
        endRecord();
    return records;
}

QString unquotedField(const QString& value, QChar separator)
{
    QString out = value;
    for (QChar& c : out)
        if (c == separator || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out;
}

QByteArray csvFileBytes(const QStringList& lines)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

void writeCsvFile(const QString& path, const QStringList& lines)
{
    sys::writeFileAtomically(path, csvFileBytes(lines));
}

QList<QStringList> readCsvFile(const QString& path, QChar separator)
{
    const QString found = sys::findNoCase(QString(), path);
    QFile file(found.isEmpty() ? path : found);
    if (found.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw sys::SysError(
            QStringLiteral("Unable to read %1: %2")
                .arg(QDir::toNativeSeparators(path),
                     found.isEmpty() ? QStringLiteral("the file does not exist") : file.errorString()));
    return parseCsv(sys::decodeFileText(file.readAll(), sys::Encoding::Cp1252), separator);
}

} // namespace rpt
