#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "output/bank_fields.h"

class Dialogs;
class TFormdata;

// Standard Bank's CATS file of 143-character records (SB batch header, an SD credit per
// employee, the SC contra that debits the company, the ST trailer), for the open payroll or as a
// master batch built from several payrolls paid from one account. Each command asks first, in
// the user's language, and ends with its message; a refusal or failure leaves every file and
// setting as it was. Failures of the system (a file that cannot be read or written, a running
// total that is not a number) are thrown, for the screen to show.
namespace output {

// The boxes of the sub-tab "Std Bank - CATS / NAMPAY".
struct CatsBoxes
{
    QDate actionDate;          // "Action date" (DateTimePicker1)
    QString batchDescription;  // "Batch description" (Edit16)
    QString employeeReference; // "Employee Statement reference" (Edit18)
    QString companyReference;  // "Company Statement Reference" (Edit19)
    QString fileName;          // "File name" (Edit21)
};

// "Create Cats file": the file named in "File name" from the open payroll. `show` gets the
// count and total before the closing message. True when the file was written.
bool createCatsFile(TFormdata& d, const CatsBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                    const ShowTotals& show);

// The master batch: "BankTransfer.txt" in the program folder, with its running count and total
// in the program folder's "RESET.INI" [OORPLASING] "AANTAL" and "TOTAAL" (rands, the user's
// number format), and the payrolls it holds in "STELSELS" (folder names, each followed by "|";
// a list without one is read as written before, names between commas). The file is written
// first and its keys after it; an add finds the keys apart from the file's own credits after a
// command that was stopped between them, and refuses.
inline const QString MasterBatchFile = QStringLiteral("BankTransfer.txt");
inline const QString MasterBatchSection = QStringLiteral("OORPLASING");

struct MasterBatchPlace
{
    QString programFolder;
    QString payroll; // the open payroll's folder name
};

// "Create Master File": the batch started anew with SB and the open payroll's credits.
bool createMasterBatch(TFormdata& d, const CatsBoxes& boxes, const MasterBatchPlace& place, Dialogs& dialogs,
                       const ShowTotals& show);

// "Add Company " (`finalise` false) and "Add Company + Finalize Batch" (true): the open
// payroll's credits appended, numbered on from "AANTAL"; finalising appends SC with the open
// payroll's company account, reference and name over the whole batch's total, and ST, and
// resets the keys. A payroll the batch holds already, and a batch already finalised, are refused.
bool addToMasterBatch(TFormdata& d, const CatsBoxes& boxes, const MasterBatchPlace& place, bool finalise,
                      Dialogs& dialogs, const ShowTotals& show);

namespace detail {
// Called after each file the master batch commands write: 1 the batch file, 2 "STELSELS",
// 3 "AANTAL", 4 "TOTAAL". Tests stop the program there.
inline void (*masterBatchStep)(int written) = nullptr;
inline void masterBatchStored(int written)
{
    if (masterBatchStep)
        masterBatchStep(written);
}
} // namespace detail

} // namespace output
