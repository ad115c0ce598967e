#pragma once
#include <QString>

class TTable;

// Whether a table file is damaged, for the tools that rebuild one.
namespace tablecheck {

struct Finding
{
    bool damaged = false;
    QString what; // the engine's words for the damage
};

// The table takes a test record (an empty record appended, posted and deleted, all in a
// transaction of the table's session that is rolled back, so nothing of it stays) and SQLite's
// quick check of the file finds nothing wrong. `table` is set up and closed, and is closed
// again afterwards. Damage is what the engine reports as such (ETableDamaged) while the table
// opens, takes the record or is checked, or what the quick check finds; any other failure (a
// lock another user holds, a read-only folder, a full disk) is thrown as it came. Refused
// inside a transaction of the session, which the rollback would end.
Finding checkTable(TTable& table);

// SQLite's quick check of a table file: empty when it finds nothing wrong, else what it found.
QString quickCheck(const QString& path);

} // namespace tablecheck
