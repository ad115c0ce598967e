#pragma once
#include <array>
#include <functional>

#include <QString>

class Dialogs;
class TDataSet;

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

// The employee's whole payment history (Trsaksie.DB of `payrollFolder`, every period) summed per
// code, read once. A code that is not a number gets the warning "Kode is ongeldig (" + code + ")"
// and does not count (an empty one silently); a number outside 1 to 9999 goes to `outOfRange`.
CodeAmounts employeeCodeSums(const QString& payrollFolder, int employee, Dialogs& dialogs,
                             const std::function<void(const QString& code)>& outOfRange);

// certificateAmount over every code.
void roundForCertificate(CodeAmounts& amounts);

// The certificate type on the employee record being edited, for a tax of `tax`: "IRP5" with
// tax, "IT3(a)" without when the reason code begins with "00", else the clerk's reason code and
// type stay. False when there is no tax and no reason code, which the return cannot take.
bool setCertificateType(TDataSet& employee, double tax);

} // namespace statutory
