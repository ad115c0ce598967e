// Removal of 100 marked persons from 2,000 employees over the tables the employee form has open:
// twelve posted periods with a paysheet history row of everyone in each, 24 payment-history
// rows, two ledger balances with twelve entries each and twelve leave rows per employee. The
// whole run must stay under 10 seconds and leave no row of the removed numbers.
#include <chrono>
#include <cstdio>

#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_removal.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kEmployees = bench::size(2'000, 100);
const int kPeriods = bench::size(12, 3);
constexpr int kMarkEvery = 20; // 100 marked persons
constexpr double kAllowedSeconds = 10.0;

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

// The tables filled, made by the tests' builder before the templates of the rest are written.
void fill(const QString& folder)
{
    using bench::Rows;
    Rows items, employees, sheets, periods, history, payments, balances, entries, leave, stints;
    for (int no : {1, 11, 12})
        items.append({{"No", no}});
    for (int p = 1; p <= kPeriods; ++p)
        periods.append({{"Periodenr", p}, {"Opdateer", "JA"}});
    for (int n = 1; n <= kEmployees; ++n) {
        employees.append(
            {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werknemer %1").arg(n)}, {"Aktief", "Aktief"}});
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
                                 {"Ontslag.db", stints}});
    catalogue::writeMissingTemplates(folder);
}

// Rows left of the removed numbers in the tables filled.
int leftOver(TFormdata& fd)
{
    int left = 0;
    const std::pair<const char*, const char*> tables[] = {{"AANSTEL.DB", "Nommer"}, {"BSTAAT.DB", "Nommer"},
                                                          {"Bstaat1.DB", "Nommer"}, {"Trsaksie.DB", "Klok"},
                                                          {"SKULD1.DB", "Klok"},    {"SKULD2.DB", "Klok"},
                                                          {"LEAVE.DB", "KlokNr"},   {"Ontslag.db", "Nommer"}};
    for (const auto& [file, field] : tables) {
        Opened a(fd, file);
        TField& f = a.t.FieldByName(QLatin1String(field));
        for (a.t.First(); !a.t.Eof(); a.t.Next())
            if (f.AsInteger() % kMarkEvery == 0)
                ++left;
    }
    return left;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    fill(dir.path());
    TFormdata fd;
    SetFormdata(&fd);
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    AccessLevel = 5;

    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    QList<int> marked;
    for (int n = kMarkEvery; n <= kEmployees; n += kMarkEvery)
        marked << n;
    dialogs.expect(Dialogs::Kind::Warning, employees::RemoveMarkedQuestion, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Warning, employees::RemoveMarkedLastWarning, Dialogs::Answer::Yes);

    double seconds = 0;
    bool whole = false;
    employees::runEmployeeForm(fd, [&] {
        fd.Table12.SetIndexName(QStringLiteral("SNumeries"));
        const auto start = Clock::now();
        whole = employees::removeMarkedEmployees(fd, dialogs, marked, [&] {
            return employees::removeCurrentEmployee(fd, dialogs, employees::EveryRemovalGroup);
        });
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    const int left = leftOver(fd);
    const bool ok = whole && left == 0 && bench::inTime(seconds < kAllowedSeconds) && dialogs.failures().isEmpty();
    std::printf("removing %lld marked of %d employees, %d periods: %.2f s (allowed %.0f), %d rows left: %s\n",
                static_cast<long long>(marked.size()), kEmployees, kPeriods, seconds, kAllowedSeconds, left,
                ok ? "ok" : (seconds < kAllowedSeconds ? "WRONG" : "TOO SLOW"));
    setDialogs(nullptr);
    fd.closeAll();
    SetFormdata(nullptr);
    return ok ? 0 : 1;
}
