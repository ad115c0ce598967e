/*
 * Checks the payroll run wizard in three layers: its page flow, the selection of paysheets, and
 * the settings kept between openings. The flow tests need no tables, because nextMove and backMove
 * turn a state and a bonus flag into a WizardMove that the caller must carry out. The selection
 * tests work on a small payroll, where ApplyRunSelection filters Table16 and presets the choices,
 * and storeRanges writes the chosen ranges to Tablemagt. The settings tests write and read
 * VERWERK.INI in a temporary folder.
 */
#include <QDate>
#include <QFile>

#include "payroll_fixture.h"
#include "data/catalogue.h"
#include "payrun/run_wizard.h"

using namespace payrun;

namespace {

using P = WizardPage;
using A = WizardAction;

TEST(WizardFlow, EachButtonOnEachPage)
{
    struct Case
    {
        P page;
        bool finished;
        bool bonus;
        bool next; // else Back
        P to;
        bool toFinished;
        A action;
        bool run;
    };
    // The run flag is true just in the two rows where Next reaches Verwerk: from Keuse without a
    // bonus and from Bonus with one. Back from Verslae skips Verwerk and lands on Keuse or Bonus.
    // From a finished Verslae, Back stays on the page and clears finished, so leaving it takes a
    // second press.
    const Case cases[] = {
        {P::Opsies, false, false, true, P::Skills, false, A::LeaveOptions, false},
        {P::Skills, false, false, true, P::Keuse, false, A::None, false},
        {P::Keuse, false, false, true, P::Verwerk, false, A::None, true},
        {P::Keuse, false, true, true, P::Bonus, false, A::None, false},
        {P::Bonus, false, true, true, P::Verwerk, false, A::CheckBonus, true},
        {P::Verwerk, false, false, true, P::Verslae, false, A::None, false},
        {P::Verslae, false, false, true, P::Verslae, true, A::PrintReports, false},
        {P::Verslae, true, false, true, P::Verslae, true, A::Close, false},
        {P::Verslae, true, false, false, P::Verslae, false, A::None, false},
        {P::Verslae, false, false, false, P::Keuse, false, A::None, false},
        {P::Verslae, false, true, false, P::Bonus, false, A::None, false},
        {P::Verwerk, false, false, false, P::Keuse, false, A::None, false},
        {P::Verwerk, false, true, false, P::Bonus, false, A::None, false},
        {P::Bonus, false, true, false, P::Keuse, false, A::None, false},
        {P::Keuse, false, false, false, P::Skills, false, A::None, false},
        {P::Skills, false, false, false, P::Opsies, false, A::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << pageName(c.page).toStdString() << (c.finished ? " finished" : "")
                                          << (c.bonus ? " bonus" : "") << (c.next ? " Next" : " Back"));
        // The bonus flag is not part of the state but is passed with each move, so the same page
        // can lead to different neighbours when the choice changes.
        const WizardState from{c.page, c.finished};
        const WizardMove m = c.next ? nextMove(from, c.bonus) : backMove(from, c.bonus);
        EXPECT_EQ(m.to.page, c.to);
        EXPECT_EQ(m.to.finished, c.toFinished);
        EXPECT_EQ(m.action, c.action);
        EXPECT_EQ(m.run, c.run);
    }
    EXPECT_FALSE(backEnabled({P::Opsies, false}));
    EXPECT_TRUE(backEnabled({P::Skills, false}));
    // The second argument selects English. The caption depends on finished as well as on the page:
    // Verslae shows "Next >" until its reports are made.
    EXPECT_EQ(nextCaption({P::Verslae, true}, true), "FINISH");
    EXPECT_EQ(nextCaption({P::Verslae, true}, false), "VOLTOOI");
    EXPECT_EQ(nextCaption({P::Verslae, false}, true), "Next >");
    EXPECT_EQ(nextCaption({P::Keuse, false}, false), "Volgende >");
}

TEST(WizardFlow, EveryArrivalOnVerwerkRunsOnce)
{
    WizardState s;
    int runs = 0;
    // Plays the caller's part: it counts the run a move asks for and then takes over the new
    // state. Without that assignment every press would start from Opsies again.
    auto press = [&](bool next) {
        const WizardMove m = next ? nextMove(s, false) : backMove(s, false);
        runs += m.run;
        s = m.to;
    };
    for (bool next : {true, true, true}) // Opsies, Skills, Keuse -> Verwerk
        press(next);
    EXPECT_EQ(s.page, P::Verwerk);
    EXPECT_EQ(runs, 1);
    press(false); // Keuse
    press(true);  // Verwerk again
    EXPECT_EQ(runs, 2);
    press(true); // Verslae
    press(true); // reports, finished
    press(false); // not finished again
    press(false); // Keuse
    press(true);  // Verwerk
    EXPECT_EQ(runs, 3);
}

// A payroll of five paysheets in three work groups, one of them named with a quote.
class RunSelection : public PayrollFixture
{
  protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        // The table files have to exist before they are opened, here through Table26 and in the
        // period test through Table6.
        for (const char* table : {"WSPAN.DB", "PERIODES.DB"})
            catalogue::createTable(folder, QLatin1String(table));
        fd.Table26.Open();
        // The groups are appended out of alphabetical order, while the list test expects them
        // sorted. The quote in one name has to survive being used as a limit of the selection.
        for (const char* group : {"Wingerd", "Boord", "O'Neil se span"}) {
            fd.Table26.Append();
            fd.Table26.FieldByName("Werkspan").SetAsString(QLatin1String(group));
            fd.Table26.Post();
        }
        // Employee 7 of the fixture is in "Boord".
        sheet(7, {{"Werkspan", "Boord"}, {"Betaal", "Betaal"}, {"LBS", ""}});
        addSheet(3, {{"Werkspan", "Wingerd"}, {"Betaal", "Betaal"}});
        addSheet(5, {{"Werkspan", "O'Neil se span"}, {"Betaal", "Betaal"}});
        addSheet(9, {{"Werkspan", "O'Neil se span"}, {"Betaal", "Betaal nie"}, {"LBS", "Geregistreer"}});
        addSheet(11, {{"Werkspan", "Boord"}, {"Betaal", "Betaal"}});
    }
    using Values = QList<std::pair<const char*, QVariant>>;
    // Adds a paysheet with a made-up name, such as "Werker 3". Fields missing from values are not
    // set, so a sheet without LBS or Vakbond is not registered for them.
    void addSheet(int no, const Values& values)
    {
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(no);
        fd.Table16.FieldByName("Naam").SetAsString(QStringLiteral("Werker %1").arg(no));
        for (const auto& [f, v] : values)
            fd.Table16.FieldByName(QLatin1String(f)).SetAsVariant(v);
        fd.Table16.Post();
    }
    void sheet(int no, const Values& values)
    {
        // A failed ASSERT returns from this helper only, not from the test that called it. It does
        // keep the edit from landing on whichever row happened to be current.
        ASSERT_TRUE(fd.Table16.Locate("Nommer", {no}));
        fd.Table16.Edit();
        for (const auto& [f, v] : values)
            fd.Table16.FieldByName(QLatin1String(f)).SetAsVariant(v);
        fd.Table16.Post();
    }
    // Walks Table16 under its current filter, so the result is what the last ApplyRunSelection
    // left visible. Employee 7 exists before 3 and 5 are added, yet rows are expected by number.
    // The cursor ends past the last row.
    QList<int> selected()
    {
        QList<int> rows;
        for (fd.Table16.First(); !fd.Table16.Eof(); fd.Table16.Next())
            rows << fd.Table16.FieldByName("Nommer").AsInteger();
        return rows;
    }
};

