#pragma once
#include <QString>
#include <QStringList>

// Checks every table file ("*.DB" in any case) of `folder` and of the folders directly below
// it, rebuilding the indexes of a damaged one. Returns the report, one line per table, then a
// summary; `clean` tells whether every table is sound at the end.
QStringList repairTables(const QString& folder, bool* clean = nullptr);
