#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// A read-only reader of the original platform's table files (".DB" with its memo file ".MB"),
// levels 3 to 7. It knows nothing of what the tables mean. Every offset and length it reads is
// checked against the file, so a damaged file gives an Error naming it, never a read outside it.
namespace paradox {

struct Error : std::runtime_error
{
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The field type codes of the descriptor array.
enum class FieldType : std::uint8_t {
    Alpha = 0x01,     // A
    Date = 0x02,      // D
    Short = 0x03,     // S
    Long = 0x04,      // I
    Currency = 0x05,  // $
    Number = 0x06,    // N
    Logical = 0x09,   // L
    Memo = 0x0C,      // M
    Blob = 0x0D,      // B
    FmtMemo = 0x0E,   // F
    Ole = 0x0F,       // O
    Graphic = 0x10,   // G
    Time = 0x14,      // T
    Timestamp = 0x15, // @
    AutoInc = 0x16,   // +
    Bcd = 0x17,       // #
    Bytes = 0x18,     // Y
};

// The letter the original's table definitions use ("A", "$", "+").
QString typeLetter(FieldType t);
bool isBlobType(FieldType t);

struct Field
{
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;     // bytes in the record (for M, B, F, O and G the leader plus 10)
    int decimals = 0; // BCD: digits after the point
};

struct Header
{
    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;     // 0 keyed, 2 unkeyed
    int blockSize = 0;    // bytes
    int fileVersion = 0;  // 3 .. 12 as stored
    int level = 0;        // 3, 4, 5 or 7
    qint64 numRecords = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int keyFields = 0;
    qint64 autoIncNext = 0; // the last auto-increment value given out
    int headerCodePage = 0; // 0 when the header names none
    QString sortOrder;      // the language driver's name, e.g. "ascii", "ANSIINTL"
    int codePage = 0;       // the one the text is read with
    QString tableName;
};

// One value. Blank (all zero bytes) is monostate. A, M: QString (UTF-8 inside); D: QDate;
// T: QTime; @: QDateTime; S, I, +: qint64; N, $: double; L: bool; #: the decimal as text
// ("-123.45"); B, F, O, G, Y: QByteArray (a graphic without the 8 bytes before its image).
using Value = std::variant<std::monostate, qint64, double, bool, QString, QByteArray, QDate, QTime, QDateTime>;

// The code page that a language driver's name implies; 0 when it implies none.
int codePageOfSortOrder(const QString& sortOrder);

// Day counts of date fields: 1 is 1 January of year 1.
QDate dateFromDays(qint64 days);
qint64 daysFromDate(const QDate& d);

class Table
{
  public:
    // Opens `dbPath` and reads its header. The memo file is the ".MB" of the same base name,
    // found without regard to case; it is needed only when a value lies in it. Text is read
    // with the header's code page, else the language driver's, else `fallbackCodePage`.
    explicit Table(const QString& dbPath, int fallbackCodePage = 1252);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& path() const { return dbPath; }
    const Header& header() const { return head; }
    const QList<Field>& fields() const { return fieldList; }
    int fieldIndex(const QString& name) const; // without regard to case; -1 when missing

    // Every record in the order of the chain of data blocks. `row` returns false to stop.
    // The chain is checked when the table opens: its blocks must hold exactly the records the
    // header counts, else the table is refused, so that no record is lost without a word.
    void forEach(const std::function<bool(const QList<Value>& record)>& row) const;
    QList<QList<Value>> readAll() const;

    // The values read as empty because they were no value of their type ("record 3, field
    // Tyd: ..."), from the records read so far. An odd value never refuses the table.
    const QStringList& oddValues() const { return odd; }

  private:
    void readHeader(int fallbackCodePage);
    void readChain();
    Value oddValue(int field, const QString& what) const;
    Value decode(int field, const unsigned char* p) const;
    QByteArray blobData(int field, const unsigned char* p) const;
    QString text(const QByteArray& bytes) const;
    [[noreturn]] void fail(const QString& what) const;
    [[noreturn]] void failMemo(const QString& what) const;

    struct Files;
    QString dbPath;
    Header head;
    QList<Field> fieldList;
    QList<int> offsets;
    struct Block
    {
        int number;
        qint64 at;
        int records;
    };
    QList<Block> chain;
    mutable QStringList odd;
    mutable qint64 recordNumber = 0; // of the record being read, from 1
    std::unique_ptr<Files> files;
};

} // namespace paradox
