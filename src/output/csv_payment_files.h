#pragma once
#include <QDate>
#include <QString>

#include "output/bank_fields.h"

class Dialogs;
class TFormdata;

// The comma-separated payment and card files of the run screen's "Oorplasings" tab: PayAccSys
// and Nedbank pay the bank transfers, Procard and eWallet the card and wallet employees, and
// list their holders. Each command asks first, checks its boxes, takes the paid rows of its
// payment method in the paysheet's order and writes its file whole (Windows-1252, CR LF). A
// comma inside a value is written as a blank (csvBankValue), so no field moves under another
// heading. A file that cannot be written is thrown, for the screen to show. True when written.
namespace output {

inline const QString ProCard = QStringLiteral("ProCard");
inline const QString EWallet = QStringLiteral("eWallet");
inline const QString FieldsEmpty = QStringLiteral("Filename or some fields are empty. Please complete.");

// The page "PayAccSys".
struct PayAccSysBoxes
{
    QString batchDescription;  // "Batch description" (Edit50), required, not written
    QString employeeReference; // "Employee Statement reference" (Edit61)
    QString companyReference;  // "Company Statement Reference" (Edit62), required, not written
    QString fileName;          // "File name" (Edit63)
};
// `show` gets the count and the total in cents ("Number of transactions", "Amount in cent").
bool createPayAccSysFile(TFormdata& d, const PayAccSysBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                         const ShowTotals& show);

// The page "Nedbank CSV".
struct NedbankBoxes
{
    QString companyDescription;  // "Company bank statement description" (Edit80)
    QString employeeDescription; // "Employee bank statement description" (Edit81)
    QString fileName;            // "File name" (Edit79)
};
bool createNedbankFile(TFormdata& d, const NedbankBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs);

// The page "Procard"; both files go to the one file name.
struct ProcardBoxes
{
    QString description; // "Employee bank statement description" (Edit82)
    QString fileName;    // "File name" (Edit83)
};
bool createProcardPayrollFile(TFormdata& d, const ProcardBoxes& boxes, const QString& payrollFolder,
                              Dialogs& dialogs);
bool createProcardHolderFile(TFormdata& d, const ProcardBoxes& boxes, const QString& payrollFolder,
                             Dialogs& dialogs);

// The page "eWallet".
struct EwalletBoxes
{
    QString payToCellphone;     // "Pay to Cellphone" (ComboBox6), empty when nothing is chosen
    QString pinMailer;          // "Pin Mailer Number" (Edit85)
    QString proFileName;        // "Pro File name" (Edit84)
    QString paymentFileName;    // "Payment File name" (Edit86)
    QString companyReference;   // "Company Reference" (Edit87)
    QString recipientReference; // "Recipient Reference" (Edit88)
};
bool createEwalletProFile(TFormdata& d, const EwalletBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs);
// The file's second heading line is `today` as "yyyy/mm/dd".
bool createEwalletPaymentFile(TFormdata& d, const EwalletBoxes& boxes, const QString& payrollFolder,
                              Dialogs& dialogs, QDate today);

} // namespace output
