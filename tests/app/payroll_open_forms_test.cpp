#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "payroll_builder.h"
#include "test_files.h"

#include "app/forms/TBackupProgressForm.h"
#include "app/forms/TFormVerjaarsdag.h"
#include "app/forms/TMainForm.h"
#include "app/forms/TOpenBoxdir.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"
#include "platform/table/query.h"
#include "platform/table/table.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// A program folder (also the program file's folder) with the payrolls Plaas and Kaas (their
// company records, the employee notes table the list looks for beside them, empty employee and
// period tables), and the data module installed.
class OpenDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(programFolder());
        makePayroll("Plaas", {"Plaas Boerdery", "Tweede", "Derde"});
        makePayroll("Kaas", {"Kaasmakery"});
        QDir::setCurrent(programFolder());
        ProgramFolder = programFolder();
        SetFormdata(&data);
        MainForm()->Eng = true;
        MainForm()->SetStelsel(QString());
        MainForm()->SetGebruiker(QString());
        savedDateFormat = sys::shortDateFormat();
        sys::setShortDateFormat("yyyy/MM/dd");
    }
    void TearDown() override
    {
        data.closeAll();
        sys::setShortDateFormat(savedDateFormat);
    }

    QString programFolder() const { return dir.path() + "/VL"; }
    QString payrollFolder(const QString& name) const { return programFolder() + "/" + name; }

    void makePayroll(const QString& name, const QStringList& companies)
    {
        QList<PayrollBuilder::Row> rows;
        for (const QString& c : companies)
            rows << PayrollBuilder::Row{{"FirmaNaam", c}, {"Periode", 1}};
        PayrollBuilder(payrollFolder(name))
            .table("FIRMA.DB", rows)
            .table("AANSTEL.DB")
            .table("AANSTEL1.DB")
            .table("PERIODES.DB");
    }

    std::unique_ptr<TOpenBoxdir> makeBox(TMainForm* main = nullptr)
    {
        auto box = std::make_unique<TOpenBoxdir>(main);
        box->dataFolder = programFolder();
        box->rootFolder = dir.path();
        box->runLogin = [this] {
            ++logins;
            return loginTag;
        };
        box->showBirthdays = [this] { ++birthdayLists; };
        return box;
    }
    std::unique_ptr<TMainForm> makeMain()
    {
        auto form = std::make_unique<TMainForm>(QStringList{});
        form->dataFolder = programFolder();
        form->secretKeyFile = dir.path() + "/config/secret.key";
        return form;
    }
    static void select(TOpenBoxdir& box, const QString& name)
    {
        const auto items = box.StelList->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1);
        box.StelList->setCurrentItem(items.first());
    }
    static QStringList rows(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        return out;
    }
    void expectEveryDatasetClosed()
    {
        for (TTable* t : data.tables())
            EXPECT_FALSE(t->Active()) << t->Name.toStdString();
        for (TQuery* q : data.queries())
            EXPECT_FALSE(q->Active()) << q->Name.toStdString();
        EXPECT_FALSE(data.CDS_StelselNaam.Active());
    }

    QTemporaryDir dir;
    TFormdata data;
    QString savedDateFormat;
    int loginTag = 1;
    int logins = 0;
    int birthdayLists = 0;
    ProgramGlobals globals;
};

} // namespace

TEST_F(OpenDialog, ListsThePayrollsAndEnablesOpenOnceOneIsSelected)
{
    auto box = makeBox();
    EXPECT_EQ(box->windowTitle(), "Select company to open");
    EXPECT_EQ(rows(box->StelList), (QStringList{"Kaas|Kaasmakery", "Plaas|Plaas Boerdery"}));
    EXPECT_EQ(box->StaticText1->text(), "Select a payroll");
    EXPECT_FALSE(box->OpenBtn->isEnabled());
    EXPECT_FALSE(box->ShowBackupsBtn->isEnabled());
    EXPECT_EQ(box->size(), QSize(594, 370));

    select(*box, "Plaas");
    EXPECT_EQ(box->StaticText1->text(), "Plaas");
    EXPECT_TRUE(box->OpenBtn->isEnabled());
    EXPECT_TRUE(box->ShowBackupsBtn->isEnabled());
    box->StelList->clearSelection();
    EXPECT_FALSE(box->OpenBtn->isEnabled());
    EXPECT_FALSE(box->ShowBackupsBtn->isEnabled());
}

