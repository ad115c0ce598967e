#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "paysheet/forms/TSkuldUitwisForm.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "paysheet/ledger_consolidation.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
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
    EXPECT_FALSE(removal.GaanVoortButton->isDefault()) << "one Enter writes nothing off";
    EXPECT_FALSE(removal.GaanVoortButton->autoDefault());
    EXPECT_TRUE(removal.KanselleerButton->isDefault());
    removal.GaanVoortButton->click(); // the ranges are empty
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{paysheet::notAValidInteger("")});
    EXPECT_NE(removal.result(), QDialog::Accepted);
    renderToPng(removal, "ledger_removal.png");
}

// Removing writes debt off, so it asks once, naming how many entries go and what they owed;
// "No" keeps every entry and the dialog. Consolidating keeps the balance and asks nothing.
TEST_F(LedgerDialog, TheRemovalAsksOnceWithTheEntriesAndTheAmountWrittenOff)
{
    addPaysheet(7, "J Smith");
    {
        TTable entries;
        open(entries, "SKULD2.DB");
        for (const auto& [debit, credit] : {std::pair{750.0, 0.0}, {0.0, 100.0}, {0.0, 150.0}}) {
            entries.Append();
            entries.FieldByName("Rekening").SetAsInteger(13);
            entries.FieldByName("Klok").SetAsInteger(7);
            entries.FieldByName("Debiet").SetAsCurrency(debit);
            entries.FieldByName("Krediet").SetAsCurrency(credit);
            entries.Post();
        }
        TTable balances;
        open(balances, "SKULD1.DB");
        balances.Append();
        balances.FieldByName("Rekening").SetAsInteger(13);
        balances.FieldByName("Klok").SetAsInteger(7);
        balances.FieldByName("Balans").SetAsCurrency(500);
        balances.Post();
    }
    auto entryCount = [this] {
        TTable entries;
        open(entries, "SKULD2.DB");
        return entries.RecordCount();
    };
    showScreen();
    auto choose = [](TDBLookupComboBox* box, const QString& number) {
        for (int row = 0; row < box->count(); ++row)
            if (box->itemText(row).section(' ', 0, 0) == number) {
                box->Choose(row);
                return;
            }
        ADD_FAILURE() << "no row " << number.toStdString();
    };
    for (bool consolidate : {false, true}) {
        SCOPED_TRACE(consolidate ? "consolidate" : "remove");
        TSkuldUitwisForm removal;
        choose(removal.BRekeningEdit, "13");
        choose(removal.ERekeningEdit, "13");
        choose(removal.BWerknemer, "7");
        choose(removal.EWerknemer, "7");
        if (consolidate) {
            removal.KonsolideerRadio->setChecked(true);
            removal.GaanVoortButton->click();
            EXPECT_EQ(removal.result(), QDialog::Accepted);
            EXPECT_EQ(entryCount(), 1);
            EXPECT_EQ(dialogs.texts().size(), 2) << "no question of its own";
            continue;
        }
        const QString question = paysheet::ledgerRemovalQuestion(3, 500, false);
        EXPECT_EQ(question, "3 transaksies gaan verwyder word, en daarmee word 500.00 skuld afgeskryf. Gaan voort?");
        dialogs.expect(Dialogs::Kind::Warning, question, Dialogs::Answer::No);
        removal.GaanVoortButton->click();
        EXPECT_EQ(entryCount(), 3);
        EXPECT_NE(removal.result(), QDialog::Accepted);
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Warning), QStringList{question}) << "asked once";
        // Asked again on the next press; Yes removes.
        dialogs.expect(Dialogs::Kind::Warning, question, Dialogs::Answer::Yes);
        removal.GaanVoortButton->click();
        EXPECT_EQ(removal.result(), QDialog::Accepted);
        EXPECT_EQ(entryCount(), 0);
        EXPECT_EQ(dialogs.texts(), (QStringList{question, question}));
        // Put the entries back for the consolidation.
        TTable entries;
        open(entries, "SKULD2.DB");
        for (const auto& [debit, credit] : {std::pair{750.0, 0.0}, {0.0, 100.0}, {0.0, 150.0}}) {
            entries.Append();
            entries.FieldByName("Rekening").SetAsInteger(13);
            entries.FieldByName("Klok").SetAsInteger(7);
            entries.FieldByName("Debiet").SetAsCurrency(debit);
            entries.FieldByName("Krediet").SetAsCurrency(credit);
            entries.Post();
        }
        formdata.Table19.Refresh();
    }
}

} // namespace
