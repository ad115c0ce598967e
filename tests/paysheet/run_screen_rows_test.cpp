
/*
 * Checks the functions that work on the paysheet table behind the run screen: numbering, linking
 * to the employees, searching, moving, removing a row and storing. Tests on the paysheet write
 * rows to a temporary payroll folder, open the shared tables through openWith and call one
 * function. They then look at two things: the state of the shared table, and the file as a second
 * table reads it. The row rules are installed on the shared tables first, so a post in a test runs
 * them as well.
 */
#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "qt_printers.h"
#include "platform/table/errors.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;

// Sets up the shared tables with their rules and offers helpers to fill, open and read them.
// Expected rows are compared as joined text, so that one comparison covers a whole file.
class RunScreenRows : public PayrollFolderFixture
{
protected:
    void SetUp() override
    {
        // Both values are globals that outlive a test, so they are kept here and put back in
        // TearDown.
        savedFromPaysheet = EmployeeFormFromPaysheet;
        savedLevel = AccessLevel;
        PayrollFolderFixture::SetUp();
        // The tests' rows are added as the employee form adds them, not from the run screen.
        EmployeeFormFromPaysheet = false;
        employees::installRules(formdata);
        paysheet::installRules(formdata);
    }
    void TearDown() override
    {
        PayrollFolderFixture::TearDown();
        EmployeeFormFromPaysheet = savedFromPaysheet;
        AccessLevel = savedLevel;
    }

    // The paysheet and employee rows in the folder, then both tables opened as the run screen
    // has them: the paysheet on `paysheetIndex`, the employees on their number, unlinked.
    void openWith(const QList<Row>& paysheetRows, const QList<Row>& employeeRows = {},
                  const QString& paysheetIndex = QStringLiteral("Numeries"))
    {
        // The files are filled before the tables open, and each index is chosen while its table is
        // still closed.
        PayrollBuilder(payroll()).table("BSTAAT.DB", paysheetRows).table("AANSTEL.DB", employeeRows);
        sheet().SetIndexName(paysheetIndex);
        sheet().Open();
        formdata.Table12.SetIndexName("SNumeries");
        formdata.Table12.Open();
    }
    TTable& sheet() { return formdata.Table16; }

    // What the file holds, in number order: "Nommer|Volgnr|Posnaam|Geslag" per row.
    QStringList storedRows() const
    {
        // A table of its own reads what was posted, so a change still waiting in the edit buffer
        // of sheet() does not show up here.
        TTable t;
        open(t, "BSTAAT.DB");
        t.SetIndexName("Numeries");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringList{t.FieldByName("Nommer").AsString(), t.FieldByName("Volgnr").AsString(),
                                t.FieldByName("Posnaam").AsString(), t.FieldByName("Geslag").AsString()}
                        .join('|');
        return rows;
    }
    QString storedText(int nommer, const QString& field) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        // A number that is not in the file is recorded as a failure, so a wrong row cannot pass
        // unnoticed.
        EXPECT_TRUE(t.Locate("Nommer", {nommer}));
        return t.FieldByName(field).AsString();
    }
    int current() { return sheet().FieldByName("Nommer").AsInteger(); }

    bool savedFromPaysheet = false;
    int savedLevel = 0;
};

// Three employees whose names sort otherwise than their numbers.
const QList<Row> threeRows = {
    {{"Nommer", 30}, {"Naam", "Griffith A"}},
    {{"Nommer", 5}, {"Naam", "Botha J"}},
    {{"Nommer", 12}, {"Naam", "Smith P"}},
};

} // namespace

