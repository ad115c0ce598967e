/*
 * Tests the reconciliation run from end to end on payrolls in temporary folders: the file it
 * writes, the fault list, the tables it changes and the dialogs it shows. A test fills the tables,
 * opens the payroll, queues the answer to the confirmation and only then runs. The registered
 * cases produce whole files for comparison, and a separate test adds up the totals of the expected
 * files by its own arithmetic. The fixture tests and the crash test start from the same small
 * payroll; the crash test runs it in a child process that is killed on the way, and the parent
 * then reads the tables.
 */
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crash_vfs.h"
#include "golden.h"
#include "statutory/fault_list.h"
#include "platform/system/text_file.h"
#include "reconciliation_fixture.h"
#include "test_files.h"

namespace {

using statutory::ReconciliationEnd;
using Row = ReconciliationPayroll::Row;
using Rows = ReconciliationPayroll::Rows;

const QString Question = QStringLiteral("Generate SARS file - Are you sure ?");

// The file names of a case's tables and the tables they fill.
const std::pair<const char*, const char*> CaseTables[] = {
    {"aanstel.rows", "AANSTEL.DB"}, {"bstaat.rows", "BSTAAT.DB"}, {"ontslag.rows", "Ontslag.db"},
    {"tax.rows", "Tax.db"},         {"eti.rows", "ETIReport.db"},
};

// A case: firma.rows and skepper.rows (one row each), the other tables' rows, and run.txt with
// the period, the minimum wage box and the language ("EN" or "AF") apart by ";". It gives the
// file and the fault list.
const bool registered = golden::registerCases("sars_reconciliation", [](const QDir& c) {
    // Stays outside the block below, so the payroll is destroyed before its folder is removed.
    QTemporaryDir dir;
    ProgramGlobals globals;
    golden::Files out;
    {
        ReconciliationPayroll p(dir.path());
        p.single("FIRMA.DB", readRows(c.filePath("firma.rows")).value(0));
        p.single("Skepper.db", readRows(c.filePath("skepper.rows")).value(0));
        for (const auto& [file, table] : CaseTables)
            p.rows(table, readRows(c.filePath(file)));
        // "202302;2000.00;EN" gives the period, the wage and the language. A missing part reads as
        // empty, and a language other than "EN" means Afrikaans.
        const QStringList run = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed().split(';');
        MainForm()->Eng = run.value(2) == "EN";
        p.open();
        p.dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
        EXPECT_EQ(p.run(run.value(0), run.value(1)), ReconciliationEnd::Written);
        // Text 0 is the question and text 1 the closing message. value() gives an empty string if
        // the run stopped early, so the check fails without reading out of bounds.
        EXPECT_EQ(p.dialogs.texts().value(1), "Done");
        out["IRP5.23F"] = p.file("IRP5.23F");
        out["FOUTE.TXT"] = p.file("FOUTE.TXT");
    }
    return out;
});

// The codes whose values the totals record adds up.
bool amountCode(int code)
{
    // Both ends of a range belong to it: 4149 is an amount, while 4150, a reason code, is not.
    // 7006 is left out between 7004 and 7008.
    return (code >= 3601 && code <= 3999) || (code >= 4001 && code <= 4030) || (code >= 4472 && code <= 4582) ||
           (code >= 4101 && code <= 4149) || code == 7002 || code == 7003 || code == 7004 || code == 7008;
}

// Reads a file as the revenue service does and works out its totals record afresh.
TEST(SarsReconciliationTotals, EveryExpectedFileCarriesTheCountsOfItsRecords)
{
    const QString root = QStringLiteral(VL_FIXTURES "/sars_reconciliation");
    const QStringList cases = golden::caseNames(root);
    // Without this, an empty fixture folder would leave the loop nothing to do and the test would
    // pass.
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fileBytes(root + "/" + name + "/expected/IRP5.23F");
        ASSERT_TRUE(bytes.endsWith("9999\r\n"));
        // Dropping the final line end first avoids an empty last entry. The split at '\n' then
        // leaves a '\r' on each line but the last, which the loop below checks and removes.
        QList<QByteArray> lines = bytes.chopped(2).split('\n');
        for (QByteArray& l : lines) {
            ASSERT_TRUE(l.endsWith('\r') || &l == &lines.last());
            if (l.endsWith('\r'))
                l.chop(1);
        }
        // Taking the totals record out leaves only the records it counts, so its own codes stay
        // out of the sums. Its seven parts are three pairs and the closing 9999.
        const QList<QByteArray> totals = lines.takeLast().split(',');
        ASSERT_EQ(totals.size(), 7);
        ASSERT_EQ(totals[0], "6010");
        ASSERT_EQ(totals[2], "6020");
        ASSERT_EQ(totals[4], "6030");
        qint64 codes = 0, cents = 0;
        for (const QByteArray& record : lines) {
            ASSERT_TRUE(record.endsWith(",9999"));
            // Pairs of code and value; no value holds a comma.
            const QList<QByteArray> parts = record.split(',');
            // Pairs plus the closing 9999 make an odd number: 3010,"x",3601,100.00,9999 has five
            // parts. The loop stops before that last part and 9999 is added after it, so this
            // record adds 3010 + 3601 + 9999 = 16610 to the code total.
            ASSERT_EQ(parts.size() % 2, 1);
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
                const int code = parts[i].toInt();
                ASSERT_EQ(parts[i].size(), 4) << parts[i].constData();
                codes += code;
                if (amountCode(code)) {
                    // Whole cents avoid rounding: 1234.50 becomes 1234 * 100 + 50 = 123450. The
                    // digits after the point are taken as cents as they stand, so an amount needs
                    // two decimals or none.
                    const QList<QByteArray> rc = parts[i + 1].split('.');
                    cents += rc[0].toLongLong() * 100 + (rc.size() > 1 ? rc[1].toLongLong() : 0);
                }
            }
            codes += 9999;
        }
        EXPECT_EQ(totals[1].toLongLong(), lines.size());
        EXPECT_EQ(totals[3].toLongLong(), codes);
        // 123405 cents must read 1234.05; without the fill to two digits it would come out as
        // 1234.5.
        EXPECT_EQ(totals[5], QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0'));
    }
}


