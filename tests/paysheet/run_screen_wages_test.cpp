#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "paysheet/wage_functions.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

using RunScreenWages = RunScreenForm;

TEST_F(RunScreenWages, TheTariffPageWorksOutTheOvertimeTariffsFromItsDivisor)
{
    addPaysheet(1, "A Botha", {{"Tarief1", 450}});
    setTable("FIRMA.DB", "Oortydtarief1", 1.5);
    setTable("FIRMA.DB", "Oortydtarief2", 2.0);
    TFormbstaat& s = showScreen();
    s.Edit12->setText("9");
    dialogs.expect(Dialogs::Kind::Warning, paysheet::OvertimeQuestion, Dialogs::Answer::Yes);
    s.BitBtn13->click();
    EXPECT_EQ(formdata.Table16.FieldByName("Tarief2").AsFloat(), 75);
    EXPECT_EQ(formdata.Table16.FieldByName("Tarief3").AsFloat(), 100);
    EXPECT_TRUE(s.ProgressBar2->isHidden());

    s.Edit12->setText("0");
    dialogs.expect(Dialogs::Kind::Confirmation, paysheet::HoursToDaysQuestion, Dialogs::Answer::Yes);
    s.BitBtn21->click();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{paysheet::DeeltalNotANumber});
}

TEST_F(RunScreenWages, TheFunctionPagesStartWithNoLineChosenAndTheStatisticsFillTheirBoxes)
{
    addEmployee(1, "Plukker", "Manlik");
    addPaysheet(1, "A Botha", {{"Werkspan", "Plukkers"}});
    addPaysheet(2, "B Cele", {{"Werkspan", "Plukkers"}});
    {
        TTable groups;
        open(groups, "WSPAN.DB");
        groups.Append();
        groups.FieldByName("Werkspan").SetAsString("Plukkers");
        groups.Post();
    }
    TFormbstaat& s = showScreen();
    EXPECT_EQ(s.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(s.ComboBox3->currentIndex(), -1);
    EXPECT_EQ(s.Edit44->text(), "0");
    s.Stats1Click();
    EXPECT_EQ(s.MenBox->text(), "1");
    EXPECT_EQ(s.WomenBox->text(), "1") << "a row without an employee counts as a woman";
    EXPECT_EQ(s.EmployeesBox->text(), "2");
    renderToPng(s, "run_screen_statistics.png");
}

TEST_F(RunScreenWages, TheTariffAdjustmentRaisesThePaysheetSideAndThenOffersTheOvertimeTariffs)
{
    addEmployee(1, "Plukker", "Manlik");
    addPaysheet(1, "A Botha", {{"Tarief1", 450}});
    TFormbstaat& s = showScreen();
    QAction* menuItem = nullptr;
    for (QAction* a : s.MenuMenu->findChildren<QAction*>())
        if (a->text() == "Tarief aanpassing")
            menuItem = a;
    ASSERT_NE(menuItem, nullptr);
    QStringList reached;
    runScreenItems.setDialog(RunScreenDialog::TariffAdjustment, [&](TFormbstaat& on) {
        EXPECT_EQ(&on, &s);
        reached << (IncreaseOnPaysheet ? "paysheet first" : "employee first");
        return true;
    });
    for (const auto& open : std::initializer_list<std::function<void()>>{[&] { s.Button4->click(); },
                                                                          [&] { menuItem->trigger(); }}) {
        IncreaseOnPaysheet = false;
        dialogs.expect(Dialogs::Kind::Warning, paysheet::OvertimeQuestion, Dialogs::Answer::No);
        open();
    }
    IncreaseOnPaysheet = false;
    EXPECT_EQ(reached, (QStringList{"paysheet first", "paysheet first"}));
}

TEST_F(RunScreenWages, TheDismissalIsOfferedForTheRowTheUserStandsOn)
{
    addEmployee(1, "Plukker", "Manlik");
    addEmployee(2, "Plukker", "Manlik");
    addPaysheet(1, "A Botha");
    addPaysheet(2, "B Cele");
    int dismissedRow = 0, employee = 0;
    TFormbstaat* made = nullptr;
    runScreenItems.setRun("Ontslag1", [&](TFormbstaat& on) {
        EXPECT_EQ(&on, made);
        dismissedRow = current();
        employee = formdata.Table12.FieldByName("Nommer").AsInteger();
    });
    TFormbstaat& s = showScreen();
    made = &s;
    s.Volgendewerker1Click();
    ASSERT_NE(s.Ontslag1, nullptr);
    EXPECT_EQ(s.Ontslag1->text(), "&Ontslag - staan eers op die betrokke koevert");
    EXPECT_EQ(s.Ontslag1->toolTip(), "Staan eers op die persoon se betaal koevert");
    EXPECT_TRUE(s.MenuMenu->actions().contains(s.Ontslag1));
    s.Ontslag1->trigger();
    EXPECT_EQ(dismissedRow, 2);
    EXPECT_EQ(employee, 2);
}

} // namespace

#include "output/forms/TBSOpsies.h"
#include "when_shown.h"

namespace {

TEST_F(RunScreenWages, AddingHoursAsksForThePrintOptionsAndACancelChangesNothing)
{
    addPaysheet(1, "A Botha", {{"Hoev1", 8}, {"Werkspan", "Plukkers"}});
    setTable("FIRMA.DB", "BWspan", "A");
    setTable("FIRMA.DB", "EWspan", "Z");
    setTable("FIRMA.DB", "BKlok", 1);
    setTable("FIRMA.DB", "EKlok", 99);
    TFormbstaat& s = showScreen();
    s.Edit44->setText("2");
    s.ComboBox3->setCurrentIndex(0);
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "Accept" : "close box");
        dialogs.expect(Dialogs::Kind::Warning, paysheet::AddHoursQuestion, Dialogs::Answer::Yes);
        whenShown<TBSOpsies>([accept](TBSOpsies& options) {
            if (accept)
                options.AcceptButton->click();
            else
                options.close();
        });
        s.BitBtn50->click();
        EXPECT_EQ(paysheetColumn("Hoev1"), QStringList{accept ? "1:10" : "1:8"});
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information).contains(paysheet::AddHoursDone), accept);
        EXPECT_FALSE(s.CDS_BSOpsies.Active());
    }
}

} // namespace