// The rows start out in name order, with old sequence numbers, to show that neither affects the
// result. Numbers 5, 12 and 30 become 1, 2 and 3. Row 12 has no employee and keeps "Skoffel", row
// 30 has its "Oud" replaced by "Plukker", and employee 40 without a paysheet row adds nothing.
TEST_F(RunScreenRows, NumbersTheRowsInNumberOrderAndCopiesEachEmployeesJob)
{
    openWith(
        {
            {{"Nommer", 30}, {"Naam", "Adams"}, {"Volgnr", 9}, {"Posnaam", "Oud"}},
            {{"Nommer", 5}, {"Naam", "Zulu"}, {"Volgnr", 9}},
            {{"Nommer", 12}, {"Naam", "Mokoena"}, {"Posnaam", "Skoffel"}, {"Geslag", "Manlik"}},
            // The row rules store no row without a number: it keeps what it has.
            {{"Naam", "Onbekend"}, {"Volgnr", 7}},
        },
        {
            {{"Nommer", 5}, {"Posbenaming", "Trekkerdrywer"}, {"Geslag", "Manlik"}},
            {{"Nommer", 30}, {"Posbenaming", "Plukker"}, {"Geslag", "Vroulik"}},
            {{"Nommer", 40}, {"Posbenaming", "Bestuurder"}, {"Geslag", "Manlik"}},
        },
        "Alfabeties");
    int steps = 0;
    assignSequenceNumbers(sheet(), formdata.Table12, [&] { ++steps; });

    EXPECT_EQ(storedRows(),
              (QStringList{"|7||", "5|1|Trekkerdrywer|Manlik", "12|2|Skoffel|Manlik", "30|3|Plukker|Vroulik"}));
    // The callback runs for each row passed, the unnumbered one included: four steps for three
    // numbers given.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(sheet().IndexName(), "Numeries");
    EXPECT_EQ(sheet().FieldByName("Naam").AsString(), "Onbekend"); // the first row
    // The screen goes on using these tables, so no edit, disabled display or open transaction may
    // be left behind.
    EXPECT_EQ(sheet().State(), TDataSetState::Browse);
    EXPECT_FALSE(sheet().ControlsDisabled());
    EXPECT_FALSE(formdata.Table12.ControlsDisabled());
    EXPECT_FALSE(formdata.Session1.InTransaction());
}

// The second post fails when one row has already been stored, so the whole numbering has to be
// undone, not just the row that failed.
TEST_F(RunScreenRows, AFailureDuringTheNumberingLeavesEveryRowAsItWas)
{
    openWith({{{"Nommer", 1}, {"Posnaam", "Oud"}}, {{"Nommer", 2}, {"Posnaam", "Oud"}}, {{"Nommer", 3}}},
             {{{"Nommer", 1}, {"Posbenaming", "Nuut"}}, {{"Nommer", 2}, {"Posbenaming", "Nuut"}},
              {{"Nommer", 3}, {"Posbenaming", "Nuut"}}});
    const QStringList before = storedRows();
    int posts = 0;
    // The installed rule is kept and called first, so the rows are handled as usual up to the
    // forced error.
    const auto rule = sheet().BeforePost;
    sheet().BeforePost = [&, rule](TDataSet& ds) {
        rule(ds);
        if (++posts == 2)
            throw EDatabaseError("Disk full");
    };

    EXPECT_THROW(assignSequenceNumbers(sheet(), formdata.Table12), EDatabaseError);

    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(before, (QStringList{"1||Oud|", "2||Oud|", "3|||"}));
    // The table shows the file again, and nothing is left in edit to be stored by the next move.
    EXPECT_EQ(sheet().State(), TDataSetState::Browse);
    // These rows are read through the shared table itself, which could still show values that the
    // file no longer has.
    QStringList shown;
    for (sheet().First(); !sheet().Eof(); sheet().Next())
        shown << sheet().FieldByName("Volgnr").AsString() + "|" + sheet().FieldByName("Posnaam").AsString();
    EXPECT_EQ(shown, (QStringList{"|Oud", "|Oud", "|"}));
    EXPECT_FALSE(sheet().ControlsDisabled());
    EXPECT_FALSE(formdata.Session1.InTransaction());

    // The replacement refers to local variables of this test, so it must not stay on the shared
    // table. The second run shows that the failure did not block a later numbering.
    sheet().BeforePost = rule;
    assignSequenceNumbers(sheet(), formdata.Table12);
    EXPECT_EQ(storedRows(), (QStringList{"1|1|Nuut|", "2|2|Nuut|", "3|3|Nuut|"}));
}

