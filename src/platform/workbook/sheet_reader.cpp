/*
 * Loads one sheet of an .xlsx workbook, or a whole CSV file, into a sparse grid of typed cells and
 * answers queries on it. read() looks at the first bytes to choose the path. For a workbook,
 * Package hands out the zip's parts, and the reader follows relationships from the package to the
 * workbook part, then to the shared strings and the active sheet; the strings must be loaded
 * before the cells, which refer to them by index. Both paths store through setCell(), which keeps
 * empty cells out and tracks the extent. A file that cannot be opened is reported as a
 * WorkbookError.
 */
#include "sheet_reader.h"

#include <memory>

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include "cell_reference.h"
#include "platform/system/text_codec.h"

namespace workbook {

namespace {

// Row in the upper 32 bits, column in the lower: row 2, column 3 gives 2 * 4294967296 + 3 =
// 8589934595. No two positions share a key.
quint64 key(int row, int column)
{
    return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column);
}

struct ZipDiscard
{
    void operator()(zip_t* za) const { zip_discard(za); }
};

// The parts of an .xlsx package.
class Package
{
  public:
    explicit Package(const QString& path) : m_path(path)
    {
        int code = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
        if (!m_zip)
            throw WorkbookError(
                QStringLiteral("The workbook \"%1\" cannot be read: it is not an .xlsx file.").arg(path));
    }

    // Returns nothing for a part that is absent, which the caller may accept, but throws for one
    // that is present and cannot be read. The name is looked up without regard to case.
    std::optional<QByteArray> part(const QString& name) const
    {
        const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_stat_t st;
        zip_file_t* f = zip_fopen_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0);
        if (!f || zip_stat_index(m_zip.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
            throw broken(name);
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t n = 0;
        // zip_fread() returns 0 at the end and a negative number on error, so the last value of n
        // tells a complete part from a broken one.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        const bool failed = n < 0;
        zip_fclose(f);
        if (failed)
            throw broken(name);
        return bytes;
    }

    QByteArray requiredPart(const QString& name) const
    {
        const std::optional<QByteArray> bytes = part(name);
        if (!bytes)
            throw broken(name);
        return *bytes;
    }

    // Returns the error for the caller to throw. The part may name a cell as well, as in
    // "xl/worksheets/sheet1.xml, cell B3".
    WorkbookError broken(const QString& part) const
    {
        return WorkbookError(QStringLiteral("The workbook \"%1\" is damaged (%2).").arg(m_path, part));
    }

  private:
    QString m_path;
    std::unique_ptr<zip_t, ZipDiscard> m_zip;
};

struct Relationship
{
    QString type;
    QString target;
};

// Where a relationship's target lies in the package, seen from the part's folder.
QString resolveTarget(const QString& partFolder, const QString& target)
{
    QStringList parts = target.startsWith('/') ? QStringList() : partFolder.split('/', Qt::SkipEmptyParts);
    for (const QString& p : target.split('/', Qt::SkipEmptyParts)) {
        // From "xl/worksheets", "../media/a.png" gives "xl/media/a.png"; a ".." above the root is
        // dropped.
        if (p == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != ".") {
            parts << p;
        }
    }
    return parts.join('/');
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part stands for the package
// itself and gives "_rels/.rels".
QString relationshipsOf(const QString& part)
{
    const QString folder = folderOf(part);
    return (folder.isEmpty() ? QString() : folder + '/') + "_rels/" + part.mid(part.lastIndexOf('/') + 1) +
           ".rels";
}

// Maps each relationship id to its type and resolved target. A part without a relationships file
// has no links, which is not an error here; a repeated id keeps the last entry.
QMap<QString, Relationship> readRelationships(const Package& package, const QString& part)
{
    QMap<QString, Relationship> result;
    const std::optional<QByteArray> bytes = package.part(relationshipsOf(part));
    if (!bytes)
        return result;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const auto a = xml.attributes();
            result.insert(
                a.value("Id").toString(),
                {a.value("Type").toString(), resolveTarget(folderOf(part), a.value("Target").toString())});
        }
    }
    return result;
}

// OOXML writes characters XML cannot hold as "_x000D_".
QString unescapeText(const QString& text)
{
    if (!text.contains("_x"))
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The pattern is seven characters long: in "a_x000D_b" it runs from index 1 to 7, so 000D
        // becomes one character and the loop goes on at b. If the four characters are not a hex
        // number, the underscore is copied as it stands.
        if (text.at(i) == '_' && i + 6 < text.size() && text.at(i + 1) == 'x' && text.at(i + 6) == '_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The text of a shared string or inline string element (`si`, `is`): plain or rich text
// runs, without the phonetic guides.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (xml.isStartElement()) {
            // Phonetic runs have t elements of their own, which would be mixed into the text if
            // the run were not skipped whole.
            if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else if (xml.name() == u"t")
                text += xml.readElementText();
        }
    }
    return unescapeText(text);
}

