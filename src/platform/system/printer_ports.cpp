/*
 * Delivers raw bytes to one of two printer ports, each looked up in the ini file at every call.
 * sendToPort gets the target from printerPort and takes one of three ways: a regular or absent
 * file is written whole, any other existing path is opened and written in place, and a queue gets
 * a temporary copy through an external command. Failures after the lookup go through portFailed,
 * which adds port and target to the message.
 */
#include "printer_ports.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include "errors.h"
#include "file_lookup.h"
#include "ini_file.h"
#include "text_file.h"

namespace sys {

QString PortTarget::describe() const { return device.isEmpty() ? QStringLiteral("queue:") + queue : device; }

bool isPrinterPort(const QString& port)
{
    return port.compare(QLatin1String("LPT1"), Qt::CaseInsensitive) == 0 ||
           port.compare(QLatin1String("LPT2"), Qt::CaseInsensitive) == 0;
}

PortTarget printerPort(const QString& dataFolder, const QString& port)
{
    if (!isPrinterPort(port))
        throw SysError(QStringLiteral("\"%1\" is not a printer port: only LPT1 and LPT2 can be used.").arg(port));
    const QString name = port.toUpper();
    const TIniFile ini(resolveNoCase(dataFolder, QStringLiteral("Tools.ini")));
    const QString fallback = name == QLatin1String("LPT1") ? QStringLiteral("/dev/lp0") : QStringLiteral("/dev/lp1");
    QString value = ini.ReadString(QStringLiteral("Printers"), name, fallback);
    // ReadString gives the default only for a missing key; an entry left blank gets it here.
    if (value.isEmpty())
        value = fallback;
    PortTarget t;
    t.queueCommand = ini.ReadString(QStringLiteral("Printers"), QStringLiteral("QueueCommand"), QStringLiteral("lp"));
    if (t.queueCommand.isEmpty())
        t.queueCommand = QStringLiteral("lp");
    // A bare "queue:" leaves both device and queue empty, which sendToPort refuses.
    if (value.startsWith(QLatin1String("queue:"), Qt::CaseInsensitive))
        t.queue = value.mid(6).trimmed();
    else
        t.device = value;
    return t;
}

namespace {

[[noreturn]] void portFailed(const QString& port, const PortTarget& t, const QString& why)
{
    throw SysError(QStringLiteral("Cannot print on %1 (%2): %3").arg(port.toUpper(), t.describe(), why));
}

} // namespace

void sendToPort(const QString& dataFolder, const QString& port, const QByteArray& bytes)
{
    const PortTarget t = printerPort(dataFolder, port);
    if (!t.device.isEmpty()) {
        const QFileInfo info(t.device);
        if (!info.exists() || info.isFile()) {
            try {
                writeFileAtomically(t.device, bytes);
            } catch (const SysError& e) {
                portFailed(port, t, e.message());
            }
            return;
        }
        QFile device(t.device);
        // Unbuffered, so a device error shows in write() rather than at closing.
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            portFailed(port, t, device.errorString());
        if (device.write(bytes) != bytes.size() || !device.flush())
            portFailed(port, t, device.errorString());
        device.close();
        return;
    }
    if (t.queue.isEmpty())
        portFailed(port, t, QStringLiteral("no print queue named"));
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        portFailed(port, t, copy.errorString());
    // Closing keeps the file on disk; it is removed when `copy` is destroyed, so `copy` must
    // outlive the command.
    copy.close();
    QProcess process;
    process.setProgram(t.queueCommand);
    process.setArguments({QStringLiteral("-d"), t.queue, QStringLiteral("-o"), QStringLiteral("raw"), copy.fileName()});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        portFailed(port, t, QStringLiteral("\"%1\" cannot be started").arg(t.queueCommand));
    // Waits without a time limit, because returning earlier would delete the file the command is
    // reading.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        portFailed(port, t,
                   QStringLiteral("\"%1\" failed: %2")
                       .arg(t.queueCommand, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

} // namespace sys
