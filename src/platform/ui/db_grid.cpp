#include "db_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include "data_errors.h"
#include "field_data_link.h"

class TDBGrid::Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(TDBGrid& g) : QStyledItemDelegate(&g), grid(g) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid.rowMarked(index.row()))
            option->state |= QStyle::State_Selected;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() < grid.ColumnCount() && !grid.Columns()[index.column()].PickList.isEmpty()) {
            // A choice or a typed text; either puts the record into edit and is written at once.
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->addItems(grid.Columns()[index.column()].PickList);
            connect(box->lineEdit(), &QLineEdit::textEdited, &grid, [g = &grid, box] {
                box->setProperty("typed", true);
                g->cellTyped(box);
            });
            connect(box, &QComboBox::activated, &grid, [this, g = &grid, box] {
                box->setProperty("typed", true);
                g->cellTyped(box);
                emit const_cast<Delegate*>(this)->commitData(box);
            });
            return box;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The first key puts the record into edit, as in the other controls.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, &grid, [g = &grid, line] { g->cellTyped(line); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The record going into edit must not take back what the user typed.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
            return;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (!box->property("typed").toBool())
                box->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!grid.OnDrawColumnCell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int col = index.column();
        TDrawCellArgs a;
        a.Canvas = painter;
        a.Option = option;
        initStyleOption(&a.Option, index);
        a.Rect = option.rect;
        a.DataCol = col;
        a.Column = col < grid.Columns().size() ? &grid.Columns()[col] : nullptr;
        a.Selected = a.Option.state & QStyle::State_Selected;
        a.Focused = a.Option.state & QStyle::State_HasFocus;
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        a.DefaultDrawColumnCell = [&] { style->drawControl(QStyle::CE_ItemViewItem, &a.Option, painter, w); };
        if (grid.DefaultDrawing)
            a.DefaultDrawColumnCell();
        painter->save();
        try {
            grid.dataModel().withRow(index.row(), [&] {
                a.Field = grid.dataModel().fieldAt(col);
                grid.OnDrawColumnCell(grid, a);
            });
        } catch (const std::exception&) {
            // Painting shows what it can; errors belong to the actions.
        }
        painter->restore();
    }

    TDBGrid& grid;
};

// The open cell editor holds the typed text until it is committed.
class TDBGrid::CellEdit : public PendingEdit
{
public:
    explicit CellEdit(TDBGrid& g) : grid(g) {}
    TDataSet* pendingDataSet() const override
    {
        return grid.state() == QAbstractItemView::EditingState ? grid.gridModel->dataSet() : nullptr;
    }
    bool writePending() override
    {
        // Editors are the visible children of the viewport.
        for (QObject* o : grid.viewport()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible())
                grid.commitData(w);
        return true;
    }
    TDBGrid& grid;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), gridModel(new DataSetModel(this))
{
    setModel(gridModel);
    setItemDelegate(new Delegate(*this));
    cellEdit = std::make_unique<CellEdit>(*this);
    gridModel->onRowsChanged = [this](bool reset) { rowsChanged(reset); };
    // A reset forgets the column widths: keep the ones in use, the user's too.
    connect(gridModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (newColumns) {
            keptWidths.clear();
            return;
        }
        for (int c = 0; c < ColumnCount() && c < horizontalHeader()->count(); ++c)
            keptWidths.insert(Columns()[c].FieldName.toLower(), columnWidth(c));
    });
    gridModel->onCurrentChanged = [this] { syncFromDataSet(); };

    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(fontMetrics().height() + 4);
    rowsHeader->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) + 10);
    rowsHeader->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    applyOptions();
}

TDBGrid::~TDBGrid()
{
    // The model's link goes before the widget.
    gridModel->onRowsChanged = nullptr;
    gridModel->onCurrentChanged = nullptr;
    gridModel->setDataSource(nullptr);
}

TDataSource* TDBGrid::DataSource() const { return gridModel->dataSource(); }

void TDBGrid::SetDataSource(TDataSource* source)
{
    marks.clear();
    markedRows.clear();
    gridModel->setDataSource(source);
}

void TDBGrid::SetColumns(const QList<TColumn>& columns)
{
    appliedColumns.clear();
    newColumns = true;
    gridModel->setColumns(columns);
    newColumns = false;
}

void TDBGrid::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn c = Columns()[column];
    c.Title = title;
    gridModel->setColumn(column, c);
}

void TDBGrid::SetColumnReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn c = Columns()[column];
    c.ReadOnly = readOnly;
    gridModel->setColumn(column, c);
}

void TDBGrid::SetColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn c = Columns()[column];
    c.Visible = visible;
    gridModel->setColumn(column, c);
    setColumnHidden(column, !visible);
}