TEST_F(OpenDialog, ADamagedPayrollIsMarkedAndNamedOnceTheListIsShown)
{
    makePayroll("Aarde", {"Aarde BK"});
    putBytes(payrollFolder("Kaas") + "/FIRMA.DB", "damaged");
    putBytes(programFolder() + "/Kaas.zip", "x");
    for (const bool eng : {true, false}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        MainForm()->Eng = eng;
        TestDialogs dlg;
        auto box = makeBox();
        EXPECT_EQ(rows(box->StelList),
                  (QStringList{"Aarde|Aarde BK", eng ? "Kaas|(damaged)" : "Kaas|(beskadig)",
                               "Plaas|Plaas Boerdery"}));
        EXPECT_TRUE(dlg.texts().isEmpty()) << "nothing before the list is on screen";

        box->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList shown = dlg.texts(Dialogs::Kind::Warning);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("\nKaas: ")) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains("Plaas")) << shown[0].toStdString();
        box->hide();
        box->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.texts().size(), 1) << "named once";

        select(*box, "Kaas");
        if (eng) {
            EXPECT_TRUE(QFileInfo::exists(renderToPng(*box, "TOpenBoxdir-damaged.png")));
        }
        EXPECT_FALSE(box->OpenBtn->isEnabled());
        EXPECT_TRUE(box->ShowBackupsBtn->isEnabled()); // a backup may mend it
        box->OpenBtnClick();
        EXPECT_EQ(logins, 0);
        select(*box, "Aarde");
        EXPECT_TRUE(box->OpenBtn->isEnabled());
    }
}

TEST_F(OpenDialog, ARestoreOverADamagedPayrollMakesItOpenable)
{
    archive::createArchive(programFolder() + "/Kaas.zip", payrollFolder("Kaas"), dir.path());
    putBytes(payrollFolder("Kaas") + "/FIRMA.DB", "damaged");
    TestDialogs dlg;
    auto box = makeBox();
    select(*box, "Kaas");
    ASSERT_FALSE(box->OpenBtn->isEnabled());
    box->ShowBackupsBtn->click();
    box->StelselList1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    box->StelselList1Click();
    dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, "Final warning", Dialogs::Answer::Yes);
    box->RestoreBtn->click();
    EXPECT_EQ(dlg.texts().last(), "Restoring of selected payroll complete");
    EXPECT_EQ(rows(box->StelList), (QStringList{"Kaas|Kaasmakery", "Plaas|Plaas Boerdery"}));
    EXPECT_EQ(box->selectedPayroll(), "Kaas");
    EXPECT_TRUE(box->OpenBtn->isEnabled());
}

TEST_F(OpenDialog, TheAfrikaansCaptionIsOpen)
{
    MainForm()->Eng = false;
    EXPECT_EQ(makeBox()->windowTitle(), "Open");
}

TEST_F(OpenDialog, ShowBackupsListsThePayrollsArchivesOnly)
{
    putBytes(programFolder() + "/Plaas.zip", "x");
    putBytes(programFolder() + "/Plaas_autobk_3.zip", "x");
    putBytes(programFolder() + "/Kaas.zip", "x");
    auto box = makeBox();
    select(*box, "Plaas");
    box->ShowBackupsBtn->click();
    EXPECT_EQ(box->size(), QSize(594, 730));
    EXPECT_TRUE(box->BackupPanel->isVisibleTo(box.get()));
    EXPECT_FALSE(box->OpenBtn->isEnabled());
    ASSERT_EQ(box->StelselList1->topLevelItemCount(), 1);
    EXPECT_EQ(box->StelselList1->topLevelItem(0)->text(0), "Plaas.zip");
    EXPECT_EQ(box->StelselList1->topLevelItem(0)->text(1), sys::formatDate(QDate::currentDate()));
    EXPECT_FALSE(box->RestoreBtn->isEnabled());

    select(*box, "Kaas");
    EXPECT_EQ(box->size(), QSize(594, 370));
    EXPECT_FALSE(box->BackupPanel->isVisibleTo(box.get()));
}

