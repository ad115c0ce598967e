#include "dataset.h"

#include <algorithm>
#include <atomic>

#include "errors.h"
#include "filter.h"
#include "lock_registry.h"
#include "platform/system/scope_exit.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

using namespace tablevalues;
using tablestorage::quoteIdent;

namespace {
constexpr int kWindow = 256;
constexpr int kCacheLimit = 4096;

// Equal in the sense of a key: blank equals blank, texts by code or without regard to case.
bool keyEqual(TFieldType t, const Value& a, const Value& b, bool noCase)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    return compare(t, a, b, noCase) == 0;
}

std::string windowSql(const QString& cols, int rows)
{
    QString q = QStringLiteral("SELECT %1 FROM t WHERE _seq IN (").arg(cols);
    for (int i = 0; i < rows; ++i)
        q += i ? QStringLiteral(",?") : QStringLiteral("?");
    return (q + ')').toStdString();
}

// Window statements come in six sizes, so a short detail does not bind 256 parameters.
constexpr int kWindowSizes[6] = {8, 16, 32, 64, 128, 256};
} // namespace

// ---- data links and sources ----

TDataLink::~TDataLink()
{
    if (source)
        source->removeLink(this);
}

bool TDataLink::linkTo(TDataSource* s)
{
    if (s == source)
        return false;
    if (source)
        source->removeLink(this);
    if (s)
        s->addLink(this);
    return true;
}

TDataSource::TDataSource(TDataSet* ds) { SetDataSet(ds); }

TDataSource::~TDataSource()
{
    if (dataSet)
        dataSet->removeSource(this);
    std::vector<TDataLink*> copy;
    copy.swap(links);
    for (TDataLink* l : copy) {
        l->source = nullptr;
        l->sourceDestroyed();
    }
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (ds == dataSet)
        return;
    if (dataSet)
        dataSet->removeSource(this);
    dataSet = ds;
    if (dataSet)
        dataSet->addSource(this);
    notify(TDataEvent::ActiveChanged, nullptr);
}

void TDataSource::SetEnabled(bool e)
{
    if (e == enabled)
        return;
    enabled = e;
    notify(TDataEvent::ActiveChanged, nullptr);
}

TDataSetState TDataSource::State() const
{
    return dataSet && enabled ? dataSet->State() : TDataSetState::Inactive;
}

void TDataSource::addLink(TDataLink* link)
{
    if (link->source)
        link->source->removeLink(link);
    link->source = this;
    links.push_back(link);
}

void TDataSource::removeLink(TDataLink* link)
{
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
    link->source = nullptr;
}

void TDataSource::notify(TDataEvent event, TField* field)
{
    if (!enabled && event != TDataEvent::ActiveChanged)
        return;
    if (links.empty())
        return;
    if (links.size() == 1) {
        links.front()->dataEvent(event, field);
        return;
    }
    // A link may remove itself while it is told.
    std::vector<TDataLink*> copy = links;
    for (TDataLink* l : copy)
        if (std::find(links.begin(), links.end(), l) != links.end())
            l->dataEvent(event, field);
}

// Unique over the process, so that no dataset, not even one made later at the same address,
// has the generation of another.
static quint64 nextFieldsGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// Keeps a detail dataset in step with its master.
class MasterLink : public TDataLink
{
public:
    explicit MasterLink(TDataSet& d) : detail(d) {}
    void dataEvent(TDataEvent event, TField* field) override
    {
        if (event == TDataEvent::EditingChanged || event == TDataEvent::UpdateRecord)
            return;
        if (event == TDataEvent::RecordChanged && field &&
            !detail.masterFields.contains(field->FieldName(), Qt::CaseInsensitive))
            return;
        detail.masterChanged();
    }
    void sourceDestroyed() override
    {
        // A detail whose master source is gone shows every row, as an unlinked table does.
        detail.masterSource = nullptr;
        if (detail.Active()) {
            detail.currentLinkValues(detail.linkValues, detail.linkRestricted);
            detail.invalidate();
        }
    }
    TDataSet& detail;
};

// ---- TDataSet ----

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Sources outlive nothing of ours: detach them.
    for (TDataSource* s : sources)
        s->dataSet = nullptr;
    sources.clear();
    masterLink.reset();
    if (lockHeld)
        releaseLock();
}

QString TDataSet::displayName() const { return Name; }

void TDataSet::addSource(TDataSource* s) { sources.push_back(s); }
void TDataSet::removeSource(TDataSource* s) { sources.erase(std::remove(sources.begin(), sources.end(), s), sources.end()); }

void TDataSet::notify(TDataEvent event, TField* field)
{
    if (disableCount > 0) {
        changedWhileDisabled = true;
        return;
    }
    if (sources.size() == 1) {
        sources.front()->notify(event, field);
        return;
    }
    std::vector<TDataSource*> copy = sources;
    for (TDataSource* s : copy)
        s->notify(event, field);
}

void TDataSet::DisableControls() { ++disableCount; }

void TDataSet::EnableControls()
{
    if (disableCount == 0)
        return;
    if (--disableCount == 0 && changedWhileDisabled) {
        changedWhileDisabled = false;
        notify(TDataEvent::DataSetChanged);
    }
}

void TDataSet::checkInactive(const char* what) const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot %2 on an open dataset").arg(displayName(), QLatin1String(what)));
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(displayName()));
}

void TDataSet::checkBrowseMode()
{
    checkActive();
    if (state == TDataSetState::Edit || state == TDataSetState::Insert)
        Post();
}

void TDataSet::joinSessionTransaction()
{
    if (conn && !conn->isMemory()) {
        TSession* s = session();
        if (s && s->InTransaction())
            s->enlist(*conn);
    }
}

// ---- fields ----

void TDataSet::SetFieldDefs(const QList<TFieldDef>& defs)
{
    checkInactive("change the fields");
    declaredDefs = defs;
    buildFields();
}

TField& TDataSet::AddCalculatedField(const QString& name, TFieldType type, int size)
{
    checkInactive("add a field");
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    calcDefs.append({d, name});
    // Keep existing field objects: rebuild only appends.
    const int col = int(fields.size());
    fields.push_back(std::make_unique<TField>(*this, d, TFieldKind::Calculated, col));
    fieldIndex.insert(name.toLower(), col);
    spelledIndex.clear();
    fieldsGeneration = nextFieldsGeneration();
    return *fields.back();
}

