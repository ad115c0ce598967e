#pragma once
#include <array>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/report/document.h"
#include "platform/table/dataset.h"

class TClientDataSet;
class TFormdata;

// The UIF figures of the monthly declaration: per employee over a span of posted periods, from
// the payment history, stored on the employee and company records; the employees' registration,
// service status and reason for no contribution; the printed name lists.
namespace statutory::uif {

inline const QString Registered = QStringLiteral("Geregistreer");
inline const QString Unregistered = QStringLiteral("Ongeregistreer");
inline const QString Contributor = QStringLiteral("00 = Bydraer");
inline const QString ActiveStatus = QStringLiteral("01 = Aktief");

// A menu item of the marking popup: its name, its caption and the text it stores.
struct CodeItem
{
    const char* name;
    const char* caption;
    const char* stored;
};
// "Verander Diensstatus van die gemerkte name na :" (Diensstatus).
const std::vector<CodeItem>& serviceStatuses();
// "Verander redekode vir nie bydrae van gemerkte name na :" (UIFRedekode).
const std::vector<CodeItem>& reasonCodes();
// "Verander WVF status van die gemerkte name na :" (WVF).
const std::vector<CodeItem>& registrations();

// The report month box: the two entries for more than one month, then "201703" up to the month
// of `today`.
QStringList reportMonths(const QDate& today);
constexpr int MultiMonthEntries = 2;

// What REKENING.DB gives: the UIF percentage of earning items 1 to 10 and item 12's ceiling.
struct Rates
{
    std::array<double, 11> percent{}; // index 1..10
    double ceiling = 0;
    // An item's earnings are remuneration subject to UIF above this percentage.
    static constexpr double SubjectAbove = 0.01;
};
Rates readRates(TDataSet& items);

// Period number -> calendar month (yyyy * 100 + mm) of its end date, from PERIODES.DB rows.
using PeriodMonths = QHash<int, int>;
PeriodMonths readPeriodMonths(TDataSet& periods);

struct Figures
{
    double gross = 0;        // BBB
    double remuneration = 0; // BUIF
    double deduction = 0;    // the employee's UIF; UIF2 is twice this
};

// One employee's figures over periods `first` to `last` from his history rows (Klok, Periode,
// Rekening, Debiet, Krediet; rows outside the span are skipped). The remuneration is capped at the
// ceiling: over the whole span, or with `multiMonth` over each calendar month of the span (a period
// counts in the month of its end date; one without an end date is a month of its own).
Figures employeeFigures(TDataSet& history, const Rates& rates, int first, int last, bool multiMonth,
                        const PeriodMonths& months);

// What the processing stores on an employee record.
struct EmployeeUpdate
{
    Figures figures;
    QDate engaged;    // invalid: empty
    QDate terminated; // invalid: empty
    QString reasonCode;
    QString serviceStatus;
};
// The dates come from the employee's last employment-history row (`employment` on it, or none);
// `employee` is his record as it stands.
EmployeeUpdate employeeUpdate(TDataSet& employee, TDataSet* employment, const Figures& figures,
                              const QDateTime& now);
void storeUpdate(TDataSet& employee, const EmployeeUpdate& update);

struct RunResult
{
    double ceiling = 0;
    double totalGross = 0;
    double totalRemuneration = 0;
    double totalContribution = 0;
    int processed = 0;
};

// The processing over the company's BPeriode to EPeriode: every registered employee in the
// employee table's order (every employee with `multiMonth`) gets his figures, dates and codes, the
// company record the totals; all in one transaction. The employee table is back on its first row.
RunResult processMonth(TFormdata& data, bool multiMonth);

// The name lists: every employee in the employee table's order (or those whose service status is
// not "01 = Aktief") with the figures the processing for more than one month would give, into
// `list`; nothing is stored.
void fillNameList(TFormdata& data, TClientDataSet& list, bool inactiveOnly);
// "UIF Report" over the rows fillNameList gave.
rpt::Document nameListReport(TClientDataSet& list);

// Sets `field` to `value` on the current employee and on every marked row, each posted.
void markEmployees(TDataSet& employees, const QList<TBookmark>& marked, const QString& field, const QString& value);

} // namespace statutory::uif
