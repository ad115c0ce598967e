// The run screen's opener of the paysheet history viewer.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "payrun/forms/TFormPaysheet.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

class RunScreenPaysheetHistory : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addEmployee(1, "Werker", "Manlik");
        addPaysheet(1, "A Botha");
    }
};

TEST_F(RunScreenPaysheetHistory, TheItemFirstInPaymentHistoryOpensTheViewerOverTheScreen)
{
    TFormbstaat& s = showScreen();
    auto* item = s.findChild<QAction*>("PaysheetHistoryReport1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Paysheet History Report");
    auto* menu = s.findChild<QMenu*>("PaymentHistory1");
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first(), item);

    bool opened = false;
    whenShown<TFormPaysheet>([&](TFormPaysheet& f) {
        opened = true;
        EXPECT_EQ(f.parentWidget(), &s);
        EXPECT_EQ(f.windowTitle(), "Paysheet History");
        f.BitBtn2->click();
    });
    item->trigger();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(formdata.Table25.Filtered());
}

} // namespace
