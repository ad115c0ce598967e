/*
 * Creates paysheet rows, with the ledger rows that go with them, and carries employees through
 * reappointment and removal. The employee is taken from the current row of Table12, so that cursor
 * must stand on the right person before a row is created. The create and reappoint commands share
 * one helper for paysheet and ledger rows, run it as a whole-or-nothing step and show their
 * message afterwards. The IRP5 command walks all employees itself and creates paysheet rows only.
 * Removal walks the same table and deletes every inactive person within a single transaction.
 */
#include "paysheet_rows.h"

#include "data/formdata.h"
#include "data/language.h"
#include "employees/employee_removal.h"
#include "employees/employee_rules.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace employees {

// Read by tellPaysheet alone in this code. It starts false, so the commands stay silent until it
// is set; the rows are written either way.
bool PaysheetMessagesAllowed = false;

} // namespace employees

namespace {

using Kind = Dialogs::Kind;

int employeeNumber(TDataSet& employee) { return employee.FieldByName("Nommer").AsInteger(); }

QString text(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }

// Fills a row that the caller has already appended and must still post; nothing is stored here.
// Walking the items moves their cursor to the end.
void fillPaysheetRow(TDataSet& sheet, TDataSet& employee, TDataSet& items)
{
    auto set = [&sheet](const QString& field) -> TField& { return sheet.FieldByName(field); };
    auto fromEmployee = [&](const char* to, const char* from) { set(QLatin1String(to)).SetAsString(text(employee, from)); };
    const TAccountSetupCache& cache = AccountSetupCache;

    set("Nommer").SetAsInteger(employeeNumber(employee));
    fromEmployee("Naam", "Van & voorletters");
    fromEmployee("Werkspan", "Werkspan");
    set("Betaal").SetAsString(QStringLiteral("Betaal"));
    fromEmployee("Taal", "Taalvoorkeur");
    for (int k = 1; k <= paysheet::LineCount; ++k) {
        const TAccountSetup& earning = cache.item(paysheet::earningItem(k));
        set(QStringLiteral("Vas%1").arg(k)).SetAsInteger(earning.ResetRule);
        set(QStringLiteral("Hoev%1").arg(k)).SetAsFloat(k == 1 ? employee.FieldByName("Werksure").AsFloat() : 0);
        set(QStringLiteral("Tarief%1").arg(k)).SetAsCurrency(k == 1 ? employee.FieldByName("Uurtarief").AsCurrency() : 0);
        set(QStringLiteral("Beskr%1").arg(k)).SetAsString(earning.Description);

        const TAccountSetup& deduction = cache.item(paysheet::deductionItem(k));
        set(QStringLiteral("A_Vas%1").arg(k)).SetAsInteger(deduction.ResetRule);
        set(QStringLiteral("Bedrag%1").arg(k)).SetAsCurrency(0);
        set(paysheet::deductionDescriptionField(k)).SetAsString(deduction.Description);
        set(QStringLiteral("Bal%1").arg(k)).SetAsCurrency(0);
    }
    set("Verlofink").SetAsFloat(employee.FieldByName("Verlofinkrement").AsFloat());
    // These fields have the same name in both tables, so one name serves as source and target.
    for (const char* f : {"LBS", "WVF", "Vakbond", "Magneetnr", "Geslag", "Betaalmetode"})
        fromEmployee(f, f);
    for (int item = 1; item <= paysheet::ItemCount; ++item)
        set(paysheet::taxCodeField(item)).SetAsString(cache.item(item).TaxCode);

    // The indicators and clearance numbers come from the items themselves, not the cache: a
    // short item table leaves the lines it lacks empty here.
    for (items.First(); !items.Eof(); items.Next()) {
        // The item number selects the field: 4 goes to Ind4, and 14 goes to Klaring4 because 14 -
        // 10 = 4. Numbers outside 1 to 20 are passed over.
        const int no = items.FieldByName("No").AsInteger();
        if (no >= 1 && no <= 10)
            set(QStringLiteral("Ind%1").arg(no)).SetAsString(text(items, "Indikator"));
        else if (no >= 11 && no <= 20)
            set(QStringLiteral("Klaring%1").arg(no - 10)).SetAsString(text(items, "Klaringno"));
    }
    set("Opstelling").SetAsBoolean(false);
    fromEmployee("Posnaam", "Posbenaming");
}

// Goes through the rows one by one and leaves the cursor on the match, or at the end when there is
// none. Rows without a number never match.
bool hasPaysheetRow(TFormdata& d, int nommer)
{
    TTable& sheets = d.Table16;
    for (sheets.First(); !sheets.Eof(); sheets.Next())
        if (!sheets.FieldByName("Nommer").IsNull() && sheets.FieldByName("Nommer").AsInteger() == nommer)
            return true;
    return false;
}

// A zero balance for every pay item the employee has no ledger row for, so the debt screens
// and the posting find one per item.
void addMissingLedgerRows(TFormdata& d, int nommer)
{
    // Both tables are walked, so their cursors do not stay where they were. The employee's number
    // arrives as a value and does not depend on any of them.
    const OpenForStep items(d.Table1);
    const OpenForStep ledger(d.Table18);
    TTable& Table1 = d.Table1;
    TTable& Table18 = d.Table18;
    for (Table1.First(); !Table1.Eof(); Table1.Next()) {
        bool found = false;
        for (Table18.First(); !Table18.Eof() && !found; Table18.Next())
            found = !Table18.FieldByName("Klok").IsNull() && Table18.FieldByName("Klok").AsInteger() == nommer;
        if (found)
            continue;
        Table18.Append();
        Table18.FieldByName("Klok").SetAsInteger(nommer);
        Table18.FieldByName("Rekening").SetAsInteger(Table1.FieldByName("No").AsInteger());
        Table18.FieldByName("Balans").SetAsCurrency(0);
        Table18.Post();
    }
}

} // namespace

