#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include "field_types.h"

class TDataSet;
class TDataSource;
class TSession;
class SqliteConnection;
class BoundFilter;
class FilterExpression;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

// One field of a dataset: typed access to the current record's value.
class TField
{
public:
    TField(TDataSet& ds, const TFieldDef& def, TFieldKind kind, int column);

    QString FieldName() const { return def.Name; }
    TFieldType DataType() const { return def.DataType; }
    int Size() const { return def.Size; }
    TFieldKind FieldKind() const { return kind; }
    bool Calculated() const { return kind == TFieldKind::Calculated; }
    bool Required() const { return def.Required; }
    int Index() const { return column; }
    TDataSet& DataSet() const { return *ds; }

    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString& v);
    int AsInteger() const;
    void SetAsInteger(qint64 v);
    double AsFloat() const;
    void SetAsFloat(double v);
    double AsCurrency() const;
    void SetAsCurrency(double v);
    bool AsBoolean() const;
    void SetAsBoolean(bool v);
    // A blank date reads as the day count 0: 30 December 1899.
    QDate AsDate() const;
    void SetAsDate(const QDate& v);
    QTime AsTime() const;
    void SetAsTime(const QTime& v);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& v);
    // The day count itself (dates and times).
    double AsDateTimeValue() const { return AsFloat(); }
    void SetAsDateTimeValue(double days);
    QByteArray AsBlob() const;
    void SetAsBlob(const QByteArray& v);
    void LoadFromFile(const QString& path);
    QVariant AsVariant() const;
    void SetAsVariant(const QVariant& v);

    const Value& value() const;
    void setValue(const Value& v);

    // The text a control shows: DisplayFormat applied to numbers and dates.
    QString DisplayText() const;

    QString DisplayLabel;
    QString DisplayFormat;
    bool ReadOnly = false;
    bool Visible = true;

private:
    friend class TDataSet;
    Value normalise(const Value& v) const;
    [[noreturn]] void conversionError(const QString& text, const char* what) const;
    TDataSet* ds;
    TFieldDef def;
    TFieldKind kind;
    int column;
};

// What a data source tells the controls and details linked to it.
// UpdateRecord comes before a record is posted: controls write what the user typed into the fields.
enum class TDataEvent { ActiveChanged, DataSetChanged, DataSetScrolled, RecordChanged, EditingChanged, UpdateRecord };

class TDataLink
{
public:
    virtual ~TDataLink();
    // `field` is set for RecordChanged when one field changed.
    virtual void dataEvent(TDataEvent event, TField* field) = 0;
    // The data source goes away (the link is already detached).
    virtual void sourceDestroyed() {}

    TDataSource* linkedSource() const { return source; }
    // Attaches the link to another source (or none); true when it changed.
    bool linkTo(TDataSource* s);

private:
    friend class TDataSource;
    TDataSource* source = nullptr;
};

class TDataSource
{
public:
    explicit TDataSource(TDataSet* ds = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool e);
    TDataSetState State() const;

    void addLink(TDataLink* link);
    void removeLink(TDataLink* link);
    void notify(TDataEvent event, TField* field);

private:
    friend class TDataSet;
    TDataSet* dataSet = nullptr;
    bool enabled = true;
    std::vector<TDataLink*> links;
};

using TBookmark = qint64;

// The cursor and record machinery shared by tables, queries and client datasets. The visible
// rows are those of the active order after the master link, the filter and OnFilterRecord.
class TDataSet
{
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    QString Name; // the component name, for messages

