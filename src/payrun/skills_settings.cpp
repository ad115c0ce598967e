#include "skills_settings.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"

namespace {

const QString accounts = QStringLiteral("REKENINGE");
const QString general = QStringLiteral("ALGEMEEN");
const QString percentKey = QStringLiteral("PERSENTASIE");

QString rowKey(int row) { return QStringLiteral("REK%1").arg(row); }

void save(const QString& folder, const SdlSettings& s, int rows)
{
    TIniFile ini(SkillsIniPath(folder));
    for (int row = 0; row < rows && row < s.rows.size(); ++row)
        ini.WriteBool(accounts, rowKey(row), s.rows[row]);
    ini.WriteString(general, percentKey, s.percentage);
}

} // namespace

QString SkillsIniPath(const QString& payItemFolder)
{
    return sys::resolveNoCase(payItemFolder, QStringLiteral("skills.ini"));
}

SdlSettings LoadWizardSdlSettings(const QString& payItemFolder)
{
    const TIniFile ini(SkillsIniPath(payItemFolder));
    SdlSettings s;
    for (int row = 0; row < 20; ++row) {
        if (row == 10)
            s.rows << false;
        else
            s.rows << ini.ReadBool(accounts, rowKey(row), row < 10);
    }
    s.percentage = ini.ReadString(general, percentKey, QStringLiteral("1"));
    return s;
}

void SaveWizardSdlSettings(const QString& payItemFolder, const SdlSettings& settings)
{
    save(payItemFolder, settings, 20);
}

SdlSettings LoadSkillsFormSdlSettings(const QString& payItemFolder)
{
    const TIniFile ini(SkillsIniPath(payItemFolder));
    SdlSettings s;
    for (int row = 0; row < 10; ++row)
        s.rows << ini.ReadBool(accounts, rowKey(row), false);
    s.percentage = ini.ReadString(general, percentKey, QStringLiteral("1"));
    return s;
}

void SaveSkillsFormSdlSettings(const QString& payItemFolder, const SdlSettings& settings)
{
    save(payItemFolder, settings, 10);
}

double SdlPercentage(const QString& text)
{
    bool ok = false;
    const double value = sys::strToFloat(text, &ok);
    return ok ? value : 0;
}
