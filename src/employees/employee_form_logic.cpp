#include "employee_form_logic.h"

#include <vector>

#include <QHash>

#include "data/formdata.h"
#include "data/language.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// The bookmarks of every visible row, so a walk that changes an ordered field still visits each
// row once: the cursor follows a stored row to its new place in the order.
std::vector<TBookmark> visibleRows(TTable& t)
{
    std::vector<TBookmark> rows;
    const int count = t.RecordCount();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(t.BookmarkAt(i));
    return rows;
}

// Changes every visible row with `change`, storing each, in one transaction: a row that cannot
// be stored leaves every row as it was and the failure goes on to the caller.
template <typename Change> void changeEveryRow(TTable& t, Change change)
{
    t.DisableControls();
    const sys::ScopeExit enable([&] { t.EnableControls(); });
    try {
        SessionTransaction tx(TSession::ByName(t.SessionName()));
        for (TBookmark row : visibleRows(t)) {
            if (!t.BookmarkValid(row))
                continue;
            t.GotoBookmark(row);
            t.Edit();
            change(t);
            t.Post();
        }
        tx.Commit();
    } catch (...) {
        if (t.Editing())
            t.Cancel();
        t.Refresh();
        throw;
    }
}

// The walk behind both duplicate checks. `lines` is the check file as it grows; a value is a
// duplicate of every line whose key (keyOf) equals it, so only the lines are kept, indexed by key.
template <typename KeyOf>
QStringList findDuplicates(TTable& employees, const QString& folder, const QString& fileName, const QString& field,
                           KeyOf keyOf, Dialogs& dialogs)
{
    QStringList lines, messages;
    QHash<QString, QList<qsizetype>> linesByKey;
    {
        const TBookmark start = employees.GetBookmark();
        employees.DisableControls();
        const sys::ScopeExit restore([&] {
            if (start != 0 && employees.BookmarkValid(start))
                employees.GotoBookmark(start);
            employees.EnableControls();
        });
        employees.First();
        while (!employees.Eof()) {
            const QString value = employees.FieldByName(field).AsString();
            if (!value.isEmpty()) {
                const QString number = employees.FieldByName(QStringLiteral("Nommer")).AsString();
                const auto found = linesByKey.constFind(value);
                if (found != linesByKey.constEnd()) {
                    for (qsizetype i : *found) {
                        const QString message = lines.at(i) + QStringLiteral(" / ") + value + QLatin1Char(',') + number;
                        messages << message;
                        dialogs.information(message);
                    }
                } else {
                    const QString line = value + QLatin1Char(',') + number;
                    linesByKey[keyOf(line)].append(lines.size());
                    lines << line;
                }
            }
            employees.Next();
        }
    }
    sys::writeTextFile(sys::resolveNoCase(folder, fileName), lines);
    return messages;
}

} // namespace

void showActiveOnly(TTable& employees, bool activeOnly)
{
    if (activeOnly) {
        employees.SetFilter(QStringLiteral("Aktief = 'Aktief'"));
        employees.SetFiltered(true);
    } else {
        employees.SetFiltered(false);
        employees.SetFilter(QString());
    }
}

void findIdExactly(TTable& employees, const QString& text)
{
    employees.First();
    while (!employees.Eof() && employees.FieldByName(QStringLiteral("ID nommer")).AsString() != text)
        employees.Next();
    if (employees.Eof())
        employees.Last();
}

void findIdContaining(TTable& employees, const QString& text)
{
    const TBookmark start = employees.GetBookmark();
    const QString wanted = text.toUpper();
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    employees.First();
    while (!employees.Eof()) {
        if (employees.FieldByName(QStringLiteral("ID nommer")).AsString().toUpper().contains(wanted))
            return;
        employees.Next();
    }
    if (start != 0 && employees.BookmarkValid(start))
        employees.GotoBookmark(start);
}

QStringList findDuplicateIds(TTable& employees, const QString& folder, Dialogs& dialogs)
{
    // An identity number has 13 digits; the check compares the start of each line with it.
    return findDuplicates(employees, folder, QStringLiteral("IDCheck.txt"), QStringLiteral("ID nommer"),
                          [](const QString& line) { return line.left(13); }, dialogs);
}

QStringList findDuplicateBankAccounts(TTable& employees, const QString& folder, Dialogs& dialogs)
{
    return findDuplicates(employees, folder, QStringLiteral("BankCheck.txt"), QStringLiteral("Bankrekeningnr"),
                          [](const QString& line) { return line.section(QLatin1Char(','), 0, 0); }, dialogs);
}

bool clearIdNumbers(TTable& employees, Dialogs& dialogs)
{
    if (!dialogs.yesNo(QStringLiteral("Clear ID Numbers?"), Dialogs::Kind::Warning) ||
        !dialogs.yesNo(QStringLiteral("Are you sure?"), Dialogs::Kind::Warning))
        return false;
    changeEveryRow(employees, [](TTable& t) { t.FieldByName(QStringLiteral("ID nommer")).Clear(); });
    employees.First();
    return true;
}