void TDBGrid::SetColumnPickList(int column, const QStringList& items)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn c = Columns()[column];
    c.PickList = items;
    gridModel->setColumn(column, c);
}

void TDBGrid::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    TColumn c = Columns()[column];
    c.Width = width;
    keptWidths.remove(c.FieldName.toLower());
    gridModel->setColumn(column, c);
    setColumnWidth(column, width > 0 ? width : defaultWidth(column));
}

void TDBGrid::SetOptions(Options options)
{
    opts = options;
    if (!(opts & dgMultiSelect))
        ClearSelectedRows();
    applyOptions();
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    applyOptions();
}

void TDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(opts & dgTitles);
    verticalHeader()->setVisible(opts & dgIndicator);
    setShowGrid(opts & (dgColLines | dgRowLines));
    setSelectionBehavior(opts & dgRowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setTabKeyNavigation(opts & dgTabs);
    horizontalHeader()->setSectionResizeMode(opts & dgColumnResize ? QHeaderView::Interactive : QHeaderView::Fixed);
    const bool editable = (opts & dgEditing) && !(opts & dgRowSelect) && !readOnly_;
    gridModel->setReadOnly(!editable);
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::NoEditTriggers);
    viewport()->update();
}

int TDBGrid::defaultWidth(int column) const
{
    TField* f = gridModel->fieldAt(column);
    int chars = 10;
    if (f) {
        switch (f->DataType()) {
        case TFieldType::String: chars = std::clamp(f->Size(), 1, 64); break;
        case TFieldType::SmallInt: chars = 6; break;
        case TFieldType::Integer:
        case TFieldType::AutoInc: chars = 11; break;
        case TFieldType::DateTime: chars = 18; break;
        case TFieldType::Boolean: chars = 5; break;
        default: chars = 10; break;
        }
    }
    const QFontMetrics fm = fontMetrics();
    const int content = chars * fm.horizontalAdvance(QLatin1Char('0')) + 6;
    const int title = fm.horizontalAdvance(gridModel->columnTitle(column)) + 10;
    return std::max(content, title);
}

void TDBGrid::applyColumns(bool reset)
{
    QStringList names;
    for (const TColumn& c : Columns())
        names << c.FieldName;
    const bool fresh = names != appliedColumns;
    for (int c = 0; c < ColumnCount(); ++c) {
        const TColumn& col = Columns()[c];
        if (fresh || reset)
            setColumnWidth(c, keptWidths.value(col.FieldName.toLower(), col.Width > 0 ? col.Width : defaultWidth(c)));
        setColumnHidden(c, !col.Visible);
    }
    appliedColumns = names;
}

TDBGrid::ViewKey TDBGrid::viewKey() const
{
    ViewKey k;
    TDataSet* ds = gridModel->dataSet();
    if (!ds)
        return k;
    k.rows = gridModel->rows();
    k.index = ds->IndexName();
    k.indexFields = ds->IndexFieldNames();
    k.filter = ds->Filter();
    k.filtered = ds->Filtered();
    k.masterFields = ds->MasterFields();
    if (TDataSource* m = ds->MasterSource())
        if (m->DataSet() && m->DataSet()->Active())
            k.master = m->DataSet()->GetBookmark();
    return k;
}

void TDBGrid::rowsChanged(bool reset)
{
    applyColumns(reset);
    if (!marks.isEmpty()) {
        bool keep = viewKey() == marksKey;
        // A posted record that moved shifts the rows between its old and new place.
        TDataSet* ds = gridModel->dataSet();
        if (keep && ds && ds->State() != TDataSetState::Insert && ds->GetBookmark() == lastBookmark &&
            gridModel->currentRow() != lastRow)
            keep = false;
        if (!keep)
            ClearSelectedRows();
    }
    syncFromDataSet();
    viewport()->update();
}

void TDBGrid::syncFromDataSet()
{
    if (syncing || moving)
        return;
    TDataSet* ds = gridModel->dataSet();
    const int row = gridModel->currentRow();
    if (!ds || row < 0 || row >= gridModel->rows())
        return;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0 || isColumnHidden(col)) {
        col = -1;
        for (int c = 0; c < ColumnCount() && col < 0; ++c)
            if (!isColumnHidden(c))
                col = c;
    }
    if (col < 0)
        return;
    lastBookmark = ds->State() == TDataSetState::Insert ? 0 : ds->GetBookmark();
    lastRow = row;
    const QModelIndex idx = gridModel->index(row, col);
    if (currentIndex() != idx) {
        syncing = true;
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
        if (opts & dgRowSelect)
            how |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(idx, how);
        syncing = false;
    }
    scrollTo(idx, QAbstractItemView::EnsureVisible);
}

