/*
 * Runs the two registration writers on complete payroll folders and compares the results with
 * stored cases, then tries refusals, a file that can't be written and a process killed in
 * mid-commit. fill() loads a case into a ReconciliationPayroll, and registration() calls one of
 * the writers and keeps what it would show. The golden cases open the data module, queue the
 * answer, run, close, and only then read the tables back. The kill test repeats the run in forked
 * children while the parent compares dumps of the tables.
 */
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crash_vfs.h"

#include "golden.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "reconciliation_fixture.h"
#include "statutory/registration_bundles.h"
#include "statutory/statutory_settings.h"
#include "test_files.h"

namespace {

using statutory::RegistrationEnd;

const QString Question = QStringLiteral("Generate SARS file - Are you sure ?");
const QString OldQuestion = QStringLiteral("Generate Registration file - Are you sure ?");

// Case file to table, for the tables that take a list of rows; the company and creator tables hold
// one record and go through single().
const std::pair<const char*, const char*> CaseTables[] = {
    {"aanstel.rows", "AANSTEL.DB"}, {"bstaat.rows", "BSTAAT.DB"}, {"ontslag.rows", "Ontslag.db"}};

// rows() empties a table before adding, so filling twice replaces the rows. In the two
// single-record tables a field that the case doesn't name keeps the value it had.
void fill(ReconciliationPayroll& p, const QDir& c)
{
    p.single("FIRMA.DB", readRows(c.filePath("firma.rows")).value(0));
    p.single("Skepper.db", readRows(c.filePath("skepper.rows")).value(0));
    for (const auto& [file, table] : CaseTables)
        p.rows(table, readRows(c.filePath(file)));
}

// Each employee's number, certificate number and pay periods per year after the run.
QByteArray employeeMarks(ReconciliationPayroll& p)
{
    const QStringList no = p.column("AANSTEL.DB", "Nommer");
    const QStringList irp5 = p.column("AANSTEL.DB", "IRP5");
    const QStringList perYear = p.column("AANSTEL.DB", "Betaalper");
    QByteArray out;
    // The three columns come from separate passes in the same table order, so index i is the same
    // employee in each. An empty certificate number leaves two semicolons side by side.
    for (qsizetype i = 0; i < no.size(); ++i)
        out += (no[i] + ";" + irp5[i] + ";" + perYear[i] + "\r\n").toUtf8();
    return out;
}

struct Outcome
{
    RegistrationEnd end;
    QStringList shownFile;
};

// shownFile stays empty when the writer ends without calling show. The fault list passed to show
// is dropped; the golden cases take the faults from FOUTE.TXT instead.
Outcome registration(ReconciliationPayroll& p, const QString& period, bool old)
{
    statutory::RegistrationRun r;
    r.period = period;
    r.eng = MainForm()->Eng;
    Outcome out{};
    r.show = [&](const QStringList&, const QStringList& file) { out.shownFile = file; };
    out.end = old ? statutory::writeOldRegistration(p.formdata, p.dialogs, p.folder(), r)
                  : statutory::writeRegistrationBundle(p.formdata, p.dialogs, p.folder(), r);
    return out;
}

// A case: firma.rows, skepper.rows, the employees, paysheets and employment history, and run.txt
// with the period and the language apart by ";". It gives the file, the fault list and the
// employees' certificate numbers and pay periods per year.
const bool registered = golden::registerCases("sars_registration", [](const QDir& c) {
    QTemporaryDir dir;
    ProgramGlobals globals;
    sys::FixedClock today{QDate(2026, 12, 28)};
    golden::Files out;
    {
        ReconciliationPayroll p(dir.path());
        fill(p, c);
        // "202402;EN" gives the period 202402 and English; without a second part value(1) is empty
        // and Eng becomes false.
        const QStringList run = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed().split(';');
        MainForm()->Eng = run.value(1) == "EN";
        p.open();
        p.dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
        const Outcome r = registration(p, run.value(0), false);
        EXPECT_EQ(r.end, RegistrationEnd::Written);
        // Text 0 is the question, so text 1 is the closing message.
        EXPECT_EQ(p.dialogs.texts().value(1), "Done");
        out["IRP5.15F"] = p.file("IRP5.15F");
        out["FOUTE.TXT"] = p.file("FOUTE.TXT");
        p.close();
        // Read through a new table after the close, so this is the stored value: the run has put
        // the fixed clock's date in the creator record.
        EXPECT_EQ(p.column("Skepper.db", "Datum"), QStringList({"2026/12/28"}));
        out["aanstel.txt"] = employeeMarks(p);
    }
    return out;
});

// The same inputs without a period; the file ends with its totals record, without a line end.
const bool registeredOld = golden::registerCases("itreg", [](const QDir& c) {
    QTemporaryDir dir;
    ProgramGlobals globals;
    sys::FixedClock today{QDate(2026, 12, 28)};
    golden::Files out;
    {
        ReconciliationPayroll p(dir.path());
        fill(p, c);
        // Here run.txt holds the language alone.
        MainForm()->Eng = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed() == "EN";
        p.open();
        p.dialogs.expect(Dialogs::Kind::Confirmation, OldQuestion, Dialogs::Answer::Yes);
        const Outcome r = registration(p, QString(), true);
        EXPECT_EQ(r.end, RegistrationEnd::Written);
        EXPECT_EQ(p.dialogs.texts().size(), 1); // no closing message
        out["ITReg.txt"] = p.file("ITReg.txt");
        out["FOUTE.TXT"] = p.file("FOUTE.TXT");
        p.close();
        EXPECT_EQ(p.column("Skepper.db", "Datum"), QStringList({"2026/12/28"}));
        out["aanstel.txt"] = employeeMarks(p);
    }
    return out;
});

// The payroll is filled but not yet open, so a test can still change settings, files or rows
// before it calls open().
class Registration : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        payroll = std::make_unique<ReconciliationPayroll>(dir.path());
        fill(*payroll, QDir(QStringLiteral(VL_FIXTURES "/sars_registration/nature_a_and_b")));
    }
    QTemporaryDir dir;
    ProgramGlobals globals;
    std::unique_ptr<ReconciliationPayroll> payroll;
};

