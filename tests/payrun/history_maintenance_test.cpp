/*
 * Runs the commands that filter, extend, recode, renumber, delete, clear and merge the payment
 * history against a small known history. A test first scripts the answers to the dialogs, then
 * calls the command on the data module's open table, and then compares rows. Results are read in
 * two ways: from the history file, which shows what was really stored, and through the open table,
 * which shows what the current filter lets by. Some commands work on the filtered rows only and
 * others on the whole history, so the filter set beforehand is part of many tests. A save made to
 * fail part way shows that a command stores all of its changes or none.
 */
#include <algorithm>

#include "payroll_builder.h"
#include "payrun/history_maintenance.h"
#include "platform/table/errors.h"
#include "posting_fixture.h"

using namespace payrun;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// Paysheets 7 and 8; a small history of employees 7, 8 and 9 (9 no longer on the paysheet) in
// periods 3 to 5, the data module's history open.
class HistoryMaintenance : public Posting
{
  protected:
    void SetUp() override
    {
        Posting::SetUp();
        fd.Table21.Open();
        // The rows are committed before a test starts, because the checks read the file as another
        // reader does.
        SessionTransaction tx(fd.Session1);
        add(3, 7, 1, "Salary", "3601", 0, 1000);
        // Brings employee 7 to 1234.56 for period 3, so that one percent, 12.3456, has to be
        // rounded.
        add(3, 7, 3, "Bonus", "3699", 0, 234.56);
        add(3, 7, 11, "PAYE", "4102", 300, 0);
        add(3, 8, 1, "Salary", "3601", 0, 500);
        add(4, 7, 1, "Salary", "3601", 0, 100);
        add(4, 7, 22, "Medical", "4474", 40, 0);
        add(3, 9, 1, "Salary", "3601", 0, 900);
        // The only row of employee 8 in period 5, and not an earning: it makes a pair that has
        // rows but nothing to take a percentage of.
        add(5, 8, 21, "Employer SDL contribution", "4142", 5, 0);
        tx.Commit();
    }
    // Appends one row and posts it. The caller holds the transaction and commits it. The amount
    // not used is stored as 0 and not left blank, which shows in the expected texts.
    void add(int period, int klok, int line, const char* description, const char* code, double debiet, double krediet)
    {
        TTable& h = fd.Table21;
        h.Append();
        h.FieldByName("Periode").SetAsInteger(period);
        h.FieldByName("Klok").SetAsInteger(klok);
        h.FieldByName("Rekening").SetAsInteger(line);
        h.FieldByName("Beskrywing").SetAsString(QLatin1String(description));
        h.FieldByName("Kode").SetAsString(QLatin1String(code));
        h.FieldByName("Debiet").SetAsFloat(debiet);
        h.FieldByName("Krediet").SetAsFloat(krediet);
        h.FieldByName("Bygewerk").SetAsString("Poster");
        h.Post();
    }
    // The history file's rows as another reader sees them, sorted.
    QStringList history(const QStringList& fields = {"Periode", "Klok", "Rekening", "Beskrywing", "Kode", "Debiet",
                                                     "Krediet"}) const
    {
        QStringList r = rows("TRSAKSIE.DB", fields);
        std::sort(r.begin(), r.end());
        return r;
    }
    // The rows the data module's history shows: period|klok|line.
    QStringList shown()
    {
        QStringList out;
        TTable& h = fd.Table21;
        // Walks the open table itself, so the filter in force decides which rows are seen. The
        // table is left at its end.
        for (h.First(); !h.Eof(); h.Next())
            out << QStringLiteral("%1|%2|%3").arg(h.FieldByName("Periode").AsInteger())
                       .arg(h.FieldByName("Klok").AsInteger())
                       .arg(h.FieldByName("Rekening").AsInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
    void filter(const HistoryFilterBoxes& b)
    {
        TestDialogs dialogs;
        // A failed assertion here leaves only this helper; the test that called it goes on and is
        // marked as failed.
        ASSERT_TRUE(applyHistoryFilter(fd.Table21, b, dialogs));
    }
    // Fails the nth save of a history row.
    void failAt(int nth)
    {
        saves = 0;
        // The hook throws before the row is stored, and only at the nth save; later saves would
        // pass. It stays on the table until the test sets BeforePost to null.
        fd.Table21.BeforePost = [this, nth](TDataSet&) {
            if (++saves == nth)
                throw EDatabaseError(QStringLiteral("Disk full"));
        };
    }
    // A member and not a local of failAt, because the hook goes on counting after failAt has
    // returned.
    int saves = 0;
};

// A null pointer leaves a box unticked, a string ticks it. An empty string is thus a ticked box
// with nothing typed in, which is not the same as null.
HistoryFilterBoxes boxes(const char* periode, const char* nommer, const char* rekening, const char* kode)
{
    HistoryFilterBoxes b;
    b.periode = periode != nullptr;
    b.nommer = nommer != nullptr;
    b.rekening = rekening != nullptr;
    b.kode = kode != nullptr;
    b.periodeText = QLatin1String(periode ? periode : "");
    b.nommerText = QLatin1String(nommer ? nommer : "");
    b.rekeningText = QLatin1String(rekening ? rekening : "");
    b.kodeText = QLatin1String(kode ? kode : "");
    return b;
}

} // namespace

TEST_F(HistoryMaintenance, TheFilterShowsTheRowsOfEveryTickedBox)
{
    struct Case
    {
        HistoryFilterBoxes b;
        QStringList shown;
    };
    const Case cases[] = {
        {boxes(nullptr, nullptr, nullptr, nullptr),
         {"3|7|1", "3|7|11", "3|7|3", "3|8|1", "3|9|1", "4|7|1", "4|7|22", "5|8|21"}},
        {boxes("4", nullptr, nullptr, nullptr), {"4|7|1", "4|7|22"}},
        {boxes(nullptr, "8", nullptr, nullptr), {"3|8|1", "5|8|21"}},
        {boxes(nullptr, nullptr, "1", nullptr), {"3|7|1", "3|8|1", "3|9|1", "4|7|1"}},
        {boxes(nullptr, nullptr, nullptr, "4142"), {"5|8|21"}},
        {boxes(" 3", "7", "1", "3601"), {"3|7|1"}},
        {boxes("3", nullptr, nullptr, "x' or Kode <> '"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(historyFilterText(c.b).toStdString());
        filter(c.b);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(HistoryMaintenance, AValueNotWholeIsRefusedAndTheFilterStays)
{
    filter(boxes("4", nullptr, nullptr, nullptr));
    // Letters after the digits, a fraction, and a ticked box left empty. All three are refused
    // with one error, and the rows of period 4 stay on view.
    for (HistoryFilterBoxes b : {boxes("3a", nullptr, nullptr, nullptr), boxes(nullptr, "7.5", nullptr, nullptr),
                                 boxes(nullptr, nullptr, "", nullptr)}) {
        TestDialogs dialogs;
        EXPECT_FALSE(applyHistoryFilter(fd.Table21, b, dialogs));
        EXPECT_EQ(dialogs.texts(Kind::Error).size(), 1);
        EXPECT_EQ(shown(), (QStringList{"4|7|1", "4|7|22"}));
    }
    TestDialogs dialogs;
    EXPECT_FALSE(applyHistoryFilter(fd.Table21, boxes("3a", nullptr, nullptr, nullptr), dialogs));
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"'3a' is not a valid integer value"});
}

TEST_F(HistoryMaintenance, ACodeHoldingAQuoteIsMatchedAsText)
{
    {
        // The block ends the transaction before the filter is applied.
        SessionTransaction tx(fd.Session1);
        add(6, 7, 2, "Odd", "O'B", 0, 1);
        tx.Commit();
    }
    // The quote belongs to the code and must not end the text in the filter expression, or the row
    // would not be found.
    filter(boxes(nullptr, nullptr, nullptr, "O'B"));
    EXPECT_EQ(shown(), QStringList{"6|7|2"});
}

TEST_F(HistoryMaintenance, SdlEntriesAreOnePercentOfTheEarningsOfEachPairWithRows)
{
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Bring SDL afterwards", Answer::Yes);
    // The entries are asked for periods 1 to 12 while only period 3 is shown. The command has to
    // drop this filter, or periods 4 and 5 would get no entry.
    filter(boxes("3", nullptr, nullptr, nullptr));
    EXPECT_TRUE(addSdlEntries(fd, "1", "12", LevyEntry::Sdl, dialogs));
    EXPECT_FALSE(fd.Table21.Filtered());
    // The bars on both sides of the description keep out the row "Employer SDL contribution" from
    // SetUp, which would match without them.
    const QStringList sdl = history({"Periode", "Klok", "Rekening", "Beskrywing", "Kode", "Debiet", "Datum", "Hoev",
                                     "Tarief", "Krediet", "Verwysing", "Bygewerk", "Ind", "Klaringno"})
                                .filter("|SDL contribution|");
    // Employee 7 earned 1000 + 234.56 in period 3, giving 12.35; the PAYE debit of 300 plays no
    // part. Employee 8 has a row but no earnings in period 5 and gets 0. Employee 9 has rows but
    // is not on the paysheet and gets none, nor does a period without rows. The fields after the
    // amount stay blank.
    EXPECT_EQ(sdl, (QStringList{"3|7|21|SDL contribution|4142|12.35||||||||",
                                "3|8|21|SDL contribution|4142|5||||||||",
                                "4|7|21|SDL contribution|4142|1||||||||",
                                "5|8|21|SDL contribution|4142|0||||||||"}));
}

TEST_F(HistoryMaintenance, TwoSdlRunsGiveTwoEntriesAndRemovingTakesThemAllWithThePostingsOwn)
{
    for (int run = 0; run < 2; ++run) {
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, "Bring SDL afterwards", Answer::Yes);
        EXPECT_TRUE(addSdlEntries(fd, "3", "3", LevyEntry::Sdl, dialogs));
    }
    // A second run does not look for entries already there but adds its own. The amounts are
    // equal, so the first run's entries are not counted as earnings.
    EXPECT_EQ(history().filter("|SDL contribution|"),
              (QStringList{"3|7|21|SDL contribution|4142|12.35|", "3|7|21|SDL contribution|4142|12.35|",
                           "3|8|21|SDL contribution|4142|5|", "3|8|21|SDL contribution|4142|5|"}));
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Remove all SDL entries - Are you sure ?", Answer::Yes);
    EXPECT_TRUE(removeSdlEntries(fd, dialogs));
    EXPECT_EQ(history({"Periode", "Klok", "Rekening"}),
              (QStringList{"3|7|1", "3|7|11", "3|7|3", "3|8|1", "3|9|1", "4|7|1", "4|7|22"}));
}

TEST_F(HistoryMaintenance, ZeroEntriesOnlyWhereRowsExistAndNothingForAReversedRange)
{
    const QStringList before = history();
    {
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, "Bring SDL afterwards", Answer::Yes);
        // A range that runs backwards contains nothing, so the command returns false even after a
        // Yes. It shows no error: the only one expected below is for the "x".
        EXPECT_FALSE(addSdlEntries(fd, "5", "4", LevyEntry::Sdl, dialogs));
        dialogs.expect(Kind::Warning, "Create UIF zero amounts", Answer::Yes);
        EXPECT_FALSE(addUifZeroEntries(fd, "1", "12", "9", "7", dialogs));
        dialogs.expect(Kind::Warning, "Create SDL zero amounts", Answer::Yes);
        EXPECT_FALSE(addSdlEntries(fd, "3", "x", LevyEntry::SdlZero, dialogs));
        EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"'x' is not a valid integer value"});
        dialogs.expect(Kind::Warning, "Create SDL zero amounts", Answer::No);
        EXPECT_FALSE(addSdlEntries(fd, "3", "4", LevyEntry::SdlZero, dialogs));
    }
    EXPECT_EQ(history(), before);
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Create SDL zero amounts -  Are you sure ?", Answer::Yes);
    EXPECT_TRUE(addSdlEntries(fd, "3", "4", LevyEntry::SdlZero, dialogs));
    dialogs.expect(Kind::Warning, "Create UIF zero amounts for selected employees -  Are you sure ?", Answer::Yes);
    EXPECT_TRUE(addUifZeroEntries(fd, "3", "5", "8", "9", dialogs));
    QStringList added = history();
    // Takes out one copy for each old row, so what remains is exactly what was added, including
    // any added row that equals an old one.
    for (const QString& r : before)
        added.removeOne(r);
    // The SDL run covers periods 3 and 4 and skips employee 9, who is not on the paysheet. The UIF
    // run takes employees 8 to 9 as given, so 9 does get his entry. Employee 8 has no rows in
    // period 4 and gets none there.
    EXPECT_EQ(added, (QStringList{"3|7|21|SDL contribution|4142|0|", "3|8|12|UIF contribution|4141|0|",
                                  "3|8|21|SDL contribution|4142|0|", "3|9|12|UIF contribution|4141|0|",
                                  "4|7|21|SDL contribution|4142|0|", "5|8|12|UIF contribution|4141|0|"}));
}

