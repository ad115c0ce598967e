#pragma once
#include <functional>
#include <map>
#include <vector>

#include <QString>

class QWidget;
class TFormbstaat;

// What the subsystems put on the payroll run screen ("Doen Lone", TFormbstaat), the way
// ScreenRegistry serves the main window. The screen is a frame: its own pages and commands are
// the paysheet's; every other subsystem's forms library adds its menu entries, pages, keys and
// the dialogs the frame's commands open, from a registration function in a file of its own
// (`payrun::registerRunScreen` in src/payrun/forms/run_screen_payrun.cpp is one). The program
// start calls each registration once (TMainForm's constructor), before any run screen is made;
// a test that builds the screen as the program does calls them on its own registry.
//
// Adding a menu item:
//
//   void taxes::registerRunScreen(RunScreenRegistry& items)
//   {
//       items.addItem({"MENU/Spesialeformulesenfunksies1", 65, "Belastingaanpassing1",
//                      "Belasting aanpassing", "Tax adjustment",
//                      [](TFormbstaat& screen) { TTaxAdjustment form(&screen); form.exec(); }});
//   }
//
// `menu` is the path of object names from the menu bar down ("MENU", "MENU/Opstelling1"; empty:
// the menu bar itself); a registered sub-menu (addMenu) names the path of its own entries. The
// entry goes before the first entry of that menu with a greater `order`; an entry without a key
// counts as the one before it, so equal keys keep the order of registration. The frame's own
// keys (the rest of each menu comes after them):
//   menu bar: MENU 10, Navigasie 20, SETUP 30, SPOED/SPEED 40
//   MENU: Elektroniese bank oorplasing 10, Bereken statistieke 20, Vorige gewerkte ure 30,
//         Tel ure by bestaande ure 40, Opstelling1 50, Spesialeformulesenfunksies1 60,
//         Clock data processing 70, Velder Boer 80, Basieseloonprosedures1 90,
//         Buite koevert transaksies 100, Doen Arbeidtoedeling 110,
//         UreofTyeinvoervanhandstelsels1 130, the line above EXIT 180, EXIT 190
//   MENU/Opstelling1: Belasting kodes 10, Besigtig Personeellêer 20
//   MENU/Spesialeformulesenfunksies1: the five wage functions 10 to 50, Jaarlikse bonus 60,
//         Konsolideer skuldrekeninge 70 (the pay run's tax differences 80, output's Herdruk van A5
//         Teksstate 90)
//   MENU/Basieseloonprosedures1: VelderBoer PieceWork Import 10, Biometriese Kontant 20
//   MENU/UreofTyeinvoervanhandstelsels1: its four items 10 to 40
// and the subsystems' today: menu bar VERWERK/PROCESS 50 and Report 60; MENU/ClockDataProcessing1
// 5000A Biometric Clock 10 and 5000B Biometriese Klok 20 (after the frame's own, which carry none);
// MENU Verslae slegs vir huidige periode 120 (its items 10 to 110, the pay run's Vaardigheidsheffing
// 100, the ETI list 1000), Verlof 135, Payment History 137, Ontslag 140, the pay run's three items
// 150 to 170, Basic wage procedures 200; MENU/Basieseloonprosedures1 the hours' quick entry 5, the
// payslip commands 30 to 50, Belasting aanpassing 60; MENU/Basicwageprocedures1 the quick entry 5,
// the payslip commands 10 to 30, Tax adjustments 100; MENU/PaymentHistory1 Paysheet History Report
// 5, Rebuild History from Paysheets 10.
// tests/fixtures/run_screen/menus_and_pages.txt shows every menu as the clerk sees it. An item
// runs inside the screen's guard: an error is shown, and a period another computer closed
// meanwhile is caught up first.
//
// A page goes on the tab control of `pages` (an object name: "PageControl1", "Admin",
// "PageControl4"), before the first page with a greater `order`; the frame's own pages carry
// 10, 20, 30 ... in their order (PageControl1: Funksies 10 ... Oorplasings 50, Statistiek 60; the
// output's "Rekening uitdrukke" 55). `build` fills the page when the screen is made.
//
// A key runs its command wherever the focus is on the screen ("Ctrl+T" as QKeySequence reads it).
//
// A dialog is what one of the frame's own commands opens from another subsystem (the employee
// form over the current row, the tariff adjustment ...); without one the command skips that step.
enum class RunScreenDialog {
    ClockDownload,            // the clock download, over the screen it does not show
    TariffAdjustment,         // "Tarief aanpassing", with IncreaseOnPaysheet set
    QuickEntry,               // "SPOED/SPEED", on the page QuickEntryPage names
    EmployeeForm,             // "Besigtig Personeellêer", EmployeeFormFromPaysheet set
    WeeklyHours,              // "Opsie1 : Invoer van bywoningsure en verlof"
    AttendanceRegister,       // "Opsie2 : Invoer bywoningstye en verlof"
    AttendanceRegisterPrints, // "Bywoningsregister uitdrukke vir invul"
    PayItemSetup,             // a line's pay item (LedgerAccountType); the frame's own without one
    PrintOptions,             // the print options of "Ure bytel"; true when accepted
    LeaveFile,                // "Go to the Leave File", on the current row's employee
};

class RunScreenRegistry
{
  public:
    using Run = std::function<void(TFormbstaat& screen)>;
    // True when the dialog was accepted.
    using Dialog = std::function<bool(TFormbstaat& screen)>;

    struct Item
    {
        QString menu{};
        int order = 0;
        QString name{}; // the action's object name; the screen finds it by this
        QString afrikaans{};
        QString english{}; // empty: the Afrikaans caption in both languages
        Run run{};
        bool enabled = true;
        QString toolTip{}; // also the status line's text
        QString key{};     // the item's own key, as a Key's
        bool visible = true;
    };
    struct Menu
    {
        QString menu{};
        int order = 0;
        QString name{};
        QString afrikaans{};
        QString english{};
    };
    struct Page
    {
        QString pages{};
        int order = 0;
        QString name{};
        QString afrikaans{};
        QString english{};
        std::function<void(TFormbstaat& screen, QWidget* page)> build{};
    };
    struct Key
    {
        QString key{};
        QString name{};
        Run run{};
    };

    void addItem(Item item);
    // A menu of the given name already there (the frame's or another registration's) is used
    // as it is.
    void addMenu(Menu menu);
    void addPage(Page page);
    void addKey(Key key);
    void setDialog(RunScreenDialog dialog, Dialog run);
    // Another handler for a registered item or key, its place and caption kept; tests stand in
    // for the module forms this way.
    void setRun(const QString& name, Run run);

    const std::vector<Item>& items() const { return itemList; }
    const std::vector<Menu>& menus() const { return menuList; }
    const std::vector<Page>& pages() const { return pageList; }
    const std::vector<Key>& keys() const { return keyList; }
    // Null without one.
    const Dialog* dialog(RunScreenDialog dialog) const;

  private:
    std::vector<Item> itemList;
    std::vector<Menu> menuList;
    std::vector<Page> pageList;
    std::vector<Key> keyList;
    std::map<RunScreenDialog, Dialog> dialogs;
};