void TDataSet::buildFields()
{
    // Field objects stay the same objects while their definitions stay the same, so references
    // that callers keep remain valid across Close and Open.
    const QList<TFieldDef>& defs = declaredDefs.isEmpty() ? structure.Fields : declaredDefs;
    std::vector<std::unique_ptr<TField>> old;
    old.swap(fields);
    auto takeOld = [&](const TFieldDef& d, TFieldKind kind) -> std::unique_ptr<TField> {
        for (auto& f : old) {
            if (f && f->kind == kind && f->def.Name.compare(d.Name, Qt::CaseInsensitive) == 0 &&
                f->def.DataType == d.DataType) {
                return std::move(f);
            }
        }
        return nullptr;
    };
    fieldIndex.clear();
    spelledIndex.clear();
    fieldsGeneration = nextFieldsGeneration();
    int col = 0;
    for (const TFieldDef& d : defs) {
        auto f = takeOld(d, TFieldKind::Data);
        if (!f)
            f = std::make_unique<TField>(*this, d, TFieldKind::Data, col);
        f->def = d;
        if (f->def.DataType == TFieldType::String && f->def.Size == 0)
            f->def.Size = DefaultStringSize;
        f->column = col;
        fieldIndex.insert(d.Name.toLower(), col);
        fields.push_back(std::move(f));
        ++col;
    }
    storedCount = col;
    for (const auto& [d, name] : calcDefs) {
        auto f = takeOld(d, TFieldKind::Calculated);
        if (!f)
            f = std::make_unique<TField>(*this, d, TFieldKind::Calculated, col);
        f->column = col;
        fieldIndex.insert(name.toLower(), col);
        fields.push_back(std::move(f));
        ++col;
    }
}

TField* TDataSet::FindField(const QString& name)
{
    auto spelled = spelledIndex.constFind(name);
    if (spelled != spelledIndex.constEnd())
        return fields[size_t(spelled.value())].get();
    auto it = fieldIndex.constFind(name.toLower());
    if (it == fieldIndex.constEnd())
        return nullptr;
    spelledIndex.insert(name, it.value());
    return fields[size_t(it.value())].get();
}

TField& TDataSet::FieldByName(const QString& name)
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), name));
}

QStringList TDataSet::FieldNames() const
{
    QStringList n;
    for (const auto& f : fields)
        n << f->FieldName();
    return n;
}

Value TDataSet::convertToField(const TField& f, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(qint64(v.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong: return Value(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(dateToDays(v.toDate()));
    case QMetaType::QTime: return Value(timeToDays(v.toTime()));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (f.DataType() == TFieldType::Date)
            return Value(dateToDays(dt.date()));
        return Value(dateTimeToDays(dt));
    }
    case QMetaType::QByteArray: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

void TDataSet::setFieldValue(TField& field, const Value& v)
{
    checkActive();
    const bool calcField = field.kind == TFieldKind::Calculated;
    if (calcField) {
        if (state == TDataSetState::Browse && activeBuffer == &current)
            throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
        (*activeBuffer)[size_t(field.column)] = v;
        return;
    }
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
    if (field.ReadOnly || (field.DataType() == TFieldType::AutoInc && state == TDataSetState::Edit))
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    current[size_t(field.column)] = v;
    modified = true;
    if (AutoCalcFields)
        runCalc();
    notify(TDataEvent::RecordChanged, &field);
}

// ---- open and close ----

void TDataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    openStore();
    try {
        if (!declaredDefs.isEmpty()) {
            for (const TFieldDef& d : declaredDefs) {
                auto it = std::find_if(structure.Fields.begin(), structure.Fields.end(), [&](const TFieldDef& s) {
                    return s.Name.compare(d.Name, Qt::CaseInsensitive) == 0;
                });
                if (it == structure.Fields.end())
                    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), d.Name));
            }
            // Declared fields keep their objects; the table's own order and types hold.
            declaredDefs.clear();
            buildFields();
        } else {
            buildFields();
        }
        bindOrder();
        buildSql();
        bindFilter();
        used.assign(size_t(storedCount), 0);
        currentPartial = false;
    } catch (...) {
        closeStore();
        conn.reset();
        throw;
    }
    state = TDataSetState::Browse;
    invalidate();
    if (masterSource && !masterLink) {
        masterLink = std::make_unique<MasterLink>(*this);
        masterSource->addLink(masterLink.get());
    }
    try {
        currentLinkValues(linkValues, linkRestricted);
        resetCursorToFirst();
    } catch (...) {
        // Rows that cannot be read (a damaged index) leave the dataset closed, not half open.
        state = TDataSetState::Inactive;
        keys.clear();
        cache.clear();
        keysValid = positionsValid = false;
        current.clear();
        pos = -1;
        curSeq = 0;
        bof = eof = true;
        closeStore();
        conn.reset();
        throw;
    }
    notify(TDataEvent::ActiveChanged);
    if (AfterOpen)
        AfterOpen(*this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // A pending edit is discarded, never posted.
    if (lockHeld)
        releaseLock();
    modified = false;
    state = TDataSetState::Inactive;
    keys.clear();
    cache.clear();
    positions.clear();
    keysValid = positionsValid = false;
    current.clear();
    original.clear();
    pos = -1;
    curSeq = 0;
    bof = eof = true;
    closeStore();
    conn.reset();
    notify(TDataEvent::ActiveChanged);
    if (AfterClose)
        AfterClose(*this);
}

void TDataSet::bindOrder()
{
    orderCols.clear();
    orderNoCase = orderDesc = false;
    orderLeadCol = -1;
    orderLeadValue.clear();
    QStringList names;
    if (!indexFieldNames.isEmpty()) {
        names = indexFieldNames.split(';', Qt::SkipEmptyParts);
        for (const TIndexDef& ix : structure.Indexes) {
            if (ix.Fields.size() >= names.size()) {
                bool prefix = true;
                for (int i = 0; i < names.size(); ++i)
                    prefix = prefix && ix.Fields[i].compare(names[i].trimmed(), Qt::CaseInsensitive) == 0;
                if (prefix) {
                    orderNoCase = ix.CaseInsensitive;
                    orderDesc = ix.Descending;
                    break;
                }
            }
        }
    } else {
        const TIndexDef* chosen = nullptr;
        for (const TIndexDef& ix : structure.Indexes) {
            if (indexName.isEmpty() ? ix.Primary : (!ix.Primary && ix.Name.compare(indexName, Qt::CaseInsensitive) == 0)) {
                chosen = &ix;
                break;
            }
        }
        if (!chosen && !indexName.isEmpty())
            throw EDatabaseError(QStringLiteral("%1: Index '%2' not found").arg(displayName(), indexName));
        if (chosen) {
            names = chosen->Fields;
            orderNoCase = chosen->CaseInsensitive;
            orderDesc = chosen->Descending;
            if (!chosen->LeadField.isEmpty()) {
                auto it = fieldIndex.constFind(chosen->LeadField.toLower());
                if (it == fieldIndex.constEnd() || it.value() >= storedCount)
                    throw EDatabaseError(
                        QStringLiteral("%1: Field '%2' not found").arg(displayName(), chosen->LeadField));
                orderLeadCol = it.value();
                orderLeadValue = chosen->LeadValue;
            }
        }
    }
    for (const QString& n : names) {
        auto it = fieldIndex.constFind(n.trimmed().toLower());
        if (it == fieldIndex.constEnd() || it.value() >= storedCount)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), n.trimmed()));
        orderCols.push_back(it.value());
    }
}

void TDataSet::bindFilter()
{
    boundFilter.reset();
    if (!filtered || filterText.trimmed().isEmpty() || !filterExpr)
        return;
    FilterExpression::Binding b;
    b.fieldIndex = [this](const QString& n) {
        auto it = fieldIndex.constFind(n.toLower());
        return it == fieldIndex.constEnd() || it.value() >= storedCount ? -1 : it.value();
    };
    b.fieldType = [this](int c) { return fields[size_t(c)]->DataType(); };
    b.caseInsensitive = filterNoCase;
    boundFilter = filterExpr->bind(b);
}

