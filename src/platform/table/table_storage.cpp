/*
 * Translates a TTableStructure into SQLite objects and back. create() and restructure() validate
 * first and then build through createObjects() inside one atomic write, so a failure halfway
 * leaves the file as it was. read() takes the structure from the description tables, because the
 * columns of t carry only an affinity while _fields holds the exact field type. The SQLite indexes
 * are called ix_0, ix_1 and so on by position; the names given in the structure are stored in
 * _indexes.
 */
#include "table_storage.h"

#include <algorithm>

#include <QDir>
#include <QSet>

#include "errors.h"
#include "sqlite_connection.h"

namespace tablestorage {

namespace {

// The SQLite column type for a field. Several field types share one, and restructure() compares
// these results to decide whether stored values need a cast. What is neither text, integer nor
// real becomes BLOB.
QString affinity(TFieldType t)
{
    if (tablevalues::isTextType(t))
        return QStringLiteral("TEXT");
    if (tablevalues::isIntegerType(t))
        return QStringLiteral("INTEGER");
    if (tablevalues::isRealType(t))
        return QStringLiteral("REAL");
    return QStringLiteral("BLOB");
}

constexpr int kFormatVersion = 1;

} // namespace

// Makes a name usable in SQL whatever characters it holds: a quote inside is doubled, so a"b
// becomes "a""b".
QString quoteIdent(const QString& name)
{
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

// IS NOT yields 0 or 1 even for NULL, where <> would yield NULL, which SQLite sorts before 0. For
// field Status and value open the term is ("Status" IS NOT 'open'): 0 for the open rows, 1 for the
// others and the empty ones.
QString leadTerm(const QString& field, const QString& value)
{
    QString literal = value;
    literal.replace('\'', QStringLiteral("''"));
    // 0 for the rows that come first; an empty field is never the value.
    return QStringLiteral("(%1 IS NOT '%2')").arg(quoteIdent(field), literal);
}

// Throws at the first broken rule and changes nothing, so callers run it before their write
// begins. Names are compared in lower case throughout, since SQLite would take Name and NAME for
// the same column.
void validate(const TTableStructure& s)
{
    if (s.Fields.isEmpty())
        throw EDatabaseError(QStringLiteral("A table needs at least one field"));
    QSet<QString> names;
    for (const TFieldDef& f : s.Fields) {
        if (f.Name.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("A field needs a name"));
        // The underscore is kept for the engine's own names; a field called _seq would collide
        // with the hidden column of t.
        if (f.Name.startsWith('_'))
            throw EDatabaseError(QStringLiteral("Field name not allowed: %1").arg(f.Name));
        if (names.contains(f.Name.toLower()))
            throw EDatabaseError(QStringLiteral("Duplicate field name: %1").arg(f.Name));
        names.insert(f.Name.toLower());
        // Size 0 passes and stands for the default size, which createObjects() fills in. Other
        // field types are not checked for size.
        if (f.DataType == TFieldType::String && (f.Size < 0 || f.Size > 255))
            throw EDatabaseError(QStringLiteral("Invalid field size for %1: %2").arg(f.Name).arg(f.Size));
    }
    int primaries = 0;
    QSet<QString> indexNames;
    for (const TIndexDef& ix : s.Indexes) {
        // The key may go without a name, but a secondary index may not.
        if (ix.Primary)
            ++primaries;
        else if (ix.Name.isEmpty())
            throw EDatabaseError(QStringLiteral("A secondary index needs a name"));
        if (!ix.Name.isEmpty()) {
            if (indexNames.contains(ix.Name.toLower()))
                throw EDatabaseError(QStringLiteral("Duplicate index name: %1").arg(ix.Name));
            indexNames.insert(ix.Name.toLower());
        }
        if (ix.Fields.isEmpty())
            throw EDatabaseError(QStringLiteral("Index %1 has no fields").arg(ix.Name));
        for (const QString& f : ix.Fields)
            if (!names.contains(f.toLower()))
                throw EDatabaseError(QStringLiteral("Index %1: unknown field %2").arg(ix.Name, f));
        if (!ix.LeadField.isEmpty()) {
            // leadTerm() compares the field with a text literal, so the field must exist and be of
            // a text type.
            const auto lead = std::find_if(s.Fields.begin(), s.Fields.end(), [&](const TFieldDef& f) {
                return f.Name.compare(ix.LeadField, Qt::CaseInsensitive) == 0;
            });
            if (lead == s.Fields.end() || !tablevalues::isTextType(lead->DataType))
                throw EDatabaseError(QStringLiteral("Index %1: the first rows need a text field, not %2")
                                         .arg(ix.Name, ix.LeadField));
        }
    }
    if (primaries > 1)
        throw EDatabaseError(QStringLiteral("A table has at most one key"));
}

namespace {

// The rows' table, the field and index descriptions and the indexes, inside the caller's write.
void createObjects(SqliteConnection& conn, const TTableStructure& s)
{
    {
        QStringList cols;
        for (const TFieldDef& f : s.Fields)
            cols << quoteIdent(f.Name) + ' ' + affinity(f.DataType);
        // As INTEGER PRIMARY KEY this column is the rowid itself. AUTOINCREMENT keeps SQLite from
        // giving a new row the number of a deleted one, so numbers rise in the order of insertion.
        cols << QStringLiteral("_seq INTEGER PRIMARY KEY AUTOINCREMENT");
        conn.exec(QStringLiteral("CREATE TABLE t (%1)").arg(cols.join(", ")));
        conn.exec(QStringLiteral("CREATE TABLE _fields (ord INTEGER PRIMARY KEY, name TEXT, type TEXT, size INTEGER, "
                                 "required INTEGER)"));
        conn.exec(QStringLiteral("CREATE TABLE _indexes (ord INTEGER PRIMARY KEY, name TEXT, fields TEXT, "
                                 "primary_key INTEGER, nocase INTEGER, descending INTEGER, lead_field TEXT, "
                                 "lead_value TEXT)"));
        {
            Statement st = conn.prepare(QStringLiteral("INSERT INTO _fields VALUES (?, ?, ?, ?, ?)"));
            int ord = 0;
            for (const TFieldDef& f : s.Fields) {
                // One prepared statement serves all fields; it must be reset before it takes new
                // bindings after a step.
                st.reset();
                st.bind(1, qint64(ord++));
                st.bind(2, f.Name);
                st.bind(3, tablevalues::typeName(f.DataType));
                const int size = f.DataType == TFieldType::String && f.Size == 0 ? tablevalues::DefaultStringSize : f.Size;
                st.bind(4, qint64(size));
                st.bind(5, qint64(f.Required ? 1 : 0));
                st.step();
            }
        }
        Statement ist = conn.prepare(QStringLiteral("INSERT INTO _indexes VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        int ord = 0;
        for (const TIndexDef& ix : s.Indexes) {
            ist.reset();
            ist.bind(1, qint64(ord));
            ist.bind(2, ix.Name);
            ist.bind(3, ix.Fields.join(';'));
            ist.bind(4, qint64(ix.Primary));
            ist.bind(5, qint64(ix.CaseInsensitive));
            ist.bind(6, qint64(ix.Descending));
            ist.bind(7, ix.LeadField);
            ist.bind(8, ix.LeadValue);
            ist.step();
            // The terms of the SQL index, in order. With lead field Status, lead value open, field
            // City, no case and descending, they are ("Status" IS NOT 'open'), "City" COLLATE
            // NOCASE DESC: the lead term stays ascending, so its rows come first either way.
            // Secondary indexes add _seq at the end, which puts rows with equal values in stored
            // order.
            QStringList parts;
            if (!ix.LeadField.isEmpty())
                parts << leadTerm(ix.LeadField, ix.LeadValue);
            for (const QString& f : ix.Fields) {
                QString c = quoteIdent(f);
                if (ix.CaseInsensitive)
                    c += QStringLiteral(" COLLATE NOCASE");
                if (ix.Descending)
                    c += QStringLiteral(" DESC");
                parts << c;
            }
            // The key refuses duplicates itself too; blank keys are checked when a row is posted.
            if (ix.Primary)
                conn.exec(QStringLiteral("CREATE UNIQUE INDEX ix_%1 ON t (%2)").arg(ord).arg(parts.join(", ")));
            else
                conn.exec(QStringLiteral("CREATE INDEX ix_%1 ON t (%2, _seq)").arg(ord).arg(parts.join(", ")));
            ++ord;
        }
    }
}

} // namespace

// _meta is made here and not in createObjects(), because restructure() runs that too and must
// leave the auto-increment counter alone.
void create(SqliteConnection& conn, const TTableStructure& s)
{
    validate(s);
    conn.writeAtomically([&] {
        createObjects(conn, s);
        conn.exec(QStringLiteral("CREATE TABLE _meta (key TEXT PRIMARY KEY, value)"));
        conn.exec(QStringLiteral("INSERT INTO _meta VALUES ('format', %1), ('autoinc', 0)").arg(kFormatVersion));
    });
}

// Builds a new t beside the old one, copies the rows over and drops the old one. The old structure
// is read before the write starts, since _fields is dropped and made anew within it.
void restructure(SqliteConnection& conn, const TTableStructure& to)
{
    validate(to);
    const TTableStructure from = read(conn);
    conn.writeAtomically([&] {
        QStringList oldIndexes;
        {
            // The names are collected first and the query ends with its block, because an open
            // read of the schema can block DROP INDEX. Indexes without SQL text are SQLite's
            // automatic ones, which cannot be dropped.
            Statement q = conn.prepare(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 't' AND sql IS NOT NULL"));
            while (q.step())
                oldIndexes << q.columnText(0);
        }
        // An index follows its table through a rename, so an old ix_0 left in place would clash
        // with the new ix_0 from createObjects().
        for (const QString& ix : oldIndexes)
            conn.exec(QStringLiteral("DROP INDEX %1").arg(quoteIdent(ix)));
        conn.exec(QStringLiteral("ALTER TABLE t RENAME TO _old"));
        conn.exec(QStringLiteral("DROP TABLE _fields"));
        conn.exec(QStringLiteral("DROP TABLE _indexes"));
        createObjects(conn, to);
        // _seq is copied explicitly, so rows keep their numbers and with them their stored order.
        QStringList cols{QStringLiteral("_seq")};
        QStringList values{QStringLiteral("_seq")};
        for (const TFieldDef& f : to.Fields) {
            const auto old = std::find_if(from.Fields.begin(), from.Fields.end(), [&](const TFieldDef& o) {
                return o.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
            });
            // A field without a predecessor is left out of both lists, and its column stays NULL.
            if (old == from.Fields.end())
                continue;
            QString v = quoteIdent(old->Name);
            // A cast is made only when the affinity changes: a REAL 3.7 becomes the INTEGER 3.
            // Where it stays the same, a String is cut by characters, so Hamburg in a field of
            // size 5 becomes Hambu.
            if (affinity(old->DataType) != affinity(f.DataType))
                v = QStringLiteral("CAST(%1 AS %2)").arg(v, affinity(f.DataType));
            else if (f.DataType == TFieldType::String)
                v = QStringLiteral("substr(%1, 1, %2)").arg(v).arg(f.Size ? f.Size : tablevalues::DefaultStringSize);
            cols << quoteIdent(f.Name);
            values << v;
        }
        // The new indexes already exist, so rows that are duplicates under the new key make this
        // statement fail.
        conn.exec(QStringLiteral("INSERT INTO t (%1) SELECT %2 FROM _old ORDER BY _seq").arg(cols.join(", "), values.join(", ")));
        conn.exec(QStringLiteral("DROP TABLE _old"));
    });
}

// Checks that the four tables are there before it reads them, so a foreign SQLite file is reported
// as no table instead of failing on a missing name.
TTableStructure read(SqliteConnection& conn)
{
    TTableStructure s;
    auto notATable = [&] {
        return EDatabaseError(QStringLiteral("Not a table file: %1").arg(QDir::toNativeSeparators(conn.path())));
    };
    {
        Statement chk = conn.prepare(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('t', '_fields', '_indexes', '_meta')"));
        if (!chk.step() || chk.columnInt(0) != 4)
            throw notATable();
    }
    Statement f = conn.prepare(QStringLiteral("SELECT name, type, size, required FROM _fields ORDER BY ord"));
    while (f.step()) {
        TFieldDef d;
        d.Name = f.columnText(0);
        const QString type = f.columnText(1);
        bool known = false;
        // The stored type name is matched against the name of each enum value from String to
        // Graphic. A type outside that range would make its files unreadable here.
        for (int t = int(TFieldType::String); t <= int(TFieldType::Graphic); ++t) {
            if (tablevalues::typeName(TFieldType(t)) == type) {
                d.DataType = TFieldType(t);
                known = true;
            }
        }
        if (!known)
            throw notATable();
        d.Size = int(f.columnInt(2));
        d.Required = f.columnInt(3) != 0;
        s.Fields << d;
    }
    if (s.Fields.isEmpty())
        throw notATable();
    // Files written before indexes could put rows first have six columns here.
    Statement ix = conn.prepare(QStringLiteral("SELECT * FROM _indexes ORDER BY ord"));
    // Column 0 is ord, so the values start at 1 and the lead columns are 6 and 7. SELECT * is
    // needed because naming those two would fail on the older files; there LeadField stays empty,
    // which means no lead term.
    const bool hasLead = ix.columnCount() >= 8;
    while (ix.step()) {
        TIndexDef d;
        d.Name = ix.columnText(1);
        d.Fields = ix.columnText(2).split(';');
        d.Primary = ix.columnInt(3) != 0;
        d.CaseInsensitive = ix.columnInt(4) != 0;
        d.Descending = ix.columnInt(5) != 0;
        if (hasLead) {
            d.LeadField = ix.columnText(6);
            d.LeadValue = ix.columnText(7);
        }
        s.Indexes << d;
    }
    return s;
}

// Both steps are one write, so the counter is not reset unless the rows are gone too.
void empty(SqliteConnection& conn)
{
    conn.writeAtomically([&] {
        conn.exec(QStringLiteral("DELETE FROM t"));
        conn.resetAutoInc();
    });
}

} // namespace tablestorage
