/*
 * Checks the manpower plan by writing a few rows to the planning files, running a calculation on
 * formdata and reading the outcome back from the files. fill closes and empties the four tables,
 * writes the new rows and opens the tables again, and the plan functions then find them open in
 * formdata. stored reads through a table of its own, so an assertion sees what was posted and not
 * what formdata holds in memory. The totals a calculation returns are compared apart from the rows
 * it writes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/manpower_planning.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"

using namespace employees;
using Row = PayrollBuilder::Row;

namespace {

// Hoev times Tydsduur is the planned man-hours of the activity: 3 times 10 makes the 30 hours of
// "Aflewer" in the standard plan.
Row activity(const char* name, const char* pos, const char* dept, double hoev, double tydsduur)
{
    return {{"Aktiwiteit", name}, {"Pos", pos}, {"Dept", dept}, {"Hoev", hoev}, {"Tydsduur", tydsduur}};
}

// Ure is the working hours of one member and divides the planned man-hours, so 30 hours at an Ure
// of 20 plan 1.5 members.
Row title(const char* name, double ure, double tariff)
{
    return {{"Posbenaming", name}, {"Ure", ure}, {"Uurtarief", tariff}};
}

// The hours and the rate here give the actual cost and may differ from those of the title:
// employee 2 works 45 at 60 where "Klerk" says 40 at 50.
Row employee(int nommer, const char* pos, const char* dept, double hours, double tariff, const char* aktief = "Aktief")
{
    return {{"Nommer", nommer}, {"Van & voorletters", QString("Werker %1").arg(nommer)}, {"Posbenaming", pos},
            {"Departement", dept}, {"Werksure", hours}, {"Uurtarief", tariff}, {"Aktief", aktief}};
}

// The planning tables, emptied and filled by each test.
class ManpowerPlanning : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        SetFormdata(&formdata);
        // The rules must be on formdata before fill opens its tables, because the expected member
        // counts depend on them.
        employees::installRules(formdata);
    }
    void TearDown() override
    {
        formdata.closeAll();
        PayrollFolderFixture::TearDown();
    }
    void fill(const QList<Row>& activities, const QList<Row>& titles, const QStringList& departments,
              const QList<Row>& staff)
    {
        // A test may call fill more than once, so tables still open from the call before are
        // closed before their files are emptied.
        formdata.closeAll();
        for (const char* file : {"AKTIWIT.DB", "POSNAAM.DB", "DEPT.DB", "AANSTEL.DB"}) {
            // Each table lives for one pass, so none of them is still open on a file when the
            // builder writes to it.
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        QList<Row> depts;
        for (const QString& d : departments)
            depts << Row{{"Departement", d}};
        PayrollBuilder(payroll())
            .table("AKTIWIT.DB", activities)
            .table("POSNAAM.DB", titles)
            .table("DEPT.DB", depts)
            .table("AANSTEL.DB", staff);
        for (TTable* t : {&formdata.Table11, &formdata.Table10, &formdata.Table9, &formdata.Table12})
            t->Open();
    }
    // The rows of a file as stored, one text a row.
    QStringList stored(const QString& file, const QStringList& fields)
    {
        TTable t;
        open(t, file);
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString& f : fields)
                values << QString::number(t.FieldByName(f).AsFloat(), 'g', 10);
            // The first column labels the row. Ten significant digits print a whole amount without
            // decimals, so 4700.0 compares as 4700.
            rows << t.Field(0).AsString() + ": " + values.join(' ');
        }
        return rows;
    }
    // The standard plan: "Klerk" (40 hours a member at 50.00) and "Drywer" (20 at 60.00) are
    // named by activities of 10 and 30 man-hours in "Admin" and "Vervoer"; "Skoonmaker" by none
    // and held by nobody; two clerks in "Admin", one inactive; "klerk" in "admin" matches neither.
    void standardPlan()
    {
        fill({activity("Lone", "Klerk", "Admin", 1, 10), activity("Aflewer", "Drywer", "Vervoer", 3, 10)},
             {title("Drywer", 20, 60), title("Klerk", 40, 50), title("Skoonmaker", 40, 30)},
             {"Admin", "Leeg", "Vervoer"},
             {employee(1, "Klerk", "Admin", 40, 50), employee(2, "Klerk", "Admin", 45, 60, "Onaktief"),
              employee(3, "klerk", "admin", 10, 99)});
    }
};

} // namespace

TEST_F(ManpowerPlanning, ActivitiesGetTheirShareOfThePlannedManHours)
{
    fill({}, {}, {}, {});
    EXPECT_EQ(fixedWidth(planActivities(formdata), 8, 1), "     0.0");
    EXPECT_EQ(stored("AKTIWIT.DB", {"Pers"}), QStringList{});

    standardPlan();
    EXPECT_EQ(fixedWidth(planActivities(formdata), 8, 1), "    40.0");
    // Of the 40 man-hours 30 are 75 percent and 10 are 25. "Aflewer" was added second but comes
    // first, so the rows are in the table's order and not in the order of adding.
    EXPECT_EQ(stored("AKTIWIT.DB", {"Hoev", "Pers"}), (QStringList{"Aflewer: 3 75", "Lone: 1 25"}));
}

TEST_F(ManpowerPlanning, JobTitlesCompareThePlanWithTheEmployeesInService)
{
    standardPlan();
    const JobTitleTotals totals = planJobTitles(formdata);
    // Drywer: 30 planned man-hours at 20 a member give 1.5 members, held as 2 (the table's
    // rule); Klerk: 85 hours of two employees, whatever their Aktief, costing 40 x 50 + 45 x 60.
    EXPECT_EQ(stored("POSNAAM.DB", {"BManure", "WManure", "WLede", "WKoste", "Bpers", "WPers"}),
              (QStringList{"Drywer: 30 0 0 0 75 0", "Klerk: 10 85 2 4700 25 100", "Skoonmaker: 0 0 0 0 0 0"}));
    EXPECT_DOUBLE_EQ(totals.actualCost, 4700);
    EXPECT_DOUBLE_EQ(totals.actualMembers, 2);
    EXPECT_DOUBLE_EQ(totals.plannedMembers, 2);
    // The title totals cost the rounded members: 2 drivers at 20 x 60 make 2400, and the quarter
    // of a clerk counts as none. The departments cost the unrounded members and come to 2300 for
    // the same plan.
    EXPECT_DOUBLE_EQ(totals.plannedCost, 2400);

    // Without employees no share is divided by nothing.
    fill({activity("Lone", "Klerk", "Admin", 1, 10)}, {title("Klerk", 40, 50)}, {"Admin"}, {});
    planJobTitles(formdata);
    EXPECT_EQ(stored("POSNAAM.DB", {"WManure", "WPers"}), QStringList{"Klerk: 0 0"});
}

TEST_F(ManpowerPlanning, DepartmentsCountPlannedMembersAndTheirCost)
{
    standardPlan();
    const DepartmentTotals totals = planDepartments(formdata, dialogs, true);
    // Admin plans a quarter of a clerk: no member, but the quarter's cost 0.25 x 40 x 50;
    // Vervoer plans 1.5 drivers: 2 members costing 1.5 x 20 x 60.
    EXPECT_EQ(stored("DEPT.DB", {"BManure", "WManure", "WLede", "WKoste", "BLede", "BKoste", "BPers", "Wpers"}),
              (QStringList{"Admin: 10 85 2 4700 0 500 25 100", "Leeg: 0 0 0 0 0 0 0 0",
                           "Vervoer: 30 0 0 0 2 1800 75 0"}));
    // 500 for the quarter of a clerk and 1800 for the 1.5 drivers.
    EXPECT_DOUBLE_EQ(totals.plannedCost, 2300);
    EXPECT_DOUBLE_EQ(totals.actualCost, 4700);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

TEST_F(ManpowerPlanning, PlannedMembersOfADepartmentAreRoundedAndHeldInRange)
{
    const struct
    {
        const char* what;
        double manHours;
        double ure;
        int members;
        double cost;
        bool told;
    } cases[] = {
        {"a half rounds to the even number below", 50, 20, 2, 3000, false},
        {"one and a half rounds up", 30, 20, 2, 1800, false},
        {"under a half", 9, 20, 0, 540, false},
        {"no hours a member", 5, 0, MostPlannedMembers, 0, true},
    };
    // Members are man-hours divided by Ure, rounded, while the cost keeps the fraction: 50 / 20 is
    // 2.5, stored as 2 members costing 2.5 x 20 x 60 = 3000. With an Ure of 0 the count is held at
    // MostPlannedMembers, the cost is 0 and the user is told which title has no hours.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill({activity("Aflewer", "Drywer", "Vervoer", 1, c.manHours)}, {title("Drywer", c.ure, 60)}, {"Vervoer"}, {});
        // Dialogs of its own for each case, so that a message from one case cannot be counted in
        // the next.
        TestDialogs said;
        planDepartments(formdata, said, false);
        EXPECT_EQ(stored("DEPT.DB", {"BLede", "BKoste", "Wpers"}),
                  QStringList{QString("Vervoer: %1 %2 0").arg(c.members).arg(c.cost)});
        EXPECT_EQ(said.texts(), c.told ? QStringList{noHoursMessage({"Drywer"}, false)} : QStringList{});
    }
}

TEST_F(ManpowerPlanning, AFailedCalculationChangesNothingAndReleasesTheControls)
{
    standardPlan();
    const QStringList before = stored("DEPT.DB", {"BManure", "WLede", "BLede"});
    int posts = 0;
    // The failure comes at the second post, when one post to the departments has already
    // succeeded. Unchanged rows afterwards therefore show that the first post was undone too.
    formdata.Table9.BeforePost = [&](TDataSet&) {
        if (++posts == 2)
            throw std::runtime_error("disk full");
    };
    EXPECT_THROW(planDepartments(formdata, dialogs, true), std::runtime_error);
    EXPECT_EQ(stored("DEPT.DB", {"BManure", "WLede", "BLede"}), before);
    // The exception must not skip the release of the controls, or a table would stay disabled
    // after the failed calculation.
    for (TTable* t : {&formdata.Table11, &formdata.Table10, &formdata.Table9, &formdata.Table12})
        EXPECT_FALSE(t->ControlsDisabled()) << t->Name.toStdString();
}

// "4700.00" has 7 characters and gets 5 spaces in a width of 12. A number of 11 characters in a
// width of 8 is returned whole, at the price of the alignment.
TEST(FixedWidth, RightAlignsInItsWidthAndNeverCuts)
{
    EXPECT_EQ(fixedWidth(4700, 12, 2), "     4700.00");
    EXPECT_EQ(fixedWidth(2, 8, 2), "    2.00");
    EXPECT_EQ(fixedWidth(123456789.5, 8, 1), "123456789.5");
}
