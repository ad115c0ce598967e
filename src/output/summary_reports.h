#pragma once
#include <QString>

#include "output/period_summary.h"
#include "platform/report/document.h"

class TDataSet;
class TFormdata;

// The two prints of the summary per pay item, over REKENING.DB (Table1) as the summary left it:
// one row per item with its number, description, debit and credit, then the totals. Both name
// the company (FIRMA FirmaNaam), the payroll (StelselNaam of `payrollName`, a one-row table)
// and the span's dates.
namespace output {

inline const QString MainSummaryTitle = QStringLiteral("MAIN SALARY AND WAGE SUMMARY");
inline const QString EmployeeSummaryTitle = QStringLiteral("EMPLOYEE SALARY/WAGE SUMMARY");

rpt::Document mainSummaryReport(TFormdata& d, TDataSet& payrollName, const PeriodSpan& span);
// The employee's number and name as the form shows them.
rpt::Document employeeSummaryReport(TFormdata& d, TDataSet& payrollName, const PeriodSpan& span,
                                    const QString& number, const QString& name);

} // namespace output
