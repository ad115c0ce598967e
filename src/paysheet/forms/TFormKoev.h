#pragma once
#include <QDialog>

class QPushButton;
class TDBComboBox;
class TDBLookupComboBox;

// The envelope type and the employee range with which an earlier period's payslips are printed
// again: the company's Koevert, BKlok and EKlok, the range picked from that period's posted rows.
// However it closes, a pending edit of the company record is stored.
class TFormKoev : public QDialog
{
  public:
    explicit TFormKoev(QWidget* parent = nullptr);

    TDBComboBox* EnvelopeBox;        // FIRMA.Koevert
    TDBLookupComboBox* FirstEmployee; // "From", FIRMA.BKlok
    TDBLookupComboBox* LastEmployee;  // "to", FIRMA.EKlok
    QPushButton* OKButton;

    void done(int result) override;
};
