/*
 * Draws one laid-out page on a painter by walking its items in list order, so a later item covers
 * an earlier one. Positions and sizes are stored in millimetres; two small lambdas turn them into
 * device pixels from the origin and the pixels a millimetre. Text also needs a font size corrected
 * for the same scale, which comes from a font list kept between calls and rebuilt when the scale
 * changes.
 */
#include "page_painter.h"

#include <cmath>

#include <QPaintDevice>
#include <QPainter>

#include "text_metrics.h"

namespace rpt {

PagePainter::PagePainter(const Document& d) : doc(d) {}

// Fonts are sized for the device: its logical dpi turns points into pixels, `scale` corrects
// for drawing at another number of pixels a millimetre.
const QFont& PagePainter::font(int index, double scale)
{
    // The list is rebuilt as a whole, so a reference returned earlier holds only until the scale
    // or the number of document fonts changes.
    if (std::abs(scale - fontScale) > 1e-9 || fonts.size() != doc.fonts.size()) {
        fonts.clear();
        for (const Font& f : doc.fonts) {
            QFont q = doc.page.characterPage ? cellFont(f, doc.page) : toQFont(f);
            q.setPointSizeF(q.pointSizeF() * scale);
            fonts.push_back(q);
        }
        fontScale = scale;
    }
    // An index outside the list falls back to the first font, or to a default one when the
    // document has none.
    if (index < 0 || size_t(index) >= fonts.size()) {
        if (fonts.empty())
            fonts.push_back(toQFont(Font()));
        return fonts.front();
    }
    return fonts[size_t(index)];
}

void PagePainter::paint(QPainter& painter, int index, double dpm, QPointF origin)
{
    if (index < 0 || index >= doc.pageCount())
        return;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    // `dpm * 25.4` is the wanted dpi. On a 96 dpi screen at zoom 2, dpm is about 7.56, so the
    // scale is 192 / 96 = 2; a device drawn at its own dpi gives 1.
    const double scale = dpm * 25.4 / (dpi > 0 ? dpi : 72);
    auto pt = [&](const QPointF& p) { return origin + p * dpm; };
    auto rc = [&](const QRectF& r) { return QRectF(pt(r.topLeft()), r.size() * dpm); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem& item : doc.pages[size_t(index)].items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            painter.setFont(font(t->font, scale));
            painter.setPen(QColor::fromRgba(t->color));
            // Each item is drawn as one line, and text wider than its box runs past it instead of
            // being cut off.
            painter.drawText(rc(t->box), t->flags | Qt::TextDontClip | Qt::TextSingleLine, t->text);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            QPen pen(QColor::fromRgba(l->color), l->width * dpm);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLine(pt(l->from), pt(l->to));
        } else if (const auto* r = std::get_if<RectItem>(&item)) {
            const QRectF box = rc(r->box);
            if (qAlpha(r->fill) > 0)
                painter.fillRect(box, QColor::fromRgba(r->fill));
            if (r->frame != NoFrame) {
                QPen pen(QColor::fromRgba(r->frameColor), r->frameWidth * dpm);
                pen.setJoinStyle(Qt::MiterJoin);
                // Square caps reach half a pen width past each end, so sides drawn one by one
                // still meet in full corners.
                pen.setCapStyle(Qt::SquareCap);
                painter.setPen(pen);
                if (r->frame == AllSides) {
                    // drawRect fills with the painter's current brush, so a brush set by the
                    // caller would cover the fill.
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(box);
                } else {
                    if (r->frame & LeftSide)
                        painter.drawLine(box.topLeft(), box.bottomLeft());
                    if (r->frame & TopSide)
                        painter.drawLine(box.topLeft(), box.topRight());
                    if (r->frame & RightSide)
                        painter.drawLine(box.topRight(), box.bottomRight());
                    if (r->frame & BottomSide)
                        painter.drawLine(box.bottomLeft(), box.bottomRight());
                }
            }
        } else if (const auto* p = std::get_if<PictureItem>(&item)) {
            if (p->image < 0 || size_t(p->image) >= doc.images.size())
                continue;
            const QImage& image = doc.images[size_t(p->image)];
            QRectF target = rc(p->box);
            if (p->keepAspect && !image.isNull()) {
                // A 200 x 100 image in a 50 x 50 box becomes 50 x 25 and is centred, with 12.5
                // left free above and below.
                const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            }
            painter.drawImage(target, image);
        }
    }
    painter.restore();
}

} // namespace rpt