// Compares the local name and asks only for some namespace, so it accepts r:id whatever the prefix
// and passes over an unqualified id.
bool hasRelationshipId(const QXmlStreamAttribute& a)
{
    return a.name() == u"id" && !a.namespaceUri().isEmpty();
}

} // namespace

void SheetData::setCell(int row, int column, const CellValue& value)
{
    // Storing an empty value erases what the cell held before. The extent is left as it was: it
    // grows with stored cells and does not shrink.
    if (value.type == CellValue::Type::Empty ||
        (value.type == CellValue::Type::Text && value.text.isEmpty())) {
        m_cells.remove(key(row, column));
        return;
    }
    m_cells.insert(key(row, column), value);
    m_rows = std::max(m_rows, row);
    m_columns = std::max(m_columns, column);
}

CellValue SheetData::cell(int row, int column) const
{
    return m_cells.value(key(row, column));
}

QString SheetData::text(int row, int column) const
{
    const CellValue c = cell(row, column);
    switch (c.type) {
    case CellValue::Type::Number:
        // Zero is handled apart so that negative zero does not print as -0. Fifteen significant
        // digits hide binary rounding, 0.1 + 0.2 giving 0.3, and toUpper() turns 1e+20 into 1E+20.
        return c.number == 0 ? QStringLiteral("0") : QString::number(c.number, 'g', 15).toUpper();
    case CellValue::Type::Boolean:
        return c.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellValue::Type::Text:
    case CellValue::Type::Error:
        return c.text;
    case CellValue::Type::Empty:
        break;
    }
    return {};
}

