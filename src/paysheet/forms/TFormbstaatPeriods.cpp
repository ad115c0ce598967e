// The pay periods on the run screen: the "Periodes" page, the choice of the current period and
// the browse of posted paysheets.
#include <QAction>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "TPeriodeVerwyderForm.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "output/run_screen_reports.h"
#include "payrun/history_rebuild.h"
#include "paysheet/pay_period_commands.h"
#include "paysheet/posted_browse.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {

TFormdata& module() { return *Formdata(); }

// Background of the period grid's cells while they are locked; opened ones are painted white.
const QColor Silver(192, 192, 192);

// The company's current period, chosen from the periods.
TDBLookupComboBox* periodLookup(QWidget* parent, const QString& name)
{
    auto* box = new TDBLookupComboBox(parent);
    box->setObjectName(name);
    // The choice is written as a Periodenr into the field Periode of the DataSource1 row. Both
    // boxes made here edit that one field, so the run screen has a single current period,
    // whichever page it is chosen on.
    box->SetDataSource(&Formdata()->DataSource1);
    box->SetDataField(QStringLiteral("Periode"));
    box->SetListSource(&Formdata()->DataSource6);
    box->SetKeyField(QStringLiteral("Periodenr"));
    box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
    box->SetDropDownRows(12);
    box->setMinimumWidth(120);
    return box;
}

// A picker starts disabled and is enabled by BitBtn36Click. It shows the date alone, for example
// 2024/03/01, though the widget could hold a time as well.
QDateTimeEdit* datePicker(QWidget* parent)
{
    auto* picker = new QDateTimeEdit(parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    picker->setEnabled(false);
    picker->setMaximumWidth(140);
    return picker;
}

} // namespace

