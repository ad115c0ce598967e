// The run screen's commands that write posted figures outside the period posting: the tax
// differences alone, and the payment history of a period again from its posted paysheets.
#include <QAction>
#include <QMenu>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "payrun/history_rebuild.h"
#include "payrun/tax_difference_posting.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

// Finds the special submenu by its object name, never by its title, and makes it only when it is
// missing. buildLaunchers looks up the same name, so either builder may run first and both fill
// one submenu. Changing the name in one place alone would leave the menu with two submenus of the
// same title.
void TFormbstaat::buildHistoryMenu(QMenu* menu)
{
    QMenu* special = menu->findChild<QMenu*>(QStringLiteral("Spesialeformulesenfunksies1"));
    if (!special) {
        special = menu->addMenu(QStringLiteral("Spesiale formules en funksies"));
        special->setObjectName(QStringLiteral("Spesialeformulesenfunksies1"));
    }
    Posbelastingverskilleallenliknadietransaksieler1 =
        special->addAction(QStringLiteral("Pos belasting verskille alleenlik na die transaksie l\u00eaer"));
    Posbelastingverskilleallenliknadietransaksieler1->setObjectName(
        QStringLiteral("Posbelastingverskilleallenliknadietransaksieler1"));
    connect(Posbelastingverskilleallenliknadietransaksieler1, &QAction::triggered, this,
            [this] { guarded([this] { Posbelastingverskilleallenliknadietransaksieler1Click(); }); });

    QMenu* history = menu->addMenu(QStringLiteral("Payment History"));
    history->setObjectName(QStringLiteral("PaymentHistory1"));
    RebuildHistoryfromPaysheets1 = history->addAction(QStringLiteral("Rebuild History from Paysheets"));
    RebuildHistoryfromPaysheets1->setObjectName(QStringLiteral("RebuildHistoryfromPaysheets1"));
    connect(RebuildHistoryfromPaysheets1, &QAction::triggered, this,
            [this] { guarded([this] { RebuildHistoryfromPaysheets1Click(); }); });
}

void TFormbstaat::Posbelastingverskilleallenliknadietransaksieler1Click()
{
    payrun::postTaxDifferences(*Formdata(), dialogs());
}

void TFormbstaat::RebuildHistoryfromPaysheets1Click()
{
    // The three callbacks capture the form, so rebuildHistory can drive ProgressBar1 without
    // knowing this screen. It supplies the maximum itself through show.
    payrun::PostingProgress progress;
    progress.show = [this](int maximum) { startProgress(maximum); };
    // Messages are handled after every step here, while BitBtn9Click, with the same bar, does so
    // only at each hundredth position.
    progress.step = [this] {
        ProgressBar1->StepIt();
        dialogs().processMessages();
    };
    // Hiding is left to rebuildHistory as well; nothing after the call takes the bar away.
    progress.hide = [this] { ProgressBar1->hide(); };
    payrun::rebuildHistory(*Formdata(), dialogs(), progress);
}
