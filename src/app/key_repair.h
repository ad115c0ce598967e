#pragma once
#include <functional>
#include <stdexcept>

#include <QString>
#include <QStringList>

// Finding the tables of a payroll folder that no longer take a write, and rebuilding one
// through its copy "Rebuild.db" so that its indexes are built afresh.
namespace key_repair {

inline const QString RebuildBase = QStringLiteral("Rebuild");

// A fix that was refused or could not be done; the message may be shown as it stands.
struct RepairError : std::runtime_error
{
    explicit RepairError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The table files of `folder` ("*.db" in any case) in name order, as full paths, leaving out
// names beginning with "." and "REBUILD.DB".
QStringList tablesIn(const QString& folder);

// Whether the table takes a test record (appended, posted and deleted again, all rolled back
// so nothing changes) and its file passes the engine's integrity check.
bool tableTakesWrite(const QString& path, const QString& sessionName = QString());

struct FixResult
{
    int rows = 0;        // records written back
    QStringList skipped; // records that could not be written back, with the engine's error
    bool copyKept = false;
};

// Rebuilds the table at `path`: copies it to "Rebuild.db" beside it, then empties the table
// and writes every record of the copy back in the copy's order, inside one transaction. The
// copy is deleted once the refill has finished, and kept when a record could not be written
// back (it then still holds that record). Refuses, changing nothing, while a "Rebuild.db" is
// in the folder. `progress` runs after each record with the count done and the total; when
// anything throws the table is left as it was and the copy stays.
FixResult fixTable(const QString& path, const QString& sessionName = QString(),
                   const std::function<void(int done, int total)>& progress = {});

} // namespace key_repair
