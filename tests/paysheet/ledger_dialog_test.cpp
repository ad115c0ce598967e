#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "paysheet/forms/TSkuldUitwisForm.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "paysheet/ledger_consolidation.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

// The ledger dialog as the program makes it at start-up, over the run screen's payroll.
class LedgerDialog : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        ledger = std::make_unique<TTabbedSkuldDlg>();
        TabbedSkuldDlg = ledger.get();
    }
    void TearDown() override
    {
        TabbedSkuldDlg = nullptr;
        screen.reset();
        ledger.reset();
        RunScreenForm::TearDown();
    }
    std::unique_ptr<TTabbedSkuldDlg> ledger;
};

TEST_F(LedgerDialog, EachDebtButtonOpensTheLedgerOnItsLine)
{
    addPaysheet(7, "J Smith");
    TFormbstaat& s = showScreen();
    QList<int> seen;
    for (int line = 1; line <= 10; ++line) {
        whenShown<TTabbedSkuldDlg>([&](TTabbedSkuldDlg& dialog) {
            seen << LedgerAccountType;
            dialog.OKBtn->click();
        });
        s.DebtButtons[size_t(line - 1)]->click();
    }
    EXPECT_EQ(seen, (QList<int>{9, 10, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.DebtButtons[2]->objectName(), "SpeedButton6");
    EXPECT_FALSE(ledger->isVisible());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(LedgerDialog, TheLedgerSpeaksEnglishAndDoneIsItsEscape)
{
    addPaysheet(7, "J Smith");
    showScreen();
    EXPECT_EQ(ledger->windowTitle(), "Accounts");
    EXPECT_EQ(ledger->PageControl1->tabText(0), "Rekeninge");
    EXPECT_EQ(ledger->EntryGrid->ColumnTitle(6), "Entry by");
    EXPECT_FALSE(ledger->windowFlags() & Qt::WindowCloseButtonHint);
    LedgerAccountType = 1;
    whenShown<TTabbedSkuldDlg>([&](TTabbedSkuldDlg& dialog) {
        EXPECT_EQ(dialog.PageControl1->currentWidget(), dialog.TransaksiesPage);
        EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 13);
        renderToPng(dialog, "debt_ledger.png");
        dialog.reject(); // Escape
    });
    EXPECT_EQ(ledger->exec(), QDialog::Rejected);
    EXPECT_FALSE(formdata.Trek.Active()) << "the name lookup closes with the dialog";
}

TEST_F(LedgerDialog, TheRemovalDialogKeepsItsRangesAndDateAsTheUserSetsThem)
{
    addPaysheet(7, "J Smith");
    showScreen();
    TSkuldUitwisForm removal;
    EXPECT_FALSE(removal.DatumPicker->isEnabled());
    removal.DatumCheck->setChecked(true);
    EXPECT_TRUE(removal.DatumPicker->isEnabled());
    EXPECT_TRUE(removal.GaanVoortButton->isDefault());
    removal.GaanVoortButton->click(); // the ranges are empty
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{paysheet::notAValidInteger("")});
    EXPECT_NE(removal.result(), QDialog::Accepted);
    renderToPng(removal, "ledger_removal.png");
}

} // namespace