TEST_F(HistoryMaintenance, RecodingGivesLinesOneToTwentyTheirItemsCodes)
{
    item(3, {{"Kode", "3605"}, {"Klaringno", "K3"}, {"Indikator", "Y"}});
    item(11, {{"Kode", "4102"}, {"Klaringno", "TAX"}, {"Indikator", ""}});
    const QStringList fields{"Periode", "Klok", "Rekening", "Kode", "Klaringno", "Ind", "Bygewerk"};
    const QStringList before = history(fields);
    {
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, "Belasting kodes word gewysig.  Is u seker ?", Answer::Yes);
        // The function passed in has the last word: when it returns false nothing is recoded, even
        // after a Yes to the question.
        EXPECT_FALSE(recodeTaxCodes(fd, dialogs, [] { return false; }));
        dialogs.expect(Kind::Warning, "Belasting kodes", Answer::No);
        EXPECT_FALSE(recodeTaxCodes(fd, dialogs, [] { return true; }));
    }
    EXPECT_EQ(history(fields), before);
    // Recoding keeps to the rows shown, so employees 8 and 9 must come out with their old codes.
    filter(boxes(nullptr, "7", nullptr, nullptr));
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Belasting kodes", Answer::Yes);
    EXPECT_TRUE(recodeTaxCodes(fd, dialogs, [] { return true; }));
    EXPECT_EQ(history(fields), (QStringList{"3|7|11|4102|TAX||Poster", "3|7|1||||Poster", "3|7|3|3605|K3|Y|Poster",
                                            "3|8|1|3601|||Poster", "3|9|1|3601|||Poster", "4|7|1||||Poster",
                                            "4|7|22|4474|||Poster", "5|8|21|4142|||Poster"}));
}