// A small payroll built in the test: two employees within the ranges, one outside them.
void buildSmallPayroll(ReconciliationPayroll& p)
{
    {
        // The range A to M takes in Werkspan A and B and leaves out the Z of employee 3.
        // Certificates count up from IRP5NO, so the first two employees get 01000041 and 01000042.
        p.single("FIRMA.DB", {{"FirmaNaam", "Plaas Boerdery"}, {"LBSnommer", "7230767891"}, {"SDLRefNo", "L230767891"},
                              {"UIFRefNo", "U230767891"}, {"Belastingjaar", "2023"}, {"IRP5NO", "01000041"},
                              {"BetaalPeriode", "Maandeliks"}, {"BWspan", "A"}, {"EWspan", "M"}, {"BKlok", "1"},
                              {"EKlok", "99"}});
        // Datum is long past, so a run that wrote today's date can be told from one that changed
        // nothing.
        p.single("Skepper.db", {{"Indikator", "TEST"}, {"FindatumEerste", "2022-03-01"},
                                {"FindatumLaaste", "2023-02-28"}, {"Datum", "2000-01-01"}});
        p.rows("AANSTEL.DB", {{{"Nommer", "1"}, {"Aktief", "Aktief"}, {"Handelsnaam", "Mokoena"}, {"IRP5", "old"}},
                              {{"Nommer", "2"}, {"Aktief", "Aktief"}, {"Handelsnaam", "Van Wyk"}},
                              {{"Nommer", "3"}, {"Aktief", "Aktief"}, {"Handelsnaam", "Zulu"}}});
        p.rows("BSTAAT.DB", {{{"Nommer", "1"}, {"Naam", "Mokoena T"}, {"Werkspan", "A"}},
                             {{"Nommer", "2"}, {"Naam", "Van Wyk P"}, {"Werkspan", "B"}},
                             {{"Nommer", "3"}, {"Naam", "Zulu S"}, {"Werkspan", "Z"}}});
        Rows lines;
        // Employee, group and code. Groups 1 to 4 end up in Tax1, 5 in Tax2, 6 in Tax3, 7 and 8 in
        // Tax4, and 9 in none of them. The lines of employee 3 are split as well, although that
        // employee gets no certificate.
        const std::tuple<int, int, const char*> taxLines[] = {
            {1, 1, "3601"}, {1, 3, "3699"}, {1, 4, "4001"}, {1, 5, "4102"}, {1, 6, "4497"},
            {2, 7, "4141"}, {2, 8, "4142"}, {2, 9, "9999"}, {3, 2, "3601"}, {3, 5, "4102"},
        };
        for (const auto& [no, grp, code] : taxLines)
            lines << Row{{"Nommer", QString::number(no)}, {"Grp", QString::number(grp)}, {"Kode", code},
                         {"Bedrag", "100"}, {"IndKlaring", "N"}, {"Beskrywing", QString("Line ") + code}};
        p.rows("Tax.db", lines);
        // A marker: a finished run replaces this row, and a run that stops early must leave it as
        // "9:old".
        p.rows("Tax1.DB", {{{"Nommer", "9"}, {"Kode", "old"}}});
    }
}

