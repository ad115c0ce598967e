#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "paysheet/forms/TBydraeForm.h"
#include "platform/ui/db_lookup_combo_box.h"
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
        RunScreenForm::SetUp();
        setTable("FIRMA.DB", "FirmaNaam", "Plaas Boerdery");
        addEmployee(1, "Plukker", "Manlik");
        addEmployee(2, "Voorman", "Vroulik");
        addPaysheet(1, "Botha J");
        addPaysheet(2, "Nel P");
    }
    QWidget* accountsPage(TFormbstaat& s)
    {
        QWidget* page = s.findChild<QWidget*>("Rekeninguitdrukke");
        if (page) {
            s.Panel1->show();
            s.PageControl1->setCurrentWidget(page);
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
    ASSERT_TRUE(summary && detail && hidden);
    EXPECT_EQ(summary->text(), "Druk Rekening opsomming");
    EXPECT_EQ(detail->text(), "Druk Rekening Detail");
    EXPECT_EQ(detail->toolTip(), "Kies eers die rekening hierbo voordat opsie uitgevoer word.");
    EXPECT_EQ(hidden->text(), "Word gebruik moenie uithaal");
    EXPECT_TRUE(hidden->isHidden());
    auto* list = page->findChild<TDBLookupComboBox*>("RekeningLys");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->KeyField(), "Beskrywing");
    renderToPng(s, "run_screen_accounts.png");

    // Nothing chosen: both buttons say so and print nothing.
    summary->click();
    detail->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{"First select an account", "First select an account"}));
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
    whenShown<TBydraeForm>([&](TBydraeForm& form) {
        opened = true;
        form.close();
    });
    contributions->trigger();
    EXPECT_TRUE(opened);

    // Disabled on the menu; its command, when run, stops at a cancelled printer dialog.
    dialogs.expectPrint("Vaardigheidsheffing", false);
    skills->setEnabled(true);
    skills->trigger();
    EXPECT_TRUE(dialogs.allUsed());
}

} // namespace
