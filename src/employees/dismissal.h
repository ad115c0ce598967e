#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The dismissal of the data module's current employee (Table12): the employment period closed in
// "Ontslag.db", the employee made inactive with the new service status for the electronic UIF
// declaration, and the employee's paysheet row removed.
namespace employees {

// The new service status, in the order offered; the chosen entry is stored whole.
inline const QStringList UifDismissalReasons = {
    QStringLiteral("02 = Deceased"),
    QStringLiteral("03 = Retired"),
    QStringLiteral("04 = Dismissed"),
    QStringLiteral("05 = Contract expired"),
    QStringLiteral("06 = Resigned"),
    QStringLiteral("07 = Constructive dismissal"),
    QStringLiteral("08 = Insolvency/Liquidation"),
    QStringLiteral("09 = Maternity/Adoption"),
    QStringLiteral("10 = Illness/Medical boarded"),
    QStringLiteral("11 = Retrenched/Staff reduction"),
    QStringLiteral("12 = Transfer to another Branch"),
    QStringLiteral("13 = Absconded"),
    QStringLiteral("14 = Business closed"),
    QStringLiteral("15 = Death of Domestic Employer"),
    QStringLiteral("16 = Voluntary severance package"),
    QStringLiteral("17 = Reduced Work Time"),
    QStringLiteral("18 = Commissioning Parental"),
    QStringLiteral("19 = Parental Leave"),
};
// The reasons the employment-equity termination statistics count.
inline const QStringList EquityDismissalReasons = {
    QStringLiteral("Resignation"),
    QStringLiteral("Non-renewal of contract"),
    QStringLiteral("Operational requirement"),
    QStringLiteral("Misconduct"),
    QStringLiteral("Incapacity"),
    QStringLiteral("Other"),
};

// After the employee's Van & voorletters.
inline const QString DismissalQuestion = QStringLiteral(
    " word ontslaan - is u seker? . Die persoon se betaall\u00eaer word verwyder en op onaktief gestel. Die "
    "ontslagdatum sal geag word as vandag se datum maar kan geredigeer word.");
inline const QString DismissalDone = QStringLiteral(" se betaall\u00eaer is verwyder");
// An active employee needs a new service status: the UIF declaration reads it.
inline const QString NoUifReasonMessage =
    QStringLiteral("Kies eers die nuwe diensstatus vir die elektroniese WVF deklarasie");

struct DismissalChoice
{
    QDate date;           // Ontslagdatum
    QString uifReason;    // an entry of UifDismissalReasons, or empty
    QString equityReason; // an entry of EquityDismissalReasons, or empty
};

// "&Ontslaan". An "Aktief" employee without a UIF reason gets NoUifReasonMessage (error) and
// nothing else. Then DismissalQuestion (warning, Yes/No); on No nothing changes. For an "Aktief"
// employee the last employment period (a new one when there is none) gets the date and both
// reasons, and the employee record Diensstatus (the UIF reason cut to 30), "Onaktief" and
// Terminated; an employee already inactive keeps both as they are. Then the paysheet row goes:
// while EmployeeFormFromPaysheet is set the current paysheet row, being this employee's; else
// the row of the employee's number, when there is one. Finally DismissalDone (information).
// All in one transaction of d.Session1: a refusal (the paysheet's delete rule at the user's level)
// or any failure changes nothing, leaves the open tables showing the files as they are, and goes
// to the caller. True when dismissed.
bool dismissEmployee(TFormdata& d, Dialogs& dialogs, const DismissalChoice& choice);

} // namespace employees
