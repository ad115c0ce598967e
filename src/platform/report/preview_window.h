#pragma once
#include <QDialog>

#include "document.h"

class Dialogs;
class QLabel;
class QPrinter;
class QScrollArea;

namespace rpt {

// The report preview: page navigation, zoom, print, save as PDF and the CSV and text exports.
class PreviewWindow : public QDialog
{
  public:
    PreviewWindow(Document doc, Dialogs& dialogs, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const Document& document() const { return doc; }
    int currentPage() const { return page; } // from 0
    void showPage(int index);
    QString pageText() const; // "Page 1 of 3"

    double zoom() const { return scale; } // 1 is the paper's own size on the screen
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();

    // The printer Print uses; without one, the printer the print dialog of the Dialogs sets up.
    void setPrinter(QPrinter* printer) { chosenPrinter = printer; }

    void print();
    void saveAsPdf();
    void exportCsv();
    void exportText();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class PageView;
    QString saveName(const QString& caption, const QString& filter, const QString& suffix);
    void refresh();

    Document doc;
    Dialogs& dialogs;
    int page = 0;
    double scale = 1;
    QPrinter* chosenPrinter = nullptr;
    PageView* view = nullptr;
    QScrollArea* scroll = nullptr;
    QLabel* pageLabel = nullptr;
};

// Shows the preview modally.
void showPreview(const Document& doc, Dialogs& dialogs, QWidget* parent = nullptr);

} // namespace rpt
