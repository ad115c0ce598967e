/*
 * Decides from one constant table which access levels may use a main-window command, and what a
 * refused user gets to see. Caption, report number and permission are all looked up through
 * `ruleOf`, so a command's behaviour is changed in its row and nowhere else. `checkAccess` turns a
 * row and a level into a decision without showing anything, and `requestAccess` puts that decision
 * on screen and passes on the yes or no. The short `requestAccess` reads the current level and
 * language at each call, so it needs a main window to exist.
 */
#include "app/command_access.h"

#include <cstddef>
#include <initializer_list>

#include "data/language.h"
#include "data/main_state.h"

namespace {

using Kind = Dialogs::Kind;

// Levels as bits: bit n set when level n may use the command.
constexpr unsigned levels(std::initializer_list<int> list)
{
    // Bit 0 stays clear unless 0 is listed: levels({1, 3, 5}) gives 2 + 8 + 32 = 42. An entry must
    // be smaller than the number of bits in `unsigned`, since a wider shift is undefined.
    unsigned mask = 0;
    for (int l : list)
        mask |= 1u << l;
    return mask;
}
// Stands for "no check at all" and is compared as a whole value in `commandAllowed`. It is not the
// same as levels({1, 2, 3, 4, 5}), which is 62 and still refuses levels outside 1 to 5.
constexpr unsigned AnyLevel = ~0u;

// One row of the table, filled by position, so the order of the fields must match the rows in
// `ruleOf`.
struct Rule
{
    MainCommand command;
    const char* caption;
    unsigned allowed;
    // This pointer alone decides whether a refusal is silent, so both texts are set or both are
    // null.
    const char* english; // the refusal with `Eng` set; null for a silent refusal
    const char* afrikaans; // the refusal without `Eng`
    // Matters on screen only for a row with a refusal text; in the other rows it is just a filler.
    Kind kind;
    int reportKind;
};

// Rows that use these constants carry the same one in both language columns, so their refusal
// reads the same whatever `Eng` says. Only ChangePasswords has two different texts.
constexpr const char* TeLae = "Te lae wagwoord";
constexpr const char* TooLow = "Password too low";

// Finds the row by its command, not by its position, so rows may be reordered freely. The table is
// static, and the returned reference stays valid after the call. The assert ties the number of
// rows to Register's value plus one: Register has to stay the last command, and a command added
// before it does not compile until the table grows by a row.
const Rule& ruleOf(MainCommand command)
{
    // clang-format off
    static const Rule rules[] = {
        {MainCommand::SelectPayroll, "&Select a payroll to work in", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::CreatePayroll, "C&reate a new payroll", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::DeletePayroll, "&Delete a payroll ", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::RebuildCorruptData, "&Rebuild corrupt data", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::BackupRestore, "&Backup / Restore ", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::CloseAndExit, "Close payroll and E&xit ", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::FixKeyViolations, "&Fix key violation errors", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::BackupHelp, "Backup Help", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::CheckForUpdates, "Check for Updates", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::MakerWebPage, "", AnyLevel, nullptr, nullptr, Kind::Information, 0},

        {MainCommand::EnrolmentPersonalData, "&Enrolment + Personal Data", levels({2, 3, 4, 5}), TeLae, TeLae, Kind::Error, 0},
        {MainCommand::ProcessClockData, "&Process Clock Data", levels({1, 3, 5}), TooLow, TooLow, Kind::Error, 0},
        {MainCommand::WageRun, "&Wage Run + Dismissals", levels({1, 3, 5}), TooLow, TooLow, Kind::Error, 0},
        {MainCommand::UifDeclaration, "&UIF Declaration", levels({3, 5}), TeLae, TeLae, Kind::Error, 0},
        {MainCommand::MonthlyEti, "Monthly ETI", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::ExportToExcel, "Export to Excel", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::Reports, "Reports", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::Irp5Submissions, "&IRP5 / IT3a Submissions", levels({3, 5}), TeLae, TeLae, Kind::Error, 0},
        {MainCommand::YearEnd, "&Year End", levels({5}), TeLae, TeLae, Kind::Information, 0},
        {MainCommand::CompanyInformation, "Company &Information", levels({3, 4, 5}), nullptr, nullptr, Kind::Information, 0},
        {MainCommand::ChangePasswords, "&Change Passwords", levels({5}), "Access level too low", "Toegangsvlak te laag", Kind::Error, 0},
        {MainCommand::BackToMainMenu, "&Back to MAIN MENU", AnyLevel, nullptr, nullptr, Kind::Information, 0},

        {MainCommand::ReportMainSummary, "Main Summary", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 1},
        {MainCommand::ReportSummaryPerEmployee, "Summary per Employee", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 2},
        {MainCommand::ReportDetailedEmployee, "Detailed Employee report", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 3},
        {MainCommand::ReportSummaryPerAccount, "Summary per Account", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 4},
        {MainCommand::ReportDaysAndHoursWorked, "Days and hours worked", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 5},
        {MainCommand::ReportDetermineSickLeave, "Determine sick leave", levels({1, 3, 4, 5}), nullptr, nullptr, Kind::Information, 6},
        {MainCommand::ReportAttendanceRegisters, "Attendance Registers", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::BlackList, "&Black list", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::Feedback, "&Feedback", AnyLevel, nullptr, nullptr, Kind::Information, 0},

        {MainCommand::ChangeUser, "&Gebruiker verwissel", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::PersonnelRecords, "&Personeel rekords", levels({2, 4, 5}), TeLae, TeLae, Kind::Information, 0},
        {MainCommand::ManpowerPlanning, "&Beplanning", levels({4, 5}), TeLae, TeLae, Kind::Information, 0},
        {MainCommand::InterviewSheets, "&Onderhoudvoering", levels({4, 5}), TeLae, TeLae, Kind::Error, 0},
        {MainCommand::Evaluations, "&Evaluering", levels({4, 5}), TeLae, TeLae, Kind::Error, 0},
        {MainCommand::ConfidentialRecords, "&Vertroulike inligting", levels({4, 5}), TeLae, TeLae, Kind::Information, 0},
        {MainCommand::ConsolidateLoans, "Konsolideer &Lenings", levels({1, 3, 4, 5}), TeLae, TeLae, Kind::Information, 0},
        {MainCommand::Allocations, "&Toedelings", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::ServiceContracts, "S&ervice Contracts for employees", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::Hours, "Ure", AnyLevel, nullptr, nullptr, Kind::Information, 0},
        {MainCommand::Register, "Register", AnyLevel, nullptr, nullptr, Kind::Information, 0},
    };
    // clang-format on
    static_assert(sizeof(rules) / sizeof(rules[0]) == static_cast<std::size_t>(MainCommand::Register) + 1);
    for (const Rule& rule : rules) {
        if (rule.command == command)
            return rule;
    }
    return rules[0]; // not reached: every command has its rule

}

} // namespace

