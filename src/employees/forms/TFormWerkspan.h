#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class TDBLookupComboBox;

// "Opsies - Options": the work group of the leave statement, chosen from WSPAN.DB into the
// company record's BWspan: OK posts it, Cancel drops it. Opens WSPAN.DB when created and closes it when closed.
class TFormWerkspan : public QDialog
{
  public:
    explicit TFormWerkspan(QWidget* parent = nullptr);
    ~TFormWerkspan() override;

    QLabel* Label1; // "Select the desired workgroup"
    TDBLookupComboBox* WorkGroupBox;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};
