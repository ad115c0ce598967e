/*
 * Holds the steps of program start and the return to the state with no payroll open. The steps
 * depend on each other through a few shared globals: initProgramValues sets ProgramFolder and the
 * lock folder, and applySessionFile sets the network directory before it opens the session.
 * runFirstDisplay then drives the main window through FirstDisplayHost, so the order and the
 * handling of errors are kept here and the window supplies only the actions.
 */
#include "startup.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "app/update_notice.h"
#include "clock/clock_tables.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "payrun/payrun_rules.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "data/source_codes.h"
#include "platform/ui/dialogs.h"
#include "statutory/eti_tables.h"

namespace startup {

void initProgramValues()
{
    InitProgramFolder();
    // Reads ProgramFolder, so InitProgramFolder must have run first.
    TSession::SetDefaultLockFolder(ProgramFolder);
    VersionLabel = QStringLiteral("2023a");
}

void installRules(TFormdata& formdata)
{
    employees::installRules(formdata);
    paysheet::installRules(formdata);
    payrun::installRules(formdata);
    statutory::eti::installRules(formdata);
    clocks::installRules(formdata);
}

void writeTemplates(const QString& programFolder, Dialogs& dialogs)
{
    try {
        catalogue::writeMissingTemplates(programFolder);
        // An empty code list (of an earlier start) gets the source codes, so the code lookups
        // and the certificates find them.
        catalogue::fillEmptySourceCodes(programFolder);
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
}

bool engSwitch(const QStringList& parameters)
{
    // Only the first parameter counts, in any case: "/eng" matches, but "/ENG" in second place
    // does not.
    return !parameters.isEmpty() && parameters.first().toUpper() == QStringLiteral("/ENG");
}

void applySessionFile(TSession& session, const QString& programFolder)
{
    const QString path = sys::findNoCase(programFolder, QStringLiteral("BDESession.txt"));
    if (!path.isEmpty()) {
        const QStringList lines = sys::readTextLines(path);
        // An empty file is treated like an empty first line: the directory is set to an empty
        // string.
        session.SetNetFileDir(lines.isEmpty() ? QString() : lines.first());
    }
    session.Open();
}

bool sameDrive(const QString& dataFolder, const QString& programFolder)
{
    struct stat a
    {
    }, b{};
    if (::stat(QFile::encodeName(dataFolder).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(programFolder).constData(), &b) != 0)
        return false;
    // stat gives the number of the device each folder lies on; equal numbers mean the same file
    // system.
    return a.st_dev == b.st_dev;
}

void runFirstDisplay(FirstDisplayHost& host, const QString& dataFolder, const QString& programFolder,
                     Dialogs& dialogs)
{
    try {
        host.fetchUpdates();
        host.setStatusLine(UpgradeStatus);
        host.upgradeData();
        host.setDriveButtonsEnabled(sameDrive(dataFolder, programFolder));
        host.setStatusLine(update::CheckingStatus);
    } catch (const std::exception& e) {
        // No status line may go on saying that a check runs once it has stopped.
        host.setStatusLine(QString());
        showError(dialogs, e);
        return;
    }
    // The notice has its own try because the data is already upgraded by now, so its failure need
    // not keep the user from working.
    try {
        host.showNotice();
    } catch (const std::exception& e) {
        host.setStatusLine(QString());
        showError(dialogs, e);
    }
    host.setSelectPayrollEnabled(true);
}

void closePayroll(TFormdata* formdata, TMainFormState& state, const QString& programFolder)
{
    // May be null, in which case only the cache, the current directory and the state are reset.
    if (formdata)
        formdata->closeAll();
    // The next payroll must not see this one's pay items.
    AccountSetupCache.Clear();
    if (!programFolder.isEmpty())
        QDir::setCurrent(programFolder);
    state.SetStelsel(QString());
    state.SetGebruiker(QString());
}

} // namespace startup
