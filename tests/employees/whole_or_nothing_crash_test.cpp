// The employees' changes over many table files killed at file operations of their commit:
// every table of the payroll as before or every one as after, and the change run again after a
// kill gives what one clean run gives.
#include <csignal>
#include <functional>
#include <map>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/dismissal.h"
#include "employees/employee_removal.h"
#include "employees/employee_tools.h"
#include "employees/employee_wizard.h"
#include "employees/paysheet_rows.h"
#include "employees/renumbering.h"
#include "employees/tariff_increase.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "removal_fixture.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

bool isTableFile(const QString& name)
{
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && !name.startsWith(QLatin1String("_locks"));
}

class WholeOrNothingCrash : public RemovalFixture
{
  protected:
    using State = std::map<QString, QString>; // file -> rows

    State state(const QStringList& files) const
    {
        State s;
        for (const QString& f : files)
            s[f] = crashvfs::tableDump(QDir(payroll()).filePath(f));
        return s;
    }
    QStringList tableFiles() const
    {
        QStringList out;
        for (const QString& f : QDir(payroll()).entryList(QDir::Files))
            if (isTableFile(f))
                out << f;
        return out;
    }
    void save()
    {
        formdata.closeAll();
        QDir().mkpath(saved());
        for (const QString& f : QDir(payroll()).entryList(QDir::Files))
            QFile::copy(QDir(payroll()).filePath(f), QDir(saved()).filePath(f));
    }
    // The payroll as saved: every file, or only `files` when only they changed.
    void restore(const QStringList& files = {})
    {
        formdata.closeAll();
        const QStringList kept = QDir(saved()).entryList(QDir::Files);
        for (const QString& f : QDir(payroll()).entryList(QDir::Files))
            if (files.isEmpty() || files.contains(f) || !kept.contains(f))
                QFile::remove(QDir(payroll()).filePath(f));
        for (const QString& f : files.isEmpty() ? kept : files)
            QFile::copy(QDir(saved()).filePath(f), QDir(payroll()).filePath(f));
    }
    QString saved() const { return dir.filePath("saved"); }

    // `operation` in a child process, killed at the nth file operation of its commit (0: never);
    // its wait status.
    int run(int at, const std::function<bool()>& operation, const QStringList& changed = {})
    {
        restore(changed);
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                done = operation();
            } catch (...) {
            }
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    // Kills `operation` at file operations of its commit in turn, to the end of the commit. It
    // must change at least `fewestFiles` files.
    void killAtEveryOperation(const std::function<bool()>& operation, qsizetype fewestFiles = 11)
    {
        save();
        const QStringList files = tableFiles();
        const State before = state(files);
        const int clean = run(0, operation);
        ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << "a clean run fails: " << clean;
        const State after = state(files);
        // The files the operation changes; the others must come through any kill untouched.
        QStringList touched;
        for (const QString& f : files)
            if (before.at(f) != after.at(f))
                touched << f;
        ASSERT_GE(touched.size(), fewestFiles) << "the operation changes few files";
        State beforeTouched, afterTouched;
        for (const QString& f : touched) {
            beforeTouched[f] = before.at(f);
            afterTouched[f] = after.at(f);
        }
        int kills = 0, befores = 0;
        // Each of the first operations (the super-journal, the first journals), then a sample: a
        // run costs a process and a recovery of the files. A commit of few files has few
        // operations, each of them tried.
        const bool few = touched.size() < 8;
        for (int at = 1;; at += at < 12 || few ? 1 : crashvfs::SampleStride) {
            SCOPED_TRACE(at);
            const int status = run(at, operation, touched);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            ASSERT_TRUE(killed || WIFEXITED(status)) << status;
            const State found = state(touched);
            ASSERT_TRUE(found == beforeTouched || found == afterTouched) << "files half changed";
            if (!killed)
                break;
            ++kills;
            befores += found == beforeTouched;
            // Every time for a change of few files, whose commit has few operations.
            if ((at % 32 == 1 || few) && found == beforeTouched) {
                // What the kill left is recovered: the operation run again gives one clean run.
                formdata.closeAll();
                const pid_t again = fork();
                if (again == 0) {
                    bool done = false;
                    try {
                        done = operation();
                    } catch (...) {
                    }
                    _exit(done ? 0 : 3);
                }
                int s = 0;
                waitpid(again, &s, 0);
                ASSERT_TRUE(state(files) == after) << "a run after the kill differs from a clean run";
            }
        }
        EXPECT_GT(kills, touched.size() / 2);
        EXPECT_GT(befores, 0);
        EXPECT_LT(befores, kills) << "no kill came after the commit took effect";
        // Nothing outside the touched files changed.
        const State rest = state(files);
        for (const QString& f : files) {
            if (!touched.contains(f)) {
                EXPECT_EQ(rest.at(f), before.at(f)) << f.toStdString();
            }
        }
    }
};

