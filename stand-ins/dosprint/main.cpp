// Our stand-in for the batch file that prints a text file: `velder-dosprint <file> <target>`.
// A target "LPT1" or "LPT2" (any case) gets the file's bytes through the printer ports of
// "Tools.ini" in the data folder named by VELDER_DATA_FOLDER (else the current folder); any other
// target is a file that gets a copy, written whole. A relative file name is taken in the current
// folder. Exit status 2 for wrong arguments, 1 when the file cannot be read or sent.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/system/errors.h"
#include "platform/system/printer_ports.h"
#include "platform/system/text_file.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: velder-dosprint <file> <LPT1|LPT2|file>\n");
        return 2;
    }
    QFile source(QDir::current().absoluteFilePath(arguments[0]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s cannot be read: %s\n", qPrintable(source.fileName()), qPrintable(source.errorString()));
        return 1;
    }
    const QByteArray bytes = source.readAll();
    const QString target = arguments[1];
    QString dataFolder = qEnvironmentVariable("VELDER_DATA_FOLDER");
    if (dataFolder.isEmpty())
        dataFolder = QDir::currentPath();
    try {
        if (sys::isPrinterPort(target))
            sys::sendToPort(dataFolder, target, bytes);
        else
            sys::writeFileAtomically(QDir::current().absoluteFilePath(target), bytes);
    } catch (const sys::SysError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
