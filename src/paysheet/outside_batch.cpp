#include "outside_batch.h"

#include "data/formdata.h"
#include "data/main_state.h"
#include "ledger_consolidation.h"
#include "paysheet_lines.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/errors.h"
#include "platform/table/filter.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

const QString AddNamesQuestion = QStringLiteral("Add names to current account ?");
const QString AddBalancesQuestion = QStringLiteral("Add names to current account with balances ?");
const QString PostQuestion = QStringLiteral("Post entries to current account ?");
const QString WipeQuestion = QStringLiteral("Remove all entries from current account ?");
const QString LeaveEnglish = QStringLiteral("There are still entries under an account - Leave ?");
const QString LeaveAfrikaans = QStringLiteral("Daar bestaan nog inskrywings onder 'n rekening - Verlaat ?");

QString part(const QString& field, const QString& value) { return QStringLiteral("(%1 = %2)").arg(field, value); }

} // namespace

QString outsideFilterText(const OutsideFilter& f)
{
    QStringList parts;
    if (f.workGroup)
        parts << part(QStringLiteral("Werkspan"), filterLiteral(f.workGroupValue));
    if (f.payGroup) {
        bool ok = false;
        const int group = f.payGroupText.trimmed().toInt(&ok);
        if (!ok)
            throw EDatabaseError(notAValidInteger(f.payGroupText));
        parts << part(QStringLiteral("BetaalGrp"), QString::number(group));
    }
    if (f.sex)
        parts << part(QStringLiteral("Geslag"), filterLiteral(f.sexValue));
    if (f.jobTitle)
        parts << part(QStringLiteral("Posnaam"), filterLiteral(f.jobTitleValue));
    if (f.paid)
        parts << part(QStringLiteral("Betaal"), filterLiteral(f.paidValue));
    return parts.join(QStringLiteral("AND"));
}

OutsideBatch::OutsideBatch(TFormdata& d) : d(d)
{
    ensureOpen(d.Table4);
    for (d.Table4.First(); !d.Table4.Eof(); d.Table4.Next())
        groups << d.Table4.FieldByName(QStringLiteral("Werkspan")).AsString();
    {
        const bool wasOpen = d.Table10.Active();
        ensureOpen(d.Table10);
        for (d.Table10.First(); !d.Table10.Eof(); d.Table10.Next())
            titles << d.Table10.FieldByName(QStringLiteral("Posbenaming")).AsString();
        if (!wasOpen)
            d.Table10.Close();
    }
    ensureOpen(d.Table16);
    ensureOpen(d.Table1);
    d.Table1.SetFilter(ItemsFilter);
    d.Table1.SetFiltered(true);
    d.Table1.First();

    const QString folder = d.Tablemagt.DatabaseName();
    names.SetSessionName(d.Session1.SessionName());
    names.SetDatabaseName(folder);
    names.SetTableName(QStringLiteral("Bstaat.DB"));
    names.Open();

    batch.SetSessionName(d.Session1.SessionName());
    batch.SetDatabaseName(folder);
    batch.SetTableName(QStringLiteral("BuiteBondel.DB"));
    batch.SetIndexFieldNames(QStringLiteral("RekeningNo"));
    batch.SetMasterSource(&d.DataSource2);
    batch.SetMasterFields(QStringLiteral("No"));
    batch.AddCalculatedField(QStringLiteral("Naam"), TFieldType::String, 100);
    batch.OnCalcFields = [this](TDataSet& t) {
        const TField& number = t.FieldByName(QStringLiteral("Nommer"));
        QString name;
        if (!number.IsNull() && names.Locate(QStringLiteral("Nommer"), {number.AsInteger()}))
            name = names.FieldByName(QStringLiteral("Naam")).AsString();
        t.FieldByName(QStringLiteral("Naam")).SetAsString(name);
    };
    batch.OnNewRecord = [](TDataSet& t) { t.FieldByName(QStringLiteral("Datum")).SetAsDate(sys::Clock::today()); };
    batch.BeforePost = [](TDataSet& t) {
        if (t.FieldByName(QStringLiteral("Nommer")).IsNull()) {
            t.Cancel();
            throw EAbort();
        }
    };
    batch.Open();
}

OutsideBatch::~OutsideBatch()
{
    try {
        if (d.Table16.Active() && d.Table16.Editing())
            d.Table16.Cancel();
        d.Table16.SetIndexName(QStringLiteral("Numeries"));
        d.Table16.SetFiltered(false);
        d.Table16.SetFilter(QString());
        names.Close();
        if (batch.Active() && batch.Editing())
            batch.Cancel();
        batch.Close();
        d.Table1.SetFiltered(false);
        d.Table1.SetFilter(QString());
    } catch (...) {
    }
}

int OutsideBatch::currentItem()
{
    return d.Table1.IsEmpty() ? 0 : d.Table1.FieldByName(QStringLiteral("No")).AsInteger();
}

void OutsideBatch::applyFilter(const OutsideFilter& f)
{
    const QString text = outsideFilterText(f);
    if (text.isEmpty()) {
        d.Table16.SetFiltered(false);
        d.Table16.SetFilter(QString());
        return;
    }
    d.Table16.SetFilter(text);
    d.Table16.SetFiltered(true);
}

