#include "paysheet/pay_item_setup.h"

#include "data/formdata.h"
#include "platform/table/whole_transaction.h"
#include "paysheet/paysheet_lines.h"

namespace paysheet {

namespace {

void edit(TDataSet& t)
{
    if (!t.Editing())
        t.Edit();
}

void postIfEditing(TDataSet& t)
{
    if (t.Active() && t.Editing())
        t.Post();
}

void cancelIfEditing(TDataSet& t)
{
    if (t.Active() && t.Editing())
        t.Cancel();
}

// The one item's fields of a paysheet row that follows the global setup.
void copyItem(TDataSet& row, TDataSet& items, int item)
{
    const auto text = [&](const char* name) { return items.FieldByName(QLatin1String(name)).AsString(); };
    const int vaste = items.FieldByName(QStringLiteral("Vaste")).AsInteger();
    if (item <= LineCount) {
        const QString k = QString::number(item);
        row.FieldByName(QStringLiteral("Beskr") + k).SetAsString(text("Beskrywing"));
        row.FieldByName(QStringLiteral("Vas") + k).SetAsInteger(vaste);
        row.FieldByName(QStringLiteral("Ind") + k).SetAsString(text("Indikator"));
    } else {
        const int line = deductionLineOfItem(item);
        row.FieldByName(deductionDescriptionField(line)).SetAsString(text("Beskrywing"));
        row.FieldByName(QStringLiteral("A_Vas") + QString::number(line)).SetAsInteger(vaste);
    }
    row.FieldByName(taxCodeField(item)).SetAsString(text("Kode"));
}

} // namespace

PayItemArrangement payItemArrangement(int item)
{
    PayItemArrangement a;
    if (item == TaxItem || item == UifItem) {
        a.belReadOnly = true;
        a.formulaGroup = false;
        a.unitEdit = a.unitCaption = false;
        if (item == TaxItem) {
            a.kodeReadOnly = true;
            a.uifGroup = false;
        } else {
            a.uifPercentage = false;
        }
    } else if (item >= 13) {
        a.formulaPercentages = false;
        a.uifGroup = false;
        a.unitCaption = false;
        if (item == 13)
            a.paymentKindCaption = false;
        else
            a.unitEdit = false;
    } else {
        a.formulaLimits = false;
        a.uifLimits = false;
        a.overtime1 = item == 2;
        a.overtime2 = item == 3;
    }
    return a;
}

int resetRuleIndex(int vaste) { return vaste >= 0 && vaste <= 6 ? vaste : -1; }

bool openPayItem(TFormdata& d, int item)
{
    TTable& items = d.Table1;
    d.Tablemagt.First();
    if (!items.FindKey({item}))
        return false;
    if (item == TaxItem && items.FieldByName(QStringLiteral("Kode")).AsString() != TaxItemCode) {
        edit(items);
        items.FieldByName(QStringLiteral("Kode")).SetAsString(TaxItemCode);
        items.Post();
    }
    if (item == TaxItem || item == UifItem) {
        edit(items);
        items.FieldByName(QStringLiteral("Bel")).SetAsFloat(0);
        items.Post();
    }
    return true;
}

void chooseResetRule(TTable& items, int index)
{
    if (resetRuleIndex(index) < 0)
        return;
    edit(items);
    items.FieldByName(QStringLiteral("Vaste")).SetAsInteger(index);
}

void choosePaymentKind(TTable& items, int index)
{
    const int natura = naturaOfPaymentKind(index);
    if (natura < 0)
        return;
    edit(items);
    items.FieldByName(QStringLiteral("Natura")).SetAsInteger(natura);
}

void takeItemCode(TTable& items, TDataSet& codes, bool foreign)
{
    if (!codes.Active() || codes.IsEmpty())
        return;
    edit(items);
    items.FieldByName(QStringLiteral("Kode"))
        .SetAsString(codes.FieldByName(foreign ? QStringLiteral("BuiteKode") : QStringLiteral("Kode")).AsString());
    items.FieldByName(QStringLiteral("KodeBeskrywing")).SetAsString(codes.FieldByName(QStringLiteral("Beskrywing")).AsString());
}

void clearItemCode(TTable& items)
{
    edit(items);
    items.FieldByName(QStringLiteral("Kode")).SetAsString(QString());
    items.FieldByName(QStringLiteral("KodeBeskrywing")).SetAsString(QString());
}

void storePayItem(TFormdata& d, int item, const PayItemStoreScreen& screen)
{
    TTable& items = d.Table1;
    TTable& sheets = d.Table16;
    TTable& company = d.Tablemagt;
    const bool walk = sheets.Active() && !sheets.IsEmpty();
    const QVariant remembered = walk ? sheets.FieldByName(QStringLiteral("Nommer")).AsVariant() : QVariant();
    if (walk) {
        sheets.DisableControls();
        if (screen.showProgress)
            screen.showProgress(sheets.RecordCount());
    }
    const auto done = [&] {
        if (!walk)
            return;
        if (screen.hideProgress)
            screen.hideProgress();
        sheets.EnableControls();
        if (!remembered.isNull())
            sheets.FindKey({remembered});
    };
    try {
        // The item, the company and every paysheet row, or none of them: a refused row puts the
        // item's description and code back everywhere.
        RunWholeOrNothing(d.Session1, {&sheets, &items, &company}, [&] {
            postIfEditing(items);
            postIfEditing(company);
            if (!walk)
                return;
            for (sheets.First(); !sheets.Eof(); sheets.Next()) {
                if (screen.stepProgress)
                    screen.stepProgress();
                sheets.Edit();
                if (!sheets.FieldByName(QStringLiteral("Opstelling")).AsBoolean())
                    copyItem(sheets, items, item);
                // Unchanged rows are posted too: every row passes the paysheet's row rules.
                sheets.Post();
            }
            // The row the user was on gets its calculated fields again (the engine computes them
            // only in edit).
            if (!remembered.isNull() && sheets.FindKey({remembered})) {
                edit(sheets);
                sheets.Post();
            }
        });
    } catch (...) {
        cancelIfEditing(sheets);
        done();
        throw;
    }
    done();
    const bool notInMoney = paymentKindOfNatura(items.FieldByName(QStringLiteral("Natura")).AsInteger()) != 0;
    if (screen.showLine)
        screen.showLine(item, item <= LineCount ? items.FieldByName(QStringLiteral("Eenh")).AsString() : QString(),
                        notInMoney);
}

void cancelPayItem(TFormdata& d)
{
    cancelIfEditing(d.Table1);
    cancelIfEditing(d.Tablemagt);
}

} // namespace paysheet