TEST_F(RunSelection, TheListsOfTheOptionsPage)
{
    EXPECT_EQ(employeeEntries(fd.Table16), (QStringList{"3 - Werker 3", "5 - Werker 5", "7 - J Smith",
                                                        "9 - Werker 9", "11 - Werker 11"}));
    EXPECT_EQ(workGroupEntries(fd), (QStringList{"Boord", "O'Neil se span", "Wingerd"}));
    // The number is taken from the front of the entry, so one without a name still gives 12, and
    // an empty entry gives 0.
    EXPECT_EQ(employeeOfEntry("11 - Werker 11"), 11);
    EXPECT_EQ(employeeOfEntry("12 -"), 12);
    EXPECT_EQ(employeeOfEntry(""), 0);
}

TEST_F(RunSelection, PaidRowsWithinTheNumbersAndWorkGroups)
{
    struct Case
    {
        int begin;
        int end;
        const char* firstGroup;
        const char* lastGroup;
        QList<int> rows;
    };
    // A row must pass all three tests: number, work group and Betaal. Group limits are inclusive
    // and alphabetical, so Boord to Wingerd takes in the quoted group too. With 8 to 10 just
    // employee 9 is in range, and as that one is not paid the selection is empty.
    const Case cases[] = {
        {0, 99, "Boord", "Wingerd", {3, 5, 7, 11}},
        {4, 10, "Boord", "Wingerd", {5, 7}},
        {0, 99, "O'Neil se span", "O'Neil se span", {5}},
        {0, 99, "Boord", "Boord", {7, 11}},
        {8, 10, "Boord", "Wingerd", {}},
    };
    // The filter is not reset between cases, so each selection must replace the one before: the
    // fourth finds 7 and 11 although the third had left just 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.begin << ".." << c.end << " " << c.firstGroup << ".." << c.lastGroup);
        PayRunChoices choices;
        ApplyRunSelection(fd, choices, c.begin, c.end, QLatin1String(c.firstGroup), QLatin1String(c.lastGroup));
        EXPECT_EQ(selected(), c.rows);
    }
}

