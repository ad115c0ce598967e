#pragma once
#include <QString>

#include "output/acb_file.h"

class Dialogs;
class TFormdata;

// FNB's two Enterprise files of ACB records (02, 04, a 10 per employee, 12, 92, 94), written from
// the boxes of the sub-tab "FNB": one for its offline capture system, one for Online Banking
// Enterprise. A box goes in as its first characters as typed, so a short entry gives a short
// record. The sub-tab speaks English only.
namespace output {

// "Create FNB offline capture Import file - Enterprise": asks, requires the file name and the
// three dates as six digits yymmdd, refuses details that do not fit, writes the file named in
// "File name :" from the open payroll and says so. `recipientReference` is "Recipient Reference :"
// (Edit53). True when the file was written; a file that cannot be written is thrown.
bool createFnbEnterpriseFile(TFormdata& d, const AcbBoxes& boxes, const QString& recipientReference,
                             const QString& payrollFolder, Dialogs& dialogs);

// "ACB File - Online Banking Enterprise": the same, with the creation date alone.
bool createFnbOnlineFile(TFormdata& d, const AcbBoxes& boxes, const QString& recipientReference,
                         const QString& payrollFolder, Dialogs& dialogs);

} // namespace output
