/*
 * Raises tariffs in the table files of a scratch payroll folder, then reads the employee and
 * paysheet tables back to see which side was multiplied and which received the copy. The work goes
 * through the shared `formdata` tables: fromEmployeeForm and fromRunScreen open them and set the
 * current row, and raiseTariffs or the TVerhoging dialog works from that position, index and
 * filter. The fixture fills both tables before each test, and reset() does it again between cases
 * of one test. The dialog is not told the side directly but through the global IncreaseOnPaysheet,
 * so the last tests set it or check that the openers did.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <map>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TVerhoging.h"
#include "employees/tariff_increase.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/errors.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "when_shown.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Row = PayrollBuilder::Row;
using Tariffs = std::map<int, double>;

namespace {

// Employees 1 (25.00), 2 (inactive, 10.01), 3 (no paysheet row, 40) and 5 (20, its paysheet row
// at 22); paysheet rows 1, 2, 5 and 4, which has no employee record.
class TariffIncrease : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // The expected texts depend on this flag. With false a refused percentage reads
        // "Persentasie is nie 'n getal nie", which the dialog test compares literally.
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        SetFormdata(&formdata);
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        AccessLevel = 5;
        fill();
    }
    // Empties both tables before writing, so a second call gives the same rows and not a second
    // set with the same numbers. Employee 5 differs on purpose between the tables: 10 per cent
    // gives 22 when the employee's 20 is raised and 24.2 when the paysheet's 22 is, so the result
    // tells which side was the source.
    void fill()
    {
        for (const char* file : {"AANSTEL.DB", "BSTAAT.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        PayrollBuilder(payroll())
            .table(
                "AANSTEL.DB",
                {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Aktief", "Aktief"}, {"Uurtarief", 25.0}},
                 {{"Nommer", 2},
                  {"Van & voorletters", "Cele B"},
                  {"Aktief", "Onaktief"},
                  {"Uurtarief", 10.01}},
                 {{"Nommer", 3}, {"Van & voorletters", "Dube K"}, {"Aktief", "Aktief"}, {"Uurtarief", 40.0}},
                 {{"Nommer", 5},
                  {"Van & voorletters", "Fourie A"},
                  {"Aktief", "Aktief"},
                  {"Uurtarief", 20.0}}})
            .table("BSTAAT.DB",
                   {{{"Nommer", 1}, {"Naam", "Botha J"}, {"Tarief1", 25.0}, {"Werkspan", "A"}},
                    {{"Nommer", 2}, {"Naam", "Cele B"}, {"Tarief1", 10.01}, {"Werkspan", "B"}},
                    {{"Nommer", 4}, {"Naam", "Els P"}, {"Tarief1", 50.0}, {"Werkspan", "B"}},
                    {{"Nommer", 5}, {"Naam", "Fourie A"}, {"Tarief1", 22.0}, {"Werkspan", "B"}}});
    }
    // Takes back what a case leaves on the shared tables, then refills the files. A case that ran
    // on the run screen leaves a filter, a master link and EmployeeFormFromPaysheet behind, and
    // the next one may start from the employee form.
    void reset()
    {
        formdata.closeAll();
        // Undoes followPaysheet. With the link left in place Table12 would keep following the
        // current paysheet row, and locating another employee from the employee form could fail.
        formdata.Table12.SetMasterSource(nullptr);
        formdata.Table12.SetMasterFields(QString());
        formdata.Table16.SetFilter(QString());
        formdata.Table16.SetFiltered(false);
        EmployeeFormFromPaysheet = false;
        // Messages up to here belong to earlier cases; shown() starts after them.
        seen = dialogs.messages().size();
        fill();
    }

    // Reads through a table of its own, so a filter, link or position on the `formdata` tables
    // cannot hide rows from the check. The map is keyed by number: a duplicated number would
    // collapse into one entry holding the later tariff.
    Tariffs tariffs(const QString& file, const QString& field)
    {
        TTable t;
        open(t, file);
        Tariffs out;
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("Nommer").AsInteger()] = t.FieldByName(field).AsFloat();
        return out;
    }
    Tariffs employeeTariffs() { return tariffs("AANSTEL.DB", "Uurtarief"); }
    Tariffs paysheetTariffs() { return tariffs("BSTAAT.DB", "Tarief1"); }
    // Leaves `seen` where it is, so asking twice gives the same list; reset() is what moves the
    // mark.
    QStringList shown() const
    {
        QStringList out;
        const auto& all = dialogs.messages();
        for (qsizetype i = seen; i < all.size(); ++i)
            out << Dialogs::kindName(all[i].kind) + ": " + all[i].text;
        return out;
    }

    // The employee form's tables, standing on employee `nommer`.
    void fromEmployeeForm(int nommer, const std::function<void()>& body)
    {
        runEmployeeForm(formdata, [&] {
            // A failed ASSERT leaves just this lambda. The body is then skipped and the test goes
            // on to its later checks.
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {nommer}));
            body();
        });
    }
    // The run screen's tables: the employee follows the paysheet row of `nommer`.
    void fromRunScreen(int nommer, const QString& filter, const std::function<void()>& body)
    {
        TFormdata& d = formdata;
        // Set before the tables open, as the counterpart of the false that SetUp and reset() put
        // there for the employee form.
        EmployeeFormFromPaysheet = true;
        // FindKey below searches the fields of the current index, so the paysheet must stand on
        // the number index before a number can be looked up.
        d.Table16.SetIndexName("Numeries");
        if (!filter.isEmpty()) {
            d.Table16.SetFilter(filter);
            d.Table16.SetFiltered(true);
        }
        d.Table16.Open();
        d.Table12.Open();
        // Linked before the search: when FindKey then moves the paysheet to `nommer`, the employee
        // table moves with it and both stand on the same person.
        paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
        ASSERT_TRUE(d.Table16.FindKey({nommer}));
        body();
    }
    // Index in dialogs.messages() of the first message that belongs to the current case.
    qsizetype seen = 0;
};

void expectTariffs(const Tariffs& actual, const Tariffs& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (const auto& [nommer, tariff] : expected) {
        ASSERT_TRUE(actual.count(nommer)) << what << " " << nommer;
        EXPECT_NEAR(actual.at(nommer), tariff, 1e-12) << what << " of " << nommer;
    }
}

// One scenario: where to stand, what to click, and what both tables must hold after the last
// click. `employees` and `paysheets` list every row, so rows that should stay untouched are
// checked too.
struct IncreaseCase
{
    const char* what;
    bool onPaysheet;
    bool forAll;
    int standOn;
    QStringList clicks; // the percentage of each click on "Verwerk"
    QString filter;     // on the paysheet
    Tariffs employees;
    Tariffs paysheets;
    QStringList progress; // of the last click
};

TEST_F(TariffIncrease, RaisesOneSideByTheFactorAndCopiesTheResultToTheOther)
{
    const Tariffs employeesBefore{{1, 25}, {2, 10.01}, {3, 40}, {5, 20}};
    const Tariffs sheetsBefore{{1, 25}, {2, 10.01}, {4, 50}, {5, 22}};
    // Clicks compound: 25 becomes 27.5 and then 30.25, not 30. With 0 per cent for all, paysheet 5
    // still drops from 22 to 20, because the employee's 20 * 1 is copied over it. Raising all
    // paysheet rows leaves employee 3 at 40, having no row to copy from, while row 4 goes from 50
    // to 55 with no employee to copy to. The filter on 'B' drops row 1, so the bar counts 3 and
    // employee 1 keeps 25.
    const IncreaseCase cases[] = {
        {"10 per cent on the employee",
         false,
         false,
         1,
         {"10"},
         "",
         {{1, 27.5}, {2, 10.01}, {3, 40}, {5, 20}},
         {{1, 27.5}, {2, 10.01}, {4, 50}, {5, 22}},
         {"show 4", "hide"}},
        {"each click raises again",
         false,
         false,
         1,
         {"10", "10"},
         "",
         {{1, 30.25}, {2, 10.01}, {3, 40}, {5, 20}},
         {{1, 30.25}, {2, 10.01}, {4, 50}, {5, 22}},
         {"show 4", "hide"}},
        {"unrounded on the paysheet row stood on",
         true,
         false,
         2,
         {"7.5"},
         "",
         {{1, 25}, {2, 10.76075}, {3, 40}, {5, 20}},
         {{1, 25}, {2, 10.76075}, {4, 50}, {5, 22}},
         {"show 4", "hide"}},
        {"minus 100 sets the tariff to zero",
         false,
         false,
         1,
         {"-100"},
         "",
         {{1, 0}, {2, 10.01}, {3, 40}, {5, 20}},
         {{1, 0}, {2, 10.01}, {4, 50}, {5, 22}},
         {"show 4", "hide"}},
        {"0 for all still posts every employee and its paysheet row",
         false,
         true,
         1,
         {"0"},
         "",
         employeesBefore,
         {{1, 25}, {2, 10.01}, {4, 50}, {5, 20}},
         {"show 4", "step", "step", "step", "step", "hide"}},
        {"all employees: inactive and without a paysheet row too",
         false,
         true,
         1,
         {"10"},
         "",
         {{1, 27.5}, {2, 11.011}, {3, 44}, {5, 22}},
         {{1, 27.5}, {2, 11.011}, {4, 50}, {5, 22}},
         {"show 4", "step", "step", "step", "step", "hide"}},
        {"all paysheet rows: a row without an employee too",
         true,
         true,
         1,
         {"10"},
         "",
         {{1, 27.5}, {2, 11.011}, {3, 40}, {5, 24.2}},
         {{1, 27.5}, {2, 11.011}, {4, 55}, {5, 24.2}},
         {"show 4", "step", "step", "step", "step", "hide"}},
        {"all paysheet rows the filter lets through",
         true,
         true,
         2,
         {"10"},
         "Werkspan = 'B'",
         {{1, 25}, {2, 11.011}, {3, 40}, {5, 24.2}},
         {{1, 25}, {2, 11.011}, {4, 55}, {5, 24.2}},
         {"show 3", "step", "step", "step", "hide"}},
    };
    for (const IncreaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        QStringList progress;
        // Showing the bar assigns a new list where the other two append, so after several clicks
        // `progress` holds the last one alone. A raise of one row also shows the bar with the
        // table's 4 rows but makes no step.
        const IncreaseProgress bar{[&](int max) { progress = {QString("show %1").arg(max)}; },
                                   [&] { progress << "step"; }, [&] { progress << "hide"; }};
        // Run inside the helper below, while the tables are open and stand on the right row.
        const auto click = [&] {
            for (const QString& p : c.clicks)
                EXPECT_TRUE(raiseTariffs(formdata, dialogs, p, c.forAll, c.onPaysheet, bar));
        };
        if (c.onPaysheet)
            fromRunScreen(c.standOn, c.filter, click);
        else
            fromEmployeeForm(c.standOn, click);
        expectTariffs(employeeTariffs(), c.employees, "employees");
        expectTariffs(paysheetTariffs(), c.paysheets, "paysheets");
        EXPECT_EQ(progress, c.progress);
        // A raise that succeeds asks nothing and reports nothing.
        EXPECT_EQ(shown(), QStringList{});
    }
}

TEST_F(TariffIncrease, KeepsTheProductAsComputedNotRoundedToCents)
{
    // 10.01 raised by 7.5 per cent is 10.76075, a product with more than two decimals, so rounding
    // to cents would show up as 10.76.
    fromEmployeeForm(2, [&] { raiseTariffs(formdata, dialogs, "7.5", false, false); });
    const double stored = employeeTariffs().at(2);
    // Writes the factor the same way, percentage / 100 + 1, so that both sides go through the same
    // floating-point steps.
    EXPECT_DOUBLE_EQ(stored, 10.01 * (7.5 / 100 + 1));
    EXPECT_EQ(QString::number(stored, 'g', 10), "10.76075");
    EXPECT_DOUBLE_EQ(paysheetTariffs().at(2), stored);
}

TEST_F(TariffIncrease, APercentageThatIsNoNumberIsRefusedAndNothingIsPosted)
{
    // The language changes the message text but not which inputs are refused.
    for (bool eng : {false, true}) {
        MainForm()->Eng = eng;
        // A trailing sign, a decimal comma, an empty text and a word: each must be refused whole,
        // not read as the number it starts with.
        for (const char* text : {"10%", "7,5", "", "ten"}) {
            SCOPED_TRACE(text);
            reset();
            // Stays false only if the refusal comes before the bar is shown, that is, before any
            // row is worked on.
            bool shownBar = false;
            fromRunScreen(1, "", [&] {
                EXPECT_FALSE(raiseTariffs(formdata, dialogs, text, true, true,
                                          {[&](int) { shownBar = true; }, {}, {}}));
            });
            EXPECT_FALSE(shownBar);
            expectTariffs(employeeTariffs(), {{1, 25}, {2, 10.01}, {3, 40}, {5, 20}}, "employees");
            expectTariffs(paysheetTariffs(), {{1, 25}, {2, 10.01}, {4, 50}, {5, 22}}, "paysheets");
            EXPECT_EQ(shown(), QStringList{"Error: " + QString(eng ? "The percentage is not a number"
                                                                   : "Persentasie is nie 'n getal nie")});
        }
    }
    // Only the first 20 characters count, blanks around the number do not.
    EXPECT_EQ(increasePercentage(" 12.5 "), 12.5);
    // The x stands beyond the 20th character and is cut off; the blanks left behind the number are
    // then ignored.
    EXPECT_EQ(increasePercentage("12.5                x"), 12.5);
    EXPECT_EQ(increasePercentage("1,000"), std::nullopt);
}

TEST_F(TariffIncrease, APostRefusedAtOneRowStopsThereAndKeepsTheRowsBefore)
{
    // The installed rule is kept and called for the other rows, so row 4 is the one difference
    // from a normal run.
    const auto rule = formdata.Table16.BeforePost;
    formdata.Table16.BeforePost = [rule](TDataSet& ds) {
        if (ds.FieldByName("Nommer").AsInteger() == 4)
            throw ERecordLocked();
        rule(ds);
    };
    QStringList progress;
    // The rows go in number order 1, 2, 4, 5. Rows 1 and 2 are posted and copied, row 4 throws,
    // and row 5 is not reached.
    fromRunScreen(1, "", [&] {
        // Caught inside the lambda so that the state of Table16 can be checked while it is still
        // open.
        try {
            raiseTariffs(formdata, dialogs, "10", true, true,
                         {[&](int max) { progress << QString("show %1").arg(max); },
                          [&] { progress << "step"; }, [&] { progress << "hide"; }});
            ADD_FAILURE() << "the refusal did not reach the caller";
        } catch (const ERecordLocked& e) {
            EXPECT_EQ(e.message(), "Record locked by another user.");
        }
        // The refused row must not be left in edit mode, or its raised tariff would still be
        // pending in the table.
        EXPECT_FALSE(formdata.Table16.Editing());
    });
    // Two steps for the two rows done and no "hide", because the exception passes by the call that
    // would hide the bar.
    EXPECT_EQ(progress, (QStringList{"show 4", "step", "step"})) << "the bar stays shown";
    expectTariffs(employeeTariffs(), {{1, 27.5}, {2, 11.011}, {3, 40}, {5, 20}}, "employees");
    expectTariffs(paysheetTariffs(), {{1, 27.5}, {2, 11.011}, {4, 50}, {5, 22}}, "paysheets");
}

// The dialog as its openers show it.
using TariffDialog = TariffIncrease;

TEST_F(TariffDialog, OffersTheCurrentEmployeeAndTenPerCentInEitherLanguage)
{
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        // Built after the language is set, one dialog for each language, so that its captions are
        // those of the current flag.
        TVerhoging f;
        EXPECT_EQ(f.windowTitle(), eng ? "Tariff adjustment" : "Tarief Aanpassing");
        EXPECT_EQ(f.RadioGroup1->title(), eng ? " Employees " : " Werknemers ");
        EXPECT_EQ(f.HuidigeRadio->text(),
                  eng ? "Calculate for current employee" : "Bereken vir huidige werknemer");
        EXPECT_EQ(f.AlmalRadio->text(), eng ? "Calculate for all employees" : "Bereken vir almal");
        EXPECT_EQ(f.Label1->text(), eng ? "Increase percentage" : "Persentasie verhoging");
        EXPECT_EQ(f.VerwerkButton->text(), eng ? "Process" : "Verwerk");
        EXPECT_EQ(f.TerugButton->text(), eng ? "Back" : "Terug");
        EXPECT_TRUE(f.HuidigeRadio->isChecked());
        EXPECT_EQ(f.Edit1->text(), "10");
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        renderToPng(f, eng ? "TVerhoging-english.png" : "TVerhoging.png");
    }
}

TEST_F(TariffDialog, ProcessRaisesEachTimeWithoutAQuestionAndShowsARefusal)
{
    // Tells the dialog which side to raise; it must be set before the clicks.
    IncreaseOnPaysheet = true;
    fromRunScreen(5, "", [&] {
        TVerhoging f;
        f.show();
        // Each click starts from the stored tariff: 22 becomes 24.2 and then 26.62. The dialog
        // stays open in between.
        f.VerwerkButton->click();
        f.VerwerkButton->click();
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.ProgressBar1->isHidden());
        // A decimal comma is refused, so this third click leaves 26.62 as it is.
        f.Edit1->setText("7,5");
        f.VerwerkButton->click();
        EXPECT_TRUE(f.ProgressBar1->isHidden());

        // A row another user holds stops the run for all there, the bar left as it stood.
        const auto rule = formdata.Table16.BeforePost;
        formdata.Table16.BeforePost = [rule](TDataSet& ds) {
            if (ds.FieldByName("Nommer").AsInteger() == 4)
                throw ERecordLocked();
            rule(ds);
        };
        f.Edit1->setText("10");
        f.AlmalRadio->setChecked(true);
        f.VerwerkButton->click();
        EXPECT_TRUE(f.ProgressBar1->isVisible());
        EXPECT_EQ(f.ProgressBar1->Max(), 4);
        // Rows 1 and 2 are done and row 4, the third in order, was refused, so the bar stands at 3
        // of 4.
        EXPECT_EQ(f.ProgressBar1->Position(), 3);
        renderToPng(f, "TVerhoging-stopped.png");
        f.TerugButton->click();
        EXPECT_FALSE(f.isVisible());
    });
    // Row 5 comes after the refused row 4, so it keeps the 26.62 of the two single raises. Row 2
    // came before it and was raised once, from 10.01 to 11.011.
    EXPECT_NEAR(paysheetTariffs().at(5), 26.62, 1e-12);
    EXPECT_NEAR(employeeTariffs().at(5), 26.62, 1e-12);
    EXPECT_NEAR(paysheetTariffs().at(2), 11.011, 1e-12);
    EXPECT_NEAR(paysheetTariffs().at(4), 50, 1e-12);
    EXPECT_EQ(shown(), (QStringList{"Error: Persentasie is nie 'n getal nie",
                                    "Error: Record locked by another user."}));
}

TEST_F(TariffDialog, TheOpenersSetTheSideToRaise)
{
    // The employee form's hidden "Increase calculation" raises the employee file.
    IncreaseOnPaysheet = true;
    // The flag was just set to the opposite side, so the false checked afterwards must come from
    // the button.
    runEmployeeForm(formdata, [&] {
        TFormIndiens form;
        form.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.IncreaseButton->isVisible());
        EXPECT_EQ(form.IncreaseButton->text(), "Increase calculation");
        ASSERT_TRUE(formdata.Table12.Locate("Nommer", {5}));
        // Registered before the click that opens the dialog, since that click has to find the
        // handler waiting; the handler closes the dialog again through its own button.
        whenShown<TVerhoging>([](TVerhoging& f) {
            f.VerwerkButton->click();
            f.TerugButton->click();
        });
        // A hidden button still reacts to click(), as long as it is enabled.
        form.IncreaseButton->click();
        form.close();
    });
    EXPECT_FALSE(IncreaseOnPaysheet);
    // The employee's 20 gives 22 on both sides. Had the paysheet's 22 been raised, both would read
    // 24.2.
    EXPECT_NEAR(employeeTariffs().at(5), 22, 1e-12);
    EXPECT_NEAR(paysheetTariffs().at(5), 22, 1e-12);

    // The quick-entry screen's raises the paysheet, put back on "Numeries" first.
    reset();
    fromRunScreen(5, "", [&] {
        // Moved off the number index after the row was found, so "Numeries" seen by the handler
        // must have been put back by the opener.
        formdata.Table16.SetIndexName("Alfabeties");
        QString order;
        whenShown<TVerhoging>([&](TVerhoging& f) {
            // Read while the dialog is shown, before the raise walks the rows.
            order = formdata.Table16.IndexName();
            f.AlmalRadio->setChecked(true);
            f.VerwerkButton->click();
            f.TerugButton->click();
        });
        runTariffAdjustmentFromQuickEntry(nullptr);
        EXPECT_EQ(order, "Numeries");
    });
    EXPECT_TRUE(IncreaseOnPaysheet);
    expectTariffs(paysheetTariffs(), {{1, 27.5}, {2, 11.011}, {4, 55}, {5, 24.2}}, "paysheets");
}

} // namespace
