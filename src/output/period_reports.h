#pragma once
#include <QString>
#include <QStringList>

#include "output/period_summary.h"
#include "platform/report/document.h"

class TClientDataSet;
class TDataSet;
class TFormdata;

// The reports of the main window's "Reports" menu over the company's span of posted periods
// (FIRMA BPeriode to EPeriode, both inclusive), its employee range (BKlok to EKlok) and its
// accounts (BRek, ERek). The figures are worked out here and written in one transaction each;
// the layouts read what was written.
namespace output {

// What every heading of these reports names.
struct ReportHeading
{
    QString company; // FIRMA FirmaNaam
    QString payroll; // the payroll's folder name
    PeriodSpan span;
};
ReportHeading reportHeading(TFormdata& d, const QString& payroll);

// A dataset limited to a range while this lives; the filter it had is put back afterwards,
// whatever happens in between.
class RangeLimit
{
  public:
    RangeLimit(TDataSet& set, const QString& filter);
    ~RangeLimit();
    RangeLimit(const RangeLimit&) = delete;
    RangeLimit& operator=(const RangeLimit&) = delete;

  private:
    TDataSet& set;
    QString oldFilter;
    bool oldFiltered;
};
// "(field >= first) AND (field <= last)", numbers bare.
QString rangeFilter(const QString& field, int first, int last);

// ---- the options dialog ----
// BPerDatum := the Begindatum of period BPeriode, or EPerDatum := the Einddatum of period
// EPeriode, saved; a period without a row leaves the date as it was.
void storeFirstPeriodDate(TFormdata& d);
void storeLastPeriodDate(TFormdata& d);
// A "Search" box's text: a whole number is stored in BKlok (first) or EKlok and saved, and true;
// other text changes nothing.
bool storeSearchedEmployee(TFormdata& d, const QString& text, bool first);

// ---- 1 the main summary ----
// Each pay item's Debiet and Krediet := the sums of its payment-history rows of the span; the
// totals over the items.
ItemTotals summariseSpan(TFormdata& d);

// ---- 3 the detailed report ----
// Table22 (Repdet1) gets the employees of the range, Table23 (Repdet2) each one's accounts from
// BRek to ERek; Table24's record filter takes the span; every table on its first row.
void fillDetailTables(TFormdata& d);
struct DetailTotals
{
    double debit = 0;
    double credit = 0;
    double quantity = 0;
    double net() const { return credit - debit; }
};
// Over the history rows Table24 shows: the current employee's current account in the span.
DetailTotals detailTotals(TFormdata& d);
inline const QString DetailedReportTitle = QStringLiteral("DETAILED REPORT OF EARNINGS AND DEDUCTIONS");
// The current Repdet1 employee, each of its accounts with its history rows of the span.
rpt::Document detailedReport(TFormdata& d, const ReportHeading& heading);

// ---- 4 the summary per account ----
// The other history lines "Use other" offers.
const QStringList& otherHistoryLines();
struct AccountChoice
{
    bool useOther = false;
    QString otherLine; // one of otherHistoryLines()
};
struct AccountSummary
{
    int account = 0;
    QString heading;
    double total = 0;
};
// Over the employees Table12 shows (the caller limits them to the range): each one's Bedrag and,
// for a deduction account, Verwysing from the employee's reference of that deduction.
AccountSummary summariseAccount(TFormdata& d, const AccountChoice& choice);
// Two decimals right-aligned in 13 characters, as the form's total shows.
QString accountTotalText(double total);
inline const QString AccountSummaryTitle = QStringLiteral("SUMMARY PER ACCOUNT");
// Over the employees Table12 shows; `heading` may be empty.
rpt::Document accountSummaryReport(TFormdata& d, const ReportHeading& heading, const QString& accountHeading);

// ---- 5 days and hours worked ----
// The in-memory rows, made empty.
void createDaysWorked(TClientDataSet& days);
// One row per employee of the range: the sums of Hoev1, Hoev2, Hoev3 and UreGewerk over their
// paid paysheet-history rows of the span.
void fillDaysWorked(TFormdata& d, TClientDataSet& days);
inline const QString DaysWorkedTitle = QStringLiteral("NUMBER OF HOURS WORKED");
rpt::Document daysWorkedReport(TClientDataSet& days, const ReportHeading& heading);

// ---- 6 sick leave ----
// Each paysheet Table16 shows: TotHoev1 := the sum of Hoev1 over its paid paysheet-history rows
// of the span.
void storeSickDays(TFormdata& d);
inline const QString SickLeaveTitle = QStringLiteral("SPECIAL SICK LEAVE REPORT : SICK LEAVE ALLOCATED");
// Over the paysheets Table16 shows.
rpt::Document sickLeaveReport(TFormdata& d, const ReportHeading& heading);

} // namespace output
