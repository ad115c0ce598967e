/*
 * Opens TFormRekon through the IRP5 dialog's own button and checks its totals, its period checks,
 * printing and the export. The fixture writes a small payroll with one month row per period
 * number, and withForm opens the form and hands it to each test's checks. Showing the form already
 * reconciles, so the results are there when the checks start. Messages are read back from
 * `dialogs`, where the latest is last.
 */
#include <QDir>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "statutory/forms/TFormRekon.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"

namespace {

// The dialog's "Rekonsiliasie" over a payroll of one employee with a paysheet and one without.
class ReconciliationForm : public PayrollFolderFixture
{
  protected:
    // The tables are written before any form is opened, because the form reconciles as soon as it
    // is shown.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        SetFormdata(&formdata);
        PayrollBuilder(dir.path()).table("KODES.DB", {{{"Grp", 4}, {"Kode", "4102"}, {"Beskrywing", "PAYE"}}},
                                         "Kodes.db");
        PayrollBuilder b(payroll());
        b.table("PERIODES.DB", {{{"Periodenr", 1}, {"Begindatum", QDate(2022, 3, 1)}, {"Einddatum", QDate(2022, 3, 31)}},
                                {{"Periodenr", 2}, {"Begindatum", QDate(2022, 4, 1)}, {"Einddatum", QDate(2022, 4, 30)}}});
        b.table("AANSTEL.DB", {{{"Nommer", 5}}});
        b.table("BSTAAT.DB", {{{"Nommer", 5}, {"Naam", "Botha J"}, {"Werkspan", "A"}}});
        b.table("Tax.db", {{{"Nommer", 5}, {"Kode", "4102"}, {"Bedrag", 2500.5}}});
        // Employee 5's amount agrees with the one in Tax.db. Employee 8 has history but no
        // paysheet, so its 99 is the difference to be found.
        b.table("TRSAKSIE.DB", {{{"Klok", 5}, {"Rekening", 11}, {"Periode", 1}, {"Kode", "4102"}, {"Debiet", 2500.5}},
                                {{"Klok", 8}, {"Rekening", 11}, {"Periode", 2}, {"Kode", "4102"}, {"Debiet", 99}}});
        TTable rekon;
        open(rekon, "Rekon.DB");
        // Each month row gets one period as both its start and its end: 1-1, 2-2 and so on. That
        // is in order and without gaps, which the period checks rely on at first.
        int no = 1;
        for (rekon.First(); !rekon.Eof(); rekon.Next(), ++no) {
            rekon.Edit();
            rekon.FieldByName("StartPer").SetAsInteger(no);
            rekon.FieldByName("EndPer").SetAsInteger(no);
            rekon.Post();
        }
    }
    void TearDown() override
    {
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        // The cache is global, so it is emptied before another test opens a different payroll.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    // Opens the form from the dialog's button and runs `check` on it while it is shown.
    void withForm(const std::function<void(TFormRekon&)>& check)
    {
        TTabbedJoernaalDlg d;
        d.SetIrp5Mode();
        d.show();
        bool opened = false;
        // Takes the place of the dialog's own way of opening the form. The form is valid only
        // during this call, so `check` must do all its work inside it.
        d.openReconciliation = [&](TFormRekon& f) {
            opened = true;
            f.show();
            check(f);
            f.close();
        };
        d.SpeedButton5->click();
        // Without this a test would pass when the button opens nothing, because its checks would
        // never run.
        EXPECT_TRUE(opened);
        d.reject();
    }
    QString savedFolder = ProgramFolder;
};

TEST_F(ReconciliationForm, ShowingReconcilesThenSaysDoneAndTheNamesListToggles)
{
    withForm([&](TFormRekon& f) {
        // The message is already there although nothing was clicked: showing the form did the
        // work.
        EXPECT_EQ(dialogs.texts().last(), "Done");
        EXPECT_EQ(f.windowTitle(), "IRP5 Rekonsiliasie");
        // 2500.50 + 99.00 from the history of both employees, padded to 14 characters. Results[2]
        // is without the 99.00 of employee 8.
        EXPECT_EQ(f.Results[0]->text(), "       2599.50");
        EXPECT_EQ(f.Results[2]->text(), "       2500.50");
        EXPECT_EQ(f.Results[3]->text(), "1");
        EXPECT_EQ(f.DBGrid1->ColumnTitle(0), "Maand");
        EXPECT_EQ(f.DBLookupComboBox1->currentText(), "1");
        EXPECT_FALSE(f.Memo1->isVisible());
        f.Button1->click();
        // A widget counts as visible only if its window is shown too, which withForm has done by
        // now.
        EXPECT_TRUE(f.Memo1->isVisible());
        EXPECT_EQ(f.Memo1->size(), QSize(425, 500));
        // The list names the employee who has history but no paysheet, with the amount.
        EXPECT_TRUE(f.Memo1->toPlainText().contains("8 = R         99.00\n"));
        renderToPng(f, "TFormRekon_names.png");
        f.Button1->click();
        EXPECT_FALSE(f.Memo1->isVisible());
        renderToPng(f, "TFormRekon.png");
    });
}

TEST_F(ReconciliationForm, TheChecksShowThePanelOrAMessage)
{
    withForm([&](TFormRekon& f) {
        f.Button2->click();
        EXPECT_EQ(dialogs.texts().last(), "Period Numbers are in the correct order.");
        EXPECT_FALSE(f.Panel1->isVisible());
        f.Button4->click();
        EXPECT_EQ(dialogs.texts().last(), "No missing period numbers");
        f.Rekon.First();
        f.Rekon.Next();
        f.Rekon.Edit();
        // The second month now starts at period 1, as the first one does, which breaks the order.
        f.Rekon.FieldByName("StartPer").SetAsInteger(1);
        f.Rekon.Post();
        f.Button2->click();
        EXPECT_TRUE(f.Panel1->isVisible());
        EXPECT_EQ(f.Panel1->geometry(), QRect(278, 77, 425, 500));
        EXPECT_TRUE(f.Memo3->toPlainText().startsWith("The Period Numbers are not in the correct order."));
        renderToPng(f, "TFormRekon_panel.png");
        f.Button3->click();
        // Closing the panel also empties its text, so an old report cannot show up with the next
        // one.
        EXPECT_FALSE(f.Panel1->isVisible());
        EXPECT_EQ(f.Memo3->toPlainText(), "");
    });
}

TEST_F(ReconciliationForm, PrintAsksForLandscapeThenThePrintDialog)
{
    withForm([&](TFormRekon& f) {
        dialogs.expectPrint("", false);
        f.SpeedButton2->click();
        // Only the last two texts are compared, since showing the form has already added its own.
        EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
                  QStringList({"Please set printer to print this report in LANDSCAPE!", "IRP5 Rekonsiliasie"}));
    });
}

