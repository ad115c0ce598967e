// What a subsystem registers for the run screen takes its place among the screen's own menus
// and pages, in both languages, and runs over the screen inside its guard.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>

#include "run_screen_fixture.h"

namespace {

// Separators appear as dashes, so they count as places when a test checks what stands next to
// what.
QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("----") : a->text());
    return out;
}

QStringList tabs(const QTabWidget* pages)
{
    QStringList out;
    for (int i = 0; i < pages->count(); ++i)
        out << pages->tabText(i);
    return out;
}

// Registers one sample of each kind of entry and logs in `ran` what was called. The tests then
// create the screen and look at where the entries landed, which caption they carry and what
// running them does.
class RunScreenRegistration : public RunScreenForm
{
  protected:
    // The registrations come before any test calls create(), because the screen takes them up
    // while it is being built.
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addPaysheet(1, "A Botha");
        RunScreenRegistry& r = runScreenItems;
        // The path names the menu, and the number decides the place in it: 65 lands between two of
        // the screen's own items.
        r.addItem({"MENU/Spesialeformulesenfunksies1", 65, "Toets1", "Toets tussen", "Test between",
                   [this](TFormbstaat& s) { ran << "between " + s.objectName(); }});
        // This menu is itself the parent in the path of the next two items.
        r.addMenu({"MENU", 105, "Nuut1", "Nuwe keuses", "New choices"});
        // The English caption is left empty, so the English screen shows "Eerste" here too.
        r.addItem({"MENU/Nuut1", 10, "Eerste1", "Eerste", "", [this](TFormbstaat&) { ran << "first"; }});
        // It shares key 10 with the item before it, to test that ties keep the order of
        // registration. It throws to test how an error in an entry is handled.
        r.addItem({"MENU/Nuut1", 10, "Tweede1", "Tweede", "Second",
                   [](TFormbstaat&) { throw std::runtime_error("Die keuse het misluk"); }});
        // An empty path puts the item on the menu bar itself. The last two values disable it and
        // give the text for its tool tip and status tip.
        r.addItem({"", 45, "Bo1", "BO", "TOP", [this](TFormbstaat&) { ran << "top"; }, false, "Nog nie"});
        r.addPage({"Admin", 15, "NuweBlad", "Nuwe blad", "New page",
                   [this](TFormbstaat&, QWidget* page) { ran << "built " + page->objectName(); }});
        r.addKey({"Ctrl+T", "Toetssleutel", [this](TFormbstaat&) { ran << "key"; }});
    }
    QStringList ran;
};

TEST_F(RunScreenRegistration, EntriesAndPagesGoAmongTheScreensOwnByTheirKeys)
{
    TFormbstaat& s = create();
    // Creating the screen runs the page's builder once and none of the menu items.
    EXPECT_EQ(ran, QStringList{"built NuweBlad"});
    const auto* special = s.findChild<QMenu*>("Spesialeformulesenfunksies1");
    ASSERT_NE(special, nullptr);
    // The first five captions are skipped; the check starts at the neighbour before the new item.
    EXPECT_EQ(captions(special).mid(5),
              (QStringList{"Jaarlikse bonus", "Toets tussen", "Konsolideer skuldrekeninge",
                           "Pos belasting verskille alleenlik na die transaksie l\u00eaer"}));
    const QStringList menu = captions(s.MenuMenu);
    const qsizetype at = menu.indexOf("Nuwe keuses");
    // A missing caption gives -1 and a first place gives 0; either would leave no neighbour at `at
    // - 1` to compare.
    ASSERT_GT(at, 0);
    EXPECT_EQ(menu.mid(at - 1, 3),
              (QStringList{"Buite koevert transaksies", "Nuwe keuses", "Doen Arbeidtoedeling"}));
    EXPECT_EQ(captions(s.findChild<QMenu*>("Nuut1")), (QStringList{"Eerste", "Tweede"}))
        << "equal keys keep their order";
    QStringList bar;
    for (const QAction* a : s.MainMenu->actions())
        bar << a->text();
    EXPECT_EQ(bar,
              (QStringList{"MENU", "Navigasie", "SETUP", "SPOED/SPEED", "BO", "VERWERK/PROCESS", "Report"}));
    const auto* top = s.findChild<QAction*>("Bo1");
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isEnabled());
    EXPECT_EQ(top->toolTip(), "Nog nie");
    EXPECT_EQ(top->statusTip(), "Nog nie");
    EXPECT_EQ(tabs(s.AdminPages).mid(0, 3), (QStringList{"Briewe", "Nuwe blad", "Klerasie uitgereik"}));
}

TEST_F(RunScreenRegistration, TheEnglishCaptionsComeWithTheScreensOwn)
{
    // The language is set before create(), so that the screen is built with the English captions.
    MainForm()->Eng = true;
    TFormbstaat& s = create();
    EXPECT_EQ(s.findChild<QAction*>("Toets1")->text(), "Test between");
    EXPECT_EQ(s.findChild<QMenu*>("Nuut1")->title(), "New choices");
    EXPECT_EQ(captions(s.findChild<QMenu*>("Nuut1")), (QStringList{"Eerste", "Second"}));
    EXPECT_EQ(tabs(s.AdminPages).mid(0, 3), (QStringList{"Letters", "New page", "Clothing issued"}));
    // The own pages after it keep theirs: each caption follows its page, not its first place.
    EXPECT_EQ(tabs(s.AdminPages).mid(3),
              (QStringList{"Tools issued", "Setup", "Biometriese ontvangserkenning van goedere"}));
}

TEST_F(RunScreenRegistration, ItemsAndKeysRunOverTheScreenAndTheirErrorsAreShown)
{
    runScreenItems.setRun("Eerste1", [this](TFormbstaat&) { ran << "stand-in"; });
    TFormbstaat& s = showScreen();
    // Drops the "built NuweBlad" logged while the screen was created.
    ran.clear();
    s.findChild<QAction*>("Toets1")->trigger();
    s.findChild<QAction*>("Eerste1")->trigger();
    // The exception thrown by the item must end as an error dialog. The key press after it shows
    // that the screen still responds.
    dialogs.expect(Dialogs::Kind::Error, "Die keuse het misluk", Dialogs::Answer::Ok);
    s.findChild<QAction*>("Tweede1")->trigger();
    // The key goes to an edit box, so the shortcut has to work while the focus is in a field.
    QTest::keyClick(s.NaamEdit, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(ran, (QStringList{"between Formbstaat", "stand-in", "key"}));
    EXPECT_TRUE(s.isVisible());
    ASSERT_NE(s.findChild<QShortcut*>("Toetssleutel"), nullptr);
}

} // namespace
