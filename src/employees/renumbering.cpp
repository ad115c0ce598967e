/*
 * Gives employees new numbers and carries the new number into the rows of the other tables that
 * are keyed on it. EmployeeRecordMover opens those tables once, each following a small in-memory
 * list of keys; writing a number into a list makes its followers show that employee's rows, which
 * are then rewritten one by one. The commands at the end ask for the support code and
 * confirmation, check the numbers, and run the moves inside one transaction. Renumbering everybody
 * takes two passes, first up to parked numbers and then down, so no new number meets one still in
 * use.
 */
#include "renumbering.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QList>
#include <QSet>
#include <QStringList>

#include "data/formdata.h"
#include "data/language.h"
#include "data/support_code.h"
#include "employees/employee_removal.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// Parking adds 1 before use, so active employees get 25001 and up, the others 30001 and up. Taking
// 25000 off again gives the final numbers, 1 and up for the active and 5001 and up for the others.
constexpr int ParkedActive = 25000;
constexpr int ParkedInactive = 30000;
constexpr int MaxEmployees = 5000;
constexpr int MaxInactiveAtEnd = 2000;
constexpr int HighestNumber = 32767; // Nommer is 16-bit

// Puts a table on the same database and session as Table12, so its reads and writes belong to the
// session whose transaction the commands open. Call it before Open.
void point(TTable& t, TFormdata& d, const QString& file)
{
    t.SetDatabaseName(d.Table12.DatabaseName());
    t.SetTableName(file);
    t.SetSessionName(d.Session1.SessionName());
}

// A table that follows a list of keys, so only the rows of the number in the list are read.
struct Follower
{
    TTable table;
    QString field;
};

// Moves every row the follower shows now; each leaves the view as its number changes.
void moveShown(Follower& f, int to)
{
    TTable& t = f.table;
    TField& number = t.FieldByName(f.field);
    // Starts again at the first row each time, because the posted row has left the view and the
    // rest have closed up. The loop ends only when the view is empty, so `to` must differ from the
    // number the follower is keyed on.
    for (t.First(); !t.IsEmpty(); t.First()) {
        t.Edit();
        number.SetAsInteger(to);
        t.Post();
    }
}

// Changes the list's current row, so the list must hold one. Posting it is what makes the
// followers show the rows of the new key.
void setKey(TClientDataSet& keys, const char* field, int value)
{
    keys.Edit();
    keys.FieldByName(QLatin1String(field)).SetAsInteger(value);
    keys.Post();
}

// The number into every row of a key list, its followers told once, at the first row: each row
// then shows them the rows of its own key only, not first those of the number before.
void setKeys(TClientDataSet& keys, const char* field, int value)
{
    keys.DisableControls();
    const sys::ScopeExit enable([&] { keys.EnableControls(); });
    for (keys.First(); !keys.Eof(); keys.Next())
        setKey(keys, field, value);
    keys.First();
}

} // namespace

// Everything the mover keeps open between moves: the key lists, the links that announce their
// current row, and the followers hanging on them. The raw pointers in the steps and the named
// members only refer to followers owned by `followers`.
struct EmployeeRecordMover::Tables
{
    struct Step
    {
        QString status;
        std::vector<Follower*> tables;
    };

    explicit Tables(TFormdata& d) : d(d) {}
    // Each table is cancelled and closed in its own try, so one that fails does not keep the
    // others open and no exception leaves the destructor. It also runs when the mover's
    // constructor throws halfway, since the pointer to this struct is a finished member by then.
    ~Tables()
    {
        for (Follower* f : opened) {
            try {
                f->table.Cancel();
                f->table.Close();
            } catch (...) {
            }
        }
    }

    // Opens one file so that it shows only rows matching the current row of `keys`. The master
    // fields are matched against the index, so the index must begin with the same fields in the
    // same order; with neither an index name nor index fields given, the number field itself is
    // the index.
    Follower& follow(const QString& file, const QString& field, TDataSource& keys, const QString& masterFields,
                     const QString& indexName = QString(), const QString& indexFields = QString())
    {
        auto& f = followers.emplace_back(std::make_unique<Follower>());
        f->field = field;
        point(f->table, d, file);
        if (!indexName.isEmpty())
            f->table.SetIndexName(indexName);
        else
            f->table.SetIndexFieldNames(indexFields.isEmpty() ? field : indexFields);
        f->table.SetMasterSource(&keys);
        f->table.SetMasterFields(masterFields);
        f->table.Open();
        // Listed only after Open has succeeded, so the destructor leaves alone a table that never
        // opened.
        opened.push_back(f.get());
        return *f;
    }

