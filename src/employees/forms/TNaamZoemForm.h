#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBEdit;
class TDBGrid;

// "Zoem name": moves the data module's employee table to a person found by number or by part
// of the name, and removes the persons marked in its grid with everything of theirs. The
// employee table is on "SNumeries" while it is open and back on "Numeries" when it closes.
class TNaamZoemForm : public QDialog
{
  public:
    explicit TNaamZoemForm(QWidget* parent = nullptr);

    QLabel* Label1; // "Soek nommer"
    QLineEdit* Edit1;
    QLabel* Label2; // "Soek naam"
    QLineEdit* Edit2;
    QLabel* Label3;       // the red notice on marking and removing (Afrikaans only)
    QPushButton* BitBtn2; // "Multi Verwyder", red
    TDBEdit* DBText1;     // the current person's Van & voorletters
    QLabel* Label4;       // the removal's progress, hidden until a multi-removal runs
    TDBGrid* DBGrid1;     // every employee, whole rows, Ctrl+click marks
    QPushButton* BitBtn1; // "Terug"

    void FormCreate();
    void Edit1Change();
    void Edit2Change();
    void BitBtn2Click();
    void BitBtn1Click() { close(); }
    void FormResize();

    // The numbers of the marked rows, in the order of the marks.
    QList<int> MarkedNumbers() const;

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
