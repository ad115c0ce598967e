#include "employee_removal.h"

#include <optional>
#include <utility>
#include <vector>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "employees/employee_wizard.h"
#include "employees/paysheet_rows.h"
#include "paysheet/paysheet_lines.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

using Tables = std::vector<std::pair<const char*, const char*>>; // file, field holding the number

void deleteRows(TFormdata& d, int nommer, const Tables& tables)
{
    for (const auto& [file, field] : tables)
        deleteRowsOf(d, QLatin1String(file), QLatin1String(field), nommer);
}

// Tables keyed on the number that not every payroll holds: the tax certificate lines, the ETI
// rows and reports, the statutory journal, the outside batch lines, the allocations and the
// older clock system's tables. Left behind, their rows would pass to the next holder of the
// number. The register and the clock detail are not among them: each download resets them; nor
// is the ETI month summary, whose Nommer is the month of the year.
const Tables& tablesWhereHeld()
{
    static const Tables tables = {
        {"TAX.DB", "Nommer"},        {"ETI_split.db", "Klok"},
        {"ETIReport.db", "No"},      {"ETIReport1.db", "No"},   {"JOERNAAL.DB", "Klok"},
        {"BuiteBondel.DB", "Nommer"}, {"ToeDet.DB", "Persoon"}, {"Klokops.db", "Nommer"},
        {"Klokdops.db", "Nommer"},   {"RegInlees.db", "No"},
        {"Ure.DB", "No"},            {"REPDET1.DB", "Nommer"},  {"REPDET2.DB", "Nommer"},
    };
    return tables;
}

void deleteRowsWhereHeld(TFormdata& d, int nommer)
{
    for (const auto& [file, field] : tablesWhereHeld()) {
        TTable probe;
        probe.SetDatabaseName(d.Table12.DatabaseName());
        probe.SetTableName(QLatin1String(file));
        if (probe.Exists())
            deleteRowsOf(d, QLatin1String(file), QLatin1String(field), nommer);
    }
}

// The employee's paysheet history, period by period, found through the history's order by
// period and number rather than by reading every period's rows.
void deletePaysheetHistory(TFormdata& d, int nommer)
{
    const auto beside = [&d](TTable& t, const char* file) {
        t.SetDatabaseName(d.Table12.DatabaseName());
        t.SetTableName(QLatin1String(file));
        t.SetSessionName(d.Session1.SessionName());
    };
    // One row per period with the number: the history follows it, a period at a time.
    TClientDataSet keys;
    keys.FieldDefs = {{QStringLiteral("Periode"), TFieldType::Integer},
                      {QStringLiteral("Nommer"), TFieldType::Integer}};
    keys.CreateDataSet();
    {
        TTable periods;
        beside(periods, "PERIODES.DB");
        periods.Open();
        const sys::ScopeExit close([&] { periods.Close(); });
        TField& periodNo = periods.FieldByName("Periodenr");
        for (periods.First(); !periods.Eof(); periods.Next()) {
            if (periodNo.IsNull())
                continue;
            keys.Append();
            keys.FieldByName("Periode").SetAsInteger(periodNo.AsInteger());
            keys.FieldByName("Nommer").SetAsInteger(nommer);
            keys.Post();
        }
    }
    TDataSource link(&keys);
    TTable history;
    beside(history, "Bstaat1.DB");
    history.SetIndexName(QStringLiteral("PerNumeries"));
    history.SetMasterSource(&link);
    history.SetMasterFields(QStringLiteral("Periode;Nommer"));
    keys.First();
    history.Open();
    const sys::ScopeExit close([&] { history.Close(); });
    for (; !keys.Eof(); keys.Next())
        for (history.First(); !history.IsEmpty(); history.First())
            history.Delete();
}

} // namespace

