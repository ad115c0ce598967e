#include "TVerhoging.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/tariff_increase.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

TVerhoging::TVerhoging(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Verhoging"));
    setWindowTitle(QStringLiteral("Tarief Aanpassing"));
    auto* column = new QVBoxLayout(this);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Werknemers "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* choices = new QVBoxLayout(RadioGroup1);
    HuidigeRadio = new QRadioButton(QStringLiteral("Bereken vir huidige werknemer"), RadioGroup1);
    AlmalRadio = new QRadioButton(QStringLiteral("Bereken vir almal"), RadioGroup1);
    HuidigeRadio->setChecked(true);
    choices->addWidget(HuidigeRadio);
    choices->addWidget(AlmalRadio);
    column->addWidget(RadioGroup1);

    auto* form = new QFormLayout;
    Label1 = new QLabel(QStringLiteral("Persentasie verhoging"), this);
    Edit1 = new QLineEdit(QStringLiteral("10"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(80);
    Label1->setBuddy(Edit1);
    form->addRow(Label1, Edit1);
    column->addLayout(form);

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    column->addWidget(ProgressBar1);

    auto* buttons = new QHBoxLayout;
    VerwerkButton = new QPushButton(QStringLiteral("Verwerk"), this);
    VerwerkButton->setObjectName(QStringLiteral("VerwerkButton"));
    TerugButton = new QPushButton(QStringLiteral("Terug"), this);
    TerugButton->setObjectName(QStringLiteral("TerugButton"));
    for (QPushButton* b : {VerwerkButton, TerugButton})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(VerwerkButton);
    buttons->addWidget(TerugButton);
    column->addStretch(1);
    column->addLayout(buttons);

    connect(VerwerkButton, &QPushButton::clicked, this, [this] { VerwerkButtonClick(); });
    connect(TerugButton, &QPushButton::clicked, this, [this] { TerugButtonClick(); });
    if (MainForm()->Eng)
        ToEng();
    resize(340, sizeHint().height());
}

void TVerhoging::ToEng()
{
    setWindowTitle(QStringLiteral("Tariff adjustment"));
    RadioGroup1->setTitle(QStringLiteral(" Employees "));
    HuidigeRadio->setText(QStringLiteral("Calculate for current employee"));
    AlmalRadio->setText(QStringLiteral("Calculate for all employees"));
    Label1->setText(QStringLiteral("Increase percentage"));
    VerwerkButton->setText(QStringLiteral("Process"));
    TerugButton->setText(QStringLiteral("Back"));
}

void TVerhoging::VerwerkButtonClick()
{
    TProgressBar* bar = ProgressBar1;
    const employees::IncreaseProgress progress{[bar](int maximum) {
                                                   bar->SetMin(0);
                                                   bar->SetMax(maximum);
                                                   bar->SetStep(1);
                                                   bar->SetPosition(1);
                                                   bar->show();
                                                   dialogs().processMessages();
                                               },
                                               [bar] {
                                                   bar->StepIt();
                                                   if (bar->Position() % 100 == 0)
                                                       dialogs().processMessages();
                                               },
                                               [bar] { bar->hide(); }};
    runShowingErrors([&] {
        employees::raiseTariffs(*Formdata(), dialogs(), Edit1->text(), AlmalRadio->isChecked(),
                                IncreaseOnPaysheet, progress);
    });
}

namespace employees {

void runTariffAdjustment(QWidget* parent)
{
    TVerhoging dialog(parent);
    dialog.exec();
}

void runTariffAdjustmentFromEmployeeForm(QWidget* parent)
{
    IncreaseOnPaysheet = false;
    runTariffAdjustment(parent);
}

void runTariffAdjustmentFromQuickEntry(QWidget* parent)
{
    Formdata()->Table16.SetIndexName(QStringLiteral("Numeries"));
    IncreaseOnPaysheet = true;
    runTariffAdjustment(parent);
}

} // namespace employees
