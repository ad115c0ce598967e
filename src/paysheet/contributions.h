#pragma once
#include <QString>

#include "platform/report/document.h"

class TDataSet;
class TFormdata;

// The contributions report: per paysheet row, the employer's and the employee's share of one fund,
// each a pay item.
namespace paysheet {

inline const QString ContributionsTitle = QStringLiteral("EMPLOYER AND EMPLOYEE CONTRIBUTIONS");

struct Contribution
{
    QString description; // Beskrywing
    int employerItem = 0; // Werkgewer Rekening
    int employeeItem = 0; // Werknemer Rekening
};

// The contribution of the current row of BydraeTable.
Contribution currentContribution(TFormdata& d);

// The amount of pay item 1..20 on the paysheet's current row: Bedr k, or Bedrag (k - 10); 0 for
// another number.
double itemAmount(TDataSet& sheet, int item);

// An amount as printed: "R " and the plain decimal number.
QString randText(double amount);

// Laid out over the current paysheet rows (Table16) in table order: the paid rows within the
// company's work-group and employee ranges whose employer or employee amount, less than a cent
// from 0 counting as 0, is not 0; with the totals and the number of rows printed.
rpt::Document contributionsReport(TFormdata& d, const Contribution& c);

} // namespace paysheet