// Builds the period grid with its context menu, and below it the pay period, the current period,
// the date pickers and the buttons. The signals of the buttons, pickers and lookup are connected
// later, in wirePeriods; only the grid's own menu is connected here.
void TFormbstaat::buildPeriodsPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    DBGrid8 = new TDBGrid(page);
    DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
    DBGrid8->SetDataSource(&Formdata()->DataSource6);
    // Field and English title of each grid column, in display order. The field name serves as the
    // other title too, and the loop below relies on the grid keeping this order: index 3 is
    // Opdateer here and in the grid.
    const struct
    {
        const char* field;
        const char* english;
    } columns[] = {{"Periodenr", "Per"},
                   {"Begindatum", "Start date"},
                   {"Einddatum", "End date"},
                   {"Opdateer", "Complete"},
                   {"NrWkn", "No of Employees"},
                   {"NrUif", "No of Uif contribution"},
                   {"NrSdl", "No of SDL Contribution"},
                   {"PayableUIF", "PayableUIF"},
                   {"PayableSDL", "PayableSDL"},
                   {"LeviableUIF", "LeviableUIF"},
                   {"LeviableSDL", "LeviableSDL"},
                   {"PAYE", "PAYE"}};
    QList<TColumn> gridColumns;
    for (const auto& c : columns)
        gridColumns << TColumn{QLatin1String(c.field), QLatin1String(c.field), 0, true};
    DBGrid8->SetColumns(gridColumns);
    for (int i = 0; i < int(std::size(columns)); ++i)
        english([this, i](const QString& t) { DBGrid8->SetColumnTitle(i, t); }, QLatin1String(columns[i].field),
                QLatin1String(columns[i].english));
    DBGrid8->setToolTip(QStringLiteral("Gebruiker regter muisknop om vandag se datum in te trek"));
    DBGrid8->setContextMenuPolicy(Qt::CustomContextMenu);
    PeriodGridMenu = new QMenu(DBGrid8);
    connect(PeriodGridMenu->addAction(QStringLiteral("Begindatum van periode is vandag")), &QAction::triggered, this,
            [this] { guarded([this] { Begindatumisvandag1Click(); }); });
    connect(PeriodGridMenu->addAction(QStringLiteral("Einddatum van periode is vandag")), &QAction::triggered, this,
            [this] { guarded([this] { Einddatumisvandag1Click(); }); });
    connect(PeriodGridMenu->addAction(QStringLiteral("Wysig \"opdateer\" status.")), &QAction::triggered, this,
            [this] { guarded([this] { Wysigopdateerstatus1Click(); }); });
    connect(PeriodGridMenu->addAction(QStringLiteral("Wysig syfers reeds gepos")), &QAction::triggered, this,
            [this] { guarded([this] { Wysigsyfersreedsgepos1Click(); }); });
    // A scroll area reports this point in the coordinates of its viewport, so it is mapped from
    // there and not from the grid's frame.
    connect(DBGrid8, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PeriodGridMenu->popup(DBGrid8->viewport()->mapToGlobal(at)); });
    // Colours a cell by the two flags. With periodFiguresOpen every cell is white; with
    // periodDatesOpen alone only Begindatum and Einddatum are, so PAYE stays silver. The column is
    // tested for null before its field name is read.
    DBGrid8->OnDrawColumnCell = [this](TDBGrid&, TDrawCellArgs& cell) {
        const bool open = periodFiguresOpen || (periodDatesOpen && cell.Column &&
                                                (cell.Column->FieldName == QLatin1String("Begindatum") ||
                                                 cell.Column->FieldName == QLatin1String("Einddatum")));
        cell.Option.backgroundBrush = open ? QColor(Qt::white) : Silver;
        cell.DefaultDrawColumnCell();
    };
    DBGrid8->installEventFilter(this);
    column->addWidget(DBGrid8, 1);

    auto* form = new QGridLayout;
    DBComboBox11 = new TDBComboBox(page);
    DBComboBox11->setObjectName(QStringLiteral("DBComboBox11"));
    DBComboBox11->SetDataSource(&Formdata()->DataSource1);
    DBComboBox11->SetDataField(QStringLiteral("BetaalPeriode"));
    DBComboBox11->SetItems({QStringLiteral("Jaarliks"), QStringLiteral("Maandeliks"), QStringLiteral("Vier Weekliks"),
                            QStringLiteral("Drie Weekliks"), QStringLiteral("Twee Weekliks"),
                            QStringLiteral("Weekliks"), QStringLiteral("Daagliks")});
    DBComboBox11->SetStyle(TDBComboBox::csDropDownList);
    DBLookupComboBox2 = periodLookup(page, QStringLiteral("DBLookupComboBox2"));
    DBNavigator3 = new TDBNavigator(page);
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->SetDataSource(&Formdata()->DataSource1);
    DBNavigator3->SetVisibleButtons({TDBNavigator::nbPost, TDBNavigator::nbCancel});
    // Index 1 is the picker for the start date and index 2 the one for the end date; wirePeriods
    // and the close-up methods count on this.
    DateTimePickers[1] = datePicker(page);
    DateTimePickers[2] = datePicker(page);
    BitBtn36 = captioned(new QPushButton(page), QStringLiteral("Redigeer"), QStringLiteral("Edit"));
    BitBtn36->setObjectName(QStringLiteral("BitBtn36"));
    Button2 = captioned(new QPushButton(page), QStringLiteral("Voeg volgende periode by"),
                        QStringLiteral("Increment period"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = captioned(new QPushButton(page), QStringLiteral("Verwyder 'n periode"), QStringLiteral("Remove period"));
    Button3->setObjectName(QStringLiteral("Button3"));
    // Removing a period becomes possible only after "Edit" has been pressed.
    Button3->setEnabled(false);
    for (QPushButton* b : {BitBtn36, Button2, Button3})
        b->setAutoDefault(false);

    form->addWidget(captioned(new QLabel(page), QStringLiteral("Betaalperiode"), QStringLiteral("Pay period")), 0, 0);
    form->addWidget(DBComboBox11, 0, 1);
    form->addWidget(captioned(new QLabel(page), QStringLiteral("Huidige periodenr"),
                              QStringLiteral("Select current period")),
                    1, 0);
    form->addWidget(DBLookupComboBox2, 1, 1);
    form->addWidget(DBNavigator3, 1, 2);
    form->addWidget(captioned(new QLabel(page), QStringLiteral("Begin datum verandering"),
                              QStringLiteral("Change start date")),
                    0, 3);
    form->addWidget(DateTimePickers[1], 0, 4);
    form->addWidget(captioned(new QLabel(page), QStringLiteral("Einddatum verandering"),
                              QStringLiteral("Change end date")),
                    1, 3);
    form->addWidget(DateTimePickers[2], 1, 4);
    form->addWidget(BitBtn36, 0, 5);
    form->addWidget(Button2, 1, 5);
    form->addWidget(Button3, 2, 5);
    BitBtn4 = new QPushButton(QStringLiteral("UIF SDL PAYE Reconsiliation"), page);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    form->addWidget(BitBtn4, 2, 3, 1, 2);
    form->setColumnStretch(6, 1);
    column->addLayout(form);
    // Has to come last: it sets the grid, DBComboBox11 and DBLookupComboBox2 read only, so all
    // three must exist by now.
    lockPeriodGrid();
}

// Adds the page that explains repeated updates and offers the current period once more. This box
// is not among the controls lockPeriodGrid locks, so a period can be chosen here without pressing
// "Edit" first.
void TFormbstaat::buildRepeatUpdatePage()
{
    RepeatUpdatePage = new QWidget(PageControl1);
    RepeatUpdatePage->setObjectName(QStringLiteral("RepeatUpdatePage"));
    addPage(PageControl1, RepeatUpdatePage, QStringLiteral("Two or more updates to the same period"),
            QStringLiteral("Two or more updates to the same period"));
    auto* column = new QVBoxLayout(RepeatUpdatePage);
    auto* note = new QLabel(QStringLiteral("Sometimes it is necessary to update more than once to the same pay period - "
                                           "i.e. when user want to print seperate slips for normal pay and bonus"),
                            RepeatUpdatePage);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* steps = new QGridLayout;
    steps->addWidget(new QLabel(QStringLiteral("Step1 :"), RepeatUpdatePage), 0, 0);
    steps->addWidget(new QLabel(QStringLiteral("Choose the period here"), RepeatUpdatePage), 0, 1);
    DBLookupComboBox7 = periodLookup(RepeatUpdatePage, QStringLiteral("DBLookupComboBox7"));
    steps->addWidget(DBLookupComboBox7, 0, 2);
    steps->addWidget(new QLabel(QStringLiteral("Step2  :  Update the period normally"), RepeatUpdatePage), 1, 0, 1,
                     3);
    steps->setColumnStretch(3, 1);
    column->addLayout(steps);
    column->addStretch(1);
}

// Connects the controls of both period pages and the two browse buttons. It must run after
// buildPeriodsPage and buildRepeatUpdatePage, since it uses the pointers they set. BitBtn36Click
// goes without guarded; it only unlocks controls.
void TFormbstaat::wirePeriods()
{
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(BitBtn36, &QPushButton::clicked, this, [this] { BitBtn36Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(); }); });
    connect(SpeedButton36, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton36Click(); }); });
    connect(SpeedButton35, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton35Click(); }); });
    // A date picked from the calendar is the picker's close-up.
    connect(DateTimePickers[1]->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { guarded([this] { DateTimePicker2CloseUp(); }); });
    connect(DateTimePickers[2]->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { guarded([this] { DateTimePicker3CloseUp(); }); });
    DBLookupComboBox2->OnCloseUp = [this](TDBLookupComboBox&) { guarded([this] { DBLookupComboBox2CloseUp(); }); };
    DBLookupComboBox7->OnCloseUp = [this](TDBLookupComboBox&) { guarded([this] { DBLookupComboBox7CloseUp(); }); };
}

