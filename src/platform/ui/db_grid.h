#pragma once
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <functional>
#include <memory>

#include <QHash>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "dataset_model.h"

class TDBGrid;

// What a cell-drawing handler gets: the painter, the cell, its column and field (the field reads
// the row being drawn), and the default drawing, which draws with `Option` (set its font or
// colours first to change them).
struct TDrawCellArgs
{
    QPainter* Canvas = nullptr;
    QStyleOptionViewItem Option;
    QRect Rect;
    int DataCol = 0;
    const TColumn* Column = nullptr;
    TField* Field = nullptr;
    bool Selected = false;
    bool Focused = false;
    std::function<void()> DefaultDrawColumnCell;
};

// A grid over a data source: the grid's current row and the dataset's current record follow
// each other, a typed cell goes into the current record (Edit, then the value; the record is
// posted when the user leaves the row), engine errors are shown through dialogs(), and with
// dgMultiSelect Ctrl+click marks rows whose bookmarks SelectedRows() gives.
class TDBGrid : public QTableView
{
public:
    enum Option {
        dgEditing = 0x1,
        dgTitles = 0x2,
        dgIndicator = 0x4,
        dgColumnResize = 0x8,
        dgColLines = 0x10,
        dgRowLines = 0x20,
        dgTabs = 0x40,
        dgRowSelect = 0x80,
        dgAlwaysShowSelection = 0x100,
        dgMultiSelect = 0x200,
    };
    using Options = unsigned;
    static constexpr Options DefaultOptions =
        dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    DataSetModel& dataModel() const { return *gridModel; }

    // Columns: chosen ones, or (empty) every visible field.
    void SetColumns(const QList<TColumn>& columns);
    const QList<TColumn>& Columns() const { return gridModel->columns(); }
    int ColumnCount() const { return int(Columns().size()); }
    QString ColumnTitle(int column) const { return gridModel->columnTitle(column); }
    void SetColumnTitle(int column, const QString& title);
    void SetColumnReadOnly(int column, bool readOnly);
    void SetColumnVisible(int column, bool visible);
    void SetColumnWidth(int column, int width);
    // The choices the column's cell editor offers (TColumn::PickList).
    void SetColumnPickList(int column, const QStringList& items);

    Options GetOptions() const { return opts; }
    void SetOptions(Options options);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // The field of the current column.
    TField* SelectedField() const;
    int SelectedIndex() const { return currentIndex().column(); }

    // Marked rows (dgMultiSelect), in the grid's row order. Marks are forgotten when the rows
    // could have moved (another order, filter or master row, rows added or removed); take a
    // copy before changing the dataset.
    QList<TBookmark> SelectedRows() const;
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    void ClearSelectedRows();
    bool rowMarked(int row) const;

    bool DefaultDrawing = true;
    std::function<void(TDBGrid&, TDrawCellArgs&)> OnDrawColumnCell;

    // The current row follows the dataset (also done on every change the grid is told of).
    void syncFromDataSet();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Delegate;
    class CellEdit;
    struct Mark
    {
        TBookmark bookmark;
        int row;
    };
    // What decides which row stands where.
    struct ViewKey
    {
        int rows = -1;
        QString index, indexFields, filter, masterFields;
        bool filtered = false;
        TBookmark master = 0;
        bool operator==(const ViewKey&) const = default;
    };
    ViewKey viewKey() const;
    void rowsChanged(bool reset);
    void applyColumns(bool reset);
    void applyOptions();
    int defaultWidth(int column) const;
    void scheduleSync();
    void cellTyped(QWidget* editor);

    DataSetModel* gridModel;
    std::unique_ptr<CellEdit> cellEdit;
    Options opts = DefaultOptions;
    bool readOnly_ = false;
    bool syncing = false;
    bool moving = false;
    QStringList appliedColumns;
    bool newColumns = false;
    QHash<QString, int> keptWidths; // by field: the widths in use before the model reset
    QList<Mark> marks;
    QSet<int> markedRows;
    // A click into the current cell opens its editor only once no double click can follow;
    // a key typed meanwhile starts the edit at once (with that key) instead of being lost.
    QElapsedTimer sinceCellClick;
    QPersistentModelIndex clickedCell;
    ViewKey marksKey;
    TBookmark lastBookmark = 0;
    int lastRow = -1;
};