    TFormdata& d;
    TClientDataSet number;  // the number being moved
    TClientDataSet items;   // Rekening;Klok for every pay item
    TClientDataSet periods; // Periode;Nommer for every period
    // Members are destroyed in reverse order, so the followers declared below go before the links,
    // and the links before the lists they point at. Keep this order.
    TDataSource numberLink{&number};
    TDataSource itemsLink{&items};
    TDataSource periodsLink{&periods};
    // Held by pointer so that a follower keeps its address while the vector grows; `opened`, the
    // steps and the members below store that address.
    std::vector<std::unique_ptr<Follower>> followers;
    std::vector<Follower*> opened;
    std::vector<Step> simple;  // one number field each, in the order they are moved
    Follower* entries = nullptr;   // SKULD2.DB
    Follower* balances = nullptr;  // SKULD1.DB
    Follower* history = nullptr;   // Trsaksie.DB
    Follower* paysheet = nullptr;  // BSTAAT.DB
    Follower* posted = nullptr;    // Bstaat1.DB
    std::vector<Step> ours;        // notes, duties and fingerprints
};

namespace {

// Makes an empty list with two integer fields. The constructor fills the first; the second stays
// blank until setKeys writes the employee's number into every row.
void fillKeys(TClientDataSet& keys, const char* first, const char* second)
{
    keys.FieldDefs = {{QLatin1String(first), TFieldType::Integer}, {QLatin1String(second), TFieldType::Integer}};
    keys.CreateDataSet();
}

} // namespace

