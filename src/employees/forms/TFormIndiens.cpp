/*
 * Runs the employee window: most handlers pass the data module's tables to a function in
 * employees, while the form looks after its own widgets, status labels and progress bar. The
 * constructor builds the layout and calls FormCreate, the first showEvent runs FormShow to prepare
 * the tables, and the first done() runs FormClose to post pending edits. These show and close
 * steps go through guarded(), which displays errors instead of passing them on. Many handlers
 * share Table12, so the index or current record one of them leaves behind is what the next one
 * finds.
 */
#include "TFormIndiens.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "TByvoegWizForm.h"
#include "TFormOntslag.h"
#include "TVerhoging.h"
#include "employees/employee_form_logic.h"
#include "employees/employee_keys.h"
#include "employees/employee_rules.h"
#include "employees/notes_report.h"
#include "employees/paysheet_rows.h"
#include "employees/renumbering.h"
#include "employee_form_hooks.h"
#include "platform/ui/progress_form.h"
#include "platform/system/scope_exit.h"
#include "paysheet/account_setup_cache.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {
// Dereferences the data module without a check, so it must exist before the form is constructed.
TFormdata& module() { return *Formdata(); }
} // namespace

TFormIndiens::TFormIndiens(std::function<bool()> mayReadConfidential, QWidget* parent)
    : QDialog(parent), confidentialAllowed(std::move(mayReadConfidential))
{
    setObjectName(QStringLiteral("FormIndiens"));
    // Left through the exit button or the menu only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowMinimizeButtonHint);
    openPage = [](const QString& page) { QDesktopServices::openUrl(QUrl::fromUserInput(page)); };
    // The layout has to come before FormCreate, which writes to the labels, buttons and tab pages.
    buildLayout();
    buildReports();
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    FormCreate();
    resize(1280, 900);
    setWindowState(Qt::WindowMaximized);
    // The employee record's rules refresh the paysheet row after each save while the form exists.
    module().EmployeeFormRefresh = [this] { BitBtn5Click(); };
}

TFormIndiens::~TFormIndiens()
{
    // The hook captures this form, so leaving it set would let a later save call into a destroyed
    // object. Formdata() is tested because it may be null here.
    if (TFormdata* d = Formdata())
        d->EmployeeFormRefresh = nullptr;
}

void TFormIndiens::guarded(const std::function<void()>& work) { runShowingErrors(work); }

// Joins the program folder and the payroll name with a slash: a ProgramFolder of "C:/Pay" and a
// Stelsel of "Week1" give "C:/Pay/Week1".
QString TFormIndiens::payrollFolder() const { return ProgramFolder + QLatin1Char('/') + MainForm()->Stelsel(); }

void TFormIndiens::FormCreate()
{
    StelselLabel->setText(MainForm()->Stelsel());
    setWindowTitle(byLanguage(QStringLiteral("EMPLOYEE PERSONAL DETAILS"),
                              QStringLiteral("VELDER LONE - EMPLOYEE INFORMATION")));
    BitBtn1->setText(MainForm()->Eng ? QStringLiteral("E&xit") : QString());
    if (MainForm()->Eng)
        SetEnglishCaptions();
    // With no callback supplied the confidential pages are visible; they are hidden only when a
    // callback exists and returns false.
    const bool confidential = !confidentialAllowed || confidentialAllowed();
    for (QWidget* page : ConfidentialPages)
        HrPages->setTabVisible(HrPages->indexOf(page), confidential);
}

void TFormIndiens::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored, and must not prepare the tables again. The flag is set before FormShow, so a
    // second show event during that work does not start it twice.
    if (!shown && !event->spontaneous()) {
        shown = true;
        guarded([this] { FormShow(); });
    }
}

