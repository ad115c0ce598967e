#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/forms/TBackupForm.h"
#include "app/forms/TMainFormChecker.h"
#include "data/main_state.h"
#include "platform/table/table.h"
#include "test_dialogs.h"

namespace {

struct Wizard
{
    QTemporaryDir dir;
    TBackupForm form;
    Wizard()
    {
        QDir().mkpath(dir.path() + "/data/PAY1");
        QDir().mkpath(dir.path() + "/data/PAY2");
        QFile f(dir.path() + "/data/PAY1/FIRMA.DB");
        f.open(QIODevice::WriteOnly);
        f.write("firma");
        f.close();
        form.programFileFolder = dir.path();
        form.payrollFolder = dir.path() + "/data";
        form.rootFolder = dir.path();
        form.places = [] { return QStringList{}; };
        form.FormCreate();
    }
    QString page() const { return form.NB->currentWidget()->objectName(); }
    void tick(QTreeWidget* list, int row) { list->topLevelItem(row)->setCheckState(0, Qt::Checked); }
};

} // namespace

TEST(BackupForms, WizardPagesAndButtons)
{
    TestDialogs d;
    Wizard w;
    EXPECT_EQ(w.page(), "StartPage");
    EXPECT_EQ(w.form.VoortButton->text(), "Next");
    EXPECT_FALSE(w.form.TerugButton->isEnabled());
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "KeusePage");
    EXPECT_EQ(w.form.VoortButton->text(), "Continue");
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "StelselPage");
    EXPECT_EQ(w.form.StelselList->topLevelItemCount(), 2);
    d.expect(Dialogs::Kind::Error, "First select a payroll before proceeding", Dialogs::Answer::Ok);
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "StelselPage");
    w.tick(w.form.StelselList, 0);
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "WaarPage");
    EXPECT_FALSE(w.form.DiskList->isEnabled());
    w.form.HDD2check->setChecked(true);
    w.form.HDD2checkClick();
    EXPECT_TRUE(w.form.DiskList->isEnabled());
    d.expect(Dialogs::Kind::Error, "First select the drive where the backup is to be made", Dialogs::Answer::Ok);
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "WaarPage");
    w.form.HddCheck->setChecked(true);
    w.form.HddCheckClick();
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "BackupPage");
    EXPECT_EQ(w.form.VoortButton->text(), "Finish");
    w.form.TerugButtonClick();
    EXPECT_EQ(w.page(), "WaarPage");
    w.form.TerugButtonClick();
    EXPECT_EQ(w.page(), "StelselPage");

    d.expect(Dialogs::Kind::Confirmation, "Cancel backup / restore process?", Dialogs::Answer::Yes);
    w.form.BitBtn3Click();
    EXPECT_EQ(w.form.result(), QDialog::Rejected);
}

TEST(BackupForms, BackupThenRestoreThroughTheWizard)
{
    TestDialogs d;
    Wizard w;
    for (int k = 0; k < 4; ++k) {
        if (k == 2)
            w.tick(w.form.StelselList, 0);
        w.form.VoortButtonClick();
    }
    d.expect(Dialogs::Kind::Information, "Backup complete", Dialogs::Answer::Ok)
        .expect(Dialogs::Kind::Confirmation, "Do you want to forward the backup", Dialogs::Answer::Yes);
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "StuurEpos");
    EXPECT_EQ(w.form.lastArchive(), w.dir.path() + "/PAY1.ZIP");
    d.expect(Dialogs::Kind::Error, "Please select an email Method", Dialogs::Answer::Ok);
    w.form.VoortButtonClick();
    EXPECT_EQ(w.page(), "StuurEpos");

    QFile::remove(w.dir.path() + "/data/PAY1/FIRMA.DB");
    Wizard r;
    r.form.programFileFolder = w.dir.path();
    r.form.payrollFolder = w.dir.path() + "/data";
    r.form.VoortButtonClick();
    r.form.HerwinCheck->setChecked(true);
    r.form.HerwinCheckClick();
    EXPECT_FALSE(r.form.Label13->isHidden());
    r.form.VoortButtonClick();
    EXPECT_EQ(r.page(), "WaarPage");
    r.form.VoortButtonClick();
    EXPECT_EQ(r.page(), "BackupsPage");
    ASSERT_EQ(r.form.BackupList->topLevelItemCount(), 1);
    EXPECT_EQ(r.form.BackupList->topLevelItem(0)->text(0), "PAY1.ZIP");
    r.tick(r.form.BackupList, 0);
    r.form.VoortButtonClick();
    EXPECT_EQ(r.page(), "RestorePage");
    d.expect(Dialogs::Kind::Information, "Restore completed", Dialogs::Answer::Ok);
    r.form.VoortButtonClick();
    EXPECT_EQ(r.form.result(), QDialog::Accepted);
    QFile f(w.dir.path() + "/data/PAY1/FIRMA.DB");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "firma");
}

TEST(BackupForms, CheckerListsPayrollsChecksAndFixes)
{
    TestDialogs d;
    QTemporaryDir dir;
    const QString pay = dir.path() + "/PAY1";
    QDir().mkpath(pay);
    for (const char* name : {"Firma.db", "Aanstel1.db"}) {
        TTable t;
        t.SetDatabaseName(pay);
        t.SetTableName(name);
        t.FieldDefs = {{"FirmaNaam", TFieldType::String, 70, false}};
        t.CreateTable();
        t.Open();
        t.Append();
        t.FieldByName("FirmaNaam").SetAsString("Acme Boerdery");
        t.Post();
        t.Close();
    }
    TMainFormChecker form;
    form.folder = dir.path();
    form.FormCreate();
    ASSERT_EQ(form.StelList->topLevelItemCount(), 1);
    EXPECT_EQ(form.StelList->topLevelItem(0)->text(1), "Acme Boerdery");
    form.StelList->setCurrentItem(form.StelList->topLevelItem(0));
    form.StelListClick();
    EXPECT_EQ(MainForm()->Stelsel(), "PAY1");
    EXPECT_EQ(form.PathEdit->text(), pay + "/");
    form.CheckButtonClick();
    ASSERT_EQ(form.Errors->topLevelItemCount(), 2);
    EXPECT_EQ(form.Errors->topLevelItem(0)->text(0), pay + "/Aanstel1.db");
    EXPECT_EQ(form.Errors->topLevelItem(1)->text(1), "");
    form.Errors->setCurrentItem(form.Errors->topLevelItem(1));
    d.expect(Dialogs::Kind::Information, "Done", Dialogs::Answer::Ok);
    form.Button1Click();
    EXPECT_FALSE(QFile::exists(pay + "/Rebuild.DB"));
    MainForm()->SetStelsel(QString());
}
