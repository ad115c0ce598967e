// The posting as a program of its own, for the test that kills it: posting_child <payroll folder>
// <moment>, the moment "none", "show:n" (the nth time the progress bar is set up), "step:n" (the
// nth step of the bar), "commit:n" (the nth file operation of the commit) or "committed" (just
// after the commit took effect); "close+<moment>" the whole period close, "clerk+<moment>" the
// close on a fixed day. Killed with SIGKILL at that moment; exits 0 after a complete
// posting, 2 after a refused or failed one. "remove+<moment>" removes period 1 instead, every
// group ticked, "step:n" then the nth row it looks at.
#include <csignal>

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payrun/payrun_rules.h"
#include "payrun/period_close.h"
#include "payrun/posting.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/period_removal.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"
#include "yes_dialogs.h"

namespace {

void die()
{
    kill(getpid(), SIGKILL);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 1;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString moment = QString::fromLatin1(argv[2]);
    // "close+<moment>": the whole period close, posting and reset in one, with "reset:n" the
    // nth paysheet reset.
    // "clerk+<moment>": the close on 10 February 2025, when January has ended and February not.
    const bool clerk = moment.startsWith(QLatin1String("clerk"));
    const bool closing = clerk || moment.startsWith(QLatin1String("close"));
    const bool removing = moment.startsWith(QLatin1String("remove"));
    if (closing || removing)
        moment = moment.section('+', 1);
    if (clerk)
        sys::Clock::setFixed(QDateTime(QDate(2025, 2, 10), QTime(12, 0)));
    const QString kind = moment.section(':', 0, 0);
    const int nth = moment.section(':', 1).toInt();
    if (kind == QLatin1String("commit"))
        crashvfs::install(nth);
    else if (kind == QLatin1String("committed"))
        crashvfs::install(crashvfs::AfterCommitPoint);

    TSession::SetDefaultLockFolder(QDir(folder).filePath(QStringLiteral("..")));
    QDir::setCurrent(folder);
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    payrun::installRules(fd);
    fd.setDatabaseName(folder);
    SetFormdata(&fd);
    for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table6, &fd.Table12, &fd.Table16})
        t->Open();
    paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    AccountSetupCache.Fill(fd.Table1);
    MainForm()->SetGebruiker(QStringLiteral("Klerk"));
    AccessLevel = 5;

    int shows = 0, steps = 0;
    payrun::PostingProgress progress;
    progress.show = [&](int) {
        if (kind == QLatin1String("show") && ++shows == nth)
            die();
    };
    progress.step = [&] {
        if (kind == QLatin1String("step") && ++steps == nth)
            die();
    };
    YesDialogs dialogs;
    bool posted = false;
    if (removing) {
        try {
            paysheet::removePeriod(fd, folder, {1, true, true, true}, {}, [&] {
                if (kind == QLatin1String("step") && ++steps == nth)
                    die();
            });
            posted = true;
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
        }
    } else if (closing) {
        int resets = 0;
        payrun::PeriodCloseSteps steps;
        steps.warn = [](const std::function<void()>& proceed) { proceed(); };
        steps.post = [&] { payrun::postPeriod(fd, dialogs, progress); };
        steps.stepReset = [&] {
            if (kind == QLatin1String("reset") && ++resets == nth)
                die();
        };
        try {
            posted = payrun::closePeriod(fd, dialogs, false, steps);
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
        }
    } else {
        posted = payrun::postPeriod(fd, dialogs, progress);
    }
    fd.closeAll();
    return posted ? 0 : 2;
}