bool removeCommasInNames(TTable& employees, Dialogs& dialogs)
{
    if (!dialogs.yesNo(QStringLiteral("Remove commas in names?"), Dialogs::Kind::Information))
        return false;
    changeEveryRow(employees, [](TTable& t) {
        TField& name = t.FieldByName(QStringLiteral("Van & voorletters"));
        if (name.AsString().contains(QLatin1Char(',')))
            name.SetAsString(name.AsString().remove(QLatin1Char(',')));
    });
    return true;
}

void positionChosen(TFormdata& d, Dialogs& dialogs)
{
    TTable& employee = d.Table12;
    TTable& positions = d.Table10;
    TTable& paysheet = d.Table16;
    TTable& employeeDuties = d.Table56;
    TTable& positionDuties = d.Table58;
    const OpenForStep openPositions(positions), openPaysheet(paysheet), openEmployeeDuties(employeeDuties),
        openPositionDuties(positionDuties);

    // A position that is not in the list has nothing to copy.
    const QString position = employee.FieldByName(QStringLiteral("Posbenaming")).AsString();
    if (position.isEmpty() || !positions.Locate(QStringLiteral("Posbenaming"), {position}))
        return;

    if (dialogs.yesNo(byLanguage(QStringLiteral("Change the tariff to the one specified at Admin/Setup/Positions ?"),
                                 QStringLiteral("Verander die tarief vir die persoon soos opgestel by Admin/Opstel/Poste ?")),
                      Dialogs::Kind::Warning)) {
        if (!employee.Editing())
            employee.Edit();
        employee.FieldByName(QStringLiteral("Werksure")).SetAsFloat(positions.FieldByName(QStringLiteral("Ure")).AsFloat());
        employee.FieldByName(QStringLiteral("Uurtarief"))
            .SetAsFloat(positions.FieldByName(QStringLiteral("Uurtarief")).AsFloat());
        // The employee row is stored by the user; the paysheet's tariff goes in now.
        TField& nommer = employee.FieldByName(QStringLiteral("Nommer"));
        if (!nommer.IsNull() && paysheet.Locate(QStringLiteral("Nommer"), {nommer.AsInteger()})) {
            paysheet.Edit();
            try {
                paysheet.FieldByName(QStringLiteral("Tarief1"))
                    .SetAsFloat(employee.FieldByName(QStringLiteral("Uurtarief")).AsFloat());
                paysheet.Post();
            } catch (...) {
                if (paysheet.Editing())
                    paysheet.Cancel();
                throw;
            }
        }
    }

    if (dialogs.yesNo(byLanguage(QStringLiteral("Change the duties and benefits to those specified at Admin/Setup/Positions ?"),
                                 QStringLiteral("Verander die Pligte en Voordele vir die persoon soos opgestel vir die "
                                                "pos by Admin/Opstel/Poste ?")))) {
        // The position's duties as they are stored now, not as this screen last read them.
        positions.Refresh();
        // Both duty tables follow their masters: the employee's rows and the position's rows.
        employeeDuties.First();
        while (!employeeDuties.IsEmpty())
            employeeDuties.Delete();
        positionDuties.First();
        while (!positionDuties.Eof()) {
            employeeDuties.Append();
            employeeDuties.FieldByName(QStringLiteral("Plig"))
                .SetAsString(positionDuties.FieldByName(QStringLiteral("Plig")).AsString());
            employeeDuties.Post();
            positionDuties.Next();
        }
        if (!employee.Editing())
            employee.Edit();
        TField& benefits = positions.FieldByName(QStringLiteral("Voordele"));
        TField& employeeBenefits = employee.FieldByName(QStringLiteral("Voordele"));
        if (benefits.IsNull())
            employeeBenefits.Clear();
        else
            employeeBenefits.SetAsString(benefits.AsString());
        employee.Post();
    }
}

void prepareEmployeeForm(TFormdata& d, const QString& programFolder, const QString& payroll)
{
    TIniFile(sys::resolveNoCase(programFolder, QStringLiteral("Finger.ini")))
        .WriteString(QStringLiteral("FIND"), QStringLiteral("DIR"), payroll);
    TTable& employees = d.Table12;
    if (!employees.Active())
        employees.Open();
    // A row left without its number by an interrupted add cannot be stored or found again.
    if (employees.IsEmpty())
        return;
    employees.First();
    if (employees.FieldByName(QStringLiteral("Nommer")).IsNull())
        employees.Delete();
}

void sortEmployees(TTable& employees, const QString& index) { employees.SetIndexName(index); }

} // namespace employees
