#pragma once
#include <array>
#include <functional>
#include <vector>

#include <QHash>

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

// One line and code of an employee's payment history: how many rows carry it and their sums.
struct HistoryGroup
{
    int line = 0;
    QString code;
    double debit = 0;
    double credit = 0;
    int rows = 0;
};
// Trsaksie.DB of the payroll (every period) summed per employee (Klok), line and code, in one
// read; each employee's groups in the order of line and code.
QHash<int, std::vector<HistoryGroup>> historyByEmployee(TFormdata& data);

// The groups summed per code. A code that is not a number gets the warning
// "Kode is ongeldig (" + code + ")" for each row and does not count (an empty one silently); a
// number outside 1 to 9999 goes to `outOfRange`, once per row.
CodeAmounts employeeCodeSums(const std::vector<HistoryGroup>& history, Dialogs& dialogs,
                             const std::function<void(const QString& code)>& outOfRange);

// "Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg." when the tax period
// of Skepper.db (Table45) is not set (a date up to 1 January 2000); empty when it is.
QString taxPeriodRefusal(TFormdata& data);

// certificateAmount over every code.
void roundForCertificate(CodeAmounts& amounts);

// The certificate type on the employee record being edited, for a tax of `tax`: "IRP5" with
// tax, "IT3(a)" without when the reason code begins with "00", else the clerk's reason code and
// type stay. False when there is no tax and no reason code, which the return cannot take.
bool setCertificateType(TDataSet& employee, double tax);

} // namespace statutory
