#pragma once
#include <QDate>
#include <QString>

#include "output/bank_fields.h"
#include "output/cats_file.h"

class Dialogs;
class TFormdata;

// The Namibian salary files: Bank Windhoek's EPAC import file of 150-character records (HDR, a
// PAY per employee, ZZZ) and the NAMPAY same-day file (SB, an SD of 213 characters per employee,
// SC and ST of 143). Each asks first in the user's language, numbers only the credits it writes,
// shows its count and total in cents and ends with its message.
namespace output {

// The boxes of the sub-tab "Bank Windhoek".
struct EpacBoxes
{
    QString userCode;   // "User Code" (Edit66), a whole number of up to four digits
    QDate creationDate; // "Creation Date" (DateTimePicker8)
    QDate paymentDate;  // "Payment Date" (DateTimePicker9)
    QString reference;  // "Reference on Worker Statement" (Edit67)
    QString fileName;   // "Filename : eg SalaryAug2019" (Edit90)
};

// "Create EPAC import file". True when the file was written; a file that cannot be written is
// thrown, for the screen to show.
bool createEpacFile(TFormdata& d, const EpacBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                    const ShowTotals& show);

// The NAMPAY boxes of the sub-tab "Std Bank - CATS / NAMPAY" beside those of the CATS file.
struct NampayBoxes
{
    QString pispCode;       // "#PISP Code" (Edit91)
    QString shortName;      // "#Registered Short Name" (Edit92)
    QString trackingPeriod; // "#Tracking Period (01 - 14)" (Edit93)
};

// "Create NAMPAY SSVS".
bool createNampayFile(TFormdata& d, const CatsBoxes& cats, const NampayBoxes& boxes,
                      const QString& payrollFolder, Dialogs& dialogs, const ShowTotals& show);

} // namespace output
