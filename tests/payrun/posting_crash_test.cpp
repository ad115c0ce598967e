#include <csignal>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/catalogue.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "test_files.h"

extern char** environ;

namespace {

constexpr int Employees = 300;
const char* const Files[] = {"BSTAAT.DB", "FIRMA.DB", "PERIODES.DB", "REKENING.DB", "TRSAKSIE.DB",
                             "SKULD2.DB", "LEAVE.DB", "BSTAAT1.DB",  "AANSTEL.DB",  "SKULD1.DB"};

void append(TTable& t, const QList<std::pair<const char*, QVariant>>& values)
{
    t.Append();
    for (const auto& [field, v] : values)
        t.FieldByName(QLatin1String(field)).SetAsVariant(v);
    t.Post();
}

// A monthly payroll in January 2025: every tenth employee not paid, the others with a wage, PAYE,
// UIF, a loan instalment on every third and the skills levy.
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
    TTable firma, items, periods, employees, sheets;
    open(firma, "FIRMA.DB");
    append(firma, {{"Periode", 1},
                   {"BPerDatum", QDate(2025, 1, 1)},
                   {"EPerDatum", QDate(2025, 1, 31)},
                   {"BetaalPeriode", "Maandeliks"},
                   {"Afronding", "01c"}});
    open(items, "REKENING.DB");
    for (int no = 1; no <= 20; ++no)
        append(items, {{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}});
    open(periods, "PERIODES.DB");
    append(periods, {{"Periodenr", 1},
                     {"Begindatum", QDate(2025, 1, 1)},
                     {"Einddatum", QDate(2025, 1, 31)},
                     {"Opdateer", "NEE"}});
    TTable balances;
    open(balances, "SKULD1.DB");
    open(employees, "AANSTEL.DB");
    open(sheets, "BSTAAT.DB");
    for (int n = 1; n <= Employees; ++n) {
        append(employees, {{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werker %1").arg(n)}});
        append(sheets, {{"Nommer", n},
                        {"Naam", QStringLiteral("Werker %1").arg(n)},
                        {"Betaal", n % 10 == 0 ? "Betaal nie" : "Betaal"},
                        {"WVF", "Geregistreer"},
                        {"Hoev1", 160},
                        {"Tarief1", 50 + n % 20},
                        {"Kode01", "3601"},
                        {"Bedrag1", 100 + n % 100},
                        {"Bedrag2", 20},
                        {"Bedrag3", n % 3 == 0 ? 50 : 0},
                        {"Bal1", 1000},
                        {"SDLAmount", 10},
                        {"Verlofink", 1.25}});
        if (n % 3 == 0)
            append(balances, {{"Klok", n}, {"Rekening", 13}, {"Balans", 1000}});
    }
    tx.Commit();
}

// Every field of every row of the payroll's tables.
QStringList contents(const QString& folder)
{
    QStringList out;
    for (const char* file : Files) {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (int k = 0; k < t.FieldCount(); ++k)
                values << t.Field(k).AsString();
            out << QLatin1String(file) + ": " + values.join('|');
        }
    }
    return out;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    copyFiles(from, to);
}

// The posting program on `folder`, killed at `moment`; its wait status.
int runPosting(const QString& folder, const char* moment)
{
    const QByteArray program = POSTING_CHILD_PROGRAM;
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

// The posting program started on `folder` without waiting for it.
pid_t startPosting(const QString& folder, const char* moment)
{
    const QByteArray program = POSTING_CHILD_PROGRAM;
    const QByteArray path = QFile::encodeName(folder);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(path.constData()),
                    const_cast<char*>(moment), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

bool killed(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
bool completed(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A posting of a few hundred employees killed at chosen moments leaves every table, row by row,
// as it was before the posting or as a complete posting leaves it; and the payroll posts again.
TEST(PostingCrash, AKilledPostingLeavesThePeriodWholeOrUntouched)
{
    QTemporaryDir dir;
    const QString before = dir.filePath("before"), after = dir.filePath("after"), work = dir.filePath("work");
    makePayroll(before);
    const QStringList unposted = contents(before);
    copyFolder(before, after);
    ASSERT_TRUE(completed(runPosting(after, "none")));
    const QStringList posted = contents(after);
    ASSERT_NE(unposted, posted);
    ASSERT_GT(posted.filter("TRSAKSIE.DB").size(), 3 * Employees / 2);

    // The bar is set up for the negative-pay check, the employees and the paysheet history, and
    // steps once per row in each.
    const QString middleOfLines = QStringLiteral("step:%1").arg(Employees + Employees / 2);
    const QString middleOfCopy = QStringLiteral("step:%1").arg(2 * Employees + Employees / 2);
    struct Moment
    {
        QByteArray moment;
        bool done; // the posting took effect
    };
    const Moment moments[] = {{"show:2", false},
                              {middleOfLines.toLatin1(), false},
                              {middleOfCopy.toLatin1(), false},
                              {"commit:1", false},
                              {"commit:4", false},
                              {"commit:25", false},
                              {"committed", true}};
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.moment.toStdString());
        copyFolder(before, work);
        EXPECT_TRUE(killed(runPosting(work, m.moment.constData())));
        const QStringList found = contents(work);
        EXPECT_TRUE(found == (m.done ? posted : unposted))
            << "rows differ: " << (found.size() - (m.done ? posted : unposted).size());
        // What a kill in the commit left is recovered, and the period posts as if nothing happened.
        if (m.moment == "commit:4") {
            EXPECT_TRUE(completed(runPosting(work, "none")));
            EXPECT_TRUE(contents(work) == posted);
        }
    }
}

// The period close killed while it resets the paysheets, or just after it committed: the period
// is unposted with every paysheet as it was, or posted with every paysheet reset.
TEST(PostingCrash, AKilledCloseLeavesThePeriodOpenOrClosedWithEveryPaysheetReset)
{
    QTemporaryDir dir;
    const QString before = dir.filePath("before"), after = dir.filePath("after"), work = dir.filePath("work");
    makePayroll(before);
    const QStringList open = contents(before);
    copyFolder(before, after);
    ASSERT_TRUE(completed(runPosting(after, "close+none")));
    const QStringList closed = contents(after);
    // Every paysheet starts the new period without hours, the period moved on.
    {
        TTable sheets;
        sheets.SetDatabaseName(after);
        sheets.SetTableName("BSTAAT.DB");
        sheets.Open();
        int reset = 0;
        for (sheets.First(); !sheets.Eof(); sheets.Next())
            reset += sheets.FieldByName("Hoev1").AsFloat() == 0 && sheets.FieldByName("Bedrag1").AsFloat() == 0;
        EXPECT_EQ(reset, Employees);
    }
    ASSERT_EQ(closed.filter(QRegularExpression("^PERIODES.DB: 1\\|.*\\|JA\\|")).size(), 1) << closed.filter("PERIODES").join("\n").toStdString();

    for (const char* moment : {"close+reset:1", "close+reset:150", "close+reset:300", "close+committed"}) {
        SCOPED_TRACE(moment);
        copyFolder(before, work);
        EXPECT_TRUE(killed(runPosting(work, moment)));
        const bool done = QByteArray(moment).endsWith("committed");
        const QStringList found = contents(work);
        QStringList diff;
        for (const QString& l : found)
            if (!(done ? closed : open).contains(l))
                diff << "+" + l.left(200);
        for (const QString& l : (done ? closed : open))
            if (!found.contains(l))
                diff << "-" + l.left(200);
        EXPECT_TRUE(found == (done ? closed : open)) << diff.mid(0, 6).join("\n").toStdString();
    }
}

// The removal of a posted period killed at chosen moments: the period is still posted, every
// row of it there, or wholly removed with the balances given back.
TEST(PostingCrash, AKilledRemovalLeavesThePeriodPostedOrWhollyRemoved)
{
    QTemporaryDir dir;
    const QString postedDir = dir.filePath("posted"), removedDir = dir.filePath("removed"), work = dir.filePath("work");
    makePayroll(postedDir);
    ASSERT_TRUE(completed(runPosting(postedDir, "none")));
    const QStringList withPeriod = contents(postedDir);
    copyFolder(postedDir, removedDir);
    ASSERT_TRUE(completed(runPosting(removedDir, "remove+none")));
    const QStringList removed = contents(removedDir);
    ASSERT_TRUE(removed.filter("TRSAKSIE.DB").isEmpty());
    ASSERT_TRUE(removed.filter("BSTAAT1.DB").isEmpty());
    // A loan instalment of 50 lowered employee 3's balance from 1000: the removal gives it back,
    // and the balance row holds what the entries left, none.
    auto value = [](const QString& folder, const char* file, const char* key, int employee, const char* field) {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
        return t.Locate(QLatin1String(key), {employee}) ? t.FieldByName(QLatin1String(field)).AsFloat() : -1.0;
    };
    EXPECT_EQ(value(postedDir, "BSTAAT.DB", "Nommer", 3, "Bal1"), 950);
    EXPECT_EQ(value(removedDir, "BSTAAT.DB", "Nommer", 3, "Bal1"), 1000);
    EXPECT_EQ(value(postedDir, "SKULD1.DB", "Klok", 3, "Balans"), 1000);
    EXPECT_EQ(value(removedDir, "SKULD1.DB", "Klok", 3, "Balans"), 0);

    for (const char* moment : {"remove+step:400", "remove+commit:1", "remove+commit:4", "remove+commit:25",
                               "remove+committed"}) {
        SCOPED_TRACE(moment);
        copyFolder(postedDir, work);
        EXPECT_TRUE(killed(runPosting(work, moment)));
        const bool done = QByteArray(moment).endsWith("committed");
        const QStringList found = contents(work);
        EXPECT_TRUE(found == (done ? removed : withPeriod))
            << "rows differ: " << (found.size() - (done ? removed : withPeriod).size());
    }
}

// Two clerks close the same period, the second pressing on a moment after the first: the period
// is posted once, and the second is refused: by the period posted meanwhile, by the busy files,
// or, pressing after the first close ended, by the next period's end date not yet reached.
TEST(PostingCrash, TwoClerksClosingOnePeriodPostItOnce)
{
    QTemporaryDir dir;
    const QString before = dir.filePath("before"), after = dir.filePath("after"), work = dir.filePath("work");
    makePayroll(before);
    copyFolder(before, after);
    ASSERT_TRUE(completed(runPosting(after, "clerk+none")));
    const QStringList closed = contents(after);
    for (int apartMs : {0, 50, 200, 400, 800}) {
        SCOPED_TRACE(apartMs);
        copyFolder(before, work);
        const pid_t first = startPosting(work, "clerk+none");
        usleep(useconds_t(apartMs) * 1000);
        const pid_t second = startPosting(work, "clerk+none");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        int a = 0, b = 0;
        waitpid(first, &a, 0);
        waitpid(second, &b, 0);
        EXPECT_EQ(int(completed(a)) + int(completed(b)), 1) << a << " " << b;
        for (int status : {a, b})
            EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2)) << status;
        // A clerk pressing after the first close ended sees the next period's dates come into the
        // company record, and nothing else.
        const auto withoutCompany = [](QStringList rows) {
            rows.removeIf([](const QString& r) { return r.startsWith("FIRMA.DB:"); });
            return rows;
        };
        EXPECT_TRUE(withoutCompany(contents(work)) == withoutCompany(closed)) << "the period was not closed exactly once";
        TTable firma;
        firma.SetDatabaseName(work);
        firma.SetTableName("FIRMA.DB");
        firma.Open();
        EXPECT_EQ(firma.FieldByName("Periode").AsInteger(), 2);
    }
}