QStringList TDataSet::IndexNames() const
{
    QStringList n;
    for (const TIndexDef& ix : structure.Indexes)
        if (!ix.Primary)
            n << ix.Name;
    return n;
}

QStringList TDataSet::OrderFields() const
{
    QStringList n;
    for (int c : orderCols)
        n << fields[size_t(c)]->FieldName();
    return n;
}

void TDataSet::reorder()
{
    // A new order keeps the current row.
    const qint64 keep = curSeq;
    bindOrder();
    buildSql();
    invalidate();
    currentLinkValues(linkValues, linkRestricted);
    ensureKeys(false);
    int p = keep ? positionOf(keep) : -1;
    if (p >= 0)
        moveTo(p);
    else
        resetCursorToFirst();
    notify(TDataEvent::DataSetChanged);
}

void TDataSet::refilter()
{
    bindFilter();
    invalidate();
    resetCursorToFirst();
    notify(TDataEvent::DataSetChanged);
}

void TDataSet::SetIndexName(const QString& name)
{
    if (Active())
        checkBrowseMode();
    indexName = name;
    indexFieldNames.clear();
    if (Active())
        reorder();
}

void TDataSet::SetIndexFieldNames(const QString& f)
{
    if (Active())
        checkBrowseMode();
    indexFieldNames = f;
    indexName.clear();
    if (Active())
        reorder();
}

// ---- filter ----

void TDataSet::SetFilter(const QString& expression)
{
    // An expression that cannot be read is refused when it is set, naming it.
    std::shared_ptr<const FilterExpression> parsed;
    if (!expression.trimmed().isEmpty())
        parsed = FilterExpression::parse(expression);
    if (Active() && filtered)
        checkBrowseMode();
    const QString oldText = filterText;
    auto oldExpr = filterExpr;
    filterText = expression;
    filterExpr = parsed;
    if (Active() && filtered) {
        try {
            refilter();
        } catch (...) {
            // A filter that cannot be applied leaves the one before in force.
            filterText = oldText;
            filterExpr = oldExpr;
            refilter();
            throw;
        }
    }
}

void TDataSet::SetFiltered(bool f)
{
    if (f == filtered)
        return;
    if (Active())
        checkBrowseMode();
    filtered = f;
    if (Active()) {
        try {
            refilter();
        } catch (...) {
            filtered = !f;
            refilter();
            throw;
        }
    }
}

void TDataSet::SetFilterCaseInsensitive(bool ci)
{
    if (Active() && filtered)
        checkBrowseMode();
    filterNoCase = ci;
    if (Active() && filtered)
        refilter();
}

// ---- master link ----

void TDataSet::SetMasterSource(TDataSource* source)
{
    if (source && source->DataSet() == this)
        throw EDatabaseError(QStringLiteral("%1: A dataset cannot be its own master").arg(displayName()));
    if (Active())
        checkBrowseMode();
    masterLink.reset();
    masterSource = source;
    if (Active()) {
        if (masterSource) {
            masterLink = std::make_unique<MasterLink>(*this);
            masterSource->addLink(masterLink.get());
        }
        masterChanged();
    }
}

void TDataSet::SetMasterFields(const QString& f)
{
    if (Active())
        checkBrowseMode();
    masterFields = f.split(';', Qt::SkipEmptyParts);
    for (QString& s : masterFields)
        s = s.trimmed();
    if (Active())
        masterChanged();
}

void TDataSet::currentLinkValues(std::vector<Value>& out, bool& restricted) const
{
    out.clear();
    restricted = false;
    if (!masterSource || masterFields.isEmpty())
        return;
    TDataSet* m = masterSource->DataSet();
    if (!m || !m->Active() || !masterSource->Enabled())
        return;
    if (size_t(masterFields.size()) > orderCols.size())
        throw EDatabaseError(QStringLiteral("%1: The master fields %2 need an index of as many fields")
                                 .arg(displayName(), masterFields.join(';')));
    restricted = true;
    for (int i = 0; i < masterFields.size(); ++i) {
        TField& mf = m->FieldByName(masterFields[i]);
        const TField& df = *fields[size_t(orderCols[size_t(i)])];
        Value v = mf.value();
        // A master value of another type is read as the detail field would read it.
        if (!isNull(v) && (isTextType(df.DataType()) != isTextType(mf.DataType())))
            v = df.normalise(Value(mf.AsString()));
        else if (!isNull(v))
            v = df.normalise(v);
        out.push_back(v);
    }
}

void TDataSet::masterChanged()
{
    if (!Active())
        return;
    std::vector<Value> next;
    bool restricted = false;
    currentLinkValues(next, restricted);
    if (restricted == linkRestricted && next.size() == linkValues.size()) {
        bool same = true;
        for (size_t i = 0; i < next.size() && same; ++i)
            same = keyEqual(fields[size_t(orderCols[i])]->DataType(), next[i], linkValues[i], orderNoCase) &&
                   next[i].index() == linkValues[i].index();
        if (same && keysValid)
            return;
    }
    // A row begun under the old master and never typed into is dropped, not stored empty.
    if (state == TDataSetState::Insert && !modified)
        Cancel();
    else if (state == TDataSetState::Edit || state == TDataSetState::Insert)
        Post();
    linkValues = std::move(next);
    linkRestricted = restricted;
    invalidate();
    pos = 0; // the reload of the keys then reads the first row, where the cursor goes
    {
        // The keys and the first rows under one lock of the file.
        const bool together = conn && conn->beginReads();
        const sys::ScopeExit end([&] {
            if (together)
                conn->endReads();
        });
        resetCursorToFirst();
    }
    notify(TDataEvent::DataSetChanged);
}

bool TDataSet::linkMatches(const Row& row)
{
    if (!linkRestricted)
        return true;
    for (size_t i = 0; i < linkValues.size(); ++i) {
        const int c = orderCols[i];
        if (!keyEqual(fields[size_t(c)]->DataType(), row[size_t(c)], linkValues[i], orderNoCase))
            return false;
    }
    return true;
}

bool TDataSet::rowVisible(const Row& row)
{
    if (!linkMatches(row))
        return false;
    if (boundFilter && !boundFilter->matches([&](int c) -> const Value& { return row[size_t(c)]; }))
        return false;
    if (filtered && OnFilterRecord) {
        Row temp = row;
        temp.resize(fields.size());
        Row* saved = activeBuffer;
        const TDataSetState savedState = state;
        activeBuffer = &temp;
        state = TDataSetState::Filter;
        const sys::ScopeExit putBack([&] {
            activeBuffer = saved;
            state = savedState;
        });
        bool accept = true;
        OnFilterRecord(*this, accept);
        return accept;
    }
    return true;
}

// ---- keys and rows ----

QString TDataSet::orderClause() const
{
    if (!sqlOrder.isEmpty())
        return sqlOrder;
    QStringList parts;
    if (orderLeadCol >= 0)
        parts << tablestorage::leadTerm(fields[size_t(orderLeadCol)]->FieldName(), orderLeadValue);
    for (int c : orderCols) {
        QString p = quoteIdent(fields[size_t(c)]->FieldName());
        if (orderNoCase && isTextType(fields[size_t(c)]->DataType()))
            p += QStringLiteral(" COLLATE NOCASE");
        if (orderDesc)
            p += QStringLiteral(" DESC");
        parts << p;
    }
    parts << QStringLiteral("_seq");
    return parts.join(", ");
}

