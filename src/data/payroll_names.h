#pragma once
#include <QChar>
#include <QString>

// The names a payroll folder may take, for the new payroll and the year end alike.
namespace payroll_sets {

// The longest payroll name.
inline constexpr int MaxNameLength = 8;
// A payroll name becomes a folder name: only A-Z, a-z, 0-9, "_" and "-".
bool isNameCharacter(QChar c);
// Not empty, at most MaxNameLength characters, each one a name character, and not the name of
// one of the program's own folders ("OPG", "DLL", ...).
bool isValidPayrollName(const QString& name);

} // namespace payroll_sets
