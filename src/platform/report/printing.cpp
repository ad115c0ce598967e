/*
 * Prints a document by painting its pages on a QPrinter at the printer's own resolution. The
 * overloads build on each other: one finds the printer belonging to the Dialogs object, one shows
 * the dialog and stops on a cancel, and the last one prints without asking.
 */
#include "printing.h"

#include <algorithm>

#include <QPainter>
#include <QPrinter>

#include "page_painter.h"
#include "pdf_export.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt_dialogs.h"
#include "report.h"

namespace rpt {

void printDocument(const Document& doc, QPrinter& printer)
{
    // Puts the origin at the paper's corner instead of the printable area's, which is where
    // PagePainter counts from.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.page));
    if (!doc.title.isEmpty() && printer.docName().isEmpty())
        printer.setDocName(doc.title);
    const int last = std::max(1, doc.pageCount());
    int from = 1;
    int to = last;
    // A first page of 0 means no range was set. Of 5 pages, a range of 4 to 9 prints 4 and 5, and
    // one starting at 7 prints page 5 alone.
    if (printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, last);
        to = printer.toPage() > 0 ? std::clamp(printer.toPage(), from, last) : last;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Unable to print on %1").arg(printer.printerName()));
    PagePainter pages(doc);
    const double dpm = printer.resolution() / 25.4;
    for (int p = from; p <= to; ++p) {
        if (p > from)
            printer.newPage();
        pages.paint(painter, p - 1, dpm);
    }
    painter.end();
}

bool printDocument(const Document& doc, QPrinter& printer, Dialogs& dialogs, const QString& title)
{
    if (!dialogs.printSetup(title))
        return false;
    printDocument(doc, printer);
    return true;
}

QPrinter& printerFor(Dialogs& dialogs)
{
    // Only QtDialogs brings its own printer; other kinds share one, created on first use.
    if (auto* qt = dynamic_cast<QtDialogs*>(&dialogs))
        return qt->printer();
    // Kept to the end of the program (never destroyed after the application object).
    static QPrinter* fallback = new QPrinter(QPrinter::HighResolution);
    return *fallback;
}

bool printDocument(const Document& doc, Dialogs& dialogs, const QString& title)
{
    return printDocument(doc, printerFor(dialogs), dialogs, title);
}

} // namespace rpt
