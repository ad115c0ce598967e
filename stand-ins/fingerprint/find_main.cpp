// Our stand-in for the fingerprint find program: the last capture of the current folder looked
// up in the payroll "Finger.ini" names; the matching employees go to "FingerFind.log" there.
// Exit status 0 with a match, 1 without, 2 when the payroll or the capture cannot be read.
#include <QCoreApplication>
#include <QDir>

#include "find.h"
#include "tool_log.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = QDir::currentPath();
    const fingerprint::FindResult result = fingerprint::findFingers(folder);
    if (!fingerprint::writeLog(folder, fingerprint::FindLog, result.log))
        return 2;
    if (result.failed)
        return 2;
    return result.employees.isEmpty() ? 1 : 0;
}
