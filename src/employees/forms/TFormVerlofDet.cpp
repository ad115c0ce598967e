#include "TFormVerlofDet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"

namespace {

// The range chosen is the form's only result: it is posted as the form closes, since closing the
// company table would drop it.
void keepChoice()
{
    TTable& company = Formdata()->Tablemagt;
    if (company.Active() && company.Editing())
        runShowingErrors([&] { company.Post(); });
}

} // namespace

TFormVerlofDet::TFormVerlofDet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVerlofDet"));
    setWindowTitle(QStringLiteral("OPSIES VIR DIE UITDRUK VAN VERLOF DETAIL"));
    setAttribute(Qt::WA_DeleteOnClose);
    TFormdata& d = *Formdata();
    // The lists read the second view of the employees, so a choice does not move the dialog's.
    d.Table36.Open();
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FromLabel = new QLabel(QStringLiteral("Vanaf persoon"), this);
    ToLabel = new QLabel(QStringLiteral("tot persoon"), this);
    FromBox = new TDBLookupComboBox(this);
    FromBox->setObjectName(QStringLiteral("FromBox"));
    ToBox = new TDBLookupComboBox(this);
    ToBox->setObjectName(QStringLiteral("ToBox"));
    for (auto [box, field] : {std::pair{FromBox, "BKlok"}, std::pair{ToBox, "EKlok"}}) {
        box->SetDataSource(&d.DataSource1);
        box->SetDataField(QString::fromLatin1(field));
        box->SetListSource(&d.DataSource36);
        box->SetKeyField(QStringLiteral("Nommer"));
        box->SetListField(QStringLiteral("Nommer;Van & voorletters"));
        box->SetDropDownRows(12);
        box->SetDropDownWidth(230);
        box->setFixedWidth(230);
    }
    form->addRow(FromLabel, FromBox);
    form->addRow(ToLabel, ToBox);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    DetailButton = new QPushButton(QStringLiteral("Verlof detail"), this);
    DetailButton->setObjectName(QStringLiteral("DetailButton"));
    CancelButton = new QPushButton(QStringLiteral("Kanselleer"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addStretch(1);
    buttons->addWidget(DetailButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(this, &QDialog::finished, this, [] { keepChoice(); });
    resize(360, sizeHint().height());
}

TFormVerlofDet::~TFormVerlofDet()
{
    keepChoice();
    Formdata()->Table36.Close();
}
