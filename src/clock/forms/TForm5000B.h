#pragma once
#include <functional>

#include <QDate>
#include <QDialog>

#include "clock/clock_settings.h"
#include "clock/clock_tables.h"
#include "platform/table/table.h"

class Dialogs;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class TDBGrid;
class TFormdata;

// "5000B BIOMETRIESE KLOK", the older terminal's form, in Afrikaans whatever the interface
// language. It keeps its own register "register2.DB" and its own period dates; its settings are
// a subset of the first form's, stored in the same keys.
class TForm5000B : public QDialog
{
  public:
    TForm5000B(TFormdata& data, Dialogs& dialogs, const clocks::ClockFolders& folders, QWidget* parent = nullptr);
    ~TForm5000B() override;

    // The clock library's header text shown on the form; empty without a library.
    static std::function<QString()>& ClockHeader();

    TTable Tablekdata; // "Data.db" of the program folder
    TDataSource DSkdata{&Tablekdata};
    TTable Tableregister; // "register2.DB", on the current paysheet row
    TDataSource DSregister{&Tableregister};
    QDate ClockPeriodStart, ClockPeriodEnd;

    QMenuBar* MainMenu1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* Label1 = nullptr; // the clock library's header
    // Clock Data
    TDBGrid* DBGrid1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QDateTimeEdit* DateTimePicker2 = nullptr;
    QPushButton* BitBtn4 = nullptr; // "Reset all data"
    // Setup
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QTimeEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QTimeEdit* DateTimePicker5 = nullptr;
    QTimeEdit* DateTimePicker6 = nullptr;
    TDBGrid* DBGrid5 = nullptr; // the day calendar
    // Attendance
    TDBGrid* DBGrid2 = nullptr;
    TDBGrid* DBGrid3 = nullptr; // the register, editable
    QComboBox* ComboBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QPushButton* BitBtn5 = nullptr; // "Reset all", hidden
    QPushButton* BitBtn6 = nullptr; // "Reset current worker without warning", hidden
    QProgressBar* ProgressBar1 = nullptr;
    // Detail
    TDBGrid* DBGrid4 = nullptr;

    int Counter = 1;
    // The form's settings over `base`: the keys it has no control for keep base's values.
    clocks::ClockSettings settings(clocks::ClockSettings base = {}) const;
    void showSettings(const clocks::ClockSettings& s);

    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void setCalendarEditable(bool editable);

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

    TFormdata& d;
    Dialogs& dlg;
    clocks::ClockFolders folders;
    bool closed = false;
};
