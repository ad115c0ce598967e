#pragma once
#include <QString>
#include <QStringList>

// What a commit over several tables leaves in a folder when the program dies in it: hot
// journals beside the tables and the super-journal that tied them together.
namespace tablejournals {

struct Settled
{
    QStringList removedSuperJournals; // file names
    QStringList hotTables;            // tables whose journal is still hot: another program is changing them
};

// Lets SQLite roll back the hot journal of every table in `folder` (by reading the table), then
// removes each super-journal that no hot journal names, once no program holds any of its tables
// for writing. A table's own journal is never deleted here. Returns what was removed and the
// tables that still have a hot journal.
Settled settleJournals(const QString& folder);

// Whether the journal file holds a transaction not yet finished or rolled back.
bool isHotJournal(const QString& journalPath);

} // namespace tablejournals
