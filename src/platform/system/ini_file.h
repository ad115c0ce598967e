#pragma once
#include <QString>
#include <QStringList>

// A settings file with the original's Windows profile semantics: sections and keys ignore
// case, keys and values lose surrounding blanks on reading, values are otherwise taken as
// they stand (no quoting, no escapes), and a missing or unopenable file, section or key gives
// the default. The file is Windows-1252 text with CR LF line ends (LF-only files and a UTF-8
// byte order mark are accepted on reading). A file that is not such text (UTF-16, NUL bytes,
// a UTF-8 mark over invalid UTF-8) makes every call, read or write, throw sys::SysError
// naming the file, and is left as it is. Each call reads the file afresh, so another program's
// changes are seen at once. Each write rewrites the file whole or not at all, keeping
// every other line (comments included) and its order; a new key goes at the end of its
// section, a new section at the end of the file. The file is created by the first write,
// its folder is not: writing into a missing folder throws sys::SysError naming the path.
class TIniFile
{
  public:
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return fileName; }

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // Decimal, or hexadecimal as "0x1F" or "$1F"; anything else, or out of the 32-bit
    // range, gives the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);

    // Any non-zero integer is true; a value that is not an integer gives the default.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value); // "1" / "0"

    // In the user's number format (sys::strToFloat / sys::formatFloat).
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
    void WriteFloat(const QString& section, const QString& ident, double value);

    // As the original: a section exists when it holds at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    QStringList ReadSection(const QString& section) const; // key names, in file order
    QStringList ReadSections() const;
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

  private:
    QString fileName;
};
