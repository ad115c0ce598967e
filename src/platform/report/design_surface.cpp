/*
 * Draws the page being designed and turns mouse, key and drop input into calls on the designer's
 * editor. Positions are kept in millimetres of paper and become pixels through dotsPerMm, so
 * zooming leaves the report itself untouched. A drag runs through three handlers: the press picks
 * a Drag mode and a starting point, the move updates `offset` and repaints a preview, and the
 * release writes the result to the editor. Painting, hit testing and dropping stack the bands from
 * the top margin in the same way, and must go on agreeing. The rulers take their scale and origin
 * from the surface.
 */
#include "design_surface.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "designer.h"

namespace rpt {

namespace {
// The drawn square has this side and lies inside the object's bottom right corner; mousePressEvent
// accepts a somewhat larger one.
constexpr double kHandle = 1.5; // millimetres of the sizing handle
constexpr double kBandEdge = 1;  // millimetres around a band's bottom edge that size it
const QColor kBandColour(235, 240, 250);
const QColor kSelection(0, 90, 200);

// The text drawn for an object while designing: a placeholder in brackets where data will come.
// Data set "Orders" with field "Total" gives "[Orders.Total]"; with no data set it is "[Total]".
QString shown(const design::Object& o)
{
    switch (o.kind) {
    case design::ObjectKind::Field:
        return QLatin1Char('[') + (o.dataSet.isEmpty() ? QString() : o.dataSet + QLatin1Char('.')) + o.field +
               QLatin1Char(']');
    // A field hides the memo's own text here, though the text stays stored and shows again once
    // the field is emptied.
    case design::ObjectKind::Memo:
        return o.field.isEmpty() ? o.text : QLatin1Char('[') + o.field + QLatin1Char(']');
    case design::ObjectKind::Picture:
        return o.field.isEmpty() ? o.fileName : QLatin1Char('[') + o.field + QLatin1Char(']');
    default:
        return o.text;
    }
}
} // namespace

// Strong focus lets a click bring the arrow keys here. Mouse tracking delivers moves with no
// button held, which the cursor change over band edges depends on. relayout already reads the
// designer's editor and zoom, so both must be ready before a surface is made.
DesignSurface::DesignSurface(ReportDesigner& d) : designer(d)
{
    setObjectName(QStringLiteral("DesignSurface"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    relayout();
}

design::Editor& DesignSurface::editor() const { return designer.editor(); }

// There are 25.4 mm to the inch: at 96 dots per inch and zoom 1 this gives about 3.78 pixels per
// millimetre, at zoom 2 about 7.56.
double DesignSurface::dotsPerMm() const { return designer.zoom * logicalDpiX() / 25.4; }

void DesignSurface::relayout()
{
    const PageSetup& s = editor().currentPage().setup;
    setFixedSize(int(s.width * dotsPerMm()) + 1, int(s.height * dotsPerMm()) + 1);
    update();
}

// Walks down from the top margin adding up heights. Only the height on the paper counts, so a
// point in the side margin still finds the band beside it; the top margin and the space below the
// last band give an empty name.
QString DesignSurface::bandAt(const QPointF& mm) const
{
    const design::Page& p = editor().currentPage();
    double top = p.setup.margins.top;
    for (const design::Band& b : p.bands) {
        // The bottom is excluded, so a shared edge belongs to the lower band: with a 10 mm margin
        // and bands of 15 and 6 mm, y = 25 falls in the second.
        if (mm.y() >= top && mm.y() < top + b.height)
            return b.name;
        top += b.height;
    }
    return QString();
}

// An object's own rectangle counts from the top left of its band, so the left margin and the
// band's top are added. An unknown name gives a null rectangle, which contains no point.
QRectF DesignSurface::paperRect(const QString& name) const
{
    const design::Object* o = editor().object(name);
    if (!o)
        return QRectF();
    const QString band = editor().bandOf(name);
    return o->rect.translated(editor().currentPage().setup.margins.left, editor().bandTop(band));
}

// A line may have no height or run backwards with a negative size, so the rectangle is normalised
// and widened by half a millimetre on each side before the test; otherwise a flat line could not
// be clicked.
QString DesignSurface::objectAt(const QPointF& mm) const
{
    const design::Page& p = editor().currentPage();
    QString hit;
    for (const design::Band& b : p.bands)
        for (const design::Object& o : b.objects)
            if (paperRect(o.name).normalized().adjusted(-0.5, -0.5, 0.5, 0.5).contains(mm))
                hit = o.name; // the last drawn is on top
    return hit;
}

// What is painted later covers what came before: margins, grid, bands with their objects, then
// guides. A drag in progress is shown by adding `offset` to the drawn rectangle while the stored
// one stays as it was.
void DesignSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double k = dotsPerMm();
    const design::Page& p = editor().currentPage();
    const PageSetup& s = p.setup;
    // Scales corner and size alike, from millimetres to pixels.
    auto px = [k](const QRectF& r) { return QRectF(r.topLeft() * k, r.size() * k); };
    painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
    painter.drawRect(px(QRectF(s.margins.left, s.margins.top, s.printableWidth(), s.printableHeight())));

    if (p.dialog) {
        // Covers the margin outline just drawn. A dialog page has controls measured from the
        // page's corner, with no margin added, and returns before grid, bands and guides.
        painter.fillRect(px(QRectF(0, 0, s.width, s.height)), QColor(240, 240, 240));
        for (const design::Control& c : p.controls) {
            QRectF r = px(c.rect);
            if (drag == Drag::Control && dragged == c.name)
                r.translate(offset * k);
            painter.setPen(Qt::black);
            if (c.kind == design::Control::Kind::Edit) {
                painter.fillRect(r, Qt::white);
                painter.drawRect(r);
                painter.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter, QLatin1Char('[') + c.variable + QLatin1Char(']'));
            } else {
                painter.drawText(r, Qt::AlignVCenter, c.text);
            }
            if (c.name == control) {
                painter.setPen(QPen(kSelection, 0, Qt::DashLine));
                painter.drawRect(r.adjusted(-1, -1, 1, 1));
            }
        }
        return;
    }

    if (designer.showGrid) {
        painter.setPen(QPen(QColor(220, 220, 220), 0));
        // One upright line per 5 mm from the left margin. The bands are filled over them, so the
        // grid shows where the page has no band.
        for (double x = s.margins.left; x <= s.width - s.margins.right; x += 5)
            painter.drawLine(QPointF(x * k, s.margins.top * k), QPointF(x * k, (s.height - s.margins.bottom) * k));
    }
    // Must add up like bandAt, or clicks would land on another band than the one seen.
    double top = s.margins.top;
    QFont caption = font();
    caption.setPointSizeF(7);
    for (const design::Band& b : p.bands) {
        const QRectF band = px(QRectF(s.margins.left, top, s.printableWidth(), b.height));
        painter.fillRect(band, kBandColour);
        painter.setPen(QPen(QColor(120, 140, 180), 0));
        painter.drawLine(band.bottomLeft(), band.bottomRight());
        painter.setFont(caption);
        painter.setPen(QColor(90, 110, 150));
        QString title = b.name + QStringLiteral(": ") + design::bandKindName(b.kind);
        if (!b.dataSet.isEmpty())
            title += QStringLiteral(" (") + b.dataSet + QLatin1Char(')');
        painter.drawText(band.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignBottom, title);
        for (const design::Object& o : b.objects) {
            QRectF r = px(o.rect.translated(s.margins.left, top));
            // A move shifts the whole selection in the preview; sizing below stretches just the
            // object whose handle was taken.
            if (editor().selection().contains(o.name) && drag == Drag::Move)
                r.translate(offset * k);
            if (editor().selection().contains(o.name) && drag == Drag::Size && dragged == o.name)
                r.setBottomRight(r.bottomRight() + offset * k);
            switch (o.kind) {
            case design::ObjectKind::Line:
                // Widths are millimetres, with a floor of one pixel: 0.1 mm at 3.78 pixels per
                // millimetre would be 0.38 and is drawn as 1.
                painter.setPen(QPen(o.frameColor, std::max(1.0, o.frameWidth * k)));
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case design::ObjectKind::Rect:
            case design::ObjectKind::Shade:
                if (o.fill.isValid())
                    painter.fillRect(r, o.fill);
                if (o.kind == design::ObjectKind::Rect) {
                    painter.setPen(QPen(o.frameColor, std::max(1.0, o.frameWidth * k)));
                    painter.drawRect(r);
                }
                break;
            case design::ObjectKind::Picture:
                painter.setPen(QPen(Qt::darkGray, 0, Qt::DashLine));
                painter.drawRect(r);
                painter.drawText(r, Qt::AlignCenter, shown(o));
                break;
            default: {
                if (o.fill.isValid())
                    painter.fillRect(r, o.fill);
                QFont f(o.font.family);
                // Point sizes already follow the screen's resolution, so they take the zoom alone
                // and not dotsPerMm.
                f.setPointSizeF(o.font.size * designer.zoom);
                f.setBold(o.font.bold);
                f.setItalic(o.font.italic);
                f.setUnderline(o.font.underline);
                painter.setFont(f);
                painter.setPen(o.color);
                painter.drawText(r, o.alignment | (o.kind == design::ObjectKind::Memo ? Qt::TextWordWrap : 0), shown(o));
                // Without a frame the outline is a pale dotted one, a design aid that shows where
                // the object lies.
                painter.setPen(o.frame ? QPen(o.frameColor, std::max(1.0, o.frameWidth * k)) : QPen(Qt::lightGray, 0, Qt::DotLine));
                // No sides and all sides both draw the whole rectangle, told apart by the pen
                // chosen above; other combinations draw their sides one by one.
                if (o.frame == NoFrame || o.frame == AllSides)
                    painter.drawRect(r);
                else {
                    if (o.frame & LeftSide)
                        painter.drawLine(r.topLeft(), r.bottomLeft());
                    if (o.frame & TopSide)
                        painter.drawLine(r.topLeft(), r.topRight());
                    if (o.frame & RightSide)
                        painter.drawLine(r.topRight(), r.bottomRight());
                    if (o.frame & BottomSide)
                        painter.drawLine(r.bottomLeft(), r.bottomRight());
                }
            }
            }
            if (editor().selection().contains(o.name)) {
                painter.setPen(QPen(kSelection, 0, Qt::DashLine));
                painter.drawRect(r.normalized());
                // Placed from the rectangle before normalising, so the handle of a line running up
                // or left stays at its end point, where the press handler looks for it.
                painter.fillRect(QRectF(r.bottomRight() - QPointF(kHandle, kHandle) * k, QSizeF(kHandle, kHandle) * k),
                                 kSelection);
            }
        }
        top += b.height;
    }
    if (showGuides) {
        painter.setPen(QPen(QColor(0, 160, 220), 0, Qt::DashLine));
        // Guides are measured from the paper's edge, not from the margin, and run the full height
        // of the widget.
        for (double g : p.guides)
            painter.drawLine(QPointF(g * k, 0), QPointF(g * k, height()));
    }
}

// Decides what the drag to come will do. The first match wins: a waiting insert tool, a sizing
// handle, an object, a band's edge, and otherwise the selection is cleared. The drag state is
// reset before the button is checked, so another button leaves no drag running.
void DesignSurface::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    const QPointF mm = toMm(e->position());
    pressedAt = mm;
    offset = QPointF();
    drag = Drag::None;
    if (e->button() != Qt::LeftButton)
        return;
    if (editor().currentPage().dialog) {
        control.clear();
        // The last control containing the point wins, as it is drawn on top. A click beside them
        // leaves `control` empty, and the arrow keys then move nothing.
        for (const design::Control& c : editor().currentPage().controls)
            if (c.rect.contains(mm))
                control = c.name;
        if (!control.isEmpty()) {
            drag = Drag::Control;
            dragged = control;
        }
        update();
        return;
    }
    const QString band = bandAt(mm);
    // A click outside the bands leaves the tool waiting and goes on as an ordinary click.
    if (designer.insertTool() && !band.isEmpty()) {
        const double top = editor().bandTop(band);
        const double left = editor().currentPage().setup.margins.left;
        const design::ObjectKind kind = *designer.insertTool();
        // A new line is 40 mm long and flat; other kinds start 40 by 5 mm. With the band's corner
        // at (10, 25), a click at (50, 28) places the object at (40, 3).
        const QSizeF size = kind == design::ObjectKind::Line ? QSizeF(40, 0) : QSizeF(40, 5);
        designer.run([&] {
            design::Object& o = editor().addObject(band, kind, QRectF(mm - QPointF(left, top), size));
            if (kind == design::ObjectKind::Text || kind == design::ObjectKind::Memo)
                editor().changeObject(o.name, [](design::Object& x) { x.text = QStringLiteral("Text"); });
        });
        // Stands outside the work given to run, so the tool is put away even when adding failed
        // with an error shown.
        designer.setInsertTool(std::nullopt);
        return;
    }
    // The sizing handle of the selected object first, then an object, then a band's edge.
    for (const QString& s : editor().selection()) {
        // The sensitive square starts where the drawn one does but is 2.25 mm wide, so it reaches
        // 0.75 mm past the corner and is easier to hit.
        const QRectF r = paperRect(s);
        if (QRectF(r.bottomRight() - QPointF(kHandle, kHandle), QSizeF(kHandle, kHandle) * 1.5).contains(mm)) {
            drag = Drag::Size;
            dragged = s;
            return;
        }
    }
    const QString hit = objectAt(mm);
    // Set before the selection changes, because that refreshes the inspector, which shows this
    // band when no object is selected.
    designer.currentBand = hit.isEmpty() ? band : editor().bandOf(hit);
    if (!hit.isEmpty()) {
        // Pressing on an object already selected keeps the selection, so that several can be
        // dragged together; with Shift the object is passed on as an addition.
        if (!editor().selection().contains(hit) || e->modifiers() & Qt::ShiftModifier)
            editor().select(hit, e->modifiers() & Qt::ShiftModifier);
        drag = Drag::Move;
        return;
    }
    double top = editor().currentPage().setup.margins.top;
    for (const design::Band& b : editor().currentPage().bands) {
        top += b.height;
        // With an edge at 30 mm, presses between 29 and 31 mm take hold of it. Objects were tested
        // first, so one lying on the edge is picked instead.
        if (std::abs(mm.y() - top) < kBandEdge) {
            drag = Drag::BandHeight;
            dragged = b.name;
            return;
        }
    }
    editor().clearSelection();
}