TEST_F(OpenDialog, RestoreAnsweredNoChangesNothing)
{
    putBytes(programFolder() + "/Plaas.zip", "not even an archive");
    const QByteArray before = fileBytes(payrollFolder("Plaas") + "/FIRMA.DB");
    auto box = makeBox();
    select(*box, "Plaas");
    box->ShowBackupsBtn->click();
    box->StelselList1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    box->StelselList1Click();
    ASSERT_TRUE(box->RestoreBtn->isEnabled());

    TestDialogs dlg;
    dlg.expect(Dialogs::Kind::Warning, "Restore selected company - are you sure?", Dialogs::Answer::No);
    box->RestoreBtn->click();
    EXPECT_EQ(dlg.texts(), QStringList{"Restore selected company - are you sure?"});
    EXPECT_FALSE(box->RestoreBtn->isEnabled());
    EXPECT_EQ(fileBytes(payrollFolder("Plaas") + "/FIRMA.DB"), before);
}

TEST_F(OpenDialog, RestoreReplacesThePayrollFromTheCheckedArchive)
{
    archive::createArchive(programFolder() + "/Plaas.zip", payrollFolder("Plaas"), dir.path());
    const QByteArray kaas = fileBytes(payrollFolder("Kaas") + "/FIRMA.DB");
    auto box = makeBox();
    select(*box, "Plaas");
    box->ShowBackupsBtn->click();
    putBytes(payrollFolder("Plaas") + "/FIRMA.DB", "damaged");
    box->StelselList1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    box->StelselList1Click();

    TestDialogs dlg;
    dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, "Final warning", Dialogs::Answer::Yes);
    box->RestoreBtn->click();
    ASSERT_EQ(dlg.texts().size(), 3) << dlg.texts().join("\n").toStdString();
    EXPECT_EQ(dlg.texts().last(), "Restoring of selected payroll complete");
    TTable t;
    t.SetDatabaseName(payrollFolder("Plaas"));
    t.SetTableName("FIRMA.DB");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(fileBytes(payrollFolder("Kaas") + "/FIRMA.DB"), kaas);
    EXPECT_TRUE(box->isEnabled());
}

// One large table: the bar moves and the window is repainted while it is written.
TEST_F(OpenDialog, TheProgressWindowMovesWhileALargeTableIsRestored)
{
    QByteArray big(4 << 20, '\0');
    QRandomGenerator random(11);
    random.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    putBytes(payrollFolder("Plaas") + "/BIG.DB", big);
    archive::createArchive(programFolder() + "/Plaas.zip", payrollFolder("Plaas"), dir.path());
    putBytes(payrollFolder("Plaas") + "/BIG.DB", "damaged");
    auto box = makeBox();
    select(*box, "Plaas");
    box->ShowBackupsBtn->click();
    box->StelselList1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    box->StelselList1Click();

    // A timer runs only while the restore lets the message loop run.
    QSet<int> positions; // of the bar while BIG.DB is written
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* progress = dynamic_cast<TBackupProgressForm*>(w))
                if (progress->FileLabel->text().endsWith("BIG.DB"))
                    positions.insert(progress->ProgressBar1->Position());
    });
    watch.start(0);
    TestDialogs dlg;
    dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, "Final warning", Dialogs::Answer::Yes);
    box->RestoreBtn->click();
    watch.stop();

    EXPECT_EQ(dlg.texts().last(), "Restoring of selected payroll complete");
    EXPECT_EQ(fileBytes(payrollFolder("Plaas") + "/BIG.DB"), big);
    EXPECT_GE(positions.size(), 5) << "the bar stood still while BIG.DB was written";
}

