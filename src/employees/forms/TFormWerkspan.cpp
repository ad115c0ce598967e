#include "TFormWerkspan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"

TFormWerkspan::TFormWerkspan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWerkspan"));
    setWindowTitle(QStringLiteral("Opsies - Options"));
    TFormdata& d = *Formdata();
    d.Table4.Open();
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Select the desired workgroup"), this);
    WorkGroupBox = new TDBLookupComboBox(this);
    WorkGroupBox->setObjectName(QStringLiteral("WorkGroupBox"));
    WorkGroupBox->SetDataSource(&d.DataSource1);
    WorkGroupBox->SetDataField(QStringLiteral("BWspan"));
    WorkGroupBox->SetListSource(&d.DataSource4);
    WorkGroupBox->SetKeyField(QStringLiteral("Werkspan"));
    WorkGroupBox->SetListField(QStringLiteral("Werkspan"));
    Label1->setBuddy(WorkGroupBox);
    column->addWidget(Label1);
    column->addWidget(WorkGroupBox);
    auto* buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
    // OK keeps the work group chosen, Cancel drops it.
    connect(OkButton, &QPushButton::clicked, this, [this] {
        TTable& company = Formdata()->Tablemagt;
        if (company.Editing() && !runShowingErrors([&] { company.Post(); }))
            return;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        TTable& company = Formdata()->Tablemagt;
        if (company.Editing())
            company.Cancel();
        reject();
    });
    resize(300, sizeHint().height());
}

TFormWerkspan::~TFormWerkspan()
{
    Formdata()->Table4.Close();
}
