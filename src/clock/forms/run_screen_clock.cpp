/*
 * Hooks the two clock forms into the run screen. Registration hands over plain functions that are
 * called later with the screen the user is on, and each builds its form on the stack from the
 * shared Formdata, the dialogs and the screen's folders.
 */
#include "run_screen_clock.h"

#include "TForm5000A.h"
#include "TForm5000B.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/run_screen_registry.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/ui/dialogs.h"

namespace clocks {

namespace {

// Worked out at each click, so the form gets the payroll folder the screen has at that moment.
clocks::ClockFolders foldersOf(const TFormbstaat& screen) { return {ProgramFolder, screen.payrollFolder()}; }

// The form over the screen, modal, freed when it closes.
void N5000ABiometrieseKlok1Click(TFormbstaat& screen)
{
    TForm5000A form(*Formdata(), dialogs(), foldersOf(screen), &screen);
    form.exec();
}

void N5000BBiometrieseKlok1Click(TFormbstaat& screen)
{
    TForm5000B form(*Formdata(), dialogs(), foldersOf(screen), &screen);
    form.exec();
}

} // namespace

void registerRunScreen(RunScreenRegistry& items)
{
    items.addItem({"MENU/ClockDataProcessing1", 10, "N5000ABiometrieseKlok1", "5000A Biometric Clock", {},
                   N5000ABiometrieseKlok1Click});
    items.addItem({"MENU/ClockDataProcessing1", 20, "N5000BBiometrieseKlok1", "5000B Biometriese Klok", {},
                   N5000BBiometrieseKlok1Click});
    // Reuses the menu item's function. It returns true however the form was closed, because the
    // result of exec() is not passed on.
    items.setDialog(RunScreenDialog::ClockDownload, [](TFormbstaat& screen) {
        N5000ABiometrieseKlok1Click(screen);
        return true;
    });
}

} // namespace clocks
