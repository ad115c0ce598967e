/*
 * Walks the master table Table12 and its detail tables to work out hours and leave sums, fold
 * leave rows into one, or delete an employee's details. The calculating and deleting functions
 * share one pattern: PostPending saves edits still open, then RunWholeOrNothing runs the whole
 * walk as one transaction over the tables it is given. Because the detail tables follow the
 * master's current row, an inner loop sees one employee's rows only. The two that delete rows ask
 * first and return false, with nothing touched, on a No.
 */
#include "personnel_records.h"

#include <array>

#include "data/formdata.h"
#include "platform/system/clock.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// The leave amounts in the order of LEAVE.DB; the employee record holds Inkrement's sum as
// Verlofopgehoop.
constexpr std::array<const char*, 6> LeaveFields = {"Inkrement", "BV", "OV", "SV", "MV", "ASV"};
// Paired with LeaveFields by index, so both arrays and LeaveSums must keep the same order and
// length: sums[0] is read from Inkrement and written to Verlofopgehoop.
constexpr std::array<const char*, 6> EmployeeLeaveFields = {"Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV"};
using LeaveSums = std::array<double, 6>;

// Dates compare as the day counts the tables hold; an empty date counts as day 0.
struct LeaveWindow
{
    double begin;
    double end;
    bool contains(TDataSet& leave) const
    {
        // A row must lie wholly inside the window. With days 100 to 200, a row from 100 to 200
        // counts and one from 150 to 210 does not. An empty EDatum passes the second test as day
        // 0.
        return leave.FieldByName("BDatum").AsFloat() >= begin && leave.FieldByName("EDatum").AsFloat() <= end;
    }
};

LeaveWindow companyWindow(TFormdata& d)
{
    return {d.Tablemagt.FieldByName("BPerDatum").AsFloat(), d.Tablemagt.FieldByName("EPerDatum").AsFloat()};
}

void addRow(LeaveSums& sums, TDataSet& leave)
{
    for (size_t i = 0; i < LeaveFields.size(); ++i)
        sums[i] += leave.FieldByName(LeaveFields[i]).AsFloat();
}

} // namespace

void computeUtilisation(TFormdata& d)
{
    TTable& employees = d.Table12;
    TTable& duties = d.Table35;
    PostPending({&employees, &duties});
    RunWholeOrNothing(d.Session1, {&employees, &duties}, [&] {
        for (employees.First(); !employees.Eof(); employees.Next()) {
            double minutes = 0;
            for (duties.First(); !duties.Eof(); duties.Next())
                minutes += duties.FieldByName("Subtot").AsFloat();
            employees.Edit();
            // Subtot is in minutes: duties of 90 and 60 give 150 / 60 = 2.5.
            employees.FieldByName("Benutting").SetAsFloat(minutes / 60);
            employees.Post();
        }
    });
}

void totalLeave(TFormdata& d, bool betweenDates)
{
    TTable& employees = d.Table12;
    TTable& leave = d.Table34;
    const LeaveWindow window = companyWindow(d);
    PostPending({&employees, &leave});
    RunWholeOrNothing(d.Session1, {&employees, &leave}, [&] {
        for (employees.First(); !employees.Eof(); employees.Next()) {
            LeaveSums sums{};
            for (leave.First(); !leave.Eof(); leave.Next())
                if (!betweenDates || window.contains(leave))
                    addRow(sums, leave);
            employees.Edit();
            for (size_t i = 0; i < EmployeeLeaveFields.size(); ++i)
                employees.FieldByName(EmployeeLeaveFields[i]).SetAsFloat(sums[i]);
            employees.Post();
        }
    });
}

bool consolidateLeave(TFormdata& d, Dialogs& dialogs, bool eng)
{
    if (!dialogs.yesNo(eng ? ConsolidateQuestionEnglish : ConsolidateQuestionAfrikaans, Dialogs::Kind::Warning))
        return false;
    TTable& employees = d.Table12;
    TTable& leave = d.Table34;
    TTable& company = d.Tablemagt;
    // An open edit of the company dates is posted before they are read, so the window tested and
    // the dates written to the new row agree.
    PostPending({&company});
    const LeaveWindow window = companyWindow(d);
    const QVariant begin = company.FieldByName("BPerDatum").AsVariant();
    const QVariant end = company.FieldByName("EPerDatum").AsVariant();
    // The rows go and their sum comes in one transaction, so a failure cannot lose leave history.
    PostPending({&employees, &leave});
    RunWholeOrNothing(d.Session1, {&employees, &leave}, [&] {
        for (employees.First(); !employees.Eof(); employees.Next()) {
            LeaveSums sums{};
            leave.First();
            while (!leave.Eof()) {
                if (window.contains(leave)) {
                    addRow(sums, leave);
                    // Deleting brings the next row under the cursor, so Next belongs in the other
                    // branch only; calling it here too would skip a row.
                    leave.Delete();
                } else {
                    leave.Next();
                }
            }
            // Appended after the walk, so the new row is not added to its own sum. It lies inside
            // the window itself, so a second run with the same dates replaces it with an equal
            // row.
            leave.Append();
            for (size_t i = 0; i < LeaveFields.size(); ++i)
                leave.FieldByName(LeaveFields[i]).SetAsFloat(sums[i]);
            leave.FieldByName("BDatum").SetAsVariant(begin);
            leave.FieldByName("EDatum").SetAsVariant(end);
            leave.FieldByName("VerlofRede").SetAsString(eng ? ConsolidatedReasonEnglish : ConsolidatedReasonAfrikaans);
            leave.Post();
        }
    });
    return true;
}

bool removeEmployeeRecords(TFormdata& d, Dialogs& dialogs, bool eng)
{
    if (!dialogs.yesNo(eng ? RemoveQuestionEnglish : RemoveQuestionAfrikaans, Dialogs::Kind::Warning))
        return false;
    if (!dialogs.yesNo(eng ? RemoveLastWarningEnglish : RemoveLastWarningAfrikaans, Dialogs::Kind::Warning))
        return false;
    // One list serves the saving, the transaction and the order of deletion. Table12 is neither in
    // it nor moved, so only the current employee's rows are reached.
    const std::initializer_list<TDataSet*> records = {&d.Table32, &d.Table33, &d.Table34, &d.Table35};
    PostPending(records);
    RunWholeOrNothing(d.Session1, records, [&] {
        for (TDataSet* t : records) {
            t->First();
            while (!t->IsEmpty())
                t->Delete();
        }
    });
    return true;
}

void setCompanyDateToday(TTable& company, const QString& field)
{
    company.Edit();
    company.FieldByName(field).SetAsDate(sys::Clock::today());
    company.Post();
}

} // namespace employees
