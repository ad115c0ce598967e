#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "program_start_fixture.h"

#include "app/forms/TBackupForm.h"
#include "app/forms/TFormVerjaarsdag.h"
#include "app/forms/TMainForm.h"
#include "app/forms/TOpenBoxdir.h"
#include "app/forms/TPasswordDlg.h"
#include "app/forms/TTabbedOpstelDlg.h"
#include "app/payroll_sets.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/file_lookup.h"

namespace {

payroll_sets::NewPayroll plaas()
{
    payroll_sets::NewPayroll p;
    p.name = QStringLiteral("Plaas");
    p.company = {{QStringLiteral("FirmaNaam"), QStringLiteral("Plaas Boerdery")}};
    p.periodBegin = QDate(2026, 12, 1);
    p.periodEnd = QDate(2026, 12, 31);
    p.password = p.repetition = QStringLiteral("geheim");
    p.userName = QStringLiteral("Anna");
    return p;
}

} // namespace

// Create a payroll, open it, log in, look at the company information, prepare the wage run,
// close and exit: what a new user does first, with nothing shown that is not asked for.
TEST_F(ProgramStart, ANewUsersFirstHourShowsNoError)
{
    ASSERT_TRUE(payroll_sets::createPayroll(ProgramFolder, plaas(), dialogs));
    const QStringList created = dialogs.texts();
    QTemporaryDir config;
    auto form = std::make_unique<TMainForm>(QStringList{});
    form->secretKeyFile = config.filePath("secret.key");
    form->show();
    QCoreApplication::processEvents();

    whenShown<TOpenBoxdir>([](TOpenBoxdir& box) {
        whenShown<TPasswordDlg>([](TPasswordDlg& login) {
            whenShown<TFormVerjaarsdag>([](TFormVerjaarsdag& list) { list.CloseBtn->click(); });
            login.Password->setText("geheim");
            login.OKBtn->click();
        });
        const auto items = box.StelList->findItems("Plaas", Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1);
        box.StelList->setCurrentItem(items.first());
        box.OpenBtn->click();
    });
    form->runCommand(MainCommand::SelectPayroll);
    EXPECT_EQ(MainForm()->Stelsel(), "Plaas");
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
    EXPECT_EQ(QDir::currentPath(), inData("Plaas"));
    // The automatic archive of the opening lies in the data folder, the payroll inside it.
    const QString archive = inData("Plaas_autobk_10.zip");
    ASSERT_TRUE(QFile::exists(archive));
    bool firma = false;
    for (const archive::ArchiveEntry& e : archive::listArchive(archive))
        firma = firma || e.name.endsWith("Plaas/FIRMA.DB");
    EXPECT_TRUE(firma);

    whenShown<TTabbedOpstelDlg>([](TTabbedOpstelDlg& setup) { setup.DoneBtn->click(); });
    form->runCommand(MainCommand::CompanyInformation);
    EXPECT_FALSE(sys::findNoCase(ProgramFolder, "Method.ini").isEmpty()) << "the settings are written where they are read";

    form->runCommand(MainCommand::WageRun);
    EXPECT_FALSE(formdata.Table43.Active());

    form->runCommand(MainCommand::BackToMainMenu);
    EXPECT_EQ(QDir::currentPath(), ProgramFolder);
    form->runCommand(MainCommand::CloseAndExit);
    EXPECT_FALSE(form->isVisible());

    // Only what the steps themselves say: the archive made, and a payroll without employees.
    EXPECT_EQ(dialogs.texts().mid(created.size()),
              (QStringList{"Auto backup complete", "No paysheets available - please enrol employees"}));
}

// The backup wizard as it opens: the archive and its generations lie in the data folder.
TEST_F(ProgramStart, TheBackupWizardArchivesIntoTheDataFolder)
{
    ASSERT_TRUE(payroll_sets::createPayroll(ProgramFolder, plaas(), dialogs));
    for (int round = 0; round < 2; ++round) {
        TBackupForm form;
        form.places = [] { return QStringList{}; };
        form.FormCreate();
        for (int k = 0; k < 4; ++k) {
            if (k == 2) {
                const auto items = form.StelselList->findItems("Plaas", Qt::MatchExactly, 0);
                ASSERT_EQ(items.size(), 1);
                items.first()->setCheckState(0, Qt::Checked);
            }
            form.VoortButtonClick();
        }
        dialogs.expect(Dialogs::Kind::Information, "Backup complete", Dialogs::Answer::Ok)
            .expect(Dialogs::Kind::Confirmation, "Do you want to forward the backup", Dialogs::Answer::No);
        form.VoortButtonClick();
    }
    EXPECT_TRUE(QFile::exists(inData("Plaas.ZIP")));
    EXPECT_TRUE(QFile::exists(inData("Plaas_1.ZIP")));
    EXPECT_TRUE(QFile::exists(inData("SendData.inf")));
}
