#include "form_kit.h"

#include <QFormLayout>
#include <QLabel>

#include "db_controls.h"

QLabel* linkLabel(const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(parent);
    setLinkCaption(l, caption);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

void setLinkCaption(QLabel* link, const QString& caption)
{
    link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
}

QLabel* addLabelledRow(QFormLayout* form, const QString& caption, QWidget* field)
{
    auto* l = new QLabel(caption);
    l->setBuddy(field);
    form->addRow(l, field);
    return l;
}

TDBEdit* dbEdit(TDataSource* source, const QString& field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
}

TDBEdit* DbEditRows::add(const QString& caption, const QString& field, QLabel** label)
{
    TDBEdit* e = dbEdit(source, field, parent);
    QLabel* l = addLabelledRow(form, caption, e);
    if (label)
        *label = l;
    return e;
}
