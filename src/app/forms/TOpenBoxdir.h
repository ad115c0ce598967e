#pragma once
#include <functional>

#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMainForm;
class TProgressBar;
namespace payroll_open {
struct PayrollEntry;
}

// The open dialog: the payroll folders below the current directory, the automatic backup and
// login of the opening, and the list of the chosen payroll's backups with their restore.
class TOpenBoxdir : public QDialog
{
  public:
    // `mainForm` shows the opened or closed payroll; null leaves the window alone.
    explicit TOpenBoxdir(TMainForm* mainForm, QWidget* parent = nullptr);

    QTreeWidget* StelList;
    QLabel* StaticText1;
    QPushButton* OpenBtn;
    QPushButton* CancelBtn;
    QPushButton* ShowBackupsBtn;
    QFrame* BackupPanel;
    QLabel* BackupCaption;
    QTreeWidget* StelselList1;
    QPushButton* RestoreBtn;
    TProgressBar* ProgressBar1;

    // Where "Autobackup.ini", the automatic archives and the backups lie, and the root the
    // archives' paths start from; tests point them elsewhere.
    QString dataFolder;
    QString rootFolder;
    // The login, shown modally: its Tag (1 accepted). The birthday list, shown modally.
    std::function<int()> runLogin;
    std::function<void()> showBirthdays;

    void FormCreate();
    // Names the payrolls whose company file could not be read, once, over the filled list.
    void FormShow();
    void StelListSelectItem();
    void OpenBtnClick();
    void ShowBackupsBtnClick();
    void StelselList1Click();
    void RestoreBtnClick();

    QString selectedPayroll() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QList<payroll_open::PayrollEntry> fillList();
    bool selectedIsDamaged() const;
    QString damageMessage; // shown by FormShow, then cleared
    void setBackupsShown(bool shown);
    void closePayroll();
    TMainForm* mainForm;
};
