/*
 * Runs the commands that change many paysheet or employee rows at one stroke: carried balances,
 * amounts, tariffs, pay status and hours. A command asks its questions before it writes;
 * postTariffsAndOvertime asks another between its two transactions. The writing goes through
 * wholeOver, mostly by way of changeFilteredRows, which walks the rows the filter shows in one
 * transaction, after comparing the company's period with the caller's. payItemFields turns a
 * selected position into the field names to write.
 */
#include "bulk_commands.h"

#include <stdexcept>

#include <QRegularExpression>

#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/wage_functions.h"
#include "platform/system/locale_settings.h"
#include "platform/table/errors.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "quick_entry.h"

namespace hours {

namespace {

using Kind = Dialogs::Kind;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool yes(Dialogs& dialogs, Kind kind, const QString& text) { return dialogs.yesNo(text, kind); }

// The progress shown for the command's life, hidden on every way out.
class ProgressShown
{
  public:
    // Keeps a reference to the callbacks, so they must outlive this object. A command's default
    // argument does, because it lives until the call is over.
    ProgressShown(const BulkProgress& p, int maximum) : p(p)
    {
        if (p.show)
            p.show(maximum);
    }
    ~ProgressShown()
    {
        if (p.hide)
            p.hide();
    }
    void step() const
    {
        if (p.step)
            p.step();
    }

