#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ui/dataset_model.h"

class QDialog;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDBImage;
class TDBNavigator;

// The pieces the personnel records, planning and interview dialogs share.
namespace record_widgets {

// A grid over `source` showing `columns`; a read-only grid selects whole rows.
TDBGrid* grid(TDataSource* source, const QList<TColumn>& columns, bool readOnly, const QString& name,
              QWidget* parent);
// Puts the English titles on the grid's columns, in their order.
void setTitles(TDBGrid* grid, const QStringList& titles);

// A navigator over `source`: first to last, or (`editing`) first, prior, next, last, insert,
// delete, post and cancel; with `hints` the Afrikaans hints of the buttons.
TDBNavigator* navigator(TDataSource* source, bool editing, bool hints, const QString& name, QWidget* parent);

// A help text, hidden until its button shows it; the button hides it again.
QPlainTextEdit* helpMemo(const QString& text, const QString& name, QWidget* parent);
QPushButton* helpButton(QPlainTextEdit* memo, const QString& name, QWidget* parent);

// Puts `format` on the fields named that the open `ds` has (how the grids show them).
void showFieldsAs(TDataSet& ds, const QStringList& fields, const QString& format);

// A small button with an icon and a hint (the calculators, the idle buttons).
QPushButton* iconButton(const QString& text, const QString& hint, const QString& name, QWidget* parent);

// The page control of a dialog ("PageControl1"), for its pages.
QTabWidget* pageControl(QDialog* dialog);

// The dialogs' frame, made once their pages are in `pages`: the pages over the dialog and,
// below them, the closing button at the right, which accepts the dialog; with `photoSource`, the
// employee's small photo ("FotoKlein", read-only, 80 x 90) at the left.
struct DialogFrame
{
    TDBImage* photo = nullptr;
    QPushButton* close = nullptr;
};
DialogFrame dialogFrame(QDialog* dialog, QTabWidget* pages, const QString& closeCaption, const QString& closeName,
                        TDataSource* photoSource = nullptr);

} // namespace record_widgets
