#pragma once
#include <QWidget>

#include "app/data_upgrade.h"

class QLabel;
class TProgressBar;

// The "Upgrade" window of the start's data upgrade: the folder of the pass with its bar, the
// table being migrated with its bar, and the fixed line naming the versions.
class TFormUpgradeStatus : public QWidget, public upgrade::Progress
{
  public:
    explicit TFormUpgradeStatus(QWidget* parent = nullptr);

    QLabel* Label1;
    TProgressBar* ProgressBar1;
    QLabel* Label2;
    TProgressBar* ProgressBar2;
    QLabel* Label3;

    void passStarted(const QStringList& folderPaths) override;
    void folderStarted(const QString& folderPath, int index) override;
    void passFinished() override;
    void tableStarted(const QString& label, int records) override;
    void tableFinished() override;
};

// The window, from its creation at the start to the end of the program.
inline TFormUpgradeStatus* FormUpgradeStatus = nullptr;
