/*
 * Drives the pay item setup dialog against real tables in a test directory and checks what it
 * shows, stores and leaves alone. The fixture seeds the items, one code and one employee before
 * the run screen is created, and each test then opens the dialog on an item number, works its
 * controls and reads the result back from the tables. Storing is checked in several places: the
 * item's row, the employee's paysheet row, the setup cache and the run screen's own controls. The
 * item number, formdata's tables and the cache are shared outside the dialog, so the order of
 * seeding, opening and clearing matters.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QTest>

#include <gtest/gtest.h>

#include "paysheet/account_setup_cache.h"
#include "paysheet/forms/TFRekOpstel.h"
#include "paysheet/paysheet_lines.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// The run screen over one employee, the items as "Item k" paid in money, Kodes.db with one code.
class PayItemSetupForm : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first because the tables and dir used below come from it.
        RunScreenForm::SetUp();
        TTable t;
        open(t, "REKENING.DB");
        for (int k = 1; k <= 20; ++k) {
            // An item that already has a row is edited and a missing one appended, so the loop
            // leaves exactly these values whatever the base fixture seeded.
            if (t.FindKey({k})) {
                t.Edit();
            } else {
                t.Append();
                t.FieldByName("No").SetAsInteger(k);
            }
            t.FieldByName("Beskrywing").SetAsString(QStringLiteral("Item %1").arg(k));
            // Natura holds 1 for money, while the dialog's list has money at index 0 and kind at
            // index 1, so stored value and list index differ.
            t.FieldByName("Natura").SetAsInteger(1);
            t.FieldByName("Vaste").SetAsInteger(0);
            t.FieldByName("Kode").SetAsString("3601");
            t.FieldByName("Eenh").SetAsString("uur");
            t.Post();
        }
        TTable codes;
        codes.SetDatabaseName(dir.path());
        codes.SetTableName("Kodes.db");
        codes.Open();
        codes.Append();
        codes.FieldByName("Grp").SetAsInteger(1);
        codes.FieldByName("Kode").SetAsString("3605");
        codes.FieldByName("Beskrywing").SetAsString("Jaarlikse bonus");
        codes.Post();
        addPaysheet(7, "Werker");
        // The screen is created last, once the items, the code and employee 7 are in place.
        create();
    }
    void TearDown() override
    {
        // The cache outlives a single test, so flags stored by one would otherwise reach the next.
        AccountSetupCache.Clear();
        RunScreenForm::TearDown();
    }
    // The item is passed through the global LedgerAccountType, which has to be set before the
    // dialog is constructed. To reopen, callers reset their old pointer first, since a plain
    // assignment would build the new dialog while the old one still exists.
    std::unique_ptr<TFRekOpstel> dialogOn(int item)
    {
        LedgerAccountType = item;
        auto dialog = std::make_unique<TFRekOpstel>(screen.get());
        dialog->show();
        return dialog;
    }
    // Reads through a table of its own, so it sees what was posted and not an edit still pending
    // in formdata.
    QString itemText(int item, const QString& field) const
    {
        TTable t;
        open(t, "REKENING.DB");
        EXPECT_TRUE(t.FindKey({item}));
        return t.FieldByName(field).AsString();
    }
    // Any base colour other than white counts as grey.
    static bool grey(QLineEdit* e) { return e->palette().color(QPalette::Base) != QColor(Qt::white); }
};

TEST_F(PayItemSetupForm, EachItemGroupShowsItsControls)
{
    // Both lists compared below are built in this order, so the order within a case is free. Item
    // 13 names ComboBox4 before EenhEdit, yet both sides come out with EenhEdit first. A control
    // has to be named here to be checked at all.
    const QStringList arranged = {
        "FormulaGroup", "PercentagesLabel", "Rek14Edit", "Rek19Edit", "FormulaVloerEdit", "FormulaPlafonEdit",
        "UifGroup", "UifPercentLabel", "WvfEdit", "UifVloerEdit", "UifPlafonEdit", "Overtime1Edit", "Overtime2Edit",
        "EenhEdit", "EenhLabel", "ComboBox4", "PaymentKindLabel"};
    const QStringList earning = {"FormulaGroup", "PercentagesLabel", "Rek14Edit", "Rek19Edit", "UifGroup",
                                 "UifPercentLabel", "WvfEdit", "EenhEdit", "EenhLabel", "ComboBox4",
                                 "PaymentKindLabel"};
    const QStringList deduction = {"FormulaGroup", "FormulaVloerEdit", "FormulaPlafonEdit", "ComboBox4"};
    struct Case
    {
        QList<int> items;
        QStringList shown;
        // belGrey covers two properties of BelEdit, read-only and grey.
        bool kodeReadOnly, belGrey;
    };
    const QList<Case> cases = {
        {{1, 4, 5, 10}, earning, false, false},
        {{2}, earning + QStringList{"Overtime1Edit"}, false, false},
        {{3}, earning + QStringList{"Overtime2Edit"}, false, false},
        {{11}, {"ComboBox4", "PaymentKindLabel"}, true, true},
        {{12}, {"UifGroup", "UifPercentLabel", "UifVloerEdit", "UifPlafonEdit", "ComboBox4", "PaymentKindLabel"},
         false, true},
        {{13}, deduction + QStringList{"EenhEdit"}, false, false},
        {{14, 20}, deduction + QStringList{"PaymentKindLabel"}, false, false},
    };
    for (const Case& c : cases) {
        for (int item : c.items) {
            SCOPED_TRACE(item);
            auto dialog = dialogOn(item);
            QStringList shown;
            for (const QString& name : arranged) {
                auto* w = dialog->findChild<QWidget*>(name);
                ASSERT_NE(w, nullptr) << name.toStdString();
                // Asks whether the control is hidden relative to the dialog, so a control inside a
                // hidden group counts as hidden too.
                if (w->isVisibleTo(dialog.get()))
                    shown << name;
            }
            QStringList expected;
            for (const QString& name : arranged)
                if (c.shown.contains(name))
                    expected << name;
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(dialog->KodeEdit->isReadOnly(), c.kodeReadOnly);
            EXPECT_EQ(dialog->BelEdit->isReadOnly(), c.belGrey);
            EXPECT_EQ(grey(dialog->BelEdit), c.belGrey);
            EXPECT_TRUE(dialog->NoEdit->isReadOnly() && grey(dialog->NoEdit));
            EXPECT_TRUE(dialog->SoortEdit->isReadOnly() && grey(dialog->SoortEdit));
            // Holds for every item here, including those where the field is hidden.
            EXPECT_FALSE(dialog->UifPlafonEdit->isReadOnly() || grey(dialog->UifPlafonEdit));
            EXPECT_FALSE(dialog->IndikatorBox->isVisibleTo(dialog.get()));
            EXPECT_EQ(dialog->NoEdit->text(), QString::number(item));
            EXPECT_EQ(dialog->ReservedLabel->text(), paysheet::reservedItemText(item));
            // One picture per case, named after its first item, such as pay_item_setup_11.png.
            if (item == c.items.first())
                renderToPng(*dialog, QStringLiteral("pay_item_setup_%1.png").arg(item));
        }
    }
}

TEST_F(PayItemSetupForm, TheListsShowAndSetTheItem)
{
    // Vaste 9 lies beyond the seven entries of ComboBox3, so nothing is selected, and storing must
    // keep the 9 rather than replace it with an index.
    setTable("REKENING.DB", "Vaste", 9, 6);
    setTable("REKENING.DB", "Natura", 2, 6);
    auto dialog = dialogOn(6);
    EXPECT_EQ(dialog->windowTitle(), "REKENING OPSTELLING");
    EXPECT_EQ(dialog->ComboBox3->count(), 7);
    EXPECT_EQ(dialog->ComboBox3->itemText(0), paysheet::resetRuleText(0));
    EXPECT_EQ(dialog->ComboBox3->currentIndex(), -1);
    EXPECT_EQ(dialog->ComboBox4->currentIndex(), 2);
    dialog->BitBtn3->click();
    EXPECT_EQ(itemText(6, "Vaste"), "9");
    // Entries read as employee number, colon, value: employee 7 received the item's 9.
    EXPECT_EQ(paysheetColumn("Vas6"), QStringList({"7:9"}));

    dialog.reset();
    dialog = dialogOn(6);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // raised by hand. Index 4 is stored in Vaste as 4, but index 0 in Natura as 1.
    emit dialog->ComboBox3->activated(4);
    emit dialog->ComboBox4->activated(0);
    dialog->BitBtn3->click();
    EXPECT_EQ(itemText(6, "Vaste"), "4");
    EXPECT_EQ(itemText(6, "Natura"), "1");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PayItemSetupForm, StoringAnEarningInKindTicksTheRunScreensLine)
{
    // With the screen hidden, the progress bar check below would pass whatever happened.
    screen->show();
    auto dialog = dialogOn(4);
    emit dialog->ComboBox4->activated(1); // NATURA
    dialog->EenhEdit->setFocus();
    // Typing then replaces the seeded "uur" instead of adding to it.
    dialog->EenhEdit->selectAll();
    QTest::keyClicks(dialog->EenhEdit, "st");
    dialog->BitBtn3->click();
    EXPECT_EQ(itemText(4, "Natura"), "0");
    EXPECT_EQ(itemText(4, "Eenh"), "st");
    EXPECT_EQ(AccountSetupCache.CashFlag(4), 0);
    // The earning arrays count from zero, so item 4 is at index 3, and index 2 shows that its
    // neighbour is untouched.
    EXPECT_TRUE(screen->EarningKind[3]->isChecked());
    EXPECT_FALSE(screen->EarningKind[2]->isChecked());
    EXPECT_EQ(screen->UnitEdits[3]->text(), "st");
    EXPECT_FALSE(screen->ProgressBar1->isVisible());

    dialog.reset();
    dialog = dialogOn(15);
    emit dialog->ComboBox4->activated(2);
    dialog->BitBtn3->click();
    // Deductions start at item 11, so item 15 is at index 4, while its paysheet column counts from
    // one and is ABeskr5.
    EXPECT_TRUE(screen->DeductionKind[4]->isChecked());
    EXPECT_EQ(paysheetColumn("ABeskr5"), QStringList({"7:Item 15"}));
}

TEST_F(PayItemSetupForm, TheCodePanelSetsOrClearsTheCode)
{
    struct Case
    {
        // A pointer to member, because each pass opens a new dialog and the button has to be
        // looked up in that one.
        QRadioButton* TFRekOpstel::*choice;
        QString code;
    };
    // The same row gives both codes: BuiteRadio turns 3605 into 3655, 50 higher, and BinneRadio
    // takes it unchanged. The second pass starts from the 3655 stored by the first.
    for (const Case& c : {Case{&TFRekOpstel::BuiteRadio, "3655"}, Case{&TFRekOpstel::BinneRadio, "3605"}}) {
        auto dialog = dialogOn(8);
        EXPECT_FALSE(dialog->Panel3->isVisible());
        dialog->BitBtn2->click();
        EXPECT_TRUE(dialog->Panel3->isVisible());
        (dialog.get()->*c.choice)->click();
        ASSERT_TRUE(formdata.Table43.Locate("Kode", {"3605"}));
        // Kodes.db holds one code, so row 0 is the row just located.
        emit dialog->DBGrid9->doubleClicked(dialog->DBGrid9->model()->index(0, 0));
        EXPECT_FALSE(dialog->Panel3->isVisible());
        EXPECT_EQ(dialog->KodeEdit->text(), c.code);
        EXPECT_EQ(dialog->KodeBeskrywingEdit->text(), "Jaarlikse bonus");
        dialog->BitBtn3->click();
        EXPECT_EQ(itemText(8, "Kode"), c.code);
        // The item number has two digits in this column name, unlike Vas6 or Beskr2.
        EXPECT_EQ(paysheetColumn("Kode08"), QStringList({"7:" + c.code}));
    }
    auto dialog = dialogOn(8);
    dialog->BitBtn2->click();
    renderToPng(*dialog, "pay_item_setup_codes.png");
    // BitBtn7 empties the code and closes the panel. BitBtn6 closes the reopened panel without
    // bringing a code back, so BitBtn3 stores an empty code and description.
    dialog->BitBtn7->click();
    EXPECT_FALSE(dialog->Panel3->isVisible());
    EXPECT_EQ(dialog->KodeEdit->text(), "");
    dialog->BitBtn2->click();
    dialog->BitBtn6->click();
    EXPECT_FALSE(dialog->Panel3->isVisible());
    dialog->BitBtn3->click();
    EXPECT_EQ(itemText(8, "Kode"), "");
    EXPECT_EQ(itemText(8, "KodeBeskrywing"), "");
}

TEST_F(PayItemSetupForm, CancelLeavesTheItemAndCompanyAsTheyWere)
{
    setTable("FIRMA.DB", "Oortydtarief1", 1.5);
    auto dialog = dialogOn(2);
    EXPECT_EQ(dialog->Overtime1Edit->text(), "1.50");
    dialog->BeskrywingEdit->setFocus();
    QTest::keyClicks(dialog->BeskrywingEdit, "X");
    // Moves the typed text into the record, so that cancelling has a pending change to drop.
    dialog->BeskrywingEdit->UpdateRecord();
    dialog->Overtime1Edit->setFocus();
    QTest::keyClicks(dialog->Overtime1Edit, "9");
    dialog->Overtime1Edit->UpdateRecord();
    emit dialog->ComboBox4->activated(1);
    dialog->BitBtn1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(formdata.Table1.State(), TDataSetState::Browse);
    EXPECT_EQ(formdata.Tablemagt.State(), TDataSetState::Browse);
    // Posting once more would write out any change left in the record buffer, which the reads
    // below would then show.
    formdata.Table1.Edit();
    formdata.Table1.Post();
    EXPECT_EQ(itemText(2, "Beskrywing"), "Item 2");
    EXPECT_EQ(itemText(2, "Natura"), "1");
    EXPECT_EQ(companyText("Oortydtarief1"), "1.5");
    // The description stays empty because only storing copies it to the paysheet.
    EXPECT_EQ(paysheetColumn("Beskr2"), QStringList({"7:"}));

    // Item 11's forced code stays.
    dialog.reset();
    dialog = dialogOn(11);
    dialog->BitBtn1->click();
    // The fixture gave this item 3601, so 4101 was written even though the dialog was cancelled.
    EXPECT_EQ(itemText(11, "Kode"), "4101");
}

TEST_F(PayItemSetupForm, TheDialogEndsOnlyThroughItsButtonsAndShowsItsNotes)
{
    auto dialog = dialogOn(12);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    // A QDialog normally closes on Escape, so this one has to ignore the key as well as close().
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    struct Note
    {
        QPushButton* button;
        QLabel* note;
        QString line;
    };
    for (const Note& n : {Note{dialog->FormulaHelpButton, dialog->FormulaHelp, "beperk deur die vloer en die plafon."},
                          Note{dialog->UifHelpButton, dialog->UifHelp, "4141 kry vanaf 2010"},
                          Note{dialog->TaxHelpButton, dialog->TaxHelp, "Die kode vir UIF (Rekening 12) moet 4141 wees"}}) {
        EXPECT_FALSE(n.note->isVisible());
        n.button->click();
        // click() also works on a hidden button, and in that case the note must stay hidden. The
        // first click shows a note and the second hides it.
        EXPECT_EQ(n.note->isVisible(), n.button->isVisible());
        if (n.button->isVisible()) {
            // Compares whole lines, so a change in where the note wraps fails here.
            EXPECT_TRUE(n.note->text().split('\n').contains(n.line));
        }
        n.button->click();
        EXPECT_FALSE(n.note->isVisible());
    }
    EXPECT_TRUE(dialog->UifHelp->text().contains("Die WVF rekening moet\n'n belasting kode van\n4141 kry vanaf 2010"));
    EXPECT_TRUE(dialog->TaxHelp->text().contains("Die kode vir Belasting (Rekening 11) 4101."));
    EXPECT_EQ(dialog->ReservedLabel->text(), "Reserveer vir WVF, tensy almal ongeregistreer");
    EXPECT_TRUE(dialog->ExplanationGroup->isVisible());
    EXPECT_EQ(dialog->ExplanationGroup->title(), "OPSTELLINGS WAT VERSKIL VAN DIE NORMAAL , en Klaringnr");
    dialog->BitBtn1->click();
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
