#pragma once
#include <QString>

class Dialogs;
class TFormdata;
class TTable;

// The personnel records' calculations over the data module's tables: AANSTEL.DB (Table12) and
// its details PLIGTE.DB (Table35), KURSUSSE.DB (Table33), VORDER.DB (Table32) and LEAVE.DB
// (Table34), which follow the employee through DataSource12; the leave dates BPerDatum and
// EPerDatum come from the company record (Tablemagt). The tables are open and AANSTEL.DB's
// controls released, so the details follow the walk. Each walk starts at the first employee and
// writes inside one transaction of d.Session1: a failure leaves the tables as they were and goes
// on to the caller.
namespace employees {

inline const QString ConsolidateQuestionAfrikaans = QStringLiteral("Konsolideer verlof met datum soos ingelees ?");
inline const QString ConsolidateQuestionEnglish = QStringLiteral("Consolidate leave between dates ?");
inline const QString ConsolidatedReasonAfrikaans = QStringLiteral("Gekonsolideer");
inline const QString ConsolidatedReasonEnglish = QStringLiteral("Consolidated");
inline const QString RemoveQuestionAfrikaans =
    QStringLiteral("Werknemer word ontslaan - verwyder alle rekords op die blad ?");
inline const QString RemoveQuestionEnglish = QStringLiteral("Employee detail is going to be removed - continue ?");
inline const QString RemoveLastWarningAfrikaans =
    QStringLiteral("LAASTE WAARSKYWING - verwyder alle rekords op die blad ?");
inline const QString RemoveLastWarningEnglish = QStringLiteral("LAST WARNING - continue ?");

// Every employee's Benutting := the sum of Subtot over the employee's duties / 60 (hours per
// pay period; 0 without duties).
void computeUtilisation(TFormdata& d);

// The leave calculators: every employee's Verlofopgehoop, BV, OV, SV, MV and ASV := the sums of
// Inkrement, BV, OV, SV, MV and ASV over the employee's leave rows; `betweenDates` (calculator A)
// counts only the rows whose BDatum is on or after BPerDatum and whose EDatum is on or before
// EPerDatum, otherwise (B) every row counts. No rows give zeros.
void totalLeave(TFormdata& d, bool betweenDates);

// "Verwyder geskiedenis tussen datums hieronder.": asks ConsolidateQuestion* (warning, Yes/No);
// on Yes, for every employee the leave rows within the dates (as calculator A takes them) are
// summed and deleted, and one row of the sums from BPerDatum to EPerDatum with the reason
// ConsolidatedReason* appended, also for an employee without such rows. All or nothing. True
// when it ran.
bool consolidateLeave(TFormdata& d, Dialogs& dialogs, bool eng);

// "Ontslag": asks RemoveQuestion* and then RemoveLastWarning* (warnings, Yes/No); on two Yes the
// current employee's promotions, courses, leave rows and duties are deleted, in that order and
// all or nothing. The employee record stays. True when it ran.
bool removeEmployeeRecords(TFormdata& d, Dialogs& dialogs, bool eng);

// The right-click items "Begindatum is vandag se datum" / "Einddatum is vandag se datum": today
// (the program's clock) into `field` of the company record, posted.
void setCompanyDateToday(TTable& company, const QString& field);

} // namespace employees
