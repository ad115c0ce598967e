/*
 * Shows a document one page at a time in a scrollable dialog, with buttons and keys for paging,
 * zooming, printing and exporting. The window keeps the current page and zoom; navigation and zoom
 * changes limit the new value and then call refresh, which passes both to the page view and
 * rewrites the label. The view sizes itself to the zoomed paper and paints through PagePainter.
 * Output works from the window's own copy of the document and reports the errors it catches
 * through the Dialogs object.
 */
#include "preview_window.h"

#include <algorithm>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "exports.h"
#include "page_painter.h"
#include "pdf_export.h"
#include "platform/system/errors.h"
#include "platform/ui/dialogs.h"
#include "printing.h"
#include "report.h"

namespace rpt {

namespace {
constexpr int kGap = 12; // grey border around the paper, in pixels
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8;
} // namespace

// The widget inside the scroll area: one sheet of paper with its border. It refers to the window's
// document and keeps one PagePainter, so the scaled fonts are reused from one repaint to the next.
class PreviewWindow::PageView : public QWidget
{
  public:
    PageView(const Document& d, QWidget* parent) : QWidget(parent), doc(d), painter(d) {}

    void setPage(int p, double z)
    {
        page = p;
        zoom = z;
        const QSizeF paper = QSizeF(doc.page.width, doc.page.height) * dotsPerMm();
        setFixedSize(int(paper.width()) + 2 * kGap, int(paper.height()) + 2 * kGap);
        // setFixedSize does nothing when the size stays the same, as on a page change at the same
        // zoom, so the repaint is asked for here.
        QWidget::update();
    }
    // At 96 dpi and zoom 1 this is about 3.78 pixels a millimetre, so paper 210 mm wide takes 793
    // pixels, and the widget 817 with its two borders.
    double dotsPerMm() const { return zoom * logicalDpiX() / 25.4; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const double dpm = dotsPerMm();
        const QRectF paper(kGap, kGap, doc.page.width * dpm, doc.page.height * dpm);
        p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        // Keeps items that reach past the paper's edge from being drawn over the shadow and the
        // border.
        p.setClipRect(paper);
        painter.paint(p, page, dpm, paper.topLeft());
    }