class Reconciliation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        buildSmallPayroll(*payroll);
        MainForm()->Eng = true;
    }
    // Kode of each row of a split table with its employee, "no:code".
    QStringList split(const QString& table) const
    {
        const QStringList no = payroll->column(table, "Nommer");
        const QStringList code = payroll->column(table, "Kode");
        QStringList out;
        for (qsizetype i = 0; i < no.size(); ++i)
            out << no[i] + ":" + code[i];
        return out;
    }
    ReconciliationEnd runOnce(const QString& period = "202302", const QString& file = "IRP5.23F")
    {
        // Must be queued before the run, which asks the question within its own call. Each run
        // needs its own answer.
        payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
        return payroll->run(period, "2000.00", file);
    }

    // Members are built in this order and destroyed in reverse, so the folder is there before the
    // payroll takes its path and goes only after the payroll has gone.
    QTemporaryDir dir;
    std::unique_ptr<ReconciliationPayroll> payroll = std::make_unique<ReconciliationPayroll>(dir.path());
    ProgramGlobals globals;
};

TEST_F(Reconciliation, EveryPaysheetsLinesGoToTheFourTablesByGroup)
{
    payroll->open();
    ASSERT_EQ(runOnce(), ReconciliationEnd::Written);
    EXPECT_EQ(split("Tax1.DB"), QStringList({"1:3601", "1:3699", "1:4001", "3:3601"}));
    EXPECT_EQ(split("Tax2.DB"), QStringList({"1:4102", "3:4102"}));
    EXPECT_EQ(split("Tax3.DB"), QStringList({"1:4497"}));
    EXPECT_EQ(split("Tax4.DB"), QStringList({"2:4141", "2:4142"}));
    EXPECT_EQ(payroll->column("Tax3.DB", "Beskrywing"), QStringList({"Line 4497"}));
    EXPECT_EQ(payroll->column("Tax3.DB", "IndKlaring"), QStringList({"N"}));
    EXPECT_EQ(payroll->column("Tax3.DB", "Grp"), QStringList({"6"}));
    EXPECT_EQ(payroll->column("Tax3.DB", "Bedrag"), QStringList({"100"}));
    EXPECT_EQ(payroll->dialogs.texts(), QStringList({Question, "Done"}));
}

TEST_F(Reconciliation, TwoRunsNumberTheCertificatesAlike)
{
    payroll->open();
    ASSERT_EQ(runOnce(), ReconciliationEnd::Written);
    const QByteArray first = payroll->file("IRP5.23F");
    ASSERT_EQ(runOnce(), ReconciliationEnd::Written);
    // By now the first run has changed the employee and creator records. Equal files show that a
    // run doesn't move its own start number on.
    EXPECT_EQ(payroll->file("IRP5.23F"), first);
    const QList<QByteArray> records = first.split('\n');
    ASSERT_EQ(records.size(), 5); // employer, two certificates, totals, and nothing after the last line end
    // The long number is the reference 7230767891, the period 202302 and 01000041 filled with
    // zeros to 14 digits.
    EXPECT_TRUE(records[1].startsWith("3010,\"723076789120230200000001000041\","));
    EXPECT_TRUE(records[2].startsWith("3010,\"723076789120230200000001000042\","));
    EXPECT_EQ(payroll->column("AANSTEL.DB", "IRP5"), QStringList({"01000041", "01000042", ""}));
    EXPECT_EQ(payroll->column("AANSTEL.DB", "Betaalper"), QStringList({"12", "12", ""}));
    EXPECT_EQ(payroll->column("Skepper.db", "Datum"), QStringList({QDate::currentDate().toString("yyyy/MM/dd")}));
    // What the two memos show.
    EXPECT_EQ(payroll->shownFile.join("\r\n").toLatin1() + "\r\n", first);
    EXPECT_EQ(payroll->shownFaults, statutory::readFaultList(payroll->folder()));
    EXPECT_EQ(payroll->biAnnualDates, 0);
}

