#pragma once
#include <QList>
#include <QString>

#include "platform/ui/dialogs.h"

// The access rules of the main window's commands: which levels of `AccessLevel` may use each
// command, and what a refused user sees. The main window asks before it opens a module.
//
// The hidden Afrikaans menus use the rules of the buttons they stand for ("&Open" as
// SelectPayroll, "&Sluit" and "&Close Payroll" as BackToMainMenu, "&Herbou data" as
// RebuildCorruptData, "&Nuwe" as CreatePayroll, "&Uitwis" as DeletePayroll, "Ui&tgang" as
// CloseAndExit, "&Doen Salarisse en Lone" as WageRun, "&Joernale en IRP5's" as UifDeclaration,
// "&Wagwoorde" as ChangePasswords, "&Jaarafsluiting" as YearEnd, the company setup item as
// CompanyInformation, "&Indiensneming en ontslag" as EnrolmentPersonalData).
enum class MainCommand {
    // Start panel (no payroll open).
    SelectPayroll,      // "&Select a payroll to work in"
    CreatePayroll,      // "C&reate a new payroll"
    DeletePayroll,      // "&Delete a payroll "
    RebuildCorruptData, // "&Rebuild corrupt data"
    BackupRestore,      // "&Backup / Restore "
    CloseAndExit,       // "Close payroll and E&xit "
    FixKeyViolations,   // "&Fix key violation errors"
    BackupHelp,         // "Backup Help"
    CheckForUpdates,    // link "Check for Updates"
    MakerWebPage,       // link to the maker's web page

    // Payroll panel, in screen order.
    EnrolmentPersonalData, // "&Enrolment + Personal Data"
    ProcessClockData,      // "&Process Clock Data"
    WageRun,               // "&Wage Run + Dismissals"
    UifDeclaration,        // "&UIF Declaration"
    MonthlyEti,            // "Monthly ETI"
    ExportToExcel,         // "Export to Excel"
    Reports,               // "Reports" (pops up the report menu)
    Irp5Submissions,       // "&IRP5 / IT3a Submissions"
    YearEnd,               // "&Year End"
    CompanyInformation,    // "Company &Information"
    ChangePasswords,       // "&Change Passwords"
    BackToMainMenu,        // "&Back to MAIN MENU"

    // Menu bar and the pop-up menu of "Reports".
    ReportMainSummary,          // "Main Summary", ReportKind 1
    ReportSummaryPerEmployee,   // "Summary per Employee", ReportKind 2
    ReportDetailedEmployee,     // "Detailed Employee report", ReportKind 3
    ReportSummaryPerAccount,    // "Summary per Account", ReportKind 4
    ReportDaysAndHoursWorked,   // "Days and hours worked", ReportKind 5
    ReportDetermineSickLeave,   // "Determine sick leave", ReportKind 6
    ReportAttendanceRegisters,  // "Attendance Registers"
    BlackList,                  // "&Black list"
    Feedback,                   // "&Feedback"

    // Commands that exist but are not offered (button / menu).
    ChangeUser,          // "User" / "&Gebruiker verwissel"
    PersonnelRecords,    // "Rekords" / "&Personeel rekords"
    ManpowerPlanning,    // "Beplan" / "&Beplanning"
    InterviewSheets,     // "Onderhoud" / "&Onderhoudvoering"
    Evaluations,         // "Evalueer" / "&Evaluering"
    ConfidentialRecords, // "Vertroulik" / "&Vertroulike inligting"
    ConsolidateLoans,    // "Konsol" / "Konsolideer &Lenings"
    Allocations,         // "Toedeling" / "&Toedelings"
    ServiceContracts,    // "S&ervice Contracts for employees" / "&Dienskontrakte"
    Hours,               // "Ure"
    Register,            // "Register"
};

// Every command, in declaration order.
const QList<MainCommand>& allMainCommands();

// The caption of the command's button or menu item (for the hidden commands, the menu item).
QString commandCaption(MainCommand command);

// The `ReportKind` a report item sets (1 to 6), 0 for every other command.
int commandReportKind(MainCommand command);

// Whether `level` may use the command. Levels outside 1 to 5 may use only the open commands.
bool commandAllowed(MainCommand command, int level);

struct AccessDecision
{
    bool allowed = true;
    QString message; // empty when allowed or refused silently
    Dialogs::Kind kind = Dialogs::Kind::Information;

    bool silent() const { return !allowed && message.isEmpty(); }
};

// The decision for `level`; `eng` chooses the English text where a command has both.
AccessDecision checkAccess(MainCommand command, int level, bool eng);

// Shows a refusal's message through `dialogs` and returns whether the command may go on.
bool requestAccess(Dialogs& dialogs, MainCommand command, int level, bool eng);
// As above for the logged-in user (`AccessLevel`) and the window's language (`MainForm()->Eng`).
bool requestAccess(Dialogs& dialogs, MainCommand command);
