#include "form_kit.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "db_controls.h"

QLabel* linkLabel(const QString& caption, QWidget* parent)
{
    auto* l = new QLabel(parent);
    setLinkCaption(l, caption);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return l;
}

void setLinkCaption(QLabel* link, const QString& caption)
{
    link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
}

QLabel* addLabelledRow(QFormLayout* form, const QString& caption, QWidget* field)
{
    auto* l = new QLabel(caption);
    l->setBuddy(field);
    form->addRow(l, field);
    return l;
}

TDBEdit* dbEdit(TDataSource* source, const QString& field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
}

TDBEdit* DbEditRows::add(const QString& caption, const QString& field, QLabel** label)
{
    TDBEdit* e = dbEdit(source, field, parent);
    QLabel* l = addLabelledRow(form, caption, e);
    if (label)
        *label = l;
    return e;
}

namespace {

const char* const FooterProperty = "screenFitFooter";
const char* const FittedProperty = "screenFitDone";

QSize needed(QWidget& window)
{
    return window.minimumSizeHint().expandedTo(window.minimumSize());
}

// The window's layout moves into a scroll area, the footer kept below it.
void scrollContent(QWidget& window)
{
    QLayout* layout = window.layout();
    if (!layout || window.findChild<QScrollArea*>(QStringLiteral("ScreenFitScroll"), Qt::FindDirectChildrenOnly))
        return;
    QWidget* menu = layout->menuBar();
    if (menu)
        layout->setMenuBar(nullptr);
    auto* footer = qobject_cast<QLayout*>(window.property(FooterProperty).value<QObject*>());
    if (footer && footer->parent() == layout)
        layout->removeItem(footer);
    else if (footer && qobject_cast<QLayout*>(footer->parent()))
        qobject_cast<QLayout*>(footer->parent())->removeItem(footer);
    else
        footer = nullptr;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScreenFitContent"));
    content->setLayout(layout); // takes the layout and its widgets off the window
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("ScreenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    if (menu)
        outer->setMenuBar(menu);
    outer->addWidget(scroll, 1);
    if (footer) {
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(6, 0, 6, 6);
        bar->addLayout(footer);
        outer->addLayout(bar);
    }
}

class ScreenFit : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) &&
                !w->property(FittedProperty).toBool()) {
                w->setProperty(FittedProperty, true);
                fitToItsScreen(*w);
            }
        }
        return false;
    }
};

} // namespace

void setScreenFooter(QWidget& window, QLayout* footer)
{
    window.setProperty(FooterProperty, QVariant::fromValue<QObject*>(footer));
}

void fitToArea(QWidget& window, const QRect& area)
{
    if (!area.isValid())
        return;
    window.ensurePolished(); // the style's sizes, as the window will show
    // The window frame's own size, as far as the window system tells it.
    const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.geometry().size() : QSize(0, 0);
    const QSize room = area.size() - frame;
    const QSize need = needed(window);
    // As large as the window asks for, or was made, within the room there is.
    const QSize wanted = window.sizeHint().expandedTo(need).expandedTo(window.size());
    const bool scrolls = need.width() > room.width() || need.height() > room.height();
    if (scrolls) {
        scrollContent(window);
        window.setMinimumSize(0, 0); // the new layout sets the window's own least size
        window.layout()->activate();
    }
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = scrolls ? wanted.boundedTo(room) : window.size().boundedTo(room);
    window.resize(size);
    QRect placed(window.pos(), size + frame);
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    window.move(placed.topLeft());
}

void fitToItsScreen(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        fitToArea(window, screen->availableGeometry());
}

void installScreenFit()
{
    if (qApp)
        qApp->installEventFilter(new ScreenFit(qApp));
}