TEST_F(Reconciliation, ABiAnnualPeriodSetsTheEndOfAugustFirst)
{
    payroll->open();
    ASSERT_EQ(runOnce("202208"), ReconciliationEnd::Written);
    EXPECT_EQ(payroll->biAnnualDates, 1);
}

TEST_F(Reconciliation, AFileThatCannotBeWrittenChangesNoTable)
{
    payroll->open();
    ASSERT_EQ(runOnce(), ReconciliationEnd::Written);
    const QByteArray earlier = payroll->file("IRP5.23F");
    payroll->close();
    // The first run has already changed these tables. Putting old values back lets the checks
    // below tell whether the second run touched them.
    payroll->single("Skepper.db", {{"Datum", "2000-01-01"}});
    payroll->rows("Tax1.DB", {{{"Nommer", "9"}, {"Kode", "old"}}});
    payroll->rows("AANSTEL.DB", {{{"Nommer", "1"}, {"Aktief", "Aktief"}, {"IRP5", "old"}}});
    payroll->open();
    // A folder where the file should go.
    ASSERT_TRUE(QDir(payroll->folder()).mkdir("IRP5.24F"));
    // The folder of that name keeps the file from being opened for writing. That the tables still
    // hold their old values afterwards shows that no change to them is committed ahead of a failed
    // write.
    EXPECT_THROW(runOnce("202302", "IRP5.24F"), std::exception);
    payroll->close();
    EXPECT_EQ(payroll->file("IRP5.23F"), earlier);
    EXPECT_EQ(payroll->column("Skepper.db", "Datum"), QStringList({"2000/01/01"}));
    EXPECT_EQ(payroll->column("AANSTEL.DB", "IRP5"), QStringList({"old"}));
    EXPECT_EQ(split("Tax1.DB"), QStringList({"9:old"}));
    EXPECT_EQ(payroll->dialogs.texts().count("Done"), 1); // the first run's
}

