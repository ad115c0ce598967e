#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDBComboBox;
class TDBEdit;
class TDBGrid;

// "REKENING OPSTELLING": one pay item, the one LedgerAccountType names, over the data module's
// open tables. Storing copies it into the paysheet rows that follow the global setup; the
// parent, when it is the run screen, shows the progress and the line's new unit and kind.
class TFRekOpstel : public QDialog
{
  public:
    explicit TFRekOpstel(QWidget* parent = nullptr);
    ~TFRekOpstel() override;

    int Item = 0;

    TDBEdit* NoEdit;          // read-only
    TDBEdit* SoortEdit;       // read-only
    TDBEdit* BeskrywingEdit;
    QLabel* EenhLabel;
    TDBEdit* EenhEdit;
    TDBEdit* KodeEdit;
    TDBEdit* KodeBeskrywingEdit;
    TDBEdit* BelEdit;
    TDBEdit* VakbEdit;
    TDBEdit* EtiEdit;
    TDBComboBox* IndikatorBox; // hidden
    QComboBox* ComboBox3;      // reset rule, index = Vaste
    QLabel* PaymentKindLabel;  // "Die rekening word vergoed soos volg:"
    QComboBox* ComboBox4;      // payment kind
    QGroupBox* TaxGroup;
    QGroupBox* FormulaGroup;
    QLabel* PercentagesLabel;
    TDBEdit* RekEdits[6];      // Rek14..Rek19
    QLabel* RekLabels[6];
    QLabel* FormulaVloerLabel;
    TDBEdit* FormulaVloerEdit;
    QLabel* FormulaPlafonLabel;
    TDBEdit* FormulaPlafonEdit;
    QGroupBox* UifGroup;
    QLabel* UifPercentLabel;   // "%"
    TDBEdit* WvfEdit;
    QLabel* UifVloerLabel;
    TDBEdit* UifVloerEdit;
    QLabel* UifPlafonLabel;
    TDBEdit* UifPlafonEdit;
    QLabel* Overtime1Label;
    TDBEdit* Overtime1Edit;    // FIRMA.Oortydtarief1
    QLabel* Overtime2Label;
    TDBEdit* Overtime2Edit;    // FIRMA.Oortydtarief2
    QPushButton* FormulaHelpButton;
    QLabel* FormulaHelp;
    QPushButton* UifHelpButton;
    QLabel* UifHelp;
    QPushButton* TaxHelpButton;
    QLabel* TaxHelp;
    QGroupBox* ExplanationGroup;
    QCheckBox* ExplanationCheck; // an illustration, bound to nothing
    QLabel* ReservedLabel;
    QPushButton* BitBtn2;      // "&Zoem"
    QPushButton* BitBtn3;      // "Stoor en &Uitgang"
    QPushButton* BitBtn1;      // "&Kanselleer en &Uitgang"

    // The code panel
    QFrame* Panel3;
    TDBGrid* DBGrid9;
    QRadioButton* BinneRadio;
    QRadioButton* BuiteRadio;
    QPushButton* BitBtn7;      // "Herstel kode"
    QPushButton* BitBtn6;      // "Kanselleer"

    void ComboBox3Click(int index);
    void ComboBox4Click(int index);
    void BitBtn2Click();
    void DBGrid9DblClick();
    void BitBtn7Click();
    void BitBtn6Click();
    void BitBtn3Click();
    void BitBtn1Click();
    bool Stored() const { return store; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void arrange();
    void FormClose();
    void hidePanel();
    QColor codeColumnColour(const QString& field) const;

    bool store = false;
    bool ending = false; // through one of the two buttons
    QString savedFormat1, savedFormat2;
};
