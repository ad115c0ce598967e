/*
 * Works out tax years and carries their settings between an ini file and the record that holds the
 * period's dates. yearKeys is the centre: for a year it gives the names of the ini keys and the
 * defaults for when they are missing. changeYear looks the year up there, writes the period to the
 * record, then copies that year's values to the general keys SIBWMAKS, SIBWMAKS65 and LEGGER.
 * writeCreationKeys fills the keys of the single years beforehand. `lastYear` comes from the
 * caller and bounds both the choice lists and the years accepted.
 */
#include "statutory_settings.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/table/dataset.h"

namespace statutory {

namespace {

// The last year whose keys the first table names one by one.
constexpr int ListedTo = 2023;
// The first year in both choice lists and the first whose keys writeCreationKeys writes. yearKeys
// accepts earlier years, back to 2001.
constexpr int FirstChoice = 2014;

// The leading zero is kept, 2005 giving "05", because the result becomes part of key and file
// names.
QString twoDigits(int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); }

// An edit already under way is carried on, with the values entered so far.
void editRecord(TDataSet& ds)
{
    if (!ds.Editing())
        ds.Edit();
}

} // namespace

// A tax year begins on 1 March and has the number of the year it ends in: 28 February 2023 belongs
// to 2023, 1 March 2023 to 2024.
int taxYearOf(const QDate& day) { return day.month() >= 3 ? day.year() + 1 : day.year(); }

// Never below ListedTo, even when the computer's date lies earlier.
int lastListedTaxYear(const QDate& today) { return std::max(ListedTo, taxYearOf(today)); }

// The last year gets February only. Up to 2015 the list is 201402, 201408, 201502; a last year
// before 2014 gives an empty list.
QStringList reconciliationPeriods(int lastYear)
{
    QStringList periods;
    for (int year = FirstChoice; year <= lastYear; ++year) {
        periods << QString::number(year) + QStringLiteral("02");
        if (year < lastYear)
            periods << QString::number(year) + QStringLiteral("08");
    }
    return periods;
}

QStringList taxYearChoices(int lastYear)
{
    QStringList years;
    for (int year = FirstChoice; year <= lastYear; ++year)
        years << QString::number(year);
    return years;
}

// Gives no value outside 2001 to `lastYear`, which is how changeYear recognises a year it must
// refuse.
std::optional<YearKeys> yearKeys(int year, int lastYear)
{
    if (year < 2001 || year > lastYear)
        return std::nullopt;
    const QString y = QString::number(year);
    const QString yy = twoDigits(year);
    YearKeys k;
    k.site = "SIBWM" + y;
    k.site65 = "SIBWM" + y + "A";
    k.site65Default = QStringLiteral("0");
    // The SITE maxima before 2013 in whole rands, under 65 and from 65.
    static const int sites[][3] = {{2001, 9900, 7000}, {2002, 8720, 5720}, {2003, 7340, 4340},
                                   {2004, 5400, 2300}, {2005, 5000, 1800}, {2006, 4500, 0},
                                   {2007, 3600, 0},    {2008, 3060, 0},    {2009, 2520, 0},
                                   {2010, 1044, 0},    {2011, 540, 0},     {2012, 45, 0}};
    // Stays "0" for years not in the table above, so from 2013 on both SITE defaults are zero.
    k.siteDefault = QStringLiteral("0");
    for (const auto& s : sites)
        if (s[0] == year) {
            k.siteDefault = QString::number(s[1]);
            k.site65Default = QString::number(s[2]);
        }
    // Up to 2014 the names have no letter at the end: 2014 gives LEGGER14 and IRP5.14, while 2022
    // gives LEGGER22F and IRP5.22F.
    if (year <= 2014) {
        k.file = "LEGGER" + yy;
        k.fileDefault = "IRP5." + yy;
    } else if (year == 2021) {
        // The 2021 file name is kept under its "A" key; its default stays the "F" name.
        k.file = QStringLiteral("LEGGER21A");
        k.fileDefault = QStringLiteral("IRP5.21F");
    } else if (year == 2023) {
        k.file = QStringLiteral("LEGGER23A");
        k.fileDefault = QStringLiteral("IRP5.23A");
    } else {
        k.file = "LEGGER" + yy + "F";
        k.fileDefault = "IRP5." + yy + "F";
    }
    return k;
}

QString processIniPath(const QString& payrollFolder)
{
    return sys::resolveNoCase(payrollFolder, QStringLiteral("VERWERK.INI"));
}

QString employerIdPath(const QString& payrollFolder)
{
    return sys::resolveNoCase(payrollFolder, QStringLiteral("EmployerID.ini"));
}

// Writes its keys without looking at what the file holds, so values set there earlier are
// replaced.
void writeCreationKeys(TIniFile& ini, int lastYear)
{
    const QString section = QString::fromLatin1(Section);
    for (int year = FirstChoice; year <= lastYear; ++year) {
        if (year == ListedTo)
            continue; // its SITE keys are read, never written
        ini.WriteString(section, "SIBWM" + QString::number(year), QStringLiteral("0"));
        ini.WriteString(section, "SIBWM" + QString::number(year) + "A", QStringLiteral("0"));
    }
    // 2014 stands apart because its main key has no "F", in line with yearKeys; the loop below
    // starts at 2015 for that reason.
    ini.WriteString(section, QStringLiteral("LEGGER14"), QStringLiteral("IRP5.14"));
    ini.WriteString(section, QStringLiteral("LEGGER14A"), QStringLiteral("IRP5.14A"));
    for (int year = 2015; year <= lastYear; ++year) {
        const QString yy = twoDigits(year);
        ini.WriteString(section, "LEGGER" + yy + "F", "IRP5." + yy + "F");
        ini.WriteString(section, "LEGGER" + yy + "A", "IRP5." + yy + "A");
    }
}

