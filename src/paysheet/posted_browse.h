#pragma once

class TFormdata;

// Leafing through the posted paysheets of earlier periods on the run screen: the paysheet's data
// source (DataSource16) shows the paysheet history (Table3, read-only, a detail of the periods
// table) instead of the paysheet, on the same employee's row. The periods table's cursor names
// the period shown; it stands on the company's current period while the paysheet is shown.
namespace paysheet {

enum class BrowseStep {
    Nothing,        // no earlier (or later posted) period to go to
    EnteredHistory, // from the paysheet to the posted row of the period before
    MovedInHistory, // from one posted period to another
    BackToPaysheet, // past the last posted period, back to the employee's paysheet
};

// One period back. From the paysheet: a pending edit is stored, the employee and paysheet
// tables are closed and the history opened read-only. The employee's row of the period is shown;
// without one, the period's first row. While the history is shown the employee record no longer
// follows the paysheet's data source, so no history row moves it.
BrowseStep stepBack(TFormdata& d);
// One period forward; past the last period before the current one the paysheet comes back on
// the employee's row. Nothing while the paysheet is shown.
BrowseStep stepForward(TFormdata& d);
// Back to the paysheet whatever is shown (the screen's closing).
void leaveHistory(TFormdata& d);
// Escape in the history: back to the shown employee's paysheet, the periods table on the current
// period. Nothing while the paysheet is shown.
void returnToPaysheet(TFormdata& d);

} // namespace paysheet
