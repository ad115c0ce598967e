/*
 * Removes employees from a payroll folder of test tables and checks which tables still hold their
 * number afterwards. Each test makes an employee current, queues the answers to the coming
 * questions, runs the removal and compares the tables, the dialog texts and the step names with
 * what is expected. Snapshots of the numbers in the tables, taken before a run, show that a
 * declined, refused or failed removal changes nothing. A second fixture wraps the single removal
 * in the run over a list of marked numbers, where one outcome decides whether the next number is
 * reached.
 */
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include "employees/employee_removal.h"
#include "platform/table/session.h"
#include "removal_fixture.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Outcome = RemovalOutcome;

namespace {

class EmployeeRemoval : public RemovalFixture
{
  protected:
    // "Verwyder" on employee `n` with `groups`, the steps shown collected.
    Outcome remove(int n, const RemovalGroups& groups = EveryRemovalGroup)
    {
        // The removal takes no employee number: the current record decides who goes, so this must
        // come before the call.
        standOn(n);
        return removeCurrentEmployee(formdata, dialogs, groups, [this](const QString& s) { steps << s; });
    }
    Outcome removeAsked(int n, Answer answer, const RemovalGroups& groups = EveryRemovalGroup)
    {
        // The answer is queued first because the question comes up inside the removal itself.
        dialogs.expect(Kind::Warning, RemoveEmployeeQuestion, answer);
        return remove(n, groups);
    }
    // The callback only appends, so a test that compares the steps of a later removal clears this
    // list before it.
    QStringList steps;
};

TEST_F(EmployeeRemoval, EveryRowOfThePersonGoesWhateverTheStateOnlyTheClockTablesKeepTheirs)
{
    const QStringList clockTables = {"register.db", "klokdetail.db"};
    // Inactive, active, and one with nothing but the employee record.
    for (int n : {5, 7, 9}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(removeAsked(n, Answer::Yes), Outcome::Removed);
        // Employee 9 had no clock rows to keep, so nothing is left of that number, while 5 and 7
        // stay in exactly the two clock tables.
        EXPECT_EQ(tablesHolding(n), n == 9 ? QStringList() : clockTables);
    }
    // Employee 3 is the control: a delete that is too wide would take rows of this number as well.
    EXPECT_EQ(tablesHolding(3), allTables());
    // Each row reads as its fields joined by a bar: "3|11|100" is Klok 3, Rekening 11, Balans 100.
    EXPECT_EQ(rowsOf(3, "SKULD1.DB", {"Klok", "Rekening", "Balans"}), (QStringList{"3|11|100", "3|15|50"}));
    EXPECT_EQ(rowsOf(3, "Bstaat1.DB", {"Nommer", "Periode"}), (QStringList{"3|1", "3|2"}));
    // Only employee 3 is left in the employee table after the three removals.
    EXPECT_EQ(formdata.Table12.RecordCount(), 1);
    // No completion message for one person: only the three questions.
    EXPECT_EQ(dialogs.texts().size(), 3);
}

// The ETI month summary's Nommer is the month: removing employees 1 to 12 leaves every month.
TEST_F(EmployeeRemoval, TheEtiMonthSummaryKeepsItsTwelveMonths)
{
    QList<Row> months;
    // ETI_per differs per month, 50 for month 5 for example, so a changed or swapped row shows up
    // and not just a missing one.
    for (int m = 1; m <= 12; ++m)
        months << Row{{"Nommer", m}, {"Maand", QLocale(QLocale::English).standaloneMonthName(m)}, {"ETI_per", 10 * m}};
    {
        // The table is emptied so that exactly the twelve months are in it, and the scope ends the
        // use of t before add writes to the same file.
        TTable t;
        open(t, "ETImaand.db");
        t.EmptyTable();
    }
    add("ETImaand.db", months);
    // Numbers 1 and 12 are added so that both ends of the range of months are tried.
    add("AANSTEL.DB", {person(1, "Een", "Aktief"), person(12, "Twaalf", "Onaktief")});
    giveRecords(1);
    giveRecords(12);
    const QStringList before = rows("ETImaand.db", {"Nommer", "Maand", "ETI_per"});
    ASSERT_EQ(before.size(), 12);
    // Each of these numbers is also a month in the summary, so a delete on Nommer in that table
    // would lose a row: removing employee 5 would take May.
    for (int n : {1, 3, 5, 7, 9, 12}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(removeAsked(n, Answer::Yes), Outcome::Removed);
        EXPECT_EQ(rows("ETImaand.db", {"Nommer", "Maand", "ETI_per"}), before);
    }
    const QStringList names = rows("ETImaand.db", {"Nommer", "Maand"});
    EXPECT_TRUE(names.contains("1|January") && names.contains("12|December")) << names.join(", ").toStdString();
}

TEST_F(EmployeeRemoval, AnUntickedGroupKeepsItsTablesAndThePaysheetHistoryGoesAlways)
{
    // With any group unticked the list unticks the personal file too, whose own rows then stay.
    const QStringList personalFile = {"AANSTEL.DB",   "AANSTEL1.DB",   "PligVer.DB",   "fingerprints.db",
                                      "TAX.DB",       "ETI_split.db",  "ETIReport.db",
                                      "ETIReport1.db", "JOERNAAL.DB",  "BuiteBondel.DB", "ToeDet.DB",
                                      "Klokops.db",   "Klokdops.db",   "RegInlees.db", "Ure.DB",
                                      "REPDET1.DB",   "REPDET2.DB"};
    // Each case unticks one group and lists the tables that keep their rows because of it, on top
    // of the personal file and the clock tables.
    const struct
    {
        RemovalGroup unticked;
        QStringList stay;
    } cases[] = {
        {PaysheetGroup, {"BSTAAT.DB"}},
        {LeaveAndLettersGroup, {"LEAVE.DB", "Briewe.DB", "PLIGTE.DB", "KURSUSSE.DB", "VORDER.DB"}},
        {AccountsGroup, {"SKULD1.DB", "SKULD2.DB"}},
        {WarningsGroup, {"WAARSKU.DB", "AANPRYS.DB", "PERSOPM.DB"}},
        {EvaluationsGroup, {"EIENSKAP.DB", "PROJEKTE.DB"}},
        {PayHistoryGroup, {"Trsaksie.DB"}},
        {EmploymentPeriodsGroup, {"Ontslag.db"}},
    };
    int n = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.unticked));
        // A fresh number for each case, from 101 on, because the rows left by one case would
        // otherwise be counted in the next.
        ++n;
        add("AANSTEL.DB", {person(n, "Tydelik", "Onaktief")});
        giveRecords(n);
        RemovalGroups groups = EveryRemovalGroup;
        groups[c.unticked] = false;
        groups[PersonalFileGroup] = false;
        EXPECT_EQ(removeAsked(n, Answer::Yes, groups), Outcome::Removed);
        QStringList expected;
        // Walking allTables() keeps the expected names in that order, which the list comparison
        // needs. Bstaat1.DB is in no list of kept tables, so its rows must be gone in each case,
        // also when the paysheet group itself is unticked.
        for (const QString& file : allTables())
            if (personalFile.contains(file) || c.stay.contains(file) || file == "register.db" ||
                file == "klokdetail.db")
                expected << file;
        EXPECT_EQ(tablesHolding(n), expected);
        // With the personal file unticked the employee record survives, so the employee can still
        // be the current one.
        EXPECT_EQ(current(), n);
    }
    EXPECT_EQ(tablesHolding(3), allTables());
}

