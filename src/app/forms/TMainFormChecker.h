#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TProgressBar;

// Finds the tables of a payroll folder that no longer take a write and rebuilds a chosen one.
// Works on the table files directly; no payroll needs to be open.
class TMainFormChecker : public QDialog
{
  public:
    explicit TMainFormChecker(QWidget* parent = nullptr);

    QTreeWidget* StelList;
    QLabel* Label1;
    QLineEdit* PathEdit;
    QTreeWidget* Errors;
    QPushButton* CheckButton;
    QPushButton* Button1;
    QPushButton* ExitButton;
    TProgressBar* P;

    // The folder whose payroll folders are listed (the current directory); the session the
    // dialog's tables use. Tests point them elsewhere before FormCreate.
    QString folder;
    QString sessionName;

    void FormCreate();
    void StelListClick();
    void CheckButtonClick();
    void Button1Click();
    void ExitButtonClick();
};
