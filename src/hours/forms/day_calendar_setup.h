#pragma once
#include <QWidget>

#include "platform/ui/db_grid.h"

class QLabel;
class QLineEdit;
class QMenu;
class TDataSource;

// The setup panel of the day calendar, which the quick-entry form places on its page "Register
// week 5 and setup" and the clock forms reuse: the clerk's notes, the hours-per-day box and the
// setup grid over the calendar's data source, where the normal hours are typed and the holiday
// mark is switched from the right-click menu. Rows dated inside the period from PeriodBeginDate
// to PeriodEndDate are drawn in bold.
class DayCalendarSetup : public QWidget
{
  public:
    explicit DayCalendarSetup(TDataSource& calendar, QWidget* parent = nullptr);

    QLabel* Notes[5] = {};
    QLineEdit* Edit2 = nullptr; // "Hours per day : conversion factor"
    TDBGrid* DBGrid5 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    void DBGrid5DrawColumnCell(TDrawCellArgs& cell);
    // "Change to a normal work day" and "Change to a holiday" (the names read the other way
    // round): the current row, no question; an engine error is shown.
    void Thisdayisaholiday1Click();
    void Changethisdayisnotaholiday1Click();

  private:
    TDataSource& source;
};
