#pragma once
#include <optional>

#include <QString>

#include "platform/report/document.h"

class TClientDataSet;
class TTable;

// The lowest employee numbers that no employee record uses, printed for handing out to new
// employees.
namespace employees {

inline const QString AvailableNumbersEmpty = QStringLiteral("Please enter Number of available Numbers to print.");
// The largest number the employee key holds (a 16-bit number).
constexpr int LargestEmployeeNumber = 32767;

// The count typed in the box: a whole number of at least 1, or none.
std::optional<int> availableCount(const QString& text);

// Creates `list` (CDS_AvailNr: one text field `Number`) and appends the free numbers from 1 up,
// each looked up as a key of `employeeTable` on its current index, until it holds `count` or
// the largest number has been looked at. A filter on the table hides no number; the table stays
// on its row.
void fillAvailableNumbers(TTable& employeeTable, TClientDataSet& list, int count);

// FR_AvailNr over the list.
rpt::Document availableNumbersReport(TClientDataSet& list);

} // namespace employees
