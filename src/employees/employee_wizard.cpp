/*
 * Checks what was typed for new employees, then writes each as a set of linked rows: the employee
 * record, duties, an employment period and a paysheet row. The check functions return a Refusal to
 * show, or nothing when the input is accepted, and belong before any writing; the write functions
 * throw instead. Both the list and the single entry end in SkryfRekord, which gives each employee
 * a transaction of their own, so a failure partway through a list keeps the employees already
 * written. Free numbers are worked out from the table's current contents, so one employee must be
 * stored before the next number is picked.
 */
#include "employee_wizard.h"

#include <set>

#include "data/formdata.h"
#include "employees/paysheet_rows.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

using Kind = Dialogs::Kind;

bool inRange(int nommer)
{
    return nommer >= employees::LowestEmployeeNumber && nommer <= employees::HighestEmployeeNumber;
}

// Every employee number the table holds, also those a filter (the employee form's "active
// only") hides; the cursor and the filter are as they were afterwards.
std::set<int> numbersOf(TDataSet& employees)
{
    const bool filtered = employees.Filtered();
    const TBookmark was = employees.GetBookmark();
    employees.DisableControls();
    // Runs on an exception during the scan too. The filter goes back before the bookmark, so the
    // cursor is placed in the same view the bookmark was taken in, and the controls are enabled
    // last so they do not follow the scan.
    const sys::ScopeExit back([&] {
        if (filtered)
            employees.SetFiltered(true);
        if (was != 0 && employees.BookmarkValid(was))
            employees.GotoBookmark(was);
        employees.EnableControls();
    });
    if (filtered)
        employees.SetFiltered(false);
    std::set<int> numbers;
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const TField& n = employees.FieldByName("Nommer");
        if (!n.IsNull())
            numbers.insert(n.AsInteger());
    }
    return numbers;
}