// Returns the grid to its locked state, clearing what BitBtn36Click and
// Wysigsyfersreedsgepos1Click opened. The grid has a read-only flag of its own besides one for
// each column, and both kinds are set.
void TFormbstaat::lockPeriodGrid()
{
    periodDatesOpen = false;
    periodFiguresOpen = false;
    DBGrid8->SetReadOnly(true);
    for (int c = 0; c < DBGrid8->ColumnCount(); ++c)
        DBGrid8->SetColumnReadOnly(c, true);
    DBComboBox11->SetReadOnly(true);
    DBLookupComboBox2->SetReadOnly(true);
    // The cell colours depend on the two flags, which the grid knows nothing about, so it has to
    // be told to repaint.
    DBGrid8->viewport()->update();
}

// The posted figures can be typed over, only with the support access code, until the page changes.
void TFormbstaat::Wysigsyfersreedsgepos1Click()
{
    // A refused code leaves the flags and the grid as they were.
    if (!payrun::supportCodeAccepted(dialogs(), QStringLiteral("Authorization Code to edit values of Period table")))
        return;
    periodFiguresOpen = true;
    // Lifts the grid's own lock and that of every column, the two kinds lockPeriodGrid sets.
    DBGrid8->SetReadOnly(false);
    for (int c = 0; c < DBGrid8->ColumnCount(); ++c)
        DBGrid8->SetColumnReadOnly(c, false);
    DBGrid8->viewport()->update();
}

