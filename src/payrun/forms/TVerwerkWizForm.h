#pragma once
#include <array>
#include <functional>
#include <memory>

#include <QDialog>

#include "payrun/pay_calculation.h"
#include "payrun/run_wizard.h"
#include "platform/report/document.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
class TDBComboBox;
class TDBEdit;
class TDBNavigator;
class TDataSource;
class TProgressBar;

// "Verwerk": the pay run, as a wizard of six pages over the data module's paysheets (Table16),
// with the employee record following the paysheet as the run screen links it.
class TVerwerkWizForm : public QDialog
{
  public:
    explicit TVerwerkWizForm(QWidget* parent = nullptr);
    ~TVerwerkWizForm() override;

    QStackedWidget* Pages;
    QLabel* PageTitle;
    QLabel* PageText;
    // "Opsies"
    QComboBox* BeginEmployee;
    QComboBox* EndEmployee;
    QComboBox* BeginWorkGroup;
    QComboBox* EndWorkGroup;
    TDBComboBox* AfrondingCombo;
    TDBComboBox* KleingeldCombo;
    TDBEdit* Afronding1Edit;
    // "Skills"
    QLineEdit* SkillsPercentEdit;
    QListWidget* SkillsList;
    // "Keuse"
    QCheckBox* BonusCheck;
    QCheckBox* CheckBox1; // leave from hours worked
    QLineEdit* LeaveFactorEdit;
    QWidget* LeavePanel;
    QCheckBox* CheckBox2; // convert hours leave to days
    QLineEdit* HoursPerDayEdit;
    QCheckBox* CheckBox4; // leave from the employee file
    QCheckBox* UifCheck;
    QCheckBox* PayeCheck;
    QCheckBox* RoundingCheck;
    QCheckBox* LeaveBalancesCheck;
    TDBComboBox* TablesCombo;
    TDBComboBox* TaxYearCombo;
    QLabel* TaxYearNote; // the stored tax year, when the tax tables do not hold it
    TDBComboBox* PeriodCombo;
    TDBNavigator* CompanyNavigator;
    // "Bonus"
    QGroupBox* BonusGroup;
    QRadioButton* FixedFormula;
    QRadioButton* PercentageFormula;
    QCheckBox* PayLaterCheck;
    QSpinBox* MinimumQuantity;
    QLabel* FixedAmountLabel;
    QLineEdit* FixedAmountEdit;
    QLabel* FixedAmountR;
    QLabel* PercentageLabel;
    QSpinBox* PercentageSpin;
    QCheckBox* IgnoreFixedCheck;
    // "Verwerk": a caption and a bar per step
    std::array<QLabel*, PayRunStepCount> StepCaptions{};
    std::array<TProgressBar*, PayRunStepCount> StepBars{};
    // "Verslae"
    QCheckBox* KleingeldCheck;
    QCheckBox* OpsommingCheck;
    QGroupBox* PaymentListsGroup;
    QCheckBox* EWalletCheck;
    QCheckBox* KontantlysCheck;
    QCheckBox* OorplasingslysCheck;
    QCheckBox* TjeklysCheck;
    QPushButton* BackButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;

    void FormCreate();
    void FormShow();
    void FormDestroy();
    void NextButtonClick();
    void BackButtonClick();
    void CancelButtonClick();
    void CheckBox1Click();
    void CheckBox4Click();
    void CheckBox2Click();
    void BonusGroupClick();
    void KleingeldCheckClick();
    void LoadRunSettings();
    void SaveRunSettings();
    void ApplyRunSelection();
    bool PrintRunReports(); // false when one could not be made
    void ToEng();

    payrun::WizardPage currentPage() const { return state.page; }
    // The choices as the pages now hold them.
    PayRunChoices choices() const;

    // Where the reports go; the preview by default. Tests look at the documents instead.
    std::function<void(const rpt::Document&)> preview;
    // How often the calculation has run since the wizard opened.
    int runs() const { return runCount; }

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void build();
    void showPage(const payrun::WizardState& to);
    void runCalculation();
    void showTaxYearNote();
    bool bonusChosen() const;
    void guarded(const std::function<void()>& action);

    payrun::WizardState state;
    QString payrollFolder;
    QString payItemFolder;
    std::unique_ptr<TDataSource> companySource;
    bool closing = false;
    int runCount = 0;
};
