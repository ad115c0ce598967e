// Checks and repairs the table files of the current folder (or the folder given) and the
// payroll folders below it; the report goes to stdout and to "TableRepair.log" there.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include "table_repair.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QDir::currentPath();
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "Folder not found: %s\n", qPrintable(folder));
        return 2;
    }
    bool clean = false;
    const QStringList report = repairTables(folder, &clean);
    QByteArray text;
    for (const QString& line : report)
        text += line.toUtf8() + "\r\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    QSaveFile log(QDir(folder).filePath(QStringLiteral("TableRepair.log")));
    if (!log.open(QIODevice::WriteOnly) || log.write(text) != text.size() || !log.commit()) {
        std::fprintf(stderr, "TableRepair.log cannot be written: %s\n", qPrintable(log.errorString()));
        return 2;
    }
    return clean ? 0 : 1;
}