TEST_F(OpenDialog, AFailedRestoreSaysSoAndLeavesThePayroll)
{
    putBytes(programFolder() + "/Plaas.zip", "not even an archive");
    const QByteArray before = fileBytes(payrollFolder("Plaas") + "/FIRMA.DB");
    auto box = makeBox();
    select(*box, "Plaas");
    box->ShowBackupsBtn->click();
    box->StelselList1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    box->StelselList1Click();

    TestDialogs dlg;
    dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, "Final warning", Dialogs::Answer::Yes);
    box->RestoreBtn->click();
    const QStringList texts = dlg.texts();
    ASSERT_EQ(texts.size(), 4) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[2].startsWith("Exception: The archive")) << texts[2].toStdString();
    EXPECT_EQ(texts[3], "Restore failed");
    EXPECT_EQ(fileBytes(payrollFolder("Plaas") + "/FIRMA.DB"), before);
    EXPECT_TRUE(box->isEnabled());
}

TEST_F(OpenDialog, AnAcceptedLoginOpensThePayroll)
{
    auto main = makeMain();
    data.setDatabaseName(payrollFolder("Kaas"));
    data.Tablemagt.Open(); // left open by someone: named and re-pointed
    auto box = makeBox(main.get());
    select(*box, "Plaas");
    TestDialogs dlg;
    box->OpenBtn->click();

    EXPECT_EQ(dlg.texts(), (QStringList{"Auto backup complete", "Tablemagt - is active"}));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(birthdayLists, 1);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_EQ(MainForm()->Stelsel(), "Plaas");
    EXPECT_EQ(QDir::currentPath(), QDir(payrollFolder("Plaas")).canonicalPath());
    EXPECT_EQ(data.Table12.DatabaseName(), payrollFolder("Plaas"));
    EXPECT_TRUE(QFile::exists(programFolder() + "/Plaas_autobk_10.zip"));
    EXPECT_EQ(TIniFile(programFolder() + "/Autobackup.ini").ReadString("AUTOBACKUP", "STELSEL", ""), "Plaas");

    EXPECT_EQ(main->windowTitle(), "Plaas Boerdery");
    EXPECT_EQ(main->StaticText1->text(), "Plaas");
    EXPECT_EQ(main->size(), QSize(1020, 730));
    EXPECT_TRUE(main->ButtonPanel->isVisibleTo(main.get()));
    EXPECT_FALSE(main->MainPanel->isVisibleTo(main.get()));
    EXPECT_TRUE(main->reportsMenu->menuAction()->isVisible());

    ASSERT_TRUE(data.CDS_StelselNaam.Active());
    EXPECT_EQ(data.CDS_StelselNaam.RecordCount(), 1);
    EXPECT_EQ(data.CDS_StelselNaam.FieldByName("StelselNaam").AsString(), "Plaas");
    data.Tablemagt.Open();
    EXPECT_EQ(data.Tablemagt.RecordCount(), 1);
    EXPECT_EQ(data.Tablemagt.FieldByName("FirmaNaam").AsString(), "Plaas Boerdery");
}

