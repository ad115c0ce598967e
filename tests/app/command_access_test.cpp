#include <set>

#include <gtest/gtest.h>

#include "app/command_access.h"
#include "data/main_state.h"
#include "test_dialogs.h"

namespace {

using Kind = Dialogs::Kind;
using C = MainCommand;

// One row per command: its caption, the levels that may use it, and what levels 1 to 5 outside
// them see: the English text (`Eng` set), the Afrikaans text, the dialog kind. Empty texts for a
// silent refusal. Every (command, level) case from -1 to 6 is checked against the row.
struct Row
{
    MainCommand command;
    const char* caption;
    const char* allowedLevels; // "any", or the digits of the allowed levels
    const char* english;
    const char* afrikaans;
    Kind kind;
};

// clang-format off
const Row table[] = {
    {C::SelectPayroll, "&Select a payroll to work in", "any", "", "", Kind::Information},
    {C::CreatePayroll, "C&reate a new payroll", "any", "", "", Kind::Information},
    {C::DeletePayroll, "&Delete a payroll ", "any", "", "", Kind::Information},
    {C::RebuildCorruptData, "&Rebuild corrupt data", "any", "", "", Kind::Information},
    {C::BackupRestore, "&Backup / Restore ", "any", "", "", Kind::Information},
    {C::CloseAndExit, "Close payroll and E&xit ", "any", "", "", Kind::Information},
    {C::FixKeyViolations, "&Fix key violation errors", "any", "", "", Kind::Information},
    {C::BackupHelp, "Backup Help", "any", "", "", Kind::Information},
    {C::CheckForUpdates, "Check for Updates", "any", "", "", Kind::Information},
    {C::MakerWebPage, "", "any", "", "", Kind::Information},
    {C::EnrolmentPersonalData, "&Enrolment + Personal Data", "2345", "Te lae wagwoord", "Te lae wagwoord", Kind::Error},
    {C::ProcessClockData, "&Process Clock Data", "135", "Password too low", "Password too low", Kind::Error},
    {C::WageRun, "&Wage Run + Dismissals", "135", "Password too low", "Password too low", Kind::Error},
    {C::UifDeclaration, "&UIF Declaration", "35", "Te lae wagwoord", "Te lae wagwoord", Kind::Error},
    {C::MonthlyEti, "Monthly ETI", "any", "", "", Kind::Information},
    {C::ExportToExcel, "Export to Excel", "any", "", "", Kind::Information},
    {C::Reports, "Reports", "any", "", "", Kind::Information},
    {C::Irp5Submissions, "&IRP5 / IT3a Submissions", "35", "Te lae wagwoord", "Te lae wagwoord", Kind::Error},
    {C::YearEnd, "&Year End", "5", "Te lae wagwoord", "Te lae wagwoord", Kind::Information},
    {C::CompanyInformation, "Company &Information", "345", "", "", Kind::Information},
    {C::ChangePasswords, "&Change Passwords", "5", "Access level too low", "Toegangsvlak te laag", Kind::Error},
    {C::BackToMainMenu, "&Back to MAIN MENU", "any", "", "", Kind::Information},
    {C::ReportMainSummary, "Main Summary", "1345", "", "", Kind::Information},
    {C::ReportSummaryPerEmployee, "Summary per Employee", "1345", "", "", Kind::Information},
    {C::ReportDetailedEmployee, "Detailed Employee report", "1345", "", "", Kind::Information},
    {C::ReportSummaryPerAccount, "Summary per Account", "1345", "", "", Kind::Information},
    {C::ReportDaysAndHoursWorked, "Days and hours worked", "1345", "", "", Kind::Information},
    {C::ReportDetermineSickLeave, "Determine sick leave", "1345", "", "", Kind::Information},
    {C::ReportAttendanceRegisters, "Attendance Registers", "any", "", "", Kind::Information},
    {C::BlackList, "&Black list", "any", "", "", Kind::Information},
    {C::Feedback, "&Feedback", "any", "", "", Kind::Information},
    {C::ChangeUser, "&Gebruiker verwissel", "any", "", "", Kind::Information},
    {C::PersonnelRecords, "&Personeel rekords", "245", "Te lae wagwoord", "Te lae wagwoord", Kind::Information},
    {C::ManpowerPlanning, "&Beplanning", "45", "Te lae wagwoord", "Te lae wagwoord", Kind::Information},
    {C::InterviewSheets, "&Onderhoudvoering", "45", "Te lae wagwoord", "Te lae wagwoord", Kind::Error},
    {C::Evaluations, "&Evaluering", "45", "Te lae wagwoord", "Te lae wagwoord", Kind::Error},
    {C::ConfidentialRecords, "&Vertroulike inligting", "45", "Te lae wagwoord", "Te lae wagwoord", Kind::Information},
    {C::ConsolidateLoans, "Konsolideer &Lenings", "1345", "Te lae wagwoord", "Te lae wagwoord", Kind::Information},
    {C::Allocations, "&Toedelings", "any", "", "", Kind::Information},
    {C::ServiceContracts, "S&ervice Contracts for employees", "any", "", "", Kind::Information},
    {C::Hours, "Ure", "any", "", "", Kind::Information},
    {C::Register, "Register", "any", "", "", Kind::Information},
};
// clang-format on

bool rowAllows(const Row& row, int level)
{
    const QString levels = QString::fromUtf8(row.allowedLevels);
    if (levels == "any")
        return true;
    return level >= 1 && level <= 5 && levels.contains(QString::number(level));
}

std::string trace(const Row& row, int level, bool eng)
{
    return QStringLiteral("command %1 (\"%2\"), level %3, eng %4")
        .arg(static_cast<int>(row.command))
        .arg(QString::fromUtf8(row.caption))
        .arg(level)
        .arg(eng)
        .toStdString();
}

} // namespace

