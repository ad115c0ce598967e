#pragma once
#include <QString>

// The program that shows CSV files and workbooks to the user: "Tools.ini" of `dataFolder`,
// [Spreadsheet] Program, a command line of its own (never handed to a shell); the desktop's
// opener when the setting is missing or empty.
QString SpreadsheetProgram(const QString& dataFolder);