// The text may have blanks around it. For 2024 the record gets 1 March 2023 to 29 February 2024.
bool changeYear(TIniFile& ini, TDataSet& skepper, const QString& yearText, int lastYear)
{
    bool isNumber = false;
    const int year = yearText.trimmed().toInt(&isNumber);
    // Looked up before anything is changed, so a text that is no number or a year out of range
    // leaves both the record and the ini file as they were.
    const std::optional<YearKeys> keys = isNumber ? yearKeys(year, lastYear) : std::nullopt;
    if (!keys)
        return false;
    editRecord(skepper);
    skepper.FieldByName(QStringLiteral("FindatumEerste")).SetAsDate(QDate(year - 1, 3, 1));
    // The last day of February from the calendar.
    skepper.FieldByName(QStringLiteral("FindatumLaaste")).SetAsDate(QDate(year, 3, 1).addDays(-1));
    skepper.Post();
    const QString section = QString::fromLatin1(Section);
    // The general key takes the year's own stored value, or the default from yearKeys when the
    // file has none.
    ini.WriteString(section, QStringLiteral("SIBWMAKS"), ini.ReadString(section, keys->site, keys->siteDefault));
    ini.WriteString(section, QStringLiteral("SIBWMAKS65"),
                    ini.ReadString(section, keys->site65, keys->site65Default));
    ini.WriteString(section, QStringLiteral("LEGGER"), ini.ReadString(section, keys->file, keys->fileDefault));
    return true;
}

// Moves only the end of the period, to 31 August before the year's February: 2024 gives 31 August
// 2023. The start date stays as it was. For a year that is not accepted no date changes, but the
// record is still posted, along with any edit already under way.
void setBiAnnualDate(TDataSet& skepper, const QString& yearText, int lastYear)
{
    editRecord(skepper);
    bool isNumber = false;
    const int year = yearText.trimmed().toInt(&isNumber);
    if (isNumber && year >= 2012 && year <= lastYear)
        skepper.FieldByName(QStringLiteral("FindatumLaaste")).SetAsDate(QDate(year - 1, 8, 31));
    skepper.Post();
}

// Sets both ends to fixed dates, so unlike setBiAnnualDate it needs no year and does not rely on
// the start date already there.
void setPeriodAug2013(TDataSet& skepper)
{
    editRecord(skepper);
    skepper.FieldByName(QStringLiteral("FindatumEerste")).SetAsDate(QDate(2013, 3, 1));
    skepper.FieldByName(QStringLiteral("FindatumLaaste")).SetAsDate(QDate(2013, 8, 31));
    skepper.Post();
}

// Gives an empty text when the file has no such key.
QString readEmployerId(const QString& payrollFolder)
{
    return TIniFile(employerIdPath(payrollFolder)).ReadString(QStringLiteral("ID"), QStringLiteral("EMPLOYER"), QString());
}

void writeEmployerId(const QString& payrollFolder, const QString& id)
{
    TIniFile(employerIdPath(payrollFolder)).WriteString(QStringLiteral("ID"), QStringLiteral("EMPLOYER"), id);
}

// Built once on the first call; the reference stays valid for the rest of the program. Each entry
// pairs a title with a bare file name, without a folder.
const QList<ProcedureDocument>& procedureDocuments()
{
    static const QList<ProcedureDocument> list = {
        {"IRP5 Procedure August 2013", "IRP5_PROSEDURE_AUG13.pdf"},
        {"IRP5 Procedure Feb2014", "IRP5_PROSEDURE_FEB14.pdf"},
        {"SARS codes 2014 including SIC7", "SARS_codes_2014.pdf"},
        {"IRP5 Procedure August 2014", "IRP5_PROSEDURE_AUG14.pdf"},
        {"IRP5 Procedure Feb2015", "IRP5_PROSEDURE_FEB15.pdf"},
        {"IRP5 Procedure Aug2015", "IRP5_PROSEDURE_AUG15.pdf"},
        {"IRP5 Procedure Feb2016", "IRP5_PROSEDURE_AUG16.pdf"},
        {"IRP5 Procedure Aug2016", "IRP5_PROSEDURE_AUG16.pdf"},
        {"IRP5 Procedure Feb2017", "IRP5_PROSEDURE_AUG17.pdf"},
        {"IRP5 Procedure Aug2017", "IRP5_PROSEDURE_AUG17.pdf"},
        {"IRP5 Procedure Feb2018", "IRP5_PROSEDURE_FEB18.pdf"},
        {"IRP5 Procedure Aug2018", "IRP5_PROSEDURE_AUG18.pdf"},
        {"IRP5 Procedure Feb2022", "IRP5_PROSEDURE_FEB22.pdf"},
        {"IRP5 Procedure Aug2022", "IRP5_PROSEDURE_AUG22.pdf"},
    };
    return list;
}

} // namespace statutory