void TFormbstaat::Button2Click() { paysheet::addNextPeriod(module().Table6, module().Tablemagt, dialogs()); }

void TFormbstaat::Begindatumisvandag1Click()
{
    paysheet::periodBeginsToday(module().Table6, module().Tablemagt, sys::Clock::today());
}

void TFormbstaat::Einddatumisvandag1Click()
{
    paysheet::periodEndsToday(module().Table6, module().Tablemagt, sys::Clock::today());
}

// The number in the name runs one ahead of the array: DateTimePicker2 is DateTimePickers[1], the
// start date, and DateTimePicker3 is DateTimePickers[2], the end date.
void TFormbstaat::DateTimePicker2CloseUp()
{
    paysheet::setPeriodBegin(module().Table6, module().Tablemagt, DateTimePickers[1]->date());
}

void TFormbstaat::DateTimePicker3CloseUp()
{
    paysheet::setPeriodEnd(module().Table6, module().Tablemagt, DateTimePickers[2]->date());
}

// Enables the date pickers and the removal button, and lets the pay period and the current period
// be chosen. The posted figures stay read only; those need the support code of
// Wysigsyfersreedsgepos1Click.
void TFormbstaat::BitBtn36Click()
{
    DateTimePickers[1]->setEnabled(true);
    DateTimePickers[2]->setEnabled(true);
    Button3->setEnabled(true);
    periodDatesOpen = true;
    for (int c = 0; c < DBGrid8->ColumnCount(); ++c) {
        // The date columns are found by field name, so a change in the order of the column list
        // cannot unlock a figure by mistake.
        const QString field = DBGrid8->Columns()[c].FieldName;
        if (field == QLatin1String("Begindatum") || field == QLatin1String("Einddatum"))
            DBGrid8->SetColumnReadOnly(c, false);
    }
    DBGrid8->viewport()->update();
    DBComboBox11->SetReadOnly(false);
    DBLookupComboBox2->SetReadOnly(false);
}

// Runs when the list of periods closes. With either table closed nothing is taken over.
// DBLookupComboBox7CloseUp does the same for the box on the repeat page and differs only in the
// last argument, true instead of false.
void TFormbstaat::DBLookupComboBox2CloseUp()
{
    TFormdata& d = module();
    if (d.Table6.Active() && d.Tablemagt.Active())
        paysheet::takeCurrentPeriodDates(d.Table6, d.Tablemagt, dialogs(), false);
}

