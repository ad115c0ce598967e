// The button on the lower page "Leave This Period": the leave file another subsystem registers,
// on the current row's employee.
#include <QBoxLayout>
#include <QPushButton>

#include "TFormbstaat.h"

void TFormbstaat::buildLeaveFileButton(QWidget* page, QBoxLayout* buttons)
{
    BitBtn44 = new QPushButton(QStringLiteral("Go to the Leave File"), page);
    BitBtn44->setObjectName(QStringLiteral("BitBtn44"));
    BitBtn44->setAutoDefault(false);
    connect(BitBtn44, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn44Click(); }); });
    buttons->addWidget(BitBtn44);
}

void TFormbstaat::BitBtn44Click()
{
    runDialog(RunScreenDialog::LeaveFile);
}
