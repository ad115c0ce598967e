/*
 * Saves a picture of a widget as a PNG, first settling its style, layout and size, which a widget
 * never shown may not have yet.
 */
#include "render.h"

#include <stdexcept>

#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

QString renderToPng(QWidget& widget, const QString& fileName, const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Cannot create %1").arg(folder).toStdString());
    widget.ensurePolished();
    if (QLayout* l = widget.layout())
        l->activate();
    // A size set explicitly, or given to a child by its parent, is kept.
    if (!widget.testAttribute(Qt::WA_Resized) && widget.isWindow())
        widget.adjustSize();
    const QString path = QDir(folder).filePath(fileName);
    const QPixmap pixmap = widget.grab();
    if (pixmap.isNull() || !pixmap.save(path, "PNG"))
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(path).toStdString());
    return path;
}