QString removalStepText(RemovalStep step)
{
    switch (step) {
    case RemovalStep::PaysheetHistory:
        return byLanguage(QStringLiteral("Paysheet History"), QStringLiteral("Betaalstaat Geskiedenis"));
    case RemovalStep::EmploymentPeriods:
        return byLanguage(QStringLiteral("Dismissal"), QStringLiteral("Ontslag"));
    case RemovalStep::Leave:
        return byLanguage(QStringLiteral("Leave"), QStringLiteral("Verlof"));
    case RemovalStep::Letters:
        return byLanguage(QStringLiteral("Letters"), QStringLiteral("Briewe"));
    case RemovalStep::Utilisation:
        return byLanguage(QStringLiteral("Utilisation"), QStringLiteral("Benutting"));
    case RemovalStep::Courses:
        return byLanguage(QStringLiteral("Courses"), QStringLiteral("Kursusse"));
    case RemovalStep::Promotions:
        return byLanguage(QStringLiteral("Promotions"), QStringLiteral("Bevorderings"));
    case RemovalStep::Accounts:
        return byLanguage(QStringLiteral("Accounts"), QStringLiteral("Skuldrekeninge"));
    case RemovalStep::Warnings:
        return byLanguage(QStringLiteral("Warnings"), QStringLiteral("Waarskuwings"));
    case RemovalStep::Evaluations:
        return byLanguage(QStringLiteral("Evaluations"), QStringLiteral("Evaluerings"));
    case RemovalStep::PayHistory:
        return byLanguage(QStringLiteral("History"), QStringLiteral("Betaalgeskiedenis"));
    case RemovalStep::PersonalFile:
        return byLanguage(QStringLiteral("Personal file"), QStringLiteral("Personeell\u00eaer"));
    }
    return QString();
}

QStringList removalGroupCaptions()
{
    return {
        QStringLiteral("Personeell\u00eaer / Personal file"),
        QStringLiteral("Betaall\u00eaer / Paysheets"),
        QStringLiteral("Verlof & Briewe / Leave & Letters"),
        QStringLiteral("Rekeningl\u00eaer / Accounts"),
        QStringLiteral("Waarskuwings  &  Aanprysings / Warnings & Commendations"),
        QStringLiteral("Evaluerings / Evaluations"),
        QStringLiteral("Betaalgeskiedenis / Pay history"),
        QStringLiteral("Ontslag l\u00eaer"),
    };
}

void removeEmployeeRecords(TFormdata& d, int nommer, const RemovalGroups& groups,
                           const std::function<void(RemovalStep)>& before)
{
    const auto step = [&](RemovalStep s) {
        if (before)
            before(s);
    };
    step(RemovalStep::PaysheetHistory);
    deletePaysheetHistory(d, nommer);
    if (groups[EmploymentPeriodsGroup]) {
        step(RemovalStep::EmploymentPeriods);
        deleteRows(d, nommer, {{"Ontslag.db", "Nommer"}});
    }
    if (groups[LeaveAndLettersGroup]) {
        const std::pair<RemovalStep, Tables> steps[] = {
            {RemovalStep::Leave, {{"LEAVE.DB", "KlokNr"}}},
            {RemovalStep::Letters, {{"Briewe.DB", "No"}}},
            {RemovalStep::Utilisation, {{"PLIGTE.DB", "KlokNr"}}},
            {RemovalStep::Courses, {{"KURSUSSE.DB", "KlokNr"}}},
            {RemovalStep::Promotions, {{"VORDER.DB", "KlokNr"}}},
        };
        for (const auto& [s, tables] : steps) {
            step(s);
            deleteRows(d, nommer, tables);
        }
    }
    if (groups[AccountsGroup]) {
        step(RemovalStep::Accounts);
        // Balances of items no longer set up go too: the number's next holder must start clean.
        deleteRows(d, nommer, {{"SKULD2.DB", "Klok"}, {"SKULD1.DB", "Klok"}});
    }
    if (groups[WarningsGroup]) {
        step(RemovalStep::Warnings);
        deleteRows(d, nommer, {{"WAARSKU.DB", "KlokNr"}, {"AANPRYS.DB", "KlokNr"}, {"PERSOPM.DB", "KlokNr"}});
    }
    if (groups[EvaluationsGroup]) {
        step(RemovalStep::Evaluations);
        deleteRows(d, nommer, {{"EIENSKAP.DB", "Persoon"}, {"PROJEKTE.DB", "Persoon"}});
    }
    if (groups[PayHistoryGroup]) {
        step(RemovalStep::PayHistory);
        deleteRows(d, nommer, {{"Trsaksie.DB", "Klok"}});
    }
    // Whatever else holds the number goes with the person.
    if (groups[PersonalFileGroup])
        deleteRowsWhereHeld(d, nommer);
    if (groups[PersonalFileGroup]) {
        step(RemovalStep::PersonalFile);
        // Keyed on the number too: a later employee with the same number must not inherit them.
        deleteRows(d, nommer, {{"PligVer.DB", "No"}, {"fingerprints.db", "No"}});
        d.Table12.Delete();
    }
}