  private:
    const BulkProgress& p;
};

// A table opened here stays open after the command.
void ensureOpen(TTable& t)
{
    if (!t.Active())
        t.Open();
}

// Read once the files are held: another computer may have moved the period meanwhile.
void checkPeriod(TFormdata& d, int period, bool eng)
{
    TTable& company = d.Tablemagt;
    const bool open = company.Active();
    if (!open)
        company.Open();
    // Fetches the row again, so that a period posted elsewhere is seen and not the copy already in
    // memory.
    company.Refresh();
    company.First();
    const int now = company.FieldByName(QStringLiteral("Periode")).AsInteger();
    if (!open)
        company.Close();
    // Called as the first step of a transaction, so a moved period ends the command before a row
    // is changed.
    if (now != period)
        throw std::runtime_error(periodMovedMessage(eng).toStdString());
}

QString employeeLabel(TTable& t)
{
    // Serves both walked tables: the name comes from Naam where the table has that field, else
    // from "Van & voorletters".
    const QString name = t.FindField(QStringLiteral("Naam")) ? t.FieldByName(QStringLiteral("Naam")).AsString()
                                                              : t.FieldByName(QStringLiteral("Van & voorletters")).AsString();
    return t.FieldByName(QStringLiteral("Nommer")).AsString() + QLatin1Char(' ') + name;
}

// `change` on each row of `walk` inside its filter, in one transaction with the period checked
// inside it; a failing row is named.
void wholeOver(TFormdata& d, int period, bool eng, TTable& walk, bool bothFiles, const std::function<void()>& change,
               const std::function<void()>& step)
{
    ensureOpen(walk);
    // Posted before the transaction starts, so what the user had typed is not undone with a
    // failing walk.
    PostPending({&d.Table16, &d.Table12});
    QStringList files;
    // Asked for by postTariffsAndOvertime, whose change writes Table12 while Table16 is walked.
    if (bothFiles)
        files << d.Table16.FilePath() << d.Table12.FilePath();
    RunWholeOrNothing(d.Session1, files, {&d.Table16, &d.Table12, &d.Tablemagt}, [&] {
        checkPeriod(d, period, eng);
        // Comes after the period check and before the first row is read, so the walk works on rows
        // already held.
        walk.LockRows();
        for (walk.First(); !walk.Eof(); walk.Next()) {
            try {
                change();
            } catch (const EAbort&) {
                // Passed on as it is: given a label it would become an ordinary error, and callers
                // could no longer tell it from a failure.
                throw;
            } catch (const std::exception& e) {
                // The walk still stands on the failing row, so the label names the right employee.
                // The original exception type is lost here; only its text goes on.
                throw std::runtime_error((employeeLabel(walk) + QStringLiteral(": ")).toStdString() + e.what());
            }
            // Reached only when the row's change went through.
            if (step)
                step();
        }
    });
}

void setOnEveryRow(TFormdata& d, int period, bool eng, const QString& field, double value,
                   const std::function<void(bool)>& controls)
{
    TTable& sheet = d.Table16;
    if (controls)
        controls(false);
    // The controls are switched off for the walk and must come back on both ways out, so the
    // failure path restores them before it passes the error on.
    try {
        changeFilteredRows(d, period, eng, false, [&] {
            sheet.Edit();
            sheet.FieldByName(field).SetAsFloat(value);
            sheet.Post();
        });
    } catch (...) {
        if (controls)
            controls(true);
        throw;
    }
    if (controls)
        controls(true);
}

} // namespace

PayItemFields payItemFields(int position)
{
    // Positions 0 to 9 are earnings: 3 gives Hoev4 and Tarief4. Positions 10 to 19 are deductions,
    // without a tariff: 10 gives Bedrag1 with Bal9, 11 gives Bedrag2 with Bal10, 12 gives Bedrag3
    // with Bal1 and 19 gives Bedrag10 with Bal8. For another position the names stay empty, and
    // the commands take an empty amount as nothing to do.
    PayItemFields f;
    if (position >= 0 && position <= 9) {
        f.earning = true;
        f.amount = QStringLiteral("Hoev%1").arg(position + 1);
        f.tariff = QStringLiteral("Tarief%1").arg(position + 1);
    } else if (position >= 10 && position <= 19) {
        const int line = position - 9; // deduction line 1..10
        f.amount = QStringLiteral("Bedrag%1").arg(line);
        f.balance = line == 1 ? QStringLiteral("Bal9") : line == 2 ? QStringLiteral("Bal10") : QStringLiteral("Bal%1").arg(line - 2);
    }
    return f;
}

std::optional<double> pointNumber(const QString& text)
{
    // Takes a decimal point whatever the regional settings: "9.", ".5" and "1e2" pass, "9,5" and
    // an empty text do not. The pattern also keeps out words such as "nan" that the conversion
    // would accept.
    static const QRegularExpression plain(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The pattern says nothing about size, so a number too large for a double, such as 1e999, is
    // refused here.
    if (!ok)
        return std::nullopt;
    return v;
}

// The walk is over the paysheet; `employees` tells whether the change also writes the employee
// table.
void changeFilteredRows(TFormdata& d, int period, bool eng, bool employees, const std::function<void()>& change,
                        const std::function<void()>& step)
{
    wholeOver(d, period, eng, d.Table16, employees, change, step);
}

bool carryBalances(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position, const QString& description,
                   const BulkProgress& progress)
{
    const PayItemFields f = payItemFields(position);
    if (f.amount.isEmpty())
        return false;
    if (f.earning) {
        dialogs.message(Kind::Warning, QStringLiteral("Balanse kan slegs vir aftrekkings oorgedra word"));
        return false;
    }
    if (!yes(dialogs, Kind::Confirmation,
             QStringLiteral("Dra ") + quoted(description) +
                 QStringLiteral(" balanse oor na betaalstate vir persone soos gefilter.  Is u seker ?")))
        return false;
    TTable& sheet = d.Table16;
    // Must be open before its rows are counted for the bar.
    ensureOpen(sheet);
    const ProgressShown bar(progress, sheet.RecordCount());
    changeFilteredRows(
        d, period, eng, false,
        [&] {
            // Amount 0 first: the paysheet's rule puts the old amount back on the balance.
            sheet.Edit();
            sheet.FieldByName(f.amount).SetAsFloat(0);
            sheet.Post();
            // Read after the first post, so both figures stand as they are without this deduction.
            // Read earlier, they would still reflect the old amount.
            const double balance = sheet.FieldByName(f.balance).AsFloat();
            const double net = sheet.FieldByName(QStringLiteral("Netto")).AsFloat();
            sheet.Edit();
            // Takes no more than the net pay can bear: a balance of 500 is deducted in full from a
            // net of 800, but from a net of 300 only 300 is taken.
            sheet.FieldByName(f.amount).SetAsFloat(net >= balance ? balance : net);
            sheet.Post();
        },
        [&] { bar.step(); });
    return true;
}

bool amountForAll(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position, const QString& description,
                  const std::function<void(bool)>& controls)
{
    const PayItemFields f = payItemFields(position);
    if (f.amount.isEmpty())
        return false;
    if (!yes(dialogs, Kind::Confirmation,
             QStringLiteral("Hoeveelheid kolom verandering of aftrekbedrag verandering .Die geselekteerde rekening is ") +
                 quoted(description) + QStringLiteral(", Is u seker?")))
        return false;
    if (!yes(dialogs, Kind::Confirmation,
             eng ? QStringLiteral("Enter amount/quantity for all employees ?")
                 : QStringLiteral("Vul bedrag/hoeveelheid in vir alle werknemers ?")))
        return false;
    QString answer;
    if (!dialogs.inputQuery(eng ? QStringLiteral("Amount/Quantity") : QStringLiteral("Bedrag/Hoeveelheid"),
                            eng ? QStringLiteral("Enter the amount/quantity") : QStringLiteral("Lees die bedrag/hoeveelheid in"),
                            answer))
        return false;
    bool ok = false;
    // Not read with pointNumber, so the decimal sign accepted here may differ from the one in
    // fillHoursWorked.
    const double value = sys::strToFloat(answer, &ok);
    if (!ok) {
        dialogs.message(Kind::Error, answer + (eng ? QStringLiteral(" is not a valid amount/quantity")
                                                   : QStringLiteral(" is nie 'n geldige bedrag/hoeveelheid nie")));
        return false;
    }
    // The same answer serves both kinds of item: it goes to a Hoev field for an earning and to a
    // Bedrag field for a deduction.
    setOnEveryRow(d, period, eng, f.amount, value, controls);
    return true;
}

bool tariffForAll(TFormdata& d, Dialogs& dialogs, int period, bool eng, int position, const QString& description,
                  const std::function<void(bool)>& controls)
{
    const PayItemFields f = payItemFields(position);
    if (f.amount.isEmpty())
        return false;
    if (!yes(dialogs, Kind::Confirmation,
             QStringLiteral("Tariefverandering - Die geselekteerde rekening is ") + quoted(description) +
                 QStringLiteral(", Is u seker?")))
        return false;
    // A deduction has no tariff field, so without this stop the walk would look for a field with
    // an empty name.
    if (!f.earning) {
        dialogs.message(Kind::Error, eng ? QStringLiteral("Only earnings can have tariffs")
                                         : QString::fromUtf8("Slegs verdienstes kan tariewe h\u00ea"));
        return false;
    }
    if (!yes(dialogs, Kind::Confirmation,
             eng ? QStringLiteral("Enter tariff for all employees ?") : QStringLiteral("Vul tarief in vir alle werknemers ?")))
        return false;
    QString answer;
    if (!dialogs.inputQuery(eng ? QStringLiteral("Amount/Quantity/Tariff") : QStringLiteral("Bedrag/Hoeveelheid/Tarief"),
                            eng ? QStringLiteral("Enter the tariff") : QStringLiteral("Lees die tarief in"), answer))
        return false;
    bool ok = false;
    const double value = sys::strToFloat(answer, &ok);
    if (!ok) {
        dialogs.message(Kind::Error, answer + (eng ? QStringLiteral(" is not a valid tariff")
                                                   : QStringLiteral(" is nie 'n geldige tarief nie")));
        return false;
    }
    setOnEveryRow(d, period, eng, f.tariff, value, controls);
    return true;
}

// Whatever is not Paid counts as not paid, so an empty status becomes Paid.
QString reversedPayStatus(const QString& status) { return status == Paid ? NotPaid : Paid; }

bool changePayStatus(TFormdata& d, Dialogs& dialogs, int period, bool eng, PayStatusChange change)
{
    const QString question =
        change == PayStatusChange::AllPaid      ? QStringLiteral("Verander alle werknemers na 'n 'Betaal' status ?")
        : change == PayStatusChange::AllNotPaid ? QStringLiteral("Verander alle werknemers na 'n 'Betaal nie' status ?")
                                                : QStringLiteral("Verander alle werknemers na 'n omgekeerde betaal status ?");
    if (!yes(dialogs, Kind::Confirmation, question))
        return false;
    TTable& sheet = d.Table16;
    changeFilteredRows(d, period, eng, false, [&] {
        TField& betaal = sheet.FieldByName(QStringLiteral("Betaal"));
        // Worked out anew for each row, before its edit: a reversal depends on the row's own
        // status, the other two choices do not.
        const QString now = change == PayStatusChange::AllPaid      ? Paid
                            : change == PayStatusChange::AllNotPaid ? NotPaid
                                                                    : reversedPayStatus(betaal.AsString());
        sheet.Edit();
        betaal.SetAsString(now);
        sheet.Post();
    });
    return true;
}

void reverseCurrentPayStatus(TFormdata& d)
{
    TTable& sheet = d.Table16;
    if (sheet.IsEmpty())
        return;
    // The row is left in edit: the new status shows at once but is not stored until the row is
    // posted. There is no question, walk or period check here.
    sheet.Edit();
    TField& betaal = sheet.FieldByName(QStringLiteral("Betaal"));
    betaal.SetAsString(reversedPayStatus(betaal.AsString()));
}

bool addToTariff1(TFormdata& d, Dialogs& dialogs, int period, bool eng, const BulkProgress& progress)
{
    if (!yes(dialogs, Kind::Warning,
             QStringLiteral("Verhoog die huidige tarief1 vir die geselekteerde persone. Haal alle filters af om dit "
                            "vir almal te doen.")))
        return false;
    QString answer = QStringLiteral("0");
    // Cancelling does not stop the command: it goes on with 0, and each row is still posted with
    // its tariff unchanged.
    if (!dialogs.inputQuery(QStringLiteral("TARIEF VERHOGING"), QStringLiteral("Bedrag wat bygetel moet word"), answer))
        answer = QStringLiteral("0"); // an input box answers its default when cancelled
    bool ok = false;
    const double amount = sys::strToFloat(answer, &ok);
    // Thrown before the bar is shown or a row is touched.
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(answer));
    TTable& sheet = d.Table16;
    ensureOpen(sheet);
    // Stores an open edit before the order of the rows changes under it. The index chosen next
    // stays in use after the command.
    PostPending({&sheet});
    sheet.SetIndexName(QStringLiteral("Numeries"));
    const ProgressShown bar(progress, sheet.RecordCount());
    changeFilteredRows(d, period, eng, false, [&] {
        bar.step();
        sheet.Edit();
        TField& tariff = sheet.FieldByName(QStringLiteral("Tarief1"));
        // Adds an amount, not a percentage: 25.50 with 1.50 becomes 27.00, and a negative answer
        // lowers the tariff.
        tariff.SetAsFloat(tariff.AsFloat() + amount);
        sheet.Post();
    });
    return true;
}

bool postTariffsAndOvertime(TFormdata& d, Dialogs& dialogs, int period, bool eng, const QString& deeltalText,
                            const BulkProgress& progress)
{
    if (!yes(dialogs, Kind::Warning,
             QString::fromUtf8("Dra huidige tarief1 oor na die personeell\u00eaers vir die geselekteerde persone. Haal "
                               "alle filters af om dit vir almal te doen.")))
        return false;
    TTable& sheet = d.Table16;
    TTable& employees = d.Table12;
    ensureOpen(sheet);
    ensureOpen(employees);
    PostPending({&sheet, &employees});
    sheet.SetIndexName(QStringLiteral("Numeries"));
    {
        // The inner block ends this bar before the one for the overtime step is shown.
        const ProgressShown bar(progress, sheet.RecordCount());
        changeFilteredRows(d, period, eng, true, [&] {
            // Stepped first because the change may return early; skipped rows count too, and the
            // bar still reaches its end.
            bar.step();
            // The employee table follows the paysheet row: only a linked record of this number.
            const TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
            if (employees.IsEmpty() || nommer.IsNull() ||
                employees.FieldByName(QStringLiteral("Nommer")).AsInteger() != nommer.AsInteger())
                return;
            employees.Edit();
            employees.FieldByName(QStringLiteral("Uurtarief")).SetAsFloat(sheet.FieldByName(QStringLiteral("Tarief1")).AsFloat());
            employees.Post();
        });
    }
    // Shown before the question is put, and hidden again on each return below.
    const ProgressShown bar(progress, sheet.RecordCount());
    if (!yes(dialogs, Kind::Warning,
             QStringLiteral("Bereken nuwe oortyd tariewe ?. Tarief2 en Tarief3 sal moontlik verander. Sien die TARIEWE "
                            "bladsy by Finansies/Lone.")))
        return true;
    // The tariffs have been copied and committed by now, so a No above or an unreadable divisor
    // still returns true.
    const std::optional<double> divisor = paysheet::deeltalValue(deeltalText);
    if (!divisor) {
        dialogs.message(Kind::Error, paysheet::DeeltalNotANumber);
        return true;
    }
    paysheet::WageProgress wage;
    wage.step = [&] { bar.step(); };
    // A second transaction with its own period check, since the period may have moved while the
    // question was open. If it fails, only the overtime tariffs are undone; the copied tariffs
    // stay.
    RunWholeOrNothing(d.Session1, {&sheet, &employees, &d.Tablemagt}, [&] {
        checkPeriod(d, period, eng);
        sheet.LockRows();
        // Does its own walk over the rows, so the locking that wholeOver would do is done here
        // beforehand.
        paysheet::writeOvertimeTariffs(d, *divisor, wage);
    });
    return true;
}

bool fillHoursWorked(TFormdata& d, Dialogs& dialogs, int period, bool eng)
{
    QString answer = QStringLiteral("9.00");
    // Cancelling falls back to 9.00; the question further down is then the way to stop without a
    // change.
    if (!dialogs.inputQuery(QStringLiteral("Ure gewerk"), QStringLiteral("Lees die verlangde ure gewerk in"), answer))
        answer = QStringLiteral("9.00");
    const std::optional<double> value = pointNumber(answer);
    if (!value) {
        dialogs.message(Kind::Error, QStringLiteral("Die blokkie bevat nie 'n geldige waarde nie!"));
        return false;
    }
    // Shows the answer as typed, not the number read from it.
    if (!yes(dialogs, Kind::Confirmation,
             QStringLiteral("Maak die \"Uregewerk\" kolom gelyk aan die ") + answer + QStringLiteral(" ?")))
        return false;
    TTable& sheet = d.Table16;
    changeFilteredRows(d, period, eng, false, [&] {
        sheet.Edit();
        sheet.FieldByName(QStringLiteral("UreGewerk")).SetAsFloat(*value);
        sheet.Post();
    });
    // The walk ends past the last row, so the table is put back on its first.
    sheet.First();
    return true;
}

bool fillPieceWorkHours(TFormdata& d, Dialogs& dialogs, int period, bool eng)
{
    QString answer = QStringLiteral("0");
    if (!dialogs.inputQuery(QStringLiteral("Number"), QStringLiteral("Number for PieceWHrs"), answer))
        answer = QStringLiteral("0");
    const std::optional<double> value = pointNumber(answer);
    if (!value) {
        dialogs.message(Kind::Error, QStringLiteral("Please fill in a valid number."));
        return false;
    }
    if (!yes(dialogs, Kind::Confirmation, QStringLiteral("Fill all PieceWHrs Records with ") + answer + QStringLiteral(" ?")))
        return false;
    TTable& employees = d.Table12;
    // Walks the employee table, so the filter that counts is that of Table12 and not the
    // paysheet's. No progress is shown.
    wholeOver(d, period, eng, employees, false, [&] {
        employees.Edit();
        // The number asked for as PieceWHrs is kept in the field Verlofbegin.
        employees.FieldByName(QStringLiteral("Verlofbegin")).SetAsFloat(*value);
        employees.Post();
    }, {});
    employees.First();
    return true;
}

} // namespace hours