TEST_F(RunSelection, TheCalculationsPresetByTheSelectedPaysheets)
{
    PayRunChoices choices;
    // Both start as true so that the first call has to clear them; left at false, the checks below
    // could pass without any preset being made.
    choices.uif = choices.paye = true;
    ApplyRunSelection(fd, choices, 0, 99, "Boord", "Wingerd");
    EXPECT_FALSE(choices.uif); // employee 9, registered for PAYE, is not paid
    EXPECT_FALSE(choices.paye);
    EXPECT_FALSE(choices.roundingDown);

    // Takes off the filter of the previous selection, so that the paysheets are located and edited
    // in the full table.
    fd.Table16.SetFiltered(false);
    sheet(11, {{"Vakbond", "Geregistreer"}});
    sheet(3, {{"LBS", "Geregistreer"}});
    setField(fd.Tablemagt, "Afronding1", QStringLiteral("Na Onder"));
    ApplyRunSelection(fd, choices, 0, 99, "Boord", "Wingerd");
    // One registered paysheet in the selection is enough for a flag: Vakbond is set on 11 alone
    // and LBS on 3 alone.
    EXPECT_TRUE(choices.uif);
    EXPECT_TRUE(choices.paye);
    EXPECT_TRUE(choices.roundingDown);

    fd.Table16.SetFiltered(false);
    setField(fd.Tablemagt, "Afronding1", QStringLiteral("Na Bo"));
    // Numbers 5 to 7 leave out both registered employees, 3 and 11, so the two flags go back to
    // false. The same choices object is passed again, which is how roundingDown carries over from
    // the call before.
    ApplyRunSelection(fd, choices, 5, 7, "Boord", "Wingerd");
    EXPECT_FALSE(choices.uif);
    EXPECT_FALSE(choices.paye);
    EXPECT_TRUE(choices.roundingDown); // never cleared by the selection
}

TEST_F(RunSelection, LeavingTheOptionsPageStoresTheRangesAndThePeriodsDates)
{
    fd.Table6.Open();
    fd.Table6.Append();
    fd.Table6.FieldByName("Periodenr").SetAsInteger(4);
    fd.Table6.FieldByName("Begindatum").SetAsDateTime(QDateTime(QDate(2026, 12, 1), QTime()));
    fd.Table6.FieldByName("Einddatum").SetAsDateTime(QDateTime(QDate(2026, 12, 31), QTime()));
    fd.Table6.Post();
    setField(fd.Tablemagt, "Periode", 4);
    // The employee limits arrive as list entries and are stored as numbers, "5 - Werker 5" as 5.
    // The dates come from the Table6 row whose Periodenr equals Periode, here 4.
    storeRanges(fd, "5 - Werker 5", "11 - Werker 11", "Boord", "Wingerd");
    TTable& c = fd.Tablemagt;
    // The record must be posted by the time storeRanges returns, not left in edit mode with the
    // values pending.
    EXPECT_FALSE(c.Editing());
    EXPECT_EQ(c.FieldByName("BKlok").AsInteger(), 5);
    EXPECT_EQ(c.FieldByName("EKlok").AsInteger(), 11);
    EXPECT_EQ(c.FieldByName("BWspan").AsString(), "Boord");
    EXPECT_EQ(c.FieldByName("EWspan").AsString(), "Wingerd");
    EXPECT_EQ(c.FieldByName("BPerDatum").AsDateTime().date(), QDate(2026, 12, 1));
    EXPECT_EQ(c.FieldByName("EPerDatum").AsDateTime().date(), QDate(2026, 12, 31));

    setField(fd.Tablemagt, "Periode", 5); // no such period: the dates stay
    storeRanges(fd, "3 - Werker 3", "3 - Werker 3", "Boord", "Boord");
    // The ranges are stored even though period 5 is not found, so a failed lookup affects just the
    // dates.
    EXPECT_EQ(c.FieldByName("BKlok").AsInteger(), 3);
    EXPECT_EQ(c.FieldByName("BPerDatum").AsDateTime().date(), QDate(2026, 12, 1));
}

// Each test gets its own fixture object and so a new, empty folder, which is what makes the file
// missing in the first test.
class RunSettingsFile : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
};

