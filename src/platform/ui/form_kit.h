#pragma once
#include <QString>

class QFormLayout;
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
