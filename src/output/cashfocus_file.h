#pragma once
#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "output/bank_fields.h"

class Dialogs;
class TFormdata;

// ABSA's two import formats: the Cashfocus file of 89-character lines and the Business
// Integrator Online file of 102, a line per employee and nothing else. Both take NKleing as it
// stands, written with two decimals, and today's date.
namespace output {

// The boxes of the sub-tab "ABSA Bank - Cashfocus".
struct CashfocusBoxes
{
    QString description; // "Bankstaat beskrywing" (Edit11); its first 19 characters are written
    QString fileName;    // "Lêer naam" (LeerEdit), for both formats
};

enum class AbsaFormat { Cashfocus, BusinessIntegrator };

// The Cashfocus line of a row.
QString cashfocusLine(const BankRow& r, const QString& description, const QDate& today);

// "Create Cashfocus file" and "Business Integrator Online": asks, requires both boxes, refuses
// details that do not fit, writes the file named in "Lêer naam" and says so. True when written.
bool createAbsaFile(TFormdata& d, AbsaFormat format, const CashfocusBoxes& boxes, const QString& payrollFolder,
                    Dialogs& dialogs);

// "CheckA": the Cashfocus line of each row the file would take, in the paysheet's order, with
// `step` called once per paysheet row. Ends on the first row.
QStringList cashfocusCheckLines(TFormdata& d, const QString& description, Dialogs& dialogs,
                                const std::function<void()>& step);

// "CheckC": the six lines of the current paysheet row, whatever its method and paid mark.
QStringList cashfocusRowLines(TFormdata& d, const QString& description);

} // namespace output