TEST_F(EmployeeRemoval, EachStepIsNamedInTheUsersLanguageAsItRuns)
{
    const struct
    {
        bool eng;
        int nommer;
        QStringList steps;
    } cases[] = {
        {true,
         5,
         {"Paysheet", "Paysheet History", "Dismissal", "Leave", "Letters", "Utilisation", "Courses",
          "Promotions", "Accounts", "Warnings", "Evaluations", "History", "Personal file"}},
        {false,
         7,
         {"Betaalstaat", "Betaalstaat Geskiedenis", "Ontslag", "Verlof", "Briewe", "Benutting", "Kursusse",
          "Bevorderings", "Skuldrekeninge", "Waarskuwings", "Evaluerings", "Betaalgeskiedenis",
          "Personeell\u00eaer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eng);
        MainForm()->Eng = c.eng;
        steps.clear();
        // The dialogs count over the whole test, so only the difference belongs to this removal:
        // one call for each step named, thirteen in both cases.
        const int pumped = dialogs.processMessagesCalls();
        EXPECT_EQ(removeAsked(c.nommer, Answer::Yes), Outcome::Removed);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(dialogs.processMessagesCalls() - pumped, c.steps.size());
    }
    // Unticked groups are not named.
    steps.clear();
    // Value-initialised, so no group is ticked.
    RemovalGroups groups{};
    EXPECT_EQ(removeAsked(3, Answer::Yes, groups), Outcome::Removed);
    // The name is Afrikaans because the last case left Eng false. The history step runs although
    // nothing is ticked.
    EXPECT_EQ(steps, QStringList{"Betaalstaat Geskiedenis"});
}

TEST_F(EmployeeRemoval, NoToTheQuestionRemovesNothingAndTheMarkedRunAsksNone)
{
    const auto before = numbersEverywhere();
    EXPECT_EQ(removeAsked(5, Answer::No), Outcome::Declined);
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(numbersEverywhere(), before);

    // With this flag up the removal asks nothing, so remove() is used directly and no answer is
    // queued.
    RemovingMarkedEmployees = true;
    EXPECT_EQ(remove(5), Outcome::Removed);
    EXPECT_EQ(tablesHolding(5).size(), 2);
    // The one text is the question that was declined; the marked removal added none.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

TEST_F(EmployeeRemoval, ALevelThePaysheetRuleRefusesGetsItsMessageAndNothingIsRemoved)
{
    const auto before = numbersEverywhere();
    for (int level : {1, 2, 4}) {
        SCOPED_TRACE(level);
        AccessLevel = level;
        steps.clear();
        EXPECT_EQ(removeAsked(7, Answer::Yes), Outcome::Refused);
        EXPECT_EQ(dialogs.messages().last().kind, Kind::Error);
        EXPECT_EQ(dialogs.texts().last(), "Ongemagtigde operasie - te lae wagwoord");
        // The refusal comes in the first step, after its name was shown and before a later step is
        // reached.
        EXPECT_EQ(steps, QStringList{"Paysheet"});
        EXPECT_EQ(numbersEverywhere(), before);
        EXPECT_EQ(current(), 7);
    }
    // Without its paysheet group the rule has nothing to refuse.
    AccessLevel = 2;
    RemovalGroups groups = EveryRemovalGroup;
    // The level is still one that was refused above, but the rule belongs to the paysheet step,
    // which is now skipped. BSTAAT.DB therefore keeps its rows, while Bstaat1.DB is absent from
    // the list below.
    groups[PaysheetGroup] = groups[PersonalFileGroup] = false;
    EXPECT_EQ(removeAsked(7, Answer::Yes, groups), Outcome::Removed);
    EXPECT_EQ(tablesHolding(7), (QStringList{"AANSTEL.DB", "AANSTEL1.DB", "BSTAAT.DB", "PligVer.DB",
                                             "fingerprints.db", "TAX.DB", "ETI_split.db", "ETIReport.db", "ETIReport1.db", "JOERNAAL.DB", "BuiteBondel.DB", "ToeDet.DB", "Klokops.db", "Klokdops.db", "RegInlees.db", "Ure.DB", "REPDET1.DB", "REPDET2.DB", "register.db", "klokdetail.db"}));
}

TEST_F(EmployeeRemoval, AnEngineErrorInTheLedgerStepLeavesThePersonWhole)
{
    const auto before = numbersEverywhere();
    const QDir folder(payroll());
    // With the file gone the accounts step cannot use its table, which makes the removal fail
    // halfway: eight steps are named before "Accounts".
    ASSERT_TRUE(QFile::rename(folder.filePath("SKULD2.DB"), folder.filePath("SKULD2.away")));
    EXPECT_EQ(removeAsked(5, Answer::Yes), Outcome::Failed);
    // The file has to be back before the numbers are read again, or the comparison with the
    // snapshot would miss this table.
    ASSERT_TRUE(QFile::rename(folder.filePath("SKULD2.away"), folder.filePath("SKULD2.DB")));
    EXPECT_EQ(steps.last(), "Accounts");
    EXPECT_EQ(dialogs.messages().last().kind, Kind::Error);
    EXPECT_TRUE(dialogs.texts().last().contains("SKULD2")) << dialogs.texts().last().toStdString();
    // Equal snapshots mean that nothing the earlier steps did to the tables remains after the
    // failure.
    EXPECT_EQ(numbersEverywhere(), before);
    EXPECT_EQ(current(), 5);
}

// Runs the marked removal with the real single removal as its callback, and records who was
// current at each call.
class MarkedRemoval : public EmployeeRemoval
{
  protected:
    bool run(const QList<int>& numbers, bool answer = true)
    {
        // Employee 3 is marked in none of the tests, so the numbers recorded below show that the
        // run itself moved to each marked employee.
        standOn(3);
        dialogs.expect(Kind::Warning, RemoveMarkedQuestion, Answer::Yes);
        dialogs.expect(Kind::Warning, "LAASTE WAARSKUWING : Alle inligting",
                       answer ? Answer::Yes : Answer::No);
        return removeMarkedEmployees(formdata, dialogs, numbers, [this] {
            // Noted before the removal, since afterwards this record may no longer exist.
            removed << current();
            // Once false it stays false, so a single call made with the flag down is enough to
            // fail the test.
            flagDuringRun = flagDuringRun && RemovingMarkedEmployees;
            return removeCurrentEmployee(formdata, dialogs, EveryRemovalGroup);
        });
    }
    QList<int> removed;
    bool flagDuringRun = true;
};

TEST_F(MarkedRemoval, WithoutMarksBothQuestionsAndVoltooiRemoveNothing)
{
    const auto before = numbersEverywhere();
    EXPECT_TRUE(run({}));
    EXPECT_EQ(dialogs.texts().last(), "Voltooi");
    // The two questions and "Voltooi": an empty list still counts as a completed run and returns
    // true.
    EXPECT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(numbersEverywhere(), before);
    EXPECT_FALSE(RemovingMarkedEmployees);
}

TEST_F(MarkedRemoval, NoToTheLastWarningEndsWithNothingRemoved)
{
    const auto before = numbersEverywhere();
    EXPECT_FALSE(run({5, 7}, false));
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(numbersEverywhere(), before);
    EXPECT_FALSE(RemovingMarkedEmployees);
}

TEST_F(MarkedRemoval, EveryMarkedPersonGoesInTheOrderOfTheMarksWithoutFurtherQuestions)
{
    EXPECT_TRUE(run({9, 5, 7}));
    // The order is that of the marks and not of the numbers: 9 comes before 5.
    EXPECT_EQ(removed, (QList<int>{9, 5, 7}));
    EXPECT_TRUE(flagDuringRun);
    EXPECT_FALSE(RemovingMarkedEmployees);
    for (int n : {5, 7, 9})
        EXPECT_EQ(tablesHolding(n).size(), n == 9 ? 0 : 2) << n;
    EXPECT_EQ(tablesHolding(3), allTables());
    EXPECT_EQ(dialogs.texts(), (QStringList{RemoveMarkedQuestion, RemoveMarkedLastWarning, "Voltooi"}));
}

TEST_F(MarkedRemoval, ARefusedPaysheetEndsTheRunWithNothingRemoved)
{
    AccessLevel = 4;
    const auto before = numbersEverywhere();
    EXPECT_FALSE(run({5, 7}));
    // Employee 7 is never tried, because the refusal for 5 ends the run.
    EXPECT_EQ(removed, QList<int>{5});
    EXPECT_EQ(numbersEverywhere(), before);
    EXPECT_FALSE(RemovingMarkedEmployees);
    EXPECT_EQ(dialogs.texts().last(), "Ongemagtigde operasie - te lae wagwoord");
    EXPECT_FALSE(dialogs.texts().contains("Voltooi"));
}

TEST_F(MarkedRemoval, AFailureLeavesThatPersonWholeAndThoseBeforeRemoved)
{
    // Another user has a ledger entry of employee 7 open.
    TSession clerk(QStringLiteral("Clerk"));
    // The session is created before the table that names it, and the table is given its session
    // before it is opened.
    TTable entries;
    entries.SetSessionName(QStringLiteral("Clerk"));
    open(entries, "SKULD2.DB");
    ASSERT_TRUE(entries.Locate("Klok", {7}));
    // Edit locks the record for the clerk's session until Cancel, so the removal of 7 meets a lock
    // it cannot take.
    entries.Edit();
    const QStringList sevenBefore = tablesHolding(7);

    EXPECT_FALSE(run({5, 7, 9}));
    entries.Cancel();
    // The run got as far as 7 and stopped there, so 9 was not tried and three employee records
    // remain: 3, 7 and 9.
    EXPECT_EQ(removed, (QList<int>{5, 7}));
    EXPECT_EQ(tablesHolding(5).size(), 2);
    EXPECT_EQ(tablesHolding(7), sevenBefore);
    EXPECT_EQ(formdata.Table12.RecordCount(), 3);
    EXPECT_EQ(dialogs.texts().last(), "Record locked by another user.");
    EXPECT_FALSE(dialogs.texts().contains("Voltooi"));
    EXPECT_FALSE(RemovingMarkedEmployees);
}

} // namespace
