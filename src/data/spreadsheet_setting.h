#pragma once
#include <QString>

// The program that shows the comma-separated files the program writes: "Tools.ini"
// [Spreadsheet] Program in `dataFolder`, a program with any arguments of its own; the desktop's
// opener when it is not set.
QString SpreadsheetCommand(const QString& dataFolder);