  private:
    const Document& doc;
    PagePainter painter;
    int page = 0;
    double zoom = 1;
};

PreviewWindow::PreviewWindow(Document d, Dialogs& dlg, QWidget* parent)
    : QDialog(parent), doc(std::move(d)), dialogs(dlg)
{
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Preview") : doc.title);
    auto* tools = new QHBoxLayout;
    auto button = [&](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        // Push buttons in a QDialog are auto-default, so without this the Enter key would press
        // one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    button(QStringLiteral("First"), [this] { showPage(0); });
    button(QStringLiteral("Previous"), [this] { showPage(page - 1); });
    pageLabel = new QLabel(this);
    tools->addWidget(pageLabel);
    button(QStringLiteral("Next"), [this] { showPage(page + 1); });
    button(QStringLiteral("Last"), [this] { showPage(doc.pageCount() - 1); });
    tools->addSpacing(12);
    button(QStringLiteral("Zoom in"), [this] { zoomIn(); });
    button(QStringLiteral("Zoom out"), [this] { zoomOut(); });
    button(QStringLiteral("Page width"), [this] { fitWidth(); });
    button(QStringLiteral("Whole page"), [this] { fitPage(); });
    tools->addSpacing(12);
    button(QStringLiteral("Print..."), [this] { print(); });
    button(QStringLiteral("Save as PDF..."), [this] { saveAsPdf(); });
    button(QStringLiteral("Export CSV..."), [this] { exportCsv(); });
    button(QStringLiteral("Export text..."), [this] { exportText(); });
    tools->addStretch();
    button(QStringLiteral("Close"), [this] { accept(); });

    // The view takes the member `doc`, not the parameter `d`, which has been moved from by now.
    view = new PageView(doc, this);
    scroll = new QScrollArea(this);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);
    resize(1000, 800);
    // Comes last because refresh uses both the view and the page label.
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::refresh()
{
    view->setPage(page, scale);
    pageLabel->setText(pageText());
}

// Callers may pass an index out of range: Previous on the first page asks for -1 and stays on 0.
// Without pages the range shrinks to 0, so Last also ends on 0. The new page is shown from its
// top, while a zoom change leaves the scroll bar alone.
void PreviewWindow::showPage(int index)
{
    page = std::clamp(index, 0, std::max(0, doc.pageCount() - 1));
    refresh();
    scroll->verticalScrollBar()->setValue(0);
}

QString PreviewWindow::pageText() const
{
    return QStringLiteral("Page %1 of %2").arg(page + 1).arg(std::max(1, doc.pageCount()));
}

void PreviewWindow::setZoom(double z)
{
    // From zoom 7, zooming in asks for 8.75 and gets 8; zooming out then gives 6.4, not 7 again.
    scale = std::clamp(z, kMinZoom, kMaxZoom);
    refresh();
}

void PreviewWindow::zoomIn()
{
    setZoom(scale * 1.25);
}

void PreviewWindow::zoomOut()
{
    setZoom(scale / 1.25);
}

void PreviewWindow::fitWidth()
{
    const double paper = doc.page.width * view->logicalDpiX() / 25.4;
    // Holds back the width of a vertical scroll bar, so that one appearing for the taller page
    // does not hide its right edge.
    const int room = scroll->viewport()->width() - 2 * kGap - scroll->verticalScrollBar()->sizeHint().width();
    if (paper > 0 && room > 0)
        setZoom(room / paper);
}

void PreviewWindow::fitPage()
{
    const double mm = view->logicalDpiX() / 25.4;
    const int w = scroll->viewport()->width() - 2 * kGap;
    const int h = scroll->viewport()->height() - 2 * kGap;
    // The smaller ratio lets both sides fit. With 900 x 700 pixels of room and 210 x 297 mm paper
    // at 96 dpi, the ratios are about 1.13 and 0.62, so the zoom is 0.62. Sizes of zero are left
    // out to avoid dividing by them.
    if (w > 0 && h > 0 && doc.page.width > 0 && doc.page.height > 0)
        setZoom(std::min(w / (doc.page.width * mm), h / (doc.page.height * mm)));
}

// Home and End count only with Ctrl. Keys not handled here go on to QDialog, which closes the
// dialog on Escape.
void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(doc.pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void PreviewWindow::print()
{
    // The print dialog is shown in either case; a printer set with setPrinter only changes where
    // the pages are sent.
    QPrinter& printer = chosenPrinter ? *chosenPrinter : printerFor(dialogs);
    try {
        printDocument(doc, printer, dialogs, windowTitle());
    } catch (const ReportError& e) {
        showError(dialogs, e);
    }
}

// Returns an empty string when no file was chosen, which callers take as a cancel. The suffix is
// added only to a path without one: "list" becomes "list.pdf", but "list.txt" stays as typed.
QString PreviewWindow::saveName(const QString& caption, const QString& filter, const QString& suffix)
{
    const QString base = doc.title.isEmpty() ? QStringLiteral("report") : doc.title;
    QString path = dialogs.saveFile(caption, filter, QString(), base + QLatin1Char('.') + suffix);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

void PreviewWindow::saveAsPdf()
{
    const QString path =
        saveName(QStringLiteral("Save as PDF"), QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    // Two kinds of error can arrive here: ReportError when the PDF cannot be started, SysError
    // when the file cannot be written.
    try {
        writePdf(doc, path);
    } catch (const sys::SysError& e) {
        showError(dialogs, e);
    } catch (const ReportError& e) {
        showError(dialogs, e);
    }
}

void PreviewWindow::exportCsv()
{
    const QString path =
        saveName(QStringLiteral("Export CSV"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    try {
        // The `rpt::` is needed: inside the class the plain name finds this member function, which
        // hides the free one.
        rpt::exportCsv(doc, path);
    } catch (const sys::SysError& e) {
        showError(dialogs, e);
    }
}

void PreviewWindow::exportText()
{
    const QString path =
        saveName(QStringLiteral("Export text"), QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    try {
        rpt::exportText(doc, path);
    } catch (const sys::SysError& e) {
        showError(dialogs, e);
    }
}

// The window works on its own copy of the document, and exec returns only once it is closed.
void showPreview(const Document& doc, Dialogs& dialogs, QWidget* parent)
{
    PreviewWindow window(doc, dialogs, parent);
    window.exec();
}

} // namespace rpt