TEST_F(HistoryMaintenance, RenumberingWithOnlyNommerTickedGivesEachOfHisRowsTheNumberOnce)
{
    // With no period in the filter, a renumbered row still matches and stays on view while the
    // others are being handled. The command must therefore not rely on rows dropping out of the
    // filter as it goes.
    filter(boxes(nullptr, "7", nullptr, nullptr));
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Renumber a period - are you sure?", Answer::Yes);
    dialogs.expect(Kind::Warning, "You must filter this period  - did you filter the period?", Answer::Yes);
    dialogs.expect(Kind::Warning, "LAST WARNING - Renumber the filtered period", Answer::Yes);
    dialogs.expectInput("Enter the new period number!", QStringLiteral("1"));
    EXPECT_TRUE(renumberPeriod(fd, dialogs));
    EXPECT_EQ(history({"Periode", "Klok", "Rekening"}),
              (QStringList{"1|7|1", "1|7|1", "1|7|11", "1|7|22", "1|7|3", "3|8|1", "3|9|1", "5|8|21"}));
}

TEST_F(HistoryMaintenance, ANewPeriodNotWholeOrANoChangesNothing)
{
    const QStringList before = history();
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Renumber", Answer::Yes);
    dialogs.expect(Kind::Warning, "You must filter", Answer::Yes);
    dialogs.expect(Kind::Warning, "LAST WARNING", Answer::Yes);
    // The number is refused only after all three warnings were answered with Yes, so this reaches
    // the last step before any row is changed.
    dialogs.expectInput("Enter the new period number!", QStringLiteral("2b"));
    EXPECT_FALSE(renumberPeriod(fd, dialogs));
    dialogs.expect(Kind::Warning, "Delete a period", Answer::Yes);
    // A No to the second question is enough to stop the deletion.
    dialogs.expect(Kind::Warning, "You must filter this period first", Answer::No);
    EXPECT_FALSE(deletePeriod(fd, dialogs));
    EXPECT_EQ(history(), before);
}

