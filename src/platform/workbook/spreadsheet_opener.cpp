#include "spreadsheet_opener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace workbook {

void openInSpreadsheet(const QString& path, const QString& command)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw WorkbookError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        throw WorkbookError(QStringLiteral("No program is set to open spreadsheets."));
    const QString program = arguments.takeFirst();
    // An absolute path never starts with "-", so no program takes it for an option.
    arguments << file.absoluteFilePath();
    if (!QProcess::startDetached(program, arguments))
        throw WorkbookError(
            QStringLiteral("The program \"%1\" could not be started to open \"%2\".").arg(program, path));
}

} // namespace workbook
