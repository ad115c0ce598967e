#include "ini_file.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include "errors.h"
#include "file_lookup.h"
#include "locale_settings.h"
#include "text_file.h"

namespace {

struct IniLine
{
    enum Kind { Section, Key, Other };
    Kind kind = Other;
    QString text;  // as read; rewritten only when the line changes
    QString name;  // section or key name, trimmed
    QString value; // trimmed
};

using IniLines = std::vector<IniLine>;

IniLine parseLine(const QString& text)
{
    IniLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        line.kind = IniLine::Section;
        line.name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    const qsizetype eq = t.indexOf('=');
    if (t.startsWith(';') || eq <= 0)
        return line;
    line.name = t.left(eq).trimmed();
    if (line.name.isEmpty())
        return line;
    line.kind = IniLine::Key;
    line.value = t.mid(eq + 1).trimmed();
    return line;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why the file's bytes are not text this layer reads, or nothing when they are. Windows-1252
// takes any byte, so only what is plainly something else is refused: UTF-16 (its byte order
// mark, or the NULs that ASCII text in UTF-16 is full of), other binary data, and a file marked
// as UTF-8 that is not.
std::optional<QString> undecodable(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is UTF-16 text; save it as ANSI or UTF-8 text");
    if (bytes.contains('\0'))
        return QStringLiteral(
            "it holds NUL bytes (UTF-16 text or binary data); save it as ANSI or UTF-8 text");
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(bytes);
        if (utf8.hasError())
            return QStringLiteral("it is marked as UTF-8 text but is not valid UTF-8");
    }
    return std::nullopt;
}

// Reads the file; nothing when it is missing. A file that cannot be opened counts as missing
// for the Read* calls (the original gives defaults); writes must not overwrite what they could
// not read, so they ask for the error. A file that opens but is not text we can decode throws
// for both: read as defaults it would pass for settings nobody made, and rewritten it would be
// lost.
std::optional<IniLines> load(const QString& fileName, bool throwOnError)
{
    const QString found = sys::findNoCase(QString(), fileName);
    if (found.isEmpty())
        return std::nullopt;
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly)) {
        if (throwOnError)
            throw sys::SysError(
                QStringLiteral("Unable to read %1: %2").arg(nativePath(found), file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (const auto why = undecodable(bytes))
        throw sys::SysError(QStringLiteral("Unable to read %1: %2.").arg(nativePath(found), *why));
    IniLines lines;
    for (const QString& text : sys::splitLines(sys::decodeFileText(bytes, sys::Encoding::Cp1252)))
        lines.push_back(parseLine(text));
    return lines;
}

IniLines loadForWrite(const QString& fileName)
{
    return load(fileName, true).value_or(IniLines());
}

void save(const QString& fileName, const IniLines& lines)
{
    QStringList texts;
    texts.reserve(qsizetype(lines.size()));
    for (const IniLine& line : lines)
        texts.append(line.text);
    sys::writeTextFile(fileName, texts, sys::Encoding::Cp1252, sys::LineEnd::CrLf);
}

// The lines [begin, end) of the first section of that name; begin is the header's index.
struct Range
{
    size_t begin = 0;
    size_t end = 0;
    bool found = false;
};

Range sectionRange(const IniLines& lines, const QString& section, size_t from = 0)
{
    Range r;
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].kind == IniLine::Section && sameName(lines[i].name, section)) {
            r.begin = i;
            r.found = true;
            r.end = i + 1;
            while (r.end < lines.size() && lines[r.end].kind != IniLine::Section)
                ++r.end;
            break;
        }
    }
    return r;
}

const IniLine* findKey(const IniLines& lines, const QString& section, const QString& ident)
{
    const Range r = sectionRange(lines, section.trimmed());
    if (!r.found)
        return nullptr;
    const QString key = ident.trimmed();
    for (size_t i = r.begin + 1; i < r.end; ++i) {
        if (lines[i].kind == IniLine::Key && sameName(lines[i].name, key))
            return &lines[i];
    }
    return nullptr;
}

// What two names that sameName takes as one have in common.
QString nameKey(const QString& name)
{
    return name.toCaseFolded();
}

// The first line of each key of the section, in file order.
std::vector<const IniLine*> sectionKeys(const IniLines& lines, const QString& section)
{
    std::vector<const IniLine*> keys;
    const Range r = sectionRange(lines, section.trimmed());
    if (!r.found)
        return keys;
    // A set, not a search of the keys so far: sections with thousands of keys exist.
    QSet<QString> seen;
    for (size_t i = r.begin + 1; i < r.end; ++i) {
        const IniLine& line = lines[i];
        if (line.kind != IniLine::Key)
            continue;
        const QString key = nameKey(line.name);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        keys.push_back(&line);
    }
    return keys;
}

bool hasLineBreak(const QString& s)
{
    return s.contains('\r') || s.contains('\n');
}

