#include "TPeriodeVerwyderForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "paysheet/period_removal.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

TPeriodeVerwyderForm::TPeriodeVerwyderForm(const QString& payrollFolder, QWidget* parent)
    : QDialog(parent), folder(payrollFolder)
{
    setObjectName(QStringLiteral("PeriodeVerwyderForm"));
    setWindowTitle(QStringLiteral("Verwyder 'n periode"));
    Label1 = new QLabel(QStringLiteral("Selekteer die periode wat verwyder moet word"), this);
    PeriodeCombo = new QComboBox(this);
    PeriodeCombo->setObjectName(QStringLiteral("PeriodeCombo"));
    PeriodeCombo->setMinimumWidth(260);
    auto* groups = new QGroupBox(QStringLiteral(" Verwyder: "), this);
    TransaksiesCheck = new QCheckBox(QStringLiteral("Transaksies"), groups);
    GeskiedenisCheck = new QCheckBox(QStringLiteral("Betaalgeskiedenis"), groups);
    VerlofCheck = new QCheckBox(QStringLiteral("Verlof "), groups);
    auto* ticks = new QVBoxLayout(groups);
    for (QCheckBox* box : {TransaksiesCheck, GeskiedenisCheck, VerlofCheck}) {
        box->setChecked(true);
        ticks->addWidget(box);
    }
    Progress = new TProgressBar(this);
    Progress->SetStep(1);
    BitBtn1 = new QPushButton(QStringLiteral("Aanvaar"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Kanselleer"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Label1);
    column->addWidget(PeriodeCombo);
    column->addWidget(groups);
    column->addWidget(Progress);
    column->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    FormCreate();
}

void TPeriodeVerwyderForm::FormCreate()
{
    PeriodeCombo->clear();
    try {
        PeriodeCombo->addItems(paysheet::periodLines(folder));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    PeriodeCombo->setCurrentIndex(PeriodeCombo->count() - 1);
}

void TPeriodeVerwyderForm::BitBtn1Click()
{
    if (!dialogs().yesNo(paysheet::RemovePeriodQuestion, Dialogs::Kind::Warning))
        return;
    paysheet::PeriodRemoval removal;
    removal.period = paysheet::periodOfLine(PeriodeCombo->currentText());
    if (removal.period == 0) {
        dialogs().error(paysheet::InvalidPeriodNumber);
        return;
    }
    removal.transactions = TransaksiesCheck->isChecked();
    removal.history = GeskiedenisCheck->isChecked();
    removal.leave = VerlofCheck->isChecked();
    int steps = 0;
    try {
        paysheet::removePeriod(
            *Formdata(), folder, removal,
            [this](int total) {
                Progress->SetMax(total);
                Progress->SetPosition(0);
            },
            [this, &steps] {
                Progress->StepIt();
                if (++steps % 200 == 0)
                    dialogs().processMessages();
            });
    } catch (const std::exception& e) {
        Progress->SetPosition(0);
        showError(dialogs(), e, QStringLiteral("Die periode is nie verwyder nie; niks is verander nie."));
        return;
    }
    Progress->SetPosition(0);
    accept();
}

void TPeriodeVerwyderForm::BitBtn2Click() { reject(); }