// With no drag this merely sets the cursor near band edges. During a drag the offset is measured
// from the press each time, not added up step by step, so no rounding builds up.
void DesignSurface::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF mm = toMm(e->position());
    if (drag == Drag::None) {
        bool onEdge = false;
        double top = editor().currentPage().setup.margins.top;
        for (const design::Band& b : editor().currentPage().bands) {
            top += b.height;
            onEdge = onEdge || std::abs(mm.y() - top) < kBandEdge;
        }
        setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    offset = mm - pressedAt;
    update();
}

// Mode and offset are copied and cleared first, so a repaint after the change draws the new
// rectangles without adding the offset again.
void DesignSurface::mouseReleaseEvent(QMouseEvent*)
{
    const Drag was = drag;
    drag = Drag::None;
    const QPointF by = offset;
    offset = QPointF();
    // A plain click moved nothing, so the editor is not called and no empty change is made.
    if (by.isNull()) {
        update();
        return;
    }
    designer.run([&] {
        if (was == Drag::Move) {
            const QStringList sel = editor().selection();
            // One object dragged into another band moves to it.
            if (sel.size() == 1) {
                // The band is chosen by the object's top left corner, not by the cursor. If the
                // corner lies outside the bands or in its own band, the object stays in its band
                // and is moved by the offset.
                const QRectF r = paperRect(sel.first()).translated(by);
                const QString to = bandAt(r.topLeft());
                if (!to.isEmpty() && to != editor().bandOf(sel.first())) {
                    editor().moveToBand(sel.first(), to,
                                        r.topLeft() - QPointF(editor().currentPage().setup.margins.left, editor().bandTop(to)));
                    return;
                }
            }
            editor().moveSelection(by.x(), by.y());
        } else if (was == Drag::Size) {
            // A line keeps whatever width and height result, zero or negative included, so it can
            // point in any direction; other kinds are held to at least 1 mm each way.
            QRectF r = editor().object(dragged)->rect;
            r.setBottomRight(r.bottomRight() + by);
            if (editor().object(dragged)->kind != design::ObjectKind::Line)
                r = QRectF(r.topLeft(), QSizeF(std::max(1.0, r.width()), std::max(1.0, r.height())));
            editor().setRect(dragged, r);
        } else if (was == Drag::Control) {
            for (const design::Control& c : editor().currentPage().controls)
                if (c.name == dragged)
                    editor().setControlRect(c.name, c.rect.translated(by));
        } else if (was == Drag::BandHeight) {
            // Only the vertical part of the drag counts for a band.
            editor().setBandHeight(dragged, editor().band(dragged)->height + by.y());
        }
    });
    update();
}

