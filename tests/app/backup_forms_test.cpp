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
        form.dataFolder = dir.path();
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

    // The archive mailed is the one this run made, also on a drive.
    QTemporaryDir drive;
    Wizard o;
    o.form.places = [&] { return QStringList{drive.path()}; };
    o.form.FormCreate();
    for (int k = 0; k < 3; ++k) {
        if (k == 2)
            o.tick(o.form.StelselList, 0);
        o.form.VoortButtonClick();
    }
    o.form.HDD2check->setChecked(true);
    o.form.HDD2checkClick();
    o.form.DiskList->setCurrentRow(0);
    o.form.VoortButtonClick();
    ASSERT_EQ(o.page(), "BackupPage");
    d.expect(Dialogs::Kind::Information, "Backup complete", Dialogs::Answer::Ok)
        .expect(Dialogs::Kind::Confirmation, "Do you want to forward the backup", Dialogs::Answer::Yes);
    o.form.VoortButtonClick();
    EXPECT_EQ(o.page(), "StuurEpos");
    EXPECT_EQ(o.form.lastArchive(), drive.path() + "/PAY1.ZIP");
    EXPECT_TRUE(QFile::exists(drive.path() + "/PAY1.ZIP"));

    QFile::remove(w.dir.path() + "/data/PAY1/FIRMA.DB");
    Wizard r;
    r.form.dataFolder = w.dir.path();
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
    // A "." inside a name is a payroll like any other; a leading "." hides the folder.
    const std::pair<const char*, const char*> payrolls[] = {
        {"PAY1", "Acme Boerdery"}, {"PAY.2", "Tweede"}, {".old", "Ou"}};
    for (const auto& [folder, company] : payrolls) {
        QDir().mkpath(dir.path() + "/" + folder);
        for (const char* name : {"Firma.db", "Aanstel1.db"}) {
            TTable t;
            t.SetDatabaseName(dir.path() + "/" + folder);
            t.SetTableName(name);
            t.FieldDefs = {{"FirmaNaam", TFieldType::String, 70, false}};
            t.CreateTable();
            t.Open();
            t.Append();
            t.FieldByName("FirmaNaam").SetAsString(company);
            t.Post();
            t.Close();
        }
    }
    TMainFormChecker form;
    form.folder = dir.path();
    form.FormCreate();
    QStringList listed;
    for (int i = 0; i < form.StelList->topLevelItemCount(); ++i)
        listed << form.StelList->topLevelItem(i)->text(0) + " " + form.StelList->topLevelItem(i)->text(1);
    EXPECT_EQ(listed, QStringList({"PAY.2 Tweede", "PAY1 Acme Boerdery"}));
    form.StelList->setCurrentItem(form.StelList->topLevelItem(1));
    form.StelListClick();
    EXPECT_EQ(MainForm()->Stelsel(), "PAY1");
    EXPECT_EQ(form.PathEdit->text(), pay);
    form.CheckButtonClick();
    EXPECT_EQ(form.PathEdit->text(), pay + "/");
    ASSERT_EQ(form.Errors->topLevelItemCount(), 2);
    EXPECT_EQ(form.Errors->topLevelItem(0)->text(0), pay + "/Aanstel1.db");
    EXPECT_EQ(form.Errors->topLevelItem(1)->text(1), "");
    form.Errors->setCurrentItem(form.Errors->topLevelItem(1));
    d.expect(Dialogs::Kind::Information, "Done", Dialogs::Answer::Ok);
    form.Button1Click();
    EXPECT_FALSE(QFile::exists(pay + "/Rebuild.DB"));
    MainForm()->SetStelsel(QString());
}
