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

constexpr int Employees = 6;

void append(TTable& t, const QList<std::pair<const char*, QVariant>>& values)
{
    t.Append();
    for (const auto& [field, v] : values)
        t.FieldByName(QLatin1String(field)).SetAsVariant(v);
    t.Post();
}

// Employees 1..6, paid, each with a leave balance of n days to pay out at a tariff of 10 x n.
void makePayroll(const QString& folder)
{
    QDir().mkpath(folder);
    for (const char* file : {"FIRMA.DB", "REKENING.DB", "AANSTEL.DB", "BSTAAT.DB", "LEAVE.DB"})
        catalogue::createTable(folder, QLatin1String(file));
    TSession session("Builder");
    SessionTransaction tx(session);
    auto open = [&](TTable& t, const char* file) {
        t.SetSessionName("Builder");
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
    };
    TTable firma, items, employees, sheets;
    open(firma, "FIRMA.DB");
    append(firma, {{"Periode", 1},
                   {"BPerDatum", QDate(2025, 1, 1)},
                   {"EPerDatum", QDate(2025, 1, 31)},
                   {"BKlok", 0},
                   {"EKlok", 9999},
                   {"BWspan", ""},
                   {"EWspan", "zzz"}});
    open(items, "REKENING.DB");
    for (int no = 1; no <= 20; ++no)
        append(items, {{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}});
    open(employees, "AANSTEL.DB");
    open(sheets, "BSTAAT.DB");
    for (int n = 1; n <= Employees; ++n) {
        append(employees, {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werker %1").arg(n)}});
        append(sheets, {{"Nommer", n}, {"Naam", QStringLiteral("Werker %1").arg(n)}, {"Betaal", "Betaal"},
                        {"Verlofbal", double(n)}, {"Tarief1", 10.0 * n}});
    }
    tx.Commit();
}

struct State
{
    QHash<int, int> rows;       // paid-out leave rows per employee
    QHash<int, double> days;    // their days
    QHash<int, double> quantity; // Hoev6 per employee
    QHash<int, double> tariff;  // Tarief6
};

State read(const QString& folder)
{
    State s;
    auto open = [&](TTable& t, const char* file) {
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
    };
    TTable leave, sheets;
    open(leave, "LEAVE.DB");
    for (leave.First(); !leave.Eof(); leave.Next()) {
        const int n = leave.FieldByName("KlokNr").AsInteger();
        s.rows[n] += 1;
        s.days[n] += leave.FieldByName("BV").AsFloat();
    }
    open(sheets, "BSTAAT.DB");
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const int n = sheets.FieldByName("Nommer").AsInteger();
        s.quantity[n] = sheets.FieldByName("Hoev6").AsFloat();
        s.tariff[n] = sheets.FieldByName("Tarief6").AsFloat();
    }
    return s;
}

// Every employee is paid out whole (line 6 and one leave row of his days) or not at all, and all
// of them alike; returns how many are paid out.
int paidWholeOrNot(const State& s)
{
    int paid = 0;
    for (int n = 1; n <= Employees; ++n) {
        SCOPED_TRACE(n);
        const bool row = s.rows.value(n) == 1;
        EXPECT_LE(s.rows.value(n), 1);
        if (row) {
            EXPECT_EQ(s.days.value(n), double(n));
            EXPECT_EQ(s.quantity.value(n), double(n));
            EXPECT_EQ(s.tariff.value(n), 90.0 * n);
            ++paid;
        } else {
            EXPECT_EQ(s.quantity.value(n), 0.0);
            EXPECT_EQ(s.tariff.value(n), 0.0);
        }
    }
    EXPECT_TRUE(paid == 0 || paid == Employees) << paid;
    return paid;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    copyFiles(from, to);
}

int runPayout(const QString& folder, const char* moment)
{
    const QByteArray program = LEAVE_PAYOUT_CHILD_PROGRAM;
    const QByteArray path = QFile::encodeName(folder);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(path.constData()),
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

// The payout writes the paysheet and the leave file in one commit: killed at file operations of
// that commit it leaves both as they were, killed after it both paid; a payout after a kill
// before the commit pays out once.
TEST(LeavePayoutCrash, AKilledPayoutLeavesPaysheetAndLeaveFileBothBeforeOrBothAfter)
{
    QTemporaryDir dir;
    const QString before = dir.filePath("before"), work = dir.filePath("work");
    makePayroll(before);
    copyFolder(before, work);
    ASSERT_TRUE(completed(runPayout(work, "none")));
    EXPECT_EQ(paidWholeOrNot(read(work)), Employees);

    const char* moments[] = {"commit:1", "commit:2", "commit:3", "commit:5", "commit:8", "commit:12", "committed"};
    for (const char* m : moments) {
        SCOPED_TRACE(m);
        copyFolder(before, work);
        EXPECT_TRUE(killed(runPayout(work, m)));
        const int paid = paidWholeOrNot(read(work));
        if (QByteArray(m) == "committed") {
            EXPECT_EQ(paid, Employees);
        } else {
            EXPECT_EQ(paid, 0);
            EXPECT_TRUE(completed(runPayout(work, "none")));
            EXPECT_EQ(paidWholeOrNot(read(work)), Employees);
        }
    }
}
