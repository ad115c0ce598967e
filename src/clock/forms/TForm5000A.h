#pragma once
#include <functional>

#include <QDate>
#include <QDialog>

#include "clock/clock_settings.h"
#include "clock/clock_tables.h"
#include "platform/table/table.h"
#include "platform/table/dataset.h"

class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QDateTimeEdit;
class TDBGrid;
class TFormdata;

// "5000A BIOMETRIC CLOCK DOWNLOAD": the clock download of the open payroll. Created over the data
// module (its settings loaded, the tables opened, the period's dates refreshed), shown modally
// (the day calendar dated) and freed by the caller; closing stores the settings and closes the
// tables however the form closes.
class TForm5000A : public QDialog
{
  public:
    TForm5000A(TFormdata& data, Dialogs& dialogs, const clocks::ClockFolders& folders, QWidget* parent = nullptr);
    ~TForm5000A() override;


    TTable Tablekdata; // "Data.db" of the program folder
    TDataSource DSkdata{&Tablekdata};
    QDate ClockPeriodStart, ClockPeriodEnd;

    QMenuBar* MainMenu1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Procedure
    QPushButton* BitBtn4 = nullptr; // "Reset all data"
    QPushButton* BitBtn5 = nullptr; // "Reset all", hidden
    QPushButton* BitBtn6 = nullptr; // "Reset current worker without warning", hidden
    QPushButton* Button3 = nullptr; // "Reset Spoed ure", hidden
    // Clock Data
    TDBGrid* DBGrid1 = nullptr; // the raw clockings
    QLineEdit* Edit3 = nullptr; // "Counter"
    QTimeEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QTimeEdit* DateTimePicker5 = nullptr;
    QTimeEdit* DateTimePicker6 = nullptr;
    QTimeEdit* DateTimePicker7 = nullptr;
    QTimeEdit* DateTimePicker8 = nullptr;
    QTimeEdit* DateTimePicker9 = nullptr;
    QTimeEdit* DateTimePicker10 = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr; // processing from
    QDateTimeEdit* DateTimePicker2 = nullptr; // processing to
    // Pay Period
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QTimeEdit* DateTimePicker11 = nullptr;
    QTimeEdit* DateTimePicker12 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    TDBGrid* DBGrid5 = nullptr; // the day calendar
    // Attendance
    TDBGrid* DBGrid2 = nullptr; // the paysheet rows
    TDBGrid* DBGrid3 = nullptr; // the register of the current row
    QComboBox* ComboBox2 = nullptr; // "Weeknr to print"
    // Detail
    TDBGrid* DBGrid4 = nullptr; // the clock detail
    // General Setup
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit14 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QLabel* Label30 = nullptr; // "Select Holiday account"
    QComboBox* ComboBox3 = nullptr;
    QLineEdit* Edit16 = nullptr;
    // Mobile Setup
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit12 = nullptr;
    QLineEdit* Edit13 = nullptr;
    // Piecework
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;

    // The settings as the controls hold them now; what every command reads.
    clocks::ClockSettings settings() const;
    void showSettings(const clocks::ClockSettings& s);
    // The backup counter shown in "Counter".
    int Counter = 1;

    void CheckBox9Click();
    void ComboBox3Change();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void Button3Click();
    // The calendar's `Day` and `Date` editable.
    void setCalendarEditable(bool editable);

    TFormdata& data() { return d; }
    Dialogs& dialogs() { return dlg; }

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void buildPages();
    void buildMenus();
    void FormCreate();
    void FormShow();
    void FormClose();
    clocks::RegisterTables registerTables();
    clocks::Progress progress();
    void guarded(const std::function<void()>& run);

    TFormdata& d;
    Dialogs& dlg;
    clocks::ClockFolders folders;
    bool closed = false;
};
