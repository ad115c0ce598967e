#pragma once
#include <QByteArray>
#include <QString>

// The parallel ports "LPT1" and "LPT2" of the dot-matrix prints, each mapped in "Tools.ini"
// [Printers] of the data folder to a device file (by default "/dev/lp0" and "/dev/lp1") or to a
// print queue written "queue:<name>", which gets the bytes raw through [Printers]
// "QueueCommand" (default "lp", run as `lp -d <queue> -o raw <file>`, without a shell).
namespace sys {

struct PortTarget
{
    QString device; // a device or other file; empty for a queue
    QString queue;  // a print queue; empty for a device
    QString queueCommand;
    // How a message names it: the device, or "queue:<name>".
    QString describe() const;
};

// Whether `port` is "LPT1" or "LPT2" (any letter case).
bool isPrinterPort(const QString& port);
// What `port` is mapped to. A name other than LPT1/LPT2 throws SysError.
PortTarget printerPort(const QString& dataFolder, const QString& port);
// Sends `bytes` to the port: a device file is written (a regular file replaced whole), a queue
// gets a temporary copy through its command, which must end with code 0. Throws SysError naming
// the port and its device or queue when it cannot be written.
void sendToPort(const QString& dataFolder, const QString& port, const QByteArray& bytes);

} // namespace sys
