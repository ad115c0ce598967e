#pragma once
#include <functional>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The delete dialog: the entries of the program folder, a flashing warning, and the deletion of
// the chosen payroll after a login against that payroll's own users. Always in English. The
// main window closes the open payroll before showing it modally.
class TUitwisDlg : public QDialog
{
  public:
    explicit TUitwisDlg(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QListWidget* ListBox2; // hidden
    QLabel* Label1;        // the warning text
    QLabel* Panel1;        // "WAARSKUWING", flashing
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QTimer* Timer1;

    // The folder whose entries are offered; ProgramFolder unless a test points it elsewhere.
    QString programFolder;
    // The login against the data module's WAGWOORD.DB (already pointed at the payroll), shown
    // modally: its Tag (1 accepted).
    std::function<int()> runLogin;

    void FormCreate();
    void ListBox1Click();
    void OKButtonClick();
    void CancelButtonClick();
    void Timer1Timer();

    bool warningInverted() const { return inverted; }

  private:
    bool inverted = false;
};
