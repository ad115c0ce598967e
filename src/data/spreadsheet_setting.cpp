#include "spreadsheet_setting.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"

QString SpreadsheetProgram(const QString& dataFolder)
{
    const QString opener = QStringLiteral("xdg-open");
    const TIniFile ini(sys::resolveNoCase(dataFolder, QStringLiteral("Tools.ini")));
    const QString program =
        ini.ReadString(QStringLiteral("Spreadsheet"), QStringLiteral("Program"), opener).trimmed();
    return program.isEmpty() ? opener : program;
}
