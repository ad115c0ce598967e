/*
 * Runs employees::renumberAllEmployees and renumberCurrentEmployee on a small payroll folder and
 * checks that an employee's number moves in the tables of movedTables together, or in none of
 * them. The fixture builds four employees with records and keeps a copy of that folder, which
 * freshPayroll puts back between the cases of a test. A test first queues the answers the run will
 * ask for, then calls the code inside onForm or withEmployeeTables, and finally compares the
 * tables and the dialog log with what it noted beforehand. What a run reports on its way lands in
 * the fixture's lists through view().
 */
#include <functional>
#include <map>

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "data/globals.h"
#include "employees/forms/TFormIndiens.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "employees/renumbering.h"
#include "platform/table/session.h"
#include "removal_fixture.h"
#include "test_files.h"

namespace {

using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// Parts of the English questions are enough for the scripted dialogs to recognise a prompt. Cases
// that set Eng to false pass their own Afrikaans parts instead.
const QString BackupQuestion = QStringLiteral("Did you make a backup?");
const QString GroupsQuestion = QStringLiteral("keep persons in one workgroup together");
const QString OneQuestion = QStringLiteral("Renumber current person.");

// The tables the renumbering moves, with the field holding the number.
const std::pair<const char*, const char*> movedTables[] = {
    {"AANSTEL.DB", "Nommer"},  {"AANSTEL1.DB", "Kloknr"},  {"BSTAAT.DB", "Nommer"},    {"Bstaat1.DB", "Nommer"},
    {"LEAVE.DB", "KlokNr"},    {"Briewe.DB", "No"},        {"PLIGTE.DB", "KlokNr"},    {"PligVer.DB", "No"},
    {"KURSUSSE.DB", "KlokNr"}, {"VORDER.DB", "KlokNr"},    {"SKULD1.DB", "Klok"},      {"SKULD2.DB", "Klok"},
    {"WAARSKU.DB", "KlokNr"},  {"AANPRYS.DB", "KlokNr"},   {"PERSOPM.DB", "KlokNr"},   {"EIENSKAP.DB", "Persoon"},
    {"PROJEKTE.DB", "Persoon"}, {"Trsaksie.DB", "Klok"},   {"Ontslag.db", "Nommer"},   {"fingerprints.db", "No"},
};

// 3 (Span A, active), 7 (Span B, active), 9 (Span A, inactive) and 12 (Span A, active), each
// with rows in every table kept on the number; WSPAN.DB lists Span A before Span B.
class Renumbering : public RemovalFixture
{
  protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the loop opens and empties tables that must
        // already exist. Emptying them leaves the four employees below as the whole payroll, so
        // the tests can compare exact lists.
        RemovalFixture::SetUp();
        for (const auto& [file, field] : employeeTables) {
            TTable t;
            open(t, QLatin1String(file));
            t.EmptyTable();
        }
        // Number order (3, 7, 9, 12), work-group order with the active first (3, 12, 9, 7) and the
        // final order (3, 12, 7, 9) all differ, so a run that sorted by the wrong key would show.
        add("AANSTEL.DB", {employee(3, "Span A", "Aktief"), employee(7, "Span B", "Aktief"),
                           employee(9, "Span A", "Onaktief"), employee(12, "Span A", "Aktief")});
        for (int n : {3, 7, 9, 12})
            giveRecords(n);
        // The support code setting is looked for in this folder: one test writes Installation.ini
        // into it. The copy comes last so that it holds the finished payroll.
        ProgramFolder = dir.path();
        copyFiles(payroll(), built());
    }

    // The payroll as SetUp built it again, for the next case of a table.
    void freshPayroll()
    {
        // The tables are closed first so that no open file is deleted beneath them, and formdata
        // is given its folder again at the end. A failed ASSERT here leaves this helper, but not
        // the test that called it.
        formdata.closeAll();
        ASSERT_TRUE(QDir(payroll()).removeRecursively());
        copyFiles(built(), payroll());
        formdata.setDatabaseName(payroll());
    }
    QString built() const { return dir.filePath("Plaas as built"); }

