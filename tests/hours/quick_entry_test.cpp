// The quick-entry form's filter, keys, renumbering and settings, over small payroll folders.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "hours/day_calendar.h"
#include "hours/quick_entry.h"
#include "payroll_builder.h"
#include "program_globals.h"

namespace {

using hours::QuickEntryFilter;

// Each tick adds one bracketed condition, joined by AND in a fixed order. The employees expression
// takes up just the work group and the gender.
TEST(QuickEntryFilter, TheExpressionsOfTheTicks)
{
    struct Case
    {
        const char* name;
        QuickEntryFilter filter;
        bool filtered;
        QString paysheet;
        QString employees;
        // Set when the pay group is ticked but its text is not a number. That condition is then
        // left out and the others still apply.
        bool rejected;
    };
    QuickEntryFilter spanMale;
    spanMale.workgroup = true;
    spanMale.workgroupName = "Span A";
    spanMale.gender = true;
    spanMale.genderName = "Manlik";
    QuickEntryFilter quote;
    // A quote inside a name must be doubled, or it would end the text in the expression early.
    quote.posnaam = true;
    quote.posnaamName = "O'Brien";
    QuickEntryFilter payGroup;
    payGroup.payGroup = true;
    payGroup.payGroupText = "3";
    QuickEntryFilter letters = payGroup;
    letters.payGroupText = "abc";
    letters.betaal = true;
    letters.betaalStatus = "Betaal nie";
    // The rejected pay group is the sole tick here, so no condition remains and the table is not
    // filtered at all.
    QuickEntryFilter empty = payGroup;
    empty.payGroupText = "";
    QuickEntryFilter all;
    all.workgroup = all.payGroup = all.gender = all.posnaam = all.betaal = true;
    all.workgroupName = "W";
    all.payGroupText = "12";
    all.genderName = "Vroulik";
    all.posnaamName = "P";
    all.betaalStatus = "Betaal";
    const Case cases[] = {
        {"span and gender", spanMale, true, "(Werkspan = 'Span A')AND(Geslag = 'Manlik')",
         "(Werkspan = 'Span A')AND(Geslag = 'Manlik')", false},
        {"inner quote", quote, true, "(Posnaam = 'O''Brien')", "", false},
        {"pay group only", payGroup, true, "(BetaalGrp = 3)", "", false},
        {"pay group abc", letters, true, "(Betaal = 'Betaal nie')", "", true},
        {"pay group empty", empty, false, "", "", true},
        {"no tick", QuickEntryFilter{}, false, "", "", false},
        {"all five in order", all, true,
         "(Werkspan = 'W')AND(BetaalGrp = 12)AND(Geslag = 'Vroulik')AND(Posnaam = 'P')AND(Betaal = 'Betaal')",
         "(Werkspan = 'W')AND(Geslag = 'Vroulik')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = hours::filterExpressions(c.filter);
        EXPECT_EQ(e.filtered, c.filtered);
        EXPECT_EQ(e.paysheet, c.paysheet);
        EXPECT_EQ(e.employees, c.employees);
        EXPECT_EQ(e.payGroupRejected, c.rejected);
    }
}

TEST(QuickEntryKeys, TheKeysAndThePagesTheyStepTo)
{
    using K = hours::QuickEntryKey;
    const std::pair<int, K> keys[] = {{Qt::Key_F3, K::OrderByNumber}, {Qt::Key_F4, K::OrderByName},
                                      {Qt::Key_F5, K::PreviousPage},  {Qt::Key_F6, K::NextPage},
                                      {Qt::Key_F7, K::SearchNumber},  {Qt::Key_F8, K::None},
                                      {Qt::Key_Return, K::None}};
    for (const auto& [key, action] : keys)
        EXPECT_EQ(hours::quickEntryKey(key), action) << key;
    // Pages run from 0 to 12, and stepping wraps round at both ends.
    EXPECT_EQ(hours::steppedPage(0, 13, false), 12); // F5 on the first page
    EXPECT_EQ(hours::steppedPage(12, 13, true), 0);  // F6 on the last
    EXPECT_EQ(hours::steppedPage(5, 13, true), 6);

    // Blanks around a number are ignored. Anything that isn't a whole number becomes 1 and sets
    // `invalid`.
    const std::pair<const char*, int> answers[] = {{"7", 7}, {" 12 ", 12}, {"abc", 1}, {"", 1}, {"1.5", 1}};
    for (const auto& [answer, number] : answers) {
        bool invalid = false;
        EXPECT_EQ(hours::searchNumber(answer, invalid), number) << answer;
        // In this table 1 appears just for refused answers. A real "1" would be valid, which the
        // second condition allows for.
        EXPECT_EQ(invalid, number == 1 && QString(answer) != "1") << answer;
    }
}

// Five paysheet rows out of order and with stale sequence numbers, the company in period 4.
class QuickEntryData : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("Plaas");
        QList<PayrollBuilder::Row> rows;
        const int numbers[] = {30, 10, 50, 20, 40};
        const char* names[] = {"Cele", "Botha", "Adams", "Dube", "Eksteen"};
        const char* groups[] = {"Span A", "Span B", "Span A", "Span A", "Span B"};
        // Every row starts with sequence number 99, so a row that the renumbering skipped stands
        // out.
        for (int i = 0; i < 5; ++i)
            rows << PayrollBuilder::Row{{"Nommer", numbers[i]}, {"Naam", names[i]}, {"Volgnr", 99},
                                        {"Werkspan", groups[i]}, {"Betaal", "Betaal"}};
        PayrollBuilder(folder)
            .table("BSTAAT.DB", rows)
            .table("FIRMA.DB", {{{"Periode", 4}, {"BPerDatum", QDate(2026, 1, 1)}, {"EPerDatum", QDate(2026, 1, 31)}}})
            .table("PERIODES.DB", {{{"Periodenr", 3}, {"Begindatum", QDate(2026, 3, 1)}, {"Einddatum", QDate(2026, 3, 31)}},
                                   {{"Periodenr", 4}, {"Begindatum", QDate(2026, 4, 1)}, {"Einddatum", QDate(2026, 4, 30)}}});
    }
    void open(TFormdata& d)
    {
        d.setDatabaseName(folder);
        d.Table16.Open();
        d.Tablemagt.Open();
    }
    // Lists "Nommer:Volgnr" in the table's current order and filter, so it shows what the
    // renumbering walked over and leaves out filtered rows.
    QStringList sequence(TFormdata& d)
    {
        QStringList out;
        TTable& t = d.Table16;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Nommer").AsString() + ":" + t.FieldByName("Volgnr").AsString();
        return out;
    }
    QString dump() const { return crashvfs::tableDump(QDir(folder).filePath("BSTAAT.DB")); }

