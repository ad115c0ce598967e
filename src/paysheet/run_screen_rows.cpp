#include "run_screen_rows.h"

#include "paysheet/paysheet_lines.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

// Setting an index reloads the table's keys, so it is left alone when already in force.
void useIndex(TTable& table, const QString& index)
{
    if (table.IndexName().compare(index, Qt::CaseInsensitive) != 0 || !table.IndexFieldNames().isEmpty())
        table.SetIndexName(index);
}

void onNumberOrder(TTable& paysheet) { useIndex(paysheet, QStringLiteral("Numeries")); }

} // namespace

void storeCurrentRow(TTable& paysheet)
{
    if (!paysheet.Editing())
        paysheet.Edit();
    paysheet.Post();
}

void assignSequenceNumbers(TTable& paysheet, TTable& employees, const std::function<void()>& step)
{
    onNumberOrder(paysheet);
    paysheet.DisableControls();
    employees.DisableControls();
    // Nothing here reads the row's calculated figures. Recomputed after every field set (the post
    // rule sets all ten balances) they cost more than writing the row; each row the walk arrives
    // on still has them worked out.
    const bool autoCalc = paysheet.AutoCalcFields;
    paysheet.AutoCalcFields = false;
    const sys::ScopeExit enableAgain([&] {
        paysheet.AutoCalcFields = autoCalc;
        employees.EnableControls();
        paysheet.EnableControls();
    });

    TField& nommer = paysheet.FieldByName("Nommer");
    TField& volgnr = paysheet.FieldByName("Volgnr");
    TField& posnaam = paysheet.FieldByName("Posnaam");
    TField& geslag = paysheet.FieldByName("Geslag");
    TField& posbenaming = employees.FieldByName("Posbenaming");
    TField& employeeGeslag = employees.FieldByName("Geslag");
    try {
        SessionTransaction rows(TSession::ByName(paysheet.SessionName()));
        int sequence = 0;
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            // The row rules refuse to store a row without a number; it is left as it is.
            if (!nommer.IsNull()) {
                paysheet.Edit();
                volgnr.SetAsInteger(++sequence);
                if (employees.FindKey({nommer.AsInteger()})) {
                    posnaam.SetAsString(posbenaming.AsString());
                    geslag.SetAsString(employeeGeslag.AsString());
                }
                paysheet.Post();
            }
            if (step)
                step();
        }
        rows.Commit();
    } catch (...) {
        // The rollback has put the file back; the table must show it so again, and the row left
        // in edit must not be stored by the next move.
        try {
            paysheet.Cancel();
            paysheet.Refresh();
        } catch (...) {
        }
        throw;
    }
    paysheet.First();
}

void followPaysheet(TTable& employees, TTable& paysheet, TDataSource& paysheetSource)
{
    employees.SetIndexName(QStringLiteral("SNumeries"));
    employees.SetMasterSource(&paysheetSource);
    employees.SetMasterFields(QStringLiteral("Nommer"));
    employees.Refresh();
    paysheet.Refresh();
}

TTable* employeeRecordOf(TTable& employees, int nommer)
{
    if (!employees.Active())
        employees.Open();
    TField& no = employees.FieldByName(QStringLiteral("Nommer"));
    if (!employees.IsEmpty() && !no.IsNull() && no.AsInteger() == nommer)
        return &employees;
    return employees.Locate(QStringLiteral("Nommer"), {nommer}) ? &employees : nullptr;
}

bool findByNumber(TTable& paysheet, const QString& text)
{
    onNumberOrder(paysheet);
    bool whole = false;
    const int number = text.trimmed().toInt(&whole);
    return whole && paysheet.FindKey({number});
}

void findByName(TTable& paysheet, const QString& text)
{
    onNumberOrder(paysheet);
    {
        paysheet.DisableControls();
        const sys::ScopeExit enableAgain([&] { paysheet.EnableControls(); });
        const QString wanted = text.toUpper();
        TField& naam = paysheet.FieldByName("Naam");
        bool found = false;
        if (!wanted.isEmpty()) {
            for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
                if (naam.AsString().toUpper().contains(wanted)) {
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            paysheet.First();
    }
    paysheet.Refresh();
}

void moveRow(TTable& paysheet, RowMove move)
{
    switch (move) {
    case RowMove::Previous: paysheet.Prior(); break;
    case RowMove::Next: paysheet.Next(); break;
    case RowMove::First: paysheet.First(); break;
    case RowMove::Last: paysheet.Last(); break;
    }
}

bool removeUnnumberedFirstRow(TTable& paysheet, Dialogs& dialogs)
{
    paysheet.First();
    if (paysheet.IsEmpty() || !paysheet.FieldByName("Nommer").IsNull())
        return true;
    try {
        paysheet.Delete();
    } catch (const ongemagtig& e) {
        dialogs.error(e.message());
        return false;
    }
    return true;
}

bool outsidePeriod(const QDateTime& now, const QDate& begin, const QDate& end)
{
    const QTime midnight(0, 0);
    return now < QDateTime(begin, midnight) || now > QDateTime(end.addDays(1), midnight);
}

void roundCashUpward(TTable& firma)
{
    firma.First();
    if (firma.IsEmpty())
        return;
    firma.Edit();
    firma.FieldByName("Afronding1").SetAsString(QStringLiteral("Na Bo"));
    firma.Post();
}

bool storeTaxCode(TTable& paysheet, TDataSet& codes, int selectedLine, bool foreign)
{
    if (selectedLine < 1 || selectedLine > ItemCount)
        return false;
    const QString code = codes.FieldByName(foreign ? QStringLiteral("BuiteKode") : QStringLiteral("Kode")).AsString();
    if (!paysheet.Editing())
        paysheet.Edit();
    paysheet.FieldByName(taxCodeField(selectedLine)).SetAsString(code);
    paysheet.Post();
    return true;
}

} // namespace paysheet