void refreshOpenTables(TFormdata& d)
{
    for (TTable* t : d.tables()) {
        try {
            if (t->Active()) {
                t->Cancel();
                t->Refresh();
            }
        } catch (...) {
        }
    }
}

RemovalOutcome removeCurrentEmployee(TFormdata& d, Dialogs& dialogs, const RemovalGroups& groups,
                                     const std::function<void(const QString& step)>& show)
{
    if (!RemovingMarkedEmployees && !dialogs.yesNo(RemoveEmployeeQuestion, Dialogs::Kind::Warning))
        return RemovalOutcome::Declined;
    const auto tell = [&](const QString& text) {
        if (show)
            show(text);
        dialogs.processMessages();
    };
    TTable& employees = d.Table12;
    try {
        const int nommer = employees.FieldByName("Nommer").AsInteger();
        // All of the employee or nothing: a failure halfway leaves the person as they were. In a
        // marked run the person is a savepoint of the run's transaction, which commits once.
        std::optional<SessionTransaction> tx;
        std::optional<SessionSavepoint> person;
        if (d.Session1.InTransaction())
            person.emplace(d.Session1);
        else
            tx.emplace(d.Session1);
        if (groups[PaysheetGroup]) {
            tell(byLanguage(QStringLiteral("Paysheet"), QStringLiteral("Betaalstaat")));
            const TablesOpenForStep sheets({&d.Table16});
            if (d.Table16.Locate(QStringLiteral("Nommer"), {nommer}))
                d.Table16.Delete();
        }
        removeEmployeeRecords(d, nommer, groups, [&](RemovalStep s) { tell(removalStepText(s)); });
        if (person)
            person->Release();
        else
            tx->Commit();
    } catch (const ongemagtig& e) {
        refreshOpenTables(d);
        dialogs.error(e.message());
        return RemovalOutcome::Refused;
    } catch (const EAbort&) {
        refreshOpenTables(d);
        return RemovalOutcome::Failed;
    } catch (const EDatabaseError& e) {
        refreshOpenTables(d);
        dialogs.error(e.message());
        return RemovalOutcome::Failed;
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e);
        return RemovalOutcome::Failed;
    }
    return RemovalOutcome::Removed;
}

bool removeMarkedEmployees(TFormdata& d, Dialogs& dialogs, const QList<int>& numbers,
                           const std::function<RemovalOutcome()>& removeCurrent)
{
    RemovingMarkedEmployees = true;
    const sys::ScopeExit clear([] { RemovingMarkedEmployees = false; });
    for (const QString& question : {RemoveMarkedQuestion, RemoveMarkedLastWarning})
        if (!dialogs.yesNo(question, Dialogs::Kind::Warning))
            return false;
    TTable& employees = d.Table12;
    bool whole = true;
    {
        // One commit for the run; each person is whole or untouched within it, and those
        // removed before a failure stay removed.
        SessionTransaction tx(d.Session1);
        for (int nommer : numbers) {
            if (!employees.Locate(QStringLiteral("Nommer"), {nommer}))
                continue;
            if (removeCurrent() != RemovalOutcome::Removed) {
                whole = false;
                break;
            }
        }
        tx.Commit();
    }
    if (!whole)
        return false;
    RemovingMarkedEmployees = false;
    dialogs.information(QStringLiteral("Voltooi"));
    return true;
}

} // namespace employees
