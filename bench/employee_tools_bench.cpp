// The employee data tools over 5,000 employees with the tables the employee form has open: a copy
// to everyone must stay under 2 s, and merging 100 employees captured twice (each with leave,
// history and an employment period) under 10 s, leaving every row with an employee.
#include <chrono>
#include <cstdio>

#include <QSet>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "employees/employee_tools.h"
#include "employees/enrolment.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(5'000, 100);
const int kDuplicates = bench::size(100, 10);
constexpr double kCopySeconds = 2.0;
constexpr double kConsolidationSeconds = 10.0;

// A table of the payroll in the data module's session.
struct Opened
{
    Opened(TFormdata& fd, const char* file)
    {
        t.SetDatabaseName(fd.Table12.DatabaseName());
        t.SetTableName(QLatin1String(file));
        t.SetSessionName(fd.Session1.SessionName());
        t.Open();
    }
    ~Opened() { t.Close(); }
    TTable t;
};

QString idOf(int n) { return QStringLiteral("%1").arg(8000000000000LL + n); }

// Employees 1 to 5,000, each with a paysheet row until the duplicates: employees 4,901 to 5,000
// carry the identity numbers of employees 1 to 100 and have no paysheet row of their own. Made by
// the tests' builder before the templates of the rest are written.
void fill(const QString& folder)
{
    using bench::Rows;
    Rows employees, sheets, leave, history, stints, items;
    for (int no : {1, 11})
        items.append({{"No", no}});
    for (int n = 1; n <= kEmployees; ++n) {
        const bool duplicate = n > kEmployees - kDuplicates;
        employees.append({{"Nommer", n},
                          {"Van & voorletters", QStringLiteral("Werknemer %1").arg(n)},
                          {"Aktief", "Aktief"},
                          {"ID nommer", idOf(duplicate ? n - (kEmployees - kDuplicates) : n)}});
        if (!duplicate)
            sheets.append({{"Nommer", n}, {"Naam", QStringLiteral("Werknemer %1").arg(n)}});
        stints.append({{"Nommer", n}, {"Indiensdatum", QDate(2020, 3, 1)}});
        for (int k = 0; k < 3; ++k) {
            leave.append({{"KlokNr", n}, {"Inkrement", 1.25}});
            history.append({{"Klok", n}, {"Rekening", 1}, {"Periode", 1}, {"Krediet", 900}});
        }
    }
    bench::buildPayroll(folder, {{"AANSTEL.DB", employees},
                                 {"BSTAAT.DB", sheets},
                                 {"LEAVE.DB", leave},
                                 {"Trsaksie.DB", history},
                                 {"Ontslag.db", stints},
                                 {"REKENING.DB", items},
                                 {"PERIODES.DB", {{{"Periodenr", 1}, {"Opdateer", "JA"}}}}});
    catalogue::writeMissingTemplates(folder);
}

int strays(TFormdata& fd)
{
    QSet<int> numbers;
    {
        Opened a(fd, "AANSTEL.DB");
        for (a.t.First(); !a.t.Eof(); a.t.Next())
            numbers.insert(a.t.FieldByName("Nommer").AsInteger());
    }
    int left = 0;
    const std::pair<const char*, const char*> tables[] = {
        {"BSTAAT.DB", "Nommer"}, {"LEAVE.DB", "KlokNr"}, {"Trsaksie.DB", "Klok"}, {"Ontslag.db", "Nommer"}};
    for (const auto& [file, field] : tables) {
        Opened a(fd, file);
        TField& f = a.t.FieldByName(QLatin1String(field));
        for (a.t.First(); !a.t.Eof(); a.t.Next())
            if (!numbers.contains(f.AsInteger()) || f.AsInteger() >= employees::FirstMovedNumber)
                ++left;
    }
    return left;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    fill(dir.path());
    ProgramFolder = dir.path();
    TFormdata fd;
    SetFormdata(&fd);
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    dialogs.expect(Dialogs::Kind::Information, QStringLiteral("Copy work address"), Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("must not exceed 9999"), Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("made a backup"), Dialogs::Answer::Yes);

    double copySeconds = 0, mergeSeconds = 0;
    bool copied = false;
    employees::ConsolidationResult merged;
    employees::runEmployeeForm(fd, [&] {
        fd.Table12.SetIndexName(QStringLiteral("Numeries"));
        fd.Table12.First();
        auto start = Clock::now();
        copied = employees::runForAllTool(fd, dialogs, employees::ForAllTool::WorkAddress, QDate(2026, 1, 1));
        copySeconds = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        merged = employees::consolidateSameId(fd, dialogs);
        mergeSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    const int left = strays(fd);
    const bool ok = copied && merged.moved.size() == kDuplicates && merged.untouched.isEmpty() && left == 0 &&
                    bench::inTime(copySeconds < kCopySeconds && mergeSeconds < kConsolidationSeconds) && dialogs.failures().isEmpty();
    std::printf("copy to %d employees: %.2f s (allowed %.0f); consolidating %d of them: %.2f s (allowed %.0f), %d rows "
                "astray: %s\n",
                kEmployees, copySeconds, kCopySeconds, kDuplicates, mergeSeconds, kConsolidationSeconds, left,
                ok ? "ok" : "FAILED");
    setDialogs(nullptr);
    fd.closeAll();
    SetFormdata(nullptr);
    return ok ? 0 : 1;
}