TEST_F(Registration, TheFileIsNamedByTheSettingAndNoPeriodOrNoYesWritesNothing)
{
    // LEGGER15F replaces the usual name IRP5.15F; the last check confirms that no file of the
    // usual name appears beside it.
    TIniFile(statutory::processIniPath(payroll->folder())).WriteString("IRP5", "LEGGER15F", "REG.15F");
    payroll->open();
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::No);
    EXPECT_EQ(registration(*payroll, "202402", false).end, RegistrationEnd::Declined);
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
    // A Yes is queued even for the empty period, because the question comes before the period is
    // checked.
    EXPECT_EQ(registration(*payroll, "", false).end, RegistrationEnd::NoPeriod);
    EXPECT_EQ(payroll->dialogs.texts().last(), "No reconciliation period has been selected - see combobox above");
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, OldQuestion, Dialogs::Answer::No);
    EXPECT_EQ(registration(*payroll, "", true).end, RegistrationEnd::Declined);
    EXPECT_FALSE(QFile::exists(QDir(payroll->folder()).filePath("REG.15F")));
    EXPECT_FALSE(QFile::exists(QDir(payroll->folder()).filePath("ITReg.txt")));

    payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
    const Outcome r = registration(*payroll, "202402", false);
    EXPECT_EQ(r.end, RegistrationEnd::Written);
    const QByteArray bytes = payroll->file("REG.15F");
    EXPECT_EQ(QString::fromLatin1(bytes), r.shownFile.join("\r\n") + "\r\n");
    EXPECT_FALSE(QFile::exists(QDir(payroll->folder()).filePath("IRP5.15F")));
}

TEST_F(Registration, AFileThatCannotBeWrittenChangesNoTable)
{
    QDir(payroll->folder()).mkdir("IRP5.15F"); // a folder where the file goes
    payroll->open();
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
    // A failed write comes out as an exception and not as a RegistrationEnd value.
    EXPECT_ANY_THROW(registration(*payroll, "202402", false));
    payroll->close();
    // These are the values from before the run: no new certificate number and no new date has been
    // stored.
    EXPECT_EQ(payroll->column("AANSTEL.DB", "IRP5"), QStringList({"old1", ""}));
    EXPECT_EQ(payroll->column("Skepper.db", "Datum"), QStringList({"2000/01/01"}));
}

// The bundle writes the creator record, the employee records and the four split tables in one
// commit: killed at each file operation of it, all of them are as before or all as after.
TEST_F(Registration, AKillAtEachFileOperationOfTheCommitLeavesTheTablesBeforeOrAfter)
{
    // The tax row gives the split tables something to receive, and the old row gives Tax1.DB a
    // content of its own in the state before.
    payroll->rows("Tax.db", {{{"Nommer", "1"}, {"Grp", "1"}, {"Kode", "3601"}, {"Bedrag", "100"}}});
    payroll->rows("Tax1.DB", {{{"Nommer", "9"}, {"Kode", "old"}}});
    // Closes the tables, as run() deletes and restores the folder beneath them.
    payroll.reset();
    const QString folder = QDir(dir.path()).filePath("Plaas");
    const QString saved = dir.filePath("saved");
    copyFiles(folder, saved);
    const auto state = [&] {
        QString out;
        for (const char* t : {"Skepper.db", "AANSTEL.DB", "Tax1.DB", "Tax2.DB", "Tax3.DB", "Tax4.DB"})
            out += crashvfs::tableDump(QDir(folder).filePath(t)) + "--\n";
        return out;
    };
    // Restores the saved folder and does the whole run in a forked child, so that a kill ends the
    // child alone and the parent can read the files it left. It returns the raw wait status; `at`
    // 0 is the run without a kill.
    const auto run = [&](int at) {
        QDir(folder).removeRecursively();
        copyFiles(saved, folder);
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                ProgramGlobals globals;
                ReconciliationPayroll p(dir.path(), false);
                p.dialogs.checkUnused = false;
                p.dialogs.setFailureHandler({});
                p.open();
                p.dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
                done = registration(p, "202402", false).end == RegistrationEnd::Written;
            } catch (...) {
            }
            // _exit skips the destructors of the fixture, so the child doesn't remove the
            // temporary folder that the parent still needs, nor go on with the remaining tests.
            // Code 3 covers an exception as well as an end other than Written.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    // If the run changed nothing, the comparison in the loop would hold whatever the commit did.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Goes 1, 2, 3 up to 8 and from there in steps of SampleStride. It ends with the first run
    // that finishes by itself, `at` then lying beyond its last file operation.
    for (int at = 1;; at += at < 8 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before)
            ++befores;
    }
    EXPECT_GE(kills, 4);
    // Some kills must fall before the commit takes hold and some after it, or only one of the two
    // outcomes has been tried.
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills);
}

} // namespace
