#pragma once
#include <vector>

#include <QFont>
#include <QPointF>

#include "document.h"

class QPainter;

namespace rpt {

// Draws laid-out pages on any paint device (PDF, printer, preview image or widget).
class PagePainter
{
  public:
    explicit PagePainter(const Document& doc);

    // Draws page `index` with the paper's top left corner at `origin` (device pixels) at
    // `dotsPerMm` device pixels a millimetre. The painter must be active on its device.
    void paint(QPainter& painter, int index, double dotsPerMm, QPointF origin = QPointF());

  private:
    const QFont& font(int index, double scale);
    const Document& doc;
    std::vector<QFont> fonts;
    double fontScale = 0;
};

} // namespace rpt
