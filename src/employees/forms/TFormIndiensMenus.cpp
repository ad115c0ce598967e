// The employee form's menu bar and popups, its English captions and the identity warning's blink.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employee_form_hooks.h"
#include "employees/employee_form_logic.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

using employees::FormHooks;

namespace {

// Runs a hook that another module installs; without it the entry does nothing yet.
template <class Hook, class... Args> void runHook(const Hook& hook, Args&&... args)
{
    // The hook is tested and then called with its arguments forwarded, so `*this` reaches it as a
    // reference to the live form and not as a copy, which a dialog does not allow.
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace

// Adds one entry to a menu and routes its click through guarded(). Both buildMenus and buildPopups
// make their entries here, so whatever guarded() does for one command applies to the others made
// this way. The returned action can be ignored when no member has to refer to it later.
QAction* TFormIndiens::menuItem(QMenu* menu, const QString& caption, const std::function<void()>& handler)
{
    QAction* a = menu->addAction(caption);
    // The handler is captured by value because the reference parameter is gone by the time the
    // user clicks. The form is the context object, so the connection ends when the form is
    // destroyed.
    connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
    return a;
}

// Has to run before buildPopups, which reads the actions stored here. It can run before any page
// exists, since the handlers look up the form's widgets only when an entry is chosen.
void TFormIndiens::buildMenus()
{
    MainMenu = new QMenuBar(this);
    QMenu* employee = MainMenu->addMenu(QStringLiteral("Employee"));
    Adanemployee1 = menuItem(employee, QStringLiteral("&Add an employee"), [this] { Adanemployee1Click(); });
    Removeanemployee1 =
        menuItem(employee, QStringLiteral("&Delete current employee"), [this] { Removeanemployee1Click(); });
    N1 = menuItem(employee, QStringLiteral("&Blacklist current employee"), [this] { N1Click(); });
    Testifblacklisted1 = menuItem(employee, QStringLiteral("Check if current employee is black&listed"),
                                  [this] { Testifblacklisted1Click(); });
    Renumbercurrentemployee1 =
        menuItem(employee, QStringLiteral("Re&number current employee"), [this] { Renumbercurrentemployee1Click(); });
    Reappointcurrentemplyee1 =
        menuItem(employee, QStringLiteral("&Reappoint current employee"), [this] { Reappointcurrentemplyee1Click(); });
    Createanewpayfileforcurrentemployee1 =
        menuItem(employee, QStringLiteral("&Create a new payfile for current employee"),
                 [this] { Createanewpayfileforcurrentemployee1Click(); });

    QMenu* group = MainMenu->addMenu(QStringLiteral("Group"));
    Renumberall1 = menuItem(group, QStringLiteral("&Renumber all emplyees - make backup beforehand"),
                            [this] { runHook(FormHooks.renumberAll, *this); });
    Removeinactiveemployees1 =
        menuItem(group, QStringLiteral("Remove inactive emplo&yees"), [this] { Removeinactiveemployees1Click(); });
    QMenu* sort = group->addMenu(QStringLiteral("&Sort"));
    const std::pair<const char*, const char*> orders[] = {
        {"&Numerical - but with inactive persons last", "Numeries"},
        {"&Alphabetically - but with inactive persons last", "Alfabeties"},
        {"N&umerical regardless if inactive", "SNumeries"}};
    // Each caption is paired with the order name that sortEmployees receives. The name is copied
    // into a QString that the lambda owns, and the employee table is fetched at the click, not
    // while the menu is built.
    for (const auto& [caption, index] : orders) {
        const QString name = QLatin1String(index);
        SortItems << menuItem(sort, QString::fromUtf8(caption),
                              [name] { employees::sortEmployees(Formdata()->Table12, name); });
    }
    RemoveCommas1 = menuItem(group, QStringLiteral("Remove Commas In Name"), [this] { RemoveCommas1Click(); });
    ClearIDNumbers1 = menuItem(group, QStringLiteral("Clear ID Numbers"), [this] { ClearIDNumbers1Click(); });

    QMenu* equity = MainMenu->addMenu(QStringLiteral("E&quity"));
    // This is the action that stands for the whole submenu in the menu bar, so hiding or disabling
    // Equity1 affects the equity menu as one.
    Equity1 = equity->menuAction();
    buildEquityMenu(equity);
    Zoom1 = menuItem(MainMenu->addMenu(QStringLiteral("&Zoom")), QStringLiteral("&Zoom"), [this] { Zoom1Click(); });
    QMenu* reports = MainMenu->addMenu(QStringLiteral("Reports"));
    // The caption is also the argument given to the report hook. Rewording an entry here changes
    // what the hook receives, so both have to change together.
    for (const char* report : {"Profile", "Tariff", "Tariffs inactive included", "Start and Dismissal-Summary"}) {
        const QString name = QLatin1String(report);
        ReportItems << menuItem(reports, name, [this, name] { runHook(FormHooks.report, *this, name); });
    }
    C11 = menuItem(reports, QStringLiteral("Custom Report"), [this] { C11Click(); });
    AvailableEmployeeNumbers1 = menuItem(reports, QStringLiteral("Available Employee Numbers"),
                                         [this] { AvailableEmployeeNumbers1Click(); });
    QMenu* scale = MainMenu->addMenu(QStringLiteral("Scale"));
    // The two entries share one hook and differ only in the flag: true for "Increase", false for
    // "Decrease".
    ScaleItems << menuItem(scale, QStringLiteral("Increase"), [this] { runHook(FormHooks.scale, *this, true); })
               << menuItem(scale, QStringLiteral("Decrease"), [this] { runHook(FormHooks.scale, *this, false); });
    Exit1 = menuItem(MainMenu->addMenu(QStringLiteral("E&xit")), QStringLiteral("E&xit"), [this] { Exit1Click(); });
}

// Needs the actions of buildMenus, the edits of buildTopStrip and the controls of buildPages, so
// it is called after all three. Called earlier, it would use pointers that are not set yet.
void TFormIndiens::buildPopups()
{
    // Each popup entry runs its main-menu twin.
    const auto twin = [this](QMenu* popup, const QString& caption, QAction* of) {
        // Triggering the main-menu action keeps one handler for both entries. The call is
        // synchronous, so the handler runs inside two nested guarded() calls, one for the popup
        // entry and one for its twin.
        return menuItem(popup, caption, [of] { of->trigger(); });
    };
    NumberPopup = new QMenu(this);
    twin(NumberPopup, QStringLiteral("&Renumber current employee"), Renumbercurrentemployee1);
    twin(NumberPopup, QStringLiteral("&Search"), Zoom1);
    twin(NumberPopup, QStringLiteral("&Add employee"), Adanemployee1);
    twin(NumberPopup, QStringLiteral("&Delete employee"), Removeanemployee1);
    twin(NumberPopup, QStringLiteral("&Blacklist employee"), N1);
    twin(NumberPopup, QStringLiteral("Check &if blacklisted"), Testifblacklisted1);
    twin(NumberPopup, QStringLiteral("&Reappoint"), Reappointcurrentemplyee1);
    twin(NumberPopup, QStringLiteral("&Create payfile"), Createanewpayfileforcurrentemployee1);
    menuItem(NumberPopup, QStringLiteral("&Other info"), [this] { Otherinfo1Click(); });

    NamePopup = new QMenu(this);
    menuItem(NamePopup, QStringLiteral("&Edit or rename"), [this] { Edit3Click(); });
    twin(NamePopup, QStringLiteral("&Search"), Zoom1);
    twin(NamePopup, QStringLiteral("&Add employee"), Adanemployee1);
    twin(NamePopup, QStringLiteral("&Delete employee"), Removeanemployee1);
    twin(NamePopup, QStringLiteral("&Blacklist employee"), N1);
    twin(NamePopup, QStringLiteral("Check if black&listed"), Testifblacklisted1);
    twin(NamePopup, QStringLiteral("&Reappoint"), Reappointcurrentemplyee1);
    twin(NamePopup, QStringLiteral("&Create a payfile"), Createanewpayfileforcurrentemployee1);
    menuItem(NamePopup, QStringLiteral("&Other info"), [this] { Otherinfo2Click(); });

    // The right-click popup of the name and of the state of employment.
    StatusPopup = new QMenu(this);
    menuItem(StatusPopup, QStringLiteral("Edit"), [this] { MenuItem1Click(); });
    menuItem(StatusPopup, QStringLiteral("Remove Commas "), [this] { RemoveCommas2Click(); });

    EquityPopup = new QMenu(this);
    menuItem(EquityPopup, QStringLiteral("edit"), [this] { edit4Click(); });
    menuItem(EquityPopup, QStringLiteral("protect"), [this] { protect1Click(); });

    // The filter gives these two edits their left-click popups and sends their key presses to
    // fieldKeyPress.
    NommerEdit->installEventFilter(this);
    NaamEdit->installEventFilter(this);
    // The name answers both mouse buttons: the left one opens NamePopup through eventFilter, the
    // right one opens StatusPopup here. The custom policy also replaces the standard cut and paste
    // menu of these controls.
    for (QWidget* w : {static_cast<QWidget*>(NaamEdit), static_cast<QWidget*>(AktiefEdit),
                       static_cast<QWidget*>(AktiefChoice)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal reports a position inside the widget while popup() expects screen
        // coordinates, hence the mapping through the same widget that sent it.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { StatusPopup->popup(w->mapToGlobal(at)); });
    }
    // EquityChoices is filled by fieldPage as it meets Logical rows. If this loop ran before the
    // equity page was built, the list would be empty and no control would get the popup.
    for (QWidget* w : EquityChoices) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { EquityPopup->popup(w->mapToGlobal(at)); });
    }
}

// The point (0, height) is the lower left corner of the edit, so the menu drops down beneath it
// like a combo box list.
void TFormIndiens::a1Click() { NumberPopup->popup(NommerEdit->mapToGlobal(QPoint(0, NommerEdit->height()))); }

void TFormIndiens::a4Click() { NamePopup->popup(NaamEdit->mapToGlobal(QPoint(0, NaamEdit->height()))); }

// Unlocks the name for typing. From then on the ReadOnly() test in eventFilter fails, so a left
// click places the cursor instead of opening NamePopup again.
void TFormIndiens::Edit3Click()
{
    NaamEdit->SetReadOnly(false);
    QPalette p = NaamEdit->palette();
    p.setColor(QPalette::Base, Qt::white);
    NaamEdit->setPalette(p);
    NaamEdit->setFocus();
}

// AktiefChoice lies on the service page and starts hidden, so the page is brought forward before
// the control is shown. It is bound to the same field as the read-only AktiefEdit.
void TFormIndiens::MenuItem1Click()
{
    PageControl1->setCurrentWidget(ServicePage);
    AktiefChoice->show();
}

void TFormIndiens::RemoveCommas2Click() { RemoveCommas1Click(); }

void TFormIndiens::Otherinfo1Click() { PageControl1->setCurrentWidget(HrPages); }

void TFormIndiens::Otherinfo2Click() { PageControl1->setCurrentWidget(HrPages); }

// Switches the lock and the colour together, so grey means protected and white means editable.
// Both Base and Button are set because a drop-down list may be painted from either role, depending
// on the style.
void TFormIndiens::setEquityEditable(bool editable)
{
    for (TDBComboBox* box : EquityChoices) {
        box->SetReadOnly(!editable);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(192, 192, 192));
        p.setColor(QPalette::Button, editable ? QColor(Qt::white) : QColor(192, 192, 192));
        box->setPalette(p);
    }
}

