#include "record_widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/table/dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"

namespace record_widgets {

TDBGrid* grid(TDataSource* source, const QList<TColumn>& columns, bool readOnly, const QString& name,
              QWidget* parent)
{
    auto* g = new TDBGrid(parent);
    g->setObjectName(name);
    g->SetDataSource(source);
    g->SetColumns(columns);
    if (readOnly) {
        g->SetReadOnly(true);
        g->SetOptions((TDBGrid::DefaultOptions & ~TDBGrid::dgEditing) | TDBGrid::dgRowSelect |
                      TDBGrid::dgAlwaysShowSelection);
    }
    return g;
}

void setTitles(TDBGrid* grid, const QStringList& titles)
{
    for (int i = 0; i < titles.size() && i < grid->ColumnCount(); ++i)
        grid->SetColumnTitle(i, titles[i]);
}

TDBNavigator* navigator(TDataSource* source, bool editing, bool hints, const QString& name, QWidget* parent)
{
    using N = TDBNavigator;
    auto* n = new N(parent);
    n->setObjectName(name);
    n->SetDataSource(source);
    if (editing)
        n->SetVisibleButtons({N::nbFirst, N::nbPrior, N::nbNext, N::nbLast, N::nbInsert, N::nbDelete, N::nbPost,
                              N::nbCancel});
    else
        n->SetVisibleButtons({N::nbFirst, N::nbPrior, N::nbNext, N::nbLast});
    if (hints)
        n->SetHints({QStringLiteral("Eerste inskrywing"), QStringLiteral("Vorige inskrywing"),
                     QStringLiteral("Volgende inskrywing"), QStringLiteral("Laaste inskrywing"),
                     QStringLiteral("Voeg 'n reël by"), QStringLiteral("Verwyder 'n reël"),
                     QStringLiteral("Redigeer inskrywing"), QStringLiteral("Pos inskrywing"),
                     QStringLiteral("Kanselleer inskrywing"), QStringLiteral("Opdateer databasis")});
    return n;
}

QPlainTextEdit* helpMemo(const QString& text, const QString& name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->hide();
    return memo;
}

QPushButton* helpButton(QPlainTextEdit* memo, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("?"), parent);
    b->setObjectName(name);
    b->setFixedWidth(28);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, memo, [memo] { memo->setVisible(!memo->isVisible()); });
    return b;
}

void showFieldsAs(TDataSet& ds, const QStringList& fields, const QString& format)
{
    if (!ds.Active())
        return;
    for (const QString& name : fields)
        if (TField* f = ds.FindField(name))
            f->DisplayFormat = format;
}

QPushButton* iconButton(const QString& text, const QString& hint, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    if (text.size() <= 3)
        b->setFixedWidth(36);
    return b;
}

QTabWidget* pageControl(QDialog* dialog)
{
    auto* pages = new QTabWidget(dialog);
    pages->setObjectName(QStringLiteral("PageControl1"));
    return pages;
}

DialogFrame dialogFrame(QDialog* dialog, QTabWidget* pages, const QString& closeCaption, const QString& closeName,
                        TDataSource* photoSource)
{
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(pages, 1);
    auto* bottom = new QHBoxLayout;
    DialogFrame frame;
    if (photoSource) {
        frame.photo = new TDBImage(dialog);
        frame.photo->setObjectName(QStringLiteral("Photo"));
        frame.photo->SetDataSource(photoSource);
        frame.photo->SetDataField(QStringLiteral("FotoKlein"));
        frame.photo->SetReadOnly(true);
        frame.photo->setFixedSize(80, 90);
        bottom->addWidget(frame.photo);
    }
    frame.close = new QPushButton(closeCaption, dialog);
    frame.close->setObjectName(closeName);
    frame.close->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(frame.close, 0, frame.photo ? Qt::AlignBottom : Qt::Alignment());
    column->addLayout(bottom);
    QObject::connect(frame.close, &QPushButton::clicked, dialog, &QDialog::accept);
    return frame;
}

} // namespace record_widgets
