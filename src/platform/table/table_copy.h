#pragma once
#include <QString>

namespace tablecopy {

// Copies the table file `source` to `target` as one consistent whole: SQLite's backup reads every
// page under one read lock of the source, so a write that another program commits meanwhile is
// in the copy entirely or not at all (a byte copy could catch half of it). The target is written
// beside itself and put in place when complete, replacing a file there. A source another program
// holds past the busy timeout throws EDatabaseError "Table is busy: <source>"; a source that is
// no table throws ETableDamaged; any other failure EDatabaseError naming the file.
void copyTableFile(const QString& source, const QString& target);

} // namespace tablecopy
