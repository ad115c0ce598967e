/*
 * Computes man-hours, members, costs and percentage shares and stores them in the rows of the
 * activity, job title and department tables. The job title and department calculations first copy
 * the activities and the staff sums into memory, then fill each row from those copies. A share
 * needs the grand total, so every calculation walks its table twice: once to sum, once to divide.
 * All writing happens while a Calculation object lives, and its commit must come after the last
 * row; leaving the scope without it drops everything written.
 */
#include "manpower_planning.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "data/formdata.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// An activity row held in memory, because the sums below go through the activities again for each
// title and department, and walking the table each time would keep moving its cursor.
struct Activity
{
    QString pos;
    QString dept;
    double manHours;
};

// Running sums for one group of employees. The zero defaults matter: they are the starting point
// in readStaff and the whole answer in staffOf for a group without employees.
struct Staff
{
    double hours = 0;
    int members = 0;
    double cost = 0;
};

std::vector<Activity> readActivities(TTable& activities)
{
    std::vector<Activity> all;
    for (activities.First(); !activities.Eof(); activities.Next())
        all.push_back({activities.FieldByName("Pos").AsString(), activities.FieldByName("Dept").AsString(),
                       activities.FieldByName("Manuur").AsFloat()});
    return all;
}

// The employees in service by the text of `field` (job title or department).
std::map<QString, Staff> readStaff(TTable& employees, const char* field)
{
    std::map<QString, Staff> by;
    for (employees.First(); !employees.Eof(); employees.Next()) {
        // The first employee of a group creates a zeroed entry here; later ones add to it. An
        // empty field text forms a group of its own.
        Staff& s = by[employees.FieldByName(field).AsString()];
        const double hours = employees.FieldByName("Werksure").AsFloat();
        s.hours += hours;
        ++s.members;
        // The cost is summed per employee, not taken from averages: 40 hours at 100 and 20 hours
        // at 50 give 60 hours, 2 members and a cost of 4000 + 1000 = 5000.
        s.cost += employees.FieldByName("Uurtarief").AsFloat() * hours;
    }
    return by;
}

// Sums the man-hours of the activities that pass both filters. A null pointer switches that filter
// off, so a title alone, a department alone or the pair can be asked for; no match gives 0.
double plannedHours(const std::vector<Activity>& activities, const QString* pos, const QString* dept)
{
    double sum = 0;
    for (const Activity& a : activities)
        if ((!pos || a.pos == *pos) && (!dept || a.dept == *dept))
            sum += a.manHours;
    return sum;
}

// Looks up without inserting, so a title or department that nobody works in yields zeros and its
// row is still written, replacing old figures.
Staff staffOf(const std::map<QString, Staff>& staff, const QString& key)
{
    const auto it = staff.find(key);
    return it == staff.end() ? Staff{} : it->second;
}

// Keeps the divisions below from dividing by zero. Only an exact 0 is replaced; when every part is
// 0 as well, the shares come out as 0 / tiny = 0.
double orTiny(double total, double tiny) { return total == 0 ? tiny : total; }

// Holds the walked tables' controls and writes inside one transaction; on a failure the edits
// are dropped and the tables read their files again.
class Calculation
{
  public:
    Calculation(TFormdata& d, std::initializer_list<TTable*> tables) : tables(tables)
    {
        // A row still being edited is posted before the transaction starts, so that edit is not
        // part of what a failing calculation drops.
        for (TTable* t : this->tables) {
            if (t->Editing())
                t->Post();
            t->DisableControls();
        }
        tx.emplace(d.Session1);
    }
    ~Calculation()
    {
        // The transaction is still here only when commit was not reached or its Commit threw, so
        // this branch is the failure path.
        if (tx) {
            // Dropped before the refresh, so that the tables read back the files without this
            // calculation's rows.
            tx.reset();
            for (TTable* t : tables) {
                // A destructor that lets an exception out ends the program, and this one may run
                // while another exception is in flight. Catching per table also lets the remaining
                // tables be refreshed.
                try {
                    if (t->Editing())
                        t->Cancel();
                    t->Refresh();
                } catch (...) {
                    // the calculation's own error is the one to report
                }
            }
        }
        for (TTable* t : tables)
            t->EnableControls();
    }
    void commit()
    {
        // If Commit throws, the reset after it is skipped and the destructor takes its failure
        // path.
        tx->Commit();
        tx.reset();
    }

