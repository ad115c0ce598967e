/*
 * Moves the cursor over `keys`, the ordered list of row ids, and finds rows by number, bookmark,
 * index key or field values. `pos` is a zero-based place in that list, while curSeq is the id of
 * the current row, which lets a row be found again after the list was reloaded. Moving methods
 * call checkBrowseMode first, then bring the keys up to date, load the row, set bof and eof, and
 * notify last. withRecordAt instead lends another row to a callback and leaves the cursor where it
 * is.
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

// ---- navigation ----

void TDataSet::First()
{
    checkBrowseMode();
    ensureKeys(true);
    // On an empty list the position is -1, and both bof and eof end up true.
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
    // The key list may have changed since the last move. The cursor is first put back on its own
    // row or, if that row is gone, on the nearest valid place to the old one, and the distance
    // counts from there.
    if (pos < 0 || pos >= int(keys.size()) || keys[size_t(pos)] != curSeq) {
        int p = curSeq ? positionOf(curSeq) : -1;
        pos = p >= 0 ? p : std::clamp(pos, 0, int(keys.size()) - 1);
    }
    // With 10 rows and pos 7, MoveBy(5) is held at 9, so `moved` is 2; being less than 5, it sets
    // eof.
    const int target = std::clamp(pos + distance, 0, int(keys.size()) - 1);
    const int moved = target - pos;
    if (distance > 0)
        eof = moved < distance;
    // Landing exactly on the first row does not set bof: from pos 1, Prior moves -1 as asked. The
    // next Prior moves 0, which is greater than -1, and sets it.
    if (distance < 0)
        bof = moved > distance;
    // A step that goes nowhere changes only the flags; it loads no row, sends no notification and
    // does not call AfterScroll.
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
    // During an insert an outdated key list is counted as it stands instead of being reloaded.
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
    // Row numbers start at 1, so a row that is not in the list (-1) gives 0, the same answer as
    // for no current row or an insert.
    return p + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    checkBrowseMode();
    ensureKeys(false);
    // A number out of range is ignored and the cursor stays put; GotoBookmark, in contrast, throws
    // when its row is not in the list.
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
    // The id and the position are both saved, because the row itself may be gone after the reload.
    // If pos was 8 and 5 rows remain, the cursor goes to index 4.
    const qint64 keep = curSeq;
    const int oldPos = pos;
    invalidate();
    // Read again before the keys are loaded, so the new list follows the master's present values.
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
    // A bookmark is the row id itself, and 0 stands for no row, which BookmarkValid rejects.
    return index >= 0 && index < int(keys.size()) ? keys[size_t(index)] : 0;
}

bool TDataSet::BookmarkValid(TBookmark b)
{
    if (!Active() || !b)
        return false;
    ensureKeys(false);
    return positionOf(b) >= 0;
}

// Asks the database for rows whose leading index columns equal the values, then moves to the first
// one that is also in `keys`. Fewer values than index columns are allowed. They count from the
// first index column, so under a master link they include the linked columns.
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
        // In SQLite, IS also matches null with null, which = would not.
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
    // The query uses the dataset's own order, so the first hit found in `keys` is also the first
    // in display order.
    const QString sql = QStringLiteral("SELECT %1 FROM t WHERE %2 ORDER BY %3")
                            .arg(selectColumns(), conds.join(QStringLiteral(" AND ")), orderClause());
    Statement st = conn->prepare(sql);
    // SQL parameters count from 1. The values were appended in step with the conditions, and that
    // pairing must be kept.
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
        // Reset before moveTo and the callbacks, so the query is not left half read while they
        // run.
        st.reset();
        if (cache.size() > kCacheLimit)
            cache.clear();
        // The row just read goes into the cache before the move. Clearing a full cache has to come
        // first, or it would drop this row too.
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
    // Tries the rows from the top in display order, not from the cursor. A row that comes back
    // empty is skipped, and a calculated column does not match any value.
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
    // The current row is already loaded, so no copy is needed. During an insert, pos does not
    // stand for the row being typed, and the copy is made.
    if (index == pos && state != TDataSetState::Insert) {
        fn();
        return;
    }
    Row temp(fields.size());
    const Row& row = fetchRow(index, true);
    // A row in the window may hold only some of its columns. The address test tells whether this
    // row came from there; if so it is read again in full, and the partial one serves only if that
    // read returns nothing.
    const bool partial = windowPartial && windowStart >= 0 && index >= windowStart &&
                         index < windowStart + int(window.size()) && &row == &window[size_t(index - windowStart)];
    const Row full = partial ? readRow(keys[size_t(index)]) : Row();
    const Row& source = partial && !full.empty() ? full : row;
    for (size_t i = 0; i < source.size(); ++i)
        temp[i] = source[i];
    Row* saved = activeBuffer;
    // Fields now read from the copy, so runCalc fills the calculated columns there, not in the
    // current row.
    activeBuffer = &temp;
    const sys::ScopeExit putBack([&] { activeBuffer = saved; });
    runCalc();
    fn();
}
