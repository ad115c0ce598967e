/*
 * Runs the rebuild of a period's payment history against tables in a payroll folder and compares
 * what it wrote, field by field, with the expected rows. A test fills the paysheet history of
 * period 1, either by a real posting or row by row, puts Table6 on that period, queues the answers
 * to the code prompt and the question, and then calls the rebuild. The result is read back from
 * TRSAKSIE.DB, never from the rebuild's return value alone. Table contents, the program folder and
 * the settings file are shared state, so cases that run in a loop clear what the previous one
 * left.
 */
#include <QFile>

#include "data/globals.h"
#include "data/support_code.h"
#include "payrun/history_rebuild.h"
#include "platform/table/errors.h"
#include "posting_fixture.h"

using payrun::rebuildHistory;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// Period 1 of the posting's payroll, its paysheet history given row by row; the support code
// read from the payroll's program folder.
class Rebuild : public Posting
{
  protected:
    // ProgramFolder is a global, so its old value is kept before it is pointed at the test's
    // folder. The user name set last is the one expected in Bygewerk on the rebuilt rows.
    void SetUp() override
    {
        Posting::SetUp();
        savedProgramFolder = ProgramFolder;
        ProgramFolder = folder;
        period(2, QDate(2025, 2, 1), QDate(2025, 3, 2));
        MainForm()->SetGebruiker(QStringLiteral("Steun"));
    }
    void TearDown() override
    {
        // The global goes back before the base fixture is torn down, so that no later test reads a
        // folder that belonged to this one.
        ProgramFolder = savedProgramFolder;
        Posting::TearDown();
    }

