/*
 * Limits this dataset to the rows that belong to the master's current row, and tests whether a
 * single row is to be shown. The i-th master field is paired with the i-th column of the current
 * order, and the master's values are kept in linkValues. When the master moves, masterChanged
 * reads them again and reloads the keys only if they differ. Row tests go through rowVisible,
 * which applies the link, then the filter expression, then the OnFilterRecord handler.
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

// ---- master link ----

void TDataSet::SetMasterSource(TDataSource* source)
{
    if (source && source->DataSet() == this)
        throw EDatabaseError(QStringLiteral("%1: A dataset cannot be its own master").arg(displayName()));
    if (Active())
        checkBrowseMode();
    // The old link is dropped before the source is replaced. A closed dataset only remembers the
    // source, and Open makes the link.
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

// An empty `out` with `restricted` false means that no link is in force and all rows pass it. That
// is also the result when the master is closed or its source is disabled.
void TDataSet::currentLinkValues(std::vector<Value>& out, bool& restricted) const
{
    out.clear();
    restricted = false;
    if (!masterSource || masterFields.isEmpty())
        return;
    TDataSet* m = masterSource->DataSet();
    if (!m || !m->Active() || !masterSource->Enabled())
        return;
    // The order may have more columns than there are master fields, but not fewer: two master
    // fields work with a three-column index, where the third column stays free.
    if (size_t(masterFields.size()) > orderCols.size())
        throw EDatabaseError(QStringLiteral("%1: The master fields %2 need an index of as many fields")
                                 .arg(displayName(), masterFields.join(';')));
    restricted = true;
    for (int i = 0; i < masterFields.size(); ++i) {
        TField& mf = m->FieldByName(masterFields[i]);
        const TField& df = *fields[size_t(orderCols[size_t(i)])];
        // A master number 42 linked to a text field goes through the text "42" before it is
        // normalised; a null stays null.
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
    // The same values mean there is nothing to reload, unless the keys were invalidated in the
    // meantime. Comparing index() as well makes a change in the kind of value count, even where
    // keyEqual sees the two as equal.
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
        postRow();
    // Replaced only after the pending row has been cancelled or posted, so that this happens under
    // the old link values.
    linkValues = std::move(next);
    linkRestricted = restricted;
    invalidate();
    pos = 0; // the reload of the keys then reads the first row, where the cursor goes
    {
        // The keys and the first rows under one lock of the file.
        const bool together = conn && conn->beginReads();
        // Ends the shared read even if the reload throws, but only if beginReads had started one.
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
    // The expression reads straight from the row, without touching the dataset's state.
    if (boundFilter && !boundFilter->matches([&](int c) -> const Value& { return row[size_t(c)]; }))
        return false;
    if (filtered && OnFilterRecord) {
        // The handler reads through the dataset's fields, so a copy widened to hold the calculated
        // columns becomes the active buffer while it runs. The buffer and state are put back even
        // if it throws.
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
        // A handler that leaves the flag alone keeps the row.
        bool accept = true;
        OnFilterRecord(*this, accept);
        return accept;
    }
    return true;
}
