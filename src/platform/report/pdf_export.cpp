/*
 * Renders a document into PDF bytes in memory, and writes a file only from the finished bytes. The
 * pages go through the same PagePainter as the preview and the printer, here at a fixed
 * resolution.
 */
#include "pdf_export.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "page_painter.h"
#include "platform/system/text_file.h"
#include "report.h"

namespace rpt {

namespace {
constexpr int kResolution = 1200;
}

QPageLayout pageLayoutOf(const PageSetup& page)
{
    const bool landscape = page.landscape();
    // QPageSize is given the portrait size and the orientation turns it: a landscape page of 297 x
    // 210 mm is passed as 210 x 297 with Landscape.
    const QSizeF portrait = landscape ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QByteArray pdfBytes(const Document& doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer's scope closes before the buffer is read, so the bytes hold the finished PDF.
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(pageLayoutOf(doc.page));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Velder Lone"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Unable to start the PDF"));
        PagePainter pages(doc);
        const double dpm = kResolution / 25.4;
        // The writer starts on its first page, so newPage is called from the second on. A document
        // without pages gives one blank page, as paint ignores an index out of range.
        for (int i = 0; i < std::max(1, doc.pageCount()); ++i) {
            if (i > 0)
                writer.newPage();
            pages.paint(painter, i, dpm);
        }
        painter.end();
    }
    return buffer.data();
}

void writePdf(const Document& doc, const QString& path)
{
    sys::writeFileAtomically(path, pdfBytes(doc));
}

} // namespace rpt