    QTemporaryDir dir;
    QString folder;
    ProgramGlobals globals;
};

// Sequence numbers follow the table's current index and filter, so the same call gives different
// numbers by name and by number.
TEST_F(QuickEntryData, RenumberingInsideAFilterThenEveryRow)
{
    TFormdata d;
    open(d);
    // By name, Span A is Adams 50, Cele 30 and Dube 20, which is neither the number order nor the
    // order in which the rows were added.
    d.Table16.SetIndexName("Alfabeties");
    QuickEntryFilter f;
    f.workgroup = true;
    f.workgroupName = "Span A";
    hours::applyFilter(d.Table16, d.Table12, hours::filterExpressions(f));
    int steps = 0;
    hours::renumberRows(d, 4, false, [&] { ++steps; });
    EXPECT_EQ(steps, 3);
    // The table is left on the first row in the current order, and its controls are enabled again.
    EXPECT_EQ(d.Table16.FieldByName("Nommer").AsInteger(), 50);    // on the first row
    EXPECT_EQ(sequence(d), (QStringList{"50:1", "30:2", "20:3"})); // Adams, Cele, Dube
    EXPECT_FALSE(d.Table16.ControlsDisabled());

    // Empty expressions remove the filter instead of setting one that matches nothing.
    hours::applyFilter(d.Table16, d.Table12, {});
    EXPECT_FALSE(d.Table16.Filtered());
    d.Table16.SetIndexName("Numeries");
    // Row 50 goes from 1 to 5, because the old numbers are overwritten and play no part in the new
    // order.
    hours::renumberRows(d, 4, false);
    EXPECT_EQ(sequence(d), (QStringList{"10:1", "20:2", "30:3", "40:4", "50:5"}));
}

