/*
 * Checks the payroll's debt ledger and, when it is damaged, rebuilds it under three table names:
 * the damaged copy, the table being built and the live ledger. Entries go from the copy through
 * the batch move into the new table, and only after the commit do that table's files replace the
 * live ones. The caller's screenTable does the check and then reads the copy, while the data
 * module's Table19 is lent out as the destination. A scope guard gives Table19 its own name and
 * folder back and reopens the module's tables on every return.
 */
#include "debt_table_check.h"

#include <QDir>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/language.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/scope_exit.h"
#include "platform/system/table_files.h"
#include "platform/table/batch_move.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/table/table_check.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

const QString Ledger = QStringLiteral("SKULD2");
const QString DamagedCopy = QStringLiteral("SKULD3");
// The rebuilt table until it is complete: a name no list of tables offers.
const QString Building = QStringLiteral(".new-SKULD2");
// The source needs all four: KopieerSkuldLeer throws when one cannot be copied, which ends the
// loop and, in checkDebtTable, the whole rebuild.
const char* const Members[] = {".DB", ".PX", ".XG0", ".YG0"};

// The members of table `base`, from `fromFolder` to `toBase` in `toFolder`, in their order.
void copyMembers(const QString& fromFolder, const QString& base, const QString& toFolder,
                 const QString& toBase)
{
    for (const char* member : Members) {
        const QString from = sys::resolveNoCase(fromFolder, base + QLatin1String(member));
        const QString to = sys::resolveNoCase(toFolder, toBase + QLatin1String(member));
        KopieerSkuldLeer(from, to);
    }
}

} // namespace

QString debtEntriesLeftOut(int count, bool eng)
{
    return byLanguage(
        eng,
        QStringLiteral("%1 entries of the damaged SKULD2.DB could not be written into the rebuilt one; "
                       "they are kept in SKULD3.DB.")
            .arg(count),
        QStringLiteral("%1 inskrywings van die beskadigde SKULD2.DB kon nie in die herboude een geskryf "
                       "word nie; hulle is in SKULD3.DB bewaar.")
            .arg(count));
}

void KopieerSkuldLeer(const QString& source, const QString& destination)
{
    // The result becomes an exception here, so a failed copy lands in the same catch block of
    // checkDebtTable as a table error.
    const sys::TableFiles::CopyResult copied = sys::TableFiles::copyMember(source, destination);
    if (!copied)
        throw sys::SysError(copied.error);
}

DebtTableCheck checkDebtTable(TFormdata& d, TTable& screenTable, TBatchMove& batchMove,
                              const QString& programFolder, const QString& payrollFolder, Dialogs& dialogs,
                              const std::function<void(bool busy)>& hourglass)
{
    // Listed master first, the order for opening; the loop below closes in the reverse order.
    TTable* const moduleTables[] = {&d.Table1, &d.Table18, &d.Table19};
    // Details first: a master that closes would have its details read all their rows again.
    for (TTable* t : {&d.Table19, &d.Table18, &d.Table1})
        t->Close();
    // Kept because the rebuild points Table19 at the table being built.
    const QString ledgerName = d.Table19.TableName();
    const QString ledgerFolder = d.Table19.DatabaseName();
    // Declared before the pointer's guard and so run after it: the pointer is back to normal
    // before the tables reopen. Table19 is closed before its folder and name change.
    const sys::ScopeExit reopen([&] {
        screenTable.Close();
        d.Table19.Close();
        d.Table19.SetDatabaseName(ledgerFolder);
        d.Table19.SetTableName(ledgerName);
        // A ledger still damaged cannot open in its account order: the user is told.
        for (TTable* t : moduleTables) {
            // One try per table, so that a ledger that will not open does not keep the others
            // shut.
            try {
                t->Open();
            } catch (const std::exception& e) {
                showError(dialogs, e);
            }
        }
    });

    screenTable.Close();
    screenTable.SetDatabaseName(payrollFolder);
    screenTable.SetTableName(QStringLiteral("Skuld2.db"));
    try {
        if (!tablecheck::checkTable(screenTable).damaged)
            return DebtTableCheck::Sound;
    } catch (const std::exception& e) {
        // Locked by another user, a read-only folder, a full disk: nothing to rebuild.
        showError(dialogs, e);
        return DebtTableCheck::NotDone;
    }

    dialogs.information(DebtTableDamaged);
    bool busy = false;
    // Calls the callback only on a change, so switching off before a message and again in the
    // guard below gives one call, not two.
    auto pointer = [&](bool on) {
        if (hourglass && busy != on)
            hourglass(on);
        busy = on;
    };
    pointer(true);
    const sys::ScopeExit normal([&] { pointer(false); });
    screenTable.Close();
    int refused = 0;
    try {
        // The copy comes first because the batch move reads from it, not from the live ledger.
        copyMembers(payrollFolder, Ledger, payrollFolder, DamagedCopy);
        if (!sys::TableFiles::tableExists(programFolder, Ledger))
            catalogue::writeTemplate(programFolder, QStringLiteral("SKULD2.DB"));
        copyMembers(programFolder, Ledger, payrollFolder, Building);

        screenTable.SetTableName(QStringLiteral("Skuld3.db"));
        d.Table19.SetDatabaseName(payrollFolder);
        d.Table19.SetTableName(Building + QStringLiteral(".DB"));
        batchMove.Source = &screenTable;
        batchMove.Destination = &d.Table19;
        // A refused entry is counted and the move goes on: with 500 entries and 3 refused, 497 are
        // written, ProblemCount is 3 and the result is RebuiltShort.
        batchMove.AbortOnProblem = false;
        {
            // The transaction belongs to the destination table's session; an exception in Execute
            // skips the Commit.
            SessionTransaction tx(TSession::ByName(d.Table19.SessionName()));
            batchMove.Execute();
            tx.Commit();
        }
        refused = batchMove.ProblemCount();
        // Both tables let go of their files before the family is copied and deleted.
        screenTable.Close();
        d.Table19.Close();
        // In place of the damaged table only now that the new one is complete.
        sys::TableFiles::copyFamily(payrollFolder, Building + QStringLiteral(".DB"), payrollFolder, Ledger);
        sys::TableFiles::deleteFamily(payrollFolder, Building + QStringLiteral(".DB"));
    } catch (const std::exception& e) {
        screenTable.Close();
        d.Table19.Close();
        // A failure to delete the unfinished table is swallowed, so that the user sees the error
        // that stopped the rebuild.
        try {
            sys::TableFiles::deleteFamily(payrollFolder, Building + QStringLiteral(".DB"));
        } catch (...) {
        }
        pointer(false);
        showError(dialogs, e);
        return DebtTableCheck::NotDone;
    }
    pointer(false);
    if (refused > 0) {
        dialogs.warning(debtEntriesLeftOut(refused, MainForm()->Eng));
        return DebtTableCheck::RebuiltShort;
    }
    dialogs.information(DebtTableRepaired);
    return DebtTableCheck::Rebuilt;
}

} // namespace payrun
