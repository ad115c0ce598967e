#pragma once
#include <functional>

#include <QDate>
#include <QString>

class TDataSet;
class TFormdata;

// The quick-entry form's logic: its filter over the paysheet and the employee records, the
// renumbering of the sequence column, its keys and the settings it reads and writes.
namespace hours {

inline const QString QuickEntryCaption = QStringLiteral("Spoed Inskrywings");
inline const QString InvalidWholeNumber = QStringLiteral("Ongeldige heelgetal");
inline const QString InvalidNumber = QStringLiteral("Ongeldige nommer");
inline const QString SearchTitle = QStringLiteral("SOEK VOLGENS NOMMER");
inline const QString SearchPrompt = QStringLiteral("Verlangde no");
inline const QString SearchDefault = QStringLiteral("1");
inline const QString DefaultHoursPerDay = QStringLiteral("9");
// Shown when the payroll's period moved on another computer while the form was open.
QString periodMovedMessage(bool eng);

// The filter bar as the clerk set it: each tick and its value.
struct QuickEntryFilter
{
    bool workgroup = false;
    QString workgroupName;
    bool payGroup = false;
    QString payGroupText; // as typed
    bool gender = false;
    QString genderName;
    bool posnaam = false;
    QString posnaamName;
    bool betaal = false;
    QString betaalStatus;
};

struct QuickEntryFilterExpressions
{
    bool filtered = false;  // false: both tables unfiltered
    QString paysheet;       // the paysheet's expression
    QString employees;      // the employee records': workgroup and gender parts only
    bool payGroupRejected = false; // pay group ticked with a text that is no whole number
};

// The value between single quotes, each quote inside it doubled.
QString quotedValue(const QString& value);
// The expressions of the ticked boxes in the order Workgroup, Pay group, Gender, Posnaam,
// Betaal, joined by "AND". A pay group that is not a whole number forms no part and is reported,
// so that the form unticks it and the filter in force is the one the ticks show.
QuickEntryFilterExpressions filterExpressions(const QuickEntryFilter& filter);
// Puts the expressions on both tables, or takes every filter off when none is ticked.
void applyFilter(TDataSet& paysheet, TDataSet& employees, const QuickEntryFilterExpressions& expressions);

// Gives `Volgnr` 1, 2, 3 ... to every paysheet row inside its filter in its current order, in one
// transaction of the payroll session, the paysheet's controls disabled meanwhile and enabled again
// on every way out; the paysheet ends on its first row. `period` is the company's period the form
// opened on; inside the transaction it is read again and, when another computer has moved it,
// nothing is written and the error names it. `step` runs once per row.
void renumberRows(TFormdata& d, int period, bool eng, const std::function<void()>& step = {});

// What a key does on the form; the key goes on to the control whatever it is.
enum class QuickEntryKey { None, OrderByNumber, OrderByName, PreviousPage, NextPage, SearchNumber };
QuickEntryKey quickEntryKey(int qtKey);
// The page F5 or F6 shows, wrapping round.
int steppedPage(int current, int count, bool forward);
// The number F7 searches for from the input box's answer (a cancelled box answers its default,
// "1"); `invalid` is set when the answer is no whole number, and then 1 is used.
int searchNumber(const QString& answer, bool& invalid);

// "RESET.INI" [RESET] "DEELTAL" of the payroll folder, "9" when missing; written back as typed.
QString readHoursPerDay(const QString& payrollFolder);
void writeHoursPerDay(const QString& payrollFolder, const QString& text);

// The company record's period dates taken from the period list by its period number (left as
// they are when the list lacks it), then PeriodBeginDate and PeriodEndDate from the company's
// first row. Gives the period number.
int refreshPeriodDates(TDataSet& company, TDataSet& periods);

// Position i of the pay-item list is pay item i + 1.
QStringList payItemNames(TDataSet& payItems);
// The names of a one-field list table in its current order (work groups, job titles).
QStringList columnValues(TDataSet& table, const QString& field);

} // namespace hours
