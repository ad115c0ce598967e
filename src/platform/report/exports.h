#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include "document.h"
#include "platform/system/text_codec.h"

namespace rpt {

struct CsvOptions
{
    QChar separator = QLatin1Char(',');
    sys::Encoding encoding = sys::Encoding::Utf8; // UTF-8 starts with its byte-order mark
};

// One line per printed master or detail band, its text objects from left to right, each cell
// written by csvField (quoted where needed, no cell a formula). Lines end in CR LF.
QByteArray csvBytes(const Document& doc, const CsvOptions& options = CsvOptions());
// Writes the CSV whole or not at all; throws sys::SysError naming the path on failure.
void exportCsv(const Document& doc, const QString& path, const CsvOptions& options = CsvOptions());

struct TextOptions
{
    sys::Encoding encoding = sys::Encoding::Cp1252;
    bool formFeeds = true; // a form feed after each page
};

// A page on its character grid: each text at its cell, left-aligned text cut to its box's width
// in characters (right-aligned and centred text too wide for its box runs out of it);
// horizontal and vertical rules as '-' and '|' ('+' where they cross; a rule on a cell boundary
// falls in the cell above or to the left). Frames, shades and pictures are left out. Every line
// is padded to the grid's width.
QStringList textPage(const Document& doc, int page);
// Every page's lines, each ending in CR LF.
QByteArray textBytes(const Document& doc, const TextOptions& options = TextOptions());
// Writes the text whole or not at all; throws sys::SysError naming the path on failure.
void exportText(const Document& doc, const QString& path, const TextOptions& options = TextOptions());

} // namespace rpt
