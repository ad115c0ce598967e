#pragma once
#include <functional>
#include <initializer_list>
#include <optional>

#include <QDate>
#include <QList>
#include <QString>

#include "platform/ui/dialogs.h"

class TDataSet;
class TFormdata;
class TTable;

// The add-employee wizard's work: the page checks, the name list and the writing of new
// employees into the data module's tables. The wizard's texts are English whatever the
// interface language; the two name-list texts are the wizard's own Afrikaans ones.
namespace employees {

// The employee number is a 16-bit field; numbers are handed out from 1.
inline constexpr int LowestEmployeeNumber = 1;
inline constexpr int HighestEmployeeNumber = 32767;

inline const QString SelectWorkGroupFirst = QStringLiteral("First select a work group");
inline const QString SelectPositionFirst = QStringLiteral("First select a position");
inline const QString SelectPaymentMethodFirst = QStringLiteral("First select a method of payment");
inline const QString AddNamesFirst = QStringLiteral("Add names first");
inline const QString EnterNameFirst = QStringLiteral("Enter the name of the employee first");
inline const QString LeaveWizardQuestion = QStringLiteral("Leave wizard ?");

inline QString invalidLeaveIncrement(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid leave increment");
}
inline QString invalidHours(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid number of hours");
}
inline QString invalidTariff(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid tariff");
}
inline QString invalidNumber(const QString& text) { return text + QStringLiteral(" is not a valid number"); }
inline QString numberExists(int nommer) { return QStringLiteral("Number %1 already exists").arg(nommer); }
inline QString numberTwiceInList(int nommer)
{
    return QStringLiteral("Number %1 occurs more than once in the list").arg(nommer);
}
inline QString numberOutOfRange(int nommer)
{
    return QStringLiteral("Number %1 cannot be used: employee numbers go from %2 to %3")
        .arg(nommer)
        .arg(LowestEmployeeNumber)
        .arg(HighestEmployeeNumber);
}
// The name list's own texts.
inline QString numberStoredAlready(int nommer) { return QStringLiteral("Nommer %1 bestaan reeds").arg(nommer); }
inline QString removeFromListQuestion(const QString& number)
{
    return QStringLiteral("Verwyder '") + number + QStringLiteral("' uit naamlys ?");
}
// Shown before the reason when an employee could not be written.
inline QString notAddedLead(const QString& name, bool othersAdded)
{
    QString text = QStringLiteral("The employee '") + name + QStringLiteral("' could not be added.");
    if (othersAdded)
        text += QStringLiteral(" The employees added before it stay added and are taken off the list.");
    return text + QLatin1Char('\n');
}

// Opens the data module tables that are closed for one step and closes them again afterwards.
class TablesOpenForStep
{
  public:
    explicit TablesOpenForStep(std::initializer_list<TTable*> tables);
    ~TablesOpenForStep();
    TablesOpenForStep(const TablesOpenForStep&) = delete;
    TablesOpenForStep& operator=(const TablesOpenForStep&) = delete;

  private:
    QList<TTable*> opened;
};

// A page check that failed: the message to show and its icon.
struct Refusal
{
    Dialogs::Kind kind = Dialogs::Kind::Warning;
    QString text;
    bool operator==(const Refusal&) const = default;
};

// What the wizard's pages chose for every employee it writes. The registrations are true for
// "Registered"; the language and the payment method are stored as their texts.
struct Appointment
{
    QString workGroup;
    bool paye = true;
    bool uif = true;
    bool deductFormula = false;
    bool sdl = true;
    QString position;
    double hours = 0;
    double tariff = 0;
    double leaveIncrement = 0;
    QString paymentMethod = QStringLiteral("Kontantuitbetaling");
    QString language = QStringLiteral("Afrikaans");
    QDate inService;
};

// The "Pos" page as typed. An empty figure counts as 0.
struct PositionPage
{
    QString position;
    QString hours;
    QString tariff;
    QString leaveIncrement;
    QString paymentMethod;
};
// Checks the page in the wizard's order and, when it passes, puts its values into `into`.
// Figures are read in the user's number format.
std::optional<Refusal> readPositionPage(const PositionPage& page, Appointment& into);

// One entry of the name list; without a number the employee gets the first free one.
struct NameEntry
{
    std::optional<int> number;
    QString name;
    bool operator==(const NameEntry&) const = default;
};
// "7 Botha J" is number 7 named "Botha J"; "7Botha J" and "Botha J" are names alone.
NameEntry parseNameEntry(const QString& text);

// Whether any employee, also one a filter hides, has `nommer`.
bool numberInUse(TDataSet& employees, int nommer);
// The smallest number from 1 up that no employee has.
int KryOopNommer(TDataSet& employees);

// The last page's checks, before anything is written: the list must not be empty, and a number
// typed must be in range, typed once and free.
std::optional<Refusal> checkNameList(TDataSet& employees, const QList<NameEntry>& entries);
// The single employee's page: a name, and a number that, when typed, is whole, in range and free;
// `number` gets the number typed.
std::optional<Refusal> checkSingleEmployee(TDataSet& employees, const QString& name, const QString& numberText,
                                           std::optional<int>& number);

// Writes one employee under `nommer` into the data module's tables: the employee row, the
// position's duties, the first employment period, the paysheet row and the zero ledger rows. All
// of it in one transaction of the data module's session; on a failure nothing of this employee
// is stored, the open tables show the files again and the error goes on to the caller. Rows left
// under the number by an earlier holder (duties, fingerprints, periods) are deleted first.
void SkryfRekord(TFormdata& d, const Appointment& a, int nommer, const QString& name);

// The order the list is written in, as indexes into it: the entries with a number first, then the
// others, each in list order. So a number handed out never takes one typed further down.
QList<qsizetype> writingOrder(const QList<NameEntry>& entries);

// Writes the list in its writing order, an entry without a number under the first free number
// at its turn. `written` hears of each employee (its index in the list) once it is stored. Stops
// at the first failure (the exception goes on); the employees written before it stay. Returns the
// numbers given, in the order written.
QList<int> writeNameList(TFormdata& d, const Appointment& a, const QList<NameEntry>& entries,
                         const std::function<void(qsizetype index, int nommer)>& written = {});
// The single employee: the number typed, or the first free one. Returns the number given.
int writeSingleEmployee(TFormdata& d, const Appointment& a, const QString& name, std::optional<int> number);

} // namespace employees
