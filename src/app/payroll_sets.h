#pragma once
#include <functional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "data/payroll_names.h"

class Dialogs;
class TFormdata;

// Making and removing payroll folders as a whole: a new payroll from the table templates, the
// deletion of a payroll folder, and the duplicate of the open payroll for the IRP5 submissions.
namespace payroll_sets {

// The banks offered for the company's bank, in the order shown.
const QStringList& bankNames();
// "Jaarliks" .. "Daagliks".
const QStringList& payIntervals();
// "R.S.A.", "Namibia", "Swaziland".
const QStringList& taxTables();

// One table of a new payroll: its base name and the extensions of its files, as the original
// kept them.
struct TemplateTable
{
    QString base;
    QStringList extensions;
};
// Every table of a new payroll, in the order they are made.
const QList<TemplateTable>& templateTables();
// The version markers a new payroll starts with ("Ver2014.txt" .. "Ver2019.txt").
const QStringList& versionMarkers();
// Every file name of a new payroll in order: each table's files, then the markers.
QStringList templateFileNames();
// Tables the data module opens that the template list lacks; a new payroll gets them too.
const QStringList& extraTables();

// What the new-payroll wizard collects.
struct NewPayroll
{
    QString name;
    QVariantMap company; // FIRMA.DB field name -> value; "FirmaLogo" as the picture's bytes
    QDate periodBegin;   // of the first pay period
    QDate periodEnd;
    QString password;
    QString repetition;
    QString userName;
};

struct CreateHooks
{
    std::function<void()> closePayroll;                  // the open payroll is closed first
    std::function<void(const QString& text)> showStatus; // "Copying ... " + file; empty at the end
};

// Creates ProgramFolder/name: the password and its repetition must agree, the name must be
// valid and not in use (in any spelling). The folder is built under a hidden temporary name and
// renamed when complete: each table from its template in `programFolder` (a missing template is
// written there first; one at an older structure gives the current structure with its rows),
// the extra tables from their declarations, the markers from `programFolder` (an empty marker
// when it has none), WAGWOORD.DB with the first user alone (hashed password, level 5), FIRMA.DB
// with one record of the wizard's values and the first period's dates, and PERIODES.DB with
// period 1 alone. A failure removes the temporary folder and says what failed. Every message
// goes through `dialogs`; true when the payroll was made.
bool createPayroll(const QString& programFolder, const NewPayroll& values, Dialogs& dialogs,
                   const CreateHooks& hooks = {});

// The entries the delete dialog offers: folders and files without an extension directly in
// `programFolder`, except names beginning with ".", in name order.
QStringList deletableEntries(const QString& programFolder);

// Deletes the entry `name` of `programFolder` after its question; for every name but "OPG"
// `login` must accept a user of that folder's WAGWOORD.DB first (it gets the folder). The
// "PDFPayslips" and "PDFKlokDetail" subfolders and the original tables the data upgrade kept
// (".paradox-original") go with their contents; any other subfolder
// stops the deletion with its error, as does a file that cannot be deleted. True when deleted
// (the success shown).
bool deletePayroll(const QString& programFolder, const QString& name, Dialogs& dialogs,
                   const std::function<bool(const QString& folder)>& login);

// The duplicate of the open payroll `payroll` for the IRP5 reconciliation, for the main
// window's hidden button: after the question, August or else February, the copy of
// payroll_copy::duplicatePayroll with "_IRP5AUG" or "_IRP5FEB". Returns the new folder, or an
// empty string when none was made.
QString duplicatePayroll(TFormdata& data, const QString& programFolder, const QString& payroll,
                         Dialogs& dialogs, const std::function<void(const QString& entry)>& copied = {});

} // namespace payroll_sets
