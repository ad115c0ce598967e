#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A comma-separated file as a spreadsheet reads it, by Python's csv module (no code of ours):
// the byte-order mark decides UTF-8, else Windows-1252. Each record, its fields as they stand.
QList<QStringList> spreadsheetRows(const QString& path);

// Whether a spreadsheet would take the cell as a formula: text beginning with "=", "+", "-" or
// "@" that is not a plain number.
bool isFormulaCell(const QString& cell);
