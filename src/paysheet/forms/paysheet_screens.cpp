#include "paysheet_screens.h"

#include <QLineEdit>

#include "TFormToedeel.h"
#include "TFormbstaat.h"
#include "TTabbedSkuldDlg.h"
#include "data/main_command.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/formdata.h"
#include "data/screens.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/run_screen.h"

namespace paysheet {

void registerScreens(ScreenRegistry& registry, const RunScreenRegistry& runScreen)
{
    const auto prepared = [](RunScreen screen) {
        return [screen](TFormdata& d, const ScreenContext& c, const Screen::Show& show) {
            runPayrollScreen(d, c.dialogs, screen, c.dataFolder, show);
        };
    };
    const RunScreenRegistry* items = &runScreen;
    registry.registerScreen(MainCommand::WageRun, preparingTables(prepared(RunScreen::WageRun), [items](QWidget* parent) {
                                TFormbstaat screen(*items, parent);
                                screen.Edit51->setText(MainForm()->Stelsel());
                                screen.exec();
                            }));
    // The clock download runs over the screen without showing it.
    registry.registerScreen(MainCommand::ProcessClockData,
                            preparingTables(prepared(RunScreen::ClockDownload), [items](QWidget* parent) {
                                TFormbstaat screen(*items, parent);
                                screen.Edit51->setText(MainForm()->Stelsel());
                                screen.runDialog(RunScreenDialog::ClockDownload);
                            }));
    // The costing over the company record, the periods, the paysheet, the employees, the work groups
    // and the departments; the pay items fill the cache that the cash portions are worked from.
    registry.registerScreen(
        MainCommand::Allocations,
        preparingTables(
            [](TFormdata& d, const ScreenContext&, const Screen::Show& show) {
                screens::showThen(
                    [&] {
                        screens::openAll({&d.Tablemagt, &d.Table6, &d.Table16, &d.Table12, &d.Table4, &d.Table9, &d.Table1});
                        AccountSetupCache.Fill(d.Table1);
                        show();
                    },
                    [&d] {
                        screens::closeAll({&d.Table50, &d.Table51, &d.Table52, &d.Table53, &d.Tablemagt, &d.Table6,
                                           &d.Table16, &d.Table12, &d.Table4, &d.Table9, &d.Table1});
                        screens::employeesOnIndex(d.Table12, QStringLiteral("Numeries"));
                    });
            },
            [](QWidget* parent) {
                TFormToedeel form(ProgramFolder + QLatin1Char('/') + MainForm()->Stelsel(), parent);
                form.exec();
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
