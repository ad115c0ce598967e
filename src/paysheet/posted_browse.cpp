#include "posted_browse.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/scope_exit.h"

namespace paysheet {

namespace {

int currentPeriod(TFormdata& d)
{
    d.Tablemagt.First();
    return d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsInteger();
}

int shownPeriod(TFormdata& d) { return d.Table6.FieldByName(QStringLiteral("Periodenr")).AsInteger(); }

// The employee's history row of the period the periods table stands on, searched from the last
// row back; without one the search ends on the period's first row.
void findPosted(TFormdata& d, int employee)
{
    TTable& history = d.Table3;
    const int period = shownPeriod(d);
    history.DisableControls();
    const sys::ScopeExit enable([&] { history.EnableControls(); });
    for (history.Last(); !history.Bof(); history.Prior()) {
        if (history.FieldByName(QStringLiteral("Periode")).AsInteger() == period &&
            history.FieldByName(QStringLiteral("Nommer")).AsInteger() == employee)
            return;
    }
    history.First();
}

// Whether the employee record followed the paysheet's data source before the history was shown.
bool employeeFollowedSheet = false;

} // namespace

BrowseStep stepBack(TFormdata& d)
{
    TTable& sheet = d.Table16;
    if (!ShowingPostedPaysheets && sheet.Editing())
        sheet.Post();
    const int current = currentPeriod(d);
    const int employee = ShowingPostedPaysheets ? d.Table3.FieldByName(QStringLiteral("Nommer")).AsInteger()
                                                : sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    d.Table6.Prior();
    if (shownPeriod(d) >= current)
        return BrowseStep::Nothing;
    if (ShowingPostedPaysheets) {
        findPosted(d, employee);
        return BrowseStep::MovedInHistory;
    }
    d.Table12.Close();
    employeeFollowedSheet = d.Table12.MasterSource() == &d.DataSource16;
    if (employeeFollowedSheet)
        d.Table12.SetMasterSource(nullptr);
    sheet.Close();
    d.DataSource16.SetDataSet(&d.Table3);
    d.Table3.SetReadOnly(true);
    d.Table3.Open();
    findPosted(d, employee);
    ShowingPostedPaysheets = true;
    return BrowseStep::EnteredHistory;
}

BrowseStep stepForward(TFormdata& d)
{
    if (!ShowingPostedPaysheets)
        return BrowseStep::Nothing;
    const int current = currentPeriod(d);
    const int employee = d.Table3.FieldByName(QStringLiteral("Nommer")).AsInteger();
    d.Table6.Next();
    if (shownPeriod(d) < current) {
        findPosted(d, employee);
        return BrowseStep::MovedInHistory;
    }
    leaveHistory(d);
    d.Table16.FindKey({employee});
    return BrowseStep::BackToPaysheet;
}

void leaveHistory(TFormdata& d)
{
    d.Table3.Close();
    d.Table3.SetReadOnly(false);
    d.DataSource16.SetDataSet(&d.Table16);
    ShowingPostedPaysheets = false;
    if (employeeFollowedSheet) {
        d.Table12.Close();
        d.Table12.SetMasterSource(&d.DataSource16);
        employeeFollowedSheet = false;
    }
    d.Table12.Open();
    d.Table16.Open();
}

void returnToPaysheet(TFormdata& d)
{
    if (!ShowingPostedPaysheets)
        return;
    const int employee = d.Table3.FieldByName(QStringLiteral("Nommer")).AsInteger();
    const int current = currentPeriod(d);
    leaveHistory(d);
    d.Table16.FindKey({employee});
    d.Table6.FindKey({current});
}

} // namespace paysheet
