/*
 * Carries out the bulk changes to the payment history: filtering, recoding, merging another
 * history, adding or removing levy entries, and renumbering, deleting or blanking rows. The
 * changing commands ask their questions first, read typed numbers before any row is touched, and
 * then do the work inside writeWhole, which runs it as one transaction on Table21. Errors end in a
 * dialog and a false result. Several commands work on the rows Table21 currently shows, so the
 * filter set through applyHistoryFilter decides what they reach.
 */
#include "history_maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "data/main_state.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/scope_exit.h"
#include "platform/table/filter.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

using Kind = Dialogs::Kind;

// Surrounding blanks are accepted, but an empty text or one such as 12a throws. The commands catch
// this and show the message.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// A Yes/No question where any answer but No goes on.
bool goOn(Dialogs& dialogs, const QString& text, Kind kind = Kind::Warning)
{
    return dialogs.message(kind, text, Dialogs::Buttons::YesNo) != Dialogs::Answer::No;
}

// Runs a writing command whole or not at all; a failure is shown and the history read again.
template <class Fn> bool writeWhole(TFormdata& d, Dialogs& dialogs, Fn work)
{
    // Controls go off before the transaction and come back through the scope exit after success
    // and failure alike, so a grid does not follow each row.
    d.Table21.DisableControls();
    sys::ScopeExit enable([&] { d.Table21.EnableControls(); });
    try {
        // An exception thrown by work is what undoes the changes, so the callbacks must let their
        // errors pass through.
        RunWholeOrNothing(d.Session1, {&d.Table21}, work);
        return true;
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
}

void ensureOpen(TTable& t)
{
    // A table opened here is left open for later use.
    if (!t.Active())
        t.Open();
}

// The (period, employee) pairs of the whole history and their earnings (Krediet of lines 1 to
// 10), found in one pass.
using PairKey = qint64;
// The period fills the upper 32 bits and the employee number the lower: period 3 with employee 7
// gives 12884901895. The unsigned cast keeps a negative number's sign bits out of the period half.
PairKey pairKey(int period, int klok) { return (qint64(period) << 32) | quint32(klok); }

QHash<PairKey, double> historyPairs(TTable& history)
{
    QHash<PairKey, double> pairs;
    TField& periode = history.FieldByName(QStringLiteral("Periode"));
    TField& klok = history.FieldByName(QStringLiteral("Klok"));
    TField& rekening = history.FieldByName(QStringLiteral("Rekening"));
    TField& krediet = history.FieldByName(QStringLiteral("Krediet"));
    for (history.First(); !history.Eof(); history.Next()) {
        // The lookup creates the pair with a sum of 0 on its first row, whatever the line. A pair
        // thus exists for an employee who has history in the period but no earnings.
        double& sum = pairs[pairKey(periode.AsInteger(), klok.AsInteger())];
        if (history::isEarningLine(rekening.AsInteger()))
            sum += krediet.AsFloat();
    }
    return pairs;
}

// Appends one entry of the page: every field the table does not name here stays empty.
void appendEntry(TTable& history, int period, int klok, int line, const QString& description, const QString& code,
                 double debiet)
{
    // Posts one row per call; the callers run it inside writeWhole, so a failure part way takes
    // back the earlier rows too.
    history.Append();
    history.FieldByName(QStringLiteral("Periode")).SetAsInteger(period);
    history.FieldByName(QStringLiteral("Klok")).SetAsInteger(klok);
    history.FieldByName(QStringLiteral("Rekening")).SetAsInteger(line);
    history.FieldByName(QStringLiteral("Beskrywing")).SetAsString(description);
    history.FieldByName(QStringLiteral("Kode")).SetAsString(code);
    history.FieldByName(QStringLiteral("Debiet")).SetAsFloat(debiet);
    history.Post();
}

// Every paysheet employee number in the paysheet's order; the paysheet ends where it was.
QList<int> paysheetEmployees(TTable& paysheet)
{
    QList<int> numbers;
    const TBookmark at = paysheet.GetBookmark();
    paysheet.DisableControls();
    // Restores the place and the controls even if reading fails. Without a valid bookmark the
    // cursor stays where the walk left it.
    sys::ScopeExit back([&] {
        if (at && paysheet.BookmarkValid(at))
            paysheet.GotoBookmark(at);
        paysheet.EnableControls();
    });
    TField& nommer = paysheet.FieldByName(QStringLiteral("Nommer"));
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next())
        numbers << nommer.AsInteger();
    return numbers;
}

