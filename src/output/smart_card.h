#pragma once
#include <QString>

class Dialogs;
class TFormdata;

// Smart Card wallets: which wallet of an employee's payment card each deduction line of the
// paysheet is paid into (the employee's Verw11 for line 1 up to Verw20 for line 10), and the
// comma-separated export of the period's payments.
namespace output {

inline const QString SmartCard = QStringLiteral("Smart Card");
inline constexpr int WalletLines = 10;

// The wallets offered, in their order; each list also offers an empty choice.
const QStringList& walletNames();

// The number of a wallet, "0" for any name that is not one.
QString KryWalletnr(const QString& wallet);

// Whether a wallet field names a wallet: its last six characters are "Wallet".
bool hasWallet(const QString& field);

// "Transfer current setup to all employees": asks; then gives every employee of the paysheet
// the current employee's wallet on each line that has one, keeping an employee's own wallet on
// the other lines. Every employee is changed or none is. Ends on the first paysheet row. True
// when done.
bool transferWalletSetup(TFormdata& d, Dialogs& dialogs);

// "Create Smart Card export file": asks; writes "<file name>.csv" in the payroll folder (a path
// as typed) with, for each Smart Card row taken, a line per deduction line that has a wallet and
// then the net pay into wallet 0; puts the paysheet on its first row and says so. True when
// written.
bool createSmartCardFile(TFormdata& d, const QString& fileName, const QString& payrollFolder, Dialogs& dialogs);

} // namespace output
