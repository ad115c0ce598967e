#pragma once
#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TIniFile;

// The settings and the tax-year set-up of the statutory returns dialog: the [IRP5] section of the
// payroll's "VERWERK.INI", the year table behind "Change year", the tax period of Skepper.db and
// "EmployerID.ini".
namespace statutory {

// The tax year holding `day`, named by the year of the February that ends it.
int taxYearOf(const QDate& day);
// The last tax year the lists offer: the one running on `today`, never one before 2023.
int lastListedTaxYear(const QDate& today);

// The periods of reconciliation "CCYYMM": every February and August from "201402" through the
// February that ends `lastYear`.
QStringList reconciliationPeriods(int lastYear);
// The choices beside "Change year": "2014" through `lastYear`.
QStringList taxYearChoices(int lastYear);

// The three [IRP5] keys a tax year reads, with their defaults.
struct YearKeys
{
    QString site, siteDefault;     // to "SIBWMAKS"
    QString site65, site65Default; // to "SIBWMAKS65"
    QString file, fileDefault;     // to "LEGGER"
};
// The keys of tax year `year`, from 2001 through `lastYear`; none outside.
std::optional<YearKeys> yearKeys(int year, int lastYear);

inline constexpr char Section[] = "IRP5";
inline constexpr char ReconKey[] = "RECONPER";
inline constexpr char ReconDefault[] = "201308";

// "VERWERK.INI" and "EmployerID.ini" of the payroll folder, in the spelling on disk.
QString processIniPath(const QString& payrollFolder);
QString employerIdPath(const QString& payrollFolder);

// What creating the dialog writes every time: the SITE keys "0" from 2014 through 2022 and from
// 2024 through `lastYear`, and the file names "LEGGER14" .. "LEGGER<yy>F" / "A".
void writeCreationKeys(TIniFile& ini, int lastYear);

// "Change year" for `yearText` (FIRMA.DB Belastingjaar as text): the tax period of `skepper`
// from 1 March of the year before to the last day of February, and "SIBWMAKS", "SIBWMAKS65" and
// "LEGGER" from the year's keys. False, changing nothing, for a year outside the table.
bool changeYear(TIniFile& ini, TDataSet& skepper, const QString& yearText, int lastYear);

// "Set correct date for bi-annual return": for the years "2012" through `lastYear` the last day
// of the tax period becomes 31 August of the year before; the record is posted in any case.
void setBiAnnualDate(TDataSet& skepper, const QString& yearText, int lastYear);
// "Set Period for Aug 2013": 1 March 2013 to 31 August 2013.
void setPeriodAug2013(TDataSet& skepper);

// [ID] "EMPLOYER" of "EmployerID.ini"; empty when there is none.
QString readEmployerId(const QString& payrollFolder);
void writeEmployerId(const QString& payrollFolder, const QString& id);

// A procedure button of the page "IRP5 Procedure" and the document in the program folder it opens.
struct ProcedureDocument
{
    const char* caption;
    const char* document;
};
const QList<ProcedureDocument>& procedureDocuments();

} // namespace statutory
