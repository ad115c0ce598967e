#include "support_code.h"

#include <QCryptographicHash>
#include <QDir>

#include "data/globals.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"

QString supportCodeSettingsFile()
{
    return sys::resolveNoCase(ProgramFolder, QStringLiteral("Installation.ini"));
}

QString readSupportAccessCode(const QString& iniFile)
{
    const TIniFile ini(iniFile);
    return ini.ReadString(QStringLiteral("Passwords"), QStringLiteral("SupportAccessCode"),
                          QLatin1String(ShippedSupportAccessCode));
}

bool isSupportAccessCode(const QString& typed, const QString& iniFile)
{
    // Digests of equal length: neither the lengths nor the first difference show in the time.
    const QByteArray a = QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(readSupportAccessCode(iniFile).toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
