#include "query.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "errors.h"
#include "platform/system/file_lookup.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

TQuery::~TQuery() { Close(); }

void TQuery::SetDatabaseName(const QString& folder)
{
    checkInactive("change the folder");
    databaseName = folder;
}

void TQuery::SetSessionName(const QString& name)
{
    checkInactive("change the session");
    sessionName = name;
}

void TQuery::SetParam(const QString& name, const QVariant& value)
{
    QString n = name;
    if (n.startsWith(':'))
        n = n.mid(1);
    params.insert(n.toLower(), value);
}

TSession* TQuery::session() const { return &TSession::ByName(sessionName); }


void TQuery::openStore()
{
    const QString text = SQL.join('\n');
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No SQL statement available").arg(displayName()));
    const QString folder = databaseName.isEmpty() ? QDir::currentPath() : databaseName;

    // The query runs on a connection of its own with each named table attached read-only.
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        throw EDatabaseError(QStringLiteral("%1: cannot run the query").arg(displayName()));
    }
    struct Closer
    {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{raw};
    sqlite3_busy_timeout(raw, SqliteConnection::busyTimeout());

    static const QRegularExpression tableRef(QStringLiteral("\\{([^{}]+)\\}"));
    QString sql;
    QHash<QString, QString> aliases; // lower-case file name -> schema
    int last = 0;
    for (auto it = tableRef.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        sql += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        QString name = m.captured(1).trimmed();
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".DB");
        const QString key = name.toLower();
        if (!aliases.contains(key)) {
            const QString path = sys::findNoCase(folder, name);
            if (path.isEmpty())
                throw EDatabaseError(QStringLiteral("Table does not exist: %1")
                                         .arg(QDir::toNativeSeparators(sys::joinPath(folder, name))));
            const QString schema = QStringLiteral("q%1").arg(aliases.size() + 1);
            const QString uri = QStringLiteral("file:") +
                                QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
                                QStringLiteral("?mode=ro");
            sqlite3_stmt* st = nullptr;
            const QByteArray attach = QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema).toUtf8();
            sqlite3_prepare_v2(raw, attach.constData(), -1, &st, nullptr);
            const QByteArray u = uri.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                throw EDatabaseError(QStringLiteral("Cannot open table %1").arg(QDir::toNativeSeparators(path)));
            aliases.insert(key, schema);
        }
        sql += aliases.value(key) + QStringLiteral(".t");
    }
    sql += text.mid(last);

    sqlite3_stmt* st = nullptr;
    const QByteArray q = sql.toUtf8();
    if (sqlite3_prepare_v2(raw, q.constData(), -1, &st, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(raw));
        sqlite3_finalize(st);
        if (msg.contains(QLatin1String("not a database")))
            throw EDatabaseError(QStringLiteral("%1: a table of the query is not a table file").arg(displayName()));
        throw EDatabaseError(QStringLiteral("%1: %2").arg(displayName(), msg));
    }
    if (!sqlite3_stmt_readonly(st)) {
        sqlite3_finalize(st);
        throw EDatabaseError(QStringLiteral("%1: only queries that read are allowed").arg(displayName()));
    }
    struct Finaliser
    {
        sqlite3_stmt* s;
        ~Finaliser() { sqlite3_finalize(s); }
    } fin{st};
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const char* pn = sqlite3_bind_parameter_name(st, i);
        if (!pn)
            throw EDatabaseError(QStringLiteral("%1: parameters must be named").arg(displayName()));
        const QString name = QString::fromUtf8(pn + 1).toLower();
        if (!params.contains(name))
            throw EDatabaseError(QStringLiteral("%1: no value for parameter '%2'").arg(displayName(), name));
        const QVariant v = params.value(name);
        if (!v.isValid() || v.isNull())
            sqlite3_bind_null(st, i);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
            sqlite3_bind_int64(st, i, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i, v.toDouble());
        else if (v.typeId() == QMetaType::QDate)
            sqlite3_bind_double(st, i, tablevalues::dateToDays(v.toDate()));
        else {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }

    // Each result column takes its type from the table column it comes from.
    const int n = sqlite3_column_count(st);
    TTableStructure result;
    QSet<QString> used;
    std::vector<int> columns; // the hidden row-order column of our tables is not a field
    for (int i = 0; i < n; ++i) {
        const char* originName = sqlite3_column_origin_name(st, i);
        if (originName && qstrcmp(originName, "_seq") == 0)
            continue;
        columns.push_back(i);
        TFieldDef d;
        QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        QString unique = name;
        for (int k = 1; used.contains(unique.toLower()); ++k)
            unique = QStringLiteral("%1_%2").arg(name).arg(k);
        used.insert(unique.toLower());
        d.Name = unique;
        d.DataType = TFieldType::String;
        d.Size = 255;
        const char* db = sqlite3_column_database_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (db && origin) {
            sqlite3_stmt* fs = nullptr;
            const QByteArray look = QStringLiteral("SELECT type, size FROM %1._fields WHERE name = ?")
                                        .arg(QString::fromUtf8(db))
                                        .toUtf8();
            if (sqlite3_prepare_v2(raw, look.constData(), -1, &fs, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(fs, 1, origin, -1, SQLITE_TRANSIENT);
                if (sqlite3_step(fs) == SQLITE_ROW) {
                    const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(fs, 0)));
                    for (int t = int(TFieldType::String); t <= int(TFieldType::Graphic); ++t)
                        if (tablevalues::typeName(TFieldType(t)) == type)
                            d.DataType = TFieldType(t);
                    d.Size = sqlite3_column_int(fs, 1);
                }
            }
            sqlite3_finalize(fs);
        } else {
            const char* decl = sqlite3_column_decltype(st, i);
            const QString dt = decl ? QString::fromUtf8(decl).toUpper() : QString();
            if (dt.contains(QLatin1String("INT")))
                d.DataType = TFieldType::Integer;
            else if (dt.contains(QLatin1String("REAL")))
                d.DataType = TFieldType::Float;
        }
        if (d.DataType == TFieldType::AutoInc)
            d.DataType = TFieldType::Integer;
        if (d.DataType == TFieldType::String && d.Size <= 0)
            d.Size = 255;
        result.Fields << d;
    }

    auto mem = SqliteConnection::openMemory();
    tablestorage::create(*mem, result);
    mem->writeAtomically([&] {
        QStringList cols, marks;
        for (const TFieldDef& d : result.Fields) {
            cols << tablestorage::quoteIdent(d.Name);
            marks << QStringLiteral("?");
        }
        Statement ins = mem->prepare(QStringLiteral("INSERT INTO t (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")));
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw EDatabaseError(QStringLiteral("%1: %2").arg(displayName(), QString::fromUtf8(sqlite3_errmsg(raw))));
            ins.reset();
            for (size_t k = 0; k < columns.size(); ++k) {
                const int i = columns[k];
                const int to = int(k) + 1;
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL: ins.bindNull(to); break;
                case SQLITE_INTEGER: ins.bind(to, qint64(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: ins.bind(to, sqlite3_column_double(st, i)); break;
                case SQLITE_BLOB:
                    ins.bindBlob(to, QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                                sqlite3_column_bytes(st, i)));
                    break;
                default:
                    ins.bind(to, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                   sqlite3_column_bytes(st, i)));
                }
            }
            ins.step();
        }
    });
    conn = mem;
    structure = tablestorage::read(*conn);
    readOnly = true;
}