void checkNames(const QString& fileName, const QString& section, const QString& key, const QString& value)
{
    const bool badSection = section.isEmpty() || section.contains(']') || hasLineBreak(section);
    const bool badKey =
        key.isEmpty() || key.contains('=') || key.startsWith('[') || key.startsWith(';') || hasLineBreak(key);
    if (badSection || badKey || hasLineBreak(value))
        throw sys::SysError(QStringLiteral("Unable to write to %1: [%2] %3 cannot be stored")
                                .arg(nativePath(fileName), section, key));
}

std::optional<qint64> parseInteger(QString s)
{
    bool negative = false;
    if (s.startsWith('-') || s.startsWith('+')) {
        negative = s.startsWith('-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith('$')) {
        s.remove(0, 1);
        base = 16;
    } else if (s.size() > 2 && s.at(0) == '0' && (s.at(1) == 'x' || s.at(1) == 'X')) {
        s.remove(0, 2);
        base = 16;
    }
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s) {
        const bool digit = c >= '0' && c <= '9';
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(base == 16 && hex))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal fills the 32 bits, so "0xFFFFFFFF" is -1, as in the original.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = qint64(qint32(quint32(magnitude)));
        return negative && bits != INT32_MIN ? -bits : bits;
    }
    if (magnitude > 0x80000000ull)
        return std::nullopt;
    const qint64 v = negative ? -qint64(magnitude) : qint64(magnitude);
    if (v > INT32_MAX)
        return std::nullopt;
    return v;
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : fileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const auto lines = load(fileName, false);
    if (!lines)
        return defaultValue;
    const IniLine* line = findKey(*lines, section, ident);
    return line ? line->value : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    const QString sec = section.trimmed();
    const QString key = ident.trimmed();
    checkNames(fileName, sec, key, value);
    IniLines lines = loadForWrite(fileName);
    const Range r = sectionRange(lines, sec);
    if (!r.found) {
        lines.push_back(parseLine(QLatin1Char('[') + sec + QLatin1Char(']')));
        lines.push_back(parseLine(key + QLatin1Char('=') + value));
        save(fileName, lines);
        return;
    }
    for (size_t i = r.begin + 1; i < r.end; ++i) {
        IniLine& line = lines[i];
        if (line.kind == IniLine::Key && sameName(line.name, key)) {
            line = parseLine(line.name + QLatin1Char('=') + value);
            save(fileName, lines);
            return;
        }
    }
    // After the section's last non-blank line, so blank lines stay before the next section.
    size_t at = r.end;
    while (at > r.begin + 1 && lines[at - 1].text.trimmed().isEmpty())
        --at;
    lines.insert(lines.begin() + qsizetype(at), parseLine(key + QLatin1Char('=') + value));
    save(fileName, lines);
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    const auto v = parseInteger(ReadString(section, ident, QString()));
    return v ? int(*v) : defaultValue;
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const
{
    const QString s = ReadString(section, ident, QString());
    bool ok = false;
    const double v = sys::strToFloat(s, &ok);
    return ok ? v : defaultValue;
}

void TIniFile::WriteFloat(const QString& section, const QString& ident, double value)
{
    WriteString(section, ident, sys::formatFloat(value));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return !ReadSection(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    const auto lines = load(fileName, false);
    return lines && findKey(*lines, section, ident) != nullptr;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const auto lines = load(fileName, false)) {
        for (const IniLine* line : sectionKeys(*lines, section))
            keys.append(line->name);
    }
    return keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList sections;
    const auto lines = load(fileName, false);
    if (!lines)
        return sections;
    QSet<QString> seen;
    for (const IniLine& line : *lines) {
        if (line.kind != IniLine::Section || seen.contains(nameKey(line.name)))
            continue;
        seen.insert(nameKey(line.name));
        sections.append(line.name);
    }
    return sections;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList values;
    if (const auto lines = load(fileName, false)) {
        for (const IniLine* line : sectionKeys(*lines, section))
            values.append(line->name + QLatin1Char('=') + line->value);
    }
    return values;
}

void TIniFile::EraseSection(const QString& section)
{
    const QString sec = section.trimmed();
    auto lines = load(fileName, true);
    if (!lines)
        return;
    bool changed = false;
    for (Range r = sectionRange(*lines, sec); r.found; r = sectionRange(*lines, sec, r.begin)) {
        lines->erase(lines->begin() + qsizetype(r.begin), lines->begin() + qsizetype(r.end));
        changed = true;
    }
    if (changed)
        save(fileName, *lines);
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    auto lines = load(fileName, true);
    if (!lines)
        return;
    const Range r = sectionRange(*lines, section.trimmed());
    if (!r.found)
        return;
    const QString key = ident.trimmed();
    bool changed = false;
    for (size_t i = r.end; i-- > r.begin + 1;) {
        if ((*lines)[i].kind == IniLine::Key && sameName((*lines)[i].name, key)) {
            lines->erase(lines->begin() + qsizetype(i));
            changed = true;
        }
    }
    if (changed)
        save(fileName, *lines);
}
