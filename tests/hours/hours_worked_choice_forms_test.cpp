// The hours-worked choice dialog: its boxes, the ticks it keeps on every way out, and Combine.
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "hours/forms/TFormHoursWorkedChoice.h"
#include "hours/hours_worked_choice.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_builder.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// Keeps one data module open on a two-row paysheet, which the dialog and the checks share. `d` is
// declared after `dir` and so is destroyed first, before the temporary folder is removed.
class HoursWorkedChoiceForm : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("Plaas");
        using Row = PayrollBuilder::Row;
        PayrollBuilder(folder)
            .table("BSTAAT.DB", {Row{{"Nommer", 10}, {"Naam", "Adams"}, {"Hoev1", 21.5}, {"Hoev2", 4}, {"Beskr1", "Basies"},
                                     {"Beskr2", "Oortyd"}, {"Beskr3", ""}},
                                 Row{{"Nommer", 20}, {"Naam", "Botha"}, {"Hoev1", 2}}})
            .table("FIRMA.DB", {Row{{"Periode", 4}}});
        paysheet::installRules(d);
        d.setDatabaseName(folder);
        d.Tablemagt.Open();
        d.Table16.Open();
        d.Table16.SetIndexName("Numeries");
    }
    // Reads UreGewerk of every row in number order. It moves the shared table and leaves it at the
    // end, and an empty field comes out as "0".
    QStringList hoursWorked()
    {
        QStringList out;
        for (d.Table16.First(); !d.Table16.Eof(); d.Table16.Next())
            out << QString::number(d.Table16.FieldByName("UreGewerk").AsFloat());
        return out;
    }
    // Opens the dialog modally and runs `act` once it shows.
    void withDialog(const std::function<void(TFormHoursWorkedChoice&)>& act, const QString& perDay = "9")
    {
        TFormHoursWorkedChoice f(nullptr, d, 4, false, perDay, dir.path());
        // The timer fires once exec() runs its event loop. `act` has to lead to the dialog
        // closing, or exec() doesn't return and the test hangs.
        QTimer::singleShot(0, &f, [&] { act(f); });
        f.exec();
        EXPECT_FALSE(f.isVisible());
    }

    QTemporaryDir dir;
    QString folder;
    TFormdata d;
    ProgramGlobals globals;
};

TEST_F(HoursWorkedChoiceForm, TheBoxesAreCaptionedFromTheCurrentRow)
{
    // Built but not run. The captions come from Beskr1 onwards on row 10, the first in number
    // order.
    TFormHoursWorkedChoice f(nullptr, d, 4, false, "9", dir.path());
    EXPECT_EQ(f.windowTitle(), "Select Accounts");
    EXPECT_EQ(f.size(), QSize(280, 357));
    EXPECT_EQ(f.CheckBoxes[0]->text(), "Basies");
    EXPECT_EQ(f.CheckBoxes[1]->text(), "Oortyd");
    EXPECT_EQ(f.CheckBoxes[2]->text(), ""); // an empty description, a box without a caption
    // The eleventh box has a fixed caption instead of a description from the row.
    EXPECT_EQ(f.CheckBoxes[10]->text(), "PieceWHrs");
    EXPECT_EQ(f.BitBtn2->text(), "Combine");
    for (QCheckBox* b : f.CheckBoxes)
        EXPECT_FALSE(b->isChecked());
    renderToPng(f, "hours_worked_choice.png");
}

// Leaves the dialog in three ways, ticking one more box each time, and checks that the next dialog
// opens with every tick so far.
TEST_F(HoursWorkedChoiceForm, TheTicksAreKeptOnEveryWayOut)
{
    struct Case
    {
        const char* name;
        // Counted from 1, while CheckBoxes counts from 0, hence the `box - 1` below.
        int box; // ticked before leaving
        std::function<void(TFormHoursWorkedChoice&)> leave;
    };
    const Case cases[] = {
        {"cancel", 3, [](TFormHoursWorkedChoice& f) { f.BitBtn1->click(); }},
        {"close box", 5, [](TFormHoursWorkedChoice& f) { f.close(); }},
        {"combine answered No", 11,
         [](TFormHoursWorkedChoice& f) {
             // The answer has to be queued before the click, because the question is asked during
             // it.
             TestDialogs dialogs;
             dialogs.expect(Dialogs::Kind::Confirmation, hours::CombineQuestion, Dialogs::Answer::No);
             f.BitBtn2->click();
         }},
    };
    // Starts with no ticks and grows with the cases: box 3, then 3 and 5, then 3, 5 and 11.
    hours::EarningAccountTicks expected{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withDialog([&](TFormHoursWorkedChoice& f) {
            for (int i = 0; i < 11; ++i)
                EXPECT_EQ(f.CheckBoxes[i]->isChecked(), expected[i]) << i;
            f.CheckBoxes[c.box - 1]->setChecked(true);
            c.leave(f);
        });
        expected[c.box - 1] = true;
        EXPECT_EQ(hours::readEarningAccounts(dir.path()), expected);
    }
    // Answering No kept the ticks but wrote no hours.
    EXPECT_EQ(hoursWorked(), (QStringList{"0", "0"}));
}

TEST_F(HoursWorkedChoiceForm, CombineWritesTheRowsAndClosesAlsoWhenRefused)
{
    withDialog([&](TFormHoursWorkedChoice& f) {
        TestDialogs dialogs;
        dialogs.expect(Dialogs::Kind::Confirmation, hours::CombineQuestion, Dialogs::Answer::Yes);
        f.CheckBoxes[0]->setChecked(true);
        f.CheckBoxes[1]->setChecked(true);
        f.BitBtn2->click();
    });
    // The first account is multiplied by the hours per day and the second is taken as hours: 21.5
    // x 9 + 4 = 197.5. Row 20 has 2 x 9 = 18.
    EXPECT_EQ(hoursWorked(), (QStringList{"197.5", "18"}));
    withDialog(
        [&](TFormHoursWorkedChoice& f) {
            TestDialogs dialogs;
            // Just the error is expected and no question, so the hours per day are checked before
            // the clerk is asked to confirm. withDialog also shows that the dialog closes after
            // the refusal.
            dialogs.expect(Dialogs::Kind::Error, hours::InvalidHoursPerDay, Dialogs::Answer::Ok);
            f.BitBtn2->click();
        },
        "8,5");
    EXPECT_EQ(hoursWorked(), (QStringList{"197.5", "18"}));
}

} // namespace
