/*
 * Reads rows in two stages: first the ordered list of row numbers in `keys`, then windows of up to
 * 256 rows around the cursor, from which loadCurrent copies one row into `current`. buildSql must
 * have made the statement texts before anything is read. ensureKeys compares the connection's
 * change counts with those noted at the last load and calls loadKeys when they differ, then puts
 * the cursor back on its row. A window may hold only the columns used so far; loadMissingColumns
 * fetches the rest of the current row later. The fresh marks record that a whole row was read in
 * the transaction still running.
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

// ---- keys and rows ----

QString TDataSet::orderClause() const
{
    if (!sqlOrder.isEmpty())
        return sqlOrder;
    QStringList parts;
    // The lead term stands before the order's columns, so it decides first and they only sort
    // within it.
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
    // The row number settles ties, so rows with equal order values come in the same sequence at
    // every load. It stays ascending even when orderDesc is set.
    parts << QStringLiteral("_seq");
    return parts.join(", ");
}

QString TDataSet::selectColumns() const
{
    if (!sqlColumns.isEmpty())
        return sqlColumns;
    QStringList c;
    // The row number is result column 0, so stored field i is found at i + 1; readRow counts on
    // this.
    c << QStringLiteral("_seq");
    for (int i = 0; i < storedCount; ++i)
        c << quoteIdent(fields[size_t(i)]->FieldName());
    return c.join(", ");
}

void TDataSet::buildSql()
{
    keysSqlValid = false;
    // Both texts must be empty before the two calls below, which return a kept text when there is
    // one and would hand back the old columns and order.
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
    // Entries are found by the address of a sqlWindow string. Those addresses stay the same when
    // the texts are made anew below, so an old entry would still be found and read with the old
    // statement.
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
            // IS matches blank with blank where = would not, which agrees with keyEqual.
            conds << quoteIdent(f.FieldName()) + QStringLiteral(" IS ?") +
                         (ix.CaseInsensitive && isTextType(f.DataType()) ? QStringLiteral(" COLLATE NOCASE") : QString());
        }
        keyNoCase = ix.CaseInsensitive;
        keyIsAutoInc = keyCols.size() == 1 && fields[size_t(keyCols[0])]->DataType() == TFieldType::AutoInc;
        // The last mark takes the row's own number, so an edited row is not found as its own
        // duplicate. A key on A and B gives A IS ? AND B IS ? AND _seq <> ?, three values to bind
        // in that order.
        sqlKeyCheck = QStringLiteral("SELECT 1 FROM t WHERE %1 AND _seq <> ? LIMIT 1")
                          .arg(conds.join(QStringLiteral(" AND ")))
                          .toStdString();
    }
}

// Picks the smallest size that holds the rows: 9 rows take the statement for 16, and anything
// above 128 the one for 256. fetchRow fills the marks left over.
const std::string& TDataSet::windowStatement(int rows)
{
    for (int k = 0; k < 5; ++k)
        if (rows <= kWindowSizes[k])
            return sqlWindow[k];
    return sqlWindow[5];
}

// Reads nothing itself; the next ensureKeys does. `pos` and `curSeq` are left alone so that it can
// find the same row again.
void TDataSet::invalidate()
{
    keysValid = false;
    positionsValid = false;
    cache.clear();
    windowStart = -1;
}

// Fills `keys` in one of three ways: together with the first window for a small detail, alone when
// SQL decides which rows belong, or with the columns a filter needs, each row then tested by
// rowVisible. The row cache is not cleared here, so the caller has to do it.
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
            // Link value i belongs to orderCols[i]: the linked fields are the leading columns of
            // the order, and there can be no more of them than order columns.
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
    // A detail of a few rows for each master row (an employee's record, his leave rows) reads
    // them with its keys: one statement for each move of the master, not two.
    const bool withRows = !needRows && linkRestricted && linkedRows <= kLinkedRows;
    std::vector<int> windowCols;
    if (withRows)
        chooseWindowColumns(windowCols);
    // The statement is made again only when what it reads changes: a detail's keys are loaded at
    // every move of its master.
    const std::vector<int>& selected = withRows ? windowCols : rowCols;
    const QString order = orderClause();
    // Link values are bound, not written into the text, so a master moving from key 5 to key 6
    // leaves all four parts equal and the text is used again.
    if (!keysSqlValid || keysSqlColumns != selected || keysSqlWhere != where || keysSqlOrder != order) {
        QStringList columns{QStringLiteral("_seq")};
        for (int c : selected)
            columns << quoteIdent(fields[size_t(c)]->FieldName());
        keysSql = QStringLiteral("SELECT %1 FROM t%2 ORDER BY %3")
                      .arg(columns.join(QStringLiteral(", ")), where, order)
                      .toStdString();
        keysSqlColumns = selected;
        keysSqlWhere = where;
        keysSqlOrder = order;
        keysSqlValid = true;
    }
    // Noted before the select, so a change that arrives during or after the read makes the counts
    // differ and the next ensureKeys loads again. Noted afterwards, such a change could go unseen.
    seenVersion = conn->dataVersion();
    seenLocal = conn->localChangeCount();
    Statement st = conn->prepare(keysSql);
    for (size_t i = 0; i < linkValues.size(); ++i)
        st.bind(int(i) + 1, linkValues[i]);
    if (withRows) {
        window.clear();
        while (st.step()) {
            keys.push_back(st.columnInt(0));
            // The keys must be complete though the window is full: 300 linked rows give 300 keys
            // and 256 rows, and fetchRow reads the others when the cursor gets there.
            if (window.size() >= size_t(kWindow))
                continue;
            // The row has its full size even when few columns are read, because an empty row means
            // one that was not found.
            Row& row = window.emplace_back(size_t(storedCount));
            for (size_t k = 0; k < windowCols.size(); ++k)
                row[size_t(windowCols[k])] = st.column(int(k) + 1, fields[size_t(windowCols[k])]->DataType());
        }
        windowStart = window.empty() ? -1 : 0;
        // The count decides how the next master row is read. The branch for keys alone updates it
        // too, so a link that met one long detail can return to reading rows with keys.
        linkedRows = int(keys.size());
    } else if (!needRows) {
        while (st.step())
            keys.push_back(st.columnInt(0));
        if (linkRestricted)
            linkedRows = int(keys.size());
    } else {
        // One row serves for all. Columns not selected stay blank in it, so whatever rowVisible
        // looks at must have been put in rowCols above.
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

// Renews the keys when they are old and keeps the cursor on the same row where it can. If that row
// is gone, the cursor keeps its position within the new range: at position 4 of five rows, with
// the last one deleted, clamp gives 3, the new last row.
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
    // During an insert only the keys are renewed; the cursor and the record being entered stay as
    // they are.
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
        // Done in Browse only, since loading would overwrite the values of a row being edited.
        loadCurrent();
        if (!keys.empty())
            eof = bof = false;
    }
}

// The first call after a load goes through all keys to build the index; later ones are a single
// lookup. Gives -1 for a row that is not among the keys.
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

// Reads one whole row past cache and window. An empty result means the row no longer exists.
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

void TDataSet::chooseWindowColumns(std::vector<int>& cols)
{
    // Which columns to read: those read so far (and the order's), or all before anything was read.
    cols.clear();
    windowMissing.assign(size_t(storedCount), 0);
    bool anyUsed = false;
    for (int i = 0; i < storedCount; ++i)
        anyUsed = anyUsed || used[size_t(i)];
    // With nothing used yet the order's columns are left unmarked; otherwise the next window would
    // take them for the only ones in use and read no others.
    if (anyUsed)
        for (int c : orderCols)
            markUsed(c);
    // Taken after the marking, for if that changes the generation, fetchRow would find this new
    // window outdated at once.
    windowGeneration = usedGeneration;
    const bool wholeRows = editsInTransaction && conn->transactionOwner() && editTransaction == conn->transactionCount();
    windowFresh = !conn->isMemory() && conn->transactionOwner();
    windowTransaction = conn->transactionCount();
    windowLocal = conn->localChangeCount();
    for (int i = 0; i < storedCount; ++i) {
        if (!anyUsed || wholeRows || used[size_t(i)])
            cols.push_back(i);
        else
            windowMissing[size_t(i)] = 1;
    }
    windowPartial = int(cols.size()) < storedCount;
}

// Looks in the cache, then in the window, and only then reads. `index` must lie within `keys`. The
// reference may point into the window, so copy the row before anything reads another one.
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
    // With enough keys, going forward to index 1000 reads 1000 to 1255, and going backward reads
    // 745 to 1000, so the next steps in that direction need no statement.
    const int to = std::min(int(keys.size()), from + kWindow);
    const int n = to - from;
    // The rows need not come back in the order of the keys, so each number is paired with its
    // place in the window and looked up by binary search.
    std::vector<std::pair<qint64, int>> bySeq;
    bySeq.reserve(size_t(n));
    for (int i = from; i < to; ++i)
        bySeq.emplace_back(keys[size_t(i)], i - from);
    std::sort(bySeq.begin(), bySeq.end());
    window.resize(size_t(n));
    // Rows kept by resize still hold old values; emptied, they show afterwards which keys brought
    // no row.
    for (Row& r : window)
        r.clear();
    windowStart = from;
    std::vector<int> cols;
    chooseWindowColumns(cols);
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
            // Five is the length of " IN (", so the part taken over starts at the first mark of
            // the full statement.
            sql += full.substr(full.find(" IN (") + 5);
            known = partialWindowSql.emplace(std::make_pair(cols, &full), std::move(sql)).first;
        }
        partialSql = &known->second;
    }
    Statement st = conn->prepare(partialSql ? *partialSql : windowStatement(n));
    int bound = 0;
    for (int i = from; i < to; ++i)
        st.bind(++bound, keys[size_t(i)]);
    // Ten rows use the statement for 16, so marks 11 to 16 are bound to null, which matches no row
    // in an IN list.
    const int size = st.parameterCount();
    for (int i = bound + 1; i <= size; ++i)
        st.bindNull(i);
    while (st.step()) {
        const qint64 s = st.columnInt(0);
        // Offsets start at 0, so -1 sorts before them and the search lands on the pair with this
        // row number.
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
        // The window is given up as well, so no later call takes a row from it.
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

// Fills only the columns the window left out, so values already in the record are not overwritten.
// If the row has gone meanwhile, those columns stay blank.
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

// Makes the row at `pos` the current record. A position outside the keys gives a blank record and
// row number 0. The backward hint serves for one load and then returns to forward.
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
    // Calculated fields lie beyond the stored row and start blank, as does every field when the
    // row is gone.
    for (size_t i = 0; i < current.size(); ++i)
        current[i] = i < row.size() ? row[i] : Value();
    currentPartial = fromWindow && windowPartial;
    if (currentPartial)
        missing = windowMissing;
    else if (fromWindow && windowIsFresh())
        noteFresh();
    runCalc();
}

// Any local change, or another transaction, makes the counts differ and ends the freshness of the
// window.
bool TDataSet::windowIsFresh() const
{
    return windowFresh && windowStart >= 0 && conn && conn->transactionOwner() &&
           windowTransaction == conn->transactionCount() && windowLocal == conn->localChangeCount();
}

// Notes the row, change count and transaction for currentIsFresh to compare. A partial record
// never qualifies, as some of its values were not read.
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
    // Blanked first, so a field the handler leaves unset does not show the previous row's result.
    for (size_t i = size_t(storedCount); i < activeBuffer->size(); ++i)
        (*activeBuffer)[i] = Value();
    if (!OnCalcFields)
        return;
    const TDataSetState saved = state;
    state = TDataSetState::CalcFields;
    // Puts the state back even when the handler throws.
    const sys::ScopeExit putBack([&] { state = saved; });
    OnCalcFields(*this);
}

void TDataSet::moveTo(int index)
{
    pos = index;
    loadCurrent();
}

// Asks ensureKeys only about changes through this connection, not those of other programs.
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
    // Set last, because ensureKeys may have cleared both flags. An empty table is at its beginning
    // and its end at once.
    bof = true;
    eof = keys.empty();
}