    // Works through a table object of its own, so the tables of fd are neither closed nor moved by
    // it.
    void empty(const char* file)
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
        t.EmptyTable();
    }
    // A row of period 1's paysheet history.
    void posted(int nommer, const Values& values)
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QStringLiteral("BSTAAT1.DB"));
        t.Open();
        t.Append();
        t.FieldByName("Periode").SetAsInteger(1);
        t.FieldByName("Nommer").SetAsInteger(nommer);
        // Fields that are not named stay as Append left them. The values come after Periode and
        // Nommer, so an entry with one of those names would replace the number set above.
        for (const auto& [field, v] : values)
            t.FieldByName(QLatin1String(field)).SetAsVariant(v);
        t.Post();
    }
    // The rebuild of period 1 with the code typed and Yes to the question.
    bool rebuild(TestDialogs& dialogs, const payrun::PostingProgress& progress = {})
    {
        // The rebuild takes its period from the row Table6 stands on. EXPECT is used because the
        // ASSERT macros need a function that returns void.
        EXPECT_TRUE(fd.Table6.FindKey({1}));
        // Both answers have to be queued before the call, in the order asked: first the code, then
        // the question.
        dialogs.expectPassword(payrun::SupportCodePrompt, QString::fromLatin1(ShippedSupportAccessCode));
        dialogs.expect(Kind::Information, payrun::RebuildQuestion, Answer::Yes);
        return rebuildHistory(fd, dialogs, progress);
    }
    void setting(const QByteArray& ini)
    {
        // WriteOnly truncates, so the new text replaces any earlier setting. The file is closed
        // when f goes out of scope, before a rebuild reads it.
        QFile f(QDir(folder).filePath("Installation.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }

    // The order here is the order of the parts in the expected strings. "7|21|Employer SDL
    // contribution|4142|1|5|5|0||" reads as Klok 7, Rekening 21, the description, Kode 4142, Hoev
    // 1, Tarief 5, Debiet 5, Krediet 0 and an empty Ind and Klaringno.
    const QStringList lineFields{"Klok", "Rekening", "Beskrywing", "Kode", "Hoev", "Tarief",
                                 "Debiet", "Krediet",  "Ind",        "Klaringno"};
    QString savedProgramFolder;
};

} // namespace

// A posted period whose payment history was deleted gets the posting's rows back, but for the
// rebuild's mark (and the numbers the table gives); a second rebuild doubles every row. Nothing
// but the payment history changes.
TEST_F(Rebuild, APostedPeriodGetsThePostingsRowsBackButForTheMark)
{
    // By the line rules tested below, this row gives seven lines: 1 and 2 for the earnings, 11 and
    // 13 for the deductions, 21 for the levy, 22 for the medical contribution and 25 for the
    // credit at 65. Employee 8 adds one, which makes the eight rows asserted.
    paysheet(7, {{"Hoev1", 10},        {"Tarief1", 100},  {"Beskr1", "Basies"}, {"Kode01", "3601"},
                 {"Ind1", "A"},        {"Hoev2", 1},      {"Tarief2", 80},      {"Kode02", "3810"},
                 {"Bedrag1", 150},     {"ABeskr1", "PAYE"}, {"Kode11", "4102"}, {"Bedrag3", -50},
                 {"ABeskr3", "Lening"}, {"Kode13", "4005"}, {"Klaring3", "F123"}, {"SDLAmount", 10},
                 {"ETI", 30}});
    paysheet(8, {{"Hoev1", 2}, {"Tarief1", 40}});
    setAge(65);
    {
        TestDialogs dialogs;
        ASSERT_TRUE(post(dialogs));
    }
    QStringList fields = historyFields;
    // Verwysing carries the mark and must differ from the posting, so it is left out of the
    // comparison and checked by itself further down.
    fields.removeAll("Verwysing");
    const QStringList postedRows = rows("TRSAKSIE.DB", fields);
    ASSERT_EQ(postedRows.size(), 8) << text(postedRows);
    empty("TRSAKSIE.DB");
    // Taken after the history is emptied and before the rebuild, so any difference found later
    // comes from the rebuild. Rows begin with their file name, which is how the payment history is
    // filtered out.
    QStringList others = everything();
    others.removeIf([](const QString& r) { return r.startsWith("TRSAKSIE.DB"); });

    // Starting at -1 tells a progress bar that was never shown from one shown with a count of 0.
    int shown = -1, steps = 0, hidden = 0;
    // The callbacks are given by position. The third and fifth are left empty, and the rebuild has
    // to run without them.
    const payrun::PostingProgress progress{[&](int n) { shown = n; }, [&] { ++steps; }, {}, [&] { ++hidden; }, {}};
    TestDialogs dialogs;
    ASSERT_TRUE(rebuild(dialogs, progress));
    EXPECT_EQ(dialogs.texts(),
              (QStringList{payrun::SupportCodePrompt, payrun::RebuildAccepted, payrun::RebuildQuestion,
                           payrun::RebuildDone}));
    // The bar counts paysheet rows, here employees 7 and 8, and not the eight lines written for
    // them.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(steps, 2);
    // Hiding the bar more than once is accepted; not hiding it is what fails.
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(text(rows("TRSAKSIE.DB", fields)), text(postedRows));
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Verwysing"}), QStringList(8, "Generated "));
    QStringList afterwards = everything();
    afterwards.removeIf([](const QString& r) { return r.startsWith("TRSAKSIE.DB"); });
    EXPECT_EQ(text(afterwards), text(others));

    TestDialogs again;
    ASSERT_TRUE(rebuild(again));
    // The order matters too: the second set has to follow the whole first set, not be mixed in
    // with it.
    EXPECT_EQ(text(rows("TRSAKSIE.DB", fields)), text(postedRows + postedRows));
}

// The line rules over single history rows of the period, the age as the employee record gives it
// now.
TEST_F(Rebuild, EachPaidHistoryRowByTheLineRules)
{
    // One history row, the age in the employee record, and the lines expected from them in the
    // layout of lineFields.
    struct Case
    {
        const char* what;
        int nommer;
        Values row;
        double age;
        QStringList lines;
    };
    const Values paid{{"Betaal", "Betaal"}};
    // Adds to a copy, so the shared paid row stays bare for the cases that use it as it is.
    auto with = [&](Values more) {
        Values v = paid;
        v += more;
        return v;
    };
    const Case cases[] = {
        {"not paid", 7, {{"Betaal", "Betaal nie"}, {"Bedr1", 100}, {"SDLAmount", 5}}, 40, {}},
        {"paid without amounts, levy or medical amount", 7, paid, 40, {}},
        {"the levy", 7, with({{"SDLAmount", 5}}), 40, {"7|21|Employer SDL contribution|4142|1|5|5|0||"}},
        {"a negative earning and a negative deduction", 7,
         with({{"Bedr2", -20}, {"Hoev2", 1}, {"Tarief2", -20}, {"Beskr2", "Terug"}, {"Kode02", "3601"},
               {"Ind2", "A"}, {"Bedrag3", -50}, {"ABeskr3", "Lening"}, {"Kode13", "4005"}, {"Klaring3", "F1"}}),
         40,
         {"7|2|Terug|3601|1|-20|0|-20|A|", "7|13|Lening|4005|1|-50|0|50||F1"}},
        {"two medical lines", 7,
         with({{"Bedr3", 100}, {"Hoev3", 1}, {"Tarief3", 100}, {"Kode03", "3810"}, {"Bedr7", 70}, {"Hoev7", 1},
               {"Tarief7", 70}, {"Kode07", "3810"}}),
         40,
         {"7|3||3810|1|100|0|100||", "7|7||3810|1|70|0|70||", "7|22|Employer med contribution|4474|1|70|70|0||"}},
        {"64", 7, with({{"Bedr1", 100}, {"Hoev1", 1}, {"Tarief1", 100}, {"Kode01", "3810"}, {"ETI", 30}}), 64,
         {"7|1||3810|1|100|0|100||", "7|22|Employer med contribution|4474|1|100|100|0||"}},
        {"65", 7, with({{"Bedr1", 100}, {"Hoev1", 1}, {"Tarief1", 100}, {"Kode01", "3810"}, {"ETI", 30}}), 65,
         {"7|1||3810|1|100|0|100||", "7|22|Employer med contribution|4493|1|100|100|0||",
          "7|25|Additional Med Tax Credit|4120|1|0|30|0||"}},
        {"no employee record", 99,
         with({{"Bedr1", 100}, {"Hoev1", 1}, {"Tarief1", 100}, {"Kode01", "3810"}, {"ETI", 30}}), 65,
         {"99|1||3810|1|100|0|100||", "99|22|Employer med contribution|4474|1|100|100|0||"}},
        {"the medical tax credit", 7,
         with({{"LBS", "Geregistreer"}, {"Bedr1", 1000}, {"Hoev1", 1}, {"Tarief1", 1000}, {"Bedrag1", 100},
               {"Kode11", "4102"}, {"Bedrag3", 500}, {"Kode13", "4005"}, {"Medcapped", 332}}),
         40,
         {"7|1|||1|1000|0|1000||", "7|11||4102|1|100|100|0||", "7|13||4005|1|500|500|0||",
          "7|23|Medical Tax Credit|4116|1|0|332|0||"}},
    };
    set(fd.Tablemagt, {{"Belastingjaar", 2025}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are cleared, otherwise the rows of earlier cases would be rebuilt and
        // counted again.
        empty("TRSAKSIE.DB");
        empty("BSTAAT1.DB");
        posted(c.nommer, c.row);
        setAge(c.age);
        TestDialogs dialogs;
        ASSERT_TRUE(rebuild(dialogs));
        // A row that yields no line still ends with the done message; an empty result is no
        // failure.
        EXPECT_EQ(dialogs.texts().last(), payrun::RebuildDone);
        EXPECT_EQ(text(rows("TRSAKSIE.DB", lineFields)), text(c.lines));
        // The date expected is a fixed day in the period, not the day on which the rebuild runs.
        for (const QString& r : rows("TRSAKSIE.DB", {"Periode", "Datum", "Bygewerk"}))
            EXPECT_EQ(r, "1|2025-01-31|Steun");
    }
}

// The code is asked masked and compared with the installation's setting; a wrong or empty one
// writes nothing, a cancelled box says nothing.
TEST_F(Rebuild, OnlyTheSupportCodeStartsIt)
{
    posted(7, {{"Betaal", "Betaal"}, {"SDLAmount", 5}});
    ASSERT_TRUE(fd.Table6.FindKey({1}));
    struct Case
    {
        // The two kinds of absence differ: a null setting means no file, while an empty optional
        // in typed means the box was cancelled. An empty QString is a code that was typed and is
        // wrong.
        const char* setting; // null: no setting file
        std::optional<QString> typed;
        bool accepted;
    };
    const Case cases[] = {
        {nullptr, QStringLiteral("1234"), false},
        {nullptr, QString(), false},
        {nullptr, std::nullopt, false},
        {nullptr, QStringLiteral("7519"), true},
        {"[Passwords]\r\nSupportAccessCode=4242\r\n", QStringLiteral("7519"), false},
        {"[Passwords]\r\nSupportAccessCode=4242\r\n", QStringLiteral("4242"), true},
    };
    // The payment history is not emptied between cases, so the expected size grows by one levy
    // line with each accepted case.
    int rebuilt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? "setting " : "default ") + c.typed.value_or("cancel").toStdString());
        // Removes the file of the case before, so that a case without a setting falls back to the
        // shipped code.
        QFile::remove(QDir(folder).filePath("Installation.ini"));
        if (c.setting)
            setting(c.setting);
        TestDialogs dialogs;
        dialogs.expectPassword(payrun::SupportCodePrompt, c.typed);
        if (c.accepted)
            dialogs.expect(Kind::Information, payrun::RebuildQuestion, Answer::Yes);
        EXPECT_EQ(rebuildHistory(fd, dialogs), c.accepted);
        const auto& asked = dialogs.messages().first();
        EXPECT_EQ(asked.prompt, ScriptedDialogs::Prompt::Password);
        EXPECT_EQ(asked.caption, payrun::RebuildCodeCaption);
        // Tests whether a code was typed at all, not whether it has characters. The empty string
        // therefore counts as wrong and brings the error, and the cancelled box does not.
        const bool wrong = c.typed && !c.accepted;
        EXPECT_EQ(dialogs.texts(Kind::Error), wrong ? QStringList{"Invalid code!"} : QStringList{});
        rebuilt += c.accepted ? 1 : 0;
        EXPECT_EQ(rows("TRSAKSIE.DB", {"Rekening"}).size(), rebuilt);
    }
}

