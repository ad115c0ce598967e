/*
 * Feeds terminal files to the clock import and checks what each one leaves behind: the rows of
 * Data.db, the backup copy in the program folder, the caller's counter and the dialogs shown. The
 * fixture keeps one open table, data, which target() hands to the import with the session, the
 * folder and the scripted dialogs; dataRows() and copies() then read the result back. Refused and
 * interrupted imports are compared with a dump taken beforehand, so a partial change shows up. The
 * crash test moves the import into a forked child and inspects the files from the parent.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "clock/clock_import.h"
#include "clock_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using clocks::TerminalLayout;

// Status 1 is stored as OUT and 0 as IN. The middle line is no clocking, so an import gives two
// rows and a backup copy without "CH 9".
const QByteArray sample = "  101 2023-03-04 06:08:52   1\r\nCH 9\r\n  102 2023-03-04 17:01:00   0\r\n";

class ClockImport : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first, since the session and the program folder used below are
        // its own.
        ClockPayroll::SetUp();
        data.SetSessionName(formdata.Session1.SessionName());
        data.SetDatabaseName(programFolder());
        data.SetTableName("Data.db");
        // dataRows() relies on this order, by date and time: the fixture's own row of 1 June 2026
        // comes after the rows imported for 2023.
        data.SetIndexName("Tydorder");
        data.Open();
    }
    void TearDown() override
    {
        data.Close();
        ClockPayroll::TearDown();
    }
    // The bytes are sure to be flushed only when f is destroyed at the return. A name that starts
    // with "prog/" puts the file in the program folder.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The program folder's backup copies by name with their bytes.
    QMap<QString, QByteArray> copies() const
    {
        // value() gives an empty array for a name the map lacks, so comparing it with expected
        // bytes also fails when the copy is absent.
        QMap<QString, QByteArray> all;
        for (const QString& name : QDir(programFolder()).entryList({"*_*.dat"}, QDir::Files)) {
            QFile f(QDir(programFolder()).filePath(name));
            f.open(QIODevice::ReadOnly);
            all.insert(name, f.readAll());
        }
        return all;
    }
    // Leaves the table's cursor at the end. The name comes last, so a row with an empty Naam has a
    // space before its newline.
    QString dataRows()
    {
        QString out;
        for (data.First(); !data.Eof(); data.Next())
            out += data.FieldByName("Magneetnr").AsString() + ' ' +
                   data.FieldByName("Datum").AsDate().toString(Qt::ISODate) + ' ' +
                   data.FieldByName("Tyd").AsTime().toString("HH:mm:ss") + ' ' + data.FieldByName("Status").AsString() +
                   ' ' + data.FieldByName("Naam").AsString() + '\n';
        return out;
    }
    clocks::ClockImport target() { return {formdata.Session1, data, programFolder(), dialogs}; }

    TTable data;
    ScriptedDialogs dialogs;
    // The copy names expected below start with 202334: this date's year, month and day run
    // together without leading zeros.
    sys::FixedClock today{QDate(2023, 3, 4)};
};

TEST_F(ClockImport, ADownloadAppendsTheClockingsAndWritesTheNextBackupCopy)
{
    struct Case
    {
        // The last number used; the import sets it to the number it took.
        int counter;
        QStringList taken;
        int after;
        const char* copy;
    };
    // The search starts at counter + 1, goes from 99 back to 1 and passes over numbers whose file
    // exists: 6 with 7 and 8 taken gives 9, and 98 with 99 taken gives 1.
    const Case cases[] = {
        {6, {}, 7, "202334_7.dat"},
        {99, {}, 1, "202334_1.dat"},
        {6, {"202334_7.dat", "202334_8.dat"}, 9, "202334_9.dat"},
        {98, {"202334_99.dat"}, 1, "202334_1.dat"},
        // A counter from a hand-edited "klok.ini" still gives a number of 1 to 99.
        {-3, {}, 1, "202334_1.dat"},
        {250, {}, 1, "202334_1.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        // Copies from earlier cases would count as taken: the second case's 202334_1.dat would
        // push the fourth case on to 2.
        for (const QString& name : QDir(programFolder()).entryList({"*_*.dat"}))
            QFile::remove(QDir(programFolder()).filePath(name));
        for (const QString& name : c.taken)
            write("prog/" + name, "old\r\n");
        int counter = c.counter;
        ASSERT_TRUE(clocks::importTerminalFile(target(), write("1attlog.dat", sample), TerminalLayout::One, true,
                                               counter));
        EXPECT_EQ(counter, c.after);
        const auto found = copies();
        EXPECT_EQ(found.value(c.copy), "  101 2023-03-04 06:08:52   1\r\n  102 2023-03-04 17:01:00   0\r\n");
        for (const QString& name : c.taken)
            EXPECT_EQ(found.value(name), "old\r\n") << "a copy is never written over";
    }
    // The table is not reset between the six cases, so each clocking is there six times: equal
    // clockings are appended again, not merged.
    EXPECT_EQ(dataRows(), QString("101 2023-03-04 06:08:52 OUT \n").repeated(6) +
                              QString("102 2023-03-04 17:01:00 IN \n").repeated(6) + "7 2026-06-01 08:00:00  \n");
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
}

// Each file is tried as a download and as a reload. The good lines before a bad one must not be
// stored either.
TEST_F(ClockImport, ARefusedFileChangesNothingAndNamesItsLine)
{
    const QByteArray good = "  101 2023-03-04 06:08:52   1\r\n";
    struct Case
    {
        const char* what;
        QByteArray bytes; // empty: no file at all
        const char* shown;
    };
    const Case cases[] = {
        {"month 13", good + "  102 2023-13-04 06:08:52   1\r\n", "line 2: \"  102 2023-13-04 06:08:52   1\""},
        {"hour 24", good + good + "  102 2023-03-04 24:00:00   1\r\n", "line 3: \"  102 2023-03-04 24:00:00   1\""},
        {"2O23 on line 5", good + good + good + good + "  102 2O23-03-04 06:08:52   1\r\n",
         "line 5: \"  102 2O23-03-04 06:08:52   1\"\n'2O23' is not a valid integer value."},
        {"no file", QByteArray(), "Cannot open file"},
    };
    const QString before = dump(programFolder(), "Data.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.bytes.isEmpty() ? dir.filePath("missing_attlog.dat") : write("attlog.dat", c.bytes);
        int counter = 6;
        EXPECT_FALSE(clocks::importTerminalFile(target(), path, TerminalLayout::One, true, counter));
        EXPECT_EQ(counter, 6);
        ASSERT_FALSE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
        // The dialogs keep the messages of earlier cases, so only the newest belongs to this one.
        EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).last().contains(QString::fromLatin1(c.shown)))
            << dialogs.texts(Dialogs::Kind::Error).last().toStdString();
        EXPECT_FALSE(clocks::reloadBackupCopy(target(), path));
    }
    EXPECT_EQ(dump(programFolder(), "Data.db"), before);
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(ClockImport, AFailureMidAppendLeavesTableCounterAndCopiesAsTheyWere)
{
    const QString before = dump(programFolder(), "Data.db");
    int posts = 0;
    // The first clocking is posted and the second throws, so the import has to take back a row
    // that it has already added.
    data.BeforePost = [&](TDataSet&) {
        if (++posts == 2)
            throw sys::SysError("disk full");
    };
    int counter = 6;
    EXPECT_THROW(clocks::importTerminalFile(target(), write("attlog.dat", sample), TerminalLayout::One, true, counter),
                 sys::SysError);
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(counter, 6);
    EXPECT_TRUE(copies().isEmpty());
    // The file and the still open table are checked separately, as the undone row must be gone
    // from both.
    EXPECT_EQ(dump(programFolder(), "Data.db"), before);
    EXPECT_EQ(dataRows(), "7 2026-06-01 08:00:00  \n");
}

TEST_F(ClockImport, LinesAfterAnEmptyNumberAreToldAndKeptInTheCopy)
{
    const QByteArray file = "  101 2023-03-04 06:08:52   1\r\n      2023-03-04 06:09:00   0\r\n"
                            "  103 2023-03-04 06:10:00   0\r\n  104 2023-03-04 06:11:00   0\r\n";
    int counter = 1;
    ASSERT_TRUE(clocks::importTerminalFile(target(), write("attlog.dat", file), TerminalLayout::One, true, counter));
    EXPECT_EQ(dataRows(), "101 2023-03-04 06:08:52 OUT \n7 2026-06-01 08:00:00  \n");
    EXPECT_EQ(copies().value("202334_2.dat"), file);
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Warning),
              QStringList{"2 clocking(s) from line 3 on were left out: a line before them has no clock number. The "
                          "backup copy holds them."});
}

TEST_F(ClockImport, ReloadedCopiesOfEachLayoutGiveTheirClockings)
{
    // The number takes 5 columns in One and 9 in Two and Three; Three has one more space before
    // the status.
    const std::pair<const char*, TerminalLayout> files[] = {
        {"  101 2023-03-04 06:08:52   1\r\n", TerminalLayout::One},
        {"      101 2023-03-04 06:08:52   1\r\n", TerminalLayout::Two},
        {"      101 2023-03-04 06:08:52    1\r\n", TerminalLayout::Three}};
    int counter = 1;
    for (const auto& [line, layout] : files) {
        ASSERT_TRUE(clocks::importTerminalFile(target(), write("attlog.dat", line), layout, true, counter));
    }
    // reloadBackupCopy is given no layout, so a copy has to be readable without being told which
    // one its download had.
    for (const QString& name : copies().keys())
        ASSERT_TRUE(clocks::reloadBackupCopy(target(), QDir(programFolder()).filePath(name))) << name.toStdString();
    // Three imports and three reloads of one clocking each: a reload appends its rows even when
    // the table already has them.
    EXPECT_EQ(dataRows(), QString("101 2023-03-04 06:08:52 OUT \n").repeated(6) + "7 2026-06-01 08:00:00  \n");
    EXPECT_EQ(counter, 4) << "a reload uses no counter";
    EXPECT_EQ(copies().size(), 3);
}

TEST_F(ClockImport, FillNamesTakesTheFirstPaysheetRowWithTheNumber)
{
    // goToEmployee makes the employee's row current, and Post stores the change before the next
    // call moves away.
    const auto set = [&](int no, const char* magneet, const char* alfa) {
        goToEmployee(no);
        formdata.Table16.Edit();
        formdata.Table16.FieldByName("Magneetnr").SetAsString(magneet);
        formdata.Table16.FieldByName("Alfanommer").SetAsString(alfa);
        formdata.Table16.Post();
    };
    set(7, "", "A1");  // an Alfanommer before a later Magneetnr wins
    set(8, "A1", "b2");
    set(9, " 9", "");
    // Case tells clock numbers apart: b2 finds employee 8, while a1 and B2 find nobody. The padded
    // 9 is stored as "9", which does not match the paysheet's " 9".
    const QByteArray file = "   A1 2023-03-04 06:00:00   0\r\n   a1 2023-03-04 06:01:00   0\r\n"
                            "   b2 2023-03-04 06:02:00   0\r\n    9 2023-03-04 06:03:00   0\r\n"
                            "   B2 2023-03-04 06:04:00   0\r\n";
    int counter = 1;
    ASSERT_TRUE(clocks::importTerminalFile(target(), write("attlog.dat", file), TerminalLayout::One, true, counter));
    // A row matching nobody keeps the name it has.
    ASSERT_TRUE(data.Locate("Magneetnr", {"B2"}));
    data.Edit();
    data.FieldByName("Naam").SetAsString("Earlier");
    data.Post();
    clocks::fillClockNames(formdata.Session1, data, formdata.Table16);
    // The fixture's row with clock number 7 stays unnamed: employee 7's Magneetnr was emptied
    // above, and the employee number itself does not count as a match.
    EXPECT_EQ(dataRows(), "A1 2023-03-04 06:00:00 IN Werker 7\n"
                          "a1 2023-03-04 06:01:00 IN \n"
                          "b2 2023-03-04 06:02:00 IN Werker 8\n"
                          "9 2023-03-04 06:03:00 IN \n"
                          "B2 2023-03-04 06:04:00 IN Earlier\n"
                          "7 2026-06-01 08:00:00  \n");
    // An empty clock number takes no name, though paysheet rows have an empty Magneetnr.
    data.First();
    data.Edit();
    data.FieldByName("Magneetnr").Clear();
    data.FieldByName("Naam").Clear();
    data.Post();
    clocks::fillClockNames(formdata.Session1, data, formdata.Table16);
    data.First();
    EXPECT_EQ(data.FieldByName("Naam").AsString(), "");
}

// A download in a process of its own, killed at the nth file operation of the table's commit:
// Data.db holds all the clockings or none, and the copy is there to reload when none.
class ClockImportCrash : public ClockImport
{
  protected:
    // Returns the raw wait status, to be read with the WIF macros. With at 0 the child is not
    // killed. Exit code 0 means imported, 3 means refused or thrown.
    int run(int at, const QString& path)
    {
        // An open database connection must not be carried into a forked child, so the parent lets
        // go of its tables first. data stays closed afterwards.
        data.Close();
        formdata.closeAll();
        const pid_t child = fork();
        if (child == 0) {
            // Has to come before the child opens Data.db, so that the table's file operations go
            // through the crashing layer.
            crashvfs::installForFile(at, "Data.db");
            bool done = false;
            try {
                TFormdata fd;
                TTable t;
                t.SetSessionName(fd.Session1.SessionName());
                t.SetDatabaseName(programFolder());
                t.SetTableName("Data.db");
                t.Open();
                ScriptedDialogs none;
                int counter = 1;
                done = clocks::importTerminalFile({fd.Session1, t, programFolder(), none}, path, TerminalLayout::One,
                                                  true, counter);
            } catch (...) {
            }
            // _exit skips the destructors and exit handlers inherited from the parent. Returning
            // instead would let the child carry on with the parent's tests.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

// Kills the import at operation 1, 2, 3 and so on until a run gets through, each time from the
// same starting files.
TEST_F(ClockImportCrash, AKillAtEachFileOperationLeavesTheClockingsAllOrNone)
{
    const QString path = write("attlog.dat", sample);
    const QString original = programFolder() + "/Data.db.orig";
    data.Close();
    ASSERT_TRUE(QFile::copy(QDir(programFolder()).filePath("Data.db"), original));
    const QString before = dump(programFolder(), "Data.db");
    // QFile::copy does not overwrite, so the used Data.db is removed first. Leftover journals must
    // go too: the database would take one for an unfinished transaction and roll it back into the
    // restored file.
    const auto restore = [&] {
        QFile::remove(QDir(programFolder()).filePath("Data.db"));
        QFile::copy(original, QDir(programFolder()).filePath("Data.db"));
        for (const QString& name : copies().keys())
            QFile::remove(QDir(programFolder()).filePath(name));
        for (const QString& name : QDir(programFolder()).entryList({"*-journal", "*-mj*"}, QDir::Files))
            QFile::remove(QDir(programFolder()).filePath(name));
    };
    // An undisturbed run supplies the second permitted state. It must differ from the first, or
    // the comparison in the loop would prove nothing.
    const int clean = run(0, path);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = dump(programFolder(), "Data.db");
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    for (int at = 1; at < 400; ++at) {
        SCOPED_TRACE(at);
        restore();
        const int status = run(at, path);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        // Opening the table for the dump lets the database recover from a journal that the killed
        // child left behind.
        const QString found = dump(programFolder(), "Data.db");
        ASSERT_TRUE(found == before || found == after) << found.toStdString();
        // Checked at the first kill too, so the copy has to be complete before the table's commit
        // begins.
        EXPECT_EQ(copies().value("202334_2.dat"), "  101 2023-03-04 06:08:52   1\r\n  102 2023-03-04 17:01:00   0\r\n");
        // This run had fewer operations than at, so higher values would only repeat it.
        if (!killed)
            break;
        ++kills;
        befores += found == before ? 1 : 0;
    }
    // At least one kill must have found the old table; otherwise each of them came after the
    // commit had taken effect.
    EXPECT_GE(kills, 2);
    EXPECT_GT(befores, 0);
}

} // namespace