// Does all the work that does not depend on the employee, so that one mover can serve many moves:
// it builds the key lists and opens every follower. The lists are filled before the followers that
// hang on them are opened. They stay valid from move to move, because a move changes employee
// numbers but never an item or a period.
EmployeeRecordMover::EmployeeRecordMover(TFormdata& d) : tables(std::make_unique<Tables>(d))
{
    Tables& t = *tables;
    t.number.FieldDefs = {{QStringLiteral("Nommer"), TFieldType::Integer}};
    t.number.CreateDataSet();
    // The list holds this one row for good; setKey overwrites its number at each move.
    t.number.Append();
    t.number.Post();

    // The pay items and the periods are read once for the run.
    // Every item the ledger holds rows of, set up or not: a balance of an item no longer set up
    // moves too, or it would pass to whoever is given the old number.
    fillKeys(t.items, "Rekening", "Klok");
    {
        QList<int> items;
        // Adds the numbers found in one file to the list, skipping blanks and those already there.
        // Item 5 set up in REKENING.DB and used in SKULD2.DB is listed once, so its ledger rows
        // are visited once per employee.
        const auto collect = [&](const char* file, const char* field) {
            TTable rows;
            point(rows, d, QLatin1String(file));
            rows.Open();
            const sys::ScopeExit close([&] { rows.Close(); });
            TField& no = rows.FieldByName(QLatin1String(field));
            for (rows.First(); !rows.Eof(); rows.Next())
                if (!no.IsNull() && !items.contains(no.AsInteger()))
                    items << no.AsInteger();
        };
        collect("REKENING.DB", "No");
        collect("SKULD1.DB", "Rekening");
        collect("SKULD2.DB", "Rekening");
        for (int item : items) {
            t.items.Append();
            t.items.FieldByName("Rekening").SetAsInteger(item);
            t.items.Post();
        }
    }
    fillKeys(t.periods, "Periode", "Nommer");
    {
        TTable periods;
        point(periods, d, QStringLiteral("PERIODES.DB"));
        periods.Open();
        const sys::ScopeExit close([&] { periods.Close(); });
        TField& no = periods.FieldByName("Periodenr");
        for (periods.First(); !periods.Eof(); periods.Next()) {
            if (no.IsNull())
                continue;
            t.periods.Append();
            t.periods.FieldByName("Periode").SetAsInteger(no.AsInteger());
            t.periods.Post();
        }
    }

    // For tables that the employee number alone selects: they follow the single-row list and are
    // indexed on their own number field, whatever its name.
    const auto simple = [&t](const char* file, const char* field) {
        return &t.follow(QLatin1String(file), QLatin1String(field), t.numberLink, QStringLiteral("Nommer"));
    };
    t.simple = {
        {QStringLiteral("Verlof"), {simple("LEAVE.DB", "KlokNr")}},
        {QStringLiteral("Briewe"), {simple("Briewe.DB", "No")}},
        {QStringLiteral("Benutting"), {simple("PLIGTE.DB", "KlokNr")}},
        {QStringLiteral("Kursusse"), {simple("KURSUSSE.DB", "KlokNr")}},
        {QStringLiteral("Bevorderings"), {simple("VORDER.DB", "KlokNr")}},
        {QStringLiteral("Datum indiens/ontslag"), {simple("Ontslag.db", "Nommer")}},
        {QStringLiteral("Waarskuwings"),
         {simple("WAARSKU.DB", "KlokNr"), simple("AANPRYS.DB", "KlokNr"), simple("PERSOPM.DB", "KlokNr")}},
    };
    // The ledger tables are keyed on item and employee together, so they are reached item by item
    // through the items list.
    t.entries = &t.follow(QStringLiteral("SKULD2.DB"), QStringLiteral("Klok"), t.itemsLink,
                          QStringLiteral("Rekening;Klok"), QString(), QStringLiteral("Rekening;Klok"));
    t.balances = &t.follow(QStringLiteral("SKULD1.DB"), QStringLiteral("Klok"), t.itemsLink,
                           QStringLiteral("Rekening;Klok"), QString(), QStringLiteral("Rekening;Klok"));
    // Qualities first: they hang on the employee's projects.
    t.simple.push_back({QStringLiteral("Evaluerings"),
                        {simple("EIENSKAP.DB", "Persoon"), simple("PROJEKTE.DB", "Persoon")}});
    t.history = &t.follow(QStringLiteral("Trsaksie.DB"), QStringLiteral("Klok"), t.numberLink,
                          QStringLiteral("Nommer"), QStringLiteral("klokrekper"));
    t.paysheet = simple("BSTAAT.DB", "Nommer");
    // Indexed by period before number, so this table needs one visit per period, through the
    // periods list.
    t.posted = &t.follow(QStringLiteral("Bstaat1.DB"), QStringLiteral("Nommer"), t.periodsLink,
                         QStringLiteral("Periode;Nommer"), QStringLiteral("PerNumeries"));
    // Keyed on the number too: left behind they would pass to whoever is given the old number.
    t.ours = {
        {QStringLiteral("Notas"), {simple("AANSTEL1.DB", "Kloknr")}},
        {QStringLiteral("Pligte"), {simple("PligVer.DB", "No")}},
        {QStringLiteral("Vingerafdrukke"), {simple("fingerprints.db", "No")}},
    };
    // Tables not every payroll holds: tax certificate lines, ETI, the statutory journal, outside
    // batch lines, allocations and the clock tables. The ETI month summary is not among them: its
    // Nommer is the month of the year.
    std::vector<Follower*>& last = t.ours.back().tables;
    // These join the last step, so they move under its status text and announce none of their own.
    // The reference taken above holds only while no further step is added to `ours`.
    for (const auto& [file, field] : {std::pair{"TAX.DB", "Nommer"}, {"ETI_split.db", "Klok"},
                                      {"ETIReport.db", "No"},
                                      {"ETIReport1.db", "No"}, {"JOERNAAL.DB", "Klok"},
                                      {"BuiteBondel.DB", "Nommer"}, {"ToeDet.DB", "Persoon"},
                                      {"Klokops.db", "Nommer"}, {"Klokdops.db", "Nommer"},
                                      {"RegInlees.db", "No"}, {"Ure.DB", "No"},
                                      {"REPDET1.DB", "Nommer"}, {"REPDET2.DB", "Nommer"}}) {
        // Opening is tried only for files that exist, so a payroll without one of these tables can
        // still be renumbered.
        TTable probe;
        point(probe, d, QLatin1String(file));
        if (probe.Exists())
            last.push_back(simple(file, field));
    }
}

