// The day register's right-click menu on the quick-entry form, as the clerk uses it.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "hours/forms/TSpoedForm.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

// Gives a test two paysheet rows and a way to work on the quick-entry form while the run screen
// has it open. Tests put their checks in the function passed to withForm and read the stored
// columns once it has returned.
class RegisterMenu : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addEmployee(3, "Werker", "Manlik");
        addPaysheet(3, "Cele C", {{"W1N", 45}, {"W2N", 36}, {"W1tot", 45}, {"2W", 3}, {"W7N", 9}});
        addEmployee(4, "Werker", "Vroulik");
        addPaysheet(4, "Adams A", {{"Betaal", "Betaal nie"}, {"W1N", 9}});
    }
    // The hook is set before the click that opens the form, because its checks have to run while
    // that click is still being handled. An assertion that fails inside act leaves just that
    // function, so the form is still closed afterwards.
    void withForm(const std::function<void(TSpoedForm&)>& act)
    {
        bool shown = false;
        whenShown<TSpoedForm>([&](TSpoedForm& f) {
            shown = true;
            act(f);
            // The act may already have closed the form itself.
            if (f.isVisible())
                f.VoltooiButton->click();
        });
        screen->Spoedinskrywing1Click();
        // Without this check a form that never opened would let the test pass with nothing
        // examined.
        EXPECT_TRUE(shown);
    }
    // A missing name is recorded as a failure with that name, and null is still returned, so a
    // loop over names reports each one that is absent.
    QAction* action(TSpoedForm& f, const char* name)
    {
        auto* a = f.PopupMenu4->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

TEST_F(RegisterMenu, TheMenuItsGroupsAndItems)
{
    showScreen();
    withForm([&](TSpoedForm& f) {
        ASSERT_NE(f.PopupMenu4, nullptr);
        QStringList groups;
        for (QAction* a : f.PopupMenu4->actions())
            groups << a->text();
        EXPECT_EQ(groups, (QStringList{"Reset register", "Speed entries", "Calc totals", "Post to paysheet",
                                       "Export to Excel"}));
        QAction* perSetup = action(f, "Aspersetup1");
        ASSERT_NE(perSetup, nullptr);
        EXPECT_EQ(perSetup->text(), "As per setup");
        EXPECT_FALSE(perSetup->isEnabled());
        for (const char* name : {"Monday1Click", "Sunday5Click", "Thursday3Click", "Alleweke1Click", "Re1Click",
                                 "Resetweek72Click", "Overtimedaytotday1Click", "Addweek61Click",
                                 "Converthrstodays1Click", "Donotconverthrs1Click", "SpecialPost1Click",
                                 "Week53Click"})
            action(f, name);
        EXPECT_EQ(action(f, "Week51Click")->text(), "Reset week 5");
        // With this policy Qt emits a signal on a right-click and leaves showing the menu to the
        // form.
        for (TDBGrid* g : {f.TGrid2, f.DBGrid3, f.DBGrid4, f.DBGrid6, f.DBGrid7})
            EXPECT_EQ(g->contextMenuPolicy(), Qt::CustomContextMenu);
        // The menu has not been popped up, so it needs a size of its own before it is drawn.
        f.PopupMenu4->adjustSize();
        renderToPng(*f.PopupMenu4, "quick_entry_register_menu.png");
        QMenu* speed = f.PopupMenu4->actions().at(1)->menu();
        speed->adjustSize();
        renderToPng(*speed, "quick_entry_register_speed_entries.png");
    });
}

TEST_F(RegisterMenu, PostingAndFillingThroughTheMenu)
{
    showScreen();
    withForm([&](TSpoedForm& f) {
        // Answers are queued before the trigger, since the question is put while the trigger is
        // running.
        dialogs.expect(Dialogs::Kind::Information, "Post totals to paysheet and do not convert hrs to days?",
                       Dialogs::Answer::Yes);
        action(f, "Donotconverthrs1Click")->trigger();
        EXPECT_FALSE(f.ProgressBar2->isVisible());

        // Converting with letters in the box: the error, nothing more posted.
        setTable("BSTAAT.DB", "W1N", 54, 3);
        // W1N now holds 54, so a second posting would be visible below: 54 + 36 gives 90 where the
        // first one gave 81.
        f.Edit2->setText("abc");
        dialogs.expect(Dialogs::Kind::Information, "convert hrs to days?", Dialogs::Answer::Yes);
        action(f, "Converthrstodays1Click")->trigger();
        EXPECT_EQ(dialogs.texts().last(), "'abc' is not a valid floating point value");

        // Cancel in the hours dialog leaves the day as it was; No to the question asks nothing more.
        dialogs.expect(Dialogs::Kind::Information, "Fill Wednesday week2?", Dialogs::Answer::Yes);
        // No value stands for Cancel in the hours dialog.
        dialogs.expectInput("Number of hours worked ?", std::nullopt);
        action(f, "Wednesday2Click")->trigger();
        dialogs.expect(Dialogs::Kind::Information, "Reset week 2?", Dialogs::Answer::No);
        action(f, "Week21Click")->trigger();
        EXPECT_TRUE(dialogs.allUsed()) << dialogs.unused().join("; ").toStdString();
    });
    // Row 3 has 45 + 36 = 81 from W1N and W2N as first set up, which shows that the failed
    // conversion stored nothing over the first posting.
    EXPECT_EQ(paysheetColumn("Hoev1"), (QStringList{"3:81", "4:9"}));
    EXPECT_EQ(paysheetColumn("UreGewerk"), (QStringList{"3:45", "4:0"}));
    EXPECT_EQ(paysheetColumn("2W"), (QStringList{"3:3", "4:"}));
}

} // namespace
