#pragma once
#include <QDialog>

#include "platform/table/client_dataset.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TDBMemo;
class TDBNavigator;

// "Dienskontrakte": the employees' duties and benefits, the contract types with their languages
// and paragraphs, and the printed service contract of the employee chosen.
class TKontrakteForm : public QDialog
{
  public:
    explicit TKontrakteForm(QWidget* parent = nullptr);
    ~TKontrakteForm() override;

    QTabWidget* PageControl1;
    QWidget* DutiesPage;   // "Pligte en Verantwoordelikhede"
    QWidget* ContractsPage; // "Dienskontrakte"
    TDBGrid* EmployeeGrid;
    TDBNavigator* EmployeeNavigator;
    TDBMemo* BenefitsMemo; // Voordele
    TDBGrid* DutyGrid;
    TDBNavigator* DutyNavigator;
    TDBGrid* TypeGrid;
    TDBNavigator* TypeNavigator;
    TDBGrid* LanguageGrid;
    TDBNavigator* LanguageNavigator;
    TDBGrid* ParagraphGrid;
    TDBNavigator* ParagraphNavigator;
    TDBMemo* ParagraphMemo;
    TDBGrid* ContractEmployeeGrid;
    TDBNavigator* ContractEmployeeNavigator;
    QLineEdit* DayEdit;   // "Dag"
    QLineEdit* MonthEdit; // "Maand"
    QLineEdit* YearEdit;  // "Jaar"
    QPushButton* PrintButton; // "Druk"
    QPushButton* DoneButton;  // "Voltooi"

    TClientDataSet CDS_DienKontrak;

    void FormShow();
    void FormHide();
    void PrintButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void keepBenefits();
    bool open = false;
};
