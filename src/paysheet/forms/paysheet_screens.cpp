#include "paysheet_screens.h"

#include <QLineEdit>

#include "TFormbstaat.h"
#include "TTabbedSkuldDlg.h"
#include "app/command_access.h" // the command names only
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/run_screen.h"

namespace paysheet {

void registerScreens(ScreenRegistry& registry)
{
    const auto prepared = [](RunScreen screen) {
        return [screen](TFormdata& d, const ScreenContext& c, const Screen::Show& show) {
            runPayrollScreen(d, c.dialogs, screen, c.dataFolder, show);
        };
    };
    registry.registerScreen(MainCommand::WageRun, preparingTables(prepared(RunScreen::WageRun), [](QWidget* parent) {
                                TFormbstaat screen(parent);
                                screen.Edit51->setText(MainForm()->Stelsel());
                                screen.exec();
                            }));
    // The clock download runs over the screen without showing it.
    registry.registerScreen(MainCommand::ProcessClockData,
                            preparingTables(prepared(RunScreen::ClockDownload), [](QWidget* parent) {
                                TFormbstaat screen(parent);
                                screen.Edit51->setText(MainForm()->Stelsel());
                                if (ClockDownloadForm)
                                    ClockDownloadForm(screen);
                            }));
    // The debt-ledger dialog opens on no account of its own.
    const auto onNoAccount = [](const ScreenContext&, const Screen::Show& show) {
        LedgerAccountType = 0;
        show();
    };
    registry.registerScreen(MainCommand::ConsolidateLoans, {onNoAccount, [](QWidget*) {
                                                                if (TabbedSkuldDlg)
                                                                    TabbedSkuldDlg->exec();
                                                            }});
}

} // namespace paysheet
