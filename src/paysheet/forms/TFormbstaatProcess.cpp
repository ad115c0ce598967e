/*
 * Runs the processing wizard in two stages: a preparation step that reports through the screen's
 * progress bar and label, then the modal wizard over the minimised screen. A preparation that
 * returns false ends the command before the data set is closed or the window touched.
 */
#include <QLabel>
#include <QLineEdit>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "payrun/forms/TVerwerkWizForm.h"
#include "payrun/process_command.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

void TFormbstaat::Verwerk1Click()
{
    const payrun::ProcessProgress progress{[this](int maximum) { startProgress(maximum); },
                                           [this] { ProgressBar1->StepIt(); },
                                           [this](const QString& status) {
                                               Label97->setText(status);
                                               Label97->show();
                                           },
                                           [this] {
                                               ProgressBar1->hide();
                                               Label97->hide();
                                           }};
    if (!payrun::prepareProcess(*Formdata(), dialogs(), Edit12->text(), MainForm()->Eng, progress))
        return;
    CDS_StelselInfo.Close();
    // Out of the way while the wizard runs, and back however it ends; hiding a modal dialog
    // would end it.
    const Qt::WindowStates was = windowState();
    // Adding the flag to the old state keeps a maximised window's own flag, and `was` still holds
    // the state to go back to.
    setWindowState(was | Qt::WindowMinimized);
    // Declared before the wizard, so it runs after the wizard is destroyed.
    const sys::ScopeExit back([&] {
        setWindowState(was);
        activateWindow();
    });
    TVerwerkWizForm wizard(parentWidget());
    wizard.exec();
}