TEST_F(ReconciliationForm, TheExportSavesTheLinesOrRefusesAnExistingFileAndOpensItEitherWay)
{
    const QString path = QDir(payroll()).filePath("Rekonsiliasie.csv");
    QStringList opened;
    withForm([&](TFormRekon& f) {
        // Records the path in place of opening the file, so that the count of openings can be
        // checked at the end.
        f.openFile = [&](const QString& p) { opened << p; };
        dialogs.expectSaveFile("", path);
        f.BitBtn2->click();
        const QByteArray bytes = fileBytes(path);
        EXPECT_TRUE(bytes.startsWith("Begin Periode,1,Eind Periode,1\r\nMaand,Begin Periode,"));
        // March is the first month row, so it has period 1, in which only employee 5 has an
        // amount.
        EXPECT_TRUE(bytes.contains("\r\nMarch,1,1,2500.5,2500.5,0,0,0,0,0,0\r\n"));
        EXPECT_TRUE(bytes.endsWith("ETI totaal op sertifikate,          0.00\r\n"));

        f.Rekon.Edit();
        // Changes what an export would write. If the second one did overwrite the file, its bytes
        // would differ from those kept above.
        f.Rekon.FieldByName("StartPer").SetAsInteger(2);
        f.Rekon.Post();
        dialogs.expectSaveFile("", path);
        f.BitBtn2->click();
        EXPECT_EQ(dialogs.texts().last(), "File already exists. Cannot overwrite.");
        EXPECT_EQ(fileBytes(path), bytes);

        // The grid's "Export to Excel" does the same; a cancelled save dialog opens nothing.
        ASSERT_EQ(f.PopupMenu1->actions().first()->text(), "Export to Excel");
        // An empty path stands for a cancelled save dialog.
        dialogs.expectSaveFile("", "");
        f.PopupMenu1->actions().first()->trigger();
    });
    // Two entries: the export that was saved and the one that was refused, which still opens the
    // file already there. The cancelled one adds none.
    EXPECT_EQ(opened, QStringList({path, path}));
}

} // namespace
