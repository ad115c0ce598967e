#include "employee_screens.h"

#include "TFormIndiens.h"
#include "TFormSwartlys.h"
#include "TKontrakteForm.h"
#include "TOnderhoud.h"
#include "TTabbedBeplanDlg.h"
#include "TTabbedKrimDlg.h"
#include "TTabbedRekordsDlg.h"
#include "TTabbedevalueerDlg.h"
#include "data/main_command.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employee_form_hooks.h"
#include "employees/blacklist.h"
#include "employees/enrolment.h"
#include "platform/ui/dialogs.h"

namespace employees {

void registerScreens(ScreenRegistry& registry, EmployeeFormContext context)
{
    registry.registerScreen(
        MainCommand::EnrolmentPersonalData,
        preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) { runEmployeeForm(d, show); },
                        [context](QWidget* parent) {
                            TFormIndiens form(context.mayReadConfidential, parent);
                            form.industryCodesPage = context.industryCodesPage;
                            form.exec();
                        }));
    registry.registerScreen(MainCommand::ServiceContracts, Screen{{}, [](QWidget* parent) {
                                                               TKontrakteForm form(parent);
                                                               form.exec();
                                                           }});
    registry.setForm(MainCommand::BlackList, [](QWidget* parent) {
        TFormSwartlys form(ProgramFolder, parent);
        form.exec();
    });
    installBlacklistHooks();

    // The personnel dialogs of the hidden commands.
    registry.registerScreen(MainCommand::PersonnelRecords,
                            preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) {
                                runPersonnelRecords(d, show);
                            },
                                            runPersonnelRecordsDialog));
    registry.registerScreen(MainCommand::ManpowerPlanning, {{}, runManpowerPlanningDialog});
    registry.registerScreen(MainCommand::InterviewSheets, {{}, runInterviewDialog});
    registry.registerScreen(MainCommand::Evaluations, {{}, runEvaluationDialog});
    registry.registerScreen(MainCommand::ConfidentialRecords, {{}, runConfidentialDialog});
}

void installBlacklistHooks()
{
    FormHooks.blacklistEmployee = [](TFormIndiens&) {
        TFormdata& d = *Formdata();
        listEmployee(d.Table12, d.Tablemagt, ProgramFolder, MainForm()->Gebruiker(), dialogs());
    };
    FormHooks.checkBlacklisted = [](TFormIndiens&) {
        checkEmployee(Formdata()->Table12, ProgramFolder, dialogs());
    };
}

} // namespace employees
