#pragma once
#include <functional>

#include <QDialog>
#include <QStringList>

#include "hours/day_register.h"
#include "platform/ui/db_grid.h"

class DayCalendarSetup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TDBNavigator;
class TFormdata;

// "Spoed Inskrywings": the paysheet of the current period in thirteen pages of grids under one
// filter bar. Every edit goes straight into the data module's tables. The page commands come
// with their own files; this is the frame, its filter, keys, renumbering and life cycle.
class TSpoedForm : public QDialog
{
  public:
    // The page QuickEntryPage names opens first; the program's clock dates the dismissal picker.
    explicit TSpoedForm(QWidget* owner, TFormdata& data);
    ~TSpoedForm() override;

    enum Page {
        RegisterWeeks12, RegisterWeeks34, RegisterWeek5Setup, RegisterWeeks67, RegisterWeek8, PieceWorkHours,
        Quantities, Tariffs, Earnings, Deductions, Summary, Leave, PayGroups, PageCount
    };

    QTabWidget* PageControl1 = nullptr;
    QWidget* Pages[PageCount] = {};
    QWidget* TabSheet13 = nullptr; // "PieceWork Hours"

    QLabel* RegisterLegend = nullptr;
    TDBGrid* TGrid2 = nullptr; // register weeks 1 and 2
    TDBGrid* DBGrid3 = nullptr;
    TDBGrid* DBGrid4 = nullptr;
    DayCalendarSetup* Setup = nullptr; // DBGrid5 and Edit2
    QLineEdit* Edit2 = nullptr;
    TDBGrid* DBGrid6 = nullptr;
    TDBGrid* DBGrid7 = nullptr;
    QMenu* PopupMenu4 = nullptr; // the five register grids' menu
    TDBGrid* DBGrid8 = nullptr; // piece-work hours of the employee records
    TDBGrid* VGrid1 = nullptr;  // quantities
    TDBGrid* TGrid1 = nullptr;  // tariffs
    TDBGrid* VGrid2 = nullptr;  // earnings
    TDBGrid* AGrid1 = nullptr;  // deductions
    QLabel* DeductionsNote = nullptr;
    TDBGrid* AGrid2 = nullptr;  // summary
    TDBGrid* DBGrid2 = nullptr; // leave
    TDBNavigator* LeaveNavigator = nullptr;
    TDBGrid* DBGrid1 = nullptr; // pay groups
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* StoorButton = nullptr;
    QPushButton* BitBtn11 = nullptr; // "Reset 'n Betaalgroep"
    QDateTimeEdit* DismissalDate = nullptr;

    // The top bar.
    QPushButton* BetaalButton = nullptr;
    QPushButton* BetaalNieButton = nullptr;
    QPushButton* OmgekeerdButton = nullptr;
    // The filter bar.
    QWidget* FilterBar = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Workgroup"
    QCheckBox* CheckBox2 = nullptr; // "Pay group"
    QCheckBox* CheckBox3 = nullptr; // "Gender"
    QCheckBox* CheckBox4 = nullptr; // "Posnaam"
    QCheckBox* CheckBox5 = nullptr; // "Betaal"
    QComboBox* ComboBox4 = nullptr; // work groups
    QLineEdit* Edit1 = nullptr;     // pay group
    QComboBox* ComboBox1 = nullptr; // gender
    QComboBox* ComboBox2 = nullptr; // job titles
    QComboBox* ComboBox3 = nullptr; // pay status
    // The pay-item list.
    QListWidget* RekList = nullptr;
    QPushButton* CarryBalancesButton = nullptr;
    QPushButton* AmountForAllButton = nullptr;
    QPushButton* TariffForAllButton = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* ImportCloudButton = nullptr;
    QPushButton* ImportFileButton = nullptr;
    QPushButton* UploadButton = nullptr;
    QPushButton* BitBtn7 = nullptr; // hidden, F3
    QPushButton* BitBtn8 = nullptr; // hidden, F4
    // The bottom bar.
    QWidget* Panel1 = nullptr;
    QLabel* KeyLegend = nullptr;
    QPushButton* VoltooiButton = nullptr;

    void ToEng();
    void CheckBox1Click();
    // True when the key is a digit; the message shows for any other, the key is accepted anyway.
    bool Edit1KeyPress(QChar key);
    void BitBtn7Click();
    void BitBtn8Click();
    // The one body of the form's key handlers.
    void VGrid1KeyDown(int key);
    void TabSheet13Show();
    void TabSheet13Hide();
    void Gaannaeerstereel1Click();
    void Gaannaeersteinskrywingvantabel1Click();
    void Gaannadielaastereelvandietabel1Click();
    void Gaannalaasteinskrywingvantabel1Click();
    void VoltooiButtonClick();
    void Panel1Resize();
    void FormShow();
    void FormClose();
    // Every way out closes through here, which runs the close's steps first.
    void done(int result) override;

    // The bulk commands (TSpoedFormBulk.cpp).
    void BitBtn1Click(); // "Carry balances to paysheet"
    void BitBtn2Click(); // "Amount for all"
    void BitBtn3Click(); // "Tariff for all"
    void BitBtn4Click(); // "'Betaal'"
    void BitBtn5Click(); // "'Betaal nie'"
    void BitBtn6Click(); // "Omgekeerd"
    void WysigBetaalstatus1Click();
    void Verhoogtarief1metnbedrag1Click();
    void Verhoogtarief1metnpersentasie1Click();
    void Postariewenapersoneelleggerenopdateeroortydtariewe1Click();
    void Fillcolumnwith1Click();
    void MaakuregewerkHoev1Hoev2Hoev31Click();
    void Fill1Click();

    // The day rules over the calendar as it stands.
    double Norm(const QString& a, double x) const;
    double Norm1(const QString& a, double x) const;
    double OORTYD1(const QString& a, double x) const;
    double OORTYD11(const QString& a, double x) const;
    double OORTYD2(const QString& a, double x) const;
    double OORTYD21(const QString& a, double x) const;

    // The register menu's commands (register_menu.cpp); weekday 0 is Monday, reset week 0 all.
    void FillClick(int week, int weekday);
    void ResetClick(int week);
    void Overtimedaytotday1Click();
    void Overtimeafterfullhours1Click();
    void Deductlunchhours1Click();
    void Addweek61Click();
    void Converthrstodays1Click();
    void Donotconverthrs1Click();

    // The controls the key handlers are bound to.
    QList<QWidget*> keyedControls() const { return keyed; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    void buildTopBar(QWidget* parent);
    void buildFilterBar(QWidget* parent);
    void buildPages();
    void buildBottomBar(QWidget* parent);
    void create();
    void columnTitles();
    // The leave grid as it is without "Post opening balances": the increment column hidden.
    void leaveColumnsForLeaveTaken();
    void bindKeys();
    void bindBulkCommands();
    QString selectedItemDescription() const;
    void renumber(const std::function<void()>& step = {});
    void guarded(const std::function<void()>& work);
    void buildRegisterMenu();
    hours::RowLoopBar registerBar();
    void postRegister(bool convert);
    QString payrollFolder() const;

    TFormdata& d;
    int period = 0;
    bool pieceWorkShown = false;
    bool closing = false;
    bool loading = true;
    QList<QWidget*> keyed;
    int shownPage = -1;
};

// The form variable while the form is shown; null otherwise.
extern TSpoedForm* SpoedForm;
