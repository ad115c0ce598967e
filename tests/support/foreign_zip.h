#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// A ZIP archive written byte by byte the way other programs write one, every name exactly as
// given: names climbing out with "..", absolute names, drive letters, backslashes, links, two
// spellings of one name; all that a foreign or hostile archive may hold. It shares no code with
// the ZIP library the archive layer reads with. Every entry is dated 2024-03-01 12:00:00.
//
//   ForeignZip().file("VL/ok.txt", "fine").dos().file("VL\\..\\..\\evil.txt", "x").write(path);
class ForeignZip
{
  public:
    // The entries added after this are marked as made on MS-DOS/Windows (no Unix modes).
    ForeignZip& dos();
    // The entries added after this are stored uncompressed, so that a test can alter their data.
    ForeignZip& stored();
    // The entries added after this declare `size` as their unpacked size, whatever their data
    // unpacks to (an archive bomb when the data is larger).
    ForeignZip& declaring(quint32 size);

    ForeignZip& file(const QByteArray& name, const QByteArray& data);
    // A Unix symbolic link to `target`.
    ForeignZip& link(const QByteArray& name, const QByteArray& target);

    QByteArray bytes() const;
    // Writes the archive over `path`; a file that cannot be written fails the test.
    void write(const QString& path) const;

  private:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
        bool link = false;
        bool dos = false;
        bool stored = false;
        qint64 declared = -1;
    };
    ForeignZip& add(const QByteArray& name, const QByteArray& data, bool link);

    QList<Entry> entries;
    bool dosEntries = false;
    bool storedEntries = false;
    qint64 declaredSize = -1;
};