TEST_F(QuickEntryData, AnotherComputerMovingThePeriodStopsTheRenumbering)
{
    TFormdata d;
    open(d);
    const QString before = dump();
    {
        // The period changes behind the back of `d`, which still passes 4. The renumbering has to
        // notice this from the stored record.
        TFormdata other;
        other.setDatabaseName(folder);
        other.Tablemagt.Open();
        other.Tablemagt.Edit();
        other.Tablemagt.FieldByName("Periode").SetAsInteger(5);
        other.Tablemagt.Post();
    }
    try {
        hours::renumberRows(d, 4, true);
        FAIL() << "renumbered in a period that moved";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), hours::periodMovedMessage(true));
    }
    // The exception must not leave the controls disabled, or the grid would stop following the
    // table.
    EXPECT_FALSE(d.Table16.ControlsDisabled());
    d.closeAll();
    EXPECT_EQ(dump(), before);
}

// Kills the renumbering at one file operation after another. The rows must then all have 99 or all
// have their new numbers, with no mixture of the two.
TEST_F(QuickEntryData, AKillAtEachFileOperationOfTheRenumberingLeavesEveryRowBeforeOrAfter)
{
    const QString saved = dir.filePath("saved");
    QDir().mkpath(saved);
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::copy(QDir(folder).filePath(f), QDir(saved).filePath(f));
    // Runs one renumbering in a child process and returns its waitpid status. `at` 0 means no
    // kill, and `restore` false carries on from the files as the last run left them.
    const auto run = [&](int at, bool restore) {
        if (restore)
            for (const QString& f : QDir(saved).entryList(QDir::Files)) {
                QFile::remove(QDir(folder).filePath(f));
                QFile::copy(QDir(saved).filePath(f), QDir(folder).filePath(f));
            }
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::installForFile(at, "BSTAAT.DB");
            bool done = false;
            try {
                TFormdata d;
                open(d);
                // The index fixes the order, so each undisturbed run gives the same numbers and
                // can be compared with `after`.
                d.Table16.SetIndexName("Numeries");
                hours::renumberRows(d, 4, false);
                done = true;
            } catch (...) {
            }
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = dump();
    const int clean = run(0, true);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = dump();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Goes on until a run finishes without being killed, which means its kill point lies past the
    // last file operation.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at, true);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = dump();
        ASSERT_TRUE(found == before || found == after) << "rows half renumbered:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        // Where the old numbers survived, a second run over the same files must complete the work.
        if (found == before) {
            ++befores;
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(dump(), after);
        }
    }
    // Makes sure that kills took place and that the repeat above was tried at least once.
    EXPECT_GE(kills, 2);
    EXPECT_GT(befores, 0);
}

TEST_F(QuickEntryData, ThePeriodDatesComeFromThePeriodListWhenItHasThePeriod)
{
    TFormdata d;
    open(d);
    d.Table6.Open();
    // The company record starts with January dates while the list gives April for period 4, so the
    // checks show which of the two wins.
    EXPECT_EQ(hours::refreshPeriodDates(d.Tablemagt, d.Table6), 4);
    EXPECT_EQ(hours::PeriodBeginDate, QDate(2026, 4, 1));
    EXPECT_EQ(hours::PeriodEndDate, QDate(2026, 4, 30));
    // The dates are written back to the company record as well as to the shared period dates.
    EXPECT_EQ(d.Tablemagt.FieldByName("EPerDatum").AsDate(), QDate(2026, 4, 30));

    // A period missing from the list leaves the company's dates.
    d.Tablemagt.Edit();
    d.Tablemagt.FieldByName("Periode").SetAsInteger(9);
    d.Tablemagt.Post();
    // Period 9 is returned although the list lacks it. The April dates stay, both in the company
    // record and in the shared dates.
    EXPECT_EQ(hours::refreshPeriodDates(d.Tablemagt, d.Table6), 9);
    EXPECT_EQ(hours::PeriodBeginDate, QDate(2026, 4, 1));
    EXPECT_EQ(d.Tablemagt.FieldByName("BPerDatum").AsDate(), QDate(2026, 4, 1));
}

// The text is stored and returned without a check, so "abc" survives the round trip. It is left to
// the code that uses the number to refuse it.
TEST_F(QuickEntryData, HoursPerDayReadWithItsDefaultAndWrittenAsTyped)
{
    EXPECT_EQ(hours::readHoursPerDay(folder), "9"); // no RESET.INI
    hours::writeHoursPerDay(folder, "abc");
    EXPECT_EQ(hours::readHoursPerDay(folder), "abc");
    // Looks into the file itself, because a write and a read that shared a wrong key would still
    // agree with each other.
    QFile f(QDir(folder).filePath("RESET.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("DEELTAL=abc"));
}

} // namespace
