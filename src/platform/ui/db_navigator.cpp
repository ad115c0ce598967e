#include "db_navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "data_errors.h"
#include "dialogs.h"
#include "field_data_link.h"

namespace {
const char* const defaultHints[TDBNavigator::ButtonCount] = {
    "First record", "Prior record", "Next record", "Last record", "Insert record",
    "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data",
};

const char* const buttonNames[TDBNavigator::ButtonCount] = {
    "First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh",
};

// Glyphs drawn in code, so they look the same on every desktop; Qt greys them when disabled.
QIcon glyph(TDBNavigator::Button b)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    auto triangle = [&](qreal x, bool left) {
        QPolygonF t;
        if (left)
            t << QPointF(x + 6, 3) << QPointF(x + 6, 13) << QPointF(x, 8);
        else
            t << QPointF(x, 3) << QPointF(x, 13) << QPointF(x + 6, 8);
        p.drawPolygon(t);
    };
    switch (b) {
    case TDBNavigator::nbFirst:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle(6, true);
        break;
    case TDBNavigator::nbPrior: triangle(5, true); break;
    case TDBNavigator::nbNext: triangle(5, false); break;
    case TDBNavigator::nbLast:
        triangle(4, false);
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case TDBNavigator::nbInsert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case TDBNavigator::nbDelete: p.drawRect(QRectF(3, 7, 10, 2)); break;
    case TDBNavigator::nbEdit: {
        QPolygonF t;
        t << QPointF(3, 11) << QPointF(13, 11) << QPointF(8, 4);
        p.drawPolygon(t);
        break;
    }
    case TDBNavigator::nbPost: {
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(3, 8.5));
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        p.drawPath(path);
        break;
    }
    case TDBNavigator::nbCancel:
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case TDBNavigator::nbRefresh: {
        p.setPen(QPen(ink, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF head;
        head << QPointF(10, 1.5) << QPointF(14.5, 4.5) << QPointF(9.5, 7);
        p.drawPolygon(head);
        break;
    }
    }
    return QIcon(pm);
}
} // namespace

class TDBNavigator::Link : public TDataLink
{
public:
    explicit Link(TDBNavigator& n) : nav(n) {}
    void dataEvent(TDataEvent, TField*) override { nav.updateButtons(); }
    void sourceDestroyed() override { nav.updateButtons(); }
    TDBNavigator& nav;
};

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent), link(std::make_unique<Link>(*this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(buttonNames[i]));
        b->setIcon(glyph(Button(i)));
        b->setToolTip(QString::fromLatin1(defaultHints[i]));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // As the original's buttons: pressing one leaves the focus (and the typed text) where it is.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(Button(i)); });
        layout->addWidget(b);
        buttons[i] = b;
        visible << Button(i);
    }
    hints.resize(ButtonCount);
    resize(240, 25);
    updateButtons();
}

TDBNavigator::~TDBNavigator()
{
    link->linkTo(nullptr);
}

TDataSource* TDBNavigator::DataSource() const { return link->linkedSource(); }

void TDBNavigator::SetDataSource(TDataSource* source)
{
    if (link->linkTo(source))
        updateButtons();
}

void TDBNavigator::SetVisibleButtons(const QList<Button>& list)
{
    visible.clear();
    for (int i = 0; i < ButtonCount; ++i) {
        const bool on = list.contains(Button(i));
        buttons[i]->setVisible(on);
        if (on)
            visible << Button(i);
    }
}

void TDBNavigator::SetHints(const QStringList& list)
{
    for (int i = 0; i < ButtonCount; ++i)
        SetHint(Button(i), i < list.size() ? list[i] : QString());
}

void TDBNavigator::SetHint(Button b, const QString& hint)
{
    hints[b] = hint;
    buttons[b]->setToolTip(hint.isEmpty() ? QString::fromLatin1(defaultHints[b]) : hint);
}

QString TDBNavigator::Hint(Button b) const { return buttons[b]->toolTip(); }

void TDBNavigator::updateButtons()
{
    TDataSource* s = link->linkedSource();
    TDataSet* ds = s && s->State() != TDataSetState::Inactive ? s->DataSet() : nullptr;
    bool bof = true, eof = true, editing = false, canModify = false, empty = true;
    if (ds) {
        bof = ds->Bof();
        eof = ds->Eof();
        editing = ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert;
        canModify = !ds->ReadOnly();
        try {
            empty = ds->IsEmpty() && ds->State() != TDataSetState::Insert;
        } catch (const std::exception&) {
        }
    }
    buttons[nbFirst]->setEnabled(ds && !bof);
    buttons[nbPrior]->setEnabled(ds && !bof);
    buttons[nbNext]->setEnabled(ds && !eof);
    buttons[nbLast]->setEnabled(ds && !eof);
    buttons[nbInsert]->setEnabled(ds && canModify);
    buttons[nbDelete]->setEnabled(ds && canModify && !empty);
    buttons[nbEdit]->setEnabled(ds && canModify && !editing);
    buttons[nbPost]->setEnabled(ds && canModify && editing);
    buttons[nbCancel]->setEnabled(ds && canModify && editing);
    buttons[nbRefresh]->setEnabled(ds && !editing);
}

void TDBNavigator::act(Button b)
{
    TDataSource* s = link->linkedSource();
    TDataSet* ds = s && s->State() != TDataSetState::Inactive ? s->DataSet() : nullptr;
    if (!ds)
        return;
    // Text typed into the dataset's controls goes into the record before it moves or posts.
    const bool writesFirst = b != nbCancel && b != nbDelete && b != nbEdit;
    if (writesFirst && !PendingEdit::writeAll(ds))
        return;
    switch (b) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
        if (!ConfirmDelete ||
            dialogs().message(Dialogs::Kind::Confirmation, QStringLiteral("Delete record?"),
                              Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok)
            ds->Delete();
        break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: ds->Refresh(); break;
    }
}

void TDBNavigator::BtnClick(Button b)
{
    if (!buttons[b]->isEnabled())
        return;
    if (runShowingErrors([&] { act(b); }) && OnClick)
        runShowingErrors([&] { OnClick(*this, b); });
    updateButtons();
}
