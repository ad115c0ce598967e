/*
 * Drives the certificate dialog through its own buttons and menus and checks what reaches the
 * screen, the tables and the disk. The fixture builds a small payroll, registers its tables with
 * SetFormdata so that the dialog and the test see the same rows, and fixes the date. A question
 * that a command will ask has to be queued with dialogs.expect before the click or trigger that
 * raises it. Results are then read from the memo boxes, from formdata and from the files written
 * in the payroll folder.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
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
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "statutory/fault_list.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"

namespace {

// The dialog's certificate commands over a payroll of two employees, one with a fault.
class CertificateCommands : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = true;
        SetFormdata(&formdata);
        // A program that cannot start keeps a real spreadsheet from opening. The failed start adds
        // a message of its own ahead of the file name, which is why the menu checks look at the
        // last text.
        TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "/no/such/program");
        // The history below posts tax under 4101, which has no row here; the run writes it under
        // 4102, which has one.
        PayrollBuilder(dir.path()).table("KODES.DB", {{{"Grp", 1}, {"Kode", "3601"}, {"Beskrywing", "Salary"}},
                                                      {{"Grp", 4}, {"Kode", "4102"}, {"Beskrywing", "PAYE"}},
                                                      {{"Grp", 4}, {"Kode", "4141"}, {"Beskrywing", "UIF"}},
                                                      {{"Grp", 4}, {"Kode", "4142"}, {"Beskrywing", "SDL"}}},
                                         "Kodes.db");
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        firma.FieldByName("BetaalPeriode").SetAsString("Maandeliks");
        firma.FieldByName("Belastingjaar").SetAsInteger(2023);
        firma.FieldByName("EWspan").SetAsString("zzzz");
        // The number range must take in employees 5 and 6, since a run removes paysheets that fall
        // outside the company's ranges.
        firma.FieldByName("BKlok").SetAsInteger(1);
        firma.FieldByName("EKlok").SetAsInteger(9999);
        firma.Post();
        PayrollBuilder b(payroll());
        b.table("Skepper.db", {{{"FindatumEerste", QDate(2022, 3, 1)}, {"FindatumLaaste", QDate(2023, 2, 28)}}});
        b.table("AANSTEL.DB", {{{"Nommer", 5}, {"RedeKode", "00"}}, {{"Nommer", 6}, {"RedeKode", "00"}}});
        b.table("BSTAAT.DB", {{{"Nommer", 5}, {"Naam", "Botha J"}, {"Werkspan", "A"}},
                              {{"Nommer", 6}, {"Naam", "Nel P"}, {"Werkspan", "A"}}});
        // Employee 6 left in January 2011, long before the tax year of March 2022 to February
        // 2023, and so supplies the one fault.
        b.table("Ontslag.db", {{{"Nommer", 5}, {"Indiensdatum", QDate(2020, 1, 1)}},
                               {{"Nommer", 6}, {"Indiensdatum", QDate(2010, 1, 1)},
                                {"Ontslagdatum", QDate(2011, 1, 1)}}});
        b.table("TRSAKSIE.DB", {{{"Klok", 5}, {"Rekening", 1}, {"Kode", "3601"}, {"Krediet", 30000}},
                                {{"Klok", 5}, {"Rekening", 11}, {"Kode", "4101"}, {"Debiet", 2500.5}},
                                {{"Klok", 5}, {"Rekening", 12}, {"Kode", "4141"}, {"Debiet", 150}},
                                {{"Klok", 6}, {"Rekening", 1}, {"Kode", "3601"}, {"Krediet", 100}}});
    }
    void TearDown() override
    {
        // The registered address is that of a fixture member, so it must be cleared before the
        // fixture is destroyed.
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    // Initialised when the fixture is constructed, before SetUp changes ProgramFolder, so TearDown
    // can restore the earlier value.
    QString savedFolder = ProgramFolder;
    sys::FixedClock today{QDate(2026, 12, 28)};
};

TEST_F(CertificateCommands, TheButtonsAndTheMenuRunTheirCommands)
{
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    d.ComboBox3->setCurrentText("202302");
    // The button works the certificates out twice and each pass asks both questions, so four
    // answers are queued.
    for (int i = 0; i < 2; ++i) {
        dialogs.expect(Dialogs::Kind::Confirmation, "Generate SARS reports", Dialogs::Answer::Yes);
        dialogs.expect(Dialogs::Kind::Confirmation, "Start and End workgroup", Dialogs::Answer::Yes);
    }
    d.BitBtn1->click();
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{"Sien die foute bladsy en korrigeer eers / See fault page and make corrections before continue ",
                           "Done"}));
    EXPECT_EQ(d.Memo1->toPlainText(), "Indiens- en ontslagdatums buite finansiele jaar  /Nel P / 6");

    // The certificate of employee 5 on the page.
    formdata.Table16.First();
    // The count matches the four codes set up in KODES.DB.
    EXPECT_EQ(formdata.Table44.RecordCount(), 4);
    d.PaysheetMenu->actions().first()->trigger();
    // PAYE is the posted 2500.5, UIF is twice the posted 150, and SDL is 0 because nothing was
    // posted. Employee 6 has no PAYE line, so that column is blank rather than 0.
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("IRP5CertData.csv")),
              "IRP5 Certificate Data\r\nNumber,Name,PAYE,UIF,SDL\r\n5,Botha J,2500.5,300,0\r\n"
              "6,Nel P,,0,0\r\nTotale: R,,2500.5,300,0\r\n");

    EXPECT_EQ(dialogs.texts().last(), "Filename: IRP5CertData.csv");

    dialogs.expect(Dialogs::Kind::Confirmation, "Generate Namibia IRP5s ?", Dialogs::Answer::Yes);
    d.NamProcessButton->click();
    // Puts the cursor back on employee 5, whose tax appears under 4101 in the Namibian record, not
    // under 4102 as in the ordinary lines.
    formdata.Table16.First();
    EXPECT_EQ(formdata.TableNam.FieldByName("D4101").AsCurrency(), 2500.5);
    EXPECT_EQ(formdata.TableNam.FieldByName("C3601").AsCurrency(), 30000);
    d.namibiaFundEdits.first()->setText("Staatspensioen");
    d.CertificateTabs->setCurrentIndex(2);
    renderToPng(d, "TTabbedJoernaalDlg_namibia.png");

    // The ETI grid's popup: a list per month, written although no month row has ETI.
    ASSERT_EQ(d.EtiMenu->actions().size(), 12);
    EXPECT_EQ(d.EtiMenu->actions().first()->text(), "Export Jan");
    EXPECT_EQ(d.EtiMenu->actions().last()->text(), "Export Dec");
    // The actions count from January at index 0, so index 3 is April.
    d.EtiMenu->actions().at(3)->trigger();
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("ETIApr.csv")),
              "ETI April\r\nNumber,Name,ETI\r\nTotaal vir Apr: R0\r\n");
    EXPECT_EQ(dialogs.texts().last(), "Filename: ETIApr.csv");
    d.reject();
}

TEST_F(CertificateCommands, TheFileButtonWritesTheFileAndShowsItWithItsFaults)
{
    TTable firma;
    open(firma, "FIRMA.DB");
    firma.Edit();
    firma.FieldByName("IRP5NO").SetAsString("01000001");
    // With the period, these two fields make up the certificate number checked below: 7230767891,
    // then 202302, then 01000001 filled with zeros to fourteen digits.
    firma.FieldByName("LBSnommer").SetAsFloat(7230767891);
    firma.Post();
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    d.ComboBox3->setCurrentText("202302");
    d.Edit16->setText("irp5.test");
    dialogs.expect(Dialogs::Kind::Confirmation, "Generate SARS file - Are you sure ?", Dialogs::Answer::Yes);
    d.BitBtn2->click();
    EXPECT_EQ(dialogs.texts().last(), "Done");
    const QStringList file = QString::fromLatin1(fileBytes(QDir(payroll()).filePath("irp5.test"))).split("\r\n");
    ASSERT_EQ(file.size(), 5); // employer, two certificates, totals and the end of the last line
    // The memo shows the four real lines, without the empty string that split leaves after the
    // final line break.
    EXPECT_EQ(d.Memo2->toPlainText(), file.mid(0, 4).join('\n'));
    EXPECT_TRUE(file[1].startsWith("3010,\"723076789120230200000001000001\",3015,"));
    // The 3 equals the employer line plus the two certificate lines above it.
    EXPECT_TRUE(file[3].startsWith("6010,3,6020,"));
    EXPECT_EQ(d.Memo1->toPlainText(), statutory::readFaultList(payroll()).join('\n'));
    // The fixture's AANSTEL.DB rows carry no surname, so the field is reported as missing; the
    // name in the message is the one from BSTAAT.DB.
    EXPECT_TRUE(d.Memo1->toPlainText().contains("3030 - Mandatory field / Employee surname or trading name/Botha J/5"));
    formdata.Table45.Refresh();
    // The stored date is that of the fixed clock, which keeps the check independent of the day the
    // test runs.
    EXPECT_EQ(formdata.Table45.FieldByName("Datum").AsDate(), QDate(2026, 12, 28));
    d.reject();
}

} // namespace
