/*
 * Checks the tax adjustment as started from the run screen's menus. Triggering an item opens the
 * options form, and accepting it minimizes the screen and opens the adjustment form; afterwards
 * the screen must be back. Each form is handled by a whenShown hook that has to be set before the
 * step that opens it.
 */
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

#include "output/forms/TBSOpsies.h"
#include "payrun/forms/TFormherstel.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using RunScreenTaxAdjustment = RunScreenForm;

TEST_F(RunScreenTaxAdjustment, TheItemsSitInBothLanguagesMenus)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    ASSERT_NE(s.Belastingaanpassing1, nullptr);
    ASSERT_NE(s.Taxadjustments1, nullptr);
    EXPECT_EQ(s.Belastingaanpassing1->text(), "Belasting aanpassing");
    EXPECT_EQ(s.Taxadjustments1->text(), "Tax adjustments");
    // The title of the parent menu shows that each item sits in the menu of its own language.
    EXPECT_EQ(static_cast<QMenu*>(s.Belastingaanpassing1->parent())->title(), "Basiese loon prosedures");
    EXPECT_EQ(static_cast<QMenu*>(s.Taxadjustments1->parent())->title(), "Basic wage procedures");
}

TEST_F(RunScreenTaxAdjustment, CancelledOptionsOpenNothing)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    // Filled in by the hook and checked after the trigger, so it also fails when the options never
    // appeared.
    bool hidden = false;
    whenShown<TBSOpsies>([&](TBSOpsies& options) {
        hidden = options.PaySheetTypeGroup->isHidden() && options.PeriodGroup->isHidden() &&
                 options.DirectPrintCheck->isHidden();
        options.close();
    });
    s.Belastingaanpassing1->trigger();
    EXPECT_TRUE(hidden);
    // After a completed adjustment this dataset is closed, so finding it open shows that the
    // cancel stopped before that point.
    EXPECT_TRUE(s.CDS_StelselInfo.Active()) << "the screen went on to the adjustment";
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
    EXPECT_FALSE(s.isMinimized());
}

TEST_F(RunScreenTaxAdjustment, AcceptedTheAdjustmentOpensOverTheMinimizedScreenWhichComesBack)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    bool minimized = false;
    whenShown<TBSOpsies>([&](TBSOpsies& options) {
        // The inner hook is set before Accept is clicked, because that click leads on to the
        // adjustment form.
        whenShown<TFormherstel>([&](TFormherstel& adjustment) {
            minimized = s.isMinimized();
            adjustment.BitBtn1->click();
        });
        options.AcceptButton->click();
    });
    s.Taxadjustments1->trigger();
    EXPECT_TRUE(minimized);
    EXPECT_FALSE(s.isMinimized());
    EXPECT_FALSE(s.CDS_StelselInfo.Active());
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
}

TEST_F(RunScreenTaxAdjustment, TheScreenComesBackWhenTheAdjustmentFails)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    // The adjustment cannot open the employment periods.
    formdata.TableOntslag.Close();
    ASSERT_TRUE(QFile::remove(QDir(payroll()).filePath("Ontslag.db")));
    whenShown<TBSOpsies>([&](TBSOpsies& options) { options.AcceptButton->click(); });
    s.Belastingaanpassing1->trigger();
    // The failure is shown once, and the screen must not stay minimized after it.
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_FALSE(s.isMinimized());
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
}

} // namespace
