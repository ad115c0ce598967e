#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class TDBLookupComboBox;

// "OPSIES VIR DIE UITDRUK VAN VERLOF DETAIL": the range of persons of the leave detail, chosen
// from the employees into the company record's BKlok and EKlok. Shown without waiting;
// "Kanselleer" closes and frees it; the range chosen is posted as it closes.
class TFormVerlofDet : public QDialog
{
  public:
    explicit TFormVerlofDet(QWidget* parent = nullptr);
    ~TFormVerlofDet() override;

    QLabel* FromLabel; // "Vanaf persoon"
    TDBLookupComboBox* FromBox;
    QLabel* ToLabel; // "tot persoon"
    TDBLookupComboBox* ToBox;
    QPushButton* CancelButton; // "Kanselleer"
    QPushButton* DetailButton; // "Verlof detail", no action
};
