#include "find.h"

#include <exception>

#include <QDir>
#include <QFileInfo>

#include "finger_patterns.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/table/table.h"

namespace fingerprint {

namespace {

QStringList capturedPrints(const QString& folder)
{
    TTable capture;
    capture.SetDatabaseName(folder);
    capture.SetTableName(QStringLiteral("fingerprint.DB"));
    capture.SetReadOnly(true);
    capture.Open();
    QStringList prints;
    capture.First();
    if (!capture.IsEmpty())
        for (int finger = 1; finger <= 4; ++finger)
            prints << capture.FieldByName(QStringLiteral("Print%1").arg(finger)).AsString();
    capture.Close();
    return prints;
}

} // namespace

QString plainFolderName(const QString& value)
{
    const QString name = value.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        QDir::isAbsolutePath(name))
        return QString();
    return name;
}

FindResult findFingers(const QString& folder)
{
    FindResult result;
    const auto fail = [&](const QString& why) {
        result.log << why;
        result.failed = true;
        return result;
    };
    QString dir;
    try {
        dir = TIniFile(sys::resolveNoCase(folder, QStringLiteral("Finger.ini")))
                  .ReadString(QStringLiteral("FIND"), QStringLiteral("DIR"), QString());
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Finger.ini cannot be read: %1").arg(QString::fromUtf8(e.what())));
    }
    const QString payroll = plainFolderName(dir);
    if (payroll.isEmpty())
        return fail(QStringLiteral("Finger.ini [FIND] DIR \"%1\" refused: the name of a payroll folder here is expected")
                        .arg(dir));
    const QString payrollPath = sys::findNoCase(folder, payroll);
    if (payrollPath.isEmpty() || !QFileInfo(payrollPath).isDir())
        return fail(QStringLiteral("Payroll folder \"%1\" not found").arg(payroll));
    result.log << QStringLiteral("Payroll folder: %1").arg(payroll);

    try {
        const QStringList captured = capturedPrints(folder);
        if (captured.isEmpty())
            return fail(QStringLiteral("No capture in fingerprint.DB"));
        TTable prints;
        prints.SetDatabaseName(payrollPath);
        prints.SetTableName(QStringLiteral("fingerprints.db"));
        prints.SetReadOnly(true);
        prints.Open();
        for (prints.First(); !prints.Eof(); prints.Next()) {
            bool match = false;
            for (int finger = 1; finger <= 4 && !match; ++finger)
                match = sameFinger(prints.FieldByName(QStringLiteral("Print%1").arg(finger)).AsString(),
                                   captured[finger - 1]);
            const TField& number = prints.FieldByName(QStringLiteral("No"));
            if (match && !number.IsNull() && !result.employees.contains(number.AsInteger()))
                result.employees << number.AsInteger();
        }
        prints.Close();
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    for (int employee : result.employees)
        result.log << QStringLiteral("Employee %1 matches").arg(employee);
    result.log << (result.employees.isEmpty() ? QStringLiteral("No employee matches")
                                              : QStringLiteral("%1 matching employee(s)").arg(result.employees.size()));
    return result;
}

} // namespace fingerprint
