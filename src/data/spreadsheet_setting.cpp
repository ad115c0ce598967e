#include "spreadsheet_setting.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"

QString SpreadsheetCommand(const QString& dataFolder)
{
    const QString fallback = QStringLiteral("xdg-open");
    const TIniFile ini(sys::resolveNoCase(dataFolder, QStringLiteral("Tools.ini")));
    const QString command = ini.ReadString(QStringLiteral("Spreadsheet"), QStringLiteral("Program"), fallback).trimmed();
    return command.isEmpty() ? fallback : command;
}