// The link filters the employee table by the number of the current paysheet row, so moving in the
// paysheet is enough to change what is shown.
TEST_F(RunScreenRows, TheEmployeeTableFollowsThePaysheetRow)
{
    openWith(threeRows, {{{"Nommer", 5}, {"Posbenaming", "Drywer"}}, {{"Nommer", 30}, {"Posbenaming", "Plukker"}}});
    // Starts on the wrong index on purpose: the link needs the one on the number and has to select
    // it itself.
    formdata.Table12.SetIndexName("Alfabeties");
    // Linked once when the screen opens and again when it comes back: the second changes nothing.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        followPaysheet(formdata.Table12, sheet(), formdata.DataSource16);
        EXPECT_EQ(formdata.Table12.IndexName(), "SNumeries");
        const struct
        {
            int paysheetRow;
            QString job; // empty: no employee row shown
        } cases[] = {{30, "Plukker"}, {12, ""}, {5, "Drywer"}};
        for (const auto& c : cases) {
            ASSERT_TRUE(sheet().Locate("Nommer", {c.paysheetRow}));
            // Number 12 has no employee, and the table must then be empty and not stay on the
            // previous one.
            if (c.job.isEmpty()) {
                EXPECT_TRUE(formdata.Table12.IsEmpty()) << c.paysheetRow;
            } else {
                // One record shows that the others are filtered out, not just that the cursor is
                // on the right one.
                EXPECT_EQ(formdata.Table12.RecordCount(), 1) << c.paysheetRow;
                EXPECT_EQ(formdata.Table12.FieldByName("Posbenaming").AsString(), c.job);
            }
        }
    }
}