    static Row employee(int n, const QString& group, const char* active)
    {
        return {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werknemer %1").arg(n)},
                {"Werkspan", group}, {"Aktief", active}};
    }
    // Employees numbered from `first` on, `count` of them.
    void moreEmployees(int first, int count, const QString& group, const char* active)
    {
        TTable t;
        // The table joins Session1 before it is opened, so that its appends belong to the
        // transaction on that session. One transaction covers the whole batch, up to 4996 rows in
        // the cases below.
        t.SetSessionName(formdata.Session1.SessionName());
        open(t, "AANSTEL.DB");
        SessionTransaction tx(formdata.Session1);
        for (int n = first; n < first + count; ++n) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(n);
            t.FieldByName("Werkspan").SetAsString(group);
            t.FieldByName("Aktief").SetAsString(QLatin1String(active));
            t.Post();
        }
        tx.Commit();
    }
    void setField(const char* file, int n, const char* field, const QString& value)
    {
        TTable t;
        open(t, QLatin1String(file));
        ASSERT_TRUE(t.Locate(file == QLatin1String("AANSTEL.DB") ? "Nommer" : "Werkspan", {n}));
        t.Edit();
        t.FieldByName(QLatin1String(field)).SetAsString(value);
        t.Post();
    }
    void setWorkGroup(int n, const QString& group) { setField("AANSTEL.DB", n, "Werkspan", group); }

    // Each moved table's numbers, sorted, with every number put through `to`.
    std::map<QString, QStringList> numbersMoved(const std::map<int, int>& to = {})
    {
        // Called before a run with the expected moves in `to`, this gives the picture the tables
        // must show afterwards. Each number is mapped once from its old value: with 3 to 1 and 7
        // to 3, a 7 becomes 3 and is not carried on to 1. Numbers missing from `to` stay.
        // Duplicates are kept, so a lost row is noticed, and sorting takes the row order out of
        // the comparison.
        std::map<QString, QStringList> all;
        for (const auto& [file, field] : movedTables) {
            QStringList numbers;
            for (const QString& n : rows(QLatin1String(file), {QLatin1String(field)})) {
                const auto it = to.find(n.toInt());
                numbers << (it == to.end() ? n : QString::number(it->second));
            }
            std::sort(numbers.begin(), numbers.end());
            all[QLatin1String(file)] = numbers;
        }
        return all;
    }
    // Who carries which number: "number|name".
    QStringList employeeNumbers() { return rows("AANSTEL.DB", {"Nommer", "Van & voorletters"}); }

    void expectCode(const QString& code)
    {
        // The prompt reads "Enter Password" for one employee and "Enter Pawsword" for all of them;
        // the shared beginning fits both commands.
        dialogs.expectPassword("Enter Pa", code);
    }
    void expectAllQuestions(Answer first = Answer::Yes, Answer second = Answer::Yes)
    {
        // After No to the backup the run must stop, so the second question is queued for a Yes
        // alone.
        dialogs.expect(Kind::Warning, BackupQuestion, first);
        if (first == Answer::Yes)
            dialogs.expect(Kind::Warning, GroupsQuestion, second);
    }

    // Runs `body` over the tables the employee form keeps open, a user's filter set.
    void onForm(const std::function<void()>& body)
    {
        // The filter lets all four employees through, so it changes no result by itself. It is
        // there so that a test can see whether the run switched it off.
        withEmployeeTables([&] {
            formdata.Table12.SetFilter(QStringLiteral("Nommer > 0"));
            formdata.Table12.SetFiltered(true);
            body();
        });
    }

    // Nothing empties these between runs, so in a test with several cases they gather what all the
    // runs reported.
    QStringList numbersShown, stepsShown;
    int progressMax = -1, progressSteps = 0;
    employees::RenumberView view()
    {
        // The callbacks hold a pointer to the fixture, so a view must not be used after its test
        // has ended.
        employees::RenumberView v;
        v.number = [this](const QString& n) { numbersShown << n; };
        v.step = [this](const QString& s) { stepsShown << s; };
        v.startProgress = [this](int max) { progressMax = max; };
        v.stepProgress = [this] { ++progressSteps; };
        return v;
    }
};