// A figure of the "Pos" page: empty is 0, anything else in the user's number format.
std::optional<double> figure(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    // An empty optional means unreadable, which callers must keep apart from 0: they test the
    // optional and not its value, so a typed 0 passes.
    bool ok = false;
    const double value = sys::strToFloat(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// deleteRowsOf is given a file name and not the open table, so a table that is already open has to
// be read again after it.
void refreshIfOpen(TTable& t)
{
    if (t.Active())
        t.Refresh();
}

// Table10 must already stand on the position, since it drives the link; the scan leaves Table58 at
// its end.
QStringList dutiesOf(TFormdata& d, const QString& position)
{
    QStringList duties;
    TTable& details = d.Table58;
    // The master link already narrows PosDet.DB to the position; the check keeps it so if the
    // link is off.
    for (details.First(); !details.Eof(); details.Next())
        if (details.FieldByName("Posnaam").AsString() == position)
            duties << details.FieldByName("Plig").AsString();
    return duties;
}

} // namespace

namespace employees {

// Remembers only the tables it had to open, so one that was open beforehand stays open afterwards.
// This lets guards nest: writeNameList holds Table12 open and the guard inside SkryfRekord then
// leaves it alone.
TablesOpenForStep::TablesOpenForStep(std::initializer_list<TTable*> tables)
{
    try {
        for (TTable* t : tables) {
            if (!t->Active()) {
                t->Open();
                opened << t;
            }
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the tables opened so far are
        // closed here.
        for (auto it = opened.rbegin(); it != opened.rend(); ++it)
            (*it)->Close();
        throw;
    }
}

TablesOpenForStep::~TablesOpenForStep()
{
    // An exception leaving a destructor would end the program, so a failed close is swallowed and
    // the remaining tables still get their turn.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        try {
            (*it)->Close();
        } catch (...) {
        }
    }
}

// Only the first problem is reported. Nothing is stored in `into` until all three figures have
// been read, so a refused page leaves it unchanged.
std::optional<Refusal> readPositionPage(const PositionPage& page, Appointment& into)
{
    if (page.position.isEmpty())
        return Refusal{Kind::Warning, SelectPositionFirst};
    if (page.paymentMethod.isEmpty())
        return Refusal{Kind::Warning, SelectPaymentMethodFirst};
    const std::optional<double> leave = figure(page.leaveIncrement);
    if (!leave)
        return Refusal{Kind::Error, invalidLeaveIncrement(page.leaveIncrement)};
    const std::optional<double> hours = figure(page.hours);
    if (!hours)
        return Refusal{Kind::Error, invalidHours(page.hours)};
    const std::optional<double> tariff = figure(page.tariff);
    if (!tariff)
        return Refusal{Kind::Error, invalidTariff(page.tariff)};
    into.position = page.position;
    into.paymentMethod = page.paymentMethod;
    into.hours = *hours;
    into.tariff = *tariff;
    into.leaveIncrement = *leave;
    return std::nullopt;
}

// Splits at the first blank when a whole number stands before it: "12 Name A" gives 12 and "Name
// A", while "12a Name" and a lone "12" are kept entirely as names. The range is left to
// checkNameList.
NameEntry parseNameEntry(const QString& text)
{
    const QString entry = text.trimmed();
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    if (blank > 0) {
        bool whole = false;
        const int number = entry.left(blank).toInt(&whole);
        if (whole)
            return {number, entry.mid(blank + 1).trimmed()};
    }
    return {std::nullopt, entry};
}

bool numberInUse(TDataSet& employees, int nommer) { return numbersOf(employees).count(nommer) > 0; }

// Takes the lowest gap: if the range starts at 1 and 1, 2 and 4 are used, it gives 3. With the
// range full it returns a number past the top, so the result still needs a range check.
int KryOopNommer(TDataSet& employees)
{
    const std::set<int> used = numbersOf(employees);
    int n = LowestEmployeeNumber;
    while (used.count(n))
        ++n;
    return n;
}

std::optional<Refusal> checkNameList(TDataSet& employees, const QList<NameEntry>& entries)
{
    if (entries.isEmpty())
        return Refusal{Kind::Warning, AddNamesFirst};
    const std::set<int> used = numbersOf(employees);
    std::set<int> typed;
    for (const NameEntry& e : entries) {
        if (!e.number)
            continue;
        const int n = *e.number;
        if (!inRange(n))
            return Refusal{Kind::Error, numberOutOfRange(n)};
        if (!typed.insert(n).second)
            return Refusal{Kind::Warning, numberTwiceInList(n)};
        if (used.count(n))
            return Refusal{Kind::Warning, numberExists(n)};
    }
    // The numbers handed out come after every free number below them; none may pass the top.
    const qsizetype unnumbered = std::count_if(entries.begin(), entries.end(), [](const NameEntry& e) { return !e.number; });
    // Simulates the numbers writeNameList will pick, skipping the typed ones because those are
    // written first. Starting from 1 with 1 and 2 used, 4 typed and two unnumbered names, 3 and 5
    // are handed out and n ends on 5, the highest needed.
    int handedOut = 0;
    int n = LowestEmployeeNumber - 1;
    while (handedOut < unnumbered) {
        ++n;
        if (!used.count(n) && !typed.count(n))
            ++handedOut;
    }
    // Without unnumbered names n still lies one below the range, so the count must be tested
    // first.
    if (unnumbered > 0 && !inRange(n))
        return Refusal{Kind::Error, numberOutOfRange(n)};
    return std::nullopt;
}

// On acceptance `number` stays empty when no number was typed, which tells writeSingleEmployee to
// pick one. It is cleared first so a refusal never leaves an earlier number behind.
std::optional<Refusal> checkSingleEmployee(TDataSet& employees, const QString& name, const QString& numberText,
                                           std::optional<int>& number)
{
    number.reset();
    if (name.trimmed().isEmpty())
        return Refusal{Kind::Warning, EnterNameFirst};
    if (numberText.trimmed().isEmpty()) {
        if (!inRange(KryOopNommer(employees)))
            return Refusal{Kind::Error, numberOutOfRange(KryOopNommer(employees))};
        return std::nullopt;
    }
    bool whole = false;
    const int n = numberText.trimmed().toInt(&whole);
    if (!whole)
        return Refusal{Kind::Error, invalidNumber(numberText)};
    if (!inRange(n))
        return Refusal{Kind::Error, numberOutOfRange(n)};
    if (numberInUse(employees, n))
        return Refusal{Kind::Warning, numberExists(n)};
    number = n;
    return std::nullopt;
}

// Writes one employee completely or throws with nothing stored. It does not test whether the
// number is taken; callers settle that beforehand.
void SkryfRekord(TFormdata& d, const Appointment& a, int nommer, const QString& name)
{
    if (!inRange(nommer))
        throw EDatabaseError(numberOutOfRange(nommer));
    PaysheetMessagesAllowed = false;
    const sys::ScopeExit allowAgain([] { PaysheetMessagesAllowed = true; });

    TTable& employee = d.Table12;
    TTable& duties = d.Table56;
    TTable& periods = d.TableOntslag;
    const TablesOpenForStep open({&employee, &d.Table10, &d.Table58, &duties, &periods, &d.Table16, &d.Table1,
                                  &d.Table18});
    // Used only on failure, to put the cursor back where the caller had it.
    const TBookmark was = employee.GetBookmark();
    auto registered = [](bool yes) {
        return yes ? QStringLiteral("Geregistreer") : QStringLiteral("Ongeregistreer");
    };
    try {
        // Everything of this employee or nothing: a failure must not leave the employee without
        // a period or a paysheet row.
        SessionTransaction tx(d.Session1);
        // An earlier holder of the number may have left rows that would look like this one's.
        deleteRowsOf(d, QStringLiteral("PligVer.DB"), QStringLiteral("No"), nommer);
        deleteRowsOf(d, QStringLiteral("fingerprints.db"), QStringLiteral("No"), nommer);
        refreshIfOpen(duties);
        refreshIfOpen(d.TableFPrints);

        employee.Append();
        auto set = [&employee](const char* field) -> TField& { return employee.FieldByName(QLatin1String(field)); };
        set("Nommer").SetAsInteger(nommer);
        set("Van & voorletters").SetAsString(name);
        set("Taalvoorkeur").SetAsString(a.language);
        set("Werkspan").SetAsString(a.workGroup);
        set("Aktief").SetAsString(QStringLiteral("Aktief"));
        set("Diensstatus").SetAsString(QStringLiteral("01 = Aktief"));
        set("UIFRedekode").SetAsString(QStringLiteral("00 = Bydraer"));
        set("Posbenaming").SetAsString(a.position);
        set("Werksure").SetAsFloat(a.hours);
        set("Uurtarief").SetAsCurrency(a.tariff);
        set("Verlofinkrement").SetAsFloat(a.leaveIncrement);
        set("LBS").SetAsString(registered(a.paye));
        set("WVF").SetAsString(registered(a.uif));
        set("Vakbond").SetAsString(registered(a.deductFormula));
        set("SkillsDev").SetAsString(registered(a.sdl));
        set("Betaalmetode").SetAsString(a.paymentMethod);

        // Locate also moves the position's duty list, and Voordele is read from the same row
        // below, so Table10 must not move in between. An unknown position is no error: it gives no
        // duties and an empty Voordele.
        const bool positionFound = d.Table10.Locate(QStringLiteral("Posbenaming"), {a.position});
        for (const QString& duty : positionFound ? dutiesOf(d, a.position) : QStringList()) {
            duties.Append();
            duties.FieldByName("No").SetAsInteger(nommer);
            duties.FieldByName("Plig").SetAsString(duty);
            duties.Post();
        }
        set("Voordele").SetAsString(positionFound ? d.Table10.FieldByName("Voordele").AsString() : QString());
        employee.Post();

        // Periods left under this number by an earlier holder go first, and the refresh makes the
        // open table see that before the new one is added.
        deleteRowsOf(d, QStringLiteral("Ontslag.db"), QStringLiteral("Nommer"), nommer);
        periods.Refresh();
        periods.Append();
        periods.FieldByName("Nommer").SetAsInteger(nommer);
        periods.FieldByName("Indiensdatum").SetAsDate(a.inService);
        periods.Post();

        // No employee number is passed, so this relies on what the steps above left in `d` and has
        // to follow the posts of the employee and the period.
        createPaysheetCommand(d, dialogs());
        tx.Commit();
    } catch (...) {
        // The open tables must show the files as the rollback left them. Every row still being
        // written is dropped first: refreshing the employees would make a detail store its row.
        const std::initializer_list<TTable*> touched = {&duties, &periods, &d.TableFPrints, &d.Table16, &d.Table18,
                                                        &employee};
        for (TTable* t : touched)
            if (t->Active())
                t->Cancel();
        // Each refresh fails on its own, so one bad table neither stops the others nor replaces
        // the original error thrown on below.
        for (TTable* t : touched) {
            try {
                if (t->Active())
                    t->Refresh();
            } catch (...) {
            }
        }
        try {
            if (was != 0 && employee.BookmarkValid(was))
                employee.GotoBookmark(was);
        } catch (...) {
        }
        throw;
    }
}

// Typed numbers go first so that a picked number cannot take one typed further down. For "Name A"
// then "1 Name B", with 1 free and lowest, the second entry is written first and gets 1; the other
// gets the next free number.
QList<qsizetype> writingOrder(const QList<NameEntry>& entries)
{
    QList<qsizetype> order;
    for (const bool numbered : {true, false})
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].number.has_value() == numbered)
                order << i;
    return order;
}

// The returned numbers follow the writing order, not the typed order; `written` receives the index
// into `entries` to match them up. If a write throws, the returned list is lost but the callback
// has already reported each stored employee.
QList<int> writeNameList(TFormdata& d, const Appointment& a, const QList<NameEntry>& entries,
                         const std::function<void(qsizetype index, int nommer)>& written)
{
    const TablesOpenForStep open({&d.Table12});
    QList<int> numbers;
    for (const qsizetype i : writingOrder(entries)) {
        const NameEntry& e = entries[i];
        const int nommer = e.number ? *e.number : KryOopNommer(d.Table12);
        SkryfRekord(d, a, nommer, e.name);
        numbers << nommer;
        if (written)
            written(i, nommer);
    }
    return numbers;
}

int writeSingleEmployee(TFormdata& d, const Appointment& a, const QString& name, std::optional<int> number)
{
    // KryOopNommer reads Table12 before SkryfRekord would open it, so it must be open from here.
    const TablesOpenForStep open({&d.Table12});
    const int nommer = number ? *number : KryOopNommer(d.Table12);
    SkryfRekord(d, a, nommer, name);
    return nommer;
}

} // namespace employees
