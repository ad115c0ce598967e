#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QStackedWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "paysheet/forms/TFRekOpstel.h"
#include "paysheet/account_setup_cache.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// Makes the pages that hold `w` the current ones, as the clerk clicks their tabs.
void reveal(QWidget* w)
{
    for (QWidget* child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(parent); stack && stack->indexOf(child) >= 0) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
        }
}

// The buttons of `window` that the clerk cannot bring into sight on the screen `area`: off the
// window, or off the part of the scroll area that can be scrolled to.
QStringList unreachableButtons(QWidget& window, const QRect& area)
{
    QStringList out;
    const QRect onScreen(window.pos(), window.size());
    if (!area.contains(onScreen))
        out << QStringLiteral("the window %1x%2 at %3,%4")
                   .arg(window.width())
                   .arg(window.height())
                   .arg(window.x())
                   .arg(window.y());
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isHidden() || b->text().isEmpty())
            continue;
        reveal(b);
        QCoreApplication::processEvents();
        if (!b->isVisible())
            continue; // on a panel shown only at times
        auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("ScreenFitScroll"), Qt::FindDirectChildrenOnly);
        QRect view = window.rect();
        if (scroll && scroll->isAncestorOf(b)) {
            scroll->ensureWidgetVisible(b, 0, 0);
            QCoreApplication::processEvents();
            view = QRect(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
        }
        const QRect r(b->mapTo(&window, QPoint()), b->size());
        if (!view.contains(r))
            out << b->objectName() + QLatin1Char(' ') + b->text();
    }
    return out;
}

} // namespace

class ScreenFit : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addPaysheet(7, "Werker");
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        RunScreenForm::TearDown();
    }
};

// On the two smallest screens a clerk works on, the run screen and the pay-item dialog lie within
// the screen, and each of their buttons is on it or can be scrolled to; the exits always show.
TEST_F(ScreenFit, TheRunScreenAndThePayItemDialogFitTheScreenWithEveryButtonReachable)
{
    // The last is smaller than the screen needs in any font: there the content scrolls.
    for (const QRect area : {QRect(0, 0, 1280, 1024), QRect(0, 0, 1366, 768), QRect(0, 0, 1024, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()).toStdString());
        const QString size = QStringLiteral("%1x%2").arg(area.width()).arg(area.height());
        TFormbstaat& form = create();
        fitToArea(form, area);
        form.show();
        QCoreApplication::processEvents();
        EXPECT_LE(form.width(), area.width());
        EXPECT_LE(form.height(), area.height());
        const QRect close(form.BitBtn1->mapTo(&form, QPoint()), form.BitBtn1->size());
        EXPECT_TRUE(form.rect().contains(close)) << "CLOSE without scrolling";
        renderToPng(form, QStringLiteral("run_screen_fit_%1.png").arg(size));
        EXPECT_EQ(unreachableButtons(form, area), QStringList());

        LedgerAccountType = 1;
        {
        TFRekOpstel dialog(&form);
        fitToArea(dialog, area);
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.width(), area.width());
        for (QWidget* exit : {static_cast<QWidget*>(dialog.BitBtn3), static_cast<QWidget*>(dialog.BitBtn1)}) {
            const QRect r(exit->mapTo(&dialog, QPoint()), exit->size());
            EXPECT_TRUE(dialog.rect().contains(r)) << "the exits without scrolling";
        }
        renderToPng(dialog, QStringLiteral("pay_item_dialog_fit_%1.png").arg(size));
        EXPECT_EQ(unreachableButtons(dialog, area), QStringList());
        dialog.close();
        }
        form.close();
        screen.reset();
    }
}

// A window that fits is left as it is, only kept on the screen.
TEST(ScreenFitPlain, AWindowThatFitsIsOnlyMovedOntoTheScreen)
{
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    l->addWidget(new QPushButton(QStringLiteral("OK"), &w));
    w.resize(300, 200);
    w.move(1200, 900);
    fitToArea(w, QRect(0, 0, 1280, 1024));
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(w.pos(), QPoint(980, 824));
    EXPECT_EQ(w.findChild<QScrollArea*>(), nullptr);
}
