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
    if (conn && conn->transactionOwner()) {
        editsInTransaction = true;
        editTransaction = conn->transactionCount();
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
    heldSaved = false;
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

void TDataSet::eraseKeyAt(int p)
{
    keys.erase(keys.begin() + p);
    positionsValid = false;
    // The window keeps the rows it holds: a walk that moves row after row out of view reads the
    // next from it, not a new window each time.
    if (windowStart >= 0) {
        if (p < windowStart)
            --windowStart;
        else if (p < windowStart + int(window.size()))
            window.erase(window.begin() + (p - windowStart));
        if (window.empty())
            windowStart = -1;
    }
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
    if (postsHeld > 0 && state == TDataSetState::Edit) {
        // Held: the figures as the write would leave them, the row still in edit.
        runCalc();
        heldRow.assign(current.begin(), current.begin() + storedCount);
        heldSaved = true;
        return;
    }
    postRow();
}

void TDataSet::postHeld()
{
    if (state != TDataSetState::Edit) {
        if (state == TDataSetState::Insert)
            Cancel();
        return;
    }
    if (!heldSaved) {
        Cancel();
        return;
    }
    std::copy(heldRow.begin(), heldRow.end(), current.begin());
    runCalc();
    postRow();
}

void TDataSet::postRow()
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
    const bool windowWasFresh = windowIsFresh();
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
    const bool own = ownWrite(localBefore);
    afterWrite(own);
    // Only this write since the window was read, and afterWrite copied the row into it.
    if (own && windowWasFresh && windowFresh && conn->localChangeCount() == localBefore + 1)
        windowLocal = conn->localChangeCount();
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
            eraseKeyAt(p);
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
        eraseKeyAt(p);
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
