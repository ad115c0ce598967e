#pragma once
#include <array>

#include <QString>
#include <QStringList>

class TTable;

// The clothing and tools issued to each employee: ten flags of each kind in the employee
// record, named in the payroll's settings, ticked in bulk over the paysheet rows of the company
// record's selection range and exported for a spreadsheet.
namespace employees {

enum class IssuedKind { Clothing, Tools };

// The employee record's flag of item 1..10: "BKlere1", "Bklere2".."Bklere9", "Bklere0";
// "Tool1".."Tool9", "Tool0".
QString issuedFlagField(IssuedKind kind, int item);

// The company record's range: work groups compared as text in code-unit order, numbers as
// numbers, both ends included.
struct IssuedRange
{
    QString firstGroup, lastGroup;       // BWspan, EWspan
    int firstNumber = 0, lastNumber = 0; // BKlok, EKlok
    bool contains(const QString& group, int number) const;
};
IssuedRange issuedRange(TTable& company);

// Ticks (or unticks) item `item` in the employee record of every paysheet row in `range`, in
// paysheet order; `employees` follows `paysheets`. A refused post stops the walk with its
// failure; the rows before it keep the change.
void setIssuedFlag(TTable& paysheets, TTable& employees, IssuedKind kind, int item, bool ticked,
                   const IssuedRange& range);

// The export's lines: the header with the ten names, then one line per paysheet row in range.
QStringList issuedLines(TTable& paysheets, TTable& employees, IssuedKind kind,
                        const std::array<QString, 10>& names, const IssuedRange& range);
// "Klerasie.csv" / "Tools.csv".
QString issuedFileName(IssuedKind kind);
// Writes the export into `payrollFolder` and opens it through the spreadsheet setting of
// `dataFolder`; throws when either fails, the file then written when only the opening failed.
void exportIssued(TTable& paysheets, TTable& employees, IssuedKind kind, const std::array<QString, 10>& names,
                  const IssuedRange& range, const QString& payrollFolder, const QString& dataFolder);

} // namespace employees
