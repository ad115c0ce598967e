#pragma once
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated files for a spreadsheet, written and read back by one set of rules.
namespace rpt {

// One field: text beginning with "=", "+", "-" or "@" (after any apostrophes) gets one more
// leading apostrophe, so a spreadsheet shows it as text and never runs it as a formula; a plain
// number ("-12.50") is left as it is. A field holding the separator, a quote or a line break is
// put in quotes, its quotes doubled.
QString csvField(const QString& value, QChar separator = QLatin1Char(','));
QString csvLine(const QStringList& values, QChar separator = QLatin1Char(','));
// The apostrophe rule of csvField alone, for formats without quotes.
QString formulaGuard(const QString& value);
// The value csvField wrote, its quotes already taken off: one guarding apostrophe less.
QString csvValue(const QString& field);

// Every record of the text, quoted fields may span lines; CR LF, LF or a lone CR end a record,
// and a line end after the last record adds none. Values come back through csvValue.
QList<QStringList> parseCsv(const QString& text, QChar separator = QLatin1Char(','));

// For a field that has to stay on one line without quotes (formats other programs read):
// the separator and line breaks become blanks.
QString unquotedField(const QString& value, QChar separator = QLatin1Char(','));

// Lines already made by csvLine, as a file: UTF-8 after a byte-order mark, each line ending in CR LF.
QByteArray csvFileBytes(const QStringList& lines);
// Writes csvFileBytes whole or not at all; throws sys::SysError naming the path on failure.
void writeCsvFile(const QString& path, const QStringList& lines);
// The records of a file: UTF-8 when it starts with the byte-order mark, else Windows-1252 as
// earlier versions wrote it. Throws sys::SysError naming the path when it cannot be read.
QList<QStringList> readCsvFile(const QString& path, QChar separator = QLatin1Char(','));

} // namespace rpt