void TFormbstaat::DBLookupComboBox7CloseUp()
{
    TFormdata& d = module();
    if (d.Table6.Active() && d.Tablemagt.Active())
        paysheet::takeCurrentPeriodDates(d.Table6, d.Tablemagt, dialogs(), true);
}

// Puts the periods back on the current one, wherever the user had scrolled. It is skipped while
// posted paysheets are shown, so that leaving the page does not move Table6 in the middle of the
// browse.
void TFormbstaat::TabSheet7Exit()
{
    TFormdata& d = module();
    if (d.Table6.Active() && d.Tablemagt.Active() && !ShowingPostedPaysheets)
        paysheet::gotoCurrentPeriod(d.Table6, d.Tablemagt);
}

void TFormbstaat::Button3Click()
{
    TPeriodeVerwyderForm removal(payrollFolder(), this);
    removal.exec();
}

// One step back in the posted paysheets. From the paysheet, the first press unbinds the week-6
// edits, steps, and turns the history look on if the step entered history. On a press made in
// history the edits are already unbound, and a plain further step leaves the look as it is.
void TFormbstaat::SpeedButton36Click()
{
    // Comes first, so that what was typed for Table16 is written before any row is left.
    PendingEdit::writeAll(&module().Table16);
    // Kept from before the step, since the code below must know where the step began, not where it
    // ended.
    const bool wasHistory = ShowingPostedPaysheets;
    if (!wasHistory) {
        // The history has no week-6 days.
        for (TDBEdit* e : Week6Edits)
            e->SetDataField(QString());
    }
    paysheet::BrowseStep step = paysheet::BrowseStep::Nothing;
    try {
        step = paysheet::stepBack(module());
    } catch (...) {
        // A row the rules refuse keeps the paysheet, and its week-6 days bound.
        if (!wasHistory)
            showHistoryMode(false);
        // Passed on after the edits are bound again, so that guarded around the click still
        // receives the failure.
        throw;
    }
    if (step == paysheet::BrowseStep::EnteredHistory)
        showHistoryMode(true);
    else if (!wasHistory)
        showHistoryMode(false); // the week-6 edits back
}