TEST(CommandAccess, TableCoversEveryCommandOnce)
{
    std::set<int> seen;
    for (const Row& row : table)
        EXPECT_TRUE(seen.insert(static_cast<int>(row.command)).second) << static_cast<int>(row.command);
    EXPECT_EQ(seen.size(), static_cast<size_t>(allMainCommands().size()));
    for (MainCommand c : allMainCommands())
        EXPECT_TRUE(seen.count(static_cast<int>(c))) << static_cast<int>(c);
}

TEST(CommandAccess, EveryCommandAtEveryLevel)
{
    for (const Row& row : table) {
        EXPECT_EQ(commandCaption(row.command), QString::fromUtf8(row.caption));
        for (int level = -1; level <= 6; ++level) {
            for (bool eng : {false, true}) {
                SCOPED_TRACE(trace(row, level, eng));
                const AccessDecision d = checkAccess(row.command, level, eng);
                const bool allowed = rowAllows(row, level);
                EXPECT_EQ(d.allowed, allowed);
                EXPECT_EQ(commandAllowed(row.command, level), allowed);
                if (allowed) {
                    EXPECT_TRUE(d.message.isEmpty());
                    EXPECT_FALSE(d.silent());
                } else {
                    EXPECT_EQ(d.message, QString::fromUtf8(eng ? row.english : row.afrikaans));
                    EXPECT_EQ(d.silent(), QString::fromUtf8(row.english).isEmpty());
                    if (!d.silent()) {
                        EXPECT_EQ(d.kind, row.kind);
                    }
                }
            }
        }
    }
}

