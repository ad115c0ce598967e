#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Formats": the help window that shows the layouts of the earnings, deductions and special
// import files. Fixed in size, centred on the screen.
class TFormImportFormat : public QDialog
{
  public:
    explicit TFormImportFormat(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1; // read-only, on the tooltip colour
    QPushButton* Button1;  // "Okay"

    // The memo's text, line by line.
    static QStringList helpLines();
};
