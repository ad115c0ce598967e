#pragma once
#include <QString>
#include <QStringList>

namespace fingerprint {

// The lines to stdout and to `logName` in `folder`, replacing an earlier log; false (with the
// reason on stderr) when the log cannot be written.
bool writeLog(const QString& folder, const QString& logName, const QStringList& lines);

} // namespace fingerprint