TEST_F(HistoryMaintenance, DeletingDeletesTheShownRowsAndWithNoBoxTheWholeHistory)
{
    // Each deletion gets dialogs of its own with the three warnings, so answers can't carry over
    // from one run to the next.
    const auto run = [this] {
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, "Delete a period - are you sure?", Answer::Yes);
        dialogs.expect(Kind::Warning, "You must filter this period first - did you filter the period?", Answer::Yes);
        dialogs.expect(Kind::Warning, "LAST WARNING - Delete the filtered period - are you sure?", Answer::Yes);
        EXPECT_TRUE(deletePeriod(fd, dialogs));
    };
    filter(boxes("3", nullptr, nullptr, nullptr));
    run();
    EXPECT_EQ(history({"Periode", "Klok", "Rekening"}), (QStringList{"4|7|1", "4|7|22", "5|8|21"}));
    // With no box ticked all rows are shown, and so all of them are deleted; the command sets no
    // limit of its own.
    filter(boxes(nullptr, nullptr, nullptr, nullptr));
    run();
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(HistoryMaintenance, Account11IsClearedWithItsCodeKept)
{
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Remove all values of account 11 - all employees?", Answer::Yes);
    EXPECT_TRUE(removeAccount11Values(fd, dialogs));
    // The row stays in the history: its amounts, quantity included, become 0 and the description
    // says so, while code 4102 is kept. The bars around 11 pick the line number and nothing else.
    EXPECT_EQ(history({"Periode", "Klok", "Rekening", "Beskrywing", "Kode", "Debiet", "Krediet", "Hoev", "Tarief"})
                  .filter("|11|"),
              QStringList{"3|7|11|Value removed - not a tax amount|4102|0|0|0|0"});
}