TEST_F(Reconciliation, RunsThatStopBeforeAnythingIsWritten)
{
    struct Case
    {
        bool eng;
        // What follows the two-character prefix must be a number above zero: "01000000" has only
        // zeros there, "01" has nothing and "01A00001" has a letter.
        const char* irp5no;
        const char* period;
        const char* minimumWage;
        Dialogs::Answer answer;
        ReconciliationEnd end;
        QString message;
    };
    const Case cases[] = {
        {true, "01000041", "202302", "2000.00", Dialogs::Answer::No, ReconciliationEnd::Declined, ""},
        {true, "01000041", "", "2000.00", Dialogs::Answer::Yes, ReconciliationEnd::NoPeriod,
         "No reconciliation period has been selected - see combobox above"},
        {true, "01000000", "202302", "2000.00", Dialogs::Answer::Yes, ReconciliationEnd::NoStartNumber,
         "The first certificate number \"01000000\" on the page Creator info has no number after its two-character "
         "prefix; choose one there first."},
        {false, "01", "202302", "2000.00", Dialogs::Answer::Yes, ReconciliationEnd::NoStartNumber,
         "Die eerste sertifikaatnommer \"01\" op die bladsy Skepper info het geen nommer na sy voorvoegsel van twee "
         "karakters nie; kies eers een daar."},
        {true, "01A00001", "202208", "2000.00", Dialogs::Answer::Yes, ReconciliationEnd::NoStartNumber,
         "The first certificate number \"01A00001\" on the page Creator info has no number after its two-character "
         "prefix; choose one there first."},
        {true, "01000041", "202208", "R2000", Dialogs::Answer::Yes, ReconciliationEnd::NoMinimumWage,
         "The box \"Minimum Wage pm\" holds \"R2000\", which is no amount; type it as 2000.00 first."},
        {false, "01000041", "202302", "", Dialogs::Answer::Yes, ReconciliationEnd::NoMinimumWage,
         "Die blokkie \"Minimum Wage pm\" bevat \"\", wat geen bedrag is nie; tik dit eers soos 2000.00."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.irp5no) + " " + c.period + " " + c.minimumWage);
        payroll->close();
        payroll->single("FIRMA.DB", {{"IRP5NO", c.irp5no}});
        payroll->open();
        MainForm()->Eng = c.eng;
        payroll->dialogs.expect(Dialogs::Kind::Confirmation, Question, c.answer);
        EXPECT_EQ(payroll->run(c.period, c.minimumWage), c.end);
        const QStringList shown = payroll->dialogs.texts();
        // The texts of earlier rows are still in the list, so only the last one is compared. A
        // declined run shows nothing after the question, which is then the last text itself.
        EXPECT_EQ(shown.value(shown.size() - 1), c.message.isEmpty() ? Question : c.message);
        // Two rows use the August period 202208, so a count of 0 shows that the certificate number
        // and the wage are checked before the dates are set.
        EXPECT_EQ(payroll->biAnnualDates, 0);
        EXPECT_TRUE(payroll->file("IRP5.23F").isEmpty());
        EXPECT_FALSE(QFile::exists(statutory::faultListPath(payroll->folder())));
    }
    payroll->close();
    EXPECT_EQ(payroll->column("Skepper.db", "Datum"), QStringList({"2000/01/01"}));
    EXPECT_EQ(split("Tax1.DB"), QStringList({"9:old"}));
}

// The run writes the creator record, the employee records and the four split tables in one
// commit: killed at each file operation of it, all of them are as before or all as after.
class ReconciliationCrash : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        {
            // The inner block destroys this payroll before the files are copied, so the saved copy
            // isn't taken from one still in use.
            ReconciliationPayroll p(dir.path());
            buildSmallPayroll(p);
        }
        saved = dir.filePath("saved");
        copyFiles(folder(), saved);
    }
    QString folder() const { return dir.filePath("Plaas"); }
    QString state() const
    {
        QString out;
        for (const char* t : {"Skepper.db", "AANSTEL.DB", "Tax1.DB", "Tax2.DB", "Tax3.DB", "Tax4.DB"})
            out += crashvfs::tableDump(QDir(folder()).filePath(t)) + "--\n";
        return out;
    }
    int run(int at, bool restore = true)
    {
        if (restore) {
            QDir(folder()).removeRecursively();
            copyFiles(saved, folder());
        }
        const pid_t child = fork();
        // Only the child installs the crash file system, so the parent can read the tables
        // normally afterwards. With 0 for at, the run is expected to finish without a kill.
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                ProgramGlobals globals;
                ReconciliationPayroll p(dir.path(), false);
                p.dialogs.checkUnused = false;
                p.dialogs.setFailureHandler({});
                p.open();
                p.dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
                done = p.run("202302") == ReconciliationEnd::Written;
            } catch (...) {
            }
            // Leaves without the exit handlers and static destructors the child inherited from the
            // test program. An exception leaves done false, so the parent sees 3 and not 0.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    QTemporaryDir dir;
    QString saved;
};

TEST_F(ReconciliationCrash, AKillAtEachFileOperationOfTheCommitLeavesTheTablesBeforeOrAfter)
{
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Every operation at the start of the commit, then a sample.
    for (int at = 1;; at += at < 8 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        // A child that wasn't killed ended before reaching operation number at, so higher numbers
        // would add nothing.
        if (!killed)
            break;
        ++kills;
        if (found == before)
            ++befores;
    }
    EXPECT_GE(kills, 4);
    // Kills must fall on both sides of the commit: at least one that left the old tables and at
    // least one that left the new. Otherwise the loop would have tried only one of the two
    // outcomes.
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills);
}

} // namespace
