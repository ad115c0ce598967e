#pragma once
#include <QList>
#include <QString>

// The revenue service's source codes of the tax certificates that the payroll uses, with their
// code groups. The foreign-source codes are not rows of their own: they are a local code plus 50.
struct SourceCode
{
    int group;
    const char* code;
    const char* description;
};

const QList<SourceCode>& sourceCodes();
// The group description of `group`; empty for a group the list does not know.
QString sourceCodeGroupName(int group);
// The description of `code`; empty when the list does not hold it.
QString sourceCodeDescription(const QString& code);

class TTable;
namespace catalogue {
// Appends every source code to `kodes` (an open Kodes.db).
void writeSourceCodes(TTable& kodes);
// Fills the Kodes.db of `folder` with the source codes when it holds no rows; false when it already
// had rows or there is none.
bool fillEmptySourceCodes(const QString& folder);
} // namespace catalogue
