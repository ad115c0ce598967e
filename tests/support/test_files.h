#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Whole files for the tests: what a user or a peer would find on disk, byte for byte.

// Writes `bytes` to `path`, making any missing folders, dated `modified` when one is given. A file
// that cannot be written fails the test.
void putBytes(const QString& path, const QByteArray& bytes, const QDateTime& modified = QDateTime());

// The bytes of `path`; "<missing>" when there is no such file, so a missing file never compares
// equal to an empty one.
QByteArray fileBytes(const QString& path);

// The bytes of a file a detached program writes: polled until they are `want` or `ms` pass, then
// returned as they are. Its mere existence is not enough, since the program may still be writing.
QByteArray awaitFileBytes(const QString& path, const QByteArray& want, int ms = 10000);

// The names of the files in `dir`, hidden ones too, by name.
QStringList dirEntries(const QString& dir);

// Copies every file of `from` (hidden ones too, no subfolders) into `to`, made when missing; a
// file that cannot be copied fails the test.
void copyFiles(const QString& from, const QString& to);
