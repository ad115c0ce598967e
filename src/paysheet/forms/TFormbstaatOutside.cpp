/*
 * Adds two commands to the run screen's menu, transactions outside the envelope and the yearly
 * bonus, each of which opens its own modal dialog over the screen.
 */
#include "TBonusBerekeningForm.h"
#include "TBuiteBondelForm.h"
#include "TFormbstaat.h"

#include <QMenu>

void TFormbstaat::buildOutsideCommands(QMenu* menu)
{
    QAction* outside = menu->addAction(QStringLiteral("Buite koevert transaksies"));
    runScreenOrder(outside, 100);
    english([outside](const QString& t) { outside->setText(t); }, QStringLiteral("Buite koevert transaksies"),
            QStringLiteral("Transactions outside envelope"));
    connect(outside, &QAction::triggered, this, [this] { guarded([this] { Buitekoeverttransaksies1Click(); }); });

    // The submenu is looked up by its object name and reused when it exists; otherwise one is
    // added, so the bonus command has a place either way.
    QMenu* special = menu->findChild<QMenu*>(QStringLiteral("Spesialeformulesenfunksies1"));
    if (!special)
        special = menu->addMenu(QStringLiteral("Spesiale formules en funksies"));
    QAction* bonus = special->addAction(QStringLiteral("Jaarlikse bonus"));
    runScreenOrder(bonus, 60);
    connect(bonus, &QAction::triggered, this, [this] { guarded([this] { Jaarliksebonus1Click(); }); });
}

void TFormbstaat::Buitekoeverttransaksies1Click()
{
    TBuiteBondelForm form(this);
    form.exec();
}

void TFormbstaat::Jaarliksebonus1Click()
{
    TBonusBerekeningForm form(this);
    form.exec();
}
