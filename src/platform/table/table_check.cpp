/*
 * Tests a table in two stages: first through the dataset, which writes a record and rolls it back,
 * then through SQLite's own scan of the file. The scan starts only when the record went through
 * and the table is closed again; damage met before that ends the check with the engine's message.
 */
#include "table_check.h"

#include <QDir>

#include "errors.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table.h"

namespace tablecheck {

QString quickCheck(const QString& path)
{
    QStringList problems;
    try {
        auto conn = SqliteConnection::openFile(path, false);
        Statement st = conn->prepare(QStringLiteral("PRAGMA quick_check"));
        // A sound file gives the single row "ok"; otherwise each row describes one problem, so an
        // empty list means nothing was found.
        while (st.step()) {
            const QString line = st.columnText(0);
            if (line != QLatin1String("ok"))
                problems << line;
        }
    } catch (const ETableDamaged& e) {
        // Pages too damaged for the check to go through them.
        problems << e.message();
    }
    return problems.join(QLatin1Char('\n'));
}

Finding checkTable(TTable& table)
{
    TSession& session = TSession::ByName(table.SessionName());
    if (session.InTransaction())
        throw EDatabaseError(
            QStringLiteral("%1: cannot be checked inside a transaction").arg(table.TableName()));
    try {
        {
            // Commit() is not called, so leaving this block undoes the record before quickCheck()
            // opens the file.
            SessionTransaction rolledBack(session);
            table.Open();
            table.Append();
            table.Post();
            table.Delete();
            table.Close();
        }
        const QString found = quickCheck(table.FilePath());
        if (!found.isEmpty())
            return {true, QDir::toNativeSeparators(table.FilePath()) + QStringLiteral(": ") + found};
        return {};
    } catch (const ETableDamaged& e) {
        table.Close();
        return {true, e.message()};
    } catch (...) {
        table.Close();
        throw;
    }
}

} // namespace tablecheck
