// The run screen's commands that write posted figures outside the period posting: the tax
// differences alone, and the payment history of a period again from its posted paysheets.
#include "data/formdata.h"
#include "data/run_screen_registry.h"
#include "payrun/history_rebuild.h"
#include "payrun/tax_difference_posting.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"
#include "run_screen_payrun.h"

namespace payrun {

namespace {

void rebuildFromRunScreen(TFormbstaat& screen)
{
    PostingProgress progress;
    progress.show = [&screen](int maximum) { screen.startProgress(maximum); };
    progress.step = [&screen] {
        screen.ProgressBar1->StepIt();
        dialogs().processMessages();
    };
    progress.hide = [&screen] { screen.ProgressBar1->hide(); };
    rebuildHistory(*Formdata(), dialogs(), progress);
}

} // namespace

void registerHistoryCommands(RunScreenRegistry& items)
{
    items.addItem({"MENU/Spesialeformulesenfunksies1", 80, "Posbelastingverskilleallenliknadietransaksieler1",
                   QStringLiteral("Pos belasting verskille alleenlik na die transaksie l\u00eaer"), "",
                   [](TFormbstaat&) { postTaxDifferences(*Formdata(), dialogs()); }});
    items.addMenu({"MENU", 137, "PaymentHistory1", "Payment History", ""});
    items.addItem({"MENU/PaymentHistory1", 10, "RebuildHistoryfromPaysheets1", "Rebuild History from Paysheets", "",
                   rebuildFromRunScreen});
}

} // namespace payrun