TEST_F(Renumbering, AllByWorkGroupActiveFirstEveryRowFollowing)
{
    // Pass one parks the active employees from 25001 up in work-group order (3, 12, 7) and the
    // inactive 9 on 30001; pass two takes 25000 off, which gives 1, 2, 3 and 5001. Parking is
    // needed because a new number can still be in use: 7 ends as 3, which another employee holds
    // at the start.
    const auto before = numbersMoved({{3, 1}, {12, 2}, {7, 3}, {9, 5001}});
    // register.db has a No field as well, but its rows are not to follow the employees, so they
    // are compared unmapped.
    const QStringList untouched = rows("register.db", {"No"});
    expectCode("7519");
    expectAllQuestions();
    bool done = false;
    onForm([&] {
        done = employees::renumberAllEmployees(formdata, dialogs, view());
        EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
        EXPECT_FALSE(formdata.Table12.Filtered());
    });
    EXPECT_TRUE(done);
    // Pass one in work-group order, then the parked numbers coming down.
    EXPECT_EQ(numbersShown, QStringList({"3", "12", "9", "7", "25001", "25002", "25003", "30001"}));
    EXPECT_EQ(employeeNumbers(), QStringList({"1|Werknemer 3", "2|Werknemer 12", "3|Werknemer 7",
                                              "5001|Werknemer 9"}));
    EXPECT_EQ(numbersMoved(), before);
    EXPECT_EQ(rows("register.db", {"No"}), untouched);
    // Just the first fifteen captions are compared. They are fewer than the twenty tables of
    // movedTables, so a caption does not stand for exactly one table.
    EXPECT_EQ(stepsShown.mid(0, 15),
              QStringList({"Verlof", "Briewe", "Benutting", "Kursusse", "Bevorderings", "Datum indiens/ontslag",
                           "Waarskuwings", "Rekeninge", "Evaluerings", "Betaalgeskiedenis", "Betaalstaat",
                           "Vorige Betaalstate", "Notas", "Pligte", "Vingerafdrukke"}));
    // The bar moves once for an employee, not once for a number shown: 4 steps against the eight
    // numbers of the two passes.
    EXPECT_EQ(progressMax, 4);
    EXPECT_EQ(progressSteps, 4);
    // Ledger entries keep their balance, qualities their project.
    EXPECT_EQ(rowsOf(5001, "SKULD2.DB", {"Klok", "Rekening", "Debiet"}), QStringList({"5001|11|100", "5001|15|50"}));
    EXPECT_EQ(rowsOf(2, "EIENSKAP.DB", {"Persoon", "Projek", "Eienskap"}),
              QStringList({"2|Veiligheid|Netheid", "2|Veiligheid|Stiptelikheid"}));
}

