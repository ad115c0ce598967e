/*
 * Opens the returns dialog over a payroll folder and checks what each mode shows, which tables it
 * opens, what it writes to the settings files and that its tables are closed when it goes.
 * ReturnsDialog puts the folder, the payroll name and the data module into the globals before a
 * dialog is built, and TearDown takes them out again. The tests choose a mode, show the dialog,
 * use its controls and then look at formdata, the files and the messages. DuplicateForSubmission
 * renames the payroll to FARM and tries the copies made from it.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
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

// The error the constructor gives when IRP5.hlp is not in the program folder.
const QString NoHelp = QStringLiteral("Hulplêer kan nie gevind word nie!");

// The dialog over the payroll "Plaas" of the program folder, as the main window opens it.
class ReturnsDialog : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = false;
        // The dialog reaches its tables through the shared data module, so the fixture's own is
        // put there. TearDown takes it out before the base class tears down.
        SetFormdata(&formdata);
        // Without this file each dialog would begin with an error, and the tests that expect no
        // messages would fail.
        putBytes(dir.filePath("IRP5.hlp"), "Hulp by die IRP5's\r\n");
    }
    void TearDown() override
    {
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        // Making a duplicate sets this flag; left on, it would carry over into the next test.
        MainForm()->ExitPayRoll = false;
        ProgramFolder = savedFolder;
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    QString ini() const { return QDir(payroll()).filePath("VERWERK.INI"); }
    // The open tables in the order of formdata.tables(). An empty list is how the tests see that a
    // dialog has closed what it opened.
    QStringList openDatasets() const
    {
        QStringList names;
        for (TTable* t : formdata.tables())
            if (t->Active())
                names << t->Name;
        return names;
    }
    static QStringList visibleTabs(const TTabbedJoernaalDlg& d)
    {
        QStringList tabs;
        for (int i = 0; i < d.PageControl3->count(); ++i)
            if (d.PageControl3->isTabVisible(i))
                tabs << d.PageControl3->tabText(i);
        return tabs;
    }

    // Read while the fixture is built, before SetUp replaces the value.
    QString savedFolder = ProgramFolder;
    sys::FixedClock today{QDate(2026, 12, 28)};
};

// Four rounds, two languages by two modes, each with a new dialog over the same formdata, so a
// table or master link left over from one round would show in the next.
TEST_F(ReturnsDialog, BothModesShowTheirPagesAndCaptionsInEitherLanguage)
{
    const QStringList allPages = {"IRP5 Procedure", "Duplicate Payroll", "Payment history",
                                  "Tax codes",      "Creator info",      "IRP5 / IT3(a)",
                                  "WVF / UIF",      "Warnings",          "IRP5 / UIF Text files"};
    for (const bool eng : {false, true}) {
        for (const bool uif : {false, true}) {
            SCOPED_TRACE(std::string(eng ? "English " : "Afrikaans ") + (uif ? "UIF" : "IRP5"));
            MainForm()->Eng = eng;
            TTabbedJoernaalDlg d;
            // The mode has to be set before show(): showing opens the tables, and the paysheet
            // table is opened in one mode only.
            uif ? d.SetUifMode() : d.SetIrp5Mode();
            d.show();
            ASSERT_EQ(d.PageControl3->count(), 9);
            QStringList pages;
            for (int i = 0; i < 9; ++i)
                pages << d.PageControl3->tabText(i);
            // Pages that don't belong to a mode are hidden and not removed, so the count, the
            // order and the titles are the same in all four rounds.
            EXPECT_EQ(pages, allPages);
            if (uif) {
                EXPECT_EQ(visibleTabs(d), QStringList{"WVF / UIF"});
                EXPECT_EQ(d.PageControl3->currentWidget(), d.TabSheet14);
                EXPECT_EQ(d.windowTitle(), "UIF Declaration");
                // The employees on their own, the paysheet closed.
                EXPECT_TRUE(formdata.Table12.Active());
                EXPECT_FALSE(formdata.Table16.Active());
                EXPECT_EQ(formdata.Table12.MasterSource(), nullptr);
            } else {
                QStringList expected = allPages;
                // Index 6 is "WVF / UIF", the single page of the other mode.
                expected.removeAt(6);
                EXPECT_EQ(visibleTabs(d), expected);
                EXPECT_EQ(d.PageControl3->currentWidget(), d.TabSheet13);
                EXPECT_EQ(d.windowTitle(), eng ? "Journals, Viewing and editing of payment history"
                                               : "Joernale, Besigtig en Redigering van Geskiedenis");
                // The employee record follows the paysheet row.
                EXPECT_TRUE(formdata.Table16.Active());
                EXPECT_EQ(formdata.Table12.MasterSource(), &formdata.DataSource16);
                EXPECT_EQ(formdata.Table12.IndexName(), "SNumeries");
            }
            EXPECT_EQ(d.SequenceLabel->text(),
                      eng ? "Sequence is important - top button first" : "Volgorde van uitvoering is belangrik");
            EXPECT_EQ(d.OptionsGroup->title(), eng ? " OPTIONS " : " Opsies ");
            EXPECT_EQ(d.optionLabels.first()->text(), eng ? "Starting group" : "Begin werkspan (leeg)");
            EXPECT_EQ(d.creatorCaptions.first()->text(), eng ? "Contact person" : "2025 : Kontak persoon se naam");
            EXPECT_EQ(d.BitBtn2->text(), eng ? "Create SARS files" : "Skep SARS lêer");
            // This caption is the same in both languages.
            EXPECT_EQ(d.BitBtn1->text(), "Verwerk betaal geskiedenis");
            EXPECT_EQ(d.PaysheetGrid->ColumnTitle(2), eng ? "Work group" : "Werkspan");
            EXPECT_TRUE(d.HiddenProcess->isHidden());
            // Hidden and disabled, yet their handlers still work when called directly, as a later
            // test does.
            for (QPushButton* b : {d.SpeedButton3, d.SpeedButton9}) {
                EXPECT_TRUE(b->isHidden());
                EXPECT_FALSE(b->isEnabled());
            }
            EXPECT_TRUE(d.BundleOldButton->isHidden());
            EXPECT_EQ(d.Edit15->text(), "2000.00");
            EXPECT_EQ(d.Edit16->text(), "IRP5.23F");
            EXPECT_EQ(d.Irp5NumberBox->Items().size(), 10);
            EXPECT_EQ(d.Irp5NumberBox->Items().last(), "09000001");
            EXPECT_EQ(d.IndicatorBox->Items(), (QStringList{"TEST", "LIVE"}));
            EXPECT_EQ(d.TaxYearBox->Items().first(), "2014");
            EXPECT_EQ(d.TaxYearBox->Items().last(), "2027");
            EXPECT_TRUE(d.RichEdit1->isHidden());
            // The file's last line end stays in this box as an empty last line.
            EXPECT_EQ(d.RichEdit1->toPlainText(), "Hulp by die IRP5's\n");
            EXPECT_FALSE(MainForm()->ExitPayRoll);
            EXPECT_EQ(dialogs.texts(), QStringList{});
            renderToPng(d, QString("TTabbedJoernaalDlg_%1_%2.png").arg(uif ? "uif" : "irp5", eng ? "eng" : "afr"));
            if (!uif && !eng) {
                d.PageControl3->setCurrentWidget(d.TabSheet12);
                renderToPng(d, "TTabbedJoernaalDlg_creator.png");
                d.PageControl3->setCurrentWidget(d.TabSheet9);
                renderToPng(d, "TTabbedJoernaalDlg_procedure.png");
            }
            d.OKBtn->click();
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(openDatasets(), QStringList{});
            // Closing also undoes the link to the paysheet and the change of index, so the next
            // user of the employee table finds it unlinked and in its usual order.
            EXPECT_EQ(formdata.Table12.MasterSource(), nullptr);
            EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
        }
    }
}

TEST_F(ReturnsDialog, OpeningAndClosingRewritesTheReconciliationPeriodAndTheEmployerId)
{
    // A stored period that is not in the list leaves the box empty, and the empty text is then
    // written over it: 199902 goes in and "" comes out.
    const struct
    {
        QByteArray stored; // VERWERK.INI before
        QString shown;     // in ComboBox3
        QString written;
    } cases[] = {
        {"[IRP5]\r\nRECONPER=202108\r\n", "202108", "202108"},
        {"[IRP5]\r\nRECONPER=202702\r\n", "202702", "202702"},
        {"", "", ""}, // the default "201308" is not in the list
        {"[IRP5]\r\nRECONPER=199902\r\n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QFile::remove(ini());
        QFile::remove(QDir(payroll()).filePath("EmployerID.ini"));
        if (!c.stored.isEmpty())
            putBytes(ini(), c.stored);
        // The name on disk is in lower case. The dialog must find it all the same and write back
        // to it; the check of the folder below fails if a second file, EmployerID.ini, appears
        // beside it.
        putBytes(QDir(payroll()).filePath("employerid.ini"), "[ID]\r\nEMPLOYER=6501015800080\r\n");
        {
            TTabbedJoernaalDlg d;
            d.SetIrp5Mode();
            d.show();
            EXPECT_EQ(d.ComboBox3->currentText(), c.shown);
            EXPECT_EQ(d.ComboBox3->count(), 27);
            EXPECT_EQ(d.ComboBox3->itemText(26), "202702");
            EXPECT_EQ(d.Edit19->text(), "6501015800080");
            // Cancelling undoes nothing here: the checks below still find the settings written.
            d.reject();
        }
        const TIniFile verwerk(ini());
        EXPECT_EQ(verwerk.ReadString("IRP5", "RECONPER", "<none>"), c.written);
        // An empty period is stored as a key with an empty value and not left out.
        EXPECT_TRUE(verwerk.ValueExists("IRP5", "RECONPER"));
        // None of these keys was in the stored text, so their values are defaults filled in by the
        // dialog; SIBWM2023 is not among the keys it fills in.
        EXPECT_EQ(verwerk.ReadString("IRP5", "LEGGER23A", ""), "IRP5.23A");
        EXPECT_EQ(verwerk.ReadString("IRP5", "LEGGER27F", ""), "IRP5.27F");
        EXPECT_EQ(verwerk.ReadString("IRP5", "SIBWM2022A", ""), "0");
        EXPECT_FALSE(verwerk.ValueExists("IRP5", "SIBWM2023"));
        EXPECT_EQ(dirEntries(payroll()).filter("employerid", Qt::CaseInsensitive), QStringList{"employerid.ini"});
        EXPECT_EQ(fileBytes(QDir(payroll()).filePath("employerid.ini")), "[ID]\r\nEMPLOYER=6501015800080\r\n");
    }
    // No employer file: an empty box, and the file made on closing.
    QFile::remove(QDir(payroll()).filePath("employerid.ini"));
    {
        TTabbedJoernaalDlg d;
        d.SetUifMode();
        d.show();
        EXPECT_EQ(d.Edit19->text(), "");
        d.Edit19->setText("7001015009087");
        d.accept();
    }
    // With no file to find in any spelling, the new one gets this capitalised name.
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("EmployerID.ini")), "[ID]\r\nEMPLOYER=7001015009087\r\n");
}

TEST_F(ReturnsDialog, ShowingCopiesThePayItemCodesAndTheUifCeilingAndOpensTheRestWhereItLies)
{
    {
        TTable rekening;
        open(rekening, "REKENING.DB");
        rekening.EmptyTable();
        // Items 1 to 20 get the codes 3601 to 3620. The ceiling is 1 in all but item 12, so the
        // 17712 expected in Edit2 can come from that row alone.
        for (int no = 1; no <= 20; ++no) {
            rekening.Append();
            rekening.FieldByName("No").SetAsInteger(no);
            rekening.FieldByName("Kode").SetAsString(QString::number(3600 + no));
            rekening.FieldByName("Plafon").SetAsCurrency(no == 12 ? 17712.0 : 1.0);
            rekening.Post();
        }
    }
    TIniFile(ini()).WriteString("WVF TEKSLEER", "AGTERVOEGSEL", "007");
    TIniFile(ini()).WriteString("WVF TEKSLEER", "VORIGEMAAND", "Mei 2026");
    {
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        firma.FieldByName("WVFNommer").SetAsString("U-1234/5678-9");
        firma.Post();
    }
    QFile::remove(dir.filePath("IRP5.hlp"));
    TTabbedJoernaalDlg d;
    // The help file is looked for in the constructor, so the error is there before a mode is set
    // or the dialog is shown.
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{NoHelp});
    EXPECT_EQ(d.RichEdit1->toPlainText(), "");
    d.SetUifMode();
    d.show();
    // The cache is numbered from 1, like the field No.
    EXPECT_EQ(AccountSetupCache.item(1).TaxCode, "3601");
    EXPECT_EQ(AccountSetupCache.item(20).TaxCode, "3620");
    EXPECT_EQ(d.Edit2->text(), "17712");
    EXPECT_EQ(d.ComboBox2->currentText(), "007");
    EXPECT_EQ(d.PreviousMonthEdit->text(), "Mei 2026");
    // The folder, the number and the suffix make the name: of U-1234/5678-9 the letter, the signs
    // and the last digit drop out, and 12345678 with 007 gives 12345678.007.
    EXPECT_EQ(d.Edit1->text(), QDir(payroll()).filePath("12345678.007"));
    EXPECT_EQ(d.UI19DatePicker1->date(), QDate(2026, 12, 28));
    // This table lies in the program folder, one level above the payroll.
    EXPECT_EQ(formdata.Table43.DatabaseName(), dir.path());
    for (TTable* t : {&formdata.Table20, &formdata.Table6, &formdata.Table1, &formdata.Table21, &formdata.Table43,
                      &formdata.Table44, &formdata.Table45, &formdata.Table46, &formdata.Table49, &formdata.Table_ETI,
                      &formdata.TableNam, &formdata.table_bstaat1_nuut, &formdata.Tablemagt})
        EXPECT_TRUE(t->Active()) << t->Name.toStdString();
    // Another suffix names another file and is kept.
    d.ComboBox2->setCurrentText("012");
    EXPECT_EQ(d.Edit1->text(), QDir(payroll()).filePath("12345678.012"));
    // Read while the dialog is still open: the suffix is stored when it changes and doesn't wait
    // for the closing.
    EXPECT_EQ(TIniFile(ini()).ReadString("WVF TEKSLEER", "AGTERVOEGSEL", ""), "012");
}

TEST_F(ReturnsDialog, ADialogThatGoesWithoutClosingClosesItsTablesToo)
{
    {
        TTabbedJoernaalDlg d;
        d.SetIrp5Mode();
        d.show();
        // The block ends without accept() or reject(), which leaves the closing of the tables to
        // the destruction of the dialog.
        EXPECT_FALSE(openDatasets().isEmpty());
    }
    EXPECT_EQ(openDatasets(), QStringList{});
    // Never shown: only the company table was open.
    {
        TTabbedJoernaalDlg d;
        EXPECT_EQ(openDatasets(), QStringList{"Tablemagt"});
    }
    EXPECT_EQ(openDatasets(), QStringList{});
}

TEST_F(ReturnsDialog, ASettingsFileThatCannotBeReadStopsTheDialogWithNothingLeftOpen)
{
    // The length is given because the text holds zero bytes, at which a plain string would end.
    // \0005 is a zero byte and then the digit 5, since an octal escape takes at most three digits.
    putBytes(ini(), QByteArray("\xff\xfe[\0I\0R\0P\0005\0]\0", 12));
    // A constructor that throws gets no destructor call, so the tables opened up to then must be
    // closed on the way out.
    EXPECT_ANY_THROW(TTabbedJoernaalDlg d);
    EXPECT_EQ(openDatasets(), QStringList{});
}

TEST_F(ReturnsDialog, ChangeYearAndTheTaxPeriodCommandsOnTheCreatorPage)
{
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    // The new year is left unposted: the button has to post it itself, which the check on
    // Editing() after the click confirms.
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("Belastingjaar").SetAsFloat(2024);
    d.Button1->click();
    EXPECT_FALSE(formdata.Tablemagt.Editing());
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumEerste").AsDate(), QDate(2023, 3, 1));
    // Tax year 2024 runs from 1 March 2023 to the last day of February 2024. That is a leap year,
    // so the end is the 29th.
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumLaaste").AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(TIniFile(ini()).ReadString("IRP5", "LEGGER", ""), "IRP5.24F");
    EXPECT_EQ(d.TaxYearBox->currentText(), "2024");
    d.Button7->click();
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumEerste").AsDate(), QDate(2023, 3, 1));
    // Button7 keeps the first day and moves the last one to the end of August, giving the first
    // half of the same tax year.
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumLaaste").AsDate(), QDate(2023, 8, 31));
    // The menu entry brings a year of its own: the dates go to 2013 although 2024 is chosen.
    d.LastDayMenu->actions().first()->trigger();
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumEerste").AsDate(), QDate(2013, 3, 1));
    EXPECT_EQ(formdata.Table45.FieldByName("FindatumLaaste").AsDate(), QDate(2013, 8, 31));
    d.accept();
    TTable skepper;
    open(skepper, "Skepper.db");
    // The changes went into the one creator record there was; none was added.
    EXPECT_EQ(skepper.RecordCount(), 1);
    EXPECT_EQ(skepper.FieldByName("FindatumLaaste").AsDate(), QDate(2013, 8, 31));
}

TEST_F(ReturnsDialog, ProcedureDocumentsOpenThroughTheDesktopAndAMissingOneIsSilent)
{
    putBytes(dir.filePath("IRP5_PROSEDURE_AUG16.pdf"), "%PDF");
    putBytes(dir.filePath("irp5_prosedure_feb22.PDF"), "%PDF");
    TTabbedJoernaalDlg d;
    QList<QUrl> opened;
    // Takes the place of the desktop: it notes the address and reports success, so no program is
    // started.
    d.openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    ASSERT_EQ(d.procedureButtons.size(), 14);
    for (QPushButton* b : d.procedureButtons)
        b->click();
    // Fourteen clicks give three openings, the August 2016 document twice. The addresses carry the
    // names as they stand on disk, capitals included, and the clicks that find no document give no
    // message.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(dir.filePath("IRP5_PROSEDURE_AUG16.pdf")),
                                   QUrl::fromLocalFile(dir.filePath("IRP5_PROSEDURE_AUG16.pdf")),
                                   QUrl::fromLocalFile(dir.filePath("irp5_prosedure_feb22.PDF"))}));
    EXPECT_EQ(d.procedureButtons[6]->text(), "IRP5 Procedure Feb2016");
    EXPECT_EQ(d.procedureButtons[7]->text(), "IRP5 Procedure Aug2016");
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

TEST_F(ReturnsDialog, TextFilesWarningsAndTheCommandsThatDoNothingVisible)
{
    putBytes(QDir(payroll()).filePath("IRP5.23F"), "\"2010\",\"Plaas\"\r\n\"9999\"\r\n");
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    EXPECT_EQ(d.Edit3->text(), "");
    // Typed in lower case, the name still finds IRP5.23F.
    d.Edit3->setText("irp5.23f");
    d.BitBtn8->click();
    EXPECT_EQ(d.Memo2->toPlainText(), "\"2010\",\"Plaas\"\n\"9999\"");
    d.Edit3->setText("WEG.TXT");
    d.BitBtn8->click();
    // A missing file empties the box, so the text of the file before it can't be taken for this
    // one.
    EXPECT_EQ(d.Memo2->toPlainText(), "");
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);

    {
        // The dialog has no link to this object. What showFaultList() shows has come through the
        // payroll folder, once the block has ended and the list is gone.
        statutory::FaultList faults(payroll(), false);
        faults.add("Verwerp: geen ID /Botha J/4");
    }
    d.showFaultList();
    EXPECT_EQ(d.Memo1->toPlainText(), "Verwerp: geen ID /Botha J/4");
    EXPECT_EQ(d.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The hidden certificate commands ask and show nothing; "Namibia IRP5" does nothing.
    dialogs.expect(Dialogs::Kind::Confirmation, "Druk IRP5/IT3(a) sertifikate ?", Dialogs::Answer::No);
    d.SpeedButton3Click();
    dialogs.expect(Dialogs::Kind::Confirmation, "Besigtig IRP5/IT3(a) sertifikate ?", Dialogs::Answer::Yes);
    d.SpeedButton9Click();
    d.Button11->click();
    // The error for WEG.TXT and the two questions make three, so neither the Yes nor Button11 has
    // added a message.
    EXPECT_EQ(dialogs.texts().size(), 3);
    EXPECT_TRUE(d.isVisible());
}

// ---- the duplicate for a submission ----

class DuplicateForSubmission : public ReturnsDialog
{
  protected:
    // The tables are closed before the folder is renamed. The data module and the main form are
    // then given the new name, as both still point to the old one.
    void SetUp() override
    {
        ReturnsDialog::SetUp();
        formdata.closeAll();
        ASSERT_TRUE(QDir().rename(payroll(), farm()));
        formdata.setDatabaseName(farm());
        MainForm()->SetStelsel("FARM");
        putBytes(QDir(farm()).filePath("VERWERK.INI"), "[IRP5]\r\nRECONPER=202602\r\n");
        // Lies two folders down, so a copy that skipped subfolders would be noticed.
        putBytes(QDir(farm()).filePath("PDFPayslips/2026/slip.pdf"), "%PDF");
        files = dirEntries(farm());
    }
    QString farm() const { return dir.filePath("FARM"); }
    QStringList folders() const { return QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
    QStringList files;
};

TEST_F(DuplicateForSubmission, FebruaryAndAugustCopiesStandSideBySide)
{
    const std::pair<bool, const char*> cases[] = {{true, "FARM_IRP5FEB"}, {false, "FARM_IRP5AUG"}};
    for (const auto& [february, name] : cases) {
        SCOPED_TRACE(name);
        // New for each round, so the last text belongs to this round's copy.
        TestDialogs dlg;
        dlg.expect(Dialogs::Kind::Information, "Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?",
                   Dialogs::Answer::Yes);
        TTabbedJoernaalDlg d;
        d.SetIrp5Mode();
        d.show();
        d.PageControl3->setCurrentWidget(d.TabSheet17);
        // Listed again with the dialog open, because the copy is compared with the folder as it
        // stands at the click.
        files = dirEntries(farm());
        (february ? d.Button14 : d.Button13)->click();
        const QString copy = dir.filePath(name);
        EXPECT_EQ(dlg.texts().last(),
                  "Close this payroll and open " + copy + " just created to run the IRP5 reconciliation!");
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // After a good copy the dialog accepts itself and sets this flag; the message has told the
        // user to go on in the copy.
        EXPECT_TRUE(MainForm()->ExitPayRoll);
        EXPECT_EQ(dirEntries(copy), files);
        EXPECT_EQ(fileBytes(QDir(copy).filePath("PDFPayslips/2026/slip.pdf")), "%PDF");
        EXPECT_EQ(fileBytes(QDir(copy).filePath("FIRMA.DB")), fileBytes(QDir(farm()).filePath("FIRMA.DB")));
        EXPECT_EQ(openDatasets(), QStringList{});
        // The data module stays with FARM: the copy is made but not opened.
        EXPECT_EQ(formdata.Tablemagt.DatabaseName(), farm());
    }
    EXPECT_EQ(folders(), (QStringList{"FARM", "FARM_IRP5AUG", "FARM_IRP5FEB"}));
}

TEST_F(DuplicateForSubmission, ASecondTryOrNoCopiesNothingAndTheDialogStays)
{
    // Differs from FARM_IRP5FEB in case only and must still count as taken. Otherwise a second
    // folder would appear beside it where file names are case sensitive.
    QDir().mkdir(dir.filePath("farm_irp5feb"));
    putBytes(dir.filePath("farm_irp5feb/eie.txt"), "eie");
    TestDialogs dlg;
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    // Part of the question is enough for expect() to match it.
    dlg.expect(Dialogs::Kind::Information, "are you sure?", Dialogs::Answer::No);
    d.Button13->click();
    dlg.expect(Dialogs::Kind::Information, "are you sure?", Dialogs::Answer::Yes);
    d.Button14->click();
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList{"The name of the new payroll already exists"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(MainForm()->ExitPayRoll);
    EXPECT_EQ(folders(), (QStringList{"FARM", "farm_irp5feb"}));
    // The folder that was in the way keeps its own file and gets nothing new.
    EXPECT_EQ(dirEntries(dir.filePath("farm_irp5feb")), QStringList{"eie.txt"});
    // Nothing was closed either.
    EXPECT_TRUE(formdata.Table16.Active());
    EXPECT_TRUE(formdata.Table45.Active());
}

TEST_F(DuplicateForSubmission, ACopyFailingHalfWayLeavesNoFolderAndThePayrollOpen)
{
    // An entry that cannot be read: a link to nothing, late in the copy.
    ASSERT_TRUE(QFile::link(dir.filePath("weg.pdf"), QDir(farm()).filePath("PDFPayslips/2026/weg.pdf")));
    TestDialogs dlg;
    dlg.expect(Dialogs::Kind::Information, "are you sure?", Dialogs::Answer::Yes);
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    d.Button13->click();
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList{"Incorrect source path or destination path"});
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Information),
              QStringList{"Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?"});
    // Unlike a refused name, a failed copy does close the dialog, but ExitPayRoll stays off and
    // the user remains in the payroll.
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(MainForm()->ExitPayRoll);
    // The part that had been copied before the broken link is removed again.
    EXPECT_EQ(folders(), QStringList{"FARM"});
}

} // namespace
