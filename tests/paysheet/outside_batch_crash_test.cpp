#include <csignal>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "data/catalogue.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "test_files.h"

extern char** environ;

namespace {

const char* const Files[] = {"FIRMA.DB", "REKENING.DB", "AANSTEL.DB", "BSTAAT.DB",
                             "SKULD2.DB", "BuiteBondel.DB", "WSPAN.DB", "POSNAAM.DB"};
constexpr int Employees = 6;
constexpr double Balance = 100;

void append(TTable& t, const QList<std::pair<const char*, QVariant>>& values)
{
    t.Append();
    for (const auto& [field, v] : values)
        t.FieldByName(QLatin1String(field)).SetAsVariant(v);
    t.Post();
}

double credit(int employee) { return 10.0 * employee; }

// Employees 1..6 with a balance of 100 on item 13, and a batch paying off 10 x n for each of them
// and for employee 9, who has no paysheet.
void makePayroll(const QString& folder)
{
    QDir().mkpath(folder);
    for (const char* file : Files)
        catalogue::createTable(folder, QLatin1String(file));
    TSession session("Builder");
    SessionTransaction tx(session);
    auto open = [&](TTable& t, const char* file) {
        t.SetSessionName("Builder");
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
    };
    TTable firma, items, employees, sheets, batch;
    open(firma, "FIRMA.DB");
    append(firma, {{"Periode", 1}, {"BPerDatum", QDate(2025, 1, 1)}, {"EPerDatum", QDate(2025, 1, 31)}});
    open(items, "REKENING.DB");
    for (int no = 1; no <= 20; ++no)
        append(items, {{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}});
    open(employees, "AANSTEL.DB");
    open(sheets, "BSTAAT.DB");
    open(batch, "BuiteBondel.DB");
    for (int n = 1; n <= Employees; ++n) {
        append(employees, {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werker %1").arg(n)}});
        append(sheets, {{"Nommer", n}, {"Naam", QStringLiteral("Werker %1").arg(n)}, {"Betaal", "Betaal"}, {"Bal1", Balance}});
    }
    for (int n : {1, 2, 3, 9, 4, 5, 6})
        append(batch, {{"RekeningNo", 13}, {"Nommer", n}, {"Krediet", credit(n)}, {"Datum", QDate(2025, 1, 10)}});
    tx.Commit();
}

struct State
{
    QHash<int, int> entries;   // ledger entries per employee
    QHash<int, int> lines;     // batch lines per employee
    QHash<int, double> balance; // Bal1 per employee
};

State read(const QString& folder)
{
    State s;
    auto open = [&](TTable& t, const char* file) {
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
    };
    TTable ledger, batch, sheets;
    open(ledger, "SKULD2.DB");
    for (ledger.First(); !ledger.Eof(); ledger.Next()) {
        const int n = ledger.FieldByName("Klok").AsInteger();
        s.entries[n] += 1;
        EXPECT_EQ(ledger.FieldByName("Krediet").AsCurrency(), credit(n));
    }
    open(batch, "BuiteBondel.DB");
    for (batch.First(); !batch.Eof(); batch.Next())
        s.lines[batch.FieldByName("Nommer").AsInteger()] += 1;
    open(sheets, "BSTAAT.DB");
    for (sheets.First(); !sheets.Eof(); sheets.Next())
        s.balance[sheets.FieldByName("Nommer").AsInteger()] = sheets.FieldByName("Bal1").AsCurrency();
    return s;
}

// Every line is either posted whole (one entry, the balance lowered, gone from the batch) or not
// at all; returns how many are posted.
int postedWholeOrNot(const State& s)
{
    int posted = 0;
    for (int n : {1, 2, 3, 4, 5, 6, 9}) {
        SCOPED_TRACE(n);
        const int entries = s.entries.value(n), lines = s.lines.value(n);
        EXPECT_EQ(entries + lines, 1);
        if (n != 9) {
            EXPECT_EQ(s.balance.value(n), entries == 1 ? Balance - credit(n) : Balance);
        }
        posted += entries;
    }
    return posted;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    copyFiles(from, to);
}

int runPosting(const QString& folder, const char* moment)
{
    const QByteArray program = OUTSIDE_BATCH_CHILD_PROGRAM;
    const QByteArray path = QFile::encodeName(folder);
    char item[] = "13";
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(path.constData()), item,
                    const_cast<char*>(moment), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
bool completed(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

} // namespace

// The batch posting killed at file operations of its commits, or just after the first commit took
// effect: each line is in the ledger with its balance or still in the batch, never both; posting
// again posts the rest once.
TEST(OutsideBatchCrash, AKilledPostingLeavesEachLineWholeOrUntouched)
{
    QTemporaryDir dir;
    const QString before = dir.filePath("before"), work = dir.filePath("work");
    makePayroll(before);
    copyFolder(before, work);
    ASSERT_TRUE(completed(runPosting(work, "none")));
    EXPECT_EQ(postedWholeOrNot(read(work)), 7);

    const struct
    {
        const char* moment;
        int postedAtMost;
    } moments[] = {{"commit:1", 0}, {"commit:2", 0}, {"commit:4", 0}, {"commit:9", 7},
                   {"commit:30", 7}, {"committed", 1}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        copyFolder(before, work);
        EXPECT_TRUE(killed(runPosting(work, m.moment)));
        const int posted = postedWholeOrNot(read(work));
        EXPECT_LE(posted, m.postedAtMost);
        if (QByteArray(m.moment) == "committed") {
            EXPECT_EQ(posted, 1);
        }
        EXPECT_TRUE(completed(runPosting(work, "none")));
        EXPECT_EQ(postedWholeOrNot(read(work)), 7);
    }
}
