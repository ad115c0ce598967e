#pragma once
#include <QString>

class QWidget;

// Renders a widget (shown or not) into a PNG file `fileName` in `folder`, creating the folder;
// returns the file's path. Throws std::runtime_error when the file cannot be written.
QString renderToPng(QWidget& widget, const QString& fileName, const QString& folder);

#ifdef VL_ARTIFACTS
// In tests: into the build's artifacts folder, for a reviewer to look at.
inline QString renderToPng(QWidget& widget, const QString& fileName)
{
    return renderToPng(widget, fileName, QStringLiteral(VL_ARTIFACTS));
}
#endif
