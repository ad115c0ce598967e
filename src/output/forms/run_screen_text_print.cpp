// The text pay statements for dot-matrix printers on the run screen: the print command behind two
// hidden menu items and the reprint of stored pay sheets.
#include <QGroupBox>

#include "TBSOpsies.h"
#include "THerdrukForm.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/run_screen_registry.h"
#include "output/text_print.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"
#include "run_screen_output.h"

namespace output {

namespace {

void printTextFromRunScreen(TFormbstaat& screen)
{
    PendingEdit::writeAll(&Formdata()->Table16);
    const TextPrintContext context{ProgramFolder, MainForm()->Eng, screen.CDS_BSOpsies, [&screen] {
                                       TBSOpsies options(screen.CDS_BSOpsies, &screen);
                                       options.PaySheetTypeGroup->hide();
                                       return options.exec() == QDialog::Accepted;
                                   }};
    printTextStatements(*Formdata(), dialogs(), context);
}

void reprintFromRunScreen(TFormbstaat& screen)
{
    THerdrukForm form(Formdata()->Table16.DatabaseName(), ProgramFolder, MainForm()->Eng, &screen);
    form.exec();
}

} // namespace

void registerTextPrint(RunScreenRegistry& items)
{
    // Hidden in both wage-procedure menus, each caption fixed.
    items.addItem({"MENU/Basieseloonprosedures1", 70, "Drukloonkoevertebetaalstate1",
                   "Druk loonkoeverte / betaalstate", "", printTextFromRunScreen, true, "", "", false});
    items.addItem({"MENU/Basicwageprocedures1", 110, "Drukloonkoevertebetaalstate1", "Print pay envelopes", "",
                   printTextFromRunScreen, true, "", "", false});
    items.addItem({"MENU/Spesialeformulesenfunksies1", 90, "HerdrukvanA5Teksstate1", "Herdruk van A5 Teksstate",
                   "", reprintFromRunScreen});
}

} // namespace output
