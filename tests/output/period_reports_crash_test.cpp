/*
 * Checks that refilling the detailed report's work tables is all or nothing when the process dies
 * partway. Each attempt copies a prepared folder, forks a child that refills the tables there and
 * is killed at a chosen file operation, and lets the parent read what is left. That content is
 * compared with two references, the stale rows and the result of an undisturbed run, while the
 * kill point moves forward until a child finishes by itself.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "data/screens.h"
#include "output/period_reports.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"

namespace {

// The detailed report's two work tables, killed at each file operation of their refill, hold
// either the last fill or the new one whole.
class DetailTablesCrash : public PayrollFolderFixture
{
};

TEST_F(DetailTablesCrash, AKilledRefillLeavesBothWorkTablesAsBeforeOrAsAfter)
{
    // Both work tables start with a row for employee 9, outside the range 1 to 5, so old content
    // in either one can be told from a new fill with employees 3 and 4.
    PayrollBuilder(payroll())
        .table("AANSTEL.DB", {{{"Nommer", 3}, {"Van & voorletters", "Dlamini D"}},
                              {{"Nommer", 4}, {"Van & voorletters", "Nel N"}}})
        .table("REPDET1.DB", {{{"Nommer", 9}, {"Naam", "Stale S"}}})
        .table("REPDET2.DB", {{{"Nommer", 9}, {"Rekening", 1}, {"Beskrywing", "Stale"}}});
    {
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        for (const auto& [field, value] : {std::pair{"BKlok", 1}, {"EKlok", 5}, {"BRek", 1}, {"ERek", 20}})
            firma.FieldByName(field).SetAsInteger(value);
        firma.Post();
    }
    formdata.closeAll();
    const QStringList files = {"REPDET1.DB", "REPDET2.DB"};
    const auto contents = [&](const QString& folder) {
        QStringList out;
        for (const QString& file : files) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(file);
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList values;
                for (int k = 0; k < t.FieldCount(); ++k)
                    values << t.Field(k).AsString();
                out << file + ": " + values.join('|');
            }
        }
        return out;
    };
    const QStringList used = files + QStringList{"FIRMA.DB", "AANSTEL.DB", "REKENING.DB", "TRSAKSIE.DB"};
    const auto copy = [&](const QString& from, const QString& to) {
        // QFile::copy refuses to overwrite, so leftovers of the previous attempt have to go first.
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files))
            if (used.contains(f, Qt::CaseInsensitive))
                QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
    };
    const auto run = [&](const QString& folder, int operation) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Installed in the child alone and before it opens its tables, so the parent's own
            // reads are unaffected.
            crashvfs::install(operation);
            int code = 1;
            try {
                TFormdata child;
                child.setDatabaseName(folder);
                screens::employeesOnIndex(child.Table12, QStringLiteral("SNumeries"));
                output::fillDetailTables(child);
                child.closeAll();
                code = 0;
            } catch (...) {
            }
            // _exit skips the exit handlers and static destructors inherited from the parent, and
            // keeps the child from returning into the test runner.
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };
    const QString before = dir.filePath("before"), after = dir.filePath("after"), work = dir.filePath("work");
    copy(payroll(), before);
    const QStringList untouched = contents(before);
    copy(before, after);
    ASSERT_EQ(run(after, 0), 0);
    const QStringList done = contents(after);
    // Two employee rows plus 20 accounts, BRek 1 to ERek 20, for each of them: 42 rows.
    ASSERT_EQ(done.size(), 2 + 2 * 20);
    int keptBefore = 0, keptAfter = 0;
    // Operations 1 to 12 are tried one by one, after which the sweep advances by SampleStride.
    for (int operation = 1;; operation += operation < 12 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(operation);
        copy(before, work);
        const int status = run(work, operation);
        const QStringList found = contents(work);
        // A child that was not killed ran out of operations before reaching this number, which
        // ends the sweep.
        if (!WIFSIGNALED(status)) {
            EXPECT_EQ(found, done);
            break;
        }
        if (found == untouched) {
            // The outcome may switch once, from old to new. Old rows after a later kill would mean
            // that a finished refill was lost.
            EXPECT_EQ(keptAfter, 0) << "back to before after the refill took effect";
            ++keptBefore;
        } else {
            EXPECT_TRUE(found == done) << "neither before nor after";
            ++keptAfter;
        }
        ASSERT_LT(operation, 400);
    }
    EXPECT_GE(keptBefore, 4);
    copy(before, work);
    // The sweep may step over the moment just after the commit, so that point gets a run of its
    // own.
    ASSERT_TRUE(WIFSIGNALED(run(work, crashvfs::AfterCommitPoint)));
    EXPECT_EQ(contents(work), done);
}

} // namespace