TEST_F(HistoryMaintenance, AFailureInTheMiddleOfARenumberingLeavesTheHistoryAsBefore)
{
    const QStringList before = history();
    // No filter is set, so eight rows are to be renumbered. Two saves succeed before the third
    // fails, and those two have to be undone.
    failAt(3);
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Renumber", Answer::Yes);
    dialogs.expect(Kind::Warning, "You must filter", Answer::Yes);
    dialogs.expect(Kind::Warning, "LAST WARNING", Answer::Yes);
    dialogs.expectInput("Enter the new period number!", QStringLiteral("9"));
    EXPECT_FALSE(renumberPeriod(fd, dialogs));
    // Taken off so that later saves on this table are no longer counted or refused.
    fd.Table21.BeforePost = nullptr;
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Disk full"});
    EXPECT_FALSE(fd.Session1.InTransaction());
    EXPECT_EQ(history(), before);
    // The open table has to show the old rows as well; a right file with a stale view would not be
    // enough.
    EXPECT_EQ(shown().size(), before.size());
}

namespace {

// Another payroll "Lone2011" below the program folder with a history of its own.
class MergeHistory : public HistoryMaintenance
{
  protected:
    void SetUp() override
    {
        HistoryMaintenance::SetUp();
        ASSERT_TRUE(program.isValid());
        // The two rows are given out of period order, and each leaves some fields unset, so a
        // merge can be checked for keeping blanks blank.
        PayrollBuilder(program.path() + "/Lone2011")
            .table("TRSAKSIE.DB",
                   {{{"Periode", 2}, {"Klok", 20}, {"Rekening", 1}, {"Krediet", 700}, {"Kode", "3601"},
                     {"Datum", QDate(2025, 2, 28)}, {"Bygewerk", "Other"}, {"Beskrywing", "Salary"}},
                    {{"Periode", 1}, {"Klok", 21}, {"Rekening", 11}, {"Debiet", 50}, {"Kode", "4102"},
                     {"Bygewerk", "Other"}, {"Klaringno", "C1"}, {"Beskrywing", "PAYE"}}});
    }
    QTemporaryDir program;
    const QStringList fields{"Periode", "Klok", "Rekening", "Datum", "Debiet", "Krediet", "Kode",
                             "Bygewerk", "Klaringno", "Beskrywing"};
    // A merge asks twice, the second time with the same words after "FINAL WARNING - ". Both
    // questions are of the information kind, unlike the warnings of the other commands.
    void yes(TestDialogs& dialogs, const char* question)
    {
        dialogs.expect(Kind::Information, QLatin1String(question), Answer::Yes);
        dialogs.expect(Kind::Information, QStringLiteral("FINAL WARNING - ") + QLatin1String(question), Answer::Yes);
    }
};

} // namespace

