#pragma once
#include <array>

#include <QString>

// The payroll settings files the payroll run screen reads when it opens and writes back, every
// key, when it closes. Each lies in the payroll folder, found there in any spelling; a missing
// file or key gives its default and a missing file is created by the write.
namespace paysheet {

// "RESET.INI": hours per day, the clock system, the bank files' settings, and the names of the
// ten clothing items and ten tools. Index 0..8 of `clothing` and `tools` is key 1..9, index 9
// the tenth under key "Klere0" / "Tool0".
struct ResetSettings
{
    QString deeltal = QStringLiteral("9");         // [RESET] DEELTAL
    QString klokkaart = QStringLiteral("NEE");     // [RESET] KLOKKAART, as the file holds it
    QString leerNaam = QStringLiteral("Cashfocus.txt");  // [CASHFOCUS] LEERNAAM
    QString bankStaat = QStringLiteral("Salary/Wage");   // [CASHFOCUS] BANKSTAAT
    QString clientCode = QStringLiteral("4055");         // [FNBCAPTURE] CLIENTCODE
    std::array<QString, 10> clothing{QStringLiteral("Oorpak"), QStringLiteral("Werkskoene")};
    std::array<QString, 10> tools{QStringLiteral("Snoeisk\u00ear")};

    // A clock system is in use for any KLOKKAART other than "NEE".
    bool clockingSystem() const { return klokkaart != QLatin1String("NEE"); }
};

ResetSettings readResetSettings(const QString& payrollFolder);
// Writes every key in the order DEELTAL, KLOKKAART ("JA" when `clocking`, else "NEE"; the
// field klokkaart is not written), LEERNAAM, BANKSTAAT, CLIENTCODE, Klere1..Klere9, Klere0,
// Tool1..Tool9, Tool0.
void writeResetSettings(const QString& payrollFolder, const ResetSettings& settings, bool clocking);

// "PaySlipSettings.ini" [Balance] "1".."10": whether the balance of deduction line k (index
// k - 1) is printed on the payslips. Default false.
std::array<bool, 10> readPayslipBalances(const QString& payrollFolder);
void writePayslipBalances(const QString& payrollFolder, const std::array<bool, 10>& balances);

// "PieceWorkSetup.ini" [PieceWork] "1".."5" as the leave setup's five boxes show them
// (defaults false, true, false, false, false).
std::array<bool, 5> readPieceWorkBoxes(const QString& payrollFolder);
void writePieceWorkBoxes(const QString& payrollFolder, const std::array<bool, 5>& boxes);

// "VERWERK.INI" [REGISTER] OMSKAKEL (default true): whether the envelope-reading commands
// convert what they read.
bool readConvertEnvelopes(const QString& payrollFolder);

// "VERWERK.INI" [TOEDEEL] MODE (default false): whether the costing allocates only the earnings
// paid in money.
bool readCostingCashOnly(const QString& payrollFolder);
void writeCostingCashOnly(const QString& payrollFolder, bool cashOnly);

// The path of settings file `fileName` in the payroll folder: the existing file in whatever
// spelling, else the name as given.
QString payrollSettingsPath(const QString& payrollFolder, const QString& fileName);

} // namespace paysheet
