// The run screen's menus, pages and keys as a clerk finds them, in both languages: one table,
// tests/fixtures/run_screen/menus_and_pages.txt, read back from the screen as the program
// builds it. The table keeps the screen the same while the subsystems that fill it change.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>

#include "golden.h"
#include "run_screen_fixture.h"

namespace {

QString flags(const QAction* a)
{
    QString f;
    if (!a->isEnabled())
        f += QStringLiteral(" [disabled]");
    if (!a->isVisible())
        f += QStringLiteral(" [hidden]");
    if (!a->shortcut().isEmpty())
        f += QStringLiteral(" [keys ") + a->shortcut().toString() + QLatin1Char(']');
    // Qt makes the caption without its '&' the tip of an item that has none of its own.
    if (a->toolTip() != QString(a->text()).remove(QLatin1Char('&')))
        f += QStringLiteral(" [tip ") + a->toolTip() + QLatin1Char(']');
    if (!a->statusTip().isEmpty())
        f += QStringLiteral(" [status ") + a->statusTip() + QLatin1Char(']');
    return f;
}

// One line per entry: its depth, its kind, the Afrikaans caption, " | ", the English one.
void menuLines(const QList<QAction*>& af, const QList<QAction*>& en, int depth, QStringList& out)
{
    ASSERT_EQ(af.size(), en.size());
    const QString indent(depth * 2, QLatin1Char(' '));
    for (qsizetype i = 0; i < af.size(); ++i) {
        const QAction* a = af[i];
        const QAction* b = en[i];
        if (a->isSeparator()) {
            out << indent + QStringLiteral("----");
            continue;
        }
        const QString kind = a->menu() ? QStringLiteral("menu ") : QStringLiteral("item ");
        out << indent + kind + a->text() + QStringLiteral(" | ") + b->text() + flags(a);
        if (a->menu()) {
            ASSERT_NE(b->menu(), nullptr);
            menuLines(a->menu()->actions(), b->menu()->actions(), depth + 1, out);
        }
    }
}

// The tab control nearest above `w`, or null.
const QTabWidget* pagesAbove(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* t = qobject_cast<const QTabWidget*>(p))
            return t;
    return nullptr;
}

// The tab controls whose nearest tab control above is `within` (null: none above).
QList<const QTabWidget*> pageControlsIn(const QWidget& screen, const QTabWidget* within)
{
    QList<const QTabWidget*> found;
    for (const QTabWidget* t : screen.findChildren<QTabWidget*>())
        if (pagesAbove(t) == within)
            found << t;
    return found;
}

void pageLines(const QWidget& afScreen, const QTabWidget* af, const QTabWidget* en, int depth,
               QStringList& out)
{
    ASSERT_EQ(af->count(), en->count());
    const QString indent(depth * 2, QLatin1Char(' '));
    for (int i = 0; i < af->count(); ++i) {
        out << indent + QStringLiteral("page ") + af->tabText(i) + QStringLiteral(" | ") + en->tabText(i) +
                   (af->isTabVisible(i) ? QString() : QStringLiteral(" [hidden]"));
        // The tab controls on this page, in the order they were made.
        const QWidget* page = af->widget(i);
        const QWidget* enPage = en->widget(i);
        for (const QTabWidget* inner : pageControlsIn(afScreen, af)) {
            if (inner != page && !page->isAncestorOf(inner))
                continue;
            const QTabWidget* enInner = inner == page ? qobject_cast<const QTabWidget*>(enPage)
                                                      : enPage->findChild<QTabWidget*>(inner->objectName());
            ASSERT_NE(enInner, nullptr) << inner->objectName().toStdString();
            out << indent + QStringLiteral("  pages ") + inner->objectName();
            pageLines(afScreen, inner, enInner, depth + 2, out);
        }
    }
}

class RunScreenMenus : public RunScreenForm
{
  protected:
    std::unique_ptr<TFormbstaat> screenIn(bool english)
    {
        MainForm()->Eng = english;
        std::unique_ptr<TFormbstaat> made = std::move(screen);
        create();
        std::swap(made, screen);
        return made;
    }
};

TEST_F(RunScreenMenus, TheMenusPagesAndKeysReadBackInOrderInBothLanguages)
{
    addPaysheet(1, "A Botha");
    const std::unique_ptr<TFormbstaat> af = screenIn(false);
    const std::unique_ptr<TFormbstaat> en = screenIn(true);
    QStringList out;
    out << QStringLiteral("title ") + af->windowTitle() + QStringLiteral(" | ") + en->windowTitle();
    out << QStringLiteral("menu bar");
    menuLines(af->MainMenu->actions(), en->MainMenu->actions(), 1, out);

    const QList<const QTabWidget*> afTop = pageControlsIn(*af, nullptr);
    for (const QTabWidget* pages : afTop) {
        const auto* enPages = en->findChild<QTabWidget*>(pages->objectName());
        ASSERT_NE(enPages, nullptr) << pages->objectName().toStdString();
        out << QStringLiteral("pages ") + pages->objectName();
        pageLines(*af, pages, enPages, 1, out);
    }

    out << QStringLiteral("keys");
    for (const QShortcut* k : af->findChildren<QShortcut*>())
        out << QStringLiteral("  ") + k->key().toString() + QStringLiteral(" ") + k->objectName();
    for (const QAction* a : af->findChildren<QAction*>())
        if (!a->shortcut().isEmpty() && !a->isSeparator())
            out << QStringLiteral("  ") + a->shortcut().toString() + QStringLiteral(" ") + a->text();

    const QByteArray table = out.join(QLatin1Char('\n')).toUtf8() + '\n';
    const QString file = QStringLiteral(VL_FIXTURES "/run_screen/menus_and_pages.txt");
    if (golden::regenerating()) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table);
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray expected = f.readAll();
    EXPECT_EQ(expected, table) << golden::firstDifference(expected, table).toStdString();
}

} // namespace
