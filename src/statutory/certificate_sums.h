#pragma once
#include <array>
#include <functional>

#include <QString>

class Dialogs;
class TDataSet;
class TFormdata;
class TTable;

// The sums per source code that both the certificate lines and the Namibian certificate amounts
// are built from.
namespace statutory {

constexpr int FirstCode = 1;
constexpr int LastCode = 9999;

// An amount per source code 1 to 9999 (index 0 unused).
struct CodeAmounts
{
    std::array<double, LastCode + 1> amount{};
    double& operator[](int code) { return amount[size_t(code)]; }
    double operator[](int code) const { return amount[size_t(code)]; }
};

// Trsaksie.DB of the payroll as a detail of the paysheet rows (`paysheets`, on Nommer) on the index
// "klokrekper": every period of the current employee's history, read once per employee.
void openHistoryOfPaysheet(TTable& history, TFormdata& data);

// The rows of `history` summed per code. A code that is not a number gets the warning
// "Kode is ongeldig (" + code + ")" and does not count (an empty one silently); a number outside
// 1 to 9999 goes to `outOfRange`.
CodeAmounts employeeCodeSums(TDataSet& history, Dialogs& dialogs,
                             const std::function<void(const QString& code)>& outOfRange);

// certificateAmount over every code.
void roundForCertificate(CodeAmounts& amounts);

// The certificate type on the employee record being edited, for a tax of `tax`: "IRP5" with
// tax, "IT3(a)" without when the reason code begins with "00", else the clerk's reason code and
// type stay. False when there is no tax and no reason code, which the return cannot take.
bool setCertificateType(TDataSet& employee, double tax);

} // namespace statutory