void TFormIndiens::FormShow()
{
    TFormdata& d = module();
    employees::prepareEmployeeForm(d, ProgramFolder, MainForm()->Stelsel());
    if (d.TableFPrints.DatabaseName().isEmpty())
        d.TableFPrints.SetDatabaseName(d.Table12.DatabaseName());
    // This open has its own guard, so a failure is shown and the rest of FormShow still runs.
    guarded([&] { d.TableFPrints.Open(); });
    if (!EmployeeFormFromPaysheet && d.Table16.Active()) {
        // The paysheet is read through once, as the personnel files open.
        TProgressForm progress(this);
        progress.StatusLabel->setText(byLanguage(QStringLiteral("Open personal files"),
                                                 QStringLiteral("Open personeell\u00eaers")));
        progress.Progress->SetMax(d.Table16.RecordCount());
        progress.Progress->SetStep(1);
        progress.show();
        // ProgressForm points at a local object, so the scope exit below clears it before that
        // object is destroyed, also when the walk throws.
        ProgressForm = &progress;
        const sys::ScopeExit noProgress([] { ProgressForm = nullptr; });
        d.Table16.DisableControls();
        const sys::ScopeExit enable([&] { d.Table16.EnableControls(); });
        // Walks from the last record back to the first, one step for each record passed: with 250
        // records the maximum is 250 and the bar is full at the first record. Controls are
        // disabled so that the grids do not follow every move.
        for (d.Table16.Last(); !d.Table16.Bof(); d.Table16.Prior())
            progress.Progress->StepIt();
    }
    employees::PaysheetMessagesAllowed = true;
    PageControl1->setCurrentWidget(NameListPage);
    NaamEdit->setFocus();
}

void TFormIndiens::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Losing the activation raises the same event, hence the isActiveWindow() test. Nothing is
    // done before the first show or once closing has begun.
    if (event->type() == QEvent::ActivationChange && shown && !closed && isActiveWindow())
        guarded([this] { FormActivate(); });
}

void TFormIndiens::FormActivate()
{
    // While the paysheet screen is open it holds the cache.
    if (EmployeeFormFromPaysheet)
        return;
    TTable& items = module().Table1;
    if (!items.Active())
        return;
    // Activation moves Table1 to its first record, so a position held there does not survive a
    // switch to another window. Refilling each time picks up accounts changed in the meantime.
    items.First();
    AccountSetupCache.Fill(items);
}

