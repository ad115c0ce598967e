#include "test_files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

void putBytes(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    if (modified.isValid() && !f.setFileTime(modified, QFileDevice::FileModificationTime))
        ADD_FAILURE() << "cannot date " << path.toStdString();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray awaitFileBytes(const QString& path, const QByteArray& want, int ms)
{
    QDeadlineTimer deadline(ms);
    QByteArray bytes = fileBytes(path);
    while (bytes != want && !deadline.hasExpired()) {
        QThread::msleep(10);
        bytes = fileBytes(path);
    }
    return bytes;
}

QStringList dirEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void copyFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& file : dirEntries(from))
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            ADD_FAILURE() << "cannot copy " << file.toStdString() << " to " << to.toStdString();
}