// An empty cell counts as 0, while an error or text that is no number gives nothing, so callers
// can tell the two apart. Text is trimmed and read with a decimal point whatever the user's
// locale: " 12.5 " gives 12.5.
std::optional<double> SheetData::number(int row, int column) const
{
    const CellValue c = cell(row, column);
    switch (c.type) {
    case CellValue::Type::Empty:
        return 0.0;
    case CellValue::Type::Number:
    case CellValue::Type::Boolean:
        return c.number;
    case CellValue::Type::Text: {
        bool ok = false;
        const double value = QLocale::c().toDouble(c.text.trimmed(), &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    case CellValue::Type::Error:
        break;
    }
    return std::nullopt;
}

SheetData SheetData::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    // The content decides, not the file's extension. Whatever matches neither signature, a file
    // shorter than four bytes included, is taken for CSV.
    const QByteArray magic = file.read(4);
    file.close();
    if (magic == QByteArray("PK\x03\x04", 4))
        return readXlsx(path);
    if (magic == QByteArray("\xD0\xCF\x11\xE0", 4))
        throw WorkbookError(
            QStringLiteral("The file \"%1\" is an Excel 97-2003 workbook (.xls), which cannot be read; "
                           "save it as an .xlsx workbook or a .csv file.")
                .arg(path));
    return readCsv(path);
}

SheetData SheetData::readXlsx(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw WorkbookError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    const Package package(path);

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // Types are compared by their last segment because the transitional and strict forms of the
    // format use different URIs before it. Without a match the usual path above stands.
    for (const Relationship& r : readRelationships(package, QString()))
        if (r.type.endsWith("/officeDocument"))
            workbookPart = r.target;
    const QMap<QString, Relationship> links = readRelationships(package, workbookPart);

    // The sheets in tab order and the one that was active when the workbook was saved.
    QList<std::pair<QString, QString>> sheets; // name, relationship id
    int activeTab = 0;
    {
        QXmlStreamReader xml(package.requiredPart(workbookPart));
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookView" && xml.attributes().hasAttribute("activeTab")) {
                activeTab = xml.attributes().value("activeTab").toInt();
            } else if (xml.name() == u"sheet") {
                QString id;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (hasRelationshipId(a))
                        id = a.value().toString();
                sheets.append({xml.attributes().value("name").toString(), id});
            }
        }
        if (xml.hasError() || sheets.isEmpty())
            throw package.broken(workbookPart);
    }
    // An index past the last sheet falls back to the first. value() returns a temporary pair,
    // which the const reference keeps alive to the end of the function.
    const auto& [sheetName, sheetId] = sheets.value(activeTab < sheets.size() ? activeTab : 0);
    if (!links.contains(sheetId))
        throw package.broken(workbookPart);

    QStringList shared;
    for (const Relationship& r : links) {
        if (!r.type.endsWith("/sharedStrings"))
            continue;
        QXmlStreamReader xml(package.requiredPart(r.target));
        while (!xml.atEnd()) {
            xml.readNext();
            // Empty strings are appended as well: cells refer to a string by its position, so
            // leaving one out would shift all the later ones.
            if (xml.isStartElement() && xml.name() == u"si")
                shared << readStringItem(xml);
        }
        if (xml.hasError())
            throw package.broken(r.target);
    }

    SheetData data;
    data.m_name = sheetName;
    const QString sheetPart = links.value(sheetId).target;
    QXmlStreamReader xml(package.requiredPart(sheetPart));
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Row numbers and cell references may be left out. After row 3 a bare row is row 4, and
        // after cell B3 a bare cell is C3.
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value("r");
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
            if (row < 1 || row > kMaxRows)
                throw package.broken(sheetPart);
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const auto attributes = xml.attributes();
        const QString type = attributes.value("t").toString();
        if (attributes.hasAttribute("r")) {
            const std::optional<CellPosition> at = parseCellReference(attributes.value("r").toString());
            if (!at)
                throw package.broken(sheetPart + ", cell " + attributes.value("r").toString());
            row = at->row;
            column = at->column;
        } else {
            ++column;
        }
        // Catches a bare cell outside a row, where row is still 0, and one that runs past the last
        // column.
        if (row < 1 || column > kMaxColumns)
            throw package.broken(sheetPart);
        QString value;
        QString inlineText;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            // Of a formula cell this takes the stored result in v; the formula is skipped with the
            // other children, so nothing is calculated.
            if (xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.name() == u"is")
                inlineText = readStringItem(xml);
            else
                xml.skipCurrentElement();
        }
        CellValue cell;
        if (type == "s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                throw package.broken(sheetPart + ", cell " + columnName(column) + QString::number(row));
            // Shared and inline strings were unescaped when they were read; doing it again would
            // alter text that looks like an escape.
            cell = {CellValue::Type::Text, 0, shared.at(index)};
        } else if (type == "inlineStr") {
            cell = {CellValue::Type::Text, 0, inlineText};
        } else if (type == "str" || type == "d") {
            cell = {CellValue::Type::Text, 0, unescapeText(value)};
        } else if (type == "b") {
            cell = {CellValue::Type::Boolean, value.trimmed() == "1" ? 1.0 : 0.0, {}};
        } else if (type == "e") {
            cell = {CellValue::Type::Error, 0, value};
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = QLocale::c().toDouble(value, &ok);
            if (!ok)
                throw package.broken(sheetPart + ", cell " + columnName(column) + QString::number(row));
            cell = {CellValue::Type::Number, number, {}};
        }
        data.setCell(row, column, cell);
    }
    // A parse error also ends the loop above, so without this test a sheet cut short would pass as
    // a smaller one.
    if (xml.hasError())
        throw package.broken(sheetPart);
    return data;
}

// Walks the text one character at a time, with quoted saying whether commas and line breaks are
// data. Fields are stored as text, which number() can convert later. The line a,"x""y" gives a in
// column 1 and x"y in column 2.
SheetData SheetData::readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Decoding happens in this assignment, so hasError() has to be asked after it.
        text = utf8(bytes);
        if (utf8.hasError()) // not UTF-8: the Windows code page spreadsheets save in
            text = sys::fromCp1252(bytes);
    }

    SheetData data;
    data.m_name = QFileInfo(path).completeBaseName();
    int row = 1;
    int column = 1;
    QString field;
    bool quoted = false;
    // Tells whether characters followed the last line break: a final line without one still has
    // its last field stored, and a file that ends in a line break adds nothing more.
    bool any = false;
    const auto endField = [&] {
        data.setCell(row, column, {CellValue::Type::Text, 0, field});
        field.clear();
        ++column;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        any = true;
        if (quoted) {
            // Tested before the closing quote, since a doubled quote inside quotes stands for one.
            if (ch == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            endField();
        } else if (ch == '\r' || ch == '\n') {
            // A CR LF pair is one line break; counted as two, it would put a blank row after each
            // line.
            if (ch == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            endField();
            ++row;
            column = 1;
            any = false;
        } else {
            field += ch;
        }
    }
    if (any)
        endField();
    return data;
}

} // namespace workbook