// The code is right here, so the question alone stops the rebuild: it returns false and neither a
// row nor the done message appears.
TEST_F(Rebuild, NoToTheQuestionWritesNothing)
{
    posted(7, {{"Betaal", "Betaal"}, {"SDLAmount", 5}});
    ASSERT_TRUE(fd.Table6.FindKey({1}));
    TestDialogs dialogs;
    dialogs.expectPassword(payrun::SupportCodePrompt, QStringLiteral("7519"));
    dialogs.expect(Kind::Information, payrun::RebuildQuestion, Answer::No);
    EXPECT_FALSE(rebuildHistory(fd, dialogs));
    EXPECT_TRUE(rows("TRSAKSIE.DB", {"Rekening"}).isEmpty());
    EXPECT_FALSE(dialogs.texts().contains(payrun::RebuildDone));
}

// An engine error at the nth row written: none of the rows before it stay, the error is said and
// the bar is hidden.
TEST_F(Rebuild, AFailureAtTheNthRowLeavesTheHistoryAsBefore)
{
    // Each employee gives two lines, the earning and the levy, so a run saves four rows: two for
    // 7, then two for 8.
    for (int no : {7, 8})
        posted(no, {{"Betaal", "Betaal"}, {"Bedr1", 100}, {"Hoev1", 1}, {"Tarief1", 100}, {"SDLAmount", 5}});
    {
        // A first complete run leaves four rows in place, so the failing runs must keep existing
        // history and not merely end with an empty table.
        TestDialogs dialogs;
        ASSERT_TRUE(rebuild(dialogs));
    }
    // Covers the very first row, the first row of the second employee and the last row of all. In
    // the latter two, rows already saved have to be taken back.
    for (int nth : {1, 3, 4}) {
        SCOPED_TRACE(nth);
        const QStringList before = everything();
        int saves = 0;
        // The rebuild saves its lines through Table21, so throwing before the nth post acts like
        // an engine error at that row.
        fd.Table21.BeforePost = [&](TDataSet&) {
            if (++saves == nth)
                throw EDatabaseError(QStringLiteral("Disk full"));
        };
        int hidden = 0;
        TestDialogs dialogs;
        EXPECT_FALSE(rebuild(dialogs, {{}, {}, {}, [&] { ++hidden; }, {}}));
        // The hook refers to saves, which ends with this pass of the loop, so it is removed before
        // anything else can post.
        fd.Table21.BeforePost = nullptr;
        EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Disk full"});
        EXPECT_FALSE(dialogs.texts().contains(payrun::RebuildDone));
        EXPECT_GE(hidden, 1);
        // A transaction left open would hide the failure from this session and block the next
        // rebuild.
        EXPECT_FALSE(fd.Session1.InTransaction());
        EXPECT_EQ(text(everything()), text(before));
    }
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Klok"}).size(), 4);
}