// The first press of the double click has already selected the object, which the "edit" action
// then works on.
void DesignSurface::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!objectAt(toMm(e->position())).isEmpty())
        if (QAction* edit = designer.action(QStringLiteral("edit")))
            edit->trigger();
}

// Arrow keys move by the grid step and size with Shift held. Keys not handled here go to the base
// class, so that parent widgets still get them.
void DesignSurface::keyPressEvent(QKeyEvent* e)
{
    const double step = designer.gridStep;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        if (editor().currentPage().dialog)
            editor().removeControl(control);
        else
            editor().deleteSelection();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (editor().currentPage().dialog) {
        // On a dialog page the keys act on the control clicked last; its width and height stop at
        // 1 mm when sized.
        for (const design::Control& c : editor().currentPage().controls)
            if (c.name == control) {
                QRectF r = c.rect;
                if (e->modifiers() & Qt::ShiftModifier)
                    r.setSize(QSizeF(std::max(1.0, r.width() + dx), std::max(1.0, r.height() + dy)));
                else
                    r.translate(dx, dy);
                editor().setControlRect(control, r);
                return;
            }
        return;
    }
    if (e->modifiers() & Qt::ShiftModifier)
        editor().resizeSelection(dx, dy);
    else
        editor().moveSelection(dx, dy);
}

