#include "app_screens.h"

#include "TBackupForm.h"
#include "TFormwagw.h"
#include "TMainForm.h"
#include "TMainFormChecker.h"
#include "TPasswordDlg.h"
#include "TSkepDlg.h"
#include "TTabbedOpstelDlg.h"
#include "TTerugVoeringForm.h"
#include "TUitwisDlg.h"

#include "app/command_access.h"
#include "app/main_commands.h"
#include "data/main_state.h"
#include "data/screens.h"
#include "platform/system/secret_store.h"

namespace {

template <class Form> void showModal(QWidget* parent)
{
    Form form(parent);
    form.exec();
}

} // namespace

void registerAppScreens(ScreenRegistry& registry, TMainForm& window)
{
    using namespace main_commands;
    TMainForm* main = &window;

    // Creating, deleting and the blacklist work outside any payroll: the open one is closed first.
    const auto afterClosingThePayroll = [main](const ScreenContext&, const Screen::Show& show) {
        main->ClosePayroll1Click();
        show();
    };
    const auto newPayrollWizard = [main](QWidget* parent) {
        TSkepDlg wizard(main, parent);
        wizard.exec();
    };
    registry.registerScreen(MainCommand::CreatePayroll, {afterClosingThePayroll, newPayrollWizard});
    registry.registerScreen(MainCommand::DeletePayroll, {afterClosingThePayroll, showModal<TUitwisDlg>});
    registry.registerScreen(MainCommand::BlackList, {afterClosingThePayroll, {}});

    const auto companySetup = [main](QWidget* parent) {
        TTabbedOpstelDlg setup(parent, main->dataFolder, sys::SecretStore(main->secretKeyFile));
        setup.exec();
    };
    const auto users = [main](QWidget* parent) {
        TFormwagw users(parent);
        users.ClosePayroll = [main] { main->ClosePayroll1Click(); };
        users.exec();
    };
    registry.registerScreen(MainCommand::BackupRestore, {{}, showModal<TBackupForm>});
    registry.registerScreen(MainCommand::FixKeyViolations, {{}, showModal<TMainFormChecker>});
    registry.registerScreen(MainCommand::CompanyInformation, {{}, companySetup});
    registry.registerScreen(MainCommand::ChangePasswords, {{}, users});
    registry.registerScreen(MainCommand::ChangeUser, {{}, showModal<TPasswordDlg>});
    registry.registerScreen(MainCommand::Feedback, {{}, showModal<TTerugVoeringForm>});

    // The dialog sets ExitPayRoll when it has duplicated the payroll; a stale value must not
    // close it.
    const auto closingADuplicatedPayroll = [main](const ScreenContext&, const Screen::Show& show) {
        MainForm()->ExitPayRoll = false;
        show();
        if (MainForm()->ExitPayRoll) {
            MainForm()->ExitPayRoll = false;
            main->ClosePayroll1Click();
        }
    };
    registry.registerScreen(MainCommand::Irp5Submissions, {closingADuplicatedPayroll, {}});

    for (MainCommand command : allMainCommands()) {
        if (commandReportKind(command) != 0)
            registry.registerScreen(command, preparingTables([command](TFormdata& d, const ScreenContext&,
                                                                       const Screen::Show& show) {
                                        runReport(d, command, show);
                                    }));
    }
    registry.registerScreen(MainCommand::ReportAttendanceRegisters,
                            preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) {
                                runAttendanceRegisters(d, show);
                            }));
}
