#pragma once
#include <functional>
#include <optional>

#include <QString>

class Dialogs;
class TFormdata;

// The quick-entry form's commands that change many rows at once. Each acts on the paysheet rows
// (Table16) inside the form's filter, in their current order, posting every row through the
// paysheet's rules, all in one transaction of d.Session1: a failure leaves every row as it was and
// the error names the employee. `period` is the company period the form opened on; it is read
// again inside the transaction and, when another computer moved it, nothing is written.
// Questions, answers and messages go through `dialogs`; `eng` picks the English texts.
namespace hours {

// What a position of the pay-item list (pay item position + 1) means for the commands.
struct PayItemFields
{
    bool earning = false;
    QString amount;  // "Amount for all": Hoev<k> for an earning, Bedrag<k> for a deduction
    QString tariff;  // earnings only: Tarief<k>
    QString balance; // deductions only: Bal9, Bal10, Bal1..Bal8
};
// Positions 0..19; anything else gives empty fields.
PayItemFields payItemFields(int position);

// A number with a point as its decimal separator whatever the user's format ("8.5", not "8,5").
std::optional<double> pointNumber(const QString& text);

struct BulkProgress
{
    std::function<void(int maximum)> show;
    std::function<void()> step;
    std::function<void()> hide;
};

// "Carry balances to paysheet". `description` is the selected pay item's. True when rows changed.
bool carryBalances(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position,
                   const QString& description, const BulkProgress& progress = {});
// "Amount for all" and "Tariff for all"; `controls` is called with false before the rows change
// and with true on every way out after that.
bool amountForAll(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position, const QString& description,
                  const std::function<void(bool)>& controls = {});
bool tariffForAll(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position, const QString& description,
                  const std::function<void(bool)>& controls = {});

inline const QString Paid = QStringLiteral("Betaal");
inline const QString NotPaid = QStringLiteral("Betaal nie");
enum class PayStatusChange { AllPaid, AllNotPaid, Reversed };
// "Betaal" becomes "Betaal nie", anything else "Betaal".
QString reversedPayStatus(const QString& status);
// The three pay-status buttons.
bool changePayStatus(TFormdata& d, Dialogs& dialogs, int period, bool eng, PayStatusChange change);
// 'Change "Betaal" status': the current row in edit, its status reversed; the grid posts it.
void reverseCurrentPayStatus(TFormdata& d);

// "Increase tariff1 - add an amount".
bool addToTariff1(TFormdata& d, Dialogs& dialogs, int period, bool eng, const BulkProgress& progress = {});
// "Post new tariffs to personnel file and update overtime rates"; `deeltalText` is the run
// screen's hours-per-day box. The employee file's step is done whole before the second question.
bool postTariffsAndOvertime(TFormdata& d, Dialogs& dialogs, int period, bool eng, const QString& deeltalText,
                            const BulkProgress& progress = {});
// "Fill column with a number" (ETI Hrs).
bool fillHoursWorked(TFormdata& d, Dialogs& dialogs, int period, bool eng);
// "Fill PieceWHrs with a number": the employee records (Table12) inside their own filter.
bool fillPieceWorkHours(TFormdata& d, Dialogs& dialogs, int period, bool eng);

// Shared by the commands and the hours-worked dialog: `change` on every paysheet row inside the
// filter, as described above; `employees` also when the employee file is written.
void changeFilteredRows(TFormdata& d, int period, bool eng, bool employees,
                        const std::function<void()>& change, const std::function<void()>& step = {});

} // namespace hours
