#include "paysheet_screens.h"

#include "app/command_access.h" // the command names only
#include "data/globals.h"
#include "paysheet/run_screen.h"

namespace paysheet {

void registerScreens(ScreenRegistry& registry)
{
    // The payroll run screen and the clock download come with their own work; until then the
    // commands check the period and prepare and close the screen's tables.
    const std::pair<MainCommand, RunScreen> runScreens[] = {
        {MainCommand::WageRun, RunScreen::WageRun},
        {MainCommand::ProcessClockData, RunScreen::ClockDownload}};
    for (const auto& [command, screen] : runScreens) {
        registry.registerScreen(command, preparingTables([screen](TFormdata& d, const ScreenContext& c,
                                                                  const Screen::Show& show) {
                                    runPayrollScreen(d, c.dialogs, screen, c.dataFolder, show);
                                }));
    }
    // The debt-ledger dialog opens on no account of its own.
    const auto onNoAccount = [](const ScreenContext&, const Screen::Show& show) {
        LedgerAccountType = 0;
        show();
    };
    registry.registerScreen(MainCommand::ConsolidateLoans, {onNoAccount, {}});
}

} // namespace paysheet
