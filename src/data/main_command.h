#pragma once
#include <QList>

// The main window's commands, below every subsystem, which registers the screens of its commands
// by these names (data/screens.h); the access rules are the application's (app/command_access.h).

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
    ReportMainSummary,         // "Main Summary", ReportKind 1
    ReportSummaryPerEmployee,  // "Summary per Employee", ReportKind 2
    ReportDetailedEmployee,    // "Detailed Employee report", ReportKind 3
    ReportSummaryPerAccount,   // "Summary per Account", ReportKind 4
    ReportDaysAndHoursWorked,  // "Days and hours worked", ReportKind 5
    ReportDetermineSickLeave,  // "Determine sick leave", ReportKind 6
    ReportAttendanceRegisters, // "Attendance Registers"
    BlackList,                 // "&Black list"
    Feedback,                  // "&Feedback"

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
