#pragma once
class TDataSet;
class TFormdata;

namespace employees {

// The employee subsystem's rules on the data module, whichever screen edits a row. On Table12
// ("AANSTEL.DB"): new-row defaults, calculated fields, the number a row needs before it is
// stored, the notes deleted with the employee, and the employee form's refresh after every save.
// On the tables beside it (installSideTableRules). Installed once at start-up.
void installRules(TFormdata& d);

// Part of installRules: the job titles' members and cost (Table10, "POSNAAM.DB"), the
// activities' man-hours (Table11, "AKTIWIT.DB"), the duties' minutes (Table35, "PLIGTE.DB"), the
// three languages of every contract type (Table30, "DKTipes.db") and the two languages that
// cannot be edited (Table54, "DKTAAL.DB").
void installSideTableRules(TFormdata& d);

} // namespace employees

// Copies the employee's name, payslip language and social security number into the employee's
// paysheet row (the employee form's refresh after every save). Returns false, changing nothing,
// when the employee has no paysheet row. On a failure the paysheet row keeps its old values and
// the error goes on to the caller.
bool RefreshPaysheetRow(TDataSet& employee, TDataSet& paysheet);

namespace employees {
// Moves `ds` to the visible row of employee number `nommer`: it stays when it is on it, goes by
// its order when that leads with the number, else searches. False, not moving, when none.
bool gotoNumber(TDataSet& ds, int nommer);
} // namespace employees

// Moves `periods` (rows of "Ontslag.db") to the employee's current employment period: the last
// one added. Returns false, leaving the cursor where it was, when the employee has none.
bool GotoCurrentEmploymentPeriod(TDataSet& periods, int nommer);
