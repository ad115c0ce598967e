#pragma once
#include <functional>

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

// The backup and restore wizard: payroll folders packed into archives with older generations,
// archives restored, and the archive just made mailed to support.
class TBackupForm : public QDialog
{
  public:
    explicit TBackupForm(QWidget* parent = nullptr);

    QStackedWidget* NB;
    QWidget* StartPage;
    QWidget* KeusePage;
    QWidget* StelselPage;
    QWidget* WaarPage;
    QWidget* BackupPage;
    QWidget* BackupsPage;
    QWidget* RestorePage;
    QWidget* StuurEpos;
    QWidget* EposBoodskap;

    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QRadioButton* RugsteunCheck;
    QRadioButton* HerwinCheck;
    QLabel* Label13;
    QTreeWidget* StelselList;
    QRadioButton* HddCheck;
    QRadioButton* HDD2check;
    QListWidget* DiskList;
    QTreeWidget* BackupList;
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QPushButton* VoortButton;
    QPushButton* TerugButton;
    QPushButton* BitBtn3;

    // Where the archives and the settings lie, where the payroll folders lie and the root the
    // stored paths start from; tests point them elsewhere before FormCreate.
    QString dataFolder;
    QString payrollFolder;
    QString rootFolder;
    // The places offered besides the installation folder.
    std::function<QStringList()> places;

    void FormCreate();
    void VoortButtonClick();
    void TerugButtonClick();
    void BitBtn3Click();
    void RugsteunCheckClick();
    void HerwinCheckClick();
    void HddCheckClick();
    void HDD2checkClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // The archive the last backup of this wizard made, the one mailed.
    QString lastArchive() const { return madeArchive; }

  private:
    void showPage(QWidget* page);
    QString chosenPlace() const;
    void fillBackupList();
    void makeBackups();
    void restore();
    void sendMail();
    void openTutorial(const QString& key);
    QString madeArchive;
    bool clicked = false;
};
