#pragma once
#include <functional>
#include <memory>

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

#include "platform/table/dataset.h"

// A column of a grid over a dataset.
struct TColumn
{
    QString FieldName;
    QString Title;     // empty: the field's DisplayLabel, else its name
    int Width = 0;     // pixels; 0: from the field's size
    bool ReadOnly = false;
    bool Visible = true;
    QStringList PickList = {}; // what the cell's editor offers to choose; empty: typed text only
};

// A table model over a data source's dataset: one row per visible row, one column per column
// (every visible field unless columns are chosen), the text of each cell as the field displays
// it, calculated fields included. Rows are read only when a view asks for them, a row at a time
// (`rowReads` counts them), so a grid over a large table costs what it shows. While the dataset
// inserts, the new record is an extra last row.
class DataSetModel : public QAbstractTableModel
{
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    TDataSource* dataSource() const;
    void setDataSource(TDataSource* source);
    // The dataset while the source is enabled and the dataset open.
    TDataSet* dataSet() const;

    // Chosen columns; an empty list shows every visible field.
    void setColumns(const QList<TColumn>& columns);
    bool customColumns() const { return custom; }
    // The columns in force, titles filled in.
    const QList<TColumn>& columns() const { return cols; }
    void setColumn(int column, const TColumn& c);
    TField* fieldAt(int column) const;
    QString columnTitle(int column) const;

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r);
    // Whether cell `column` of the current record can be edited.
    bool columnEditable(int column) const;

    // The row of the dataset's current record (the extra row while inserting), -1 when none.
    int currentRow() const;
    // The rows the model shows, without asking the dataset.
    int rows() const { return count + (inserting ? 1 : 0); }

    // Reads row `row` for display: the fields read that row while `fn` runs (counted).
    // False when there is no such row.
    bool withRow(int row, const std::function<void()>& fn) const;
    int rowReads() const { return reads; }
    void resetRowReads() { reads = 0; }

    // Told after the model changed its rows (`reset` when the views forgot their columns too),
    // and when the current record moved or changed state.
    std::function<void(bool reset)> onRowsChanged;
    std::function<void()> onCurrentChanged;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    class Link;
    friend class Link;
    void dataEvent(TDataEvent event, TField* field);
    void rebuild();
    void refreshAll();
    void buildColumns();
    const QStringList* rowTexts(int row) const;

    std::unique_ptr<Link> link;
    QList<TColumn> cols;
    QList<TColumn> chosen;
    bool custom = false;
    bool readOnly_ = false;
    int count = 0;
    bool inserting = false;
    int shownCurrent = -1;
    mutable QHash<int, QStringList> cache;
    mutable int reads = 0;
};
