#include "tool_log.h"

#include <cstdio>

#include <QDir>
#include <QSaveFile>

namespace fingerprint {

bool writeLog(const QString& folder, const QString& logName, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Written whole in one step, so whoever waits for the log reads a finished one.
    QSaveFile log(QDir(folder).filePath(logName));
    if (!log.open(QIODevice::WriteOnly) || log.write(text) != text.size() || !log.commit()) {
        std::fprintf(stderr, "%s cannot be written: %s\n", qPrintable(logName), qPrintable(log.errorString()));
        return false;
    }
    return true;
}

} // namespace fingerprint