  private:
    std::vector<TTable*> tables;
    std::optional<SessionTransaction> tx;
};

} // namespace

// Padding never shortens: 2.5 at width 8 with 2 decimals becomes four spaces and 2.50, while
// 1234.5 at width 5 stays 1234.50, seven characters long.
QString fixedWidth(double value, int width, int decimals)
{
    return QString::number(value, 'f', decimals).rightJustified(width, QLatin1Char(' '));
}

double planActivities(TFormdata& d)
{
    TTable& activities = d.Table11;
    Calculation calc(d, {&activities});
    double total = 0;
    for (activities.First(); !activities.Eof(); activities.Next())
        total += activities.FieldByName("Manuur").AsFloat();
    // Only the divisor is replaced, so the caller still gets a true 0 back. With Manuur 30 and 10
    // the total is 40 and Pers becomes 75 and 25.
    const double divisor = orTiny(total, 0.00001);
    for (activities.First(); !activities.Eof(); activities.Next()) {
        activities.Edit();
        activities.FieldByName("Pers").SetAsFloat(activities.FieldByName("Manuur").AsFloat() / divisor * 100);
        activities.Post();
    }
    calc.commit();
    return total;
}

JobTitleTotals planJobTitles(TFormdata& d)
{
    TTable& titles = d.Table10;
    Calculation calc(d, {&d.Table11, &titles, &d.Table12});
    const std::vector<Activity> activities = readActivities(d.Table11);
    const std::map<QString, Staff> staff = readStaff(d.Table12, "Posbenaming");
    double planned = 0, actual = 0;
    // The first pass stores the hours and adds up only what the title rows received. Activities or
    // employees whose title has no row here are outside both totals, so the shares relate to the
    // listed titles.
    for (titles.First(); !titles.Eof(); titles.Next()) {
        const QString title = titles.FieldByName("Posbenaming").AsString();
        const double hours = plannedHours(activities, &title, nullptr);
        const Staff s = staffOf(staff, title);
        titles.Edit();
        titles.FieldByName("BManure").SetAsFloat(hours);
        titles.FieldByName("WManure").SetAsFloat(s.hours);
        titles.FieldByName("WLede").SetAsFloat(s.members);
        titles.FieldByName("WKoste").SetAsFloat(s.cost);
        titles.Post();
        planned += hours;
        actual += s.hours;
    }
    planned = orTiny(planned, 0.0001);
    actual = orTiny(actual, 0.0001);
    JobTitleTotals totals;
    // The second pass divides the stored hours by the finished totals. BKoste and BLede are only
    // read in this function, after the row's Post, whereas WKoste and WLede come from the first
    // pass.
    for (titles.First(); !titles.Eof(); titles.Next()) {
        titles.Edit();
        titles.FieldByName("Bpers").SetAsFloat(titles.FieldByName("BManure").AsFloat() / planned * 100);
        titles.FieldByName("WPers").SetAsFloat(titles.FieldByName("WManure").AsFloat() / actual * 100);
        titles.Post();
        totals.plannedCost += titles.FieldByName("BKoste").AsFloat();
        totals.actualCost += titles.FieldByName("WKoste").AsFloat();
        totals.plannedMembers += titles.FieldByName("BLede").AsFloat();
        totals.actualMembers += titles.FieldByName("WLede").AsFloat();
    }
    calc.commit();
    return totals;
}

QString noHoursMessage(const QStringList& titles, bool eng)
{
    const QString list = titles.join(QStringLiteral(", "));
    return eng ? QStringLiteral("These job titles have no hours per member, so their planned members cannot be "
                                "counted: %1")
                     .arg(list)
               : QStringLiteral("Hierdie poste het geen ure per lid nie, dus kan hulle beplande lede nie getel "
                                "word nie: %1")
                     .arg(list);
}

