#pragma once
#include <QDialog>

#include "app/users.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TTable;

// Shows each typed character of a password box as "#".
void setHashPasswordMask(QLineEdit& edit);

// The login: a password alone picks the user and his access level. Always in English. The
// caller shows it modally and reads Tag: 1 accepted, 2 refused or cancelled. Works on the data
// module's WAGWOORD.DB, opened at creation and closed at destruction (unless it was open already).
class TPasswordDlg : public QDialog
{
  public:
    explicit TPasswordDlg(QWidget* parent = nullptr);
    ~TPasswordDlg() override;

    int Tag = 2;

    QLabel* Label1;
    QLineEdit* Password;
    QLabel* HintLabel; // shown while a user still has the initial password
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void OKBtnClick();
    void CancelBtnClick();

    void reject() override; // Escape and the window's close button: as Cancel

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TTable& users;
    bool openedUsers = false;
    BuiltInPasswords builtIn;
};
