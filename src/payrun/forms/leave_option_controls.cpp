#include "leave_option_controls.h"

#include <QStringList>

#include "data/formdata.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_lookup_combo_box.h"

namespace leaveform {

TDBDateEdit* companyDate(const char* field, QWidget* parent)
{
    auto* e = new TDBDateEdit(parent);
    e->setObjectName(QLatin1String(field));
    e->SetDataSource(&Formdata()->DataSource1);
    e->SetDataField(QLatin1String(field));
    return e;
}

TDBLookupComboBox* employeeChoice(const char* field, QWidget* parent)
{
    TFormdata& d = *Formdata();
    if (!d.Table29.Active())
        d.Table29.Open();
    auto* c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(field));
    c->SetDataSource(&d.DataSource1);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(&d.DataSource29);
    c->SetKeyField(QStringLiteral("Nommer"));
    c->SetListField(QStringLiteral("Nommer;Naam"));
    c->setMinimumWidth(180);
    return c;
}

QStringList workGroups()
{
    TTable& groups = Formdata()->Table4;
    if (!groups.Active())
        groups.Open();
    QStringList names;
    for (groups.First(); !groups.Eof(); groups.Next())
        names << groups.FieldByName(QStringLiteral("Werkspan")).AsString();
    return names;
}

} // namespace leaveform
