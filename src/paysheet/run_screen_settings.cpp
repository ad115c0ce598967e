#include "run_screen_settings.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"

namespace paysheet {

namespace {

const QString ResetFile = QStringLiteral("RESET.INI");
const QString PayslipFile = QStringLiteral("PaySlipSettings.ini");
const QString PieceWorkFile = QStringLiteral("PieceWorkSetup.ini");
const QString ProcessingFile = QStringLiteral("VERWERK.INI");

// Key 1..9 for index 0..8, then 0 for the tenth item.
QString itemKey(const char* prefix, size_t index)
{
    return QLatin1String(prefix) + QString::number(index == 9 ? 0 : int(index) + 1);
}

QString numberKey(size_t index) { return QString::number(int(index) + 1); }

} // namespace

QString payrollSettingsPath(const QString& payrollFolder, const QString& fileName)
{
    return sys::resolveNoCase(payrollFolder, fileName);
}

ResetSettings readResetSettings(const QString& payrollFolder)
{
    const TIniFile ini(payrollSettingsPath(payrollFolder, ResetFile));
    const ResetSettings defaults;
    ResetSettings s;
    s.deeltal = ini.ReadString(QStringLiteral("RESET"), QStringLiteral("DEELTAL"), defaults.deeltal);
    s.klokkaart = ini.ReadString(QStringLiteral("RESET"), QStringLiteral("KLOKKAART"), defaults.klokkaart);
    s.leerNaam = ini.ReadString(QStringLiteral("CASHFOCUS"), QStringLiteral("LEERNAAM"), defaults.leerNaam);
    s.bankStaat = ini.ReadString(QStringLiteral("CASHFOCUS"), QStringLiteral("BANKSTAAT"), defaults.bankStaat);
    s.clientCode = ini.ReadString(QStringLiteral("FNBCAPTURE"), QStringLiteral("CLIENTCODE"), defaults.clientCode);
    for (size_t i = 0; i < s.clothing.size(); ++i)
        s.clothing[i] = ini.ReadString(QStringLiteral("KLERE"), itemKey("Klere", i), defaults.clothing[i]);
    for (size_t i = 0; i < s.tools.size(); ++i)
        s.tools[i] = ini.ReadString(QStringLiteral("TOOLS"), itemKey("Tool", i), defaults.tools[i]);
    return s;
}

void writeResetSettings(const QString& payrollFolder, const ResetSettings& settings, bool clocking)
{
    TIniFile ini(payrollSettingsPath(payrollFolder, ResetFile));
    ini.WriteString(QStringLiteral("RESET"), QStringLiteral("DEELTAL"), settings.deeltal);
    ini.WriteString(QStringLiteral("RESET"), QStringLiteral("KLOKKAART"),
                    clocking ? QStringLiteral("JA") : QStringLiteral("NEE"));
    ini.WriteString(QStringLiteral("CASHFOCUS"), QStringLiteral("LEERNAAM"), settings.leerNaam);
    ini.WriteString(QStringLiteral("CASHFOCUS"), QStringLiteral("BANKSTAAT"), settings.bankStaat);
    ini.WriteString(QStringLiteral("FNBCAPTURE"), QStringLiteral("CLIENTCODE"), settings.clientCode);
    for (size_t i = 0; i < settings.clothing.size(); ++i)
        ini.WriteString(QStringLiteral("KLERE"), itemKey("Klere", i), settings.clothing[i]);
    for (size_t i = 0; i < settings.tools.size(); ++i)
        ini.WriteString(QStringLiteral("TOOLS"), itemKey("Tool", i), settings.tools[i]);
}

std::array<bool, 10> readPayslipBalances(const QString& payrollFolder)
{
    const TIniFile ini(payrollSettingsPath(payrollFolder, PayslipFile));
    std::array<bool, 10> balances{};
    for (size_t i = 0; i < balances.size(); ++i)
        balances[i] = ini.ReadBool(QStringLiteral("Balance"), numberKey(i), false);
    return balances;
}

void writePayslipBalances(const QString& payrollFolder, const std::array<bool, 10>& balances)
{
    TIniFile ini(payrollSettingsPath(payrollFolder, PayslipFile));
    for (size_t i = 0; i < balances.size(); ++i)
        ini.WriteBool(QStringLiteral("Balance"), numberKey(i), balances[i]);
}

std::array<bool, 5> readPieceWorkBoxes(const QString& payrollFolder)
{
    const TIniFile ini(payrollSettingsPath(payrollFolder, PieceWorkFile));
    constexpr std::array<bool, 5> defaults{false, true, false, false, false};
    std::array<bool, 5> boxes{};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = ini.ReadBool(QStringLiteral("PieceWork"), numberKey(i), defaults[i]);
    return boxes;
}

void writePieceWorkBoxes(const QString& payrollFolder, const std::array<bool, 5>& boxes)
{
    TIniFile ini(payrollSettingsPath(payrollFolder, PieceWorkFile));
    for (size_t i = 0; i < boxes.size(); ++i)
        ini.WriteBool(QStringLiteral("PieceWork"), numberKey(i), boxes[i]);
}

bool readConvertEnvelopes(const QString& payrollFolder)
{
    const TIniFile ini(payrollSettingsPath(payrollFolder, ProcessingFile));
    return ini.ReadBool(QStringLiteral("REGISTER"), QStringLiteral("OMSKAKEL"), true);
}

bool readCostingCashOnly(const QString& payrollFolder)
{
    const TIniFile ini(payrollSettingsPath(payrollFolder, ProcessingFile));
    return ini.ReadBool(QStringLiteral("TOEDEEL"), QStringLiteral("MODE"), false);
}

void writeCostingCashOnly(const QString& payrollFolder, bool cashOnly)
{
    TIniFile ini(payrollSettingsPath(payrollFolder, ProcessingFile));
    ini.WriteBool(QStringLiteral("TOEDEEL"), QStringLiteral("MODE"), cashOnly);
}

} // namespace paysheet