// In history, a plain Escape goes back to the paysheet. Without this branch QDialog would take the
// key and close the whole run screen. Outside history, or with a modifier held, the key goes to
// QDialog as usual.
void TFormbstaat::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && ShowingPostedPaysheets) {
        guarded([this] {
            paysheet::returnToPaysheet(module());
            showHistoryMode(false);
        });
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormbstaat::Spoedinskrywing1Click()
{
    // Set before the dialog runs, because runDialog is told only which dialog to open.
    // BitBtn42Click opens the same one with page 2.
    QuickEntryPage = 1;
    runDialog(RunScreenDialog::QuickEntry);
}

void TFormbstaat::BitBtn42Click()
{
    QuickEntryPage = 2;
    runDialog(RunScreenDialog::QuickEntry);
}

// Steps toward the newer paysheets. The history look is dropped only when the step arrives back at
// the paysheet; any other result leaves the mode alone.
void TFormbstaat::SpeedButton35Click()
{
    if (paysheet::stepForward(module()) == paysheet::BrowseStep::BackToPaysheet)
        showHistoryMode(false);
}

// Switches the look and the available commands between history and paysheet. It moves no rows and
// does not set ShowingPostedPaysheets, so callers step first and then call it. A call with false
// outside history is harmless to the menus, as the lists of disabled items are empty then, and
// SpeedButton36Click uses it to bind the week-6 edits again.
void TFormbstaat::showHistoryMode(bool history)
{
    TFormdata& d = module();
    for (TDBComboBox* box : RegistrationBoxes)
        box->SetDataSource(history ? &d.DataSource16 : &d.DataSource12);
    QPalette panel = Panel8->palette();
    // On leaving, the colour comes from the form's own palette, not from a saved copy of the
    // panel's.
    panel.setColor(QPalette::Window, history ? QColor(Qt::red) : palette().color(QPalette::Button));
    Panel8->setPalette(panel);
    for (const QString& caption :
         {QStringLiteral("Beeld Tutoriale"), QStringLiteral("Opstelling"), QStringLiteral("Statistiek"),
          QStringLiteral("Rekening uitdrukke"), QStringLiteral("Oorplasings"), QStringLiteral("Werknemer"),
          QStringLiteral("Evaluering"), QStringLiteral("Funksies")}) {
        // Pages are matched by the caption kept in pageCaptions and not by the text on the tab, so
        // the comparison does not depend on the wording shown there.
        for (int i = 0; i < PageControl1->count(); ++i)
            if (pageCaptions.value(PageControl1->widget(i)) == caption)
                PageControl1->setTabVisible(i, !history);
    }
    // Only looking and moving stay: every command of "MENU" (the pay run, the posting and close,
    // the wage functions and everything else that changes paysheets), "SETUP", "SPOED/SPEED" and
    // "VERWERK/PROCESS", the name's "Redigeer" and the debt buttons are unavailable, their keys
    // too. Leaving the mode gives back exactly what it took.
    if (history) {
        // Takes only what is enabled and notes it. If one of three commands was disabled already,
        // two are noted, and leaving history enables those two and not the third. A second call
        // with true finds them disabled and notes nothing twice.
        auto take = [this](QAction* a) {
            if (a->isEnabled() && !a->isSeparator()) {
                a->setEnabled(false);
                historyDisabled << a;
            }
        };
        // Goes down into submenus before taking the entry that holds them. It is a std::function
        // because the lambda has to call itself by name.
        std::function<void(QMenu*)> takeAll = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    takeAll(a->menu());
                take(a);
            }
        };
        for (QAction* top : MainMenu->actions()) {
            // The navigation menu is passed over with everything in it, so moving about still
            // works in history.
            if (top == NavigasieMenu->menuAction())
                continue;
            if (top->menu())
                takeAll(top->menu());
            take(top);
        }
        take(Redigeer1);
    } else {
        for (QAction* a : std::as_const(historyDisabled))
            a->setEnabled(true);
        // Emptied so that a later call with false cannot enable something that was disabled for
        // another reason in the meantime.
        historyDisabled.clear();
        for (QWidget* b : std::as_const(historyDisabledButtons))
            b->setEnabled(true);
        historyDisabledButtons.clear();
    }
    if (history)
        for (QToolButton* b : DebtButtons)
            if (b->isEnabled()) {
                b->setEnabled(false);
                // Same rule as for the menu commands: only buttons that were enabled are noted, so
                // one already unavailable stays so afterwards.
                historyDisabledButtons << b;
            }
    BitBtn1->setEnabled(!history);
    BitBtn5->setEnabled(!history);
    DBText2->setVisible(!history);
    // Runs opposite to its neighbours: the button for old payslips starts disabled in
    // buildPayslipCommands and can be pressed only while a posted paysheet is shown.
    BitBtn23->setEnabled(history);
    BP->setEnabled(!history);
    // Fields in the order of Week6Edits, so position decides the binding: the edit at index 0 gets
    // "6M" and the one at index 7 "W6TOT". Adding or moving an edit means changing this list with
    // it, and Week6Edits must not outgrow its 11 entries.
    const char* week6[11] = {"6M", "6T", "6W", "6Th", "6F", "6S", "6Su", "W6TOT", "W6N", "W6O1", "W6O2"};
    for (size_t i = 0; i < Week6Edits.size(); ++i) {
        // Only the way back binds the fields. On the way in, SpeedButton36Click has already
        // unbound them before the step, and here they are merely disabled.
        if (!history)
            Week6Edits[i]->SetDataField(QLatin1String(week6[i]));
        Week6Edits[i]->setEnabled(!history);
    }
}

void TFormbstaat::BitBtn4Click()
{
    rpt::showPreview(output::sdlUifReport(module()), dialogs(), this);
}