// Defined here, where Tables is complete, so that the pointer to it can be destroyed.
EmployeeRecordMover::~EmployeeRecordMover() = default;

// Enlists the database file of every follower in the running transaction before the first row
// moves. Outside a transaction there is nothing to join and it does nothing.
void EmployeeRecordMover::holdTables(TSession& session)
{
    if (!session.InTransaction())
        return;
    for (const auto& f : tables->followers)
        session.enlist(*SqliteConnection::openFile(f->table.FilePath()));
}

// Rewrites every row keyed on `from` to `to`, reporting each step before it starts. It checks
// neither whether `to` is in use nor whether a transaction is open, and it leaves the employee
// record itself to the caller. If `to` already had rows, the two sets could not be told apart
// afterwards.
void EmployeeRecordMover::move(int from, int to, const RenumberStatus& status)
{
    // Needed for more than speed: with equal numbers a moved row would stay in view and moveShown
    // would never end.
    if (from == to)
        return;
    Tables& t = *tables;
    const auto show = [&](const QString& text) {
        if (status)
            status(text);
    };
    const auto run = [&](const std::vector<Tables::Step>& steps) {
        for (const Tables::Step& s : steps) {
            show(s.status);
            for (Follower* f : s.tables)
                moveShown(*f, to);
        }
    };
    setKey(t.number, "Nommer", from);

    // The order the user sees: the side records, the ledger, the evaluations, the history, the
    // paysheet, the posted paysheets.
    run({t.simple.begin(), t.simple.end() - 1});
    show(QStringLiteral("Rekeninge"));
    setKeys(t.items, "Klok", from);
    // Each step of the list turns both ledger tables to the next item of this employee. Moving
    // rows does not disturb the walk, as the list keeps the old number.
    for (t.items.First(); !t.items.Eof(); t.items.Next()) {
        moveShown(*t.entries, to);
        moveShown(*t.balances, to);
    }
    // Relies on the evaluations being the last entry of `simple`; the first run above took all but
    // that one. A step added after it in the constructor would change places with it here.
    run({t.simple.end() - 1, t.simple.end()});
    show(QStringLiteral("Betaalgeskiedenis"));
    moveShown(*t.history, to);
    show(QStringLiteral("Betaalstaat"));
    moveShown(*t.paysheet, to);
    show(QStringLiteral("Vorige Betaalstate"));
    setKeys(t.periods, "Nommer", from);
    for (t.periods.First(); !t.periods.Eof(); t.periods.Next()) {
        moveShown(*t.posted, to);
    }
    run(t.ours);
}

// Moves the rows of the employee Table12 stands on, for a single use with a mover of its own. Call
// it while the record still holds the old number, because that is where `from` is read.
void MoveEmployeeRecords(TFormdata& d, int newNumber, const RenumberStatus& status)
{
    const int from = d.Table12.FieldByName("Nommer").AsInteger();
    EmployeeRecordMover mover(d);
    mover.move(from, newNumber, status);
}

// ---- the commands ----