// The cases named for the main window, (command, level) -> outcome.
TEST(CommandAccess, BoundaryCases)
{
    struct Case
    {
        MainCommand command;
        int level;
        bool allowed;
        const char* message; // empty: allowed or silent
        Kind kind;
    };
    // clang-format off
    const Case cases[] = {
        {C::WageRun, 2, false, "Password too low", Kind::Error},
        {C::ProcessClockData, 2, false, "Password too low", Kind::Error},
        {C::WageRun, 4, false, "Password too low", Kind::Error},
        {C::WageRun, 1, true, "", Kind::Information},
        {C::EnrolmentPersonalData, 2, true, "", Kind::Information},
        {C::EnrolmentPersonalData, 1, false, "Te lae wagwoord", Kind::Error},
        {C::CompanyInformation, 4, true, "", Kind::Information},
        {C::CompanyInformation, 2, false, "", Kind::Information},
        {C::UifDeclaration, 4, false, "Te lae wagwoord", Kind::Error},
        {C::Irp5Submissions, 3, true, "", Kind::Information},
        {C::YearEnd, 4, false, "Te lae wagwoord", Kind::Information},
        {C::YearEnd, 5, true, "", Kind::Information},
        {C::ChangePasswords, 4, false, "Toegangsvlak te laag", Kind::Error},
        {C::ReportMainSummary, 2, false, "", Kind::Information},
        {C::ReportDetermineSickLeave, 1, true, "", Kind::Information},
        {C::PersonnelRecords, 3, false, "Te lae wagwoord", Kind::Information},
        {C::PersonnelRecords, 2, true, "", Kind::Information},
        {C::Evaluations, 3, false, "Te lae wagwoord", Kind::Error},
        {C::ConsolidateLoans, 2, false, "Te lae wagwoord", Kind::Information},
        {C::MonthlyEti, 1, true, "", Kind::Information},
        {C::BlackList, 0, true, "", Kind::Information},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command) * 10 + c.level);
        const AccessDecision d = checkAccess(c.command, c.level, false);
        EXPECT_EQ(d.allowed, c.allowed);
        EXPECT_EQ(d.message, QString::fromUtf8(c.message));
        if (!d.message.isEmpty()) {
            EXPECT_EQ(d.kind, c.kind);
        }
    }
    EXPECT_EQ(checkAccess(C::ChangePasswords, 4, true).message, "Access level too low");
}

TEST(CommandAccess, ReportKinds)
{
    EXPECT_EQ(commandReportKind(C::ReportMainSummary), 1);
    EXPECT_EQ(commandReportKind(C::ReportSummaryPerEmployee), 2);
    EXPECT_EQ(commandReportKind(C::ReportDetailedEmployee), 3);
    EXPECT_EQ(commandReportKind(C::ReportSummaryPerAccount), 4);
    EXPECT_EQ(commandReportKind(C::ReportDaysAndHoursWorked), 5);
    EXPECT_EQ(commandReportKind(C::ReportDetermineSickLeave), 6);
    EXPECT_EQ(commandReportKind(C::ReportAttendanceRegisters), 0);
    EXPECT_EQ(commandReportKind(C::WageRun), 0);
}

TEST(CommandAccess, RequestShowsTheRefusal)
{
    TestDialogs d;
    EXPECT_FALSE(requestAccess(d, C::WageRun, 2, false));
    EXPECT_TRUE(requestAccess(d, C::WageRun, 3, false));
    EXPECT_FALSE(requestAccess(d, C::CompanyInformation, 1, true)); // silent
    EXPECT_FALSE(requestAccess(d, C::YearEnd, 3, true));
    ASSERT_EQ(d.messages().size(), 2);
    EXPECT_EQ(d.messages()[0].kind, Kind::Error);
    EXPECT_EQ(d.messages()[0].text, "Password too low");
    EXPECT_EQ(d.messages()[1].kind, Kind::Information);
    EXPECT_EQ(d.messages()[1].text, "Te lae wagwoord");
}

TEST(CommandAccess, RequestReadsLevelAndLanguage)
{
    const int savedLevel = AccessLevel;
    const bool savedEng = MainForm()->Eng;
    TestDialogs d;
    AccessLevel = 3;
    MainForm()->Eng = true;
    EXPECT_FALSE(requestAccess(d, C::ChangePasswords));
    MainForm()->Eng = false;
    EXPECT_FALSE(requestAccess(d, C::ChangePasswords));
    AccessLevel = 5;
    EXPECT_TRUE(requestAccess(d, C::ChangePasswords));
    EXPECT_EQ(d.texts(), QStringList({"Access level too low", "Toegangsvlak te laag"}));
    AccessLevel = savedLevel;
    MainForm()->Eng = savedEng;
}
