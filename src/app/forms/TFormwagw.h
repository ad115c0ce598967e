#pragma once
#include <functional>

#include <QDialog>

#include "app/users.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;
class TDataSet;
class TTable;

// The users of the open payroll with their passwords and access levels. Always in English.
// The only way out is OK, which keeps a level-5 user and asks for the login again; when that
// login is refused the caller's ClosePayroll runs.
class TFormwagw : public QDialog
{
  public:
    explicit TFormwagw(QWidget* parent = nullptr);
    ~TFormwagw() override;

    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;
    QLabel* Label1;
    TDBLookupComboBox* DBLookupComboBox1;
    QPlainTextEdit* Memo1; // the help text, over the grid while shown
    QPushButton* HelpBtn;
    QPushButton* OKBtn;

    // The login asked on OK; true when accepted. By default the login dialog, shown modally.
    std::function<bool()> Login;
    // Closes the open payroll (set by the caller).
    std::function<void()> ClosePayroll;

    void FormCreate();
    void FormDestroy();
    void HelpBtnClick();
    void OKBtnClick();

    void reject() override; // Escape does not leave

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    TTable& users;
    TTable& levels;
    std::function<void(TDataSet&)> previousBeforePost;
};