    void Open();
    void Close();
    bool Active() const { return state != TDataSetState::Inactive; }
    void SetActive(bool a) { a ? Open() : Close(); }
    TDataSetState State() const { return state; }
    // A record is being edited or inserted.
    bool Editing() const { return state == TDataSetState::Edit || state == TDataSetState::Insert; }

    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof; }
    bool Bof() const { return bof; }
    bool IsEmpty();
    int RecordCount();
    int RecNo(); // from 1; 0 when there is no current row
    void SetRecNo(int recNo);

    void Edit();
    void Append();
    void Insert() { Append(); }
    // Writes the row in edit or insert; while a TPostOnce holds the dataset, an edited row only has
    // its calculated fields worked out and stays in edit (see TPostOnce).
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    bool Modified() const { return modified; }

    // Fields. Names are looked up without regard to case.
    TField& FieldByName(const QString& name);
    TField* FindField(const QString& name);
    TField& Field(int index) { return *fields[size_t(index)]; }
    // Moves whenever the fields are made anew (a field's position or object may then change).
    quint64 FieldsGeneration() const { return fieldsGeneration; }
    int FieldCount() const { return int(fields.size()); }
    QStringList FieldNames() const;
    // Adds a calculated field (before Open).
    TField& AddCalculatedField(const QString& name, TFieldType type, int size = 0);
    // Declares the stored fields before Open, so field references exist before the table is read;
    // Open then checks each against the table.
    void SetFieldDefs(const QList<TFieldDef>& defs);

    // Filter
    QString Filter() const { return filterText; }
    void SetFilter(const QString& expression);
    bool Filtered() const { return filtered; }
    void SetFiltered(bool f);
    bool FilterCaseInsensitive() const { return filterNoCase; }
    void SetFilterCaseInsensitive(bool ci);
    std::function<void(TDataSet&, bool& accept)> OnFilterRecord;

    // Order: a named index ("" = the key), or a list of fields "Klok;Rekening".
    QString IndexName() const { return indexName; }
    void SetIndexName(const QString& name);
    QString IndexFieldNames() const { return indexFieldNames; }
    void SetIndexFieldNames(const QString& fields);
    QStringList IndexNames() const;
    QList<TIndexDef> IndexDefs() const { return structure.Indexes; }
    // The fields of the active order.
    QStringList OrderFields() const;

    // Master/detail: only rows whose first order fields equal the master's fields are visible.
    TDataSource* MasterSource() const { return masterSource; }
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return masterFields.join(';'); }
    void SetMasterFields(const QString& fields);

    // Finds the first visible row whose leading order fields equal the values; stays put when none.
    bool FindKey(const QVariantList& values);
    // Finds the first visible row whose fields equal the values (without regard to case on request).
    bool Locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive = false);

    TBookmark GetBookmark() const { return curSeq; }
    // The bookmark of the visible row `index` (from 0), without moving; 0 when there is none.
    TBookmark BookmarkAt(int index);
    void GotoBookmark(TBookmark b);
    bool BookmarkValid(TBookmark b);

    // Inside the session's transaction: the record locks of every visible row taken at once (see
    // TSession::lockRecords), for a walk that edits each row. Nothing outside a transaction.
    void LockRows();
    // The same for the given rows (bookmarks) only.
    void LockRows(const std::vector<TBookmark>& rows);

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount > 0; }

    bool AutoCalcFields = true;
    std::function<void(TDataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert,
        OnNewRecord, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete,
        AfterDelete, AfterScroll, OnCalcFields;

    // Reads the visible row `index` (from 0) for display without moving: calculated fields are
    // computed for it, and `fn` reads it through the fields.
    void withRecordAt(int index, const std::function<void()>& fn);

    bool ReadOnly() const { return readOnly; }

    // For fields and data sources.
    const Value& bufferValue(int column) const
    {
        if (column < storedCount) {
            markUsed(column);
            if (activeBuffer == &current && currentPartial && missing[size_t(column)])
                const_cast<TDataSet*>(this)->loadMissingColumns();
        }
        return (*activeBuffer)[size_t(column)];
    }
    void setFieldValue(TField& field, const Value& v);
    void addSource(TDataSource* s);
    void removeSource(TDataSource* s);

protected:
    // Subclasses connect the store: set `conn` and `structure` (and `readOnly`).
    virtual void openStore() = 0;
    virtual void closeStore() {}
    virtual TSession* session() const = 0;
    // The identity of the table in the shared record-lock registry; empty for in-memory data.
    virtual QString lockKey() const { return QString(); }
    virtual QString displayName() const;

    void checkInactive(const char* what) const;
    void checkActive() const;
    void checkBrowseMode();
    void invalidate(); // forget rows and positions, reload on next use
    void resetCursorToFirst();
    void notify(TDataEvent event, TField* field = nullptr);
    void joinSessionTransaction();

    std::shared_ptr<SqliteConnection> conn;
    TTableStructure structure;
    bool readOnly = false;

private:
    friend class TField;
    friend class MasterLink;
    friend class TBatchMove;
    friend class TPostOnce;
    using Row = std::vector<Value>;

    void buildFields();
    void bindOrder();
    void bindFilter();
    void reorder();
    void refilter();
    void loadKeys();
    void ensureKeys(bool checkOtherProcesses);
    int positionOf(qint64 seq);
    const Row& fetchRow(int index, bool forward);
    Row readRow(qint64 seq); // from the file, bypassing the cache; empty when gone
    void loadCurrent();
    void clearCurrent();
    void moveTo(int index);
    void runCalc();
    bool rowVisible(const Row& row);
    bool linkMatches(const Row& row);
    void currentLinkValues(std::vector<Value>& out, bool& restricted) const;
    void masterChanged();
    QString orderClause() const;
    QString selectColumns() const;
    void buildSql();
    const std::string& windowStatement(int rows);
    void writeInsert();
    void writeUpdate();
    void checkKeyUnique(qint64 exceptSeq);
    void releaseLock();
    void afterWrite(bool ownWriteOnly);
    bool ownWrite(quint64 localBefore);
    Value convertToField(const TField& f, const QVariant& v) const;

    TDataSetState state = TDataSetState::Inactive;
    std::vector<std::unique_ptr<TField>> fields;
    QHash<QString, int> fieldIndex; // lower-case name -> position
    // Names as callers spell them -> position: a name asked for again needs no lower-casing.
    QHash<QString, int> spelledIndex;
    quint64 fieldsGeneration = 0;
    int storedCount = 0;
    QList<TFieldDef> declaredDefs;
    QList<std::pair<TFieldDef, QString>> calcDefs;

    // statements, built when the fields and order are known
    std::string sqlInsert, sqlReadRow, sqlKeyCheck;
    std::map<std::vector<int>, std::string> updateSql; // by the changed stored fields
    // Windows of some columns, by the columns and the full window statement of that size.
    std::map<std::pair<std::vector<int>, const std::string*>, std::string> partialWindowSql;
    std::string sqlWindow[6];
    QString sqlColumns, sqlOrder;
    std::vector<int> keyCols;
    bool keyNoCase = false;
    bool keyIsAutoInc = false;
    std::vector<int> givenAutoInc; // auto-increment fields the table filled in this post

    // order
    QString indexName;
    QString indexFieldNames;
    std::vector<int> orderCols;
    bool orderNoCase = false;
    bool orderDesc = false;
    // The index's "these rows first" field (-1: none) and its value.
    int orderLeadCol = -1;
    QString orderLeadValue;

    // filter
    QString filterText;
    bool filtered = false;
    bool filterNoCase = false;
    std::shared_ptr<const FilterExpression> filterExpr;
    std::shared_ptr<const BoundFilter> boundFilter;

    // master link
    TDataSource* masterSource = nullptr;
    QStringList masterFields;
    std::unique_ptr<class MasterLink> masterLink;
    std::vector<Value> linkValues;
    bool linkRestricted = false;

    // cursor
    std::vector<qint64> keys;
    bool keysValid = false;
    qint64 seenVersion = 0;
    quint64 seenLocal = 0;
    QHash<qint64, int> positions;
    bool positionsValid = false;
    QHash<qint64, Row> cache; // rows read or written one at a time; they win over the window
    std::vector<Row> window;  // the rows of positions windowStart .. windowStart + size - 1
    int windowStart = -1;
    // A walk reads only the columns the program has read through its fields so far; a column
    // read for the first time is fetched for the current row then and joins the next windows.
    mutable std::vector<char> used;
    mutable quint64 usedGeneration = 0; // moves when a column is read for the first time
    quint64 windowGeneration = 0;
    void markUsed(int column) const
    {
        if (!used[size_t(column)]) {
            used[size_t(column)] = 1;
            ++usedGeneration;
        }
    }
    std::vector<char> windowMissing; // columns the window did not fetch
    bool windowPartial = false;
    // The window as the file holds it, like a fresh current row (below): read inside the session
    // transaction, with no write through the connection since but this dataset's own, which it
    // copies into the window. Its rows then need no read again for an edit.
    bool windowFresh = false;
    quint64 windowTransaction = 0;
    quint64 windowLocal = 0;
    bool windowIsFresh() const;
    void chooseWindowColumns(std::vector<int>& cols);
    // The rows the last load of a restricted detail's keys found: few, and the next load reads
    // the rows with the keys.
    static constexpr int kLinkedRows = 64;
    int linkedRows = 0;
    // The last statement that loaded the keys, with what it was made of (the columns' names are
    // those of the open table: it is made again at each open).
    std::string keysSql;
    std::vector<int> keysSqlColumns;
    QString keysSqlWhere, keysSqlOrder;
    bool keysSqlValid = false;
    // A dataset that edits rows inside a transaction reads whole rows into its windows there, so
    // that its next edits need no read of their own.
    bool editsInTransaction = false;
    quint64 editTransaction = 0;
    std::vector<char> missing; // columns of the current row not fetched yet
    bool currentPartial = false;
    void loadMissingColumns();
    bool forwardHint = true;
    int pos = -1;
    qint64 curSeq = 0;
    bool bof = true;
    bool eof = true;

    // The current row as the file holds it: read or written by this dataset inside the session
    // transaction its connection is in (so no other program can write the file), with no other
    // write through the connection since. Edit then needs no read of the row.
    bool freshValid = false;
    qint64 freshSeq = 0;
    quint64 freshLocal = 0;
    quint64 freshTransaction = 0;
    quint64 currentLoads = 0; // moves whenever the current row is taken from the cache or window
    void noteFresh();
    bool currentIsFresh() const;

    // record buffers
    Row current;
    Row original;
    Row* activeBuffer = &current;
    bool modified = false;
    qint64 insertReturnSeq = 0;
    bool lockHeld = false;
    int postsHeld = 0; // TPostOnce scopes alive
    void postRow();     // the write Post makes; moves of the cursor always write
    Row heldRow;        // the stored fields as the last held Post of this edit left them
    bool heldSaved = false;
    void postHeld();
    void eraseKeyAt(int p); // a row of this dataset's own write gone from view

    int disableCount = 0;
    bool changedWhileDisabled = false;
    std::vector<TDataSource*> sources;
};

