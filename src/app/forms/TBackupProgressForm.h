#pragma once
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class TProgressBar;

// "Wag asseblief..." while a backup is restored; it has no close button.
class TBackupProgressForm : public QWidget
{
  public:
    explicit TBackupProgressForm(const QString& payroll, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* PayrollLabel;
    QLabel* Label2;
    QLabel* FileLabel;
    TProgressBar* ProgressBar1;
    QPlainTextEdit* Memo1;
};
