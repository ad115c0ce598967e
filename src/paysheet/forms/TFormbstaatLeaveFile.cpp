// The run screen's two ways to the leave file: the button on the lower page "Leave This Period"
// and the menu item "Verlof". Both open it on the current row's employee.
#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "payrun/forms/TFormVerlof.h"

namespace {

// The current paysheet row's number as text; empty without a row.
QString currentNumber()
{
    TTable& sheet = Formdata()->Table16;
    if (!sheet.Active() || sheet.IsEmpty())
        return QString();
    return sheet.FieldByName(QStringLiteral("Nommer")).AsString();
}

} // namespace

void TFormbstaat::buildLeaveFileButton(QWidget* page, QBoxLayout* buttons)
{
    BitBtn44 = new QPushButton(QStringLiteral("Go to the Leave File"), page);
    BitBtn44->setObjectName(QStringLiteral("BitBtn44"));
    BitBtn44->setAutoDefault(false);
    connect(BitBtn44, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn44Click(); }); });
    buttons->addWidget(BitBtn44);
}

void TFormbstaat::buildLeaveFileMenu(QMenu* menu)
{
    Verlof1 = menu->addAction(QStringLiteral("Verlof"));
    Verlof1->setObjectName(QStringLiteral("Verlof1"));
    connect(Verlof1, &QAction::triggered, this, [this] { guarded([this] { Verlof1Click(); }); });
}

void TFormbstaat::BitBtn44Click()
{
    TFormVerlof leaveFile(CDS_BSOpsies, this);
    leaveFile.BStaatNommer = currentNumber();
    leaveFile.exec();
}

void TFormbstaat::Verlof1Click()
{
    // As the button: the launcher hands over the current row's number too.
    BitBtn44Click();
}
