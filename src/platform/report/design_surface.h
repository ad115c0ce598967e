#pragma once
#include <optional>

#include <QWidget>

#include "design_editor.h"

namespace rpt {

class ReportDesigner;

// The page being designed at the designer's zoom: its bands one under the other, their objects,
// the selection with its sizing handle and the guides. Objects are placed, moved and sized with
// the mouse and the arrow keys (Shift sizes); fields dragged from the data tree drop on bands.
class DesignSurface : public QWidget
{
  public:
    explicit DesignSurface(ReportDesigner& designer);

    double dotsPerMm() const;
    QPointF toMm(const QPointF& pixels) const { return pixels / dotsPerMm(); }
    QPointF toPixels(const QPointF& mm) const { return mm * dotsPerMm(); }
    // The band at a point of the paper (millimetres), or empty.
    QString bandAt(const QPointF& mm) const;
    // An object's rectangle on the paper, in millimetres.
    QRectF paperRect(const QString& object) const;
    void relayout();
    bool showGuides = true;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    enum class Drag { None, Move, Size, BandHeight, Control };
    QString objectAt(const QPointF& mm) const;
    design::Editor& editor() const;
    ReportDesigner& designer;
    Drag drag = Drag::None;
    QPointF pressedAt; // millimetres
    QPointF offset;    // millimetres dragged so far
    QString dragged;   // the object sized, the band whose height changes, the control moved
    QString control;   // the control of a dialog page clicked last
};

// Millimetres along the top or the left of the surface; a click on the top ruler puts a guide.
class Ruler : public QWidget
{
  public:
    Ruler(ReportDesigner& designer, Qt::Orientation orientation);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    ReportDesigner& designer;
    Qt::Orientation orientation;
};

// The drag data of a field from the data tree: the source's name, a line break, the field.
inline const QString FieldMimeType = QStringLiteral("application/x-report-field");

} // namespace rpt
