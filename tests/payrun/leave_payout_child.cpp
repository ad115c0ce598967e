// The leave payout as a program of its own, for the test that kills it: leave_payout_child
// <payroll folder> <moment>, the moment "none", "commit:n" (the nth file operation of the
// commit) or "committed" (just after the commit took effect). Pays out into line 6 at factor 9
// over the stored selection. Exits 0 after a complete payout, 2 after a failed one.
#include <QCoreApplication>
#include <QDir>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payrun/leave_file.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "paysheet/wage_functions.h"
#include "platform/table/session.h"
#include "yes_dialogs.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 1;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString moment = QString::fromLatin1(argv[2]);
    if (moment.startsWith(QLatin1String("commit:")))
        crashvfs::install(moment.section(':', 1).toInt());
    else if (moment == QLatin1String("committed"))
        crashvfs::install(crashvfs::AfterCommitPoint);

    TSession::SetDefaultLockFolder(QDir(folder).filePath(QStringLiteral("..")));
    QDir::setCurrent(folder);
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16, &fd.Table34})
        t->Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    AccountSetupCache.Fill(fd.Table1);
    YesDialogs dialogs;
    bool paid = false;
    try {
        paid = payrun::payOutLeave(fd, dialogs, 6, QStringLiteral("9"),
                                   [&] { return paysheet::storedAddHoursSelection(fd, folder); });
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
    }
    AccountSetupCache.Clear();
    fd.closeAll();
    return paid ? 0 : 2;
}
