#pragma once
#include <QDate>
#include <QString>

#include "data/screens.h"

class Dialogs;
class TFormdata;

// The preparation of the payroll run screen: the period checks, the screen's tables opened, and
// what is closed after it.
namespace paysheet {

// The two commands that open the payroll run screen.
enum class RunScreen {
    WageRun,       // "&Wage Run + Dismissals": the screen shown
    ClockDownload, // "&Process Clock Data": the screen hidden, the clock download form shown
};

inline const QString NoPaysheets = QStringLiteral("No paysheets available - please enrol employees");
inline const QString NoEmployees = QStringLiteral("No available employees - please enrol employees");
inline const QString EmptyPeriodDatesEnglish =
    QStringLiteral("The company's period dates are empty - please enter them under Company Information");
inline const QString EmptyPeriodDatesAfrikaans =
    QStringLiteral("Die maatskappy se periodedatums is leeg - vul dit in onder Company Information");
inline const QString FebruaryYearEnd = QStringLiteral("After updating FEBRUARY, a YEAR END procedure is required.");
inline const QString MarchYearEnd =
    QStringLiteral("Please make sure that a YEAR END has been done for the period ending FEB. ");
inline const QString MarchTaxTables =
    QStringLiteral("New taxtables should be used, when PROCESS, make sure the latest is selected");

// "The current period is: <begin> to <end>.  If this period ..." in the user's short date format.
QString currentPeriodMessage(const QDate& begin, const QDate& end);

// The checks and tables before the payroll run screen opens: period 1 made from the company's
// period dates when the payroll has no period yet, the paysheet required, the screen's tables
// opened (Kodes.db from `dataFolder`), the current period's dates copied into the company
// record and, for the wage run, the period messages shown. False when it stopped: the message
// is shown and the tables it opened are closed again.
bool preparePayrollRun(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder);

// After the screen: the three payment queries and the company record closed.
void finishPayrollRun(TFormdata& d);

// A screen opened before another computer closed its period shows a period that is gone: when
// FIRMA.DB, read afresh, holds another Periode than `shown`, the one the screen shows, the
// screen's tables read their files again (a row being edited is dropped) and the clerk is told
// which period the screen shows now; true then. A company file that cannot be read now says
// nothing: the posting and the close check the period again themselves.
bool catchUpWithClosedPeriod(TFormdata& d, Dialogs& dialogs, int shown);

// preparePayrollRun, then `form` (the screen, or the clock download over the hidden screen),
// then finishPayrollRun. False when the checks stopped it and `form` did not run.
bool runPayrollScreen(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder,
                      const Screen::Show& form);

} // namespace paysheet
