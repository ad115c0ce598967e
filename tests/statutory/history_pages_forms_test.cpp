/*
 * Works the payment history and tax code pages of TTabbedJoernaalDlg in IRP5 mode by filling edits
 * and clicking buttons, then reads the grids, the tables and the exported files. The fixture sets
 * the program folder, payroll name and global form data before a dialog is made. Dialog and tests
 * share `formdata.Table21`, so a filter set by a click shows at once in its record count. Answers
 * to questions are queued in `dialogs` before the click that asks them.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"

namespace {

// The dialog in IRP5 mode over the payroll "Plaas", whose history holds two employees' rows.
class HistoryPages : public PayrollFolderFixture
{
  protected:
    // The base class runs first, because the folder and the payroll path used below come from it.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = false;
        SetFormdata(&formdata);
        putBytes(dir.filePath("IRP5.hlp"), "Hulp\r\n");
        // Employee 7 has two rows and employee 8 one; period 3 has two rows and period 4 one. The
        // record counts in the filter tests follow from this.
        PayrollBuilder(payroll())
            .table("TRSAKSIE.DB", {{{"Periode", 3}, {"Klok", 7}, {"Rekening", 1}, {"Krediet", 1000},
                                    {"Beskrywing", "Salary"}, {"Kode", "3601"}},
                                   {{"Periode", 3}, {"Klok", 8}, {"Rekening", 11}, {"Debiet", 120},
                                    {"Beskrywing", "PAYE"}, {"Kode", "4102"}},
                                   {{"Periode", 4}, {"Klok", 7}, {"Rekening", 1}, {"Krediet", 1000},
                                    {"Beskrywing", "Salary"}, {"Kode", "3601"}}});
        PayrollBuilder(dir.path())
            .table("KODES.DB", {{{"Grp", 1}, {"Kode", "3601"}, {"Beskrywing", "Income"}, {"GrpBeskrywing", "Normal"}},
                                {{"Grp", 4}, {"Kode", "4102"}, {"Beskrywing", "PAYE"}, {"GrpBeskrywing", "Tax"}}},
                   "Kodes.db");
    }
    void TearDown() override
    {
        // The global form data is taken away before the base class cleans up, so nothing can reach
        // the tables through it afterwards.
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        // The cache is global and would carry this payroll's accounts into the next test.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    // Set when the fixture object is made, which is before SetUp changes ProgramFolder.
    QString savedFolder = ProgramFolder;
    // Keeps the date the same for as long as the fixture lives, so nothing taken from the clock
    // changes from run to run.
    sys::FixedClock today{QDate(2026, 12, 28)};
};

// Any base colour other than white counts as grey.
bool isGrey(TDBGrid* g) { return g->palette().color(QPalette::Base) != QColor(Qt::white); }

} // namespace

TEST_F(HistoryPages, ThePaymentHistoryPageAsLaidOutWithItsDefaults)
{
    for (const bool eng : {false, true}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        // The language is set before the dialog is made, and each pass makes a new one. The column
        // titles are the same in both languages, while the caption beside the folder changes.
        MainForm()->Eng = eng;
        TTabbedJoernaalDlg d;
        d.SetIrp5Mode();
        d.show();
        EXPECT_TRUE(d.PageControl3->isTabVisible(d.PageControl3->indexOf(d.TabSheet10)));
        EXPECT_TRUE(d.PageControl3->isTabVisible(d.PageControl3->indexOf(d.TabSheet11)));
        d.PageControl3->setCurrentWidget(d.TabSheet10);
        QStringList titles;
        for (int i = 0; i < d.HistoryGrid->ColumnCount(); ++i)
            titles << d.HistoryGrid->ColumnTitle(i);
        EXPECT_EQ(titles, (QStringList{"Per", "No", "Rek", "Datum", "Verw", "Hoev", "Tarief", "Debiet", "Krediet",
                                       "Beskrywing", "Bygewerk", "Kode", "Ind", "Klaringno"}));
        EXPECT_TRUE(d.HistoryGrid->ReadOnly());
        EXPECT_TRUE(isGrey(d.HistoryGrid));
        EXPECT_EQ(d.MergeLabel->text(), dir.path() + QDir::separator());
        EXPECT_EQ(d.MergeCaption->text(), eng ? "Merge company :" : "Konsolideer met :");
        EXPECT_EQ(d.Edit8->text(), "Lone2011");
        EXPECT_EQ((QStringList{d.Edit9->text(), d.Edit10->text(), d.Edit11->text(), d.Edit12->text(),
                               d.Edit13->text()}),
                  (QStringList{"99", "1", "12", "1", "1"}));
        EXPECT_TRUE(d.Button4->isHidden());
        EXPECT_TRUE(d.HistoryFullNavigator->isHidden());
        // No filter is on when the page opens, so all three rows show.
        EXPECT_EQ(formdata.Table21.RecordCount(), 3);
        // The employee record follows the paysheet on this page.
        EXPECT_EQ(formdata.Table12.MasterSource(), &formdata.DataSource16);
        renderToPng(d, QString("TTabbedJoernaalDlg_history_%1.png").arg(eng ? "eng" : "afr"));
        d.PageControl3->setCurrentWidget(d.TabSheet11);
        EXPECT_EQ(formdata.Table43.RecordCount(), 2);
        EXPECT_TRUE(d.TaxCodeGrid->ReadOnly());
        renderToPng(d, QString("TTabbedJoernaalDlg_taxcodes_%1.png").arg(eng ? "eng" : "afr"));
        d.reject();
    }
}

TEST_F(HistoryPages, FilterUnlockAndClosingLeaveTheHistoryUnfilteredAndLocked)
{
    TTabbedJoernaalDlg d;
    int asked = 0;
    bool accept = false;
    // Answers in place of the password question and counts how often it is asked. `accept` is read
    // at the time of the click, so changing it later changes the answer.
    d.passwordAccepted = [&] {
        ++asked;
        return accept;
    };
    d.SetIrp5Mode();
    d.show();
    d.PageControl3->setCurrentWidget(d.TabSheet10);
    d.Edit5->setText("7");
    // Employee 7 has two of the three rows.
    d.CheckBox3->click();
    EXPECT_EQ(formdata.Table21.RecordCount(), 2);
    // A value changed while its box stays ticked counts at the next click.
    d.Edit5->setText("8");
    EXPECT_EQ(formdata.Table21.RecordCount(), 2);
    d.Edit4->setText("3a");
    // The period cannot be read as a number, so the click reports an error and the filter from
    // before stays on.
    d.CheckBox2->click();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"'3a' is not a valid integer value"});
    EXPECT_EQ(formdata.Table21.RecordCount(), 2);
    // This click unticks the period box, so "3a" is not read again. The filter is built anew from
    // the employee box alone, now with 8, which leaves one row.
    d.CheckBox2->click();
    EXPECT_EQ(formdata.Table21.RecordCount(), 1);

    d.HistoryEditBtn->click(); // refused: still locked, but drawn white
    EXPECT_TRUE(d.HistoryGrid->ReadOnly());
    EXPECT_FALSE(isGrey(d.HistoryGrid));
    accept = true;
    d.HistoryEditBtn->click();
    // The password is asked at each click, also after a refusal.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(d.HistoryGrid->ReadOnly());
    EXPECT_TRUE(d.HistoryNavigator->isHidden());
    EXPECT_FALSE(d.HistoryFullNavigator->isHidden());

    // Closing must undo the filter, the unlocking and the change of navigators, since the table is
    // shared and outlives the dialog.
    d.reject();
    EXPECT_FALSE(formdata.Table21.Filtered());
    EXPECT_TRUE(d.HistoryGrid->ReadOnly());
    EXPECT_TRUE(isGrey(d.HistoryGrid));
    EXPECT_FALSE(d.HistoryNavigator->isHidden());
    EXPECT_TRUE(d.HistoryFullNavigator->isHidden());
}

TEST_F(HistoryPages, RenumberingUnticksThePeriodBoxAndTheTaxCodesBecomeEditable)
{
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    d.PageControl3->setCurrentWidget(d.TabSheet10);
    d.Edit4->setText("3");
    d.CheckBox2->click();
    ASSERT_EQ(formdata.Table21.RecordCount(), 2);
    // The renumbering asks three questions and then for the new number, in this order; a "no" to
    // any of them is not tried here.
    dialogs.expect(Dialogs::Kind::Warning, "Renumber a period", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, "You must filter", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
    dialogs.expectInput("Enter the new period number!", QStringLiteral("5"));
    d.Button5->click();
    EXPECT_FALSE(d.CheckBox2->isChecked());
    // The rows shown were those of period 3, which no longer exists after the change; with the
    // filter still on, the loop below would find nothing.
    EXPECT_FALSE(formdata.Table21.Filtered());
    QStringList periods;
    for (formdata.Table21.First(); !formdata.Table21.Eof(); formdata.Table21.Next())
        periods << formdata.Table21.FieldByName("Periode").AsString();
    // Sorted so that the check does not depend on the table's order. The two rows of period 3
    // became 5, and period 4 was outside the filter and stays.
    periods.sort();
    EXPECT_EQ(periods, (QStringList{"4", "5", "5"}));

    d.PageControl3->setCurrentWidget(d.TabSheet11);
    d.Redigeer1Click();
    EXPECT_FALSE(d.TaxCodeGrid->ReadOnly());
    EXPECT_FALSE(isGrey(d.TaxCodeGrid));
    // Unlocking the tax codes lasts only until the dialog closes.
    d.reject();
    EXPECT_TRUE(d.TaxCodeGrid->ReadOnly());
}

TEST_F(HistoryPages, TheExportsWriteTheRowsShownIntoThePayrollFolder)
{
    TIniFile(dir.filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    d.PageControl3->setCurrentWidget(d.TabSheet10);
    EXPECT_EQ(d.BitBtn21->text(), "Export Pastel");
    EXPECT_EQ(d.BitBtn32->text(), "Export History");
    QStringList items;
    for (QAction* a : d.HistoryMenu->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Remove values of Account 11", "Export PAYE per employee", "Export UIF per employee",
                                  "Export SDL per employee"}));
    renderToPng(d, "TTabbedJoernaalDlg_history_exports.png");

    // The employee filter stays on for the first exports, which write only the rows it lets
    // through.
    d.Edit5->setText("7");
    d.CheckBox3->click();
    dialogs.expect(Dialogs::Kind::Warning, "Export to Pastel.txt - are you sure?", Dialogs::Answer::Yes);
    d.BitBtn21->click();
    // One line for each of employee 7's two rows. Quantity, rate and amount are padded to 8
    // characters; the history rows give no quantity or rate, so these are zero.
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("Pastel.csv")),
              "PASTEL EXPORT DATA\r\nEmployee nr,Transaction Code,Job Code,Cost Centre,Quantity,Rate,Amount,Override\r\n"
              "7,1,001,002,     0.0,    0.00, 1000.00,N\r\n7,1,001,002,     0.0,    0.00, 1000.00,N\r\n");
    dialogs.expect(Dialogs::Kind::Warning, "Export all - are you sure?", Dialogs::Answer::No);
    d.BitBtn32->click();
    // Answering "no" must leave no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(QDir(payroll()).filePath("History_Export.csv")));

    // Item 0 removes values, so the exports start at 1. The filter still holds: only employee 7 is
    // listed, with 0, and the 120 of employee 8 is missing from the total.
    d.HistoryMenu->actions().at(1)->trigger();
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("PAYEPerEmployee.csv")),
              "PAYE Per Employee\r\nNumber,PAYE\r\n7,0\r\nTOTAL = ,0\r\n");
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information), QStringList{"Filename: PAYEPerEmployee.csv"});
    // The PAYE export takes the filter off, so the two exports that follow see the whole history.
    // That is why the SDL file lists employee 8 as well.
    EXPECT_FALSE(formdata.Table21.Filtered());
    d.HistoryMenu->actions().at(2)->trigger();
    d.HistoryMenu->actions().at(3)->trigger();
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("SDLPerEmployee.csv")),
              "SDL Per Employee\r\nNumber,SDL\r\n7,0\r\n8,0\r\nTOTAL = ,0\r\n");
    EXPECT_TRUE(QFile::exists(QDir(payroll()).filePath("UIFPerEmployee.csv")));
    d.reject();
}
