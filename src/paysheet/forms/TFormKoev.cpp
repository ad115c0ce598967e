#include "TFormKoev.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_lookup_combo_box.h"

namespace {

TDBLookupComboBox* employeeList(TFormdata& d, const char* field, QWidget* parent)
{
    auto* c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(field));
    c->SetDataSource(&d.DataSource1);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(&d.DataSource65);
    c->SetKeyField(QStringLiteral("Nommer"));
    c->SetListField(QStringLiteral("Nommer;Naam"));
    c->SetDropDownRows(12);
    c->setMinimumWidth(220);
    return c;
}

} // namespace

TFormKoev::TFormKoev(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowTitleHint, false);
    TFormdata& d = *Formdata();
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    d.Tablemagt.First();

    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EnvelopeBox = new TDBComboBox(this);
    EnvelopeBox->setObjectName(QStringLiteral("Koevert"));
    EnvelopeBox->SetItems({QStringLiteral("A5 Loonkoevert"), QStringLiteral("A4 Loonkoevert"),
                           QStringLiteral("A4 Loonstaat"), QStringLiteral("A4 Betaalstaat"),
                           QStringLiteral("2Koeverte op A4")});
    EnvelopeBox->SetStyle(TDBComboBox::csDropDownList);
    EnvelopeBox->SetDataSource(&d.DataSource1);
    EnvelopeBox->SetDataField(QStringLiteral("Koevert"));
    form->addRow(EnvelopeBox);
    FirstEmployee = employeeList(d, "BKlok", this);
    LastEmployee = employeeList(d, "EKlok", this);
    form->addRow(QStringLiteral("From"), FirstEmployee);
    form->addRow(QStringLiteral("to"), LastEmployee);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    buttons->addWidget(OKButton);
    root->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { accept(); });
}

void TFormKoev::done(int result)
{
    runShowingErrors([] {
        TTable& company = Formdata()->Tablemagt;
        if (company.Editing())
            company.Post();
    });
    QDialog::done(result);
}