TEST_F(WholeOrNothingCrash, RemovingAnEmployee)
{
    killAtEveryOperation([this] {
        dialogs.expect(Kind::Warning, RemoveEmployeeQuestion, Answer::Yes);
        standOn(7);
        return removeCurrentEmployee(formdata, dialogs, EveryRemovalGroup, {}) == RemovalOutcome::Removed;
    });
}

TEST_F(WholeOrNothingCrash, RenumberingAllEmployees)
{
    // The support code is checked against the program folder's codes.
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = dir.path();
    const sys::ScopeExit back([&] { ProgramFolder = savedProgramFolder; });
    {
        // Everyone in a work group, as the renumbering asks.
        TTable people;
        open(people, "AANSTEL.DB");
        for (people.First(); !people.Eof(); people.Next()) {
            people.Edit();
            people.FieldByName("Werkspan").SetAsString(people.FieldByName("Nommer").AsInteger() % 2 ? "Span A" : "Span B");
            people.Post();
        }
    }
    killAtEveryOperation([this] {
        dialogs.expectPassword("Enter Pa", "7519");
        dialogs.expect(Kind::Warning, QStringLiteral("Did you make a backup?"), Answer::Yes);
        dialogs.expect(Kind::Warning, QStringLiteral("keep persons in one workgroup together"), Answer::Yes);
        bool done = false;
        withEmployeeTables([&] {
            formdata.Table12.SetFilter(QStringLiteral("Nommer > 0"));
            formdata.Table12.SetFiltered(true);
            done = renumberAllEmployees(formdata, dialogs, {});
        });
        return done;
    });
}

// A removed employee's number given to a new employee: nothing of the old one reaches the new.
TEST_F(WholeOrNothingCrash, ANewHolderOfARemovedNumberInheritsNothing)
{
    dialogs.expect(Kind::Warning, RemoveEmployeeQuestion, Answer::Yes);
    standOn(7);
    ASSERT_EQ(removeCurrentEmployee(formdata, dialogs, EveryRemovalGroup, {}), RemovalOutcome::Removed);
    add("AANSTEL.DB", {person(7, "Nuwe Werker", "Aktief")});
    // Only the clock system's register and detail, which each download resets, still hold it.
    EXPECT_EQ(tablesHolding(7), (QStringList{"AANSTEL.DB", "register.db", "klokdetail.db"}));
}

// The changes of one employee, or of a few files.
TEST_F(WholeOrNothingCrash, DismissingAnEmployee)
{
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = dir.path();
    MainForm()->SetStelsel("Plaas");
    const sys::ScopeExit back([&] {
        ProgramFolder = savedProgramFolder;
        MainForm()->SetStelsel(QString());
    });
    // Period closed, employee inactive, paysheet row gone.
    killAtEveryOperation(
        [this] {
            dialogs.expect(Kind::Warning, DismissalQuestion, Answer::Yes);
            bool done = false;
            withEmployeeTables([&] {
                ASSERT_TRUE(formdata.Table12.Locate("Nommer", {3}));
                done =
                    dismissEmployee(formdata, dialogs, {QDate(2026, 6, 20), "04 = Dismissed", "Misconduct"});
            });
            return done;
        },
        3);
}

TEST_F(WholeOrNothingCrash, RaisingEveryTariff)
{
    {
        TTable people;
        open(people, "AANSTEL.DB");
        for (people.First(); !people.Eof(); people.Next()) {
            people.Edit();
            people.FieldByName("Uurtarief").SetAsFloat(people.FieldByName("Nommer").AsInteger() * 10.0);
            people.Post();
        }
    }
    // Run again after a kill it raises by 10 % once, not 21 %.
    killAtEveryOperation(
        [this] {
            bool done = false;
            withEmployeeTables([&] { done = raiseTariffs(formdata, dialogs, "10", true, false); });
            return done;
        },
        2);
}

