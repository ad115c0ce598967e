#include "TBonusBerekeningForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "paysheet/annual_bonus.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/form_kit.h"

namespace {

QComboBox* list(const char* name, const QStringList& entries, bool last, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    box->setCurrentIndex(last ? int(entries.size()) - 1 : 0);
    box->setMinimumWidth(260);
    return box;
}

} // namespace

TBonusBerekeningForm::TBonusBerekeningForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BonusBerekeningForm"));
    setWindowTitle(QStringLiteral("Bonus Berekening"));
    const paysheet::BonusLists lists = paysheet::bonusLists(Formdata()->Tablemagt.DatabaseName());

    VanList = list("VanList", lists.items, false, this);
    NaList = list("NaList", lists.items, false, this);
    TariefEdit = new QLineEdit(this);
    TariefEdit->setObjectName(QStringLiteral("TariefEdit"));
    BWerknemer = list("BWerknemer", lists.employees, false, this);
    EWerknemer = list("EWerknemer", lists.employees, true, this);
    BWerkspan = list("BWerkspan", lists.groups, false, this);
    EWerkspan = list("EWerkspan", lists.groups, true, this);
    BPerList = list("BPerList", lists.periods, false, this);
    EPerList = list("EPerList", lists.periods, false, this);

    auto* form = new QFormLayout;
    addLabelledRow(form, QStringLiteral("Totale hoeveelheid vanaf rekening"), VanList);
    addLabelledRow(form, QStringLiteral("Dra oor na rekening"), NaList);
    addLabelledRow(form, QStringLiteral("Tarief van rekening"), TariefEdit);
    addLabelledRow(form, QStringLiteral("Begin by werknemer"), BWerknemer);
    addLabelledRow(form, QStringLiteral("Eindig by werknemer"), EWerknemer);
    addLabelledRow(form, QStringLiteral("Begin by werkspan"), BWerkspan);
    addLabelledRow(form, QStringLiteral("Eindig by werkspan"), EWerkspan);
    addLabelledRow(form, QStringLiteral("Begin by periode"), BPerList);
    addLabelledRow(form, QStringLiteral("Eindig by periode"), EPerList);

    BitBtn2 = new QPushButton(QStringLiteral("Bereken"), this);
    BitBtn1 = new QPushButton(QStringLiteral("Voltooi"), this);
    BitBtn2->setAutoDefault(false);
    BitBtn1->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addLayout(buttons);
}

void TBonusBerekeningForm::BitBtn2Click()
{
    paysheet::BonusChoice c;
    c.sourceItem = paysheet::entryNumber(VanList->currentText());
    c.targetItem = paysheet::entryNumber(NaList->currentText());
    c.firstEmployee = paysheet::entryNumber(BWerknemer->currentText());
    c.lastEmployee = paysheet::entryNumber(EWerknemer->currentText());
    c.firstGroup = BWerkspan->currentText();
    c.lastGroup = EWerkspan->currentText();
    c.firstPeriod = paysheet::entryNumber(BPerList->currentText());
    c.lastPeriod = paysheet::entryNumber(EPerList->currentText());
    c.tariff = TariefEdit->text();
    paysheet::computeAnnualBonus(*Formdata(), c);
}

void TBonusBerekeningForm::BitBtn1Click() { accept(); }
