#pragma once
class TDataSet;

// Copies the employee's name, payslip language and social security number into the employee's
// paysheet row (the employee form's refresh after every save). Returns false, changing nothing,
// when the employee has no paysheet row. On a failure the paysheet row keeps its old values and
// the error goes on to the caller.
bool RefreshPaysheetRow(TDataSet& employee, TDataSet& paysheet);

// Moves `periods` (rows of "Ontslag.db") to the employee's current employment period: the last
// one added. Returns false, leaving the cursor where it was, when the employee has none.
bool GotoCurrentEmploymentPeriod(TDataSet& periods, int nommer);
