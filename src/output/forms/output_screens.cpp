/*
 * Ties the main window's report commands to modal dialogs, each created when its command runs and
 * destroyed when it closes.
 */
#include "output_screens.h"

#include "TFormExcelExport.h"
#include "TFormkrit.h"
#include "data/main_command.h"
#include "data/screens.h"

namespace output {

void registerScreens(ScreenRegistry& registry)
{
    // These six commands share one handler that captures nothing, so TFormkrit is not told here
    // which of them was chosen.
    for (MainCommand command :
         {MainCommand::ReportMainSummary, MainCommand::ReportSummaryPerEmployee, MainCommand::ReportDetailedEmployee,
          MainCommand::ReportSummaryPerAccount, MainCommand::ReportDaysAndHoursWorked,
          MainCommand::ReportDetermineSickLeave})
        registry.setForm(command, [](QWidget* parent) {
            TFormkrit options(parent);
            options.exec();
        });
    // Opens and closes its own tables.
    registry.setForm(MainCommand::ExportToExcel, [](QWidget* parent) {
        TFormExcelExport dialog(parent);
        dialog.exec();
    });
}

} // namespace output
