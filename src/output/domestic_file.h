#pragma once
#include <QDate>
#include <QString>

#include "output/bank_fields.h"

class Dialogs;
class TFormdata;

// Standard Bank's domestic payment file for business online banking: a header, a line per
// employee and a trailer, 96 characters each when every box is filled to its width.
namespace output {

// The boxes of the sub-tab "Standard BankDomestic". The company code, entry class, batch
// number, payment method and account type go in as their first 4, 2, 2, 1 and 1 characters as
// typed; the test/live choice and the RTGS indicator as they stand.
struct DomesticBoxes
{
    QDate actionDate;          // "Action date" (DateTimePicker10)
    QString batchDescription;  // "Batch description" (Edit68), required but not written
    QString employeeReference; // "Employee Statement reference" (Edit69)
    QString companyReference;  // "Company Statement Reference" (Edit70)
    QString fileName;          // "File name" (Edit71)
    QString companyCode;       // "Company Code" (Edit74)
    QString entryClass;        // "Entry Class" (Edit75)
    QString batchNumber;       // "Batch number" (Edit76)
    QString testOrLive;        // "TEST / LIVE" (ComboBox1), empty when none is chosen
    QString paymentMethod;     // "Payment method" (Edit77)
    QString rtgs;              // "RTGS indicator" (ComboBox5)
    QString accountType;       // "Account Type" (Edit78)
};

// "Create Domestic file": asks, requires the four text boxes, refuses details that do not fit,
// writes the file from the open payroll, shows the count and total in cents through `show` and
// says so. True when the file was written.
bool createDomesticFile(TFormdata& d, const DomesticBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                        const ShowTotals& show);

} // namespace output
