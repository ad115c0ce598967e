#pragma once
#include <functional>

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// "Waarskuwing": the flashing warning before a period is posted. "Gaan Voort" hides it and runs
// the posting (`post`); "Kanselleer" closes it. PeriodPosted tells the caller whether the posting
// completed.
class TWaarskuwingForm : public QDialog
{
  public:
    explicit TWaarskuwingForm(QWidget* parent = nullptr);

    QLabel* Panel1;       // "WAARSKUWING"
    QLabel* Label1;       // the first text
    QLineEdit* PeriodEdit; // "Periode Nr"
    QLineEdit* BeginEdit;  // "Begindatum"
    QLineEdit* EndEdit;    // "Einddatum"
    QListWidget* NotPaidList;
    QPushButton* OKButton;     // "Gaan Voort"
    QPushButton* CancelButton; // "Kanselleer"
    QTimer* Timer1;

    // The posting; the run screen's.
    std::function<void()> post;

    void FormCreate();
    void OKButtonClick();
    void CancelButtonClick();
    void Timer1Timer();
    bool flashing() const { return red; } // red background with white text

  protected:
    void reject() override {} // no close command: only the two buttons end it

  private:
    void paintPanel();
    bool red = false;
};
