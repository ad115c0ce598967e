/*
 * Tests the accounts page of the run screen and two of its report commands through the widgets a
 * user would touch. The fixture fills a payroll with two employees and their paysheets; each test
 * then shows the screen, finds controls by object name, and clicks or triggers them. Dialogs that
 * open during a click are answered by handlers registered beforehand with whenShown. The report
 * test also checks the state shared through formdata, which has to be back as it was once the
 * report closes.
 */
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "output/forms/TBSOpsies.h"
#include "paysheet/forms/TBydraeForm.h"
#include "platform/report/preview_window.h"
#include <QComboBox>
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

// Two paysheets and the ledger items of a fresh payroll.
class RunScreenAccounts : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        // The payroll that the calls below write into is set up by the base.
        RunScreenForm::SetUp();
        setTable("FIRMA.DB", "FirmaNaam", "Plaas Boerdery");
        setTable("FIRMA.DB", "BWspan", "");
        setTable("FIRMA.DB", "EWspan", "Z");
        setTable("FIRMA.DB", "BKlok", 1);
        setTable("FIRMA.DB", "EKlok", 999);
        addEmployee(1, "Plukker", "Manlik");
        addEmployee(2, "Voorman", "Vroulik");
        // The paysheet names differ from the employee names, so the report test can tell that its
        // lines come from the paysheets.
        addPaysheet(1, "Botha J");
        addPaysheet(2, "Nel P");
    }
    // Brings the accounts page to the front and returns it, or null when the screen has no such
    // page; callers must check before using it.
    QWidget* accountsPage(TFormbstaat& s)
    {
        QWidget* page = s.findChild<QWidget*>("Rekeninguitdrukke");
        if (page) {
            s.Panel1->show();
            s.PageControl1->setCurrentWidget(page);
            // Lets the switch take effect before controls are read, drawn or clicked.
            QCoreApplication::processEvents();
        }
        return page;
    }
};

TEST_F(RunScreenAccounts, ThePageStandsBetweenTheTransfersAndTheStatisticsWithItsControls)
{
    TFormbstaat& s = showScreen();
    QWidget* page = accountsPage(s);
    ASSERT_NE(page, nullptr);
    QTabWidget* pages = s.PageControl1;
    // The place is checked through its neighbours, so pages added elsewhere do not break the test.
    const int at = pages->indexOf(page);
    EXPECT_EQ(pages->tabText(at), "Rekening uitdrukke");
    EXPECT_EQ(pages->tabText(at - 1), "Oorplasings");
    EXPECT_EQ(pages->tabText(at + 1), "Statistiek");

    QStringList texts;
    for (QLabel* l : page->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_EQ(texts, (QStringList{"Kies die verlangde rekening",
                                  "Wanneer 'n opsomming uitgedruk word, word die verwysingsnommers (sien aanstelling "
                                  "bladsy) saam uitgedruk - per rekening en per persoon"}));
    auto* summary = page->findChild<QPushButton*>("BitBtn9");
    auto* detail = page->findChild<QPushButton*>("BitBtn10");
    auto* hidden = page->findChild<QPushButton*>("OptionsButton");
    // Guards the uses below: a renamed control fails here and is not followed through a null
    // pointer.
    ASSERT_TRUE(summary && detail && hidden);
    EXPECT_EQ(summary->text(), "Druk Rekening opsomming");
    EXPECT_EQ(detail->text(), "Druk Rekening Detail");
    EXPECT_EQ(detail->toolTip(), "Kies eers die rekening hierbo voordat opsie uitgevoer word.");
    EXPECT_EQ(hidden->text(), "Word gebruik moenie uithaal");
    // isHidden tells that the button itself was hidden; a check of isVisible would also fail for
    // one that merely sits on a page not shown.
    EXPECT_TRUE(hidden->isHidden());
    auto* list = page->findChild<QComboBox*>("RekeningLys");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "");
    renderToPng(s, "run_screen_accounts.png");

    // Nothing chosen: both buttons say so and print nothing.
    summary->click();
    detail->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"First select an account", "First select an account"}));
}

TEST_F(RunScreenAccounts, TheAccountReportAsksTheOptionsThroughTheHiddenButtonAndReturnsToTheEmployee)
{
    // Done before the screen is shown, so that item 13 has a description to find in the list.
    setTable("REKENING.DB", "Beskrywing", "Lening", 13);
    TFormbstaat& s = showScreen();
    QWidget* page = accountsPage(s);
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<QComboBox*>("RekeningLys");
    // The list drops down with the pay items' descriptions; choosing one makes it current.
    list->showPopup();
    list->hidePopup();
    const int row = list->findText("Lening");
    ASSERT_GE(row, 0);
    list->setCurrentIndex(row);
    // Setting the index in code does not emit activated, which Qt sends only for a user's choice,
    // so the test sends it to move Table1 to the chosen item.
    emit list->activated(row);
    EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 13);
    s.Laastewerknemer1Click();
    // The report has to return to this employee, so the test must not start on the first one,
    // where the handler below moves the table.
    ASSERT_EQ(current(), 2);

    QStringList previewed;
    bool asked = false;
    // Registered before the click, because the options dialog opens and closes while the click is
    // still running. The preview's handler is nested for the same reason: it has to be in place
    // before Accept is pressed.
    whenShown<TBSOpsies>([&](TBSOpsies& options) {
        asked = true;
        EXPECT_FALSE(options.PaySheetTypeGroup->isHidden() && options.PeriodGroup->isHidden());
        formdata.Table16.First(); // the ranges move the paysheet
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& p) {
            // The texts are copied while the window is open; the document belongs to it.
            previewed = p.document().texts(0);
            p.reject();
        });
        options.AcceptButton->click();
    });
    page->findChild<QPushButton*>("BitBtn9")->click();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(previewed.isEmpty());
    EXPECT_EQ(previewed.mid(0, 2), (QStringList{" Account Report", "Lening"}));
    EXPECT_TRUE(previewed.contains("Botha J")) << previewed.join("|").toStdString();
    EXPECT_TRUE(previewed.contains("Nel P"));
    EXPECT_EQ(current(), 2) << "back on the remembered employee";
    // The run must leave neither its dataset open nor a filter on the shared paysheet table, or
    // the screen would go on showing a part of the paysheets.
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
    EXPECT_FALSE(formdata.Table16.Filtered());
}

TEST_F(RunScreenAccounts, TheContributionsOpenTheirFormAndTheSkillsLevyAsksForAPrinterFirst)
{
    TFormbstaat& s = showScreen();
    auto* menu = s.findChild<QMenu*>("Verslaeslegsvirhuidigeperiode1");
    ASSERT_NE(menu, nullptr);
    auto* contributions = s.findChild<QAction*>("BydraersverslaeRek13tot201");
    auto* skills = s.findChild<QAction*>("Vaardigheidsheffing1");
    ASSERT_TRUE(contributions && skills);
    EXPECT_FALSE(skills->isEnabled());

    bool opened = false;
    // Closes the form at once, so that the trigger below can return.
    whenShown<TBydraeForm>([&](TBydraeForm& form) {
        opened = true;
        form.close();
    });
    contributions->trigger();
    EXPECT_TRUE(opened);

    // Disabled on the menu; its command, when run, stops at a cancelled printer dialog.
    dialogs.expectPrint("Vaardigheidsheffing", false);
    // Triggering a disabled action does nothing, so it is enabled to reach the command behind it.
    skills->setEnabled(true);
    skills->trigger();
    // Proves the printer was really asked for: had the command stopped earlier, the expected
    // dialog would be left over.
    EXPECT_TRUE(dialogs.allUsed());
}

} // namespace
