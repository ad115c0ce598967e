#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

// The run screen's "Verwerk" command up to the pay-run wizard: the overtime tariffs on request,
// the check for negative pay, and each employee's registrations and work group copied from the
// paysheet (Table16) into the employee record (Table12, following the paysheet).
namespace payrun {

inline const QString ProcessTariffQuestion = QStringLiteral(
    "Bereken oortyd tariewe - indien u \"Yes\" kies , sal tarief 2 en tarief 3 weer bereken word volgens "
    "die opgestelde oortyd skale ?");
inline const QString ProcessTariffStatus =
    QStringLiteral("Oortyd tariewe 2 en 3 word herbereken volgens die opgestelde skale");
inline const QString ProcessCheckStatus = QStringLiteral("Toets of daar enige negatiewe uitbetalings bestaan");
QString negativePaymentsMessage(bool eng);

// The screen's progress bar and status label; any part may be empty.
struct ProcessProgress
{
    std::function<void(int maximum)> show;
    std::function<void()> step;
    std::function<void(const QString&)> status;
    std::function<void()> hide;
};

// True when the wizard may open. On Yes to the tariff question a "Deeltal" (its first ten
// characters, a point for the decimals) that is no number above 0 is refused before any row
// changes. A paid paysheet paying out -0.01 or less is refused before any employee record
// changes. The employee records are written in one transaction.
bool prepareProcess(TFormdata& d, Dialogs& dialogs, const QString& deeltalText, bool eng,
                    const ProcessProgress& progress = {});

} // namespace payrun
