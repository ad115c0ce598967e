#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include "output/bank_fields.h"

class Dialogs;
class TFormdata;

// Capitec Bank's import file of 231-character ACB-style records: header 01, a credit 10 per
// employee, the contra 50 that debits the company and trailer 99 with a hash of the accounts.
// The sub-tab speaks English only.
namespace output {

struct CapitecBoxes
{
    QDateTime sendDate;        // "File send date :" (DateTimePicker4), its time of day too
    QDate actionDate;          // "Action date :" (DateTimePicker5)
    QString cycle;             // "File cycle number :" (Edit45)
    QString description;       // "Description worker statement :" (Edit46)
    QString employerReference; // "Employer Reference :" (Edit48)
    QString fileName;          // "File name :" (Edit49)
};

// The account type of a credit from the employee's Tipe rekening: "L" or "C" first give 1, "T"
// gives 3, anything else 2.
QChar capitecAccountType(const QString& type);

// "Create Capitec Import file": asks, requires the three text boxes and a whole cycle number,
// refuses details that do not fit, writes the file, shows the credits plus the contra and the
// total in cents through `show` and says so. True when the file was written.
bool createCapitecFile(TFormdata& d, const CapitecBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                       const ShowTotals& show);

} // namespace output
