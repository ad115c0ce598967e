#include "payroll_names.h"

#include <QStringList>

namespace payroll_sets {

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}

bool isValidPayrollName(const QString& name)
{
    if (name.isEmpty() || name.size() > MaxNameLength)
        return false;
    // The program's own folders: "OPG" is deleted without a login and none of them is upgraded.
    static const QStringList reserved = {"OPG",     "DATAFILES", "DLL",       "COSTINGMODULE",
                                         "SENDMAIL", "WEKEKLOK",  "HELPFILES", "EXCELEXPORT"};
    if (reserved.contains(name.toUpper()))
        return false;
    for (const QChar c : name)
        if (!isNameCharacter(c))
            return false;
    return true;
}

} // namespace payroll_sets
