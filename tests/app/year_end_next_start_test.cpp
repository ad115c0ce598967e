// The set a year end makes, at the next program start: the upgrade, the payroll list, the login.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/data_upgrade.h"
#include "app/payroll_open.h"
#include "app/payroll_sets.h"
#include "app/users.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "payrun/year_end.h"
#include "platform/table/table.h"
#include "test_dialogs.h"

namespace {

QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

TEST(YearEndNextStart, TheNewSetPassesTheUpgradeUnchangedIsListedAndLogsIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.path();
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = program;
    catalogue::writeMissingTemplates(program);
    const int savedIterations = passwordHashIterations();
    setPasswordHashIterations(1000);
    {
        TestDialogs dialogs;
        payroll_sets::NewPayroll v;
        v.name = "NUUT";
        v.company = {{"FirmaNaam", "Nuwe Boerdery"}};
        v.periodBegin = QDate(2026, 3, 1);
        v.periodEnd = QDate(2026, 3, 31);
        v.password = v.repetition = "Geheim1";
        v.userName = "Anna";
        ASSERT_TRUE(payroll_sets::createPayroll(program, v, dialogs));
    }
    upgrade::Progress none;
    ASSERT_TRUE(upgrade::upgradeAll(program, {program}, none).isEmpty());

    TFormdata fd;
    fd.setDatabaseName(program + "/NUUT");
    SetFormdata(&fd);
    MainForm()->SetStelsel("NUUT");
    {
        TestDialogs dialogs;
        dialogs.expect(Dialogs::Kind::Warning, payrun::YearEndQuestion, Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, "Your next pay period", Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, payrun::YearEndLastWarning, Dialogs::Answer::Yes);
        const auto outcome = payrun::runYearEnd(fd, {program, "NUUT", "NUUT2027", true}, dialogs);
        ASSERT_TRUE(outcome.done) << dialogs.texts().join('\n').toStdString();
        // A payroll of our own wizard has every file the year end carries.
        EXPECT_EQ(outcome.notInUse, QStringList{}) << outcome.notInUse.join('\n').toStdString();
    }
    fd.closeAll();
    SetFormdata(nullptr);
    MainForm()->SetStelsel(QString());

    // The next start runs on it the passes whose markers a year end does not carry, and they find
    // its tables at the current structure.
    const QString set = program + "/NUUT2027";
    const auto before = snapshot(set);
    ASSERT_TRUE(upgrade::upgradeAll(program, {program}, none).isEmpty());
    const auto after = snapshot(set);
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    changed.sort();
    EXPECT_EQ(changed, QStringList({"NamKodes.DB", "Ver2019d.txt", "Ver2021d.txt"}));

    TTable firma;
    QStringList listed;
    for (const payroll_open::PayrollEntry& e : payroll_open::listPayrolls(program, firma)) {
        listed << e.name;
        EXPECT_FALSE(e.damaged()) << e.name.toStdString();
    }
    EXPECT_EQ(listed, (QStringList{"NUUT", "NUUT2027"}));

    TTable users;
    users.SetDatabaseName(set);
    users.SetTableName("WAGWOORD.DB");
    users.Open();
    const auto user = findLoginUser(users, "Geheim1", BuiltInPasswords{});
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Name, "Anna");
    EXPECT_EQ(user->Level, 5);
    users.Close();

    setPasswordHashIterations(savedIterations);
    ProgramFolder = savedProgramFolder;
}

} // namespace