TEST_F(Renumbering, AllStopsBeforeAnyChange)
{
    // `first` and `second` matter only when the code is right, because a wrong code ends the run
    // before any question. `reachesLimits` marks the cases that get past the questions, where the
    // table must already be on Numeries with its filter off.
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        const char* code;
        Answer first, second;
        bool eng;
        QStringList messages; // after the questions
        bool reachesLimits;
    };
    // Every case must be refused for its own reason. Adding 13 to 5008 to the four gives 5000
    // employees while the highest number stays far below 25000. Adding 13 to 2012 as inactive
    // gives 2001 inactive together with 9, in a payroll of just 2004.
    const Case cases[] = {
        {"highest number 25000", [this] { moreEmployees(25000, 1, "Span A", "Aktief"); }, "7519", Answer::Yes,
         Answer::Yes, true, {"Too many employees to renumber"}, true},
        {"5000 employees", [this] { moreEmployees(13, 4996, "Span A", "Aktief"); }, "7519", Answer::Yes,
         Answer::Yes, false, {"Te veel werkers om hernommering te doen!"}, true},
        {"2001 inactive at the end", [this] { moreEmployees(13, 2000, "Span A", "Onaktief"); }, "7519",
         Answer::Yes, Answer::Yes, true, {"Too many employees to renumber"}, true},
        // 2000 pass the limit and go on to the work groups.
        {"2000 inactive at the end",
         [this] {
             // With 9 this makes exactly 2000 inactive. The emptied work group then brings a
             // different refusal, which proves that the limit was passed without renumbering 2003
             // people.
             moreEmployees(13, 1999, "Span A", "Onaktief");
             setWorkGroup(12, "");
         },
         "7519", Answer::Yes, Answer::Yes, true, {"First link all employees to a workgroup"}, true},
        {"an empty work group", [this] { setWorkGroup(12, ""); }, "7519", Answer::Yes, Answer::Yes, false,
         {"Koppel eers alle werknemers aan 'n werkspan"}, true},
        {"work groups not listed",
         [this] {
             // Span C is not in WSPAN.DB, and "span a" differs from the listed Span A by its
             // capitals alone, so the match must be case-sensitive. The message names both
             // employees.
             setWorkGroup(7, "Span C");
             setWorkGroup(9, "span a");
         },
         "7519", Answer::Yes, Answer::Yes, true, {"First link all employees to a workgroup\n7, 9"}, true},
        {"a wrong code", [] {}, "7518", Answer::Yes, Answer::Yes, true,
         {"Invalid Password please call VelderLone Support."}, false},
        {"No to the backup", [] {}, "7519", Answer::No, Answer::Yes, true, {}, false},
        {"No to the work groups", [] {}, "7519", Answer::Yes, Answer::No, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPayroll();
        c.arrange();
        MainForm()->Eng = c.eng;
        const auto before = numbersMoved();
        expectCode(QLatin1String(c.code));
        if (QLatin1String(c.code) == QLatin1String("7519")) {
            dialogs.expect(Kind::Warning, c.eng ? BackupQuestion : QStringLiteral("rugsteun gedoen"), c.first);
            if (c.first == Answer::Yes)
                dialogs.expect(Kind::Warning, c.eng ? GroupsQuestion : QStringLiteral("Gaan voort?"), c.second);
        }
        // The dialog log runs on through all cases; the count taken here marks where this case's
        // part begins.
        const qsizetype shownBefore = dialogs.messages().size();
        // Starting from true means that a body that was not run cannot pass for a refusal.
        bool done = true;
        onForm([&] {
            done = employees::renumberAllEmployees(formdata, dialogs, view());
            if (c.reachesLimits) {
                EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
                EXPECT_FALSE(formdata.Table12.Filtered());
            }
        });
        EXPECT_FALSE(done);
        QStringList messages;
        // Password prompts and the two questions are in the log too. Keeping plain messages with
        // an OK button leaves the refusals.
        for (const auto& m : dialogs.messages().mid(shownBefore))
            if (m.prompt == ScriptedDialogs::Prompt::Message && m.buttons == Dialogs::Buttons::Ok)
                messages << m.text;
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(numbersMoved(), before);
        // The list is shared by all cases, so one number shown in an earlier case would fail the
        // later ones as well.
        EXPECT_TRUE(numbersShown.isEmpty());
    }
}

