#include "paysheet_rules.h"

#include <array>
#include <memory>

#include <QHash>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"

// The rules that guard every change of a paysheet row, whichever screen makes it.

namespace {

// How the paysheet's quantities, hours and leave figures are shown wherever the row is bound:
// quantities, leave and the day cells of weeks 1 to 5 with two decimals, the week and earlier
// totals with one. Weeks 6 to 8 have no format.
const QHash<QString, QString>& paysheetDisplayFormats()
{
    static const QHash<QString, QString> formats = [] {
        QHash<QString, QString> f;
        const QString two = QStringLiteral("#0.00"), one = QStringLiteral("#0.0");
        for (int k = 1; k <= paysheet::LineCount; ++k)
            f.insert(QStringLiteral("Hoev%1").arg(k), two);
        for (const char* name : {"BV", "OV", "SV", "MV", "ASV", "SickCalc", "SickBal"})
            f.insert(QLatin1String(name), two);
        for (int w = 1; w <= 5; ++w) {
            for (const char* day : {"M", "T", "W", "Th", "F", "S", "Su"})
                f.insert(QString::number(w) + QLatin1String(day), two);
            for (const char* total : {"W%1tot", "W%1N", "W%1O1", "W%1O2"})
                f.insert(QString::fromLatin1(total).arg(w), one);
        }
        for (const char* name : {"TotHoev1", "TotHoev2", "TotHoev3", "TotUreGewerk"})
            f.insert(QLatin1String(name), one);
        return f;
    }();
    return formats;
}

// The balances and amounts of the deduction lines 1..10 as the row last put into edit had them.
struct EditStart
{
    double balances[paysheet::LineCount] = {};
    double amounts[paysheet::LineCount] = {};
};

void Table16NewRecord(TDataSet& ds)
{
    // Rows are made with their employees; the payroll run screen adds none of its own.
    if (EmployeeFormFromPaysheet)
        throw EAbort();
    ds.FieldByName("Opstelling").SetAsBoolean(false);
    ds.FieldByName("Betaal").SetAsString(QStringLiteral("Betaal"));
}

// The names of the deduction lines' balance and amount fields, made once: the rules run at every
// save of a paysheet.
struct DeductionFieldNames
{
    std::array<QString, paysheet::LineCount> balance, amount;
    DeductionFieldNames()
    {
        for (int k = 1; k <= paysheet::LineCount; ++k) {
            balance[size_t(k - 1)] = paysheet::balanceField(k);
            amount[size_t(k - 1)] = QStringLiteral("Bedrag%1").arg(k);
        }
    }
};
const DeductionFieldNames& deductionFields()
{
    static const DeductionFieldNames names;
    return names;
}

void Table16BeforeEdit(EditStart& start, TDataSet& ds)
{
    const DeductionFieldNames& names = deductionFields();
    for (int k = 1; k <= paysheet::LineCount; ++k) {
        start.balances[k - 1] = ds.FieldByName(names.balance[size_t(k - 1)]).AsFloat();
        start.amounts[k - 1] = ds.FieldByName(names.amount[size_t(k - 1)]).AsFloat();
    }
}

void Table16BeforePost(const EditStart& start, TDataSet& ds)
{
    if (ds.FieldByName("Nommer").IsNull()) {
        ds.Cancel();
        throw EAbort();
    }
    if (ds.State() != TDataSetState::Edit)
        return;
    // A changed deduction moves its balance the other way, unless the balance was typed too.
    const DeductionFieldNames& names = deductionFields();
    for (int k = 1; k <= paysheet::LineCount; ++k) {
        TField& balance = ds.FieldByName(names.balance[size_t(k - 1)]);
        const double startBalance = start.balances[k - 1];
        const double now = balance.AsFloat();
        if (now != startBalance && FormatTwoDecimals(startBalance) != FormatTwoDecimals(now))
            continue;
        const double amount = ds.FieldByName(names.amount[size_t(k - 1)]).AsFloat();
        const double moved = double(static_cast<long double>(startBalance) + start.amounts[k - 1] - amount);
        // A save that leaves the amount as it was leaves the balance too, without working the row out again.
        if (moved != now || balance.IsNull())
            balance.SetAsFloat(moved);
    }
}

void Table16BeforeDelete(TFormdata& d, TDataSet& ds)
{
    TTable& Table12 = d.Table12;
    if (AccessLevel == 1 || AccessLevel == 2 || AccessLevel == 4)
        throw ongemagtig(QStringLiteral("Ongemagtigde operasie - te lae wagwoord"));
    if (!Table12.Active())
        return;

    // The clock card goes back to the employee the row belongs to, not to whichever employee
    // happens to be current.
    const TField& nommerField = ds.FieldByName("Nommer");
    if (nommerField.IsNull())
        return;
    const int nommer = nommerField.AsInteger();
    const QString card = ds.FieldByName("Magneetnr").AsString();
    auto giveBack = [&](TTable& employees) {
        employees.Edit();
        employees.FieldByName("Magneetnr").SetAsString(card);
        employees.Post();
    };
    const bool onIt = Table12.GetBookmark() != 0 && !Table12.FieldByName("Nommer").IsNull() &&
                      Table12.FieldByName("Nommer").AsInteger() == nommer;
    if (onIt) {
        giveBack(Table12);
        return;
    }
    Table12.DisableControls();
    const sys::ScopeExit enableAgain([&] { Table12.EnableControls(); });
    const TBookmark was = Table12.GetBookmark();
    if (Table12.Locate(QStringLiteral("Nommer"), {nommer})) {
        giveBack(Table12);
        if (was && Table12.BookmarkValid(was))
            Table12.GotoBookmark(was);
    } else {
        // Not among the rows Table12 shows now (a master link or a filter): fetch it apart.
        TTable employees;
        employees.SetDatabaseName(Table12.DatabaseName());
        employees.SetTableName(Table12.TableName());
        employees.SetSessionName(Table12.SessionName());
        employees.Open();
        if (employees.Locate(QStringLiteral("Nommer"), {nommer}))
            giveBack(employees);
        employees.Close();
        Table12.Refresh();
    }
}

void Table1AfterPost(TDataSet& ds)
{
    // Only the stored item's payment kind is refreshed; the rest of the copy stays as filled.
    AccountSetupCache.SetCashFlag(ds.FieldByName("No").AsInteger(), ds.FieldByName("Natura").AsInteger());
}

} // namespace

