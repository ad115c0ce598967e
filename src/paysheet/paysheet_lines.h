#pragma once
#include <stdexcept>

#include <QString>

// How the lines of a paysheet row belong to the pay items: earning line k is item k, deduction
// line k is item 10 + k; each deduction line keeps its balance in a field of its own.
namespace paysheet {

constexpr int LineCount = 10;
constexpr int ItemCount = 20;

int earningItem(int line);           // 1..10 -> 1..10
int deductionItem(int line);         // 1..10 -> 11..20
int deductionLineOfItem(int item);   // 11..20 -> 1..10; 0 for an earning item or an unknown one
// The balance field of deduction line 1..10: "Bal9", "Bal10", then "Bal1" .. "Bal8".
QString balanceField(int deductionLine);
// The description field of deduction line 1..10; line 8's is spelled "Abeskr8".
QString deductionDescriptionField(int deductionLine);
// The tax source code field of item 1..20: "Kode01" .. "Kode20".
QString taxCodeField(int item);

// What the pay-item setup shows under a reserved item (1-4, 11, 12, 19); empty for the others.
QString reservedItemText(int item);
// The list text of reset rule (Vaste) 0..6; empty for a value outside, which no list entry shows.
QString resetRuleText(int vaste);
// The payment kinds in list order: 0 money (Natura 1), 1 in kind (Natura 0), 2 employer contribution
// (Natura 2).
QString paymentKindText(int listIndex);
int naturaOfPaymentKind(int listIndex); // -1 for an index outside the list
int paymentKindOfNatura(int natura);    // -1 for a Natura no list entry stands for

} // namespace paysheet

// A money value as fixed-point text with two decimals, no blanks and no thousands separator,
// whatever the user's settings; two amounts agree to the cent when these texts are equal.
QString FormatTwoDecimals(double value);

// Refusal of an operation the user's access level does not allow; the message is shown as it stands.
class ongemagtig : public std::runtime_error
{
public:
    explicit ongemagtig(const QString& message) : std::runtime_error(message.toStdString()), msg(message) {}
    QString message() const { return msg; }

private:
    QString msg;
};
