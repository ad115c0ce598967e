/*
 * Opens, relinks and closes the tables behind the statutory returns dialog, and runs its two
 * commands that begin with a question. The state is held outside, in the caller's TFormdata and
 * DialogTables and in the shared AccountSetupCache and MainForm(). openForShowing and
 * closeForClosing are a pair: the first calls the second itself when it fails partway. In between,
 * employeesFollowPaysheet and employeesOnTheirOwn switch the employee table between following the
 * paysheet row and standing alone; both close the employee and paysheet tables first, so they can
 * follow each other in either order.
 */
#include "returns_dialog.h"

#include <QDir>

#include "data/formdata.h"
#include "data/main_state.h"
#include "data/payroll_copy.h"
#include "data/screens.h"
#include "output/bank_fields.h"
#include "paysheet/account_setup_cache.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/dialogs.h"

namespace statutory {

namespace {

// The table is closed before its folder and file change and is left closed, so the caller has to
// open it.
void pointAt(TTable& t, const QString& folder, const QString& file)
{
    t.Close();
    t.SetDatabaseName(folder);
    t.SetTableName(file);
}

// A closed table is never asked for its editing state, and a table that is only being browsed is
// left as it is.
void postWhenEditing(TDataSet& ds)
{
    if (ds.Active() && ds.Editing())
        ds.Post();
}

// The single list that closing goes through. A table added to openForShowing belongs here too, or
// it stays open after the dialog closes and after a failed showing. The pointers are borrowed from
// the two arguments.
QList<TDataSet*> shownTables(TFormdata& d, DialogTables& own)
{
    return {&d.Table20, &d.Table6,  &d.Table1,  &d.Table21,     &d.Table43,
            &d.Table44, &d.Table45, &d.Table46, &d.Table47,     &d.Table48,
            &d.Table49, &d.Table_ETI, &own.Rekon, &d.TableNam,  &own.Ui19Schedule,
            &own.Ui19Schedule2, &d.table_bstaat1_nuut, &own.TaxView};
}

} // namespace

std::optional<double> openForShowing(TFormdata& d, DialogTables& own, const QString& dataFolder,
                                     const QString& payrollFolder)
{
    bool opened = false;
    // Runs on every way out. As `opened` turns true only after the last step, an exception from an
    // open or from the pay item loop closes the tables again before it reaches the caller.
    sys::ScopeExit undo([&] {
        if (!opened)
            closeForClosing(d, own);
    });
    screens::openAll({&d.Table20, &d.Table6, &d.Table1, &d.Table21});
    d.Table43.Close();
    d.Table43.SetDatabaseName(dataFolder);
    d.Table43.Open();
    screens::openAll({&d.Table44, &d.Table45, &d.Table46, &d.Table47, &d.Table48, &d.Table49, &d.Table_ETI});
    pointAt(own.Rekon, payrollFolder, QStringLiteral("Rekon.DB"));
    d.TableNam.Close();
    d.TableNam.SetDatabaseName(payrollFolder);
    pointAt(own.Ui19Schedule, payrollFolder, QStringLiteral("UI19_schedule.db"));
    // A second table object on the same file, so that each has its own current row.
    pointAt(own.Ui19Schedule2, payrollFolder, QStringLiteral("UI19_schedule.db"));
    screens::openAll({&own.Rekon, &d.TableNam, &own.Ui19Schedule, &own.Ui19Schedule2, &d.table_bstaat1_nuut});
    // The folder is read from Table44, which keeps this view on the same Tax.db folder as that
    // table.
    pointAt(own.TaxView, d.Table44.DatabaseName(), QStringLiteral("Tax.db"));
    own.TaxView.Open();

    std::optional<double> ceiling;
    d.Table1.First();
    // The row's position is the item number, no field is read for it: the first row is 1. The loop
    // ends at item 20 or at the last row, so with 11 rows item 12 is never met and the ceiling
    // stays without a value.
    for (int no = 1; no <= 20 && !d.Table1.Eof(); ++no, d.Table1.Next()) {
        AccountSetupCache.SetTaxCode(no, d.Table1.FieldByName(QStringLiteral("Kode")).AsString());
        if (no == 12)
            ceiling = d.Table1.FieldByName(QStringLiteral("Plafon")).AsCurrency();
    }
    opened = true;
    return ceiling;
}

void closeForClosing(TFormdata& d, DialogTables& own)
{
    // Every table is closed even when a post fails; the first failure goes on.
    sys::ScopeExit close([&] {
        // The filter is switched off only on an open table, while its text is cleared either way.
        if (d.Table21.Active())
            d.Table21.SetFiltered(false);
        d.Table21.SetFilter(QString());
        screens::closeAll({&d.Tablemagt, &d.Table12, &d.Table16, &d.TableOntslag});
        for (TDataSet* t : shownTables(d, own))
            t->Close();
        screens::employeesOnIndex(d.Table12, QStringLiteral("Numeries"));
    });
    // The posts come before the guard's closing, while the edited records can still be written.
    postWhenEditing(d.Tablemagt);
    postWhenEditing(d.Table45);
}

// Table12 becomes the detail of Table16: its index "SNumeries" is matched with the paysheet's
// "Nommer". The link is set while both are closed, and the paysheet opens first so that there is a
// master row to follow.
void employeesFollowPaysheet(TFormdata& d)
{
    d.Table12.Close();
    d.Table16.Close();
    d.Table12.SetIndexName(QStringLiteral("SNumeries"));
    d.Table12.SetMasterSource(&d.DataSource16);
    d.Table12.SetMasterFields(QStringLiteral("Nommer"));
    d.Table16.Open();
    d.Table12.Open();
    d.TableOntslag.Open();
    d.Table16.Refresh();
    d.Table12.Refresh();
}

// All three tables are closed before the index changes; only the employee and employment-history
// tables are opened again.
void employeesOnTheirOwn(TFormdata& d)
{
    screens::closeAll({&d.Table12, &d.Table16, &d.TableOntslag});
    screens::employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
    d.Table12.Open();
    d.TableOntslag.Open();
    d.Table12.Refresh();
}

// The dot is put in here, so `suffix` comes without one.
QString uifFilePath(const QString& payrollFolder, const QString& wvfNommer, const QString& suffix)
{
    return QDir(payrollFolder).filePath(output::DigitsZeroPadded(8, wvfNommer) + QLatin1Char('.') + suffix);
}

DuplicateOutcome duplicateForSubmission(TFormdata& data, const QString& programFolder, const QString& payroll,
                                        const QString& suffix, Dialogs& dialogs)
{
    if (dialogs.message(Dialogs::Kind::Information,
                        QStringLiteral("Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return DuplicateOutcome::Declined;
    // Declined and Refused leave ExitPayRoll as it was; only a failed or finished copy sets it.
    switch (payroll_copy::duplicatePayroll(data, programFolder, payroll, suffix, dialogs).outcome) {
    case payroll_copy::Duplicate::Refused:
        return DuplicateOutcome::Refused;
    case payroll_copy::Duplicate::Failed:
        // The payroll stays open: nothing usable was made.
        MainForm()->ExitPayRoll = false;
        return DuplicateOutcome::Failed;
    case payroll_copy::Duplicate::Copied:
        break;
    }
    MainForm()->ExitPayRoll = true;
    return DuplicateOutcome::Copied;
}

void ShowCertificates(TFormdata& d, Dialogs& dialogs, bool print)
{
    const QString verb = print ? QStringLiteral("Druk ") : QStringLiteral("Besigtig ");
    if (!dialogs.yesNo(verb + QStringLiteral("IRP5/IT3(a) sertifikate ?")))
        return;
    TTable& firma = d.Tablemagt;
    const QString firstGroup = firma.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString lastGroup = firma.FieldByName(QStringLiteral("EWspan")).AsString();
    const int firstNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();
    TTable& paysheet = d.Table16;
    // Puts the paysheet back on its first row even when a read in the loop throws.
    sys::ScopeExit back([&] { paysheet.First(); });
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        const QString group = paysheet.FieldByName(QStringLiteral("Werkspan")).AsString();
        const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // Both ends of both ranges are included. Groups compare as text and numbers as integers:
        // with groups "1" to "9", group "10" is inside, because "10" sorts between them.
        if (group < firstGroup || group > lastGroup || no < firstNo || no > lastNo)
            continue;
        // The certificate lines follow the paysheet row; a certificate has no layout to print.
        TTable& lines = d.Table44;
        // The break leaves Table44 on the line found; a paysheet without such a line runs to the
        // end.
        for (lines.First(); !lines.Eof(); lines.Next())
            if (lines.FieldByName(QStringLiteral("Kode")).AsString() == QLatin1String("4103") &&
                lines.FieldByName(QStringLiteral("Bedrag")).AsCurrency() != 0)
                break;
    }
}

} // namespace statutory