// The walk of periods and employees shared by the SDL and UIF commands, over the unfiltered
// history. `employees` gives the employee numbers of a period's walk.
bool levyWalk(TFormdata& d, int from, int to, const QList<int>& employees, int line, const QString& description,
              const QString& code, bool levy, Dialogs& dialogs, const MaintenanceProgress& progress)
{
    // A reversed period range ends without a message and without touching the filter.
    if (to < from)
        return false;
    TTable& history = d.Table21;
    // The filter goes before the pairs are gathered; otherwise employees whose rows it hides would
    // seem to have no history and be passed over.
    history.SetFiltered(false);
    const bool done = writeWhole(d, dialogs, [&] {
        // Gathered before the first append, so the rows added below neither change the sums nor
        // create new pairs.
        const QHash<PairKey, double> pairs = historyPairs(history);
        for (int p = from; p <= to; ++p) {
            // Bar 1 counts the periods and bar 0 the employees within one. Both count from 1, so
            // periods 3 to 5 show 1, 2 and 3 of 3.
            progress(1, p - from + 1, to - from + 1);
            int step = 0;
            for (int klok : employees) {
                progress(0, ++step, int(employees.size()));
                const auto found = pairs.constFind(pairKey(p, klok));
                // No entry is made for a period in which the employee has no history row at all.
                if (found == pairs.constEnd())
                    continue;
                // The levy is one percent of the earnings: 12345.67 gives 123.4567, rounded to
                // 123.46. Without levy the entry is written with a zero amount.
                appendEntry(history, p, klok, line, description, code, levy ? RoundToCents(*found / 100) : 0.0);
            }
            dialogs.processMessages();
        }
    });
    // Both bars are set back after a failure as well, since writeWhole returns instead of
    // throwing.
    progress(0, 0, 1);
    progress(1, 0, 1);
    history.SetFiltered(false);
    return done;
}

// Both ends are included, so 5 to 8 gives four numbers; a reversed range gives an empty list.
QList<int> numberRange(int from, int to)
{
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers << n;
    return numbers;
}

// Shared by both merges: a null periodText takes all rows, otherwise only those of the typed
// period. The file is checked before the questions, so the user is not asked to confirm a merge
// that cannot start.
bool merge(TFormdata& d, const QString& programFolder, const QString& payrollName, const QString* periodText,
           const QString& question, const QString& finalWarning, Dialogs& dialogs, const MaintenanceProgress& progress)
{
    const QString path = otherHistoryPath(programFolder, payrollName);
    // An empty path means that the payroll name was refused. The second message then shows the
    // path that the name would have formed, so the user can see what was looked for.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dialogs.information(QStringLiteral("File not found"));
        dialogs.information(path.isEmpty() ? sys::joinPath(sys::joinPath(programFolder, payrollName), OtherHistoryFile)
                                           : path);
        return false;
    }
    if (!goOn(dialogs, question, Kind::Information) || !goOn(dialogs, finalWarning, Kind::Information))
        return false;
    int period = 0;
    try {
        // Read after the confirmations but before the other table is opened, so a mistyped period
        // costs no work.
        if (periodText)
            period = wholeNumber(*periodText);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    // Declared outside the transaction so that the scope exit can close it however the work ends.
    TTable other;
    sys::ScopeExit reset([&] {
        other.Close();
        progress(0, 0, 1);
    });
    // The fields copied, matched by name and not by position. Both tables must have all of them; a
    // column missing from this list is not carried over.
    static const char* const fields[] = {"Klok", "Rekening", "Periode", "Datum", "Hoev", "Tarief", "Debiet",
                                         "Krediet", "Verwysing", "Bygewerk", "Kode", "Ind", "Klaringno",
                                         "Beskrywing"};
    return writeWhole(d, dialogs, [&] {
        // Opening the other history happens inside writeWhole, so a failure to open it is shown
        // like a failed write.
        const QFileInfo file(path);
        other.SetDatabaseName(file.absolutePath());
        other.SetTableName(file.fileName());
        other.SetIndexName(QStringLiteral("perklokrek"));
        other.SetReadOnly(true);
        other.Open();
        TTable& history = d.Table21;
        // Each field is looked up once here and not again for every row; the pointers follow the
        // cursors of the two tables.
        QList<std::pair<TField*, TField*>> pairs;
        for (const char* f : fields)
            pairs << std::make_pair(&other.FieldByName(QLatin1String(f)), &history.FieldByName(QLatin1String(f)));
        TField& otherPeriode = other.FieldByName(QStringLiteral("Periode"));
        const int count = other.RecordCount();
        int step = 0;
        for (other.First(); !other.Eof(); other.Next()) {
            if (periodText && otherPeriode.AsInteger() != period)
                continue;
            history.Append();
            for (const auto& [from, to] : pairs)
                to->setValue(from->value());
            history.Post();
            progress(0, ++step, count);
        }
    });
}

} // namespace