namespace {

struct Employee
{
    int nommer = 0;
    QString werkspan;
    bool active = false;
};

// Every employee in "Numeries" order: the active ones by number, then the others.
QList<Employee> employeesInOrder(TFormdata& d)
{
    // A table of its own, so neither the filter nor the position of Table12 affects what is read.
    TTable all;
    point(all, d, d.Table12.TableName());
    all.SetIndexName(QStringLiteral("Numeries"));
    all.Open();
    const sys::ScopeExit close([&] { all.Close(); });
    TField& nommer = all.FieldByName("Nommer");
    TField& werkspan = all.FieldByName("Werkspan");
    TField& aktief = all.FieldByName("Aktief");
    QList<Employee> out;
    for (all.First(); !all.Eof(); all.Next())
        out.push_back({nommer.AsInteger(), werkspan.AsString(), aktief.AsString() == QLatin1String("Aktief")});
    return out;
}

QStringList workGroups(TFormdata& d)
{
    TTable groups;
    point(groups, d, QStringLiteral("WSPAN.DB"));
    groups.Open();
    const sys::ScopeExit close([&] { groups.Close(); });
    QStringList out;
    TField& name = groups.FieldByName("Werkspan");
    for (groups.First(); !groups.Eof(); groups.Next())
        out << name.AsString();
    return out;
}

// Looks through a separate table, so an employee hidden by a filter on Table12 is found and its
// position stays. The current employee's own number counts as taken too.
bool numberTaken(TFormdata& d, int nommer)
{
    TTable all;
    point(all, d, d.Table12.TableName());
    all.SetIndexName(QStringLiteral("SNumeries"));
    all.Open();
    const sys::ScopeExit close([&] { all.Close(); });
    return all.FindKey({nommer});
}

// Asks the support code; false (after its message) unless the right one is typed.
bool supportCodeGiven(Dialogs& dialogs, const QString& prompt, const QString& wrong)
{
    QString typed;
    if (!dialogs.passwordQuery(QStringLiteral("Input"), prompt, typed))
        return false;
    // Cancelling the prompt gives false without a message; only a wrong code brings up `wrong`.
    if (isSupportAccessCode(typed))
        return true;
    dialogs.information(wrong);
    return false;
}

struct Move
{
    int from = 0;
    int to = 0;
};

// Moves one employee of Table12 (on "SNumeries") with every row of theirs.
void renumberOne(TFormdata& d, EmployeeRecordMover& mover, const Move& m, const RenumberView& view,
                 QString& step)
{
    TTable& employees = d.Table12;
    if (view.number)
        view.number(QString::number(m.from));
    // Searches by number alone, which is why the callers switch Table12 to "SNumeries" first.
    // Stopping here matters: otherwise the number would be written into whichever record happened
    // to be current.
    if (!employees.FindKey({m.from}))
        throw EDatabaseError(byLanguage(QStringLiteral("Employee %1 was not found.").arg(m.from),
                                        QStringLiteral("Werknemer %1 is nie gevind nie.").arg(m.from)));
    // The step is kept for the failure message as well as shown, so it is recorded even when the
    // view takes no step texts.
    mover.move(m.from, m.to, [&](const QString& text) {
        step = text;
        if (view.step)
            view.step(text);
    });
    // The side rows are done; a failure from here on concerns the employee record and is reported
    // without a step name.
    step.clear();
    employees.Edit();
    employees.FieldByName("Nommer").SetAsInteger(m.to);
    employees.Post();
}

void reportFailure(TFormdata& d, Dialogs& dialogs, const std::exception* e, int nommer, const QString& step)
{
    refreshOpenTables(d);
    QString lead = byLanguage(QStringLiteral("Renumbering stopped at employee %1").arg(nommer),
                              QStringLiteral("Hernommering het gestop by werknemer %1").arg(nommer));
    // Gives, for example, "Renumbering stopped at employee 12 (Verlof): no number was changed."
    if (!step.isEmpty())
        lead += QStringLiteral(" (%1)").arg(step);
    lead += byLanguage(QStringLiteral(": no number was changed.\n"), QStringLiteral(": geen nommer is verander nie.\n"));
    if (e)
        showError(dialogs, *e, lead);
    else
        dialogs.error(lead.trimmed());
}

// Runs `work` and commits if it returns; any standard exception is reported and turned into false.
// `work` keeps nommer and step up to date, since they are all the report knows of how far it got.
// They are declared outside the try so the handlers can read them, while tx has already ended when
// a handler runs, so the tables are refreshed after the transaction is over.
template <class Work> bool inTransaction(TFormdata& d, Dialogs& dialogs, const Work& work)
{
    int nommer = 0;
    QString step;
    try {
        SessionTransaction tx(d.Session1);
        work(nommer, step);
        tx.Commit();
        return true;
    } catch (const EAbort&) {
        // An abort is reported by the lead line alone, without exception text.
        reportFailure(d, dialogs, nullptr, nommer, step);
    } catch (const std::exception& e) {
        reportFailure(d, dialogs, &e, nommer, step);
    }
    return false;
}

} // namespace