QString TDataSet::selectColumns() const
{
    if (!sqlColumns.isEmpty())
        return sqlColumns;
    QStringList c;
    c << QStringLiteral("_seq");
    for (int i = 0; i < storedCount; ++i)
        c << quoteIdent(fields[size_t(i)]->FieldName());
    return c.join(", ");
}

void TDataSet::buildSql()
{
    sqlColumns.clear();
    sqlOrder.clear();
    sqlColumns = selectColumns();
    sqlOrder = orderClause();
    QStringList cols, marks;
    for (int i = 0; i < storedCount; ++i) {
        cols << quoteIdent(fields[size_t(i)]->FieldName());
        marks << QStringLiteral("?");
    }
    sqlInsert = QStringLiteral("INSERT INTO t (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")).toStdString();
    updateSql.clear();
    partialWindowSql.clear();
    sqlReadRow = QStringLiteral("SELECT %1 FROM t WHERE _seq = ?").arg(sqlColumns).toStdString();
    for (int k = 0; k < 6; ++k)
        sqlWindow[k] = windowSql(sqlColumns, kWindowSizes[k]);
    keyCols.clear();
    keyNoCase = keyIsAutoInc = false;
    sqlKeyCheck.clear();
    for (const TIndexDef& ix : structure.Indexes) {
        if (!ix.Primary)
            continue;
        QStringList conds;
        for (const QString& name : ix.Fields) {
            const TField& f = FieldByName(name);
            keyCols.push_back(f.column);
            conds << quoteIdent(f.FieldName()) + QStringLiteral(" IS ?") +
                         (ix.CaseInsensitive && isTextType(f.DataType()) ? QStringLiteral(" COLLATE NOCASE") : QString());
        }
        keyNoCase = ix.CaseInsensitive;
        keyIsAutoInc = keyCols.size() == 1 && fields[size_t(keyCols[0])]->DataType() == TFieldType::AutoInc;
        sqlKeyCheck = QStringLiteral("SELECT 1 FROM t WHERE %1 AND _seq <> ? LIMIT 1")
                          .arg(conds.join(QStringLiteral(" AND ")))
                          .toStdString();
    }
}

const std::string& TDataSet::windowStatement(int rows)
{
    for (int k = 0; k < 5; ++k)
        if (rows <= kWindowSizes[k])
            return sqlWindow[k];
    return sqlWindow[5];
}

void TDataSet::invalidate()
{
    keysValid = false;
    positionsValid = false;
    cache.clear();
    windowStart = -1;
}

void TDataSet::loadKeys()
{
    windowStart = -1;
    keys.clear();
    positions.clear();
    positionsValid = false;
    const bool callback = filtered && OnFilterRecord;
    const bool needRows = boundFilter || callback;
    // The columns the visibility of a row depends on: all for a callback, else the filter's and
    // the link's.
    std::vector<int> rowCols;
    if (needRows) {
        std::vector<char> take(size_t(storedCount), callback ? 1 : 0);
        if (!callback) {
            for (const QString& name : filterExpr->fieldNames()) {
                auto it = fieldIndex.constFind(name.toLower());
                if (it != fieldIndex.constEnd() && it.value() < storedCount)
                    take[size_t(it.value())] = 1;
            }
            if (linkRestricted)
                for (size_t i = 0; i < linkValues.size(); ++i)
                    take[size_t(orderCols[i])] = 1;
        }
        for (int i = 0; i < storedCount; ++i)
            if (take[size_t(i)])
                rowCols.push_back(i);
    }
    QString where;
    if (linkRestricted) {
        QStringList conds;
        for (size_t i = 0; i < linkValues.size(); ++i) {
            const TField& f = *fields[size_t(orderCols[i])];
            QString c = quoteIdent(f.FieldName()) + QStringLiteral(" IS ?");
            if (orderNoCase && isTextType(f.DataType()))
                c += QStringLiteral(" COLLATE NOCASE");
            conds << c;
        }
        where = QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    }
    QStringList columns{QStringLiteral("_seq")};
    for (int c : rowCols)
        columns << quoteIdent(fields[size_t(c)]->FieldName());
    const QString sql =
        QStringLiteral("SELECT %1 FROM t%2 ORDER BY %3").arg(columns.join(QStringLiteral(", ")), where, orderClause());
    seenVersion = conn->dataVersion();
    seenLocal = conn->localChangeCount();
    Statement st = conn->prepare(sql);
    for (size_t i = 0; i < linkValues.size(); ++i)
        st.bind(int(i) + 1, linkValues[i]);
    if (!needRows) {
        while (st.step())
            keys.push_back(st.columnInt(0));
    } else {
        Row row(static_cast<size_t>(storedCount));
        while (st.step()) {
            for (size_t k = 0; k < rowCols.size(); ++k)
                row[size_t(rowCols[k])] = st.column(int(k) + 1, fields[size_t(rowCols[k])]->DataType());
            if (rowVisible(row))
                keys.push_back(st.columnInt(0));
        }
    }
    keysValid = true;
}

void TDataSet::ensureKeys(bool checkOtherProcesses)
{
    // Writes through another dataset on the same file, or by another program, make the keys old.
    if (keysValid && conn->localChangeCount() == seenLocal &&
        (!checkOtherProcesses || conn->dataVersion() == seenVersion))
        return;
    const qint64 keep = curSeq;
    const int oldPos = pos;
    cache.clear();
    loadKeys();
    if (state == TDataSetState::Insert)
        return;
    int p = keep ? positionOf(keep) : -1;
    if (p < 0 && !keys.empty()) {
        p = std::clamp(oldPos, 0, int(keys.size()) - 1);
        curSeq = keys[size_t(p)];
    }
    pos = p;
    if (p < 0)
        curSeq = 0;
    // The row gone or the table no longer empty: the cursor's record is the row now in its place.
    if (curSeq != keep && state == TDataSetState::Browse) {
        loadCurrent();
        if (!keys.empty())
            eof = bof = false;
    }
}