QString historyFilterText(const HistoryFilterBoxes& b)
{
    // Each ticked box adds one term and all must hold: period 3 with employee 12 gives "Periode =
    // 3 and Klok = 12". Numbers are parsed and written anew, while the free text of the code goes
    // through filterLiteral. With no box ticked the result is empty.
    QStringList terms;
    if (b.periode)
        terms << QStringLiteral("Periode = %1").arg(wholeNumber(b.periodeText));
    if (b.nommer)
        terms << QStringLiteral("Klok = %1").arg(wholeNumber(b.nommerText));
    if (b.rekening)
        terms << QStringLiteral("Rekening = %1").arg(wholeNumber(b.rekeningText));
    if (b.kode)
        terms << QStringLiteral("Kode = ") + filterLiteral(b.kodeText);
    return terms.join(QStringLiteral(" and "));
}

bool applyHistoryFilter(TTable& history, const HistoryFilterBoxes& boxes, Dialogs& dialogs)
{
    QString text;
    try {
        // Built before the table is touched, so a mistyped number leaves the filter in force as it
        // was.
        text = historyFilterText(boxes);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    // Filtering is switched off while the text changes and comes back on only if there is
    // something to filter by.
    history.SetFiltered(false);
    history.SetFilter(text);
    history.SetFiltered(!text.isEmpty());
    return true;
}

bool recodeTaxCodes(TFormdata& d, Dialogs& dialogs, const std::function<bool()>& passwordAccepted,
                    const MaintenanceProgress& progress)
{
    const QString question = MainForm()->Eng ? QStringLiteral("Tax codes is going to be edited - Are you sure ?")
                                             : QStringLiteral("Belasting kodes word gewysig.  Is u seker ?");
    // The password is asked for only after the confirmation, and a missing password callback
    // counts as a refusal.
    if (!goOn(dialogs, question) || !passwordAccepted || !passwordAccepted())
        return false;
    struct Codes
    {
        QString kode, klaringno, ind;
    };
    // Indexed directly by line number, hence the extra element; element 0 stays unused.
    Codes codes[history::LastDeductionLine + 1];
    const bool done = writeWhole(d, dialogs, [&] {
        TTable& items = d.Table1;
        ensureOpen(items);
        for (int no = 1; no <= history::LastDeductionLine; ++no) {
            // A line not found in the items table keeps empty codes, and its history rows then
            // have all three fields emptied below.
            if (items.Locate(QStringLiteral("No"), {no}))
                codes[no] = {items.FieldByName(QStringLiteral("Kode")).AsString(),
                             items.FieldByName(QStringLiteral("Klaringno")).AsString(),
                             items.FieldByName(QStringLiteral("Indikator")).AsString()};
        }
        TTable& history = d.Table21;
        history.LockRows();
        TField& rekening = history.FieldByName(QStringLiteral("Rekening"));
        TField& kode = history.FieldByName(QStringLiteral("Kode"));
        TField& klaringno = history.FieldByName(QStringLiteral("Klaringno"));
        TField& ind = history.FieldByName(QStringLiteral("Ind"));
        const int count = history.RecordCount();
        int step = 0;
        for (history.First(); !history.Eof(); history.Next()) {
            const int line = rekening.AsInteger();
            // Rows of other lines keep their codes. The test also keeps the index within the codes
            // array.
            if (line >= history::FirstLine && line <= history::LastDeductionLine) {
                history.Edit();
                kode.SetAsString(codes[line].kode);
                klaringno.SetAsString(codes[line].klaringno);
                ind.SetAsString(codes[line].ind);
                history.Post();
            }
            progress(0, ++step, count);
        }
    });
    progress(0, 0, 1);
    return done;
}

QString otherHistoryPath(const QString& programFolder, const QString& payrollName)
{
    // The name must be a single folder name below the program folder. Separators, the two dot
    // names and absolute paths would lead elsewhere and give an empty result.
    if (payrollName.isEmpty() || payrollName == QLatin1String(".") || payrollName == QLatin1String("..") ||
        payrollName.contains(QLatin1Char('/')) || payrollName.contains(QLatin1Char('\\')) ||
        QDir::isAbsolutePath(payrollName))
        return QString();
    const QString folder = sys::joinPath(programFolder, payrollName);
    const QString found = sys::findNoCase(folder, OtherHistoryFile);
    // When no file is found, the expected path is still returned, so that merge can name it in its
    // message.
    return found.isEmpty() ? sys::joinPath(folder, OtherHistoryFile) : found;
}

bool mergeHistory(TFormdata& d, const QString& programFolder, const QString& payrollName, Dialogs& dialogs,
                  const MaintenanceProgress& progress)
{
    // The null pointer stands for all periods.
    return merge(d, programFolder, payrollName, nullptr, QStringLiteral("Merge history of two companies?"),
                 QStringLiteral("FINAL WARNING - Merge history of two companies?"), dialogs, progress);
}

bool mergePeriod(TFormdata& d, const QString& programFolder, const QString& payrollName, const QString& periodText,
                 Dialogs& dialogs, const MaintenanceProgress& progress)
{
    return merge(d, programFolder, payrollName, &periodText,
                 QStringLiteral("Merge the selected period to the current company?"),
                 QStringLiteral("FINAL WARNING - Merge the selected period to the current company?"), dialogs,
                 progress);
}

bool addSdlEntries(TFormdata& d, const QString& fromText, const QString& toText, LevyEntry entry, Dialogs& dialogs,
                   const MaintenanceProgress& progress)
{
    const QString question =
        entry == LevyEntry::Sdl
            ? QStringLiteral("Bring SDL afterwards into account - not processed during the tax year - Are you sure ?")
            : QStringLiteral("Create SDL zero amounts -  Are you sure ?");
    // Both kinds of entry take the same path from here; they differ in the question above and in
    // the levy flag passed to levyWalk.
    if (!goOn(dialogs, question))
        return false;
    int from = 0, to = 0;
    QList<int> employees;
    try {
        from = wholeNumber(fromText);
        to = wholeNumber(toText);
        ensureOpen(d.Table16);
        // The employees come from the paysheet, so someone who has history but is no longer on the
        // paysheet gets no entry.
        employees = paysheetEmployees(d.Table16);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    return levyWalk(d, from, to, employees, history::SdlLine, SdlDescription, SdlCode, entry == LevyEntry::Sdl,
                    dialogs, progress);
}

bool addSdlEntriesForWorkers(TFormdata& d, const QString& fromText, const QString& toText, const QString& fromWorker,
                             const QString& toWorker, Dialogs& dialogs, const MaintenanceProgress& progress)
{
    if (!goOn(dialogs,
              QStringLiteral("Bring SDL afterwards into account - not processed during the tax year - Are you sure ?")))
        return false;
    int from = 0, to = 0, first = 0, last = 0;
    try {
        from = wholeNumber(fromText);
        to = wholeNumber(toText);
        first = wholeNumber(fromWorker);
        last = wholeNumber(toWorker);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    // Every number in the typed range is tried, whether or not it is on the paysheet; levyWalk
    // passes over those without history in a period.
    return levyWalk(d, from, to, numberRange(first, last), history::SdlLine, SdlDescription, SdlCode, true, dialogs,
                    progress);
}

bool addUifZeroEntries(TFormdata& d, const QString& fromText, const QString& toText, const QString& fromWorker,
                       const QString& toWorker, Dialogs& dialogs)
{
    if (!goOn(dialogs, QStringLiteral("Create UIF zero amounts for selected employees -  Are you sure ?")))
        return false;
    int from = 0, to = 0, first = 0, last = 0;
    try {
        from = wholeNumber(fromText);
        to = wholeNumber(toText);
        first = wholeNumber(fromWorker);
        last = wholeNumber(toWorker);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    // A reversed worker range stops here with a false result, before the history's filter is
    // cleared.
    if (last < first)
        return false;
    return levyWalk(d, from, to, numberRange(first, last), UifLine, UifDescription, UifCode, false, dialogs, {});
}

bool removeSdlEntries(TFormdata& d, Dialogs& dialogs, const MaintenanceProgress& progress)
{
    if (!goOn(dialogs, QStringLiteral("Remove all SDL entries - Are you sure ?")))
        return false;
    TTable& history = d.Table21;
    const bool done = writeWhole(d, dialogs, [&] {
        history.LockRows();
        // A row goes when any one of the three matches: the code, the description or the line
        // number. Each test reads the row the cursor stands on, and each has its own pass.
        const std::function<bool()> tests[] = {
            [&] { return history.FieldByName(QStringLiteral("Kode")).AsString() == SdlCode; },
            [&] { return history.FieldByName(QStringLiteral("Beskrywing")).AsString() == SdlDescription; },
            [&] { return history.FieldByName(QStringLiteral("Rekening")).AsInteger() == history::SdlLine; },
        };
        for (int pass = 0; pass < 3; ++pass) {
            // The first pass uses bar 0; the second and third share bar 1.
            const int bar = pass == 0 ? 0 : 1;
            // Counted anew for each pass, because the pass before may have deleted rows.
            const int count = history.RecordCount();
            int step = 0;
            history.First();
            while (!history.Eof()) {
                progress(bar, ++step, count);
                // Deleting brings the following row under the cursor, so Next is called only for a
                // row that stays; calling it after a delete would skip a row.
                if (tests[pass]())
                    history.Delete();
                else
                    history.Next();
            }
        }
    });
    progress(0, 0, 1);
    progress(1, 0, 1);
    return done;
}

bool renumberPeriod(TFormdata& d, Dialogs& dialogs)
{
    // The questions are asked in turn and the first No ends the command. The second matters most,
    // since the rows renumbered are simply those the history shows.
    if (!goOn(dialogs, QStringLiteral("Renumber a period - are you sure?")) ||
        !goOn(dialogs, QStringLiteral("You must filter this period  - did you filter the period?")) ||
        !goOn(dialogs, QStringLiteral("LAST WARNING - Renumber the filtered period - are you sure?")))
        return false;
    QString typed = QStringLiteral("0");
    if (!dialogs.inputQuery(QStringLiteral("New Period number"), QStringLiteral("Enter the new period number!"), typed))
        return false;
    int period = 0;
    try {
        // Parsed outside the transaction, so a wrong number is reported before any row is locked.
        period = wholeNumber(typed);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    TTable& history = d.Table21;
    return writeWhole(d, dialogs, [&] {
        // The rows are fixed first: a renumbered row that the filter still lets through, or moves
        // in the order, is not visited again.
        std::vector<TBookmark> rows;
        const int count = history.RecordCount();
        rows.reserve(size_t(count));
        // Takes the bookmark of each shown row by position. With a filter on period 3 and a new
        // number 4, each posted row drops out of the view, and walking on with Next would depend
        // on where the cursor lands.
        for (int i = 0; i < count; ++i)
            rows.push_back(history.BookmarkAt(i));
        history.LockRows(rows);
        TField& periode = history.FieldByName(QStringLiteral("Periode"));
        for (TBookmark b : rows) {
            history.GotoBookmark(b);
            history.Edit();
            periode.SetAsInteger(period);
            history.Post();
        }
    });
}

bool deletePeriod(TFormdata& d, Dialogs& dialogs)
{
    // The rows deleted are those the history shows, so the filter has to be set beforehand, which
    // the second question asks about.
    if (!goOn(dialogs, QStringLiteral("Delete a period - are you sure?")) ||
        !goOn(dialogs, QStringLiteral("You must filter this period first - did you filter the period?")) ||
        !goOn(dialogs, QStringLiteral("LAST WARNING - Delete the filtered period - are you sure?")))
        return false;
    TTable& history = d.Table21;
    return writeWhole(d, dialogs, [&] {
        history.LockRows();
        history.First();
        // There is no Next: each delete brings the following row under the cursor until none is
        // left.
        while (!history.Eof())
            history.Delete();
    });
}

bool removeAccount11Values(TFormdata& d, Dialogs& dialogs)
{
    if (!goOn(dialogs, QStringLiteral("Remove all values of account 11 - all employees?")))
        return false;
    TTable& history = d.Table21;
    return writeWhole(d, dialogs, [&] {
        history.LockRows();
        TField& rekening = history.FieldByName(QStringLiteral("Rekening"));
        for (history.First(); !history.Eof(); history.Next()) {
            if (rekening.AsInteger() != PayeLine)
                continue;
            history.Edit();
            // The amounts are set to zero but the row stays, so the employee still counts as
            // having history in that period. The new description marks what happened to the row.
            for (const char* f : {"Debiet", "Krediet", "Hoev", "Tarief"})
                history.FieldByName(QLatin1String(f)).SetAsFloat(0);
            history.FieldByName(QStringLiteral("Beskrywing")).SetAsString(Account11Removed);
            history.Post();
        }
    });
}

} // namespace payrun