TEST_F(OpenDialog, ARefusedLoginClosesThePayrollAgainAndTheDialogStays)
{
    loginTag = 2;
    auto main = makeMain();
    auto box = makeBox(main.get());
    select(*box, "Plaas");
    TestDialogs dlg;
    box->OpenBtn->click();

    EXPECT_EQ(logins, 1);
    EXPECT_EQ(birthdayLists, 0);
    EXPECT_NE(box->result(), QDialog::Accepted);
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(QDir::currentPath(), QDir(programFolder()).canonicalPath());
    expectEveryDatasetClosed();
    EXPECT_EQ(main->size(), QSize(1020, 405));
    EXPECT_TRUE(main->MainPanel->isVisibleTo(main.get()));
    EXPECT_FALSE(main->reportsMenu->menuAction()->isVisible());
    // Nothing trimmed.
    TTable t;
    t.SetDatabaseName(payrollFolder("Plaas"));
    t.SetTableName("FIRMA.DB");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(OpenDialog, AFailedAutomaticBackupStopsBeforeTheLogin)
{
    // The payroll folder lies below the program folder, the archive beside the program file:
    // here that folder has no Plaas, so there is nothing to archive.
    auto box = makeBox();
    box->dataFolder = dir.path() + "/elders";
    QDir().mkpath(box->dataFolder);
    select(*box, "Plaas");
    TestDialogs dlg;
    box->OpenBtn->click();
    ASSERT_EQ(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(QDir::currentPath(), QDir(programFolder()).canonicalPath());
}

TEST_F(OpenDialog, ClosingAPayrollClosesEveryDatasetAndShowsTheStartPanel)
{
    auto main = makeMain();
    auto box = makeBox(main.get());
    select(*box, "Plaas");
    {
        TestDialogs dlg;
        box->OpenBtn->click();
    }
    data.Table12.Open();
    data.Table6.Open();
    MainForm()->SetGebruiker("Jan");
    main->ClosePayroll1Click();
    expectEveryDatasetClosed();
    EXPECT_EQ(QDir::currentPath(), QDir(programFolder()).canonicalPath());
    EXPECT_EQ(main->size(), QSize(1020, 405));
    EXPECT_EQ(main->windowTitle(), "Velder Lone");
    EXPECT_FALSE(main->reportsMenu->menuAction()->isVisible());
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_EQ(main->panelText(1), "");
    EXPECT_EQ(main->panelText(2), "");
    EXPECT_EQ(main->StaticText1->text(), "");
}

TEST_F(OpenDialog, TheBirthdayListShowsThePeriodsBirthdaysAndSavesThem)
{
    const QString folder = payrollFolder("Plaas");
    {
        TTable p, a;
        p.SetDatabaseName(folder);
        p.SetTableName("PERIODES.DB");
        p.Open();
        p.Append();
        p.FieldByName("Periodenr").SetAsInteger(1);
        p.FieldByName("Begindatum").SetAsDate({2026, 12, 20});
        p.FieldByName("Einddatum").SetAsDate({2027, 1, 19});
        p.Post();
        a.SetDatabaseName(folder);
        a.SetTableName("AANSTEL.DB");
        a.Open();
        a.Append();
        a.FieldByName("Nommer").SetAsInteger(4);
        a.FieldByName("Van & voorletters").SetAsString("Botha J");
        a.FieldByName("Geboortedatum").SetAsDate({1990, 1, 2});
        a.FieldByName("Aktief").SetAsString("Aktief");
        a.Post();
    }
    data.setDatabaseName(folder);
    QDir::setCurrent(folder);
    TFormVerjaarsdag list;
    EXPECT_EQ(list.windowTitle(), "Die volgende persone verjaar hierdie periode");
    EXPECT_EQ(list.size(), QSize(675, 542));
    EXPECT_EQ(list.lines(),
              QStringList{"4  /  Botha J :Birthday on 2027/01/02. 37 years old - HAPPY BIRTHDAY"});
    EXPECT_FALSE(data.Tablemagt.Active() || data.Table12.Active() || data.Table6.Active());
    list.SaveBtn->click();
    EXPECT_EQ(sys::readTextLines(folder + "/Verjaarsdae.txt"), list.lines());
}

TEST_F(OpenDialog, BackToMainMenuClosesThePayroll)
{
    auto main = makeMain();
    auto box = makeBox(main.get());
    select(*box, "Plaas");
    {
        TestDialogs dlg;
        box->OpenBtn->click();
    }
    ASSERT_EQ(main->size(), QSize(1020, 730));
    QPushButton* back = nullptr;
    for (QPushButton* b : main->moduleButtons)
        if (b->text() == "&Back to MAIN MENU")
            back = b;
    ASSERT_NE(back, nullptr);
    back->click();
    expectEveryDatasetClosed();
    EXPECT_FALSE(main->reportsMenu->menuAction()->isVisible());
    EXPECT_EQ(main->size(), QSize(1020, 405));
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(QDir::currentPath(), QDir(programFolder()).canonicalPath());
}