void OutsideBatch::addNames(Dialogs& dialogs, bool withBalances, const BatchProgress& progress)
{
    if (!dialogs.yesNo(withBalances ? AddBalancesQuestion : AddNamesQuestion))
        return;
    const int item = currentItem();
    const QString balance = balanceField(deductionLineOfItem(item));
    if (item == 0 || balance.isEmpty())
        return;
    TTable& sheet = d.Table16;
    if (batch.Editing())
        batch.Post();
    if (progress.show)
        progress.show(sheet.RecordCount());
    const sys::ScopeExit hide([&] {
        if (progress.hide)
            progress.hide();
    });
    try {
        SessionTransaction tx(d.Session1);
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            batch.Append();
            batch.FieldByName(QStringLiteral("Nommer")).SetAsInteger(sheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
            if (withBalances) {
                const double b = sheet.FieldByName(balance).AsCurrency();
                if (b > 0)
                    batch.FieldByName(QStringLiteral("Krediet")).SetAsCurrency(b);
                else
                    batch.FieldByName(QStringLiteral("Debiet")).SetAsCurrency(-b);
            }
            batch.Post();
            if (progress.step)
                progress.step();
            dialogs.processMessages();
        }
        tx.Commit();
    } catch (...) {
        if (batch.Editing())
            batch.Cancel();
        batch.Refresh();
        throw;
    }
}

void OutsideBatch::postLine(TTable& ledger, int item, const QString& user)
{
    TTable& sheet = d.Table16;
    const int nr = batch.FieldByName(QStringLiteral("Nr")).AsInteger();
    const QStringList files{ledger.FilePath(), sheet.FilePath(), batch.FilePath()};
    SessionTransaction tx(d.Session1, files);
    // Another computer may have posted the line meanwhile: it is read again under the locks.
    batch.Refresh();
    if (!batch.Locate(QStringLiteral("Nr"), {nr})) {
        tx.Commit();
        return;
    }
    const double debit = batch.FieldByName(QStringLiteral("Debiet")).AsCurrency();
    const double credit = batch.FieldByName(QStringLiteral("Krediet")).AsCurrency();
    if (debit + credit != 0) {
        const int employee = batch.FieldByName(QStringLiteral("Nommer")).AsInteger();
        ledger.Append();
        ledger.FieldByName(QStringLiteral("Rekening")).SetAsInteger(item);
        ledger.FieldByName(QStringLiteral("Klok")).SetAsInteger(employee);
        ledger.FieldByName(QStringLiteral("Datum")).SetAsVariant(batch.FieldByName(QStringLiteral("Datum")).AsVariant());
        ledger.FieldByName(QStringLiteral("Verw")).SetAsString(batch.FieldByName(QStringLiteral("Verw")).AsString());
        ledger.FieldByName(QStringLiteral("Besonderhede"))
            .SetAsString(batch.FieldByName(QStringLiteral("Beskrywing")).AsString());
        if (debit != 0)
            ledger.FieldByName(QStringLiteral("Debiet")).SetAsCurrency(debit);
        if (credit != 0)
            ledger.FieldByName(QStringLiteral("Krediet")).SetAsCurrency(credit);
        ledger.FieldByName(QStringLiteral("Bygewerk")).SetAsString(user);
        ledger.Post();
        if (sheet.Locate(QStringLiteral("Nommer"), {employee})) {
            TField& balance = sheet.FieldByName(balanceField(deductionLineOfItem(item)));
            sheet.Edit();
            balance.SetAsCurrency(balance.AsCurrency() + debit - credit);
            sheet.Post();
        }
    }
    batch.Delete();
    tx.Commit();
}

void OutsideBatch::post(Dialogs& dialogs)
{
    if (!dialogs.yesNo(PostQuestion))
        return;
    const int item = currentItem();
    if (deductionLineOfItem(item) == 0)
        return;
    TTable& sheet = d.Table16;
    if (batch.Editing())
        batch.Post();
    if (sheet.Editing())
        sheet.Post();
    TTable ledger;
    ledger.SetSessionName(d.Session1.SessionName());
    ledger.SetDatabaseName(d.Tablemagt.DatabaseName());
    ledger.SetTableName(QStringLiteral("SKULD2.DB"));
    ledger.Open();
    // The employee's row is found whatever the panel's filter shows.
    const bool wasFiltered = sheet.Filtered();
    const TBookmark at = sheet.GetBookmark();
    sheet.SetFiltered(false);
    const sys::ScopeExit back([&] {
        try {
            if (sheet.Editing())
                sheet.Cancel();
            sheet.SetFiltered(wasFiltered);
            if (sheet.BookmarkValid(at))
                sheet.GotoBookmark(at);
        } catch (...) {
        }
    });
    const QString user = MainForm()->Gebruiker();
    while (!batch.IsEmpty()) {
        batch.First();
        try {
            postLine(ledger, item, user);
        } catch (...) {
            for (TDataSet* t : {static_cast<TDataSet*>(&ledger), static_cast<TDataSet*>(&sheet),
                                static_cast<TDataSet*>(&batch)}) {
                if (t->Editing())
                    t->Cancel();
                t->Refresh();
            }
            throw;
        }
        dialogs.processMessages();
    }
}

void OutsideBatch::wipe(Dialogs& dialogs)
{
    if (!dialogs.yesNo(WipeQuestion))
        return;
    if (batch.Editing())
        batch.Cancel();
    SessionTransaction tx(d.Session1);
    while (!batch.IsEmpty()) {
        batch.First();
        batch.Delete();
    }
    tx.Commit();
}

bool OutsideBatch::mayClose(Dialogs& dialogs)
{
    if (batch.Editing())
        batch.Post();
    bool left = false;
    for (d.Table1.First(); !d.Table1.Eof(); d.Table1.Next())
        if (!batch.IsEmpty())
            left = true;
    d.Table1.Last();
    if (!left)
        return true;
    const QString question = MainForm()->Eng ? LeaveEnglish : LeaveAfrikaans;
    return dialogs.message(Dialogs::Kind::Warning, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

} // namespace paysheet