int TDataSet::positionOf(qint64 seq)
{
    if (!positionsValid) {
        positions.clear();
        positions.reserve(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            positions.insert(keys[i], int(i));
        positionsValid = true;
    }
    auto it = positions.constFind(seq);
    return it == positions.constEnd() ? -1 : it.value();
}

TDataSet::Row TDataSet::readRow(qint64 seq)
{
    Statement st = conn->prepare(sqlReadRow);
    st.bind(1, seq);
    Row row;
    if (st.step()) {
        row.resize(size_t(storedCount));
        for (int i = 0; i < storedCount; ++i)
            row[size_t(i)] = st.column(i + 1, fields[size_t(i)]->DataType());
    }
    return row;
}

const TDataSet::Row& TDataSet::fetchRow(int index, bool forward)
{
    const qint64 seq = keys[size_t(index)];
    if (!cache.isEmpty()) {
        auto it = cache.constFind(seq);
        if (it != cache.constEnd())
            return it.value();
    }
    // A window read before a column came into use lacks it: read again.
    if (windowStart >= 0 && index >= windowStart && index < windowStart + int(window.size()) &&
        !window[size_t(index - windowStart)].empty() && (!windowPartial || windowGeneration == usedGeneration))
        return window[size_t(index - windowStart)];

    // Read the window of rows around the one wanted, in the direction the cursor goes.
    const int from = forward ? index : std::max(0, index - kWindow + 1);
    const int to = std::min(int(keys.size()), from + kWindow);
    const int n = to - from;
    std::vector<std::pair<qint64, int>> bySeq;
    bySeq.reserve(size_t(n));
    for (int i = from; i < to; ++i)
        bySeq.emplace_back(keys[size_t(i)], i - from);
    std::sort(bySeq.begin(), bySeq.end());
    window.resize(size_t(n));
    for (Row& r : window)
        r.clear();
    windowStart = from;
    // Which columns to read: those read so far (and the order's), or all before anything was read.
    std::vector<int> cols;
    windowMissing.assign(size_t(storedCount), 0);
    bool anyUsed = false;
    for (int i = 0; i < storedCount; ++i)
        anyUsed = anyUsed || used[size_t(i)];
    if (anyUsed)
        for (int c : orderCols)
            markUsed(c);
    windowGeneration = usedGeneration;
    for (int i = 0; i < storedCount; ++i) {
        if (!anyUsed || used[size_t(i)])
            cols.push_back(i);
        else
            windowMissing[size_t(i)] = 1;
    }
    windowPartial = int(cols.size()) < storedCount;
    const std::string* partialSql = nullptr;
    if (windowPartial) {
        // Made once for each set of columns and size of window.
        const std::string& full = windowStatement(n);
        auto known = partialWindowSql.find({cols, &full});
        if (known == partialWindowSql.end()) {
            QStringList names{QStringLiteral("_seq")};
            for (int c : cols)
                names << quoteIdent(fields[size_t(c)]->FieldName());
            std::string sql = windowSql(names.join(", "), 0);
            sql.pop_back(); // reopen the IN list with the right number of marks
            sql += full.substr(full.find(" IN (") + 5);
            known = partialWindowSql.emplace(std::make_pair(cols, &full), std::move(sql)).first;
        }
        partialSql = &known->second;
    }
    Statement st = conn->prepare(partialSql ? *partialSql : windowStatement(n));
    int bound = 0;
    for (int i = from; i < to; ++i)
        st.bind(++bound, keys[size_t(i)]);
    const int size = st.parameterCount();
    for (int i = bound + 1; i <= size; ++i)
        st.bindNull(i);
    while (st.step()) {
        const qint64 s = st.columnInt(0);
        auto it = std::lower_bound(bySeq.begin(), bySeq.end(), std::pair<qint64, int>(s, -1));
        if (it == bySeq.end() || it->first != s)
            continue;
        Row& row = window[size_t(it->second)];
        row.resize(size_t(storedCount));
        for (size_t k = 0; k < cols.size(); ++k)
            row[size_t(cols[k])] = st.column(int(k) + 1, fields[size_t(cols[k])]->DataType());
    }
    const Row& wanted = window[size_t(index - from)];
    if (wanted.empty()) {
        // Deleted by someone else since the keys were read: an empty row stands in until reload.
        keysValid = false;
        windowStart = -1;
        static const Row gone;
        return gone;
    }
    return wanted;
}

void TDataSet::clearCurrent()
{
    current.assign(fields.size(), Value());
    currentPartial = false;
}

void TDataSet::loadMissingColumns()
{
    currentPartial = false;
    if (!curSeq || !conn)
        return;
    const Row full = readRow(curSeq);
    for (size_t i = 0; i < full.size() && i < missing.size(); ++i)
        if (missing[i])
            current[i] = full[i];
}

void TDataSet::loadCurrent()
{
    ++currentLoads;
    freshValid = false;
    if (pos < 0 || pos >= int(keys.size())) {
        clearCurrent();
        curSeq = 0;
        return;
    }
    curSeq = keys[size_t(pos)];
    const Row& row = fetchRow(pos, forwardHint);
    forwardHint = true;
    const bool fromWindow = windowStart >= 0 && pos >= windowStart && pos < windowStart + int(window.size()) &&
                            &row == &window[size_t(pos - windowStart)];
    current.resize(fields.size());
    for (size_t i = 0; i < current.size(); ++i)
        current[i] = i < row.size() ? row[i] : Value();
    currentPartial = fromWindow && windowPartial;
    if (currentPartial)
        missing = windowMissing;
    runCalc();
}

void TDataSet::noteFresh()
{
    freshValid = conn && !conn->isMemory() && conn->transactionOwner() && curSeq != 0 && !currentPartial &&
                 current.size() >= size_t(storedCount);
    if (!freshValid)
        return;
    freshSeq = curSeq;
    freshLocal = conn->localChangeCount();
    freshTransaction = conn->transactionCount();
}

bool TDataSet::currentIsFresh() const
{
    return freshValid && conn && conn->transactionOwner() && freshSeq == curSeq &&
           freshTransaction == conn->transactionCount() && freshLocal == conn->localChangeCount() &&
           !currentPartial && current.size() >= size_t(storedCount);
}

void TDataSet::runCalc()
{
    if (fields.size() == size_t(storedCount) && !OnCalcFields)
        return;
    for (size_t i = size_t(storedCount); i < activeBuffer->size(); ++i)
        (*activeBuffer)[i] = Value();
    if (!OnCalcFields)
        return;
    const TDataSetState saved = state;
    state = TDataSetState::CalcFields;
    const sys::ScopeExit putBack([&] { state = saved; });
    OnCalcFields(*this);
}

void TDataSet::moveTo(int index)
{
    pos = index;
    loadCurrent();
}

void TDataSet::resetCursorToFirst()
{
    const quint64 loadsBefore = currentLoads;
    ensureKeys(false);
    const int first = keys.empty() ? -1 : 0;
    // The keys' reload may have put the first row into the record already.
    const bool loaded = currentLoads != loadsBefore && pos == first && (first < 0 || curSeq == keys[0]);
    pos = first;
    if (!loaded)
        loadCurrent();
    bof = true;
    eof = keys.empty();
}

// ---- navigation ----

void TDataSet::First()
{
    checkBrowseMode();
    ensureKeys(true);
    moveTo(keys.empty() ? -1 : 0);
    bof = true;
    eof = keys.empty();
    notify(TDataEvent::DataSetScrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::Last()
{
    checkBrowseMode();
    ensureKeys(true);
    pos = keys.empty() ? -1 : int(keys.size()) - 1;
    forwardHint = false;
    loadCurrent();
    eof = true;
    bof = keys.empty();
    notify(TDataEvent::DataSetScrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

int TDataSet::MoveBy(int distance)
{
    checkBrowseMode();
    ensureKeys(false);
    if (keys.empty()) {
        bof = eof = true;
        return 0;
    }
    if (pos < 0 || pos >= int(keys.size()) || keys[size_t(pos)] != curSeq) {
        int p = curSeq ? positionOf(curSeq) : -1;
        pos = p >= 0 ? p : std::clamp(pos, 0, int(keys.size()) - 1);
    }
    const int target = std::clamp(pos + distance, 0, int(keys.size()) - 1);
    const int moved = target - pos;
    if (distance > 0)
        eof = moved < distance;
    if (distance < 0)
        bof = moved > distance;
    if (moved != 0) {
        if (distance > 0)
            bof = false;
        else
            eof = false;
        pos = target;
        forwardHint = distance > 0;
        loadCurrent();
        notify(TDataEvent::DataSetScrolled);
        if (AfterScroll)
            AfterScroll(*this);
    }
    return moved;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

bool TDataSet::IsEmpty() { return RecordCount() == 0; }

int TDataSet::RecordCount()
{
    checkActive();
    if (state == TDataSetState::Insert && !keysValid)
        return int(keys.size());
    ensureKeys(false);
    return int(keys.size());
}

int TDataSet::RecNo()
{
    checkActive();
    if (state == TDataSetState::Insert)
        return 0;
    ensureKeys(false);
    if (!curSeq)
        return 0;
    int p = positionOf(curSeq);
    if (p >= 0)
        pos = p;
    return p + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    ensureKeys(false);
    if (recNo < 1 || recNo > int(keys.size()))
        return;
    moveTo(recNo - 1);
    bof = eof = false;
    notify(TDataEvent::DataSetScrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::Refresh()
{
    checkBrowseMode();
    const qint64 keep = curSeq;
    const int oldPos = pos;
    invalidate();
    currentLinkValues(linkValues, linkRestricted);
    loadKeys();
    int p = keep ? positionOf(keep) : -1;
    if (p < 0 && !keys.empty())
        p = std::clamp(oldPos, 0, int(keys.size()) - 1);
    moveTo(p);
    bof = eof = keys.empty();
    notify(TDataEvent::DataSetChanged);
}

void TDataSet::GotoBookmark(TBookmark b)
{
    checkBrowseMode();
    ensureKeys(true);
    int p = positionOf(b);
    if (p < 0)
        throw EDatabaseError(QStringLiteral("%1: Record not found").arg(displayName()));
    moveTo(p);
    bof = eof = false;
    notify(TDataEvent::DataSetScrolled);
    if (AfterScroll)
        AfterScroll(*this);
}

TBookmark TDataSet::BookmarkAt(int index)
{
    checkActive();
    ensureKeys(false);
    return index >= 0 && index < int(keys.size()) ? keys[size_t(index)] : 0;
}

bool TDataSet::BookmarkValid(TBookmark b)
{
    if (!Active() || !b)
        return false;
    ensureKeys(false);
    return positionOf(b) >= 0;
}

bool TDataSet::FindKey(const QVariantList& values)
{
    checkBrowseMode();
    if (values.isEmpty() || size_t(values.size()) > orderCols.size())
        throw EDatabaseError(QStringLiteral("%1: FindKey needs 1 to %2 values of the index %3")
                                 .arg(displayName())
                                 .arg(orderCols.size())
                                 .arg(OrderFields().join(';')));
    ensureKeys(true);
    QStringList conds;
    std::vector<Value> bound;
    for (size_t i = 0; i < linkValues.size(); ++i) {
        const TField& f = *fields[size_t(orderCols[i])];
        conds << quoteIdent(f.FieldName()) + QStringLiteral(" IS ?") +
                     (orderNoCase && isTextType(f.DataType()) ? QStringLiteral(" COLLATE NOCASE") : QString());
        bound.push_back(linkValues[i]);
    }
    for (int i = 0; i < values.size(); ++i) {
        const TField& f = *fields[size_t(orderCols[size_t(i)])];
        Value v;
        try {
            v = f.normalise(convertToField(f, values[i]));
        } catch (const EDatabaseError&) {
            return false; // no row can hold a value its field cannot
        }
        conds << quoteIdent(f.FieldName()) + QStringLiteral(" IS ?") +
                     (orderNoCase && isTextType(f.DataType()) ? QStringLiteral(" COLLATE NOCASE") : QString());
        bound.push_back(v);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM t WHERE %2 ORDER BY %3")
                            .arg(selectColumns(), conds.join(QStringLiteral(" AND ")), orderClause());
    Statement st = conn->prepare(sql);
    for (size_t i = 0; i < bound.size(); ++i)
        st.bind(int(i) + 1, bound[i]);
    while (st.step()) {
        const qint64 seq = st.columnInt(0);
        const int p = positionOf(seq);
        if (p < 0)
            continue; // filtered out
        Row row(static_cast<size_t>(storedCount));
        for (int i = 0; i < storedCount; ++i)
            row[size_t(i)] = st.column(i + 1, fields[size_t(i)]->DataType());
        st.reset();
        if (cache.size() > kCacheLimit)
            cache.clear();
        cache.insert(seq, std::move(row));
        moveTo(p);
        bof = eof = false;
        notify(TDataEvent::DataSetScrolled);
        if (AfterScroll)
            AfterScroll(*this);
        return true;
    }
    return false;
}

bool TDataSet::Locate(const QString& names, const QVariantList& values, bool caseInsensitive)
{
    checkBrowseMode();
    const QStringList list = names.split(';', Qt::SkipEmptyParts);
    if (list.size() != values.size())
        throw EDatabaseError(QStringLiteral("%1: Locate needs one value per field").arg(displayName()));
    std::vector<int> cols;
    std::vector<Value> wanted;
    for (int i = 0; i < list.size(); ++i) {
        TField& f = FieldByName(list[i].trimmed());
        cols.push_back(f.column);
        if (f.column < storedCount)
            markUsed(f.column);
        try {
            wanted.push_back(f.normalise(convertToField(f, values[i])));
        } catch (const EDatabaseError&) {
            return false;
        }
    }
    ensureKeys(true);
    for (int p = 0; p < int(keys.size()); ++p) {
        const Row& row = fetchRow(p, true);
        if (row.empty())
            continue;
        bool match = true;
        for (size_t i = 0; i < cols.size() && match; ++i) {
            if (cols[i] >= storedCount)
                match = false;
            else
                match = keyEqual(fields[size_t(cols[i])]->DataType(), row[size_t(cols[i])], wanted[i], caseInsensitive);
        }
        if (match) {
            moveTo(p);
            bof = eof = false;
            notify(TDataEvent::DataSetScrolled);
            if (AfterScroll)
                AfterScroll(*this);
            return true;
        }
    }
    return false;
}

void TDataSet::withRecordAt(int index, const std::function<void()>& fn)
{
    checkActive();
    ensureKeys(false);
    if (index < 0 || index >= int(keys.size()))
        return;
    if (index == pos && state != TDataSetState::Insert) {
        fn();
        return;
    }
    Row temp(fields.size());
    const Row& row = fetchRow(index, true);
    const bool partial = windowPartial && windowStart >= 0 && index >= windowStart &&
                         index < windowStart + int(window.size()) && &row == &window[size_t(index - windowStart)];
    const Row full = partial ? readRow(keys[size_t(index)]) : Row();
    const Row& source = partial && !full.empty() ? full : row;
    for (size_t i = 0; i < source.size(); ++i)
        temp[i] = source[i];
    Row* saved = activeBuffer;
    activeBuffer = &temp;
    const sys::ScopeExit putBack([&] { activeBuffer = saved; });
    runCalc();
    fn();
}

// ---- changing rows ----

void TDataSet::LockRows()
{
    checkActive();
    ensureKeys(false);
    LockRows(std::vector<TBookmark>(keys.begin(), keys.end()));
}

void TDataSet::LockRows(const std::vector<TBookmark>& rows)
{
    checkActive();
    const QString key = lockKey();
    TSession* s = session();
    if (key.isEmpty() || !s || !s->InTransaction())
        return;
    // As an edit does: the file first, then the records.
    joinSessionTransaction();
    s->lockRecords(key, rows);
}

void TDataSet::Edit()
{
    checkActive();
    if (state == TDataSetState::Edit || state == TDataSetState::Insert)
        return;
    if (readOnly)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
    if (IsEmpty() || !curSeq) {
        Append();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(*this);
    const QString key = lockKey();
    TSession* s = session();
    if (!key.isEmpty() && s) {
        // Inside a transaction too: another program's edit would wait for the file and then
        // overwrite what the transaction committed.
        joinSessionTransaction();
        if (!s->lockRecord(key, curSeq))
            throw ERecordLocked();
        lockHeld = true;
    }
    // Edit what is in the file now, not what was read earlier: the record holds it already when
    // it is as this dataset last read or wrote it in the transaction.
    if (!currentIsFresh()) {
        Row fresh = readRow(curSeq);
        if (fresh.empty()) {
            if (lockHeld)
                releaseLock();
            invalidate();
            throw EDatabaseError(QStringLiteral("Record/Key deleted."));
        }
        currentPartial = false;
        current.assign(fields.size(), Value());
        for (size_t i = 0; i < fresh.size(); ++i)
            current[i] = fresh[i];
        cache.insert(curSeq, std::move(fresh));
    } else if (current.size() < fields.size()) {
        current.resize(fields.size());
    }
    original = current;
    state = TDataSetState::Edit;
    modified = false;
    noteFresh();
    runCalc();
    notify(TDataEvent::EditingChanged);
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::Append()
{
    checkBrowseMode();
    if (readOnly)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
    if (BeforeInsert)
        BeforeInsert(*this);
    insertReturnSeq = curSeq;
    original.swap(current); // kept for Cancel
    clearCurrent();
    state = TDataSetState::Insert;
    modified = false;
    // A new detail row belongs to the master's current row.
    if (linkRestricted)
        for (size_t i = 0; i < linkValues.size(); ++i)
            current[size_t(orderCols[i])] = linkValues[i];
    try {
        runCalc();
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        state = TDataSetState::Browse;
        current = original;
        modified = false;
        throw;
    }
    bof = eof = false;
    notify(TDataEvent::EditingChanged);
    if (AfterInsert)
        AfterInsert(*this);
}

void TDataSet::checkKeyUnique(qint64 exceptSeq)
{
    // The key's unique index refuses a duplicate value itself; only a key with a blank part needs
    // looking at, since the index lets blanks repeat while the original's keys do not.
    if (keyCols.empty() || keyIsAutoInc)
        return;
    bool blank = false;
    bool changed = state == TDataSetState::Insert;
    for (int c : keyCols) {
        const Value& v = current[size_t(c)];
        blank = blank || isNull(v);
        if (!changed && (v.index() != original[size_t(c)].index() ||
                         !keyEqual(fields[size_t(c)]->DataType(), v, original[size_t(c)], false)))
            changed = true;
    }
    if (!blank || !changed)
        return;
    Statement st = conn->prepare(sqlKeyCheck);
    int n = 0;
    for (int c : keyCols)
        st.bind(++n, current[size_t(c)]);
    st.bind(++n, exceptSeq);
    if (st.step())
        throw EKeyViolation();
}

void TDataSet::writeInsert()
{
    // Auto-increment fields are given by the table unless the row brings its own value (copies keep theirs).
    for (int i = 0; i < storedCount; ++i) {
        if (fields[size_t(i)]->DataType() == TFieldType::AutoInc) {
            Value& v = current[size_t(i)];
            std::optional<qint64> given;
            if (!isNull(v))
                given = std::get<qint64>(v);
            else
                givenAutoInc.push_back(i);
            v = conn->nextAutoInc(given);
        }
    }
    checkKeyUnique(0);
    Statement st = conn->prepare(sqlInsert);
    for (int i = 0; i < storedCount; ++i)
        st.bindStatic(i + 1, current[size_t(i)]);
    st.step();
    curSeq = conn->lastInsertRowId();
}

namespace {

// Plainly the same value: what the full comparison would find unchanged, found cheaply.
bool plainlySame(const Value& a, const Value& b)
{
    if (a.index() != b.index())
        return false;
    if (const double* x = std::get_if<double>(&a))
        return *x == std::get<double>(b);
    if (const qint64* x = std::get_if<qint64>(&a))
        return *x == std::get<qint64>(b);
    if (const QString* x = std::get_if<QString>(&a))
        return *x == std::get<QString>(b);
    return isNull(a);
}

} // namespace

void TDataSet::writeUpdate()
{
    checkKeyUnique(curSeq);
    std::vector<int> changed;
    for (int i = 0; i < storedCount; ++i) {
        const Value& a = current[size_t(i)];
        const Value& b = original[size_t(i)];
        if (plainlySame(a, b))
            continue;
        if (a.index() != b.index() || (!isNull(a) && compare(fields[size_t(i)]->DataType(), a, b) != 0) ||
            (std::holds_alternative<QString>(a) && std::get<QString>(a) != std::get<QString>(b)))
            changed.push_back(i);
    }
    if (changed.empty())
        return;
    // The statement of each set of changed fields is made once.
    auto known = updateSql.find(changed);
    if (known == updateSql.end()) {
        QStringList sets;
        for (int i : changed)
            sets << quoteIdent(fields[size_t(i)]->FieldName()) + QStringLiteral(" = ?");
        known = updateSql.emplace(changed, QStringLiteral("UPDATE t SET %1 WHERE _seq = ?")
                                               .arg(sets.join(", "))
                                               .toStdString())
                    .first;
    }
    Statement st = conn->prepare(known->second);
    int n = 0;
    for (int i : changed)
        st.bind(++n, current[size_t(i)]);
    st.bind(++n, curSeq);
    st.step();
    if (conn->changes() == 0)
        throw EDatabaseError(QStringLiteral("Record/Key deleted."));
}

void TDataSet::releaseLock()
{
    if (!lockHeld)
        return;
    lockHeld = false;
    TSession* s = session();
    const QString key = lockKey();
    if (s && !key.isEmpty())
        s->unlockRecord(key, curSeq);
}

void TDataSet::Post()
{
    checkActive();
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        return;
    // Text still in a control belongs to the record; this goes out even while controls are disabled.
    if (sources.size() == 1) {
        sources.front()->notify(TDataEvent::UpdateRecord, nullptr);
    } else {
        std::vector<TDataSource*> copy = sources;
        for (TDataSource* s : copy)
            s->notify(TDataEvent::UpdateRecord, nullptr);
    }
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        return;
    if (BeforePost)
        BeforePost(*this);
    for (int i = 0; i < storedCount; ++i)
        if (fields[size_t(i)]->Required() && isNull(current[size_t(i)]) &&
            fields[size_t(i)]->DataType() != TFieldType::AutoInc)
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(fields[size_t(i)]->FieldName()));
    joinSessionTransaction();
    const bool inserting = state == TDataSetState::Insert;
    givenAutoInc.clear();
    const quint64 localBefore = conn->localChangeCount();
    try {
        conn->writeAtomically([&] {
            if (inserting)
                writeInsert();
            else
                writeUpdate();
        });
    } catch (...) {
        // Nothing was stored: the row stays in edit as the user left it.
        if (inserting) {
            for (int c : givenAutoInc)
                current[size_t(c)] = Value();
            curSeq = 0;
        }
        throw;
    }
    if (!inserting)
        releaseLock();
    // Only this write since the row was read for the edit: the file holds the row as it stands.
    const bool onlyThisWrite = !inserting && freshValid && freshSeq == curSeq && freshLocal == localBefore &&
                               conn->localChangeCount() == localBefore + 1;
    const quint64 loadsBefore = currentLoads;
    afterWrite(ownWrite(localBefore));
    if (onlyThisWrite && curSeq == freshSeq && currentLoads == loadsBefore)
        noteFresh();
    else
        freshValid = false;
    state = TDataSetState::Browse;
    modified = false;
    notify(TDataEvent::DataSetChanged);
    if (AfterPost)
        AfterPost(*this);
}

bool TDataSet::ownWrite(quint64 localBefore)
{
    // True when the keys were current before this dataset's write and nobody else wrote since.
    const bool own = keysValid && seenLocal == localBefore && conn->localChangeCount() <= localBefore + 1;
    if (own)
        seenLocal = conn->localChangeCount();
    return own;
}

void TDataSet::afterWrite(bool ownStampOnly)
{
    // Keep the cursor in step with what was written instead of reading everything again.
    const bool wasInsert = state == TDataSetState::Insert;
    const bool visible = rowVisible(current);
    if (cache.size() > kCacheLimit)
        cache.clear();
    if (wasInsert) {
        if (!visible) {
            curSeq = insertReturnSeq;
            keysValid = keysValid && ownStampOnly;
            if (keysValid) {
                int p = curSeq ? positionOf(curSeq) : -1;
                pos = p;
                loadCurrent();
            } else {
                ensureKeys(false);
                loadCurrent();
            }
            bof = eof = keys.empty();
            return;
        }
        // The new row's place is found when the cursor next needs it.
        keysValid = false;
        windowStart = -1;
        positionsValid = false;
        pos = -1;
        bof = eof = false;
        runCalc();
        return;
    }
    // An edited row.
    // The row as stored goes into the cache, over the copy there when there is one.
    const auto cacheStored = [this] {
        Row& cached = cache[curSeq];
        cached.assign(current.begin(), current.begin() + storedCount);
    };
    bool orderChanged = false;
    for (int c : orderCols)
        if (!keyEqual(fields[size_t(c)]->DataType(), current[size_t(c)], original[size_t(c)], false))
            orderChanged = true;
    if (orderLeadCol >= 0 && !keyEqual(fields[size_t(orderLeadCol)]->DataType(),
                                       current[size_t(orderLeadCol)], original[size_t(orderLeadCol)], false))
        orderChanged = true;
    if (!ownStampOnly) {
        cacheStored();
        if (!visible) {
            // Let the reload put the cursor on the row that took its place.
            const int oldPos = pos;
            keysValid = false;
            curSeq = 0;
            ensureKeys(false);
            pos = keys.empty() ? -1 : std::clamp(oldPos, 0, int(keys.size()) - 1);
            eof = oldPos >= int(keys.size());
            loadCurrent();
        } else {
            keysValid = false;
            ensureKeys(false);
            pos = positionOf(curSeq);
            runCalc();
        }
        return;
    }
    if (!visible) {
        const int p = positionOf(curSeq);
        if (p >= 0) {
            keys.erase(keys.begin() + p);
            windowStart = -1;
            positionsValid = false;
        }
        cache.remove(curSeq);
        if (keys.empty()) {
            pos = -1;
            bof = eof = true;
        } else if (p >= int(keys.size()) || p < 0) {
            pos = int(keys.size()) - 1;
            eof = true;
        } else {
            pos = p;
        }
        loadCurrent();
        return;
    }
    // A row of the window is kept there, so a walk that edits row after row does not pile copies
    // into the cache; the cache would win over the window, so it gives the row up.
    if (!orderChanged && windowStart >= 0 && pos >= windowStart && pos < windowStart + int(window.size()) &&
        keys[size_t(pos)] == curSeq && !window[size_t(pos - windowStart)].empty()) {
        window[size_t(pos - windowStart)].assign(current.begin(), current.begin() + storedCount);
        cache.remove(curSeq);
    } else {
        cacheStored();
    }
    if (orderChanged) {
        keysValid = false;
        ensureKeys(false);
        pos = positionOf(curSeq);
    }
    runCalc();
}

void TDataSet::Cancel()
{
    checkActive();
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    const bool inserting = state == TDataSetState::Insert;
    if (!inserting)
        releaseLock();
    state = TDataSetState::Browse;
    modified = false;
    if (inserting) {
        curSeq = insertReturnSeq;
        ensureKeys(false);
        int p = curSeq ? positionOf(curSeq) : -1;
        if (p < 0 && !keys.empty())
            p = 0;
        moveTo(p);
        bof = eof = keys.empty();
    } else {
        current = original;
        runCalc();
    }
    notify(TDataEvent::DataSetChanged);
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Delete()
{
    checkActive();
    if (state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (readOnly)
        throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
    if (IsEmpty() || !curSeq)
        throw EDatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(displayName()));
    if (BeforeDelete)
        BeforeDelete(*this);
    TSession* s = session();
    const QString key = lockKey();
    joinSessionTransaction();
    if (s && !key.isEmpty() && s->locks().lockedByOther(key, curSeq, s->SessionName()))
        throw ERecordLocked();
    const qint64 seq = curSeq;
    const quint64 localBefore = conn->localChangeCount();
    conn->writeAtomically([&] {
        Statement st = conn->prepare(QStringLiteral("DELETE FROM t WHERE _seq = ?"));
        st.bind(1, seq);
        st.step();
    });
    if (lockHeld)
        releaseLock();
    state = TDataSetState::Browse;
    modified = false;
    cache.remove(seq);
    const bool own = ownWrite(localBefore);
    int p = keysValid ? positionOf(seq) : -1;
    if (own && p >= 0) {
        keys.erase(keys.begin() + p);
        windowStart = -1;
        positionsValid = false;
    } else {
        p = pos;
        keysValid = false;
        curSeq = 0;
        ensureKeys(false);
    }
    // The next row becomes current; after the last row the cursor stays at the end.
    if (keys.empty()) {
        pos = -1;
        bof = eof = true;
    } else if (p < 0 || p >= int(keys.size())) {
        pos = int(keys.size()) - 1;
        eof = true;
        bof = false;
    } else {
        pos = p;
        bof = eof = false;
    }
    loadCurrent();
    notify(TDataEvent::DataSetChanged);
    if (AfterDelete)
        AfterDelete(*this);
}
