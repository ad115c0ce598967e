// The run screen's ways to the quick-entry form: the items in both wage-procedure menus (the
// top-level "SPOED/SPEED" is the frame's own) and the dialog the frame's button "Enter Leave
// Taken" opens. The launcher sets the page first; the form lives while it is shown.
#include "TSpoedForm.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/run_screen_registry.h"
#include "hours_screens.h"
#include "paysheet/forms/TFormbstaat.h"

namespace hours {

void openQuickEntry(TFormbstaat& screen)
{
    TSpoedForm form(&screen, *Formdata());
    form.exec();
}

void registerRunScreen(RunScreenRegistry& items)
{
    items.setDialog(RunScreenDialog::QuickEntry, [](TFormbstaat& screen) {
        openQuickEntry(screen);
        return true;
    });
    const auto fromMenu = [](TFormbstaat& screen) {
        QuickEntryPage = 1;
        openQuickEntry(screen);
    };
    items.addItem({"MENU/Basieseloonprosedures1", 5, "Spoedinskrywing1", "Spoed inskrywings = doen lone en verlof", "",
                   fromMenu});
    items.addItem({"MENU/Basicwageprocedures1", 5, "Speedentries1", "Speed entries and Leave", "", fromMenu});
}

} // namespace hours
