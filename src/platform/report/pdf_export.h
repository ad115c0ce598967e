#pragma once
#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include "document.h"

namespace rpt {

// The paper of a page set-up without margins: the layout places everything itself.
QPageLayout pageLayoutOf(const PageSetup& page);

// The document as a PDF, its fonts embedded so the text can be extracted. Needs a
// QGuiApplication.
QByteArray pdfBytes(const Document& doc);
// Writes the PDF to `path` without any dialog, replacing the file whole or not at all.
// Throws sys::SysError naming the path when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

} // namespace rpt
