#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// "Import": the piece-work files that VelderBoer left on the upload server for this payroll and
// period, as its log lists them; "Import" fetches the selected one and imports it.
class TFormVelderBoerPiecework : public QDialog
{
  public:
    explicit TFormVelderBoerPiecework(QWidget* parent = nullptr);

    QPushButton* Button1;  // "Import"
    QListWidget* ListBox1; // the lines of the period log

    void FormShow();
    void LoadPieceWorkList();
    void Button1Click();
    // The selected file fetched into the payroll folder; its path, or empty when the import stops.
    QString DownloadSelectedPieceWork();
    void ImportSelectedPieceWork(const QString& path);

  protected:
    void showEvent(QShowEvent* event) override;
};
