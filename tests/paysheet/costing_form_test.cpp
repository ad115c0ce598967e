/*
 * Drives the costing form through its widgets and checks what it shows, what it stores and which
 * tables it leaves open. The fixture fills a payroll folder with two employees and two costing
 * lines. The tests then reach the form in three ways: through the run screen's menu, by
 * constructing it directly, and through the main window's command with a callback in place of the
 * form. Expected dialog answers are queued before the action that asks for them. Results are read
 * back through separate table objects, so they reflect what was stored and not what a grid holds.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "data/main_command.h"
#include "data/screens.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/costing.h"
#include "paysheet/forms/paysheet_screens.h"
#include "paysheet/forms/TFormToedeel.h"
#include "paysheet/run_screen_settings.h"
#include "payroll_builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Two paid employees in work group A, one with lines on two projects, over the run screen's
// tables; the company selects every work group from A to Z and employees 1 to 99.
class CostingForm : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addEmployee(1, "Plukker", "Manlik");
        addEmployee(2, "Plukker", "Vroulik");
        // One unit at 1000 and one at 400 make the earnings. Only employee 1 gets costing lines,
        // of 6 and 2, so an allocation must give 1000 * 6 / 8 = 750 and 1000 * 2 / 8 = 250, and
        // the 400 of employee 2 lands on no line.
        addPaysheet(1, "Botha J", {{"Werkspan", "A"}, {"Hoev1", 1}, {"Tarief1", 1000}});
        addPaysheet(2, "Dlamini T", {{"Werkspan", "A"}, {"Hoev1", 1}, {"Tarief1", 400}});
        for (const auto& [field, value] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", 1}, {"EKlok", 99}, {"Periode", 1}})
            setTable("FIRMA.DB", field, value);
        PayrollBuilder(payroll())
            .table("WSPAN.DB", {{{"Werkspan", "A"}}, {{"Werkspan", "Z"}}})
            .table("ATProjek.DB", {{{"Nr", 1}, {"Projek", "Boord 1"}}, {{"Nr", 2}, {"Projek", "Pakhuis"}}})
            .table("ATAktiw.DB", {{{"Nr", 1}, {"Aktiwiteit", "Pluk"}}, {{"Nr", 2}, {"Aktiwiteit", "Snoei"}}})
            .table("ToeDet.DB", {{{"Persoon", 1}, {"Projek", "Boord 1"}, {"Aktiwiteit", "Pluk"}, {"Hoev", 6}},
                                 {{"Persoon", 1}, {"Projek", "Pakhuis"}, {"Aktiwiteit", "Snoei"}, {"Hoev", 2}}});
    }
    std::vector<double> allocated() const
    {
        // A table object of its own walks the stored rows, so the cursor and any master link of
        // the form's tables do not affect the result.
        TTable t;
        open(t, "ToeDet.DB");
        std::vector<double> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("Toegedeel").AsFloat());
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static QStringList titles(const TDBGrid* grid)
    {
        QStringList out;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            out << grid->ColumnTitle(c);
        return out;
    }
};

} // namespace

// The run screen's item opens the form over its tables; the form opens its own four tables while
// it is shown and closes them again, in Afrikaans and in English.
TEST_F(CostingForm, TheRunScreenOpensItInEitherLanguage)
{
    const struct
    {
        bool eng;
        QString item, caption, png;
        QStringList pages, paysheetTitles, lineTitles;
    } cases[] = {
        {false, "Doen Arbeidtoedeling", "Toedelings", "costing_af.png",
         {"Arbeidtoedeling", "Toedeel Geskiedenis", "Projekte", "Aktiwiteite", "Departemente"},
         {"No", "Werkspan", "Naam", "Totale Verdienstes", "CashPortion"},
         {"Projek", "Aktiwiteit", "Hoev", "Toegedeel"}},
        {true, "Costing", "Costing", "costing_en.png",
         {"Costing", "History", "Projects", "Activities", "Departments"},
         {"No", "Work group", "Name", "Total Earnings", "CashPortion"},
         {"Project", "Activity", "Qty", "Costed"}},
    };
    TFormdata& d = formdata;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // The language is set before the screen is built, because the menu item is then looked up
        // by its text in that language.
        MainForm()->Eng = c.eng;
        showScreen();
        QAction* item = nullptr;
        for (QAction* a : screen->MenuMenu->actions())
            if (a->text() == c.item)
                item = a;
        // Stops here if no action carries the caption, since the pointer is used to open the form
        // further down.
        ASSERT_NE(item, nullptr);
        bool seen = false;
        // The callback has to be registered before the item is triggered: the checks after the
        // trigger already expect the form to have been shown and its tables closed again.
        whenShown<TFormToedeel>([&](TFormToedeel& form) {
            seen = true;
            EXPECT_EQ(form.windowTitle(), c.caption);
            QStringList pages;
            for (int i = 0; i < form.PageControl1->count(); ++i)
                pages << form.PageControl1->tabText(i);
            EXPECT_EQ(pages, c.pages);
            EXPECT_EQ(titles(form.DBGrid1), c.paysheetTitles);
            EXPECT_EQ(titles(form.DBGrid2), c.lineTitles);
            for (TTable* t : {&d.Table50, &d.Table51, &d.Table52, &d.Table53})
                EXPECT_TRUE(t->Active()) << t->Name.toStdString();
            EXPECT_EQ(form.PageControl1->currentIndex(), 0);
            EXPECT_EQ(d.Table53.RecordCount(), 2); // the first employee's lines
            renderToPng(form, c.png);
            form.PageControl1->setCurrentIndex(1);
            renderToPng(form, QString(c.png).replace(".png", "_history.png"));
            // Closes the form from inside the callback, after which the four tables are expected
            // to be closed.
            form.BitBtn9->click();
        });
        item->trigger();
        // Without this flag the test would pass even if the form never appeared, because the
        // expectations inside the callback would simply not run.
        EXPECT_TRUE(seen);
        for (TTable* t : {&d.Table50, &d.Table51, &d.Table52, &d.Table53})
            EXPECT_FALSE(t->Active()) << t->Name.toStdString();
        // The paysheet table belongs to the run screen, so closing the form must leave it open.
        EXPECT_TRUE(d.Table16.Active());
        // The screen goes before the tables it works on are closed, and the next language starts
        // with a new screen and closed tables.
        screen.reset();
        formdata.closeAll();
    }
}

// The pick lists hold the projects and activities; the buttons allocate on the options chosen
// and add speed entries from the lists and the quantity.
TEST_F(CostingForm, TheButtonsWorkOnWhatTheFormShows)
{
    create();
    TFormToedeel form(payroll());
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(items(form.ComboBox1), QStringList({"Boord 1", "Pakhuis"}));
    EXPECT_EQ(items(form.ComboBox2), QStringList({"Pluk", "Snoei"}));
    EXPECT_EQ(form.DBGrid2->Columns()[0].PickList, QStringList({"Boord 1", "Pakhuis"}));
    EXPECT_EQ(form.DBGrid2->Columns()[1].PickList, QStringList({"Pluk", "Snoei"}));
    EXPECT_EQ(form.Edit1->text(), "0");

    dialogs.expect(Kind::Confirmation, paysheet::AllocateQuestion, Answer::Yes);
    form.BitBtn2->click();
    EXPECT_EQ(allocated(), (std::vector<double>{750, 250}));
    form.PageControl1->setCurrentIndex(2);
    // The third column is the quantity total: Boord 1 has the single line of 6, shown with three
    // decimals.
    EXPECT_EQ(form.DBGrid4->model()->index(0, 2).data().toString(), "6.000");
    renderToPng(form, "costing_projects.png");

    // Picks Pakhuis and Pluk, a pair that no existing line has, so the added lines can be told
    // from the old ones.
    form.ComboBox1->setCurrentIndex(1);
    form.ComboBox2->setCurrentIndex(0);
    form.Edit1->setText("3");
    dialogs.expect(Kind::Confirmation, paysheet::SpeedEntriesQuestion, Answer::Yes);
    form.BitBtn4->click();
    TTable t;
    open(t, "ToeDet.DB");
    t.Last();
    // Two lines were there and each of the two selected employees gets one, which makes four; the
    // last is employee 2's.
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(t.FieldByName("Persoon").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("Projek").AsString(), "Pakhuis");
    EXPECT_EQ(t.FieldByName("Aktiwiteit").AsString(), "Pluk");
    EXPECT_EQ(t.FieldByName("Hoev").AsFloat(), 3);
    form.accept();
}

// "Allocate only cash earnings" is read when the form is made and written when it closes.
TEST_F(CostingForm, TheCashOnlyChoiceIsKeptAcrossOpenings)
{
    create();
    {
        // Each form lives in its own block, so it is gone before the next one reads the stored
        // choice.
        TFormToedeel form(payroll());
        EXPECT_FALSE(form.CheckBox1->isChecked());
        form.show();
        form.CheckBox1->setChecked(true);
        form.accept();
    }
    EXPECT_TRUE(paysheet::readCostingCashOnly(payroll()));
    {
        TFormToedeel form(payroll());
        EXPECT_TRUE(form.CheckBox1->isChecked());
        form.show();
        form.CheckBox1->setChecked(false);
        // Leaves by reject where the first form left by accept: the choice must be written on both
        // ways out, so the third form finds the box unticked.
        form.reject();
    }
    TFormToedeel form(payroll());
    EXPECT_FALSE(form.CheckBox1->isChecked());
}

// From the main window the command opens the company record, the periods, the paysheet, the
// employees, the work groups, the departments and the pay items (whose cash flags the cash
// portions are worked from), and on every way out closes them and whatever the form opened.
TEST_F(CostingForm, TheMainWindowsCommandPreparesItsTablesAndClosesThemOnEveryWayOut)
{
    // Item 2 gets Natura 0 so that its cash flag must differ from item 1's. With all flags alike,
    // the checks in the callback could not tell a filled cache from a constant one.
    setTable("REKENING.DB", "Natura", 0, 2);
    // Emptied first, so the flag of 1 seen in the callback must have been filled in by the
    // command.
    AccountSetupCache.Clear();
    ScreenRegistry registry;
    paysheet::registerScreens(registry, runScreenItems);
    const Screen* screen = registry.find(MainCommand::Allocations);
    ASSERT_NE(screen, nullptr);
    TFormdata& d = formdata;
    const ScreenContext context{&d, dialogs, dir.path()};
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the form fails" : "the form closes");
        bool shown = false;
        // Takes the place of the form: the command calls it once its tables are ready, and
        // whatever it leaves behind is the command's to tidy up.
        const auto show = [&] {
            shown = true;
            for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16, &d.Table12, &d.Table4, &d.Table9, &d.Table1})
                EXPECT_TRUE(t->Active()) << t->Name.toStdString();
            EXPECT_EQ(AccountSetupCache.CashFlag(1), 1);
            EXPECT_EQ(AccountSetupCache.CashFlag(2), 0);
            d.Table53.Open(); // as the form does, which a failure leaves open
            dialogs.expect(Kind::Confirmation, paysheet::AllocateQuestion, Answer::Yes);
            // Allocates on cash earnings only, which depends on the cash flags. Item 1 is cash, so
            // the whole 1000 of employee 1 is spread, giving the 750 and 250 checked at the end.
            EXPECT_TRUE(paysheet::allocateCosts(d, dialogs, true));
            if (fails)
                throw std::runtime_error("form failed");
        };
        if (fails) {
            // The exception must come out of the command again after the tables are closed, not be
            // swallowed by the tidying.
            EXPECT_THROW(screen->prepare(context, show), std::runtime_error);
        } else {
            screen->prepare(context, show);
        }
        EXPECT_TRUE(shown);
        QStringList open;
        // Looks through every table of the form data, not just the seven prepared, so Table53,
        // opened in the callback, is covered too.
        for (TTable* t : d.tables())
            if (t->Active())
                open << t->Name;
        EXPECT_EQ(open, QStringList{});
        // An allocation leaves the employee table linked to the paysheet, so the command has to
        // undo the link as well as close the table.
        EXPECT_EQ(d.Table12.MasterSource(), nullptr);
        EXPECT_EQ(d.Table12.IndexName(), "Numeries");
    }
    EXPECT_EQ(allocated(), (std::vector<double>{750, 250}));
    AccountSetupCache.Clear();
}
