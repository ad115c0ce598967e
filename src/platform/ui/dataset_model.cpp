/*
 * Shows a dataset as a Qt table model. Dataset events come in through Link to dataEvent(), which
 * turns them into model signals; the views then call data(), which reads rows through withRow()
 * and keeps their display texts in cache. count is the number of records last seen, and inserting
 * stands for one extra row at index count while a new record is being entered. When the number of
 * rows changes, both must change between Qt's begin and end calls. Edits go back through
 * setData(), to the dataset's current record only.
 */
#include "dataset_model.h"

#include "data_errors.h"
#include "field_data_link.h"
#include "platform/table/errors.h"

namespace {
// When the cache holds this many rows, rowTexts() empties it whole before adding the next.
constexpr int kCacheRows = 2048;

bool numeric(TFieldType t)
{
    switch (t) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Float:
    case TFieldType::Currency: return true;
    default: return false;
    }
}

QString cellText(const TField& f)
{
    // As the original grid: a blob shows its kind, capitalised when it holds something.
    if (f.DataType() == TFieldType::Memo)
        return f.IsNull() ? QStringLiteral("(Memo)") : QStringLiteral("(MEMO)");
    if (f.DataType() == TFieldType::Graphic)
        return f.IsNull() ? QStringLiteral("(Graphic)") : QStringLiteral("(GRAPHIC)");
    return fieldDisplayText(f);
}
} // namespace

class DataSetModel::Link : public TDataLink
{
public:
    explicit Link(DataSetModel& m) : model(m) {}
    void dataEvent(TDataEvent event, TField* field) override { model.dataEvent(event, field); }
    void sourceDestroyed() override { model.rebuild(); }
    DataSetModel& model;
};

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent), link(std::make_unique<Link>(*this)) {}

DataSetModel::~DataSetModel()
{
    // Unlinked while the members are still alive, so that no dataset event reaches a model being
    // destroyed.
    link->linkTo(nullptr);
}

TDataSource* DataSetModel::dataSource() const { return link->linkedSource(); }

void DataSetModel::setDataSource(TDataSource* source)
{
    if (link->linkTo(source))
        rebuild();
}

// Null without a source, without a dataset or while it is inactive, so callers test one pointer
// for all three.
TDataSet* DataSetModel::dataSet() const
{
    TDataSource* s = link->linkedSource();
    return s && s->DataSet() && s->State() != TDataSetState::Inactive ? s->DataSet() : nullptr;
}

// An empty list goes back to automatic columns, one for each visible field of the dataset.
void DataSetModel::setColumns(const QList<TColumn>& columns)
{
    chosen = columns;
    custom = !columns.isEmpty();
    rebuild();
}

void DataSetModel::setColumn(int column, const TColumn& c)
{
    if (column < 0 || column >= cols.size())
        return;
    // The first change to automatic columns freezes the present set, titles included, so that the
    // other columns stay as shown.
    if (!custom) {
        chosen = cols;
        custom = true;
    }
    chosen[column] = c;
    // cols still holds the old column until buildColumns() runs, so the comparison has to come
    // first. A different field needs a full rebuild because the cached texts are stored by column;
    // a new title or flag only needs the signals below, and the views keep their selection.
    const bool sameField = cols[column].FieldName.compare(c.FieldName, Qt::CaseInsensitive) == 0;
    if (!sameField) {
        rebuild();
        return;
    }
    buildColumns();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows() > 0)
        emit dataChanged(index(0, column), index(rows() - 1, column));
}

// Fills cols only; callers announce the change. An empty title falls back to the field's
// DisplayLabel and then to the field name. For chosen columns the fallback is not written to
// chosen, so it is worked out again at each rebuild.
void DataSetModel::buildColumns()
{
    cols.clear();
    TDataSet* ds = dataSet();
    if (custom) {
        cols = chosen;
    } else if (ds) {
        for (int i = 0; i < ds->FieldCount(); ++i) {
            const TField& f = ds->Field(i);
            if (f.Visible) {
                TColumn c;
                c.FieldName = f.FieldName();
                cols << c;
            }
        }
    }
    for (TColumn& c : cols) {
        if (!c.Title.isEmpty())
            continue;
        TField* f = ds ? ds->FindField(c.FieldName) : nullptr;
        c.Title = f && !f->DisplayLabel.isEmpty() ? f->DisplayLabel : c.FieldName;
    }
}

// Looked up by name at each call, so no field pointer is kept that closing the dataset could make
// stale.
TField* DataSetModel::fieldAt(int column) const
{
    TDataSet* ds = dataSet();
    if (!ds || column < 0 || column >= cols.size())
        return nullptr;
    return ds->FindField(cols[column].FieldName);
}

