#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// Manpower planning over the data module's tables: the planned activities AKTIWIT.DB (Table11,
// Manuur = Hoev x Tydsduur), the job titles POSNAAM.DB (Table10), the departments DEPT.DB
// (Table9) and the employees AANSTEL.DB (Table12), every employee counted whatever its Aktief.
// Job titles and departments match by exact text. The tables are open; their controls are held
// while a calculation walks them and released at its end, also when it fails. The rows written
// are one transaction of d.Session1: a failure leaves the tables as they were.
namespace employees {

// A number as text of at least `width` characters, right-aligned, with `decimals` decimals.
QString fixedWidth(double value, int width, int decimals);

// Activities: every activity's Pers := Manuur / T x 100, T the sum of Manuur (0 taken as
// 0.00001). Returns T as summed.
double planActivities(TFormdata& d);

struct JobTitleTotals
{
    double plannedCost = 0;    // the sum of BKoste
    double actualCost = 0;     // of WKoste
    double plannedMembers = 0; // of BLede
    double actualMembers = 0;  // of WLede
};

// Job titles: BManure from the activities of the title, WManure, WLede and WKoste from its
// employees (Werksure, their number, Uurtarief x Werksure), Bpers and WPers as shares of all
// planned and actual man-hours (0 taken as 0.0001).
JobTitleTotals planJobTitles(TFormdata& d);

struct DepartmentTotals
{
    double plannedCost = 0; // the sum of BKoste
    double actualCost = 0;  // of WKoste
};

inline constexpr int MostPlannedMembers = 32767; // what BLede holds

// Departments: BManure, WManure, WLede and WKoste as for the job titles; BLede the planned
// members (over each job title, the department's man-hours of its activities / the title's Ure)
// rounded to the nearest whole number, halves to the even one; BKoste their cost, fractions of
// persons counted (Uurtarief x Ure x members); BPers and Wpers as shares (0 taken as 0.0001).
// A job title with planned hours but Ure 0 counts as 0.0000001 hours a member: the department's
// BLede is then held at MostPlannedMembers, and one message (information) names those titles.
DepartmentTotals planDepartments(TFormdata& d, Dialogs& dialogs, bool eng);

// The message on the job titles without hours.
QString noHoursMessage(const QStringList& titles, bool eng);

} // namespace employees
