/*
 * Attaches calculated fields and edit rules to five side tables of the data module. Three of them
 * get values worked out from fields of the same row; a post in Table30 fills in missing Table54
 * rows, and Table54 guards the language of two of its rows. The rules run from the tables' events
 * once installSideTableRules has been called, and the Table30 rule refers to the data module,
 * which must outlive it.
 */
#include "employee_rules.h"

#include "data/formdata.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"

namespace {

void Table10CalcFields(TDataSet& ds)
{
    // Keeps the division below from dividing by zero.
    double ure = ds.FieldByName("Ure").AsFloat();
    if (ure == 0)
        ure = 0.0000001;
    TField& lede = ds.FieldByName("BLede");
    lede.SetAsFloat(ds.FieldByName("BManure").AsFloat() / ure); // a whole number, half to even
    // Uses the rounded BLede and the stored Ure. BManure 10 over Ure 4 is 2.5, kept as 2, so at a
    // tariff of 20 the cost is 4 x 20 x 2 = 160. With Ure 0 the cost is 0.
    ds.FieldByName("BKoste").SetAsFloat(ds.FieldByName("Ure").AsFloat() * ds.FieldByName("Uurtarief").AsFloat() *
                                        lede.AsInteger());
}

void Table11CalcFields(TDataSet& ds)
{
    ds.FieldByName("Manuur").SetAsFloat(ds.FieldByName("Hoev").AsFloat() * ds.FieldByName("Tydsduur").AsFloat());
}

void Table35CalcFields(TDataSet& ds)
{
    ds.FieldByName("Subtot").SetAsFloat(ds.FieldByName("Freq").AsFloat() * ds.FieldByName("Minute").AsFloat());
}

void Table30AfterPost(TFormdata& d, TDataSet& ds)
{
    // Every contract type gets its three languages once.
    ds.First();
    while (!ds.Eof()) {
        // Asked anew on each Table30 row. A type that already has a language row is passed over,
        // so later posts add no duplicates.
        if (d.Table54.Active() && d.Table54.IsEmpty()) {
            for (const char* taal : {"Afrikaans", "Engels", "Tswana"}) {
                d.Table54.Append();
                d.Table54.FieldByName("Taal").SetAsString(QString::fromLatin1(taal));
                d.Table54.Post();
            }
        }
        ds.Next();
    }
}

// Judges by the language stored before the edit. The message explains the refusal and EAbort stops
// the edit; rows of other languages go through.
void Table54BeforeEdit(TDataSet& ds)
{
    const QString taal = ds.FieldByName("Taal").AsString();
    if (taal == QLatin1String("Afrikaans")) {
        dialogs().error(QStringLiteral("Die Afrikaanse dienskontrak se taal kan nie verander word nie"));
        throw EAbort();
    }
    if (taal == QLatin1String("Engels")) {
        dialogs().error(QStringLiteral("Die Engelse dienskontrak se taal kan nie verander word nie"));
        throw EAbort();
    }
}

} // namespace

namespace employees {

void installSideTableRules(TFormdata& d)
{
    d.Table10.AddCalculatedField(QStringLiteral("BLede"), TFieldType::Integer);
    d.Table10.AddCalculatedField(QStringLiteral("BKoste"), TFieldType::Currency);
    d.Table10.OnCalcFields = [](TDataSet& ds) { Table10CalcFields(ds); };
    d.Table11.AddCalculatedField(QStringLiteral("Manuur"), TFieldType::Float);
    d.Table11.OnCalcFields = [](TDataSet& ds) { Table11CalcFields(ds); };
    d.Table35.AddCalculatedField(QStringLiteral("Subtot"), TFieldType::Float);
    d.Table35.OnCalcFields = [](TDataSet& ds) { Table35CalcFields(ds); };
    d.Table30.AfterPost = [&d](TDataSet& ds) { Table30AfterPost(d, ds); };
    d.Table54.BeforeEdit = [](TDataSet& ds) { Table54BeforeEdit(ds); };
}

} // namespace employees
