#include "costing.h"

#include <map>
#include <vector>

#include "data/formdata.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

bool asked(Dialogs& dialogs, const QString& question)
{
    return dialogs.message(Dialogs::Kind::Confirmation, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

int whole(const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }

// A table of our own over the file of a data-module table, in its session.
void sameFile(TTable& own, const TTable& of, const QString& index = QString())
{
    own.SetSessionName(of.SessionName());
    own.SetDatabaseName(of.DatabaseName());
    own.SetTableName(of.TableName());
    if (!index.isEmpty())
        own.SetIndexName(index);
    own.Open();
}

struct Line
{
    int persoon = 0;
    QString projek, aktiwiteit;
    double hoev = 0;
    double toegedeel = 0;
};

// Every allocation line in the order "Numeries" gives (by employee, then as stored).
std::vector<Line> readLines(TTable& lines)
{
    std::vector<Line> all;
    for (lines.First(); !lines.Eof(); lines.Next())
        all.push_back({whole(lines.FieldByName("Persoon")), lines.FieldByName("Projek").AsString(),
                       lines.FieldByName("Aktiwiteit").AsString(), lines.FieldByName("Hoev").AsFloat(),
                       lines.FieldByName("Toegedeel").AsFloat()});
    return all;
}

// The lines of each employee, as indexes into `all`.
std::map<int, std::vector<size_t>> linesByEmployee(const std::vector<Line>& all)
{
    std::map<int, std::vector<size_t>> by;
    for (size_t i = 0; i < all.size(); ++i)
        by[all[i].persoon].push_back(i);
    return by;
}

// Each employee's Departement by Nommer.
std::map<int, QString> departments(TFormdata& d)
{
    TTable employees;
    sameFile(employees, d.Table12);
    std::map<int, QString> by;
    for (employees.First(); !employees.Eof(); employees.Next())
        by[whole(employees.FieldByName("Nommer"))] = employees.FieldByName("Departement").AsString();
    return by;
}

struct Sums
{
    double hoev = 0;
    double bedrag = 0;
};

// Hoev and Bedrag of every row of `t` from the sums under its `nameField`; rows without sums get 0.
void writeSums(TTable& t, const char* nameField, const std::map<QString, Sums>& sums)
{
    for (t.First(); !t.Eof(); t.Next()) {
        const auto found = sums.find(t.FieldByName(QLatin1String(nameField)).AsString());
        const Sums s = found == sums.end() ? Sums{} : found->second;
        t.Edit();
        t.FieldByName("Hoev").SetAsFloat(s.hoev);
        t.FieldByName("Bedrag").SetAsFloat(s.bedrag);
        t.Post();
    }
}

// One paysheet row as the commands read it.
struct Sheet
{
    int nommer = 0;
    bool selected = false;
    double base = 0;
};

// The paysheet from its first row to its last in its current order, its details left alone
// meanwhile; ends on the first row.
template <typename Read> void walkPaysheet(TTable& sheets, Read read)
{
    sheets.DisableControls();
    const sys::ScopeExit enable([&] { sheets.EnableControls(); });
    for (sheets.First(); !sheets.Eof(); sheets.Next())
        read(sheets);
    sheets.First();
}

QStringList names(TTable& t, const char* field)
{
    ensureOpen(t);
    postPending(t);
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(QLatin1String(field)).AsString();
    t.First();
    return out;
}

} // namespace

bool CostingSelection::selects(const QString& werkspan, int nommer, const QString& betaal) const
{
    return werkspan.compare(firstGroup) >= 0 && werkspan.compare(lastGroup) <= 0 && nommer >= firstEmployee &&
           nommer <= lastEmployee && betaal == QLatin1String("Betaal");
}

CostingSelection costingSelection(TFormdata& d)
{
    TTable& firma = d.Tablemagt;
    ensureOpen(firma);
    postPending(firma);
    CostingSelection s;
    if (firma.IsEmpty())
        return s;
    firma.First();
    s.firstGroup = firma.FieldByName("BWspan").AsString();
    s.lastGroup = firma.FieldByName("EWspan").AsString();
    s.firstEmployee = whole(firma.FieldByName("BKlok"));
    s.lastEmployee = whole(firma.FieldByName("EKlok"));
    return s;
}

bool allocateCosts(TFormdata& d, Dialogs& dialogs, bool cashOnly)
{
    if (!asked(dialogs, AllocateQuestion))
        return false;
    for (TTable* t : {&d.Table16, &d.Table53, &d.Table50, &d.Table51, &d.Table9, &d.Table12})
        ensureOpen(*t);
    for (TTable* t : {&d.Table16, &d.Table53, &d.Table50, &d.Table51, &d.Table9})
        postPending(*t);
    const CostingSelection selection = costingSelection(d);

    std::vector<Sheet> sheets;
    walkPaysheet(d.Table16, [&](TTable& row) {
        const int nommer = whole(row.FieldByName("Nommer"));
        const bool selected = selection.selects(row.FieldByName("Werkspan").AsString(), nommer,
                                                row.FieldByName("Betaal").AsString());
        sheets.push_back({nommer, selected, selected ? row.FieldByName(cashOnly ? "Kontver" : "TotVerd").AsFloat() : 0});
    });
    const std::map<int, QString> departmentOf = departments(d);

    {
        SessionTransaction tx(d.Session1,
                              {d.Table53.FilePath(), d.Table50.FilePath(), d.Table51.FilePath(), d.Table9.FilePath()});
        TTable lines;
        sameFile(lines, d.Table53, QStringLiteral("Numeries"));
        std::vector<Line> all = readLines(lines);
        const std::map<int, std::vector<size_t>> byEmployee = linesByEmployee(all);

        // The allocation.
        std::vector<bool> allocated(all.size(), false);
        for (const Sheet& s : sheets) {
            const auto own = byEmployee.find(s.nommer);
            if (!s.selected || own == byEmployee.end())
                continue;
            double q = 0;
            for (size_t i : own->second)
                q += all[i].hoev;
            if (q == 0)
                continue;
            for (size_t i : own->second) {
                all[i].toegedeel = s.base * all[i].hoev / q;
                allocated[i] = true;
            }
        }
        try {
            size_t i = 0;
            for (lines.First(); !lines.Eof(); lines.Next(), ++i) {
                if (!allocated[i])
                    continue;
                lines.Edit();
                lines.FieldByName("Toegedeel").SetAsFloat(all[i].toegedeel);
                lines.Post();
            }
        } catch (...) {
            cancelPending(lines);
            throw;
        }

        // The totals: the lines of the selected rows, each once, in paysheet order.
        std::map<QString, Sums> projects, activities, depts;
        for (const Sheet& s : sheets) {
            if (!s.selected)
                continue;
            const auto dept = departmentOf.find(s.nommer);
            Sums& inDept = depts[dept == departmentOf.end() ? QString() : dept->second];
            inDept.bedrag += s.base;
            const auto own = byEmployee.find(s.nommer);
            if (own == byEmployee.end())
                continue;
            for (size_t i : own->second) {
                const Line& l = all[i];
                Sums& p = projects[l.projek];
                p.hoev += l.hoev;
                p.bedrag += l.toegedeel;
                Sums& a = activities[l.aktiwiteit];
                a.hoev += l.hoev;
                a.bedrag += l.toegedeel;
                inDept.hoev += l.hoev;
            }
        }
        try {
            writeSums(d.Table50, "Projek", projects);
            writeSums(d.Table51, "Aktiwiteit", activities);
            writeSums(d.Table9, "Departement", depts);
        } catch (...) {
            for (TTable* t : {&d.Table50, &d.Table51, &d.Table9})
                cancelPending(*t);
            throw;
        }
        tx.Commit();
    }
    followPaysheet(d.Table12, d.Table16, d.DataSource16);
    d.Table53.Refresh();
    d.Table16.First();
    return true;
}

bool addSpeedEntries(TFormdata& d, Dialogs& dialogs, const QString& project, const QString& activity,
                     const QString& quantityText)
{
    if (!asked(dialogs, SpeedEntriesQuestion))
        return false;
    if (quantityText.isEmpty() || quantityText == QLatin1String("0")) {
        dialogs.message(Dialogs::Kind::Error, QuantityMissing);
        return false;
    }
    bool ok = false;
    const double quantity = sys::strToFloat(quantityText, &ok);
    if (!ok) {
        dialogs.message(Dialogs::Kind::Error,
                        QStringLiteral("'%1' is not a valid floating point value").arg(quantityText));
        return false;
    }
    for (TTable* t : {&d.Table16, &d.Table53})
        ensureOpen(*t);
    for (TTable* t : {&d.Table16, &d.Table53})
        postPending(*t);
    const CostingSelection selection = costingSelection(d);
    std::vector<int> chosen;
    walkPaysheet(d.Table16, [&](TTable& row) {
        const int nommer = whole(row.FieldByName("Nommer"));
        if (selection.selects(row.FieldByName("Werkspan").AsString(), nommer, row.FieldByName("Betaal").AsString()))
            chosen.push_back(nommer);
    });
    {
        SessionTransaction tx(d.Session1);
        TTable lines;
        sameFile(lines, d.Table53);
        try {
            for (int nommer : chosen) {
                lines.Append();
                lines.FieldByName("Persoon").SetAsInteger(nommer);
                lines.FieldByName("Projek").SetAsString(project);
                lines.FieldByName("Aktiwiteit").SetAsString(activity);
                lines.FieldByName("Hoev").SetAsFloat(quantity);
                lines.Post();
            }
        } catch (...) {
            cancelPending(lines);
            throw;
        }
        tx.Commit();
    }
    d.Table53.Refresh();
    d.Table16.First();
    return true;
}

bool updateCostingHistory(TFormdata& d, Dialogs& dialogs)
{
    if (!asked(dialogs, UpdateHistoryQuestion))
        return false;
    for (TTable* t : {&d.Table16, &d.Table53, &d.Table52, &d.Table12, &d.Tablemagt})
        ensureOpen(*t);
    for (TTable* t : {&d.Table16, &d.Table53, &d.Table52, &d.Tablemagt})
        postPending(*t);
    std::vector<int> numbers;
    walkPaysheet(d.Table16, [&](TTable& row) { numbers.push_back(whole(row.FieldByName("Nommer"))); });
    const std::map<int, QString> departmentOf = departments(d);
    {
        TTable lines;
        sameFile(lines, d.Table53, QStringLiteral("Numeries"));
        const std::vector<Line> all = readLines(lines);
        const std::map<int, std::vector<size_t>> byEmployee = linesByEmployee(all);
        SessionTransaction tx(d.Session1);
        d.Tablemagt.Refresh();
        d.Tablemagt.First();
        const double period = d.Tablemagt.FieldByName("Periode").AsFloat();
        TTable history;
        sameFile(history, d.Table52);
        try {
            for (int nommer : numbers) {
                const auto own = byEmployee.find(nommer);
                if (own == byEmployee.end())
                    continue;
                const auto dept = departmentOf.find(nommer);
                for (size_t i : own->second) {
                    const Line& l = all[i];
                    history.Append();
                    history.FieldByName("Per").SetAsFloat(period);
                    history.FieldByName("Site").SetAsString(l.projek);
                    history.FieldByName("Akt").SetAsString(l.aktiwiteit);
                    history.FieldByName("Hoev").SetAsFloat(l.hoev);
                    history.FieldByName("Bedrag").SetAsFloat(l.toegedeel);
                    history.FieldByName("Dept").SetAsString(dept == departmentOf.end() ? QString() : dept->second);
                    history.Post();
                }
            }
        } catch (...) {
            cancelPending(history);
            throw;
        }
        tx.Commit();
    }
    followPaysheet(d.Table12, d.Table16, d.DataSource16);
    d.Table52.Refresh();
    return true;
}

void totalsFromHistory(TFormdata& d)
{
    for (TTable* t : {&d.Table52, &d.Table50, &d.Table51, &d.Table9, &d.Tablemagt})
        ensureOpen(*t);
    for (TTable* t : {&d.Table52, &d.Table50, &d.Table51, &d.Table9, &d.Tablemagt})
        postPending(*t);
    d.Tablemagt.First();
    const int first = whole(d.Tablemagt.FieldByName("BPeriode"));
    const int last = whole(d.Tablemagt.FieldByName("EPeriode"));
    TTable& history = d.Table52;
    const sys::ScopeExit unfilter([&] {
        try {
            history.SetFilter(QString());
        } catch (...) {
        }
    });
    history.SetFilter(QStringLiteral("( Per >= %1 ) and ( Per <= %2 )").arg(first).arg(last));
    history.SetFiltered(true);
    std::map<QString, Sums> projects, activities, depts;
    history.DisableControls();
    {
        const sys::ScopeExit enable([&] { history.EnableControls(); });
        for (history.First(); !history.Eof(); history.Next()) {
            const double hoev = history.FieldByName("Hoev").AsFloat();
            const double bedrag = history.FieldByName("Bedrag").AsFloat();
            for (auto [sums, field] : {std::pair{&projects, "Site"}, std::pair{&activities, "Akt"},
                                       std::pair{&depts, "Dept"}}) {
                Sums& s = (*sums)[history.FieldByName(QLatin1String(field)).AsString()];
                s.hoev += hoev;
                s.bedrag += bedrag;
            }
        }
    }
    SessionTransaction tx(d.Session1, {d.Table50.FilePath(), d.Table51.FilePath(), d.Table9.FilePath()});
    try {
        writeSums(d.Table50, "Projek", projects);
        writeSums(d.Table51, "Aktiwiteit", activities);
        writeSums(d.Table9, "Departement", depts);
    } catch (...) {
        for (TTable* t : {&d.Table50, &d.Table51, &d.Table9})
            cancelPending(*t);
        throw;
    }
    tx.Commit();
}

bool resetAllocations(TFormdata& d, Dialogs& dialogs)
{
    if (!asked(dialogs, ResetQuestion))
        return false;
    d.Table53.Close();
    d.Table53.EmptyTable();
    d.Table53.Open();
    return true;
}

QStringList projectNames(TFormdata& d) { return names(d.Table50, "Projek"); }

QStringList activityNames(TFormdata& d) { return names(d.Table51, "Aktiwiteit"); }

} // namespace paysheet
