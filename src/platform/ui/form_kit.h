#pragma once
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class QFormLayout;
class QLayout;
class QLabel;
class QWidget;
class TDataSource;
class TDBEdit;

// The small pieces forms are built from.

// A caption shown as a link that mouse and keyboard can follow; its QLabel::linkActivated is the
// click. The caption is plain text.
QLabel* linkLabel(const QString& caption, QWidget* parent);
// Puts another caption on a link label.
void setLinkCaption(QLabel* link, const QString& caption);

// A row of `form`: `caption` on a label whose buddy is `field`. Returns the label.
QLabel* addLabelledRow(QFormLayout* form, const QString& caption, QWidget* field);

// A data-aware edit of `field` of `source`.
TDBEdit* dbEdit(TDataSource* source, const QString& field, QWidget* parent);

// Rows of a form over one data source, each a caption and a data-aware edit of one field. The
// edits are made children of `parent` in the order of their rows, which is their tab order.
class DbEditRows
{
  public:
    DbEditRows(QFormLayout* form, TDataSource* source, QWidget* parent)
        : form(form), source(source), parent(parent)
    {
    }
    // Adds the row of `field`; `label`, when given, receives the caption's label.
    TDBEdit* add(const QString& caption, const QString& field, QLabel** label = nullptr);

  private:
    QFormLayout* form;
    TDataSource* source;
    QWidget* parent;
};

// The children of `parent` (all generations) that are really of type T, with `name` when one is
// given. The data-aware controls carry no meta-object of their own, so QObject::findChildren<T*>
// would also hand back any widget of their Qt base class, such as a combo box's own line edit.
template <class T> QList<T*> childrenOfType(const QObject* parent, const QString& name = QString())
{
    QList<T*> found;
    for (QObject* o : parent->findChildren<QObject*>(name))
        if (auto* t = dynamic_cast<T*>(o))
            found.append(t);
    return found;
}

template <class T> T* childOfType(const QObject* parent, const QString& name = QString())
{
    const QList<T*> found = childrenOfType<T>(parent, name);
    return found.isEmpty() ? nullptr : found.first();
}

// Windows fit the screen they open on. A window whose layout needs more room than `area` (the
// screen's free area) gets its content in a scroll area, the `footer` given by setScreenFooter
// (its row of buttons) staying below it, always in sight; every window is then sized and placed
// within `area`.
void fitToArea(QWidget& window, const QRect& area);
// fitToArea with the available area of the screen the window is on.
void fitToItsScreen(QWidget& window);
// The part of `window`'s layout that stays out of the scroll area.
void setScreenFooter(QWidget& window, QLayout* footer);
// Fits every window of the program to its screen when it is first shown.
void installScreenFit();
