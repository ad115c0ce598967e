/*
 * Opens and closes the dataset and chooses the order and filter its rows are read with. Open
 * builds the fields first, since bindOrder and bindFilter look names up in fieldIndex, then builds
 * the SQL, takes the master's values and goes to the first row. Setting an index or filter on an
 * open dataset binds it again, invalidates the keys and places the cursor anew; on a closed one it
 * is only remembered for the next Open. If opening fails, the dataset ends up closed.
 */
#include "dataset.h"

#include <algorithm>

#include "dataset_parts.h"
#include "errors.h"
#include "filter.h"
#include "lock_registry.h"
#include "platform/system/scope_exit.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

using namespace tablevalues;
using tablestorage::quoteIdent;
using namespace datasetparts;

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
            // Declared fields are checked only by name. Declaring B and A over a table of A, B, C
            // gives the columns A 0, B 1, C 2, and an object is kept only if its type matches too.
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
        // One entry for each stored column, so it has to wait until buildFields has set
        // storedCount.
        used.assign(size_t(storedCount), 0);
        currentPartial = false;
    } catch (...) {
        // The state is not yet Browse at this point, so releasing the store and connection is
        // enough here.
        closeStore();
        conn.reset();
        throw;
    }
    state = TDataSetState::Browse;
    invalidate();
    // Close does not itself drop the link, so a later Open may find it already there and must not
    // register a second one.
    if (masterSource && !masterLink) {
        masterLink = std::make_unique<MasterLink>(*this);
        masterSource->addLink(masterLink.get());
    }
    try {
        // Taken before the first read, so a detail dataset starts out with only its master's rows.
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
    // Sent once everything is cleared, so listeners find the dataset inactive. BeforeClose, in
    // contrast, runs while the row can still be read.
    notify(TDataEvent::ActiveChanged);
    if (AfterClose)
        AfterClose(*this);
}

// Turns the chosen index into column numbers and flags. Field names set directly win over an index
// name; with neither, the primary index is used, and without a primary the order has no columns.
void TDataSet::bindOrder()
{
    orderCols.clear();
    orderNoCase = orderDesc = false;
    orderLeadCol = -1;
    orderLeadValue.clear();
    QStringList names;
    if (!indexFieldNames.isEmpty()) {
        names = indexFieldNames.split(';', Qt::SkipEmptyParts);
        // The first index that begins with the given fields lends its case rule and direction:
        // "City" matches an index on City;Name. If none matches, the fields still give an
        // ascending, case-sensitive order.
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
            // A search by name passes over the primary index, which is chosen by leaving the name
            // empty.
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
        // Only stored columns can order rows, since a calculated field has no column in the table
        // to sort by.
        if (it == fieldIndex.constEnd() || it.value() >= storedCount)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), n.trimmed()));
        orderCols.push_back(it.value());
    }
}

void TDataSet::bindFilter()
{
    boundFilter.reset();
    // With no bound filter, rowVisible skips the expression test; an OnFilterRecord handler still
    // applies when `filtered` is set.
    if (!filtered || filterText.trimmed().isEmpty() || !filterExpr)
        return;
    FilterExpression::Binding b;
    b.fieldIndex = [this](const QString& n) {
        auto it = fieldIndex.constFind(n.toLower());
        // Unknown and calculated names both give -1, so an expression can refer to stored columns
        // only.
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
    // Link values belong to the order's columns, so they are read again for the new order. This
    // throws if the new index has fewer columns than there are master fields.
    currentLinkValues(linkValues, linkRestricted);
    ensureKeys(false);
    int p = keep ? positionOf(keep) : -1;
    if (p >= 0)
        moveTo(p);
    else
        resetCursorToFirst();
    notify(TDataEvent::DataSetChanged);
}

// Unlike reorder, this goes to the first row, without looking for the one that was current.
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
    // Cleared because bindOrder would otherwise go on preferring the field names to the new index.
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
    // Parsed before anything is changed, so a text that fails to parse leaves the old filter
    // untouched. Blank text gives no expression.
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
            // The failed attempt may have left the keys invalid or the new filter bound, so the
            // old one is bound again and its rows reloaded before the error is passed on.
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
            // Goes back to the earlier setting and its rows before the error reaches the caller.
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
    // The case rule is handed over when the filter is bound, so the parsed expression can be used
    // again as it is.
    filterNoCase = ci;
    if (Active() && filtered)
        refilter();
}
