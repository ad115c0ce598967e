#pragma once
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The feedback window of the main menu: where to report problems and send suggestions.
class TTerugVoeringForm : public QDialog
{
  public:
    explicit TTerugVoeringForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1; // "Gaan Terug"
};
