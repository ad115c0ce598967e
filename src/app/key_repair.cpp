#include "key_repair.h"

#include <QDir>
#include <QFileInfo>

#include "platform/system/file_lookup.h"
#include "platform/system/scope_exit.h"
#include "platform/system/table_files.h"
#include "platform/table/batch_move.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"
#include "platform/table/table.h"
#include "platform/table/table_check.h"

namespace key_repair {

namespace {

bool passesIntegrityCheck(const QString& path)
{
    auto conn = SqliteConnection::openFile(path, false);
    Statement st = conn->prepare(QStringLiteral("PRAGMA integrity_check"));
    return st.step() && st.columnText(0) == QStringLiteral("ok") && !st.step();
}

// The copy is read without its indexes: a damaged index on it would hide or misorder rows.
void dropIndexes(const QString& path)
{
    auto conn = SqliteConnection::openFile(path, false);
    QStringList names;
    {
        Statement st = conn->prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (st.step())
            names << st.columnText(0);
    }
    for (const QString& name : names)
        conn->exec(QStringLiteral("DROP INDEX \"%1\"").arg(QString(name).replace('"', QStringLiteral("\"\""))));
}

QString describe(TTable& t)
{
    QStringList values;
    for (int k = 0; k < t.FieldCount() && k < 3; ++k)
        values << t.Field(k).FieldName() + QStringLiteral("=") + t.Field(k).AsString();
    return values.join(QStringLiteral(", "));
}

} // namespace

QStringList tablesIn(const QString& folder)
{
    QStringList result;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.')) || !name.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
            continue;
        if (name.toUpper() == QStringLiteral("REBUILD.DB"))
            continue;
        result << fi.absoluteFilePath();
    }
    return result;
}

bool tableTakesWrite(const QString& path, const QString& sessionName)
{
    const QFileInfo fi(path);
    TTable table;
    table.SetSessionName(sessionName);
    table.SetDatabaseName(fi.absolutePath());
    table.SetTableName(fi.fileName());
    // Any failure counts here: the list marks every table that does not take a write.
    try {
        // The full check too: index entries that disagree with their rows pass the quick one.
        return !tablecheck::checkTable(table).damaged && passesIntegrityCheck(fi.absoluteFilePath());
    } catch (const std::exception&) {
        return false;
    }
}

FixResult fixTable(const QString& path, const QString& sessionName,
                   const std::function<void(int done, int total)>& progress)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    // The name up to its first ".", so a "." in a folder name does no harm.
    const QString base = fi.fileName().section(QLatin1Char('.'), 0, 0);
    if (base.compare(RebuildBase, Qt::CaseInsensitive) == 0)
        throw RepairError(QStringLiteral("\"%1\" is the copy of a fix and cannot be fixed itself.")
                              .arg(QDir::toNativeSeparators(path)));
    if (sys::TableFiles::tableExists(folder, RebuildBase))
        throw RepairError(QStringLiteral("\"%1\" is still in the folder from an earlier fix that did not finish; "
                                         "it may hold records not written back. Move it elsewhere first.")
                              .arg(QDir::toNativeSeparators(sys::TableFiles::resolveTable(folder, RebuildBase))));
    if (!fi.exists())
        throw RepairError(QStringLiteral("Table not found: %1").arg(QDir::toNativeSeparators(path)));

    sys::TableFiles::copyFamily(folder, base, folder, RebuildBase);
    dropIndexes(sys::TableFiles::resolveTable(folder, RebuildBase));

    FixResult result;
    TTable to;
    TTable from;
    for (TTable* t : {&to, &from}) {
        t->SetSessionName(sessionName);
        t->SetDatabaseName(folder);
    }
    to.SetTableName(fi.fileName());
    from.SetTableName(RebuildBase + QStringLiteral(".db"));
    {
        // Closed before the copy is deleted, whether the copy back went through or not.
        const sys::ScopeExit closeTables([&] {
            from.Close();
            to.Close();
        });
        SessionTransaction tx(TSession::ByName(sessionName));
        to.EmptyTable();
        to.Open();
        from.Open();
        const int total = from.RecordCount();
        TBatchMove move;
        move.Source = &from;
        move.Destination = &to;
        move.AbortOnProblem = false;
        move.OnProblem = [&](TDataSet&, const std::exception& e) {
            result.skipped << describe(from) + QStringLiteral(": ") + QString::fromStdString(e.what());
        };
        move.OnProgress = [&](int done) {
            if (progress)
                progress(done, total);
        };
        move.Execute();
        result.rows = move.MovedCount();
        tx.Commit();
    }
    result.copyKept = !result.skipped.isEmpty();
    if (!result.copyKept)
        sys::TableFiles::deleteFamily(folder, RebuildBase);
    return result;
}

} // namespace key_repair
