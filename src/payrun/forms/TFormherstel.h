#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

// "BELASTING AANPASSING / BELASTING KOMPENSASIE": the tax adjustment over a span of periods, in
// Afrikaans only. The span, tables, tax year and pay interval are the company record's; the
// paysheets and the employment periods of the current employee are shown beside them, and the
// working report "Aanpassing.txt" below.
class TFormherstel : public QDialog
{
  public:
    explicit TFormherstel(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;           // "Belasting Kompensasie"
    TDBLookupComboBox* BPeriode;    // "Beginperiode"
    TDBLookupComboBox* EPeriode;    // "Eindperiode"
    TDBComboBox* Tabelle;           // "Tabelle"
    TDBComboBox* Belastingjaar;     // "Belasting jaar"
    TDBComboBox* BetaalPeriode;     // "Betaal periode"
    TDBNavigator* DBNavigator1;     // the company record: first, post, cancel
    QPlainTextEdit* Memo1;          // the instructions
    QPushButton* SpeedButton9;      // upper "BEREKEN": the current-period run
    QPushButton* SpeedButton1;      // lower "BEREKEN": the history-only run
    QPushButton* Button1;           // "Besigtig Belasting aanpassingsverslag"
    QLabel* Label7;                 // "Aanpassing.txt"
    QLabel* Warning;                // the red warning on the employment periods
    TDBEdit* NommerText;            // the current paysheet's number
    TDBEdit* NaamText;              // and name
    TDBNavigator* DBNavigator2;     // the paysheets: first, prior, next, last
    TDBGrid* DBGrid1;               // the employee's employment periods
    QLabel* Label8;                 // "Aanpassing.txt = Verslag"
    QPushButton* BitBtn1;           // "Terug"
    QPlainTextEdit* Memo2;          // the report

    void FormCreate();
    void SpeedButton9Click();
    void SpeedButton1Click();
    void Button1Click();
    void BitBtn1Click();
};
