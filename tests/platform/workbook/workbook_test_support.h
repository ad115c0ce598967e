#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "test_files.h"

// One part of a workbook as Info-ZIP's unzip reads it.
inline QByteArray unzipPart(const QString& archive, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {"-p", archive, part});
    if (!p.waitForFinished(20000))
        qFatal("unzip did not finish");
    return p.readAllStandardOutput();
}
