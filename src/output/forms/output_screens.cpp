#include "output_screens.h"

#include "TFormkrit.h"
#include "app/command_access.h" // the command names only
#include "data/screens.h"

namespace output {

void registerScreens(ScreenRegistry& registry)
{
    for (MainCommand command :
         {MainCommand::ReportMainSummary, MainCommand::ReportSummaryPerEmployee, MainCommand::ReportDetailedEmployee,
          MainCommand::ReportSummaryPerAccount, MainCommand::ReportDaysAndHoursWorked,
          MainCommand::ReportDetermineSickLeave})
        registry.setForm(command, [](QWidget* parent) {
            TFormkrit options(parent);
            options.exec();
        });
}

} // namespace output
