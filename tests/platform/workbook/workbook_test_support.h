#pragma once
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// One part of a workbook as Info-ZIP's unzip reads it.
inline QByteArray unzipPart(const QString& archive, const QString& part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {"-p", archive, part});
    if (!p.waitForFinished(20000))
        qFatal("unzip did not finish");
    return p.readAllStandardOutput();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
