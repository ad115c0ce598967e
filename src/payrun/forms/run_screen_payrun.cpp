/*
 * Puts the pay run's commands on the run screen and carries out two of them, the process run and
 * the period close. Registration pairs each item with a function that is handed the live screen
 * when the item is chosen. The two commands wrap the screen's bar, label and buttons in callbacks,
 * so prepareProcess and closePeriod report to the screen without being given it. Both use
 * ProgressBar1 and Label97 for their progress.
 */
#include "run_screen_payrun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "TSkillsForm.h"
#include "TVerwerkWizForm.h"
#include "TWaarskuwingForm.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "data/run_screen_registry.h"
#include "payrun/period_close.h"
#include "payrun/process_command.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace payrun {

void registerRunScreen(RunScreenRegistry& items)
{
    items.addItem({"MENU", 150, "Verwerk1", "Verwerk en druk opsommings", "Process and print summary",
                   processFromRunScreen});
    items.addItem({"MENU", 160, "Possluitperiodeaf1", "Pos = sluit periode af", "Update current period",
                   closePeriodFromRunScreen});
    items.addItem({"MENU", 170, "OnthouomterugsteunvoorPos1", "Onthou om te rugsteun net voor Pos",
                   "Backup to FLASH DRIVE", [](TFormbstaat&) { dialogs().information(BackupReminder); }});
    // Shares its handler with Verwerk1 above, so a change to processFromRunScreen reaches both
    // items.
    items.addItem({"", 50, "VERWERKPROCESS1", "VERWERK/PROCESS", "", processFromRunScreen});
    // Shown disabled, as it always was; its command stays behind it.
    items.addItem({"MENU/Verslaeslegsvirhuidigeperiode1", 100, "Vaardigheidsheffing1", "Vaardigheidsheffing", "",
                   [](TFormbstaat& screen) {
                       // A cancelled printer setup ends the command before the form is built.
                       if (!dialogs().printSetup(QStringLiteral("Vaardigheidsheffing")))
                           return;
                       TSkillsForm form(&screen);
                       form.exec();
                   },
                   false});
    registerTaxAdjustment(items);
    registerLeaveFile(items);
    registerHistoryCommands(items);
    registerPaysheetHistory(items);
}

void processFromRunScreen(TFormbstaat& screen)
{
    const ProcessProgress progress{[&](int maximum) { screen.startProgress(maximum); },
                                   [&] { screen.ProgressBar1->StepIt(); },
                                   [&](const QString& status) {
                                       screen.Label97->setText(status);
                                       screen.Label97->show();
                                   },
                                   [&] {
                                       screen.ProgressBar1->hide();
                                       screen.Label97->hide();
                                   }};
    // A refusal returns here, before CDS_StelselInfo is closed and the window state is touched, so
    // there is nothing to undo.
    if (!prepareProcess(*Formdata(), dialogs(), screen.Edit12->text(), MainForm()->Eng, progress))
        return;
    screen.CDS_StelselInfo.Close();
    // Out of the way while the wizard runs, and back however it ends; hiding a modal dialog
    // would end it.
    const Qt::WindowStates was = screen.windowState();
    screen.setWindowState(was | Qt::WindowMinimized);
    // Declared before the wizard and so run after the wizard is destroyed, also when an exception
    // leaves this function.
    const sys::ScopeExit back([&] {
        screen.setWindowState(was);
        screen.activateWindow();
    });
    // The parent is the screen's own parent, because the screen itself is minimised while the
    // wizard runs.
    TVerwerkWizForm wizard(screen.parentWidget());
    wizard.exec();
}

void closePeriodFromRunScreen(TFormbstaat& screen)
{
    PeriodCloseSteps steps;
    steps.checkDebtTable = [&] { screen.Button6Click(); };
    // The warning form receives the continuation in its post member. exec blocks, so this step
    // returns to closePeriod after the dialog has ended.
    steps.warn = [&](const std::function<void()>& proceed) {
        TWaarskuwingForm warning(&screen);
        warning.post = proceed;
        warning.exec();
    };
    steps.post = [&] { screen.BitBtn19Click(); };
    steps.showReset = [&](int rows) {
        screen.startProgress(rows);
        screen.Label97->setText(ResetStatus);
        screen.Label97->show();
        // Gives the label and the bar a chance to paint before the reset goes on.
        dialogs().processMessages();
    };
    steps.stepReset = [&] { screen.ProgressBar1->StepIt(); };
    steps.hideReset = [&] {
        screen.ProgressBar1->hide();
        screen.Label97->hide();
    };
    // Only a true result closes the screen; otherwise it stays open for the user.
    if (closePeriod(*Formdata(), dialogs(), screen.CheckBox11->isChecked(), steps))
        screen.close();
}

} // namespace payrun