QString DataSetModel::columnTitle(int column) const
{
    return column >= 0 && column < cols.size() ? cols[column].Title : QString();
}

void DataSetModel::setReadOnly(bool r) { readOnly_ = r; }

bool DataSetModel::columnEditable(int column) const
{
    TDataSet* ds = dataSet();
    TField* f = fieldAt(column);
    // cols[column] is reached only after fieldAt() found a field, which also proves that the
    // column is in range.
    if (readOnly_ || !ds || !f || ds->ReadOnly() || cols[column].ReadOnly || f->ReadOnly || f->Calculated())
        return false;
    const TFieldType t = f->DataType();
    return t != TFieldType::AutoInc && t != TFieldType::Memo && t != TFieldType::Graphic;
}

// RecNo counts from 1 and model rows from 0, so record 5 is row 4. A record being inserted is the
// extra row at count. -1 means that there is no current row or that it cannot be told.
int DataSetModel::currentRow() const
{
    TDataSet* ds = dataSet();
    if (!ds)
        return -1;
    if (ds->State() == TDataSetState::Insert)
        return count;
    try {
        return ds->RecNo() - 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// The full reset, after which views lose their place and selection. A record count that cannot be
// read gives an empty model. onRowsChanged gets true here and false where the views keep their
// state.
void DataSetModel::rebuild()
{
    beginResetModel();
    cache.clear();
    buildColumns();
    TDataSet* ds = dataSet();
    count = 0;
    inserting = false;
    if (ds) {
        try {
            count = ds->RecordCount();
        } catch (const std::exception&) {
            count = 0;
        }
        inserting = ds->State() == TDataSetState::Insert;
    }
    endResetModel();
    shownCurrent = currentRow();
    if (onRowsChanged)
        onRowsChanged(true);
}

// Chooses the mildest signal that fits. With 10 records and one being inserted there are 11 rows:
// after a post the dataset counts 11, the total is equal and the cells are just redrawn; after a
// cancel it counts 10 and the last row is removed. Other changes in number end in rebuild().
void DataSetModel::refreshAll()
{
    TDataSet* ds = dataSet();
    if (!ds) {
        rebuild();
        return;
    }
    int newCount = 0;
    try {
        newCount = ds->RecordCount();
    } catch (const std::exception&) {
        rebuild();
        return;
    }
    const bool newInserting = ds->State() == TDataSetState::Insert;
    const int total = newCount + (newInserting ? 1 : 0);
    if (total == rows()) {
        // The same number of rows: the views keep their place and selection.
        cache.clear();
        count = newCount;
        inserting = newInserting;
        if (total > 0)
            emit dataChanged(index(0, 0), index(total - 1, std::max(0, int(cols.size()) - 1)));
        if (total > 0)
            emit headerDataChanged(Qt::Vertical, 0, total - 1);
        if (onRowsChanged)
            onRowsChanged(false);
    } else if (inserting && !newInserting && newCount == count) {
        // An insert was cancelled: the extra row goes.
        beginRemoveRows(QModelIndex(), count, count);
        inserting = false;
        // The abandoned record's texts may be cached under this index, which the next inserted row
        // will use again.
        cache.remove(count);
        endRemoveRows();
        if (onRowsChanged)
            onRowsChanged(false);
    } else {
        rebuild();
    }
}

// After the event's own work, the common end moves the row marker and reports the current record.
// Only UpdateRecord can leave early, through EAbort, which goes up to whoever raised the event.
void DataSetModel::dataEvent(TDataEvent event, TField*)
{
    TDataSet* ds = dataSet();
    switch (event) {
    case TDataEvent::UpdateRecord:
        // A grid cell being edited writes its text before the record is posted.
        if (!PendingEdit::writeAll(ds))
            throw EAbort();
        break;
    case TDataEvent::ActiveChanged: rebuild(); break;
    case TDataEvent::DataSetChanged: refreshAll(); break;
    case TDataEvent::DataSetScrolled: {
        // Rows written by another dataset on the same file come in with a move.
        int newCount = count;
        // If the count cannot be read, newCount keeps the old value and no refresh follows.
        try {
            newCount = ds ? ds->RecordCount() : 0;
        } catch (const std::exception&) {
        }
        if (newCount != count)
            refreshAll();
        break;
    }
    case TDataEvent::RecordChanged: {
        const int row = currentRow();
        cache.remove(row);
        if (row >= 0 && row < rows() && !cols.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(cols.size()) - 1));
        break;
    }
    case TDataEvent::EditingChanged: {
        // The test of inserting makes this happen once for each insert, however many
        // EditingChanged events arrive during it.
        if (ds && ds->State() == TDataSetState::Insert && !inserting) {
            beginInsertRows(QModelIndex(), count, count);
            inserting = true;
            cache.remove(count);
            endInsertRows();
            if (onRowsChanged)
                onRowsChanged(false);
        }
        // Edit reads the record afresh.
        const int row = currentRow();
        cache.remove(row);
        if (row >= 0 && row < rows() && !cols.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(cols.size()) - 1));
        break;
    }
    }
    const int now = currentRow();
    if (now != shownCurrent) {
        const int old = shownCurrent;
        // Set before the signal, because headerData() compares with shownCurrent and would
        // otherwise still draw the marker on the old row.
        shownCurrent = now;
        if (old >= 0 && old < rows())
            emit headerDataChanged(Qt::Vertical, old, old);
    }
    // Sent even when the row is the same, since the marker also changes with the dataset's state.
    if (now >= 0 && now < rows())
        emit headerDataChanged(Qt::Vertical, now, now);
    if (onCurrentChanged)
        onCurrentChanged();
}

