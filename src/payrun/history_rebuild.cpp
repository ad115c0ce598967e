/*
 * Writes the history lines of a period's paid paysheet rows again, once the code and the question
 * have let the user through. Inside one transaction rebuildHistory walks Table3 and hands each
 * paid row to writeLines, which puts its lines out through one LineWriter. What a row does not
 * tell by itself, the age and the medical credit, comes from the callbacks in LineFacts. Scope
 * guards give the paysheet, history and employee tables back their open or closed state.
 */
#include "history_rebuild.h"

#include <optional>

#include <QHash>

#include "data/formdata.h"
#include "data/history_lines.h"
#include "data/main_state.h"
#include "data/support_code.h"
#include "payrun/history_line_writer.h"
#include "payrun/paye.h"
#include "platform/system/scope_exit.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

const QString Paid = QStringLiteral("Betaal");

// Ouderdom1 of every employee record as it calculates it now, by number. The record may follow
// the paysheet; it is let go for the walk and follows again after it.
QHash<int, double> agesNow(TFormdata& d)
{
    TTable& e = d.Table12;
    const bool wasOpen = e.Active();
    TDataSource* master = e.MasterSource();
    const TBookmark at = wasOpen ? e.GetBookmark() : 0;
    e.DisableControls();
    // Declared before the table is opened or its master let go, so a throw from either still
    // restores both. Errors are swallowed because this runs during destruction, where a second
    // exception would end the program.
    const sys::ScopeExit back([&] {
        try {
            // With a master the link chooses the row again, so the bookmark serves only a table
            // that was open without one.
            if (master)
                e.SetMasterSource(master);
            if (!wasOpen)
                e.Close();
            else if (!master && e.BookmarkValid(at))
                e.GotoBookmark(at);
        } catch (...) {
        }
        e.EnableControls();
    });
    if (!wasOpen)
        e.Open();
    if (master)
        e.SetMasterSource(nullptr);
    QHash<int, double> ages;
    TField& no = e.FieldByName(QStringLiteral("Nommer"));
    TField& age = e.FieldByName(QStringLiteral("Ouderdom1"));
    // If a number occurs twice, the later record's age replaces the earlier one.
    for (e.First(); !e.Eof(); e.Next())
        ages.insert(no.AsInteger(), age.AsFloat());
    return ages;
}

} // namespace

bool supportCodeAccepted(Dialogs& dialogs, const QString& caption)
{
    QString typed;
    if (!dialogs.passwordQuery(caption, SupportCodePrompt, typed))
        return false;
    if (isSupportAccessCode(typed))
        return true;
    dialogs.error(InvalidSupportCode);
    return false;
}

bool rebuildHistory(TFormdata& d, Dialogs& dialogs, const PostingProgress& progress)
{
    if (!supportCodeAccepted(dialogs, RebuildCodeCaption))
        return false;
    dialogs.information(RebuildAccepted);
    if (dialogs.message(Dialogs::Kind::Information, RebuildQuestion, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return false;

    TTable& periods = d.Table6;
    TTable& rows = d.Table3; // the paysheet history of the period row
    TTable& history = d.Table21;
    if (!periods.Active())
        periods.Open();
    PostPending({&periods, &history, &d.Table12});
    const bool rowsWereOpen = rows.Active();
    const bool historyWasOpen = history.Active();
    if (!rowsWereOpen)
        rows.Open();
    const TBookmark at = rows.GetBookmark();
    rows.DisableControls();
    // Runs after the catch block too, so hide may be called a second time and must bear that.
    const sys::ScopeExit back([&] {
        try {
            if (progress.hide)
                progress.hide();
            if (!historyWasOpen)
                history.Close();
            if (!rowsWereOpen)
                rows.Close();
            else if (rows.BookmarkValid(at))
                rows.GotoBookmark(at);
        } catch (...) {
        }
        rows.EnableControls();
    });

    try {
        RunWholeOrNothing(d.Session1, QStringList{history.FilePath()}, {&history}, [&] {
            // Opened inside the try, so a failure to open is shown like a failure to write.
            if (!history.Active())
                history.Open();
            const LineStamp stamp{periods.FieldByName(QStringLiteral("Periodenr")).AsInteger(),
                                  periods.FieldByName(QStringLiteral("Einddatum")).value(),
                                  history::RebuiltReference, MainForm()->Gebruiker()};
            LineWriter out(history, nullptr, stamp);
            const SheetFields s(rows);
            // Filled at the first request for an age and kept for the rest of the walk. The
            // optional tells "not read yet" from a list that came out empty.
            std::optional<QHash<int, double>> ages;
            // An employee without a record counts as younger than 65.
            LineFacts facts;
            facts.age = [&] {
                if (!ages)
                    ages = agesNow(d);
                // The number is read at the moment of the call, so it belongs to the row the walk
                // stands on.
                return ages->value(s.nommer.AsInteger(), 0.0);
            };
            facts.medicalCreditGiven = [&](double age) { return MedicalCreditGiven(d, rows, age); };
            if (progress.show)
                progress.show(rows.RecordCount());
            for (rows.First(); !rows.Eof(); rows.Next()) {
                // Unpaid rows step the bar too, since its maximum is the count of all rows: 40
                // rows with 35 paid still end at 40.
                if (progress.step)
                    progress.step();
                if (s.betaal.AsString() == Paid)
                    writeLines(s, out, facts);
            }
        });
    } catch (const std::exception& e) {
        // The guard runs only on return, after the message, so the bar is taken down here first.
        if (progress.hide)
            progress.hide();
        showError(dialogs, e);
        return false;
    }
    if (progress.hide)
        progress.hide();
    dialogs.information(RebuildDone);
    return true;
}

} // namespace payrun