TEST_F(Renumbering, OneEmployee)
{
    struct Case
    {
        const char* typed; // null: No to the question
        bool eng;
        QString message;
        bool moves;
    };
    // Blanks around the number are accepted. 7 is refused because another employee has it, "12a"
    // because it is not a number, and 0 and 40000 because they are out of range. Both languages
    // are tried for the two kinds of refusal.
    const Case cases[] = {
        {"40", true, {}, true},
        {" 40 ", true, {}, true},
        {"7", true, "This number already exists", false},
        {"7", false, "Die nommer bestaan reeds!", false},
        {"12a", true, "Invalid number!", false},
        {"12a", false, "Ongeldige nommer!", false},
        {"0", true, "Invalid number!", false},
        {"40000", true, "Invalid number!", false},
        {nullptr, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "No");
        freshPayroll();
        MainForm()->Eng = c.eng;
        const auto before = numbersMoved();
        // Both possible outcomes are worked out before the run, as the old numbers are gone
        // afterwards: `moved` has 40 wherever 3 stood.
        const auto moved = numbersMoved({{3, 40}});
        expectCode("7519");
        dialogs.expect(Kind::Warning, c.eng ? OneQuestion : QStringLiteral("Verander die nommer"),
                       c.typed ? Answer::Yes : Answer::No);
        if (c.typed)
            dialogs.expectInput(c.eng ? "Please enter new number." : "Lees die nuwe verlangde nommer in .",
                                QLatin1String(c.typed));
        const qsizetype shownBefore = dialogs.messages().size();
        bool done = false;
        withEmployeeTables([&] {
            // The command works on the row the table stands on, so employee 3 has to be made
            // current first.
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {3}));
            done = employees::renumberCurrentEmployee(formdata, dialogs, view());
            // Answering No leaves the form's own index in place. After Yes the table is on
            // Numeries, even when the number typed is then refused. After a move it must stand on
            // the same employee under the new number.
            EXPECT_EQ(formdata.Table12.IndexName(), c.typed ? "Numeries" : "SNumeries");
            if (c.moves) {
                EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 40);
            }
        });
        EXPECT_EQ(done, c.moves);
        QStringList messages;
        for (const auto& m : dialogs.messages().mid(shownBefore))
            if (m.prompt == ScriptedDialogs::Prompt::Message && m.buttons == Dialogs::Buttons::Ok)
                messages << m.text;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(numbersMoved(), c.moves ? moved : before);
        if (c.typed) {
            // The caption of the input box follows the language too. It is looked up by kind of
            // prompt, since the password box is also in the log.
            QStringList captions;
            for (const auto& m : dialogs.messages().mid(shownBefore))
                if (m.prompt == ScriptedDialogs::Prompt::Input)
                    captions << m.caption;
            EXPECT_EQ(captions, QStringList{c.eng ? "CHANGE NUMBER" : "NOMMER VERANDERING"});
        }
    }
}