void DesignSurface::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(FieldMimeType))
        e->acceptProposedAction();
}

// Refusing the places without a band lets the cursor show where a drop will work.
void DesignSurface::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasFormat(FieldMimeType) && !bandAt(toMm(e->position())).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void DesignSurface::dropEvent(QDropEvent* e)
{
    const QPointF mm = toMm(e->position());
    const QString band = bandAt(mm);
    // The data is a source name, a line break and a field name, as DataTree writes it: "Orders"
    // and "Total" give two parts. Any other number of parts is ignored.
    const QStringList dropped = QString::fromUtf8(e->mimeData()->data(FieldMimeType)).split(QLatin1Char('\n'));
    if (band.isEmpty() || dropped.size() != 2)
        return;
    designer.run([&] {
        // The drop point becomes relative to the band's corner, as object rectangles are.
        editor().dropField(band, dropped[0], dropped[1],
                           mm - QPointF(editor().currentPage().setup.margins.left, editor().bandTop(band)));
    });
    e->acceptProposedAction();
}

Ruler::Ruler(ReportDesigner& d, Qt::Orientation o) : designer(d), orientation(o)
{
    setObjectName(o == Qt::Horizontal ? QStringLiteral("HorizontalRuler") : QStringLiteral("VerticalRuler"));
}

