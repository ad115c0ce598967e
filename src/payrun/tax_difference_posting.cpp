/*
 * Posts the PAYE of paysheets marked paid to the payment history and the debt entries.
 * postTaxDifferences asks twice, stores pending edits, lifts the paysheet filter and writes inside
 * RunWholeOrNothing, over the files that taxDifferenceFiles names. A scope exit then puts the
 * screen back.
 */
#include "tax_difference_posting.h"

#include "data/formdata.h"
#include "data/history_lines.h"
#include "data/main_state.h"
#include "payrun/history_line_writer.h"
#include "platform/system/scope_exit.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

const QString Paid = QStringLiteral("Betaal");

// The debt entries' file beside the data module's view of them, which may be closed.
void openLedger(TTable& ledger, TFormdata& d)
{
    ledger.SetDatabaseName(d.Table19.DatabaseName());
    ledger.SetTableName(QStringLiteral("SKULD2.DB"));
    ledger.SetSessionName(d.Session1.SessionName());
    ledger.Open();
}

} // namespace

QStringList taxDifferenceFiles(TFormdata& d)
{
    TTable ledger;
    // The table is named but not opened, as its path is all that is needed.
    ledger.SetDatabaseName(d.Table19.DatabaseName());
    ledger.SetTableName(QStringLiteral("SKULD2.DB"));
    return {d.Table21.FilePath(), ledger.FilePath()};
}

bool postTaxDifferences(TFormdata& d, Dialogs& dialogs)
{
    if (dialogs.message(Dialogs::Kind::Warning, TaxDifferenceQuestion, Dialogs::Buttons::YesNo) !=
            Dialogs::Answer::Yes ||
        dialogs.message(Dialogs::Kind::Warning, TaxDifferencePeriodQuestion, Dialogs::Buttons::YesNo) !=
            Dialogs::Answer::Yes)
        return false;

    TTable& sheet = d.Table16;
    TTable& firma = d.Tablemagt;
    TTable& history = d.Table21;
    for (TTable* t : {&sheet, &firma})
        if (!t->Active())
            t->Open();
    // Edits still open on the screen are stored first, so the walk reads them.
    PostPending({&sheet, &firma, &history, &d.Table19});
    const bool historyWasOpen = history.Active();
    // Every paysheet, whatever filter a report left; the screen's row and filter come back.
    const bool wasFiltered = sheet.Filtered();
    const TBookmark at = sheet.GetBookmark();
    sheet.DisableControls();
    // Runs on every way out from here. The filter returns before the bookmark, which was taken
    // with that filter on. Errors are swallowed because this may run while another exception is on
    // its way, and EnableControls stands outside the try so that it always answers
    // DisableControls.
    const sys::ScopeExit back([&] {
        try {
            if (!historyWasOpen)
                history.Close();
            if (wasFiltered)
                sheet.SetFiltered(true);
            if (sheet.BookmarkValid(at))
                sheet.GotoBookmark(at);
        } catch (...) {
        }
        sheet.EnableControls();
    });
    if (wasFiltered)
        sheet.SetFiltered(false);
    try {
        RunWholeOrNothing(d.Session1, taxDifferenceFiles(d), {&sheet, &history, &d.Table19}, [&] {
            if (!history.Active())
                history.Open();
            TTable ledger;
            openLedger(ledger, d);
            // The period as it stands now, read once the files are held.
            firma.Refresh();
            firma.First();
            const LineStamp stamp{firma.FieldByName(QStringLiteral("Periode")).AsInteger(),
                                  firma.FieldByName(QStringLiteral("EPerDatum")).value(),
                                  history::TaxAdjustedReference, MainForm()->Gebruiker()};
            LineWriter out(history, &ledger, stamp);
            const SheetFields s(sheet);
            for (sheet.First(); !sheet.Eof(); sheet.Next()) {
                // A negative amount is posted too; only zero is passed over.
                const double paye = s.bedrag[0]->AsFloat();
                if (s.betaal.AsString() != Paid || paye == 0)
                    continue;
                HistoryRow r = deductionLine(s, 1);
                r.clearance.clear();
                out.write(s.nommer.AsInteger(), r);
                out.writeEntry(s.nommer.AsInteger(), r.line, paye);
            }
            ledger.Close();
        });
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    // The entries were written through the separate ledger table, so an open Table19 must read its
    // file again to show them.
    if (d.Table19.Active())
        d.Table19.Refresh();
    dialogs.information(TaxDifferenceDone);
    return true;
}

} // namespace payrun
