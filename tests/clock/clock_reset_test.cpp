/*
 * Runs clocks::resetClockTables on real table files in a temporary program folder and compares the
 * files, the dialogs and the open tables before and after. The fixture builds one request for each
 * of two forms; both name the same clockings and detail tables but a different register and
 * template. Each test queues the dialogs it expects, with their answers, before the call that
 * shows them. The CopyFileReported tests at the end work without the payroll fixture, on single
 * files in a temporary folder.
 */
#include <QFile>
#include <QRegularExpression>

#include "clock_fixture.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

// The clock forms' "Reset all data" over the fixture's payroll, with a second payroll "Tweede"
// beside it that shares the raw clockings of the program folder.
class ClockReset : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        // The base goes first, because the folder and payroll used below come from it; TearDown
        // closes these tables before handing back to it.
        ClockPayroll::SetUp();
        // One row is enough to tell later whether the neighbour's own register was spared.
        PayrollBuilder(dir.filePath("prog/Tweede"))
            .table("register.db", {{{"No", 3}, {"Date", QDate(2026, 6, 1)}}});
        data.SetDatabaseName(programFolder());
        data.SetTableName("Data.db");
        data.SetIndexName("Tydorder");
        data.Open();
        register2.SetDatabaseName(payroll());
        register2.SetTableName("register2.DB");
        register2.Open();
    }
    void TearDown() override
    {
        data.Close();
        register2.Close();
        ClockPayroll::TearDown();
    }
    // The last names pair a table with its template: Register1 is copied over Register. announce
    // keeps its default, and with it a reset ends in the "Done" message.
    clocks::ClockReset first()
    {
        return {data,
                formdata.Tableklokdetail,
                formdata.TableRegister,
                programFolder(),
                payroll(),
                "Register",
                "Register1",
                "012 345 6789"};
    }
    // Same clockings and details, but Register3 is copied over Register2, and announce is switched
    // off so that no "Done" follows.
    clocks::ClockReset second()
    {
        clocks::ClockReset r{data,        formdata.Tableklokdetail,
                             register2,   programFolder(),
                             payroll(),   "Register2",
                             "Register3", "012 345 6789"};
        r.announce = false;
        return r;
    }
    // A dump has one line per record and no heading, so an emptied table counts 0.
    int rows(const QString& folder, const QString& file) { return dump(folder, file).count('\n'); }

    TTable data, register2;
    TestDialogs dialogs;
};

TEST_F(ClockReset, NoChangesNothing)
{
    // Data.db lies in the program folder and register2.DB belongs to the other form, so both are
    // added to the payroll's dump; a change by either form would show.
    const QString before = payrollDump() + dump(programFolder(), "Data.db") + dump(payroll(), "register2.DB");
    for (const clocks::ClockReset& r : {first(), second()}) {
        dialogs.expect(Dialogs::Kind::Information, "Reset clock data?", Dialogs::Answer::No);
        EXPECT_FALSE(clocks::resetClockTables(r, dialogs));
    }
    EXPECT_EQ(payrollDump() + dump(programFolder(), "Data.db") + dump(payroll(), "register2.DB"), before);
    // Unchanged files would not reveal a table left closed, so that is checked separately.
    EXPECT_TRUE(data.Active() && formdata.TableRegister.Active() && formdata.Tableklokdetail.Active());
}

TEST_F(ClockReset, TheFirstFormEmptiesTheClockingsOfEveryPayrollAndItsOwnRegister)
{
    const QString register2Before = dump(payroll(), "register2.DB");
    QList<std::pair<int, int>> bar;
    dialogs.expect(Dialogs::Kind::Information, "Reset clock data?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Done", Dialogs::Answer::Ok);
    EXPECT_TRUE(clocks::resetClockTables(first(), dialogs, [&](int at, int max) {
        bar.push_back({at, max});
    }));

    // The bar is cleared at both ends: {0, 12}, then {1, 12} to {12, 12}, then {0, 12} again, 14
    // calls in all.
    QList<std::pair<int, int>> steps{{0, 12}};
    for (int i = 1; i <= 12; ++i)
        steps.push_back({i, 12});
    steps.push_back({0, 12});
    EXPECT_EQ(bar, steps);
    EXPECT_EQ(rows(programFolder(), "Data.db"), 0);
    EXPECT_EQ(rows(payroll(), "register.db"), 0);
    EXPECT_EQ(rows(payroll(), "klokdetail.db"), 0);
    EXPECT_EQ(dump(payroll(), "register2.DB"), register2Before);
    EXPECT_EQ(rows(dir.filePath("prog/Tweede"), "register.db"), 1) << "only the clockings are shared";
    // The pattern ignores case, so a copy left behind under a spelling such as data.db would be
    // listed too.
    EXPECT_EQ(dirEntries(programFolder()).filter(QRegularExpression("(?i)^data")),
              (QStringList{"Data.db", "Data1.db"}))
        << "a table file is copied whole, its companions taken as present";
    // Reopened on their templates' structure and empty.
    ASSERT_TRUE(data.Active() && formdata.TableRegister.Active() && formdata.Tableklokdetail.Active());
    EXPECT_TRUE(data.IsEmpty());
    // The index name was set before the reset and has to survive the closing and reopening.
    EXPECT_EQ(data.IndexName(), "Tydorder");
    EXPECT_TRUE(formdata.TableRegister.IsEmpty());
    // Ure gets its value from the calculation handler, so finding it shows that the calculated
    // fields are still attached after reopening.
    EXPECT_NE(formdata.TableRegister.FindField("Ure"), nullptr);
}

