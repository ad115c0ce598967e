// The run screen's tax adjustment command: the selection ranges first, then the adjustment over
// the minimised screen.
#include <QCheckBox>
#include <QGroupBox>

#include "TFormherstel.h"
#include "data/run_screen_registry.h"
#include "output/forms/TBSOpsies.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/system/scope_exit.h"
#include "run_screen_payrun.h"

namespace payrun {

void adjustTaxFromRunScreen(TFormbstaat& screen)
{
    const sys::ScopeExit closeOptions([&] { screen.CDS_BSOpsies.Close(); });
    {
        // Only the selection ranges are chosen here.
        TBSOpsies options(screen.CDS_BSOpsies, &screen);
        options.PaySheetTypeGroup->hide();
        options.PeriodGroup->hide();
        options.DirectPrintCheck->hide();
        if (!options.exec())
            return;
    }
    screen.CDS_StelselInfo.Close();
    // Out of the way while the adjustment runs, and back however it ends; hiding a modal dialog
    // would end it.
    const Qt::WindowStates was = screen.windowState();
    screen.setWindowState(was | Qt::WindowMinimized);
    const sys::ScopeExit back([&] {
        screen.setWindowState(was);
        screen.activateWindow();
    });
    TFormherstel adjustment(screen.parentWidget());
    adjustment.exec();
}

void registerTaxAdjustment(RunScreenRegistry& items)
{
    // The same command in the Afrikaans and the English wage-procedure menus, each caption fixed.
    items.addItem({"MENU/Basieseloonprosedures1", 60, "Belastingaanpassing1", "Belasting aanpassing", "",
                   adjustTaxFromRunScreen});
    items.addItem({"MENU/Basicwageprocedures1", 100, "Taxadjustments1", "Tax adjustments", "",
                   adjustTaxFromRunScreen});
}

} // namespace payrun