namespace employees {

void createPaysheetRow(TFormdata& d)
{
    const OpenForStep sheets(d.Table16);
    const OpenForStep items(d.Table1);
    TTable& Table16 = d.Table16;
    Table16.Append();
    // A duplicate number is refused at Post. Cancel then takes the table out of its unfinished
    // append before the error goes on to the caller, which could otherwise leave a half-filled row
    // pending.
    try {
        fillPaysheetRow(Table16, d.Table12, d.Table1);
        Table16.Post();
    } catch (...) {
        Table16.Cancel();
        throw;
    }
}

namespace {

// Kept apart from the writing so that it can run once the transaction is over.
void tellPaysheet(Dialogs& dialogs, bool created)
{
    if (!PaysheetMessagesAllowed)
        return;
    if (!created)
        dialogs.message(Kind::Error, byLanguage(PaysheetExistsEnglish, PaysheetExistsAfrikaans));
    else if (MainForm()->Eng)
        dialogs.message(Kind::Error, PaysheetCreatedEnglish);
    else
        dialogs.message(Kind::Information, PaysheetCreatedAfrikaans);
}

// The paysheet row when there is none, and the missing ledger rows; true when the row was made.
bool createPaysheetAndLedger(TFormdata& d)
{
    // Read first, so that the check and the ledger step use the same number whatever happens to
    // the cursors in between.
    const int nommer = employeeNumber(d.Table12);
    bool created = false;
    {
        // Keeps the table open across the check and the creation; createPaysheetRow then finds it
        // open and leaves it so.
        const OpenForStep sheets(d.Table16);
        // Checking beforehand turns an existing row into an ordinary result instead of a key
        // violation, and the ledger rows are still completed below.
        if (!hasPaysheetRow(d, nommer)) {
            createPaysheetRow(d);
            created = true;
        }
    }
    addMissingLedgerRows(d, nommer);
    return created;
}

} // namespace

bool createPaysheetCommand(TFormdata& d, Dialogs& dialogs)
{
    bool created = false;
    // Names the two tables that are written; the items and the employee are only read. A failure
    // leaves through here as an exception, so no message follows.
    RunWholeOrNothing(d.Session1, {&d.Table16, &d.Table18}, [&] { created = createPaysheetAndLedger(d); });
    tellPaysheet(dialogs, created);
    return created;
}

int createIrp5Paysheets(TFormdata& d, Dialogs& dialogs, const QDate& taxYearStart)
{
    if (!dialogs.yesNo(Irp5PaysheetsQuestion, Kind::Warning))
        return 0;
    TTable& employees = d.Table12;
    // Opened once for the whole walk; otherwise a closed table would be opened and closed again
    // for each employee.
    const OpenForStep sheets(d.Table16);
    const OpenForStep items(d.Table1);
    const OpenForStep periods(d.TableOntslag);
    // The walk moves the employee cursor, which other code treats as the current employee. The
    // scope exit puts it back on every way out, including an exception, provided the bookmark is
    // still valid.
    const TBookmark was = employees.GetBookmark();
    const sys::ScopeExit back([&] {
        if (was != 0 && employees.BookmarkValid(was))
            employees.GotoBookmark(was);
    });
    int made = 0;
    for (employees.First(); !employees.Eof(); employees.Next()) {
        // A row without a number cannot own a paysheet, so it is skipped before the lookup.
        if (employees.FieldByName("Nommer").IsNull())
            continue;
        const int nommer = employeeNumber(employees);
        if (d.Table16.FindKey({nommer}))
            continue;
        // Without any employment period nothing says the person left before the tax year, so
        // the person counts as still employed.
        if (GotoCurrentEmploymentPeriod(d.TableOntslag, nommer)) {
            const TField& left = d.TableOntslag.FieldByName("Ontslagdatum");
            // Leaving on taxYearStart itself counts as having left before the year, so that person
            // gets no row; leaving one day later gives one. A period without an end date also
            // leads to a row.
            if (!left.IsNull() && left.AsDate() <= taxYearStart)
                continue;
        }
        // Takes its data from the row the loop stands on, so nothing above may move the employee
        // cursor.
        createPaysheetRow(d);
        ++made;
    }
    return made;
}

bool reappointEmployee(TFormdata& d, Dialogs& dialogs, const QDateTime& now)
{
    TTable& employee = d.Table12;
    const QString question =
        text(employee, "Van & voorletters") +
        QStringLiteral(" word heraangestel - is u seker? . Die persoon se betaall\u00eaer word geskep en op aktief "
                       "gestel. Die indiensdatum sal geag word as vandag se datum maar kan geredigeer word.");
    if (!dialogs.yesNo(question, Kind::Warning))
        return false;
    // Period, status, paysheet row and ledger rows together: a half reappointment would leave an
    // open period for an inactive employee, or an active one without a paysheet row.
    bool created = false;
    RunWholeOrNothing(d.Session1, {&d.TableOntslag, &employee, &d.Table16, &d.Table18}, [&] {
        // Someone who is not inactive keeps the present period and status and only gets whatever
        // paysheet or ledger rows are lacking.
        if (text(employee, "Aktief") == QLatin1String("Onaktief")) {
            {
                const OpenForStep periods(d.TableOntslag);
                TTable& Ontslag = d.TableOntslag;
                // The new period gets a start date but no Ontslagdatum, which is what marks it as
                // open.
                Ontslag.Append();
                try {
                    Ontslag.FieldByName("Nommer").SetAsInteger(employeeNumber(employee));
                    Ontslag.FieldByName("Indiensdatum").SetAsDate(now.date());
                    Ontslag.Post();
                } catch (...) {
                    Ontslag.Cancel();
                    throw;
                }
            }
            // The edit has its own guard, because an edit left pending would remain in the table
            // after the error.
            employee.Edit();
            try {
                employee.FieldByName("Aktief").SetAsString(QStringLiteral("Aktief"));
                employee.FieldByName("Diensstatus").SetAsString(QStringLiteral("01 = Aktief"));
                employee.FieldByName("UIFRedekode").SetAsString(QStringLiteral("00 = Bydraer"));
                employee.Post();
            } catch (...) {
                employee.Cancel();
                throw;
            }
        }
        // Runs after the status has been posted, inside the same step, so an error here also
        // undoes the period and the status.
        created = createPaysheetAndLedger(d);
    });
    tellPaysheet(dialogs, created);
    return true;
}

bool removeInactiveEmployees(TFormdata& d, Dialogs& dialogs, const RemovalStatus& status)
{
    const QString questions[] = {
        QStringLiteral("Verwyder almal wat op onaktief gestel is? Hierdie prosedure moet slegs na jaarafsluting "
                       "gedoen word - is u seker?"),
        QStringLiteral("Verwyder almal wat op onaktief gestel is? Het u 'n rugsteun gemaak?"),
        QStringLiteral("Alle data van die onaktiewe persone word permanent verwyder - is u seker? ."),
        QStringLiteral("LAASTE WAARSKUWING - Verwyder almal wat op onaktief gestel is? - IS U SEKER?"),
    };
    // Every question must be answered Yes; the first No ends the command before any table is
    // touched.
    for (const QString& q : questions)
        if (!dialogs.yesNo(q, Kind::Warning))
            return false;

    TTable& employees = d.Table12;
    const OpenForStep employeesOpen(employees);
    // The callback is optional: with the default status it is empty, and calling an empty
    // std::function would throw.
    auto show = [&status](const QString& name, const QString& step) {
        if (status.show)
            status.show(name, step);
    };
    // The steps as this command names them; a step without a name of its own keeps the last one.
    const auto stepText = [](RemovalStep step) -> QString {
        switch (step) {
        case RemovalStep::PaysheetHistory:
            return QStringLiteral("Betaalstaat geskiedenis");
        case RemovalStep::Leave:
            return QStringLiteral("Verlof en briewe");
        case RemovalStep::Utilisation:
            return QStringLiteral("Benutting");
        case RemovalStep::EmploymentPeriods:
        case RemovalStep::Letters:
            return QString();
        default:
            return removalStepText(step);
        }
    };

    // The walk uses this index, and both ways out, success and failure, set the table to Numeries
    // again.
    employees.SetIndexName(QStringLiteral("SNumeries"));
    try {
        // Everything of everyone or nothing at all: a failure halfway leaves no person half removed.
        SessionTransaction tx(d.Session1);
        employees.First();
        // Next is called only for people who stay. Removing a row already brings up the following
        // one, so calling Next there as well would skip the second of two inactive neighbours.
        while (!employees.Eof()) {
            if (text(employees, "Aktief") != QLatin1String("Onaktief")) {
                employees.Next();
                continue;
            }
            // Number and name are copied now, because the callback still needs the name while the
            // person's records are disappearing.
            const int nommer = employeeNumber(employees);
            const QString name = text(employees, "Van & voorletters");
            show(name, QStringLiteral("Betaalstaat"));
            deleteRowsOf(d, QStringLiteral("BSTAAT.DB"), QStringLiteral("Nommer"), nommer);
            // The employee row goes last; the next row is current.
            removeEmployeeRecords(d, nommer, EveryRemovalGroup, [&](RemovalStep step) {
                const QString named = stepText(step);
                if (!named.isEmpty())
                    show(name, named);
            });
        }
        tx.Commit();
    } catch (...) {
        // The transaction object is gone by the time this handler runs, so the open tables are
        // read again from files without the undone deletions.
        refreshOpenTables(d);
        employees.SetIndexName(QStringLiteral("Numeries"));
        throw;
    }
    employees.SetIndexName(QStringLiteral("Numeries"));
    employees.First();
    dialogs.information(QStringLiteral("Voltooi"));
    return true;
}

void deleteRowsOf(TFormdata& d, const QString& file, const QString& numberField, int nommer)
{
    // The table follows a one-row list holding the number, so only the employee's rows are read.
    TClientDataSet number;
    number.FieldDefs = {{QStringLiteral("Nommer"), TFieldType::Integer}};
    number.CreateDataSet();
    number.Append();
    number.FieldByName("Nommer").SetAsInteger(nommer);
    number.Post();
    // Declared before the table that uses it, as is the list. Locals are destroyed in reverse
    // order, so the table is closed while its link and the list still exist.
    TDataSource link(&number);
    TTable t;
    t.SetDatabaseName(d.Table12.DatabaseName());
    t.SetTableName(file);
    t.SetSessionName(d.Session1.SessionName());
    t.SetIndexFieldNames(numberField);
    t.SetMasterSource(&link);
    t.SetMasterFields(QStringLiteral("Nommer"));
    t.Open();
    const sys::ScopeExit close([&] { t.Close(); });
    // Each deletion shrinks the linked set, so the loop goes back to the first remaining row and
    // stops when none is left. An employee without rows in this file passes straight through.
    for (t.First(); !t.IsEmpty(); t.First())
        t.Delete();
}

} // namespace employees