TEST_F(ClockReset, TheSecondFormEmptiesItsOwnRegisterWithoutABarOrMessage)
{
    const QString firstRegister = dump(payroll(), "register.db");
    // Just the question is queued: this form has no closing message, and the call passes no
    // progress function.
    dialogs.expect(Dialogs::Kind::Information, "Reset clock data?", Dialogs::Answer::Yes);
    EXPECT_TRUE(clocks::resetClockTables(second(), dialogs));
    EXPECT_EQ(rows(programFolder(), "Data.db"), 0);
    EXPECT_EQ(rows(payroll(), "register2.DB"), 0);
    EXPECT_EQ(rows(payroll(), "klokdetail.db"), 0);
    EXPECT_EQ(dump(payroll(), "register.db"), firstRegister);
    EXPECT_TRUE(register2.Active());
}

TEST_F(ClockReset, AnUnreadableTemplateAndAReadOnlyTableAreShownAndTheOthersStillReset)
{
    const QString registerBefore = dump(payroll(), "register.db");
    const QString detailBefore = dump(payroll(), "klokdetail.db");
    // The messages carry the path as the reset spells it, which is why Klokdetail.db is expected
    // below while the file on disk is klokdetail.db.
    const QString templatePath = QDir(payroll()).filePath("Register1.db");
    const QString detailPath = QDir(payroll()).filePath("Klokdetail.db");
    // Permissions do not bind the root user, so the two errors appear only when the tests run
    // under an ordinary account.
    ASSERT_TRUE(QFile::setPermissions(templatePath, {}));
    ASSERT_TRUE(QFile::setPermissions(QDir(payroll()).filePath("klokdetail.db"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    dialogs.expect(Dialogs::Kind::Information, "Reset clock data?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Error, "READ: Permission denied\n\r" + templatePath, Dialogs::Answer::Ok);
    dialogs.expect(Dialogs::Kind::Error, "WRITE: Permission denied\n\r" + detailPath, Dialogs::Answer::Ok);
    dialogs.expect(Dialogs::Kind::Information, "Done", Dialogs::Answer::Ok);
    int steps = 0;
    // The result is true although two copies fail: it says that the reset was carried out, not
    // that each table was emptied.
    EXPECT_TRUE(clocks::resetClockTables(first(), dialogs, [&](int, int) { ++steps; }));
    // The same 14 calls as in a run without errors, so a failed copy does not cut the bar short.
    EXPECT_EQ(steps, 14);
    // The old rows survive an unreadable template, so the target must not be emptied before its
    // source can be read.
    EXPECT_EQ(dump(payroll(), "register.db"), registerBefore);
    EXPECT_EQ(dump(payroll(), "klokdetail.db"), detailBefore);
    EXPECT_EQ(rows(programFolder(), "Data.db"), 0);
    EXPECT_TRUE(formdata.TableRegister.Active() && formdata.Tableklokdetail.Active());
}

TEST(CopyFileReported, AMissingSourceAndACompanionOfAMissingTable)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // A dialog that departs from the script becomes a test failure through this handler.
    dialogs.setFailureHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    const QString missing = dir.filePath("nothing.db");
    dialogs.expect(Dialogs::Kind::Error, "READ: No such file or directory\n\r" + missing,
                   Dialogs::Answer::Ok);
    EXPECT_FALSE(clocks::CopyFileReported(missing, dir.filePath("copy.db"), dialogs, "012"));
    dialogs.expect(Dialogs::Kind::Error, "READ: No such file or directory\n\r" + dir.filePath("nothing.px"),
                   Dialogs::Answer::Ok);
    EXPECT_FALSE(
        clocks::CopyFileReported(dir.filePath("nothing.px"), dir.filePath("copy.px"), dialogs, "012"));
    EXPECT_TRUE(dialogs.allUsed());
    // A failed read must not leave an empty target behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("copy.db")));

    // A target folder that is not there: the transfer message with the support number.
    PayrollBuilder(dir.path()).table("Klokdetail1.db");
    dialogs.expect(Dialogs::Kind::Error,
                   "Daar is 'n fout met die oordra van le\u00ears.\n\rSkakel asb012 345 !",
                   Dialogs::Answer::Ok);
    // The source exists this time, so the failure lies on the writing side and brings the other
    // message, with the number set between "asb" and " !".
    EXPECT_FALSE(clocks::CopyFileReported(dir.filePath("Klokdetail1.db"), dir.filePath("gone/Klokdetail.db"),
                                          dialogs, "012 345"));
    EXPECT_TRUE(clocks::CopyFileReported(dir.filePath("Klokdetail1.db"), dir.filePath("klokdetail.db"),
                                         dialogs, "012 345"));
    EXPECT_TRUE(dialogs.allUsed());
}

TEST(CopyFileReported, TheSupportNumberComesFromTheInstallationSettings)
{
    QTemporaryDir dir;
    // Asked once before installation.ini exists and once after, in the same folder: a missing file
    // is no error, and the first answer must not be remembered.
    EXPECT_EQ(clocks::supportPhone(dir.path()), "");
    putBytes(dir.filePath("installation.ini"), "[Upgrade]\r\nSupportPhone=021 555 0101\r\n");
    EXPECT_EQ(clocks::supportPhone(dir.path()), "021 555 0101");
}

} // namespace
