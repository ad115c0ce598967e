#pragma once
#include <QList>
#include <QString>

#include "platform/paradox/paradox_table.h"

// Writes tables in the original platform's file format for the tests: a ".DB" and, when a value
// needs it, its ".MB". Only what the tests need; no index files.
namespace pxwrite {

struct FieldSpec
{
    QString name;
    paradox::FieldType type = paradox::FieldType::Alpha;
    int size = 0; // the descriptor's size byte: A and Y length, the blob leader + 10, # decimals; 0: the type's own
};

enum class BlobPlace {
    Auto,         // in the leader when it fits, else sub-allocated under 2 KiB, else a block of its own
    SubAllocated, // in the memo file even when it would fit the leader
    OwnBlock,
};

struct TableLayout
{
    int level = 4;          // 3, 4, 5 or 7 (file versions 3.5, 4.0, 5.0 and 7.0)
    int headerSize = 0x800; // 0x1000 for level 7 tables made by the later engines
    int blockKiB = 2;
    int codePage = 1252; // 0: none in the header
    QString sortOrder = QStringLiteral("ANSIINTL");
    int keyFields = 0;
    qint64 autoIncNext = 0; // the header's auto-increment value: the last one given out
    int recordsPerBlock = 0;  // 0: as many as fit
    bool staleBytes = true;   // the room after a block's last record holds leftovers
    bool reverseBlocks = false; // the chain runs through the blocks in reverse file order
    bool passwordProtected = false;
    BlobPlace blobPlace = BlobPlace::Auto;
    QByteArray graphicPrefix = QByteArray(8, '\x00'); // the 8 bytes before a picture
    QList<FieldSpec> fields;
    QList<QList<paradox::Value>> rows; // B, F, O, G, Y as QByteArray; # as its text
};

// Writes `dbPath` (and the .MB beside it when a blob needs it). Throws std::runtime_error.
void write(const QString& dbPath, const TableLayout& layout);

// The stored bytes of one value of a fixed-size field, as the data blocks hold it.
QByteArray encodeFixed(const FieldSpec& f, const paradox::Value& v, int codePage);

// Field sizes in the record for a layout.
int recordSize(const QList<FieldSpec>& fields);

} // namespace pxwrite