DepartmentTotals planDepartments(TFormdata& d, Dialogs& dialogs, bool eng)
{
    struct Title
    {
        QString name;
        double ure;
        double tariff;
    };
    TTable& departments = d.Table9;
    QStringList withoutHours;
    DepartmentTotals totals;
    {
        // The inner scope ends the calculation before the message is shown, so the rows are
        // committed and the controls released while the user reads it.
        Calculation calc(d, {&d.Table11, &d.Table10, &departments, &d.Table12});
        const std::vector<Activity> activities = readActivities(d.Table11);
        const std::map<QString, Staff> staff = readStaff(d.Table12, "Departement");
        std::vector<Title> titles;
        for (d.Table10.First(); !d.Table10.Eof(); d.Table10.Next())
            titles.push_back({d.Table10.FieldByName("Posbenaming").AsString(), d.Table10.FieldByName("Ure").AsFloat(),
                              d.Table10.FieldByName("Uurtarief").AsFloat()});

        double planned = 0, actual = 0;
        for (departments.First(); !departments.Eof(); departments.Next()) {
            const QString dept = departments.FieldByName("Departement").AsString();
            // Counts all activities of the department, including those whose title is not in the
            // title table; such hours enter BManure but add no planned members or cost below.
            const double hours = plannedHours(activities, nullptr, &dept);
            const Staff s = staffOf(staff, dept);
            double members = 0, cost = 0;
            for (const Title& t : titles) {
                const double h = plannedHours(activities, &t.name, &dept);
                // A title is named once however many departments use it, and only when hours are
                // planned for it; without hours its member count is simply 0.
                if (t.ure == 0 && h != 0 && !withoutHours.contains(t.name))
                    withoutHours.append(t.name);
                // 90 hours at Ure 40 give 2.25 members, and a cost of tariff x 40 x 2.25. With Ure
                // 0, 5 hours give 50 million members, but the cost is 0 because Ure is also a
                // factor there.
                const double m = h / orTiny(t.ure, 0.0000001);
                members += m;
                cost += t.tariff * t.ure * m;
            }
            // BLede is a small integer: a count beyond it is held at its limit.
            const double whole = std::nearbyint(members);
            // The limits, 32767 and -32768, are applied before the conversion, since converting a
            // double beyond the range of int is undefined.
            const int stored = whole > MostPlannedMembers ? MostPlannedMembers
                               : whole < -MostPlannedMembers - 1 ? -MostPlannedMembers - 1
                                                                 : int(whole);
            departments.Edit();
            departments.FieldByName("BManure").SetAsFloat(hours);
            departments.FieldByName("WManure").SetAsFloat(s.hours);
            departments.FieldByName("WLede").SetAsInteger(s.members);
            departments.FieldByName("WKoste").SetAsFloat(s.cost);
            departments.FieldByName("BLede").SetAsInteger(stored);
            departments.FieldByName("BKoste").SetAsFloat(cost);
            departments.Post();
            planned += hours;
            actual += s.hours;
        }
        planned = orTiny(planned, 0.0001);
        actual = orTiny(actual, 0.0001);
        for (departments.First(); !departments.Eof(); departments.Next()) {
            departments.Edit();
            departments.FieldByName("BPers").SetAsFloat(departments.FieldByName("BManure").AsFloat() / planned * 100);
            departments.FieldByName("Wpers").SetAsFloat(departments.FieldByName("WManure").AsFloat() / actual * 100);
            departments.Post();
            totals.plannedCost += departments.FieldByName("BKoste").AsFloat();
            totals.actualCost += departments.FieldByName("WKoste").AsFloat();
        }
        calc.commit();
    }
    if (!withoutHours.isEmpty())
        dialogs.information(noHoursMessage(withoutHours, eng));
    return totals;
}

} // namespace employees