TEST_F(RunSettingsFile, AMissingFileGivesTheDefaults)
{
    // The 5 and 3 are the numbers of employee and work group entries. Positions count from zero,
    // so the default range runs from 0 to 4 and from 0 to 2, covering both lists in full.
    const RunSettings s = readRunSettings(dir.path(), 5, 3);
    EXPECT_EQ(s.beginEmployee, 0);
    EXPECT_EQ(s.endEmployee, 4);
    EXPECT_EQ(s.beginWorkGroup, 0);
    EXPECT_EQ(s.endWorkGroup, 2);
    EXPECT_FALSE(s.choices.attendanceBonus);
    EXPECT_FALSE(s.choices.leaveFromHours);
    EXPECT_TRUE(s.choices.convertToDays);
    EXPECT_EQ(s.choices.hoursPerDay, "9");
    EXPECT_EQ(s.choices.leaveFactor, "17");
    EXPECT_EQ(s.choices.minimumQuantity, "1");
    EXPECT_EQ(s.choices.fixedAmount, "1.00");
    EXPECT_EQ(s.choices.bonusPercentage, "1");
    EXPECT_TRUE(s.coinAnalysis && s.summary && s.cashList);
    EXPECT_FALSE(s.eWalletList || s.transferLists);
}

TEST_F(RunSettingsFile, ASecondOpeningRestoresWhatTheFirstStored)
{
    RunSettings s = readRunSettings(dir.path(), 5, 3);
    // These are positions in the lists, not employee numbers, so a stored 1 means the second
    // entry.
    s.beginEmployee = 1;
    s.endEmployee = 3;
    s.beginWorkGroup = 2;
    s.endWorkGroup = 2;
    s.choices.attendanceBonus = true;
    s.choices.leaveFromHours = true;
    s.choices.convertToDays = false;
    // The amounts and factors are held as text, so the decimal comma comes back exactly as typed.
    s.choices.hoursPerDay = "8,5";
    s.choices.leaveFactor = "20";
    s.choices.bonusFormula = 1;
    s.choices.payLater = true;
    s.choices.minimumQuantity = "20";
    s.choices.fixedAmount = "50.00";
    s.choices.bonusPercentage = "7";
    s.coinAnalysis = s.summary = s.cashList = false;
    s.eWalletList = s.transferLists = true;
    writeRunSettings(dir.path(), s);

    // Compares raw bytes, which fixes the order of the keys and the CRLF line ends as well as the
    // values. The three reports switched off above are written as 0, even though reading turns
    // them on again.
    const QByteArray file = fileBytes(QDir(dir.path()).filePath("VERWERK.INI"));
    EXPECT_TRUE(file.contains("[VERSLAE]\r\nKLEINGELD=0\r\nOPOMMING=0\r\nTJEKLYS=1\r\nKONTANTLYS=0\r\n"
                              "OORPLASINGSLYS=1\r\n"));
    EXPECT_TRUE(file.contains("[KEUSE]\r\nBONUS=1\r\nVERLOF17=1\r\nVERLOFADD=0\r\n"));

    const RunSettings r = readRunSettings(dir.path(), 5, 3);
    EXPECT_EQ(r.beginEmployee, 1);
    EXPECT_EQ(r.endEmployee, 3);
    EXPECT_EQ(r.beginWorkGroup, 2);
    EXPECT_EQ(r.endWorkGroup, 2);
    EXPECT_TRUE(r.choices.attendanceBonus);
    EXPECT_TRUE(r.choices.leaveFromHours);
    EXPECT_FALSE(r.choices.convertToDays);
    EXPECT_EQ(r.choices.hoursPerDay, "8,5");
    EXPECT_EQ(r.choices.leaveFactor, "20");
    EXPECT_EQ(r.choices.bonusFormula, 1);
    EXPECT_TRUE(r.choices.payLater);
    EXPECT_EQ(r.choices.minimumQuantity, "20");
    EXPECT_EQ(r.choices.fixedAmount, "50.00");
    EXPECT_EQ(r.choices.bonusPercentage, "7");
    EXPECT_TRUE(r.coinAnalysis && r.summary && r.cashList); // made on every run
    EXPECT_TRUE(r.eWalletList && r.transferLists);

    // Entries removed since: the last one is chosen.
    const RunSettings fewer = readRunSettings(dir.path(), 2, 1);
    // The stored range 1 to 3 meets a list of two, whose last position is 1: the begin still fits
    // and the end drops to 1. Work group 2 in a list of one becomes 0 at both ends.
    EXPECT_EQ(fewer.beginEmployee, 1);
    EXPECT_EQ(fewer.endEmployee, 1);
    EXPECT_EQ(fewer.beginWorkGroup, 0);
    EXPECT_EQ(fewer.endWorkGroup, 0);
}

} // namespace