void TFormIndiens::edit4Click() { setEquityEditable(true); }

void TFormIndiens::protect1Click() { setEquityEditable(false); }

void TFormIndiens::Removeanemployee1Click() { runHook(FormHooks.removeEmployee, *this); }
void TFormIndiens::N1Click() { runHook(FormHooks.blacklistEmployee, *this); }
void TFormIndiens::Testifblacklisted1Click() { runHook(FormHooks.checkBlacklisted, *this); }
void TFormIndiens::Renumbercurrentemployee1Click() { runHook(FormHooks.renumberEmployee, *this); }
void TFormIndiens::Zoom1Click() { runHook(FormHooks.nameSearch, *this); }
void TFormIndiens::C11Click() { runHook(FormHooks.customReport, *this); }
void TFormIndiens::AvailableEmployeeNumbers1Click() { runHook(FormHooks.availableNumbers, *this); }

void TFormIndiens::Button1Click() { InfoPanel->hide(); }

// Each tick flips the flag, so a full blink takes two ticks: red first, then the form's Button
// colour.
void TFormIndiens::Timer1Timer()
{
    // A warning blinks; an empty one shows nothing either way.
    blinkOn = !blinkOn;
    // Starting from the edit's current palette keeps the window-coloured background that
    // buildBottomStrip gave it; only the text role changes.
    QPalette p = IDGeboreEdit->palette();
    p.setColor(QPalette::Text, blinkOn ? QColor(Qt::red) : palette().color(QPalette::Button));
    IDGeboreEdit->setPalette(p);
}

