#pragma once
#include <functional>
#include <initializer_list>

#include <QDate>
#include <QList>

#include "platform/ui/dataset_model.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QWidget;
class TDataSource;
class TDBGrid;

// The pieces both clock forms are made of.
namespace clockforms {

QWidget* page(QTabWidget* pages, const char* caption);
QPushButton* button(QWidget* parent, const char* name, const char* caption, std::function<void()> click);
QLineEdit* edit(QWidget* parent, const char* name);
QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items);
// Times of day to the second, 24-hour.
QTimeEdit* timePicker(QWidget* parent, const char* name);
QDateTimeEdit* dateTimePicker(QWidget* parent, const char* name);
TDBGrid* grid(QWidget* parent, const char* name, TDataSource& source, const QList<TColumn>& columns);

// The day calendar, rows dated from `start` to `end` in bold (read when drawn); `Day` and `Date`
// read-only.
TDBGrid* calendarGrid(QWidget* parent, TDataSource& calendar, const QDate& start, const QDate& end);

// `DBGrid2`: the paysheet rows, "Number" .. "DoubleOT" then "Acc4" to "Acc10", those hidden.
TDBGrid* attendanceList(QWidget* parent, TDataSource& paysheet);
// The holiday account's columns: every "Acc" column hidden, then, with the box checked, the
// column of the chosen account (list position) shown; "DoubleOT" is always shown.
void showHolidayAccount(TDBGrid& list, bool separate, int account);

// The first form's register: the day, its times and hours.
QList<TColumn> registerColumns();
// The second form's, editable, in its own order.
QList<TColumn> register2Columns();

} // namespace clockforms