// The designer fixes the thickness from these, 20 pixels across the top and 24 down the side; the
// length is left to the layout.
QSize Ruler::sizeHint() const { return orientation == Qt::Horizontal ? QSize(100, 20) : QSize(24, 100); }

// Finds the surface's corner through the parent widget, so ruler and surface must share that
// parent. Marks then start at the paper's edge and not at the ruler's.
void Ruler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(245, 245, 235));
    painter.setPen(Qt::black);
    QFont f = font();
    f.setPointSizeF(6.5);
    painter.setFont(f);
    const DesignSurface* s = designer.surface();
    const double k = s->dotsPerMm();
    // Follows the surface as it scrolls.
    const QPoint origin = s->mapTo(this->parentWidget(), QPoint(0, 0)) - pos();
    const double length = orientation == Qt::Horizontal ? designer.editor().currentPage().setup.width
                                                        : designer.editor().currentPage().setup.height;
    for (int mm = 0; mm <= int(length); ++mm) {
        const double at = (orientation == Qt::Horizontal ? origin.x() : origin.y()) + mm * k;
        // Long marks at tens, middle ones at fives: 20 gets 8 pixels, 25 gets 5 and 23 gets 2.
        // Tens are numbered except 0.
        const int tick = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 2;
        if (orientation == Qt::Horizontal) {
            painter.drawLine(QPointF(at, height()), QPointF(at, height() - tick));
            if (mm % 10 == 0 && mm > 0)
                painter.drawText(QPointF(at + 1, 9), QString::number(mm));
        } else {
            painter.drawLine(QPointF(width(), at), QPointF(width() - tick, at));
            if (mm % 10 == 0 && mm > 0)
                painter.drawText(QPointF(1, at + 9), QString::number(mm));
        }
    }
}

// Takes the surface's origin off the click and divides by the scale: 378 pixels in at 3.78 per
// millimetre is a guide at 100 mm. While guides are hidden a click does nothing, so none is added
// unseen.
void Ruler::mousePressEvent(QMouseEvent* e)
{
    if (orientation != Qt::Horizontal || !designer.surface()->showGuides)
        return;
    const QPoint origin = designer.surface()->mapTo(parentWidget(), QPoint(0, 0)) - pos();
    designer.editor().addGuide((e->position().x() - origin.x()) / designer.surface()->dotsPerMm());
}

} // namespace rpt