// Runs fn with the fields holding the given row. The row being inserted is not yet among the
// records, so fn reads the fields as they stand. False means that fn did not run; what fn throws
// passes through.
bool DataSetModel::withRow(int row, const std::function<void()>& fn) const
{
    TDataSet* ds = dataSet();
    if (!ds || row < 0 || row >= rows())
        return false;
    ++reads;
    if (inserting && row == count) {
        fn();
        return true;
    }
    bool found = false;
    ds->withRecordAt(row, [&] {
        found = true;
        fn();
    });
    return found;
}

// The pointer leads into the cache and is valid only until the cache next changes, so callers use
// it at once. Null means that the row was not found.
const QStringList* DataSetModel::rowTexts(int row) const
{
    auto it = cache.constFind(row);
    if (it != cache.constEnd())
        return &it.value();
    QStringList texts;
    try {
        const bool found = withRow(row, [&] {
            for (int c = 0; c < cols.size(); ++c) {
                TField* f = fieldAt(c);
                // A column without a field still adds an empty text, which keeps list positions
                // equal to column numbers.
                texts << (f ? cellText(*f) : QString());
            }
        });
        if (!found)
            return nullptr;
    } catch (const std::exception&) {
        // A row that cannot be read (an error in a calculation) shows empty.
        texts.clear();
        for (int c = 0; c < cols.size(); ++c)
            texts << QString();
    }
    // Emptied before the insert, so that the returned pointer stays good.
    if (cache.size() >= kCacheRows)
        cache.clear();
    return &cache.insert(row, texts).value();
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cols.size()); }

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= cols.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QStringList* texts = rowTexts(index.row());
        return texts && index.column() < texts->size() ? QVariant(texts->at(index.column())) : QVariant();
    }
    // The editor gets the field's own text, read afresh and not from the cache of display texts. A
    // failed read gives an empty text.
    case Qt::EditRole: {
        QString text;
        try {
            withRow(index.row(), [&] {
                if (TField* f = fieldAt(index.column()))
                    text = f->AsString();
            });
        } catch (const std::exception&) {
        }
        return text;
    }
    case Qt::TextAlignmentRole: {
        TField* f = fieldAt(index.column());
        const Qt::Alignment a = f && numeric(f->DataType()) ? Qt::AlignRight : Qt::AlignLeft;
        return QVariant::fromValue(int(a | Qt::AlignVCenter));
    }
    default: return QVariant();
    }
}

// The vertical header holds the marker of the current row and is blank for the others.
QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return columnTitle(section);
    if (section != shownCurrent)
        return QString();
    TDataSet* ds = dataSet();
    if (!ds)
        return QString();
    switch (ds->State()) {
    case TDataSetState::Edit: return QStringLiteral("I");
    case TDataSetState::Insert: return QStringLiteral("*");
    default: return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !columnEditable(index.column()))
        return false;
    TDataSet* ds = dataSet();
    // Only the current record is edited: an editor left open while the dataset moved elsewhere
    // writes nothing.
    if (index.row() != currentRow())
        return false;
    // columnEditable() has already shown that the dataset and this field exist.
    TField* f = fieldAt(index.column());
    const QString text = value.toString();
    // Returning before Edit() keeps the dataset in Browse when nothing was typed.
    if (ds->State() == TDataSetState::Browse && f->AsString() == text)
        return true; // the editor was opened and left unchanged
    // Edit() must come before the value is set; a dataset already in Edit or Insert takes the
    // value directly. An error in either step is shown, and setData() returns false.
    return runShowingErrors([&] {
        if (ds->State() == TDataSetState::Browse)
            ds->Edit();
        f->SetAsString(text);
    });
}