// While it lives, setting a field of the dataset does not work out its calculated fields anew
// (AutoCalcFields off); Edit, Post, Cancel and moves still do. For code that sets several fields
// and reads no calculated one before it posts.
class TCalcFieldsAtPost
{
public:
    explicit TCalcFieldsAtPost(TDataSet& ds) : dataSet(ds), was(ds.AutoCalcFields) { ds.AutoCalcFields = false; }
    ~TCalcFieldsAtPost() { dataSet.AutoCalcFields = was; }
    TCalcFieldsAtPost(const TCalcFieldsAtPost&) = delete;
    TCalcFieldsAtPost& operator=(const TCalcFieldsAtPost&) = delete;

private:
    TDataSet& dataSet;
    bool was;
};

// While it lives, Post of the dataset's edited row writes nothing: it works out the calculated
// fields, as the write would, and leaves the row in edit, so the next Edit goes on with it. Steps
// that each edit and post one row then write it once, by post(). Inserts, moves of the cursor
// and a master's move still write at once. Without post() the row stays in edit for its owner
// to post or cancel.
class TPostOnce
{
public:
    explicit TPostOnce(TDataSet& ds) : dataSet(ds) { ++ds.postsHeld; }
    ~TPostOnce() { --dataSet.postsHeld; }
    TPostOnce(const TPostOnce&) = delete;
    TPostOnce& operator=(const TPostOnce&) = delete;
    // Writes the row when it is in edit.
    void post()
    {
        if (dataSet.Editing())
            dataSet.postRow();
    }
    // For a step that failed: writes the row as the last Post left it, without what was set
    // after; with no Post since the edit began, the edit is cancelled.
    void postHeld() { dataSet.postHeld(); }

private:
    TDataSet& dataSet;
};
