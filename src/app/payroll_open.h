#pragma once
#include <functional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TClientDataSet;
class TDataSet;
class TFormdata;
class TTable;

namespace payroll_open {

inline const QString AutoBackupIni = QStringLiteral("Autobackup.ini");
inline const QString AutoBackupSection = QStringLiteral("AUTOBACKUP");

// A folder holding both "firma.db" and "aanstel1.db", in any spelling.
bool isPayrollFolder(const QString& folder);

struct PayrollEntry
{
    QString name;        // the folder's name
    QString companyName; // FirmaNaam of its first company record
    QString damage;      // why its "firma.db" could not be read; empty when it could

    bool damaged() const { return !damage.isEmpty(); }
};

// The payroll folders directly below `programFolder` whose names hold no ".", in name order,
// each with the company name read through `firma` (closed again). A "firma.db" that cannot be
// read does not stop the listing: its payroll is listed with the error as its damage.
QList<PayrollEntry> listPayrolls(const QString& programFolder, TTable& firma);

// The one message that names the damaged payrolls of a listing, in the user's language; empty
// when none is damaged.
QString damagedPayrollsMessage(const QList<PayrollEntry>& payrolls, bool eng);

// The automatic archive's number after `teller`: 99 is followed by 1.
int nextBackupNumber(int teller);

// Notes the payroll being opened as STELSEL.
void writeOpeningPayroll(const QString& dataFolder, const QString& payroll);

// The automatic backup of the payroll noted as STELSEL: dataFolder + STELSEL zipped with
// paths below `rootFolder` into STELSEL + "_autobk_" + number + ".zip"; TELLER advanced and
// "Auto backup complete" shown only when the archive was written. Returns false (the error
// shown) when it could not be.
bool autoBackup(const QString& dataFolder, const QString& rootFolder, Dialogs& dialogs);

// Points every table and query of the data module at `folder`; a dataset still open is named
// with " - is active", closed and re-pointed all the same. `step` runs once per dataset.
void pointDatasetsAt(TFormdata& formdata, const QString& folder, Dialogs& dialogs,
                     const std::function<void()>& step = {});

// Keeps only the first record of FIRMA.DB; returns that record's FirmaNaam. Leaves it closed.
QString trimCompanyRecords(TTable& firma);

// CDS_StelselNaam made empty with one record holding `payroll`.
void fillPayrollName(TClientDataSet& stelselNaam, const QString& payroll);

struct Birthday
{
    QString number;
    QString name;
    QDate date;
    int age = 0; // whole years reached on that date
};

// The birthday falling from `begin` to `end` inclusive for someone born on `born`, or an
// invalid date when none does. 29 February falls on 28 February in other years.
QDate birthdayInPeriod(const QDate& born, const QDate& begin, const QDate& end);

// The active employees of `aanstel` whose birthday falls in the current period of `firma`
// (found in `periodes`). Opens and closes the three tables.
QList<Birthday> periodBirthdays(TTable& firma, TTable& aanstel, TTable& periodes);

// The list's lines as shown, or the "no birthdays" line when empty.
QStringList birthdayLines(const QList<Birthday>& birthdays, bool eng);

// "Verjaarsdae.txt" in `folder`.
void saveBirthdayLines(const QString& folder, const QStringList& lines);

struct BackupFile
{
    QString name;
    QDateTime modified;
};

// The files of `dataFolder` named payroll + ".z..." (not the automatic archives).
// A folder that cannot be read shows the error and gives an empty list.
QList<BackupFile> listBackups(const QString& dataFolder, const QString& payroll, Dialogs& dialogs);

// The two questions before a restore; false as soon as one is answered No.
bool confirmRestore(Dialogs& dialogs);

} // namespace payroll_open
