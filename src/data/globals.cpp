#include "globals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"

QString ProgramFolder;
QString VersionLabel = QStringLiteral("2023a");
int LedgerAccountType = 0;
bool ShowingPostedPaysheets = false;
bool IncreaseOnPaysheet = false;
bool EmployeeFormFromPaysheet = false;
bool RemovingMarkedEmployees = false;
bool PeriodPosted = false;
int ReportKind = 0;

QString ProgramFolderFrom(const QString& currentDir)
{
    QString f = QDir::fromNativeSeparators(currentDir);
    while (f.size() > 1 && f.endsWith('/'))
        f.chop(1);
    return f;
}

void InitProgramFolder() { ProgramFolder = ProgramFolderFrom(QDir::currentPath()); }

QString CompanionFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString CompanionPath(const QString& dataFolder, const QString& section, const QString& key,
                      const QString& defaultName)
{
    const TIniFile ini(sys::resolveNoCase(dataFolder, QStringLiteral("Tools.ini")));
    const QString name = ini.ReadString(section, key, defaultName).trimmed();
    const QString chosen = name.isEmpty() ? defaultName : name;
    return QDir::cleanPath(QDir(CompanionFolder()).absoluteFilePath(chosen));
}

double RoundToCents(double amount)
{
    // The digits come from the text with five decimals, whatever the user's number format.
    char text[400];
    std::snprintf(text, sizeof text, "%10.5f", std::fabs(amount));
    const char* point = std::strchr(text, '.');
    if (!point)
        return 0.0;
    long long whole = std::strtoll(text, nullptr, 10);
    const int d1 = point[1] - '0', d2 = point[2] - '0', d3 = point[3] - '0';
    long long cents = whole * 100 + d1 * 10 + d2 + (d3 >= 5 ? 1 : 0);
    if (cents == 0)
        return 0.0;
    // The double nearest the decimal result, built from whole cents.
    const double magnitude = double(cents) / 100.0;
    return amount < 0 ? -magnitude : magnitude;
}

double RoundToHundredths(double amount)
{
    // The product is formed in extended precision, so 2.675 gives 2.67 as it always has.
    const long double scaled = static_cast<long double>(amount) * 100.0L;
    const long double rounded = std::nearbyintl(scaled); // halves to even
    return static_cast<double>(rounded / 100.0L);
}

int CountMultiples(double amount, double step)
{
    if (!(step > 0))
        return 0;
    int count = 0;
    double a = amount;
    while (a >= 0) {
        a = a - step;
        if (a >= 0)
            ++count;
    }
    return count;
}
