// Our stand-in for the fingerprint capture program: a made-up person's four fingers go into
// "fingerprint.DB" of the current folder, what was done into "FingerCapture.log" there.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include "capture.h"
#include "tool_log.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QDir::currentPath();
    QStringList log;
    int status = 0;
    try {
        log = fingerprint::captureFingers(folder, QRandomGenerator::global()->generate());
    } catch (const std::exception& e) {
        log << QStringLiteral("Capture failed: %1").arg(QString::fromUtf8(e.what()));
        status = 2;
    }
    if (!fingerprint::writeLog(folder, fingerprint::CaptureLog, log))
        return 2;
    return status;
}
