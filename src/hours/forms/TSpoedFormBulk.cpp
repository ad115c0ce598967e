// The quick-entry form's bulk commands: thin handlers over hours/bulk_commands.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "TFormHoursWorkedChoice.h"
#include "TSpoedForm.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/forms/TVerhoging.h"
#include "hours/bulk_commands.h"
#include "hours/quick_entry.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {

// ProgressBar2 shown for a command and hidden again.
hours::BulkProgress formBar(QProgressBar* bar)
{
    // The bar is captured as a raw pointer, so it must outlive the returned callbacks. With a
    // maximum of 3 the range is 0 to 3 and three steps fill the bar. The last callback puts the
    // value back to 0 before hiding, so no old progress is left on the bar.
    return {[bar](int maximum) {
                bar->setRange(0, maximum);
                bar->setValue(0);
                bar->show();
            },
            [bar] { bar->setValue(bar->value() + 1); },
            [bar] {
                bar->setValue(0);
                bar->hide();
            }};
}

} // namespace

// Needs the buttons and grids to exist already. Call it once per form: a second call would connect
// each button again, and one click would then run its command twice.
void TSpoedForm::bindBulkCommands()
{
    // One lambda wires each button from a pointer to its handler. The handler runs inside guarded,
    // so new commands should be added through bind and not connected directly. Passing this as the
    // context object ends the connection when the form is destroyed.
    const auto bind = [this](QPushButton* b, void (TSpoedForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(CarryBalancesButton, &TSpoedForm::BitBtn1Click);
    bind(AmountForAllButton, &TSpoedForm::BitBtn2Click);
    bind(TariffForAllButton, &TSpoedForm::BitBtn3Click);
    bind(BetaalButton, &TSpoedForm::BitBtn4Click);
    bind(BetaalNieButton, &TSpoedForm::BitBtn5Click);
    bind(OmgekeerdButton, &TSpoedForm::BitBtn6Click);
    AmountForAllButton->setToolTip(QStringLiteral("Slegs vir geselekteerde persone"));
    TariffForAllButton->setToolTip(QStringLiteral("Slegs vir geselekteerde persone"));
    BetaalButton->setToolTip(QStringLiteral("Vir die geselkteerde persone, maak almal \"Betaal\""));
    BetaalNieButton->setToolTip(QStringLiteral("Vir die geselekteerde persone, maak almal \"Betaal nie\""));
    OmgekeerdButton->setToolTip(QStringLiteral("Vir geselekteerde persone, keer die \"Betaal\" status om"));

    // The action is a child of the widget it is added to and is deleted with it. The parameter is
    // called grid but takes any widget; given a QMenu, the action becomes an entry of that menu.
    // The object name is set apart from the caption, so a caption can change without affecting a
    // lookup by name.
    const auto item = [this](QWidget* grid, const QString& caption, void (TSpoedForm::*handler)(),
                             const char* name) {
        auto* a = new QAction(caption, grid);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
        grid->addAction(a);
        return a;
    };
    // The quantities grid: the hours-worked column.
    auto* eti = new QAction(QStringLiteral("ETI Hrs - column"), VGrid1);
    eti->setObjectName(QStringLiteral("ETIHrscolumn1"));
    // The submenu is a child of the grid, which deletes it; the two items below are added to this
    // menu and not to the grid itself.
    auto* etiMenu = new QMenu(VGrid1);
    eti->setMenu(etiMenu);
    VGrid1->addAction(eti);
    item(etiMenu, QStringLiteral("Fill column with specific account hours"), &TSpoedForm::Fillcolumnwith1Click,
         "Fillcolumnwith1");
    item(etiMenu, QStringLiteral("Fill column with a number"), &TSpoedForm::MaakuregewerkHoev1Hoev2Hoev31Click,
         "MaakuregewerkHoev1Hoev2Hoev31");
    // The tariffs grid.
    item(TGrid1, QStringLiteral("Change \"Betaal\" status"), &TSpoedForm::WysigBetaalstatus1Click, "WysigBetaalstatus1");
    item(TGrid1, QStringLiteral("Increase tariff1 - add an amount"), &TSpoedForm::Verhoogtarief1metnbedrag1Click,
         "Verhoogtarief1metnbedrag1");
    item(TGrid1, QStringLiteral("increase tariff1 - percentage wise"), &TSpoedForm::Verhoogtarief1metnpersentasie1Click,
         "Verhoogtarief1metnpersentasie1");
    item(TGrid1, QStringLiteral("Post new tariffs to personnel file and update overtime rates"),
         &TSpoedForm::Postariewenapersoneelleggerenopdateeroortydtariewe1Click,
         "Postariewenapersoneelleggerenopdateeroortydtariewe1");
    // The piece-work grid.
    DBGrid8->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Under the actions policy set above, Qt builds the right-click menu from the actions added to
    // the grid, so this item needs no popup code.
    item(DBGrid8, QStringLiteral("Fill PieceWHrs with a number"), &TSpoedForm::Fill1Click, "Fill1");
}

// With no current item this is an empty string, and RekList->currentRow() is then -1. The commands
// that take both values receive that pair, so a row of -1 has to be expected there.
QString TSpoedForm::selectedItemDescription() const
{
    const QListWidgetItem* current = RekList->currentItem();
    return current ? current->text() : QString();
}

void TSpoedForm::BitBtn1Click()
{
    // The shared "Status" window, freed on every way out.
    struct Status
    {
        // The form stays null until progress.show runs, and deleting null does nothing, so a
        // command that stops before showing progress also leaves cleanly. The shared pointer is
        // cleared as well, because it would otherwise point at a deleted window.
        TProgressForm* form = nullptr;
        ~Status()
        {
            delete form;
            ProgressForm = nullptr;
        }
    } status;
    // The callbacks hold references to status and to this frame, so they are usable only during
    // the carryBalances call below.
    hours::BulkProgress progress;
    progress.show = [&](int maximum) {
        status.form = new TProgressForm(this);
        ProgressForm = status.form;
        status.form->show();
        status.form->Progress->SetMax(maximum);
    };
    // Needs progress.show to have run first, since it uses status.form unchecked. Messages are
    // processed after each step so that the window repaints while the loop holds the main thread.
    progress.step = [&] {
        status.form->Progress->StepIt();
        dialogs().processMessages();
    };
    hours::carryBalances(d, dialogs(), period, MainForm()->Eng, RekList->currentRow(), selectedItemDescription(),
                         progress);
}

void TSpoedForm::BitBtn2Click()
{
    // The callback switches the paysheet table's link to its controls: true turns it on, false
    // turns it off. The command itself decides when to call it, so a long run need not redraw the
    // grids for each row.
    hours::amountForAll(d, dialogs(), period, MainForm()->Eng, RekList->currentRow(), selectedItemDescription(),
                        [this](bool on) { on ? d.Table16.EnableControls() : d.Table16.DisableControls(); });
}

void TSpoedForm::BitBtn3Click()
{
    hours::tariffForAll(d, dialogs(), period, MainForm()->Eng, RekList->currentRow(), selectedItemDescription(),
                        [this](bool on) { on ? d.Table16.EnableControls() : d.Table16.DisableControls(); });
}

// This handler and the next two run the same command and differ only in the PayStatusChange value,
// so a change to the row handling belongs in hours::changePayStatus.
void TSpoedForm::BitBtn4Click()
{
    hours::changePayStatus(d, dialogs(), period, MainForm()->Eng, hours::PayStatusChange::AllPaid);
}

void TSpoedForm::BitBtn5Click()
{
    hours::changePayStatus(d, dialogs(), period, MainForm()->Eng, hours::PayStatusChange::AllNotPaid);
}

void TSpoedForm::BitBtn6Click()
{
    hours::changePayStatus(d, dialogs(), period, MainForm()->Eng, hours::PayStatusChange::Reversed);
}

// Works on the current row alone and is given no dialogs, period or language, unlike the button
// that reverses the status.
void TSpoedForm::WysigBetaalstatus1Click() { hours::reverseCurrentPayStatus(d); }

void TSpoedForm::Verhoogtarief1metnbedrag1Click()
{
    hours::addToTariff1(d, dialogs(), period, MainForm()->Eng, formBar(ProgressBar2));
}

void TSpoedForm::Verhoogtarief1metnpersentasie1Click() { employees::runTariffAdjustmentFromQuickEntry(this); }

void TSpoedForm::Postariewenapersoneelleggerenopdateeroortydtariewe1Click()
{
    // The run screen's own hours-per-day box; without that screen, the setting it is filled from.
    const auto* runScreen = dynamic_cast<const TFormbstaat*>(parentWidget());
    // The cast gives null when the parent is another kind of widget or there is no parent, and the
    // stored text is read instead. Either way the divisor is passed on as unparsed text, so typing
    // on the run screen counts even before it is saved.
    const QString divisor = runScreen ? runScreen->Edit12->text() : hours::readHoursPerDay(payrollFolder());
    hours::postTariffsAndOvertime(d, dialogs(), period, MainForm()->Eng, divisor, formBar(ProgressBar2));
}

void TSpoedForm::Fillcolumnwith1Click()
{
    // The dialog is given the text of Edit2 as it stands at this moment; exec blocks until the
    // dialog closes, so the local object lives long enough.
    TFormHoursWorkedChoice choice(this, d, period, MainForm()->Eng, Edit2->text(), ProgramFolder);
    choice.exec();
}

void TSpoedForm::MaakuregewerkHoev1Hoev2Hoev31Click() { hours::fillHoursWorked(d, dialogs(), period, MainForm()->Eng); }

void TSpoedForm::Fill1Click() { hours::fillPieceWorkHours(d, dialogs(), period, MainForm()->Eng); }
