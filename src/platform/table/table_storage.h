#pragma once
#include <QString>

#include "field_types.h"

class SqliteConnection;

// How a table lies in its SQLite file: the rows in table "t" with a hidden "_seq" column (stored
// order, tie order and bookmarks), the field descriptions in "_fields", the key and the named
// indexes in "_indexes", and the auto-increment counter in "_meta".
namespace tablestorage {

QString quoteIdent(const QString& name);
// The ordering term that puts the rows whose `field` holds exactly `value` first (ascending).
QString leadTerm(const QString& field, const QString& value);

void create(SqliteConnection& conn, const TTableStructure& structure);
// Throws EDatabaseError naming the file when it holds no table of ours.
TTableStructure read(SqliteConnection& conn);
// Gives the table the structure `to` in one write: each field of `to` that the table has (by
// name, without regard to case) keeps its values, texts cut to their new size; the other fields
// of `to` start blank and the table's other fields go. Stored order and the auto-increment
// counter stay. A row that breaks a key of `to` undoes the whole change.
void restructure(SqliteConnection& conn, const TTableStructure& to);
// Deletes every row and resets the auto-increment counter.
void empty(SqliteConnection& conn);

// Checks a structure before it is created: names, sizes, index fields.
void validate(const TTableStructure& structure);

} // namespace tablestorage