// Blanks around the number are ignored, but the text must be a number as a whole: "12a" does not
// find row 12. The index changes to number order even when the search fails.
TEST_F(RunScreenRows, SearchByNumberGoesToThatRowOrStays)
{
    openWith(threeRows, {}, "Alfabeties");
    const struct
    {
        QString text;
        bool found;
        int row;
    } cases[] = {
        {"12", true, 12}, {" 30 ", true, 30}, {"12a", false, 5}, {"99", false, 5}, {"", false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each case starts from row 5, so staying put can be told from a move to 12 or 30.
        ASSERT_TRUE(sheet().Locate("Nommer", {5}));
        EXPECT_EQ(findByNumber(sheet(), c.text), c.found);
        EXPECT_EQ(current(), c.row);
        EXPECT_EQ(sheet().IndexName(), "Numeries");
    }
}

// Capitals make no difference and the text may stand anywhere in the name. "ITH" is in both Smith
// and Griffith; the order by number is 5, 12, 30, so 12 is met first.
TEST_F(RunScreenRows, SearchByNameFindsTheFirstNameHoldingTheTextInNumberOrder)
{
    openWith(threeRows, {}, "Alfabeties");
    const struct
    {
        QString text;
        int row;
    } cases[] = {
        {"ITH", 12},   // Smith before Griffith, who comes first by name
        {"griff", 30},
        {"", 5},       // an empty box: the first row
        {"Zulu", 5},   // no such name: the first row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting on the last row makes the fallback to the first row visible.
        ASSERT_TRUE(sheet().Locate("Nommer", {30}));
        findByName(sheet(), c.text);
        EXPECT_EQ(current(), c.row);
        EXPECT_EQ(sheet().IndexName(), "Numeries");
        EXPECT_FALSE(sheet().ControlsDisabled());
    }
}

// At either end the step has no effect: from 5 back stays on 5, and from 30 forward stays on 30.
// The table must be left on a real row, since the current number is read straight after the move.
TEST_F(RunScreenRows, MovingPastTheFirstOrLastRowStaysThere)
{
    openWith(threeRows);
    const struct
    {
        int from;
        RowMove move;
        int to;
    } cases[] = {
        {5, RowMove::Previous, 5},  {30, RowMove::Next, 30}, {5, RowMove::Next, 12},
        {30, RowMove::Previous, 12}, {12, RowMove::First, 5}, {12, RowMove::Last, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(sheet().Locate("Nommer", {c.from}));
        moveRow(sheet(), c.move);
        EXPECT_EQ(current(), c.to);
    }
}

// Level 4 is refused and level 5 may delete, so the limit lies between them. The result is true
// when no unnumbered row is left in front, which includes the case where there was none and the
// level did not matter.
TEST_F(RunScreenRows, AnUnnumberedFirstRowIsRemovedWhenTheUserMayDelete)
{
    const struct
    {
        const char* name;
        int level;
        bool unnumbered;
        bool result;
        QStringList rows;
        QStringList errors;
    } cases[] = {
        {"level 1", 1, true, false, {"|||", "5|||", "12|||"}, {"Ongemagtigde operasie - te lae wagwoord"}},
        {"level 4", 4, true, false, {"|||", "5|||", "12|||"}, {"Ongemagtigde operasie - te lae wagwoord"}},
        {"level 5", 5, true, true, {"5|||", "12|||"}, {}},
        {"every row numbered", 1, false, true, {"5|||", "12|||"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own dialogs, so the messages of an earlier one are not counted again.
        TestDialogs shown;
        QList<Row> rows{{{"Nommer", 12}}, {{"Nommer", 5}}};
        // A row without a number sorts before the numbered ones, which is why looking at the first
        // row is enough.
        if (c.unnumbered)
            rows.append(Row{{"Naam", "Onbekend"}});
        openWith(rows);
        AccessLevel = c.level;

        EXPECT_EQ(removeUnnumberedFirstRow(sheet(), shown), c.result);
        EXPECT_EQ(storedRows(), c.rows);
        EXPECT_EQ(shown.texts(Dialogs::Kind::Error), c.errors);
        // The total over all kinds must equal the errors, so no question or other message was
        // shown either.
        EXPECT_EQ(shown.texts().size(), c.errors.size());

        // The next case writes its rows to the same file. The shared tables are closed and the
        // file emptied so that it does not inherit these.
        formdata.closeAll();
        TTable t;
        open(t, "BSTAAT.DB");
        t.EmptyTable();
    }
}

// The end of the period is the midnight that closes the last day, and that moment still belongs to
// it. With an end of 30 June, 1 July 00:00:00 is inside and one second later is outside.
TEST(RunScreenPeriod, TheComputerDateIsOutsideBeforeTheFirstDayOrAfterTheLastDaysMidnight)
{
    const QDate begin(2026, 6, 1), end(2026, 6, 30);
    const struct
    {
        QDateTime now;
        bool outside;
    } cases[] = {
        {QDateTime(QDate(2026, 5, 31), QTime(12, 0)), true},
        {QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59)), true},
        {QDateTime(QDate(2026, 6, 1), QTime(0, 0)), false},
        {QDateTime(QDate(2026, 6, 15), QTime(9, 30)), false},
        {QDateTime(QDate(2026, 6, 30), QTime(23, 59)), false},
        {QDateTime(QDate(2026, 7, 1), QTime(0, 0)), false},
        {QDateTime(QDate(2026, 7, 1), QTime(0, 0, 1)), true},
        {QDateTime(QDate(2026, 7, 1), QTime(12, 0)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outsidePeriod(c.now, begin, end), c.outside) << c.now.toString(Qt::ISODate).toStdString();
}

// The field is first stored as "Na Onder", so finding "Na Bo" in the file proves a change and not
// a value that was there already.
TEST_F(RunScreenRows, CashIsRoundedUpwardInTheCompanyRecord)
{
    TTable& firma = formdata.Tablemagt;
    firma.Open();
    firma.Edit();
    firma.FieldByName("Afronding1").SetAsString("Na Onder");
    firma.Post();
    firma.Last();

    roundCashUpward(firma);
    EXPECT_EQ(firma.State(), TDataSetState::Browse);
    TTable stored;
    open(stored, "FIRMA.DB");
    EXPECT_EQ(stored.FieldByName("Afronding1").AsString(), "Na Bo");

    // Without a company record nothing is made.
    stored.Close();
    // With the record gone, the call must neither fail nor add an empty one.
    firma.EmptyTable();
    roundCashUpward(firma);
    EXPECT_TRUE(firma.IsEmpty());
}

// A foreign line stores the chosen code plus 50: 3601 becomes 3651. Lines run from 1 to 20, so 0
// and 21 are refused and the row is left unchanged.
TEST_F(RunScreenRows, TheChosenTaxCodeIsStoredOnItsLine)
{
    PayrollBuilder(dir.path()).table("KODES.DB", {{{"Grp", 1}, {"Kode", "3601"}, {"Beskrywing", "Income"}}}, "Kodes.db");
    openWith({{{"Nommer", 5}, {"Naam", "Botha J"}}});
    TTable& codes = formdata.Table43;
    codes.SetDatabaseName(dir.path());
    codes.Open();

    const struct
    {
        const char* name;
        int line;
        bool foreign;
        bool stored;
    } cases[] = {
        {"local", 3, false, true},
        {"foreign", 20, true, true},
        {"none chosen", 0, false, false},
        {"beyond the lines", 21, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storeTaxCode(sheet(), codes, c.line, c.foreign), c.stored);
        // Refused or stored, the row must not stay in edit.
        EXPECT_EQ(sheet().State(), TDataSetState::Browse);
    }
    QStringList codesStored;
    // Reading all twenty lines shows that no other line received a code.
    for (int line = 1; line <= 20; ++line) {
        const QString code = storedText(5, taxCodeField(line));
        if (!code.isEmpty())
            codesStored << taxCodeField(line) + "=" + code;
    }
    EXPECT_EQ(codesStored, (QStringList{"Kode03=3601", "Kode20=3651"}));

    // A row in edit keeps what was typed and gets the code too.
    sheet().Edit();
    sheet().FieldByName("Naam").SetAsString("Botha JP");
    EXPECT_TRUE(storeTaxCode(sheet(), codes, 1, false));
    EXPECT_EQ(storedText(5, "Naam"), "Botha JP");
    EXPECT_EQ(storedText(5, "Kode01"), "3601");
}

// The rule works on the change in the deduction, not on its amount. Raising Bedrag1 from 100 to
// 150 lowers Bal9 by 50, from 1000 to 950.
TEST_F(RunScreenRows, StoringTheCurrentRowRunsTheRowRules)
{
    openWith({{{"Nommer", 5}, {"Bedrag1", 100.0}, {"Bal9", 1000.0}}});
    // From browsing: stored as it is.
    storeCurrentRow(sheet());
    EXPECT_EQ(sheet().State(), TDataSetState::Browse);
    // Nothing was changed, so the balance has not moved although the row has a deduction of 100.
    EXPECT_EQ(storedText(5, "Bal9"), "1000");

    // A deduction changed in edit moves its balance when the row is stored.
    sheet().Edit();
    sheet().FieldByName("Bedrag1").SetAsFloat(150);
    storeCurrentRow(sheet());
    EXPECT_EQ(sheet().State(), TDataSetState::Browse);
    EXPECT_EQ(storedText(5, "Bedrag1"), "150");
    EXPECT_EQ(storedText(5, "Bal9"), "950");
}