void TFormIndiens::done(int result)
{
    // The flag is set first, so FormClose runs once even if done() is called again. It runs before
    // QDialog::done, which hides the window and ends a modal exec().
    if (!closed) {
        closed = true;
        guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TFormIndiens::FormClose()
{
    TFormdata& d = module();
    // Leaves Table12 as it is with CheckBox1 unticked, since the table belongs to the data module
    // and not to this form.
    employees::showActiveOnly(d.Table12, false);
    // Pending edits are kept; a pending new row is not.
    for (TDataSet* t : std::initializer_list<TDataSet*>{&d.Table17, &d.Table56, &d.TableOntslag, &d.Table12}) {
        if (t->Active() && t->State() == TDataSetState::Edit) {
            PendingEdit::writeAll(t);
            // Each post has its own guard: if Table17 refuses its record, the error is shown and
            // the tables after it still get their turn.
            guarded([t] { t->Post(); });
        }
    }
    d.TableFPrints.Close();
}

void TFormIndiens::CheckBox1Click() { employees::showActiveOnly(module().Table12, CheckBox1->isChecked()); }

void TFormIndiens::Edit6Change() { employees::findIdExactly(module().Table12, Edit6->text()); }

void TFormIndiens::Edit1Change() { employees::findIdContaining(module().Table12, Edit1->text()); }

void TFormIndiens::Button2Click() { employees::findDuplicateIds(module().Table12, payrollFolder(), dialogs()); }

void TFormIndiens::BitBtn12Click()
{
    employees::findDuplicateBankAccounts(module().Table12, payrollFolder(), dialogs());
}

void TFormIndiens::ClearIDNumbers1Click() { employees::clearIdNumbers(module().Table12, dialogs()); }

void TFormIndiens::RemoveCommas1Click() { employees::removeCommasInNames(module().Table12, dialogs()); }

void TFormIndiens::b2CloseUp() { employees::positionChosen(module(), dialogs()); }

// Both callbacks are optional. Without a page source, with a blank address or with no opener, the
// click does nothing.
void TFormIndiens::Label4Click()
{
    const QString page = industryCodesPage ? industryCodesPage() : QString();
    if (!page.trimmed().isEmpty() && openPage)
        openPage(page.trimmed());
}

void TFormIndiens::printNotes(bool unacceptable)
{
    if (!dialogs().yesNo(employees::PrintAllQuestion, Dialogs::Kind::Information))
        return;
    const employees::NoteKind kind = unacceptable ? employees::NoteKind::Unacceptable : employees::NoteKind::Good;
    rpt::showPreview(employees::notesReport(payrollFolder(), kind), dialogs(), this);
}

// isHidden() tells the widget's own state, whereas isVisible() is also false when a parent is
// hidden.
void TFormIndiens::SpeedButton12Click() { CoursesHelp->setVisible(CoursesHelp->isHidden()); }

void TFormIndiens::SpeedButton14Click() { printNotes(true); }

void TFormIndiens::SpeedButton15Click() { printNotes(false); }

void TFormIndiens::Createanewpayfileforcurrentemployee1Click() { employees::createPaysheetRow(module()); }

void TFormIndiens::BitBtn9Click() { employees::createPaysheetCommand(module(), dialogs()); }

// Table45 is opened only if it was closed, and closed again afterwards, so other users find it as
// open or closed as before. If it has no records, first stays an invalid QDate and is passed on
// like that.
void TFormIndiens::SpeedButton8Click()
{
    TFormdata& d = module();
    QDate first;
    TTable& creator = d.Table45; // Skepper.db: the tax year's dates
    const bool wasOpen = creator.Active();
    if (!wasOpen)
        creator.Open();
    creator.First();
    if (!creator.IsEmpty())
        first = creator.FieldByName(QStringLiteral("FindatumEerste")).AsDate();
    if (!wasOpen)
        creator.Close();
    employees::createIrp5Paysheets(d, dialogs(), first);
}

// Also serves as the EmployeeFormRefresh hook after a save, when the paysheet table may be closed;
// in that case it does nothing.
void TFormIndiens::BitBtn5Click()
{
    TFormdata& d = module();
    if (d.Table16.Active())
        RefreshPaysheetRow(d.Table12, d.Table16);
}

void TFormIndiens::Reappointcurrentemplyee1Click()
{
    employees::reappointEmployee(module(), dialogs(), sys::Clock::now());
}

void TFormIndiens::DismissalButtonClick() { employees::runDismissal(this); }

void TFormIndiens::IncreaseButtonClick() { employees::runTariffAdjustmentFromEmployeeForm(this); }

void TFormIndiens::Adanemployee1Click()
{
    TFormdata& d = module();
    // The order of the tests matters: Posbenaming is read only once Table10 is known to be open
    // and not empty. It is the current Table10 record that must have a name; the others are not
    // looked at.
    const bool ready = d.Table4.Active() && !d.Table4.IsEmpty() && d.Table10.Active() && !d.Table10.IsEmpty() &&
                       !d.Table10.FieldByName(QStringLiteral("Posbenaming")).AsString().trimmed().isEmpty();
    if (!ready) {
        dialogs().information(byLanguage(QStringLiteral("Positions and / or workgroups has not been set up."),
                                         QStringLiteral("Poste en / of werkspanne is nie opgestel nie.")));
        return;
    }
    // Out of the way while the wizard runs; hiding a modal dialog would end it.
    const Qt::WindowStates was = windowState();
    setWindowState(was | Qt::WindowMinimized);
    // Declared before the wizard, so it runs after the wizard is destroyed, whether that was
    // finished, cancelled or ended by an exception.
    const sys::ScopeExit back([&] {
        d.Table12.SetIndexName(QStringLiteral("Numeries"));
        setWindowState(was);
        activateWindow();
    });
    d.Table12.SetIndexName(QStringLiteral("SNumeries"));
    // Owned by this form's parent rather than by this form, because a window owned by a minimized
    // one can be hidden along with it.
    TByvoegWizForm wizard(parentWidget());
    wizard.exec();
}

bool TFormIndiens::fieldKeyPress(QObject* edit, int key)
{
    // Three widgets are recognised by pointer; the others carry the field in their object name
    // after the six characters of "Field_", so "Field_Posbenaming" gives "Posbenaming". A widget
    // that fits neither is ignored.
    const QString name = edit->objectName();
    QString field;
    if (edit == NommerEdit)
        field = QStringLiteral("Nommer");
    else if (edit == NaamEdit)
        field = QStringLiteral("Van & voorletters");
    else if (edit == FotoKlein)
        field = QStringLiteral("FotoKlein");
    else if (name.startsWith(QLatin1String("Field_")))
        field = name.mid(6);
    if (field.isEmpty())
        return false;
    // Built once, on the first call. The main Return key and the keypad's Enter both count as
    // Enter.
    static const QHash<int, employees::FormKey> keys = {
        {Qt::Key_Left, employees::FormKey::Left},     {Qt::Key_Up, employees::FormKey::Up},
        {Qt::Key_Right, employees::FormKey::Right},   {Qt::Key_Down, employees::FormKey::Down},
        {Qt::Key_Return, employees::FormKey::Enter},  {Qt::Key_Enter, employees::FormKey::Enter},
        {Qt::Key_PageUp, employees::FormKey::PageUp}, {Qt::Key_PageDown, employees::FormKey::PageDown}};
    const auto k = keys.constFind(key);
    if (k == keys.constEnd())
        return false;
    // keyRowOf may give a row name for the field; when it gives an empty one, the field's own name
    // decides the move.
    const QString row = employees::keyRowOf(field);
    const employees::KeyMove move = employees::employeeKeyMove(row.isEmpty() ? field : row, *k);
    TTable& table = module().Table12;
    switch (move.kind) {
    case employees::KeyMove::None:
        break;
    case employees::KeyMove::PreviousEmployee:
        // Pending edits are written before the move, while the employee they were typed for is
        // still the current record.
        guarded([&] {
            PendingEdit::writeAll(&table);
            table.Prior();
        });
        break;
    case employees::KeyMove::NextEmployee:
        guarded([&] {
            PendingEdit::writeAll(&table);
            table.Next();
        });
        break;
    case employees::KeyMove::Focus:
        focusField(move.field);
        break;
    }
    return false; // the key keeps its usual effect in the edit as well
}

void TFormIndiens::focusField(const QString& field)
{
    QWidget* target = field == QLatin1String("FotoKlein") ? static_cast<QWidget*>(FotoKlein) : nullptr;
    if (!target) {
        // A field shown on two pages: the one on the page in front first.
        const QString name = QLatin1String("Field_") + field;
        target = PageControl1->currentWidget()->findChild<QWidget*>(name);
        if (!target)
            target = findChild<QWidget*>(name);
    }
    if (!target)
        return;
    // A target on another page brings its page to the front.
    for (int i = 0; i < PageControl1->count(); ++i)
        if (PageControl1->widget(i)->isAncestorOf(target) && PageControl1->currentIndex() != i)
            PageControl1->setCurrentIndex(i);
    // The focus is set after the page change, since a widget on a hidden tab page cannot take it
    // at once.
    target->setFocus(Qt::OtherFocusReason);
}

void TFormIndiens::Removeinactiveemployees1Click()
{
    StatusLabel1->show();
    StatusLabel2->show();
    // Hides the labels on every way out, including an exception or an early return from the
    // removal.
    const sys::ScopeExit hide([this] {
        StatusLabel1->hide();
        StatusLabel2->hide();
    });
    employees::RemovalStatus status;
    // The removal runs on the GUI thread, so without processMessages() the labels would not be
    // repainted until it had finished.
    status.show = [this](const QString& name, const QString& step) {
        StatusLabel1->setText(name);
        StatusLabel2->setText(step);
        dialogs().processMessages();
    };
    employees::removeInactiveEmployees(module(), dialogs(), status);
}

// Gives the renumbering functions callbacks to report through, so they need not know the form. The
// callbacks capture this form and must not outlive it. A startProgress(40) sets the bar to run
// from 0 to 40, and forty calls of stepProgress fill it.
employees::RenumberView TFormIndiens::renumberView()
{
    employees::RenumberView view;
    view.number = [this](const QString& n) {
        StatusLabel1->setText(n);
        dialogs().processMessages();
    };
    view.step = [this](const QString& step) {
        StatusLabel2->setText(step);
        dialogs().processMessages();
    };
    view.startProgress = [this](int maximum) {
        ProgressBar1->SetStep(1);
        ProgressBar1->SetPosition(0);
        ProgressBar1->SetMax(maximum);
        ProgressBar1->show();
    };
    view.stepProgress = [this] { ProgressBar1->StepIt(); };
    view.endProgress = [this] { ProgressBar1->SetPosition(0); };
    return view;
}

// The labels are shown here because the view only changes their text.
void TFormIndiens::BitBtn6Click()
{
    StatusLabel1->show();
    StatusLabel2->show();
    const sys::ScopeExit hide([this] {
        StatusLabel1->hide();
        StatusLabel2->hide();
    });
    employees::renumberAllEmployees(module(), dialogs(), renumberView());
}

// Does the same for the current employee alone, with the same view and labels.
void TFormIndiens::BitBtn7Click()
{
    StatusLabel1->show();
    StatusLabel2->show();
    const sys::ScopeExit hide([this] {
        StatusLabel1->hide();
        StatusLabel2->hide();
    });
    employees::renumberCurrentEmployee(module(), dialogs(), renumberView());
}

// These let code outside the class start a renumbering along the same path as the buttons, status
// labels included.
void employees::renumberFromForm(TFormIndiens& form) { form.BitBtn7Click(); }
void employees::renumberAllFromForm(TFormIndiens& form) { form.BitBtn6Click(); }
