// The run screen as a frame: the other subsystems' menus, items, pages and keys put in their
// places (data/run_screen_registry.h).
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>

#include "TFormbstaat.h"

namespace {

// Dynamic property that holds the sort key, on menu entries and on tab pages alike.
const char* const OrderProperty = "runScreenOrder";

// The entry of `menu` that an entry of key `order` goes before; null: at the end.
QAction* entryAfter(QWidget* menu, int order)
{
    // An entry without a key of its own, such as a plain separator, counts with the last keyed
    // entry before it; those at the front count as 0.
    int key = 0;
    for (QAction* a : menu->actions()) {
        const QVariant own = a->property(OrderProperty);
        if (own.isValid())
            key = own.toInt();
        // Strictly greater, so equal keys stay in the order they were added. With keys 10, none,
        // 20, a new 10 goes before the 20, after the unkeyed entry.
        if (key > order)
            return a;
    }
    return nullptr;
}

// The menu of `path` ("MENU/Opstelling1"; empty: the bar), or null.
QWidget* menuAt(QMenuBar* bar, const QString& path)
{
    QWidget* at = bar;
    // Skipping empty parts makes an empty path yield the bar itself, and lets "/Name" find a menu
    // directly on it.
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QWidget* next = nullptr;
        // Matches on the object name, not the title, so a lookup does not depend on the language
        // shown.
        for (QAction* a : at->actions())
            if (a->menu() && a->menu()->objectName() == name) {
                next = a->menu();
                break;
            }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

} // namespace

void TFormbstaat::runScreenOrder(QAction* entry, int order)
{
    entry->setProperty(OrderProperty, order);
}

bool TFormbstaat::runDialog(RunScreenDialog dialog)
{
    // An unregistered dialog gives false, the same answer as a dialog that itself returns false.
    const RunScreenRegistry::Dialog* run = registry.dialog(dialog);
    return run && (*run)(*this);
}

// Menus come first because the items look theirs up by path. For the same reason a submenu's
// parent must already exist or stand earlier in the registry.
void TFormbstaat::buildRegistered()
{
    const auto place = [](QWidget* menu, QAction* entry, int order) {
        runScreenOrder(entry, order);
        // The entry is not in the menu yet, so it cannot be found as its own neighbour. A null
        // neighbour makes insertAction append.
        menu->insertAction(entryAfter(menu, order), entry);
    };
    const auto englishOf = [](const QString& afrikaans, const QString& english) {
        return english.isEmpty() ? afrikaans : english;
    };
    for (const RunScreenRegistry::Menu& m : registry.menus()) {
        QWidget* parent = menuAt(MainMenu, m.menu);
        Q_ASSERT_X(parent, "run screen", qPrintable(m.menu));
        // Where asserts are compiled out, an entry with an unknown parent is skipped. A menu
        // already at that path is kept, so a second registration does not double it.
        if (!parent || menuAt(MainMenu, m.menu + QLatin1Char('/') + m.name))
            continue;
        auto* menu = new QMenu(m.afrikaans, parent);
        // Later lookups by menuAt depend on this name.
        menu->setObjectName(m.name);
        english([menu](const QString& t) { menu->setTitle(t); }, m.afrikaans,
                englishOf(m.afrikaans, m.english));
        place(parent, menu->menuAction(), m.order);
    }
    for (const RunScreenRegistry::Item& item : registry.items()) {
        QWidget* menu = menuAt(MainMenu, item.menu);
        Q_ASSERT_X(menu, "run screen", qPrintable(item.menu));
        if (!menu)
            continue;
        auto* a = new QAction(item.afrikaans, menu);
        a->setObjectName(item.name);
        a->setEnabled(item.enabled);
        if (!item.toolTip.isEmpty()) {
            a->setToolTip(item.toolTip);
            a->setStatusTip(item.toolTip);
        }
        if (!item.key.isEmpty())
            a->setShortcut(QKeySequence(item.key));
        english([a](const QString& t) { a->setText(t); }, item.afrikaans,
                englishOf(item.afrikaans, item.english));
        // The callback is copied into the lambda, so it does not lean on the loop's reference. An
        // empty one makes the item do nothing.
        connect(a, &QAction::triggered, this, [this, run = item.run] {
            guarded([this, &run] {
                if (run)
                    run(*this);
            });
        });
        place(menu, a, item.order);
    }
    for (const RunScreenRegistry::Page& p : registry.pages()) {
        auto* pages = findChild<QTabWidget*>(p.pages);
        Q_ASSERT_X(pages, "run screen", qPrintable(p.pages));
        if (!pages)
            continue;
        // The own pages carry 10, 20, 30 ... in their order.
        for (int i = 0; i < pages->count(); ++i)
            if (!pages->widget(i)->property(OrderProperty).isValid())
                pages->widget(i)->setProperty(OrderProperty, (i + 1) * 10);
        // Finds the first page with a higher key. With own pages at 10, 20 and 30, order 20 or 25
        // gives index 2 and order 5 gives 0.
        int index = 0;
        while (index < pages->count() && pages->widget(index)->property(OrderProperty).toInt() <= p.order)
            ++index;
        auto* page = new QWidget(pages);
        page->setObjectName(p.name);
        // Set at once, so that the numbering for the next registered page does not take this one
        // for an own page.
        page->setProperty(OrderProperty, p.order);
        pages->insertTab(index, page, p.afrikaans);
        pageCaptions.insert(page, p.afrikaans);
        // Asks for the page's index at the time of the call, since pages inserted later can shift
        // it.
        english([pages, page](const QString& t) { pages->setTabText(pages->indexOf(page), t); }, p.afrikaans,
                englishOf(p.afrikaans, p.english));
        // Runs when the page is already named and in its tab control, so the builder can rely on
        // both.
        if (p.build)
            p.build(*this, page);
    }
    for (const RunScreenRegistry::Key& k : registry.keys()) {
        auto* key = new QShortcut(QKeySequence(k.key), this);
        key->setObjectName(k.name);
        connect(key, &QShortcut::activated, this, [this, run = k.run] {
            guarded([this, &run] {
                if (run)
                    run(*this);
            });
        });
    }

    // The items the screen's own code and the tests reach by name.
    const auto action = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    // Looked up last, once all registered items exist. A name that no child action carries leaves
    // its pointer null.
    Ontslag1 = action("Ontslag1");
    Verwerk1 = action("Verwerk1");
    VERWERKPROCESS1 = action("VERWERKPROCESS1");
    Possluitperiodeaf1 = action("Possluitperiodeaf1");
    OnthouomterugsteunvoorPos1 = action("OnthouomterugsteunvoorPos1");
    Opsieskieseersenvoltooi1 = action("Opsieskieseersenvoltooi1");
    Belastingaanpassing1 = action("Belastingaanpassing1");
    Taxadjustments1 = action("Taxadjustments1");
    Verlof1 = action("Verlof1");
    Posbelastingverskilleallenliknadietransaksieler1 = action("Posbelastingverskilleallenliknadietransaksieler1");
    RebuildHistoryfromPaysheets1 = action("RebuildHistoryfromPaysheets1");
}