bool renumberAllEmployees(TFormdata& d, Dialogs& dialogs, const RenumberView& view)
{
    try {
        if (!supportCodeGiven(dialogs, QStringLiteral("Enter Pawsword"), InvalidSupportCodeAll))
            return false;
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    const QString questions[][2] = {
        {QStringLiteral("The renumbering process take long and may not be interrupted. Do a backup first. Did you "
                        "make a backup?"),
         QStringLiteral("Hierdie proses kan lank duur - ongeveer 30 sekondes per persoon. Voordat hernommer "
                        "plaasvind moet 'n rugsteun gemaak word. Is 'n betroubare rugsteun gedoen ?")},
        {QStringLiteral("This option creates new numbers and keep persons in one workgroup together. Clock system "
                        "version must be 1.2 or higher - otherwise magnet numbers will have to be re-entered. "
                        "Continue?"),
         QStringLiteral("Skep nuwe nommers kronologies en per werkspan vir alle persone. Indien oor "
                        "klokkaartstelsel beskik word weergawe 1.2 aanbeveel anders sal die magneetnommers oor "
                        "ingelees moet word. Gaan voort?")},
    };
    for (const auto& q : questions)
        if (!dialogs.yesNo(byLanguage(q[0], q[1]), Dialogs::Kind::Warning))
            return false;

    TTable& employees = d.Table12;
    // However it ends: every employee shown, in the usual order.
    const sys::ScopeExit usualOrder([&] {
        // This runs while the function is being left, possibly through an exception, so nothing
        // may be thrown out of it.
        try {
            employees.SetFiltered(false);
            employees.SetIndexName(QStringLiteral("Numeries"));
        } catch (...) {
        }
    });
    const QString tooMany =
        byLanguage(QStringLiteral("Too many employees to renumber"), QStringLiteral("Te veel werkers om hernommering te doen!"));
    const QString linkFirst = byLanguage(QStringLiteral("First link all employees to a workgroup"),
                                         QStringLiteral("Koppel eers alle werknemers aan 'n werkspan"));

    QList<Employee> all;
    QStringList groups;
    try {
        // With a filter on, renumberOne could not find the employees it hides.
        employees.SetFiltered(false);
        employees.SetIndexName(QStringLiteral("SNumeries"));
        all = employeesInOrder(d);
        groups = workGroups(d);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }

    // The parked ranges must stay apart and within 16 bits.
    int highest = 0;
    for (const Employee& e : all)
        highest = std::max(highest, e.nommer);
    // "Numeries" puts the active employees first, so counting back from the end to the first
    // active one counts the others.
    int inactiveAtEnd = 0;
    for (auto e = all.crbegin(); e != all.crend() && !e->active; ++e)
        ++inactiveAtEnd;
    // At most 4999 employees park at 25001 to 29999, below the first inactive number, and at most
    // 2000 inactive ones at 30001 to 32000, below 32767. A present number of 25000 or more could
    // coincide with a parked one.
    if (highest >= ParkedActive || all.size() >= MaxEmployees || inactiveAtEnd > MaxInactiveAtEnd) {
        dialogs.information(tooMany);
        return false;
    }
    for (const Employee& e : all)
        if (e.werkspan.isEmpty()) {
            dialogs.information(linkFirst);
            return false;
        }
    // An employee whose group is not listed would never be parked and would meet a parked one
    // coming down.
    const QSet<QString> listed(groups.cbegin(), groups.cend());
    QStringList unlisted;
    for (const Employee& e : all)
        if (!listed.contains(e.werkspan))
            unlisted << QString::number(e.nommer);
    if (!unlisted.isEmpty()) {
        dialogs.information(linkFirst + QLatin1Char('\n') + unlisted.join(QStringLiteral(", ")));
        return false;
    }

    // Work group by work group, each in "Numeries" order.
    QList<Move> parking;
    // Take groups A and B, with active 7 in B, active 9 in A and inactive 3 in A. Group A gives 9
    // to 25001 and 3 to 30001, then B gives 7 to 25002. Coming down, they end as 9 to 1, 7 to 2
    // and 3 to 5001.
    int active = ParkedActive;
    int inactive = ParkedInactive;
    for (const QString& group : groups)
        for (const Employee& e : all)
            if (e.werkspan == group)
                parking.push_back({e.nommer, e.active ? ++active : ++inactive});
    // Coming down in the parked numbers' order: the active ones, then the others.
    QList<Move> lowering;
    for (const Move& m : parking)
        lowering.push_back({m.to, m.to - ParkedActive});
    std::sort(lowering.begin(), lowering.end(), [](const Move& a, const Move& b) { return a.from < b.from; });

    if (view.startProgress)
        view.startProgress(int(all.size()));
    const sys::ScopeExit endProgress([&] {
        if (view.endProgress)
            view.endProgress();
    });
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    const bool done = inTransaction(d, dialogs, [&](int& nommer, QString& step) {
        // Local to the work, so its tables are closed before the commit, and on a failure before
        // the transaction object goes.
        EmployeeRecordMover mover(d);
        mover.holdTables(d.Session1);
        for (const Move& m : parking) {
            nommer = m.from;
            renumberOne(d, mover, m, view, step);
            if (view.stepProgress)
                view.stepProgress();
        }
        // Starts only when everyone is parked above 25000, so each target is free. The final
        // numbers stay below the parked ranges, the highest possible being 7000. Progress is
        // counted in the first pass only.
        for (const Move& m : lowering) {
            nommer = m.from;
            renumberOne(d, mover, m, view, step);
        }
    });
    // Done while the controls are still disabled; the guards above enable them afterwards and then
    // close the progress.
    employees.SetIndexName(QStringLiteral("Numeries"));
    employees.First();
    return done;
}

bool renumberCurrentEmployee(TFormdata& d, Dialogs& dialogs, const RenumberView& view)
{
    TTable& employees = d.Table12;
    try {
        if (!supportCodeGiven(dialogs, QStringLiteral("Enter Password"), InvalidSupportCodeOne))
            return false;
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    if (employees.IsEmpty())
        return false;
    const int from = employees.FieldByName("Nommer").AsInteger();
    // renumberOne looks the employee up by number alone, which needs this index.
    employees.SetIndexName(QStringLiteral("SNumeries"));
    if (!dialogs.yesNo(
            byLanguage(QStringLiteral("Renumber current person. Clock system version must be 1.2 or higher - otherwise "
                                      "magnet number will have to be re-entered. Continue?"),
                       QStringLiteral("Verander die nommer van die huidige persoon ? Indien oor klokkaartstelsel "
                                      "beskik word weergawe 1.2 aanbeveel anders sal die magneetnommers oor ingelees "
                                      "moet word.")),
            Dialogs::Kind::Warning))
        return false;
    const sys::ScopeExit usualOrder([&] {
        try {
            employees.SetIndexName(QStringLiteral("Numeries"));
        } catch (...) {
        }
    });
    QString typed;
    if (!dialogs.inputQuery(byLanguage(QStringLiteral("CHANGE NUMBER"), QStringLiteral("NOMMER VERANDERING")),
                            byLanguage(QStringLiteral("Please enter new number."),
                                       QStringLiteral("Lees die nuwe verlangde nommer in .")),
                            typed))
        return false;
    // Stays false for text that is not entirely a number, such as "12a" or an empty answer; spaces
    // around the number are allowed.
    bool whole = false;
    const int to = typed.trimmed().toInt(&whole);
    // Nommer holds 1 to 32767; anything else could not be stored once the rows had moved.
    if (!whole || to < 1 || to > HighestNumber) {
        dialogs.information(byLanguage(QStringLiteral("Invalid number!"), QStringLiteral("Ongeldige nommer!")));
        return false;
    }
    try {
        // Asked before the transaction, because the move itself does not check. It also refuses
        // the employee's present number, so a move to the same number never starts from here.
        if (numberTaken(d, to)) {
            dialogs.information(
                byLanguage(QStringLiteral("This number already exists"), QStringLiteral("Die nommer bestaan reeds!")));
            return false;
        }
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    const bool done = inTransaction(d, dialogs, [&](int& nommer, QString& step) {
        nommer = from;
        EmployeeRecordMover mover(d);
        renumberOne(d, mover, {from, to}, view, step);
    });
    employees.SetIndexName(QStringLiteral("Numeries"));
    employees.FindKey({done ? to : from});
    return done;
}

} // namespace employees
