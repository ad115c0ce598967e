// Renumbering all of 2,000 employees over the tables the employee form has open: twelve posted
// periods with a paysheet history row of everyone in each, 24 payment-history rows, two ledger
// balances with twelve entries each and twelve leave rows per employee, two work groups. The whole
// run must stay under a minute and leave every employee with all their rows.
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
#include "employees/renumbering.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(2'000, 60);
const int kPeriods = bench::size(12, 3);
constexpr double kAllowedSeconds = 60.0;

// The tables filled, made by the tests' builder before the templates of the rest are written.
void fill(const QString& folder)
{
    using bench::Rows;
    Rows items, employees, sheets, periods, history, payments, balances, entries, leave, stints;
    const Rows groups = {{{"Werkspan", "Span A"}}, {{"Werkspan", "Span B"}}};
    for (int no : {1, 11, 12})
        items.append({{"No", no}});
    for (int p = 1; p <= kPeriods; ++p)
        periods.append({{"Periodenr", p}, {"Opdateer", "JA"}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append({{"Nommer", n},
                          {"Van & voorletters", QStringLiteral("Werknemer %1").arg(n)},
                          {"Werkspan", n % 2 ? "Span A" : "Span B"},
                          {"Aktief", n % 10 ? "Aktief" : "Onaktief"}});
        sheets.append({{"Nommer", n}, {"Naam", QStringLiteral("Werknemer %1").arg(n)}});
        stints.append({{"Nommer", n}, {"Indiensdatum", QDate(2020, 3, 1)}});
        for (int item : {11, 12})
            balances.append({{"Klok", n}, {"Rekening", item}, {"Balans", 0}});
    }
    for (int p = 1; p <= kPeriods; ++p)
        for (int n = 1; n <= kEmployees; ++n) {
            history.append({{"Periode", p}, {"Nommer", n}});
            payments.append({{"Klok", n}, {"Rekening", 1}, {"Periode", p}, {"Krediet", 900}});
            payments.append({{"Klok", n}, {"Rekening", 11}, {"Periode", p}, {"Debiet", 90}});
            for (int item : {11, 12})
                entries.append({{"Klok", n}, {"Rekening", item}, {"Krediet", 10}});
            leave.append({{"KlokNr", n}, {"Inkrement", 1.25}});
        }
    bench::buildPayroll(folder, {{"REKENING.DB", items},  {"AANSTEL.DB", employees}, {"BSTAAT.DB", sheets},
                                 {"PERIODES.DB", periods}, {"Bstaat1.DB", history},  {"Trsaksie.DB", payments},
                                 {"SKULD1.DB", balances},  {"SKULD2.DB", entries},   {"LEAVE.DB", leave},
                                 {"Ontslag.db", stints},   {"WSPAN.DB", groups}});
    catalogue::writeMissingTemplates(folder);
}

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

// Rows whose number no employee has, in the tables filled.
int strays(TFormdata& fd)
{
    QSet<int> numbers;
    {
        Opened a(fd, "AANSTEL.DB");
        for (a.t.First(); !a.t.Eof(); a.t.Next())
            numbers.insert(a.t.FieldByName("Nommer").AsInteger());
    }
    int left = 0;
    const std::pair<const char*, const char*> tables[] = {{"BSTAAT.DB", "Nommer"}, {"Bstaat1.DB", "Nommer"},
                                                          {"Trsaksie.DB", "Klok"},  {"SKULD1.DB", "Klok"},
                                                          {"SKULD2.DB", "Klok"},    {"LEAVE.DB", "KlokNr"},
                                                          {"Ontslag.db", "Nommer"}};
    for (const auto& [file, field] : tables) {
        Opened a(fd, file);
        TField& f = a.t.FieldByName(QLatin1String(field));
        for (a.t.First(); !a.t.Eof(); a.t.Next())
            if (!numbers.contains(f.AsInteger()))
                ++left;
    }
    return left;
}

// Active employees end at 1 upward, group A first; the inactive ones from 5001.
bool renumbered(TFormdata& fd)
{
    Opened a(fd, "AANSTEL.DB");
    int active = 0, inactive = 0;
    for (a.t.First(); !a.t.Eof(); a.t.Next())
        (a.t.FieldByName("Aktief").AsString() == "Aktief" ? active : inactive)++;
    Opened b(fd, "AANSTEL.DB");
    return b.t.FindKey({1}) && b.t.FindKey({active}) && b.t.FindKey({5000 + inactive}) && !b.t.FindKey({active + 1});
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
    AccessLevel = 5;

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    dialogs.expectPassword("Enter Pawsword", QStringLiteral("7519"));
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("rugsteun gedoen"), Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, QStringLiteral("Gaan voort?"), Dialogs::Answer::Yes);

    double seconds = 0;
    bool done = false;
    employees::runEmployeeForm(fd, [&] {
        fd.Table12.SetIndexName(QStringLiteral("SNumeries"));
        const auto start = Clock::now();
        done = employees::renumberAllEmployees(fd, dialogs);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    const int left = strays(fd);
    const bool right = renumbered(fd);
    const bool ok = done && right && left == 0 && bench::inTime(seconds < kAllowedSeconds) && dialogs.failures().isEmpty();
    std::printf("renumbering all %d employees, %d periods: %.2f s (allowed %.0f), %d rows astray: %s\n", kEmployees,
                kPeriods, seconds, kAllowedSeconds, left, ok ? "ok" : (seconds < kAllowedSeconds ? "WRONG" : "TOO SLOW"));
    if (!dialogs.texts().isEmpty())
        std::printf("%s\n", qPrintable(dialogs.texts().join(QStringLiteral("; "))));
    setDialogs(nullptr);
    fd.closeAll();
    SetFormdata(nullptr);
    return ok ? 0 : 1;
}