TEST_F(Renumbering, TheCodeIsTheInstallationsSettingAskedMasked)
{
    struct Case
    {
        const char* setting; // null: no setting file
        const char* typed;
        bool accepted;
    };
    // Without a setting file the built-in code counts, and the same code with one digit added must
    // fail, so the comparison covers the whole text. With a setting, that code is accepted and the
    // built-in one no longer is.
    const Case cases[] = {
        {nullptr, "7519", true},
        {nullptr, "75190", false},
        {"[Passwords]\r\nSupportAccessCode=4242\r\n", "4242", true},
        {"[Passwords]\r\nSupportAccessCode=4242\r\n", "7519", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + c.typed);
        // The file of the case before would otherwise still be read by a case that wants none.
        QFile::remove(dir.filePath("Installation.ini"));
        if (c.setting) {
            QFile f(dir.filePath("Installation.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.setting);
        }
        // A script of its own for each case makes the password prompt the first entry of its log.
        // Answering No afterwards keeps the payroll unchanged, so no fresh copy is needed.
        TestDialogs script;
        script.expectPassword("Enter Password", QLatin1String(c.typed));
        if (c.accepted)
            script.expect(Kind::Warning, OneQuestion, Answer::No);
        withEmployeeTables([&] { employees::renumberCurrentEmployee(formdata, script, view()); });
        const auto& asked = script.messages().first();
        EXPECT_EQ(asked.prompt, ScriptedDialogs::Prompt::Password);
        EXPECT_EQ(asked.caption, "Input");
        // contains() on a string list compares whole entries, so this text must come without the
        // full stop that ends the refusal when all are renumbered.
        EXPECT_EQ(script.texts().contains("Invalid Password please call VelderLone Support"), !c.accepted);
        // What was typed must not turn up in any text shown, whether it was accepted or not.
        for (const QString& t : script.texts())
            EXPECT_FALSE(t.contains(QLatin1String(c.typed))) << t.toStdString();
    }
}

TEST_F(Renumbering, AFailureMidwayLeavesEveryEmployeeAndRowAsBefore)
{
    // Another user has a posted paysheet of employee 9 open: the third to move.
    TSession clerk(QStringLiteral("Clerk"));
    // Declared after its session, the table is destroyed before it.
    TTable posted;
    posted.SetSessionName(QStringLiteral("Clerk"));
    open(posted, "Bstaat1.DB");
    ASSERT_TRUE(posted.Locate("Nommer", {9}));
    // Edit locks this one row until Cancel. The lock does not hinder reading, so the numbers can
    // still be noted below.
    posted.Edit();
    const auto before = numbersMoved();
    const QStringList employeesBefore = employeeNumbers();
    expectCode("7519");
    expectAllQuestions();
    bool done = true;
    onForm([&] {
        done = employees::renumberAllEmployees(formdata, dialogs, view());
        EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
        EXPECT_FALSE(formdata.Table12.Filtered());
        EXPECT_EQ(formdata.Table12.RecordCount(), 4);
    });
    posted.Cancel();
    EXPECT_FALSE(done);
    // Employees 3 and 12 were already parked when 9 met the lock, and 7 was not reached. The
    // unchanged tables below therefore show that finished moves were taken back too.
    EXPECT_EQ(numbersShown, QStringList({"3", "12", "9"}));
    EXPECT_EQ(employeeNumbers(), employeesBefore);
    EXPECT_EQ(numbersMoved(), before);
    EXPECT_EQ(dialogs.texts().last(), "Renumbering stopped at employee 9 (Vorige Betaalstate): no number was "
                                      "changed.\nRecord locked by another user.");
}

// The ETI month summary's Nommer is the month of the year, not an employee's number: neither
// renumbering moves its rows, though employees 3, 7, 9 and 12 carry month numbers.
TEST_F(Renumbering, TheEtiMonthSummaryKeepsItsTwelveMonths)
{
    QList<Row> months;
    for (int m = 1; m <= 12; ++m)
        months << Row{{"Nommer", m}, {"Maand", QLocale(QLocale::English).standaloneMonthName(m)}};
    {
        // The inner block ends the table's life before rows are added and the folder is copied.
        TTable t;
        open(t, "ETImaand.db");
        t.EmptyTable();
    }
    add("ETImaand.db", months);
    // The stored copy dates from SetUp and lacks these months. It is made again so that
    // freshPayroll restores them for the second half of the test.
    ASSERT_TRUE(QDir(built()).removeRecursively());
    copyFiles(payroll(), built());
    QStringList expected;
    for (int m = 1; m <= 12; ++m)
        expected << QStringLiteral("%1|%2").arg(m).arg(QLocale(QLocale::English).standaloneMonthName(m));
    // Sorted as text, "10|October" comes before "1|January", because a digit ranks below the bar.
    std::sort(expected.begin(), expected.end());

    expectCode("7519");
    expectAllQuestions();
    bool done = false;
    onForm([&] { done = employees::renumberAllEmployees(formdata, dialogs, view()); });
    EXPECT_TRUE(done);
    EXPECT_EQ(employeeNumbers(), QStringList({"1|Werknemer 3", "2|Werknemer 12", "3|Werknemer 7",
                                              "5001|Werknemer 9"}));
    EXPECT_EQ(rows("ETImaand.db", {"Nommer", "Maand"}), expected);

    freshPayroll();
    expectCode("7519");
    dialogs.expect(Kind::Warning, OneQuestion, Answer::Yes);
    dialogs.expectInput("Please enter new number.", "40");
    withEmployeeTables([&] {
        // Employee 12 shares his number with December; a run that moved this table would turn that
        // month into 40.
        ASSERT_TRUE(formdata.Table12.Locate("Nommer", {12}));
        done = employees::renumberCurrentEmployee(formdata, dialogs, view());
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(rows("ETImaand.db", {"Nommer", "Maand"}), expected);
}

TEST_F(Renumbering, AWorkGroupWithAQuoteInItsName)
{
    // An apostrophe would end a quoted text early if the name were put into a filter as it is. The
    // group is also added after the two Spans, so taking the groups in stored order would put
    // employee 7 last among the active.
    add("WSPAN.DB", {{{"Werkspan", "O'Brien"}}});
    setWorkGroup(7, "O'Brien");
    expectCode("7519");
    expectAllQuestions();
    bool done = false;
    onForm([&] { done = employees::renumberAllEmployees(formdata, dialogs, view()); });
    EXPECT_TRUE(done);
    // "O'Brien" sorts before "Span A".
    EXPECT_EQ(employeeNumbers(), QStringList({"1|Werknemer 7", "2|Werknemer 3", "3|Werknemer 12",
                                              "5001|Werknemer 9"}));
}

// Dialogs that let a test look at the form each time the run lets it repaint.
class WatchingDialogs : public TestDialogs
{
  public:
    std::function<void()> onPump;
    void processMessages() override
    {
        TestDialogs::processMessages();
        // Without a callback the class behaves as plain TestDialogs. The base runs first, so the
        // callback sees the form after the usual handling.
        if (onPump)
            onPump();
    }
};

TEST_F(Renumbering, TheEmployeeFormsCommandsShowWhereTheyAre)
{
    withEmployeeTables([&] {
        TFormIndiens form;
        form.resize(1000, 700);
        ASSERT_TRUE(formdata.Table12.Locate("Nommer", {3}));
        WatchingDialogs watch;
        QStringList seen;
        bool rendered = false;
        // Repeats in a row are dropped, so `seen` lists the changes of the two labels. It is not
        // emptied between the two commands.
        watch.onPump = [&] {
            const QString shown = form.StatusLabel1->text() + " " + form.StatusLabel2->text();
            if (seen.isEmpty() || seen.last() != shown)
                seen << shown;
            // The picture is taken once, in the middle of the run, because the labels are hidden
            // again when it ends.
            if (!rendered && form.StatusLabel2->text() == "Vorige Betaalstate") {
                renderToPng(form, "TFormIndiens-renumbering.png");
                rendered = true;
            }
        };
        // The number popup's "&Renumber current employee".
        watch.expectPassword("Enter Password", QStringLiteral("7519"));
        watch.expect(Kind::Warning, OneQuestion, Answer::Yes);
        watch.expectInput("Please enter new number.", QStringLiteral("40"));
        form.NumberPopup->actions().at(0)->trigger();
        EXPECT_TRUE(seen.contains("3 Vorige Betaalstate"));
        EXPECT_TRUE(form.StatusLabel1->isHidden());
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 40);
        EXPECT_EQ(rowsOf(40, "Bstaat1.DB", {"Nommer", "Periode"}), QStringList({"40|1", "40|2"}));

        // Group, "&Renumber all emplyees - make backup beforehand": the bar counts the employees.
        watch.expectPassword("Enter Pawsword", QStringLiteral("7519"));
        watch.expect(Kind::Warning, BackupQuestion, Answer::Yes);
        watch.expect(Kind::Warning, GroupsQuestion, Answer::Yes);
        // This run starts from the result of the first: Span A now holds 12 and 40, which become 1
        // and 2. The 30001 looked for below is the parked number of employee 9 on its way down to
        // 5001, so the labels must follow the second pass too.
        form.Renumberall1->trigger();
        EXPECT_EQ(form.ProgressBar1->Max(), 4);
        EXPECT_TRUE(seen.contains("30001 Vorige Betaalstate"));
        // 12 now stands before the employee renumbered to 40.
        EXPECT_EQ(employeeNumbers(), QStringList({"1|Werknemer 12", "2|Werknemer 3", "3|Werknemer 7",
                                                  "5001|Werknemer 9"}));
        EXPECT_TRUE(watch.texts(Kind::Error).isEmpty()) << watch.texts().join("; ").toStdString();
    });
}

} // namespace