void TFormIndiens::english(std::function<void(const QString&)> set, const QString& afrikaans, const QString& text)
{
    set(afrikaans);
    // The Afrikaans text must be set first, because the setter is moved away here. Equal texts are
    // not stored: "Optional field" in both languages is shown once and needs no later switch.
    if (text != afrikaans)
        captions.push_back({std::move(set), text});
}

// Goes one way, from Afrikaans to English, and may be repeated without harm. A text registered
// after the call stays Afrikaans until the next one. The setters hold plain widget pointers, so
// those widgets must still exist.
void TFormIndiens::SetEnglishCaptions()
{
    for (const Caption& c : captions)
        c.set(c.english);
}

bool TFormIndiens::eventFilter(QObject* watched, QEvent* event)
{
    // Only a released left button counts here. The false results below let the edit finish its own
    // handling of the click after the popup has been requested.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click on the number or on the read-only name opens its popup.
        if (watched == NommerEdit) {
            a1Click();
            return false;
        }
        // Once Edit3Click has unlocked the name, clicks fall through to the normal handling so the
        // text can be edited.
        if (watched == NaamEdit && NaamEdit->ReadOnly()) {
            a4Click();
            return false;
        }
    }
    // Serves every object that has this filter, including the controls of fieldPage and the photo.
    // A true result swallows the key, a false one lets the control have it; the base class filter
    // is not asked about key presses.
    if (event->type() == QEvent::KeyPress)
        return fieldKeyPress(watched, static_cast<QKeyEvent*>(event)->key());
    return QDialog::eventFilter(watched, event);
}
