// The run screen's two launchers of the leave file.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "payrun/forms/TFormVerlof.h"
#include "paysheet/run_screen_rows.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

class RunScreenLeaveFile : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        for (int n : {1, 2, 3}) {
            addEmployee(n, "Werker", "Manlik");
            setTable("AANSTEL.DB", "Van & voorletters", QStringLiteral("Werker %1").arg(n), n);
        }
        addPaysheet(1, "A Botha");
        addPaysheet(2, "B Cele");
        addPaysheet(3, "C Dube");
    }
};

TEST_F(RunScreenLeaveFile, BothLaunchersOpenTheLeaveFileOnTheCurrentRowsEmployee)
{
    TFormbstaat& s = showScreen();
    // The button lies on the lower page "Leave This Period", the item in the menu.
    QWidget* page = s.BitBtn44->parentWidget();
    ASSERT_NE(s.PageControl7->indexOf(page), -1);
    EXPECT_EQ(s.PageControl7->tabText(s.PageControl7->indexOf(page)), "Leave This Period");
    EXPECT_EQ(s.BitBtn44->text(), "Go to the Leave File");
    EXPECT_EQ(s.Verlof1->text(), "Verlof");
    EXPECT_TRUE(s.MenuMenu->actions().contains(s.Verlof1));
    s.PageControl7->setCurrentWidget(page);
    renderToPng(*page, "run_screen_leave_this_period.png");

    const std::function<void()> launchers[] = {[&] { s.BitBtn44->click(); }, [&] { s.Verlof1->trigger(); }};
    int row = 2;
    for (const auto& launch : launchers) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(paysheet::findByNumber(formdata.Table16, QString::number(row)));
        QString handed, name;
        int onRow = 0;
        whenShown<TFormVerlof>([&](TFormVerlof& f) {
            handed = f.BStaatNommer;
            name = f.NaamEdit->text();
            onRow = current();
            EXPECT_EQ(f.parentWidget(), &s);
            f.CloseButton->click();
        });
        launch();
        EXPECT_EQ(handed, QString::number(row));
        EXPECT_EQ(onRow, row);
        EXPECT_EQ(name, QStringLiteral("Werker %1").arg(row));
        EXPECT_EQ(current(), row);
        ++row;
    }
}

} // namespace