void paysheet::installRules(TFormdata& d)
{
    TTable& Table16 = d.Table16;
    const QHash<QString, QString>& formats = paysheetDisplayFormats();
    for (const TFieldDef& f : paysheetCalculatedFields())
        Table16.AddCalculatedField(f.Name, f.DataType, f.Size).DisplayFormat = formats.value(f.Name);
    Table16.AfterOpen = [](TDataSet& ds) {
        const QHash<QString, QString>& formats = paysheetDisplayFormats();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TField& f = ds.Field(i);
            if (f.FieldKind() == TFieldKind::Data) {
                const auto it = formats.constFind(f.FieldName());
                if (it != formats.constEnd())
                    f.DisplayFormat = it.value();
            }
        }
    };
    auto start = std::make_shared<EditStart>();
    Table16.OnCalcFields = [&d](TDataSet& ds) { Table16CalcFields(d, ds); };
    Table16.OnNewRecord = [](TDataSet& ds) { Table16NewRecord(ds); };
    Table16.BeforeEdit = [start](TDataSet& ds) { Table16BeforeEdit(*start, ds); };
    Table16.BeforePost = [start](TDataSet& ds) { Table16BeforePost(*start, ds); };
    Table16.BeforeDelete = [&d](TDataSet& ds) { Table16BeforeDelete(d, ds); };
    d.Table1.AfterPost = [](TDataSet& ds) { Table1AfterPost(ds); };
}
