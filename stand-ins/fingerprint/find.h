#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace fingerprint {

inline const QString FindLog = QStringLiteral("FingerFind.log");

struct FindResult
{
    QStringList log;
    QList<int> employees; // the numbers whose fingerprints match the capture
    bool failed = false;  // the payroll or the capture could not be read
};

// "Finger.ini" [FIND] DIR of `folder` names the payroll below it; the capture in
// "fingerprint.DB" of `folder` is compared with the payroll's "fingerprints.db". An employee
// matches when one of his four templates is a reading of the same finger as the capture's.
// Only a plain folder name is followed: a value with a separator, "..", a drive or an absolute
// path is refused, so the program reads no other folder than a payroll beside it.
FindResult findFingers(const QString& folder);

// The value when it names a folder directly below; otherwise empty.
QString plainFolderName(const QString& value);

} // namespace fingerprint
