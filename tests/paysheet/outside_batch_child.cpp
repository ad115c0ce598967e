// The posting of an outside-envelope batch as a program of its own, for the test that kills it:
// outside_batch_child <payroll folder> <item> <moment>, the moment "none", "commit:n" (the nth
// file operation of a commit over several files) or "committed" (just after the first such commit
// took effect). Exits 0 after a complete posting, 2 after a failed one.
#include <QCoreApplication>
#include <QDir>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/outside_batch.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"
#include "yes_dialogs.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 1;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int item = QString::fromLatin1(argv[2]).toInt();
    const QString moment = QString::fromLatin1(argv[3]);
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
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16})
        t->Open();
    MainForm()->SetGebruiker(QStringLiteral("Klerk"));
    YesDialogs dialogs;
    bool posted = false;
    try {
        paysheet::OutsideBatch batch(fd);
        if (fd.Table1.Locate(QStringLiteral("No"), {item})) {
            batch.post(dialogs);
            posted = true;
        }
    } catch (const std::exception& e) {
        fprintf(stderr, "%s\n", e.what());
    }
    fd.closeAll();
    return posted ? 0 : 2;
}