TEST_F(MergeHistory, TheWholeHistoryTwiceDoublesIt)
{
    const QStringList before = history(fields);
    // Nothing marks a payroll as already merged, so the second run adds the same two rows once
    // more.
    for (int run = 0; run < 2; ++run) {
        TestDialogs dialogs;
        yes(dialogs, "Merge history of two companies?");
        EXPECT_TRUE(mergeHistory(fd, program.path(), "Lone2011", dialogs));
    }
    QStringList added = history(fields);
    for (const QString& r : before)
        added.removeOne(r);
    // Blank amounts and dates arrive blank and not as 0, and "Other" is kept instead of the
    // current user's name.
    const QString a = "1|21|11||50||4102|Other|C1|PAYE", b = "2|20|1|2025-02-28||700|3601|Other||Salary";
    EXPECT_EQ(added, (QStringList{a, a, b, b}));
}

TEST_F(MergeHistory, OnePeriodAndAPeriodTheOtherLacks)
{
    const QStringList before = history(fields);
    {
        TestDialogs dialogs;
        yes(dialogs, "Merge the selected period to the current company?");
        // A period that the other payroll doesn't have is no error: the merge succeeds and adds
        // nothing.
        EXPECT_TRUE(mergePeriod(fd, program.path(), "Lone2011", "99", dialogs));
        EXPECT_TRUE(dialogs.texts(Kind::Error).isEmpty());
    }
    EXPECT_EQ(history(fields), before);
    TestDialogs dialogs;
    yes(dialogs, "Merge the selected period to the current company?");
    EXPECT_TRUE(mergePeriod(fd, program.path(), "Lone2011", "2", dialogs));
    QStringList added = history(fields);
    for (const QString& r : before)
        added.removeOne(r);
    EXPECT_EQ(added, QStringList{"2|20|1|2025-02-28||700|3601|Other||Salary"});
}

TEST_F(MergeHistory, AMissingFileOrANameThatIsNoFolderBelowTheProgramFolderIsNotFound)
{
    const QStringList before = history();
    // Apart from the first, these are not plain folder names: dots, separators of both kinds, a
    // full path and nothing at all. The full path does lead to an existing payroll, so it is the
    // form of the name that gets it refused.
    const QStringList names = {"Lone2012", "..", ".", "a/b", "..\\Lone2011", program.path() + "/Lone2011", ""};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TestDialogs dialogs;
        // No question is expected here: the file is looked for before the user is asked to
        // confirm. Two messages follow, the second ending in the file's name.
        EXPECT_FALSE(mergeHistory(fd, program.path(), name, dialogs));
        ASSERT_EQ(dialogs.texts().size(), 2);
        EXPECT_EQ(dialogs.texts()[0], "File not found");
        EXPECT_TRUE(dialogs.texts()[1].endsWith("trsaksie.db")) << dialogs.texts()[1].toStdString();
    }
    TestDialogs dialogs;
    dialogs.expect(Kind::Information, "Merge history", Answer::No);
    EXPECT_FALSE(mergeHistory(fd, program.path(), "Lone2011", dialogs));
    EXPECT_EQ(history(), before);
}

TEST_F(MergeHistory, AFailureInTheMiddleLeavesTheHistoryAsBefore)
{
    const QStringList before = history();
    // The other history has two rows, so the first is already saved when the second fails, and it
    // must not stay behind.
    failAt(2);
    TestDialogs dialogs;
    yes(dialogs, "Merge history of two companies?");
    EXPECT_FALSE(mergeHistory(fd, program.path(), "Lone2011", dialogs));
    fd.Table21.BeforePost = nullptr;
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Disk full"});
    EXPECT_EQ(history(), before);
    EXPECT_EQ(shown().size(), before.size());
}
