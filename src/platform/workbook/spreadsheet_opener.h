#pragma once
#include <QString>

#include "workbook_error.h"

namespace workbook {

// Shows a workbook or CSV file to the user through `command`, a setting: a program with
// any arguments of its own (split as a command line is, never handed to a shell), the
// desktop's opener by default. The file's absolute path follows as one argument of its
// own. The program runs detached; throws WorkbookError when the file is missing or the
// program cannot be started.
void openInSpreadsheet(const QString& path, const QString& command = QStringLiteral("xdg-open"));

} // namespace workbook