TEST_F(WholeOrNothingCrash, ReappointingAnEmployee)
{
    add("AANSTEL.DB", {person(11, "Nuwe K", "Onaktief")});
    // A new period, the employee active, a paysheet row and the ledger rows.
    killAtEveryOperation(
        [this] {
            dialogs.expect(Kind::Warning, "heraangestel", Answer::Yes);
            bool done = false;
            withEmployeeTables([&] {
                ASSERT_TRUE(formdata.Table12.Locate("Nommer", {11}));
                done = reappointEmployee(formdata, dialogs, QDateTime(QDate(2026, 6, 15), QTime(8, 30)));
            });
            return done;
        },
        4);
}

TEST_F(WholeOrNothingCrash, StoringANewEmployee)
{
    // An earlier holder of number 2 left a fingerprint and a period, which go.
    add("fingerprints.db", {{{"No", 2}, {"Print1", "oud"}}});
    add("Ontslag.db",
        {{{"Nommer", 2}, {"Indiensdatum", QDate(2019, 1, 7)}, {"Ontslagdatum", QDate(2020, 5, 31)}}});
    Appointment a;
    a.workGroup = "Span B";
    a.position = "Drywer";
    a.hours = 160;
    a.tariff = 55.5;
    a.inService = QDate(2026, 3, 2);
    // The employee, duties, fingerprint, period, paysheet row and ledger rows.
    killAtEveryOperation(
        [&] {
            int given = 0;
            withEmployeeTables([&] { given = writeSingleEmployee(formdata, a, "Nel K", 2); });
            return given == 2;
        },
        6);
}

TEST_F(WholeOrNothingCrash, MergingAnEmployeeCapturedTwice)
{
    // Botha captured again as 11, with leave, duties, courses, a warning, a commendation, a
    // letter, payments, debt entries and an employment period of their own, which move to 3.
    add("AANSTEL.DB", {person(11, "Botha P", "Aktief")});
    {
        TTable people;
        open(people, "AANSTEL.DB");
        for (people.First(); !people.Eof(); people.Next()) {
            const int n = people.FieldByName("Nommer").AsInteger();
            if (n == 3 || n == 11) {
                people.Edit();
                people.FieldByName("ID nommer").SetAsString("8001015009087");
                people.Post();
            }
        }
    }
    for (const char* file : {"LEAVE.DB", "PLIGTE.DB", "KURSUSSE.DB", "WAARSKU.DB", "AANPRYS.DB"})
        add(file, {{{"KlokNr", 11}}});
    add("Briewe.DB", {{{"No", 11}}});
    add("Trsaksie.DB", {{{"Klok", 11}, {"Rekening", 1}, {"Periode", 1}, {"Krediet", 700}}});
    add("SKULD2.DB", {{{"Klok", 11}, {"Rekening", 11}, {"Debiet", 30}}});
    add("Ontslag.db", {{{"Nommer", 11}, {"Indiensdatum", QDate(2024, 2, 1)}}});
    killAtEveryOperation(
        [this] {
            dialogs.expect(Kind::Warning, "must not exceed 9999", Answer::Yes);
            dialogs.expect(Kind::Warning, "made a backup", Answer::Yes);
            formdata.Table12.Open();
            const ConsolidationResult r = consolidateSameId(formdata, dialogs);
            return r.moved.size() == 1 && r.moved[0].from == 11 && r.moved[0].to == FirstMovedNumber;
        },
        10);
}

TEST_F(WholeOrNothingCrash, RenumberingOneEmployee)
{
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = dir.path();
    const sys::ScopeExit back([&] { ProgramFolder = savedProgramFolder; });
    killAtEveryOperation([this] {
        dialogs.expectPassword("Enter Pa", "7519");
        dialogs.expect(Kind::Warning, QStringLiteral("Renumber current person."), Answer::Yes);
        dialogs.expectInput("Please enter new number.", "40");
        bool done = false;
        withEmployeeTables([&] {
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {7}));
            done = renumberCurrentEmployee(formdata, dialogs, {});
        });
        return done;
    });
}

} // namespace
