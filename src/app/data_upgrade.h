#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/table/field_types.h"

class Dialogs;
struct TableDeclaration;

// Bringing payroll folders up to the current table structures at each start: first the tables
// of the original platform become ours, then the version steps ("2014" .. "2021d") migrate the
// changed tables of each payroll folder that lacks the step's marker and copy the new tables in.
namespace upgrade {

// A table of a folder brought to a structure of the catalogue by migrateTable.
struct Migration
{
    QString table;     // the folder's file
    QString structure; // the catalogue's declaration it is brought to
    QString label;     // what the progress window shows
    bool firstRecordOnly = false;
    bool forwardOnly = false;
    // The program folder's own table as well, once per program folder ("reset.ini").
    bool programFolderToo = false;
};

// One version's step on a payroll folder: its migrations in order, then the new tables copied in
// from the program folder's templates, then its markers, last and only once all else succeeded.
struct Step
{
    QString key;                 // [UPGRADE] key of "reset.ini"
    QString marker;              // a folder holding it has had the step
    QStringList earlierMarkers;  // written just before `marker`, tested by no step
    QList<Migration> migrations;
    QStringList newTables;
};

// The steps, in the order they run.
const QList<Step>& steps();

// Values of the installation, "Installation.ini" [Upgrade] in the data folder: "SupportPhone",
// named in the transfer error, and "CodePage", the code page of an original table whose header
// and language driver name none (default 1252).
struct Settings
{
    QString supportPhone;
    int codePage = 1252;
};
Settings readSettings(const QString& folder);

// What the progress window shows.
class Progress
{
  public:
    virtual ~Progress() = default;
    virtual void passStarted(const QStringList& folderPaths) { Q_UNUSED(folderPaths); }
    virtual void folderStarted(const QString& folderPath, int index) { Q_UNUSED(folderPath); Q_UNUSED(index); }
    virtual void passFinished() {}
    virtual void tableStarted(const QString& label, int records) { Q_UNUSED(label); Q_UNUSED(records); }
    virtual void tableFinished() {}
};

// A folder whose upgrade stopped, with the table it stopped at; it is tried again next start.
struct Failure
{
    QString folder;
    QString table;
    QString error;
    bool folderUnchanged = false; // a conversion that changed nothing in the folder
};

// The report file of a folder: every field a new structure lacks and every text cut shorter,
// with the values concerned.
inline const QString ReportFile = QStringLiteral("UpgradeReport.txt");

// ---- tables of the original platform ----

// The folder beside the tables where each converted family is kept whole and unchanged.
inline const QString OriginalsFolder = QStringLiteral(".paradox-original");
// The folder beside the tables where they are converted before any is put in place.
inline const QString ConvertingFolder = QStringLiteral(".paradox-converting");

// True when the file is a table of the original platform (not one of ours).
bool isOriginalTable(const QString& dbPath);
// Converts every original table of `folder` into one of ours of the same name: a known name at
// the catalogue's current structure (values by name), any other with its own fields. Whole or
// nothing: all are converted in ConvertingFolder first; only when every one converted is each
// original family moved into OriginalsFolder and its converted table put in its place. Returns
// the tables converted. On a failure while converting, `failedTable` names the table and
// `folderUnchanged` is true: every original is where it was. A run cut short while putting the
// tables in place finishes at the next call. Originals that an earlier build left in
// OriginalsFolder with no table in their place are put back and converted with the others.
QStringList convertFolder(const QString& folder, int fallbackCodePage, QString* failedTable = nullptr,
                          bool* folderUnchanged = nullptr);
// Converts one original table into our table file `target` (written whole or not at all).
// `declared` null: the original's own fields. Lines for the report go to `report`.
void convertTable(const QString& originalDb, const QString& target, const TableDeclaration* declared,
                  int fallbackCodePage, QStringList& report);

// ---- the version steps ----

// The subfolders of `programFolder` a step works on: not beginning with ".", not one of the
// program's own folders, holding "aanstel1.db" and "firma.db", and lacking `marker` (none
// given: every such folder). In name order.
QStringList payrollFolders(const QString& programFolder, const QString& marker = QString());

// Brings the table `fileName` of `folder` to the structure of `target` in one transaction, by
// field name; a table already at it is left as it is, and with `forwardOnly` so is one holding
// every field of `target` and more. Fields dropped and texts cut are listed in the folder's
// report first. `firstRecordOnly`: the rows after the first go (listed too). True when changed.
bool migrateTable(const QString& folder, const QString& fileName, const TTableStructure& target,
                  bool forwardOnly = false, bool firstRecordOnly = false, Progress* progress = nullptr,
                  const QString& label = QString());

// One step on one payroll folder; throws naming the table at the first failure. The markers are
// written only after everything else succeeded.
void upgradePayrollFolder(const Step& step, const QString& programFolder, const QString& folder,
                          Progress* progress = nullptr);

// Everything at start: the conversion of `conversionFolders` (and of the payroll folders), then
// every step in order with "reset.ini" of the program folder. A failing folder is skipped for the
// rest of this start; each failure is returned once. Never throws.
QList<Failure> upgradeAll(const QString& programFolder, const QStringList& conversionFolders, Progress& progress);

// The message that tells a failure.
QString failureText(const Failure& f, const Settings& settings);

// upgradeAll with the settings of `programFolder`, each failure shown once through `dialogs`.
void runUpgrade(const QString& programFolder, const QStringList& conversionFolders, Progress& progress,
                Dialogs& dialogs);

} // namespace upgrade
