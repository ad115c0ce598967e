/*
 * Adds the costing entry to the given menu, with an Afrikaans caption and an English text, and
 * opens the allocation form for the current payroll folder; exec() is modal, so the handler waits
 * until it closes.
 */
#include "TFormbstaat.h"

#include <QAction>
#include <QMenu>

#include "TFormToedeel.h"

void TFormbstaat::buildCostingMenu(QMenu* menu)
{
    DoenArbeidtoedeling1 = menu->addAction(QStringLiteral("Doen Arbeidtoedeling"));
    DoenArbeidtoedeling1->setObjectName(QStringLiteral("DoenArbeidtoedeling1"));
    runScreenOrder(DoenArbeidtoedeling1, 110);
    english([a = DoenArbeidtoedeling1](const QString& t) { a->setText(t); }, DoenArbeidtoedeling1->text(),
            QStringLiteral("Costing"));
    connect(DoenArbeidtoedeling1, &QAction::triggered, this, [this] { guarded([this] { DoenArbeidtoedeling1Click(); }); });
}

void TFormbstaat::DoenArbeidtoedeling1Click()
{
    TFormToedeel form(payrollFolder(), this);
    form.exec();
}