void TDBGrid::scheduleSync()
{
    QMetaObject::invokeMethod(this, [this] { syncFromDataSet(); }, Qt::QueuedConnection);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base commits an open editor into the record that is still current.
    QTableView::currentChanged(current, previous);
    if (syncing || !current.isValid())
        return;
    TDataSet* ds = gridModel->dataSet();
    const int target = current.row();
    if (!ds || gridModel->currentRow() == target)
        return;
    moving = true;
    const bool ok = PendingEdit::writeAll(ds) && runShowingErrors([&] { ds->SetRecNo(target + 1); });
    moving = false;
    if (!ok || gridModel->currentRow() != target)
        scheduleSync(); // the record stayed: so does the grid
    else
        syncFromDataSet();
}

void TDBGrid::cellTyped(QWidget* editor)
{
    TDataSet* ds = gridModel->dataSet();
    if (!ds || ds->State() != TDataSetState::Browse)
        return;
    if (!runShowingErrors([&] { ds->Edit(); })) {
        QPointer<QWidget> e(editor);
        QMetaObject::invokeMethod(
            this,
            [this, e] {
                if (e)
                    closeEditor(e, QAbstractItemDelegate::RevertModelCache);
            },
            Qt::QueuedConnection);
    }
}

void TDBGrid::mousePressEvent(QMouseEvent* event)
{
    if (!(opts & dgMultiSelect) || event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const QModelIndex idx = indexAt(event->position().toPoint());
    if (idx.isValid() && (event->modifiers() & Qt::ControlModifier)) {
        setFocus(Qt::MouseFocusReason);
        setCurrentIndex(idx);
        if (gridModel->currentRow() == idx.row())
            SetCurrentRowSelected(!CurrentRowSelected());
        event->accept();
        return;
    }
    ClearSelectedRows();
    QTableView::mousePressEvent(event);
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex before = currentIndex();
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && before.isValid() && indexAt(event->position().toPoint()) == before) {
        clickedCell = before;
        sinceCellClick.start();
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* ds = gridModel->dataSet();
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && ds &&
        (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)) {
        runShowingErrors([&] { ds->Cancel(); });
        event->accept();
        return;
    }
    // Right after a click into the current cell Qt waits for a possible double click and drops
    // the keys typed meanwhile; the first key opens the editor at once and goes into it.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    const bool justClicked = sinceCellClick.isValid() && clickedCell == currentIndex() &&
                             sinceCellClick.elapsed() <= QApplication::doubleClickInterval() + 50;
    if (justClicked && plain && !text.isEmpty() && text.at(0).isPrint() && state() != QAbstractItemView::EditingState &&
        (editTriggers() & QAbstractItemView::AnyKeyPressed) && (model()->flags(currentIndex()) & Qt::ItemIsEditable)) {
        sinceCellClick.invalidate();
        // The double-click trigger stops the pending click edit and opens the editor now.
        if (edit(currentIndex(), QAbstractItemView::DoubleClicked, nullptr)) {
            QWidget* editor = QApplication::focusWidget();
            if (editor && editor != this && isAncestorOf(editor)) {
                if (auto* line = qobject_cast<QLineEdit*>(editor))
                    line->selectAll(); // typed over, as a key typed into a cell is
                QCoreApplication::sendEvent(editor, event);
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

TField* TDBGrid::SelectedField() const { return gridModel->fieldAt(currentIndex().column()); }

QList<TBookmark> TDBGrid::SelectedRows() const
{
    QList<TBookmark> out;
    for (const Mark& m : marks)
        out << m.bookmark;
    return out;
}

bool TDBGrid::CurrentRowSelected() const
{
    TDataSet* ds = gridModel->dataSet();
    if (!ds || ds->State() == TDataSetState::Insert)
        return false;
    const TBookmark b = ds->GetBookmark();
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.bookmark == b; });
}

void TDBGrid::SetCurrentRowSelected(bool selected)
{
    TDataSet* ds = gridModel->dataSet();
    if (!ds || ds->State() == TDataSetState::Insert || ds->IsEmpty())
        return;
    const TBookmark b = ds->GetBookmark();
    const int row = gridModel->currentRow();
    auto it = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) { return m.bookmark == b; });
    if (selected && it == marks.end()) {
        if (marks.isEmpty())
            marksKey = viewKey();
        auto at = std::lower_bound(marks.begin(), marks.end(), row, [](const Mark& m, int r) { return m.row < r; });
        marks.insert(at, Mark{b, row});
        markedRows.insert(row);
    } else if (!selected && it != marks.end()) {
        markedRows.remove(it->row);
        marks.erase(it);
    }
    viewport()->update();
}

void TDBGrid::ClearSelectedRows()
{
    if (marks.isEmpty())
        return;
    marks.clear();
    markedRows.clear();
    viewport()->update();
}

bool TDBGrid::rowMarked(int row) const { return markedRows.contains(row); }
