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
int QuickEntryPage = 0;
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

namespace {

// The magnitude with five decimals, as a whole number of hundred-thousandths, exactly as the
// text "%10.5f" gives it; false when that cannot be told without the text: an amount of a
// trillion or more (or no number), or one whose product lies too near a half to be sure of the
// side. Such are rare; the text then decides.
bool fiveDecimals(double magnitude, long long& scaled)
{
    if (!(magnitude < 1e12))
        return false;
    // The product in extended precision is within x * 2^-64 of the exact one.
    const long double x = static_cast<long double>(magnitude) * 100000.0L;
    const long double below = std::floor(x);
    const long double fraction = x - below;
    if (std::fabs(fraction - 0.5L) <= x * 0x1p-62L + 0x1p-62L)
        return false;
    scaled = static_cast<long long>(below) + (fraction > 0.5L ? 1 : 0);
    return true;
}

} // namespace

double RoundToCents(double amount)
{
    // The digits come from the text with five decimals, whatever the user's number format; most
    // amounts get them without printing it, which a pay run does thousands of times.
    long long cents = 0;
    long long scaled = 0;
    if (fiveDecimals(std::fabs(amount), scaled)) {
        cents = scaled / 1000 + ((scaled / 100) % 10 >= 5 ? 1 : 0);
    } else if (!(std::fabs(amount) < 9e16)) {
        // Beyond the whole cents a long long holds a double has no fraction left to round (and
        // not a number, or an infinity, has no digits: nothing).
        return std::isfinite(amount) ? amount : 0.0;
    } else {
        char text[400];
        std::snprintf(text, sizeof text, "%10.5f", std::fabs(amount));
        const char* point = std::strchr(text, '.');
        if (!point)
            return 0.0;
        long long whole = std::strtoll(text, nullptr, 10);
        const int d1 = point[1] - '0', d2 = point[2] - '0', d3 = point[3] - '0';
        cents = whole * 100 + d1 * 10 + d2 + (d3 >= 5 ? 1 : 0);
    }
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
    // Halves to even in the default rounding mode; rintl rounds as nearbyintl does without
    // saving the floating-point environment around it, which costs more than the rounding.
    const long double rounded = std::rintl(scaled);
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