// The text is returned as the table has it, "&" marks and trailing spaces included; for
// MakerWebPage it is empty.
QString commandCaption(MainCommand command)
{
    return QString::fromUtf8(ruleOf(command).caption);
}

int commandReportKind(MainCommand command)
{
    return ruleOf(command).reportKind;
}

bool commandAllowed(MainCommand command, int level)
{
    const unsigned allowed = ruleOf(command).allowed;
    // Tested before the range check, so an open command is granted even for a level such as 0 or
    // 9.
    if (allowed == AnyLevel)
        return true;
    // Also keeps the shift below defined, as a negative or too large level must not reach it.
    if (level < 1 || level > 5)
        return false;
    // For WageRun the mask is 42: level 3 gives 42 & 8 = 8 and is allowed, level 2 gives 42 & 4 =
    // 0 and is refused.
    return (allowed & (1u << level)) != 0;
}

// Has no side effects, so it can be asked without a dialog appearing.
AccessDecision checkAccess(MainCommand command, int level, bool eng)
{
    const Rule& rule = ruleOf(command);
    AccessDecision decision;
    decision.allowed = commandAllowed(command, level);
    decision.kind = rule.kind;
    // The message stays empty for an allowed command and for a row without a text;
    // `AccessDecision::silent` tells these two apart by `allowed`.
    if (!decision.allowed && rule.english)
        decision.message =
            byLanguage(eng, QString::fromUtf8(rule.english), QString::fromUtf8(rule.afrikaans));
    return decision;
}

bool requestAccess(Dialogs& dialogs, MainCommand command, int level, bool eng)
{
    const AccessDecision decision = checkAccess(command, level, eng);
    // A silent refusal shows nothing but still returns false. CompanyInformation at level 1 is
    // such a case: its mask is 8 + 16 + 32 = 56, and 56 & 2 = 0.
    if (!decision.allowed && !decision.message.isEmpty())
        dialogs.message(decision.kind, decision.message);
    return decision.allowed;
}

bool requestAccess(Dialogs& dialogs, MainCommand command)
{
    // Both values are read afresh here, so a change of user or language counts from the next
    // command on.
    return requestAccess(dialogs, command, AccessLevel, MainForm()->Eng);
}
