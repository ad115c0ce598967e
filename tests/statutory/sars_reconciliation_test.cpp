#include <csignal>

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
#include "platform/system/text_file.h"
#include "reconciliation_fixture.h"
#include "test_files.h"

namespace {

using statutory::ReconciliationEnd;
using Row = ReconciliationPayroll::Row;
using Rows = ReconciliationPayroll::Rows;

const QString Question = QStringLiteral("Generate SARS file - Are you sure ?");

// A case's table: blocks of "Field=value" lines, one block per row, blocks apart by an empty line.
Rows readRows(const QString& path)
{
    Rows rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    Row row;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString l = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (l.isEmpty()) {
            if (!row.empty())
                rows << row;
            row.clear();
            continue;
        }
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        row[l.left(eq)] = l.mid(eq + 1);
    }
    if (!row.empty())
        rows << row;
    return rows;
}

// The file names of a case's tables and the tables they fill.
const std::pair<const char*, const char*> CaseTables[] = {
    {"aanstel.rows", "AANSTEL.DB"}, {"bstaat.rows", "BSTAAT.DB"}, {"ontslag.rows", "Ontslag.db"},
    {"tax.rows", "Tax.db"},         {"eti.rows", "ETIReport.db"},
};

// A case: firma.rows and skepper.rows (one row each), the other tables' rows, and run.txt with
// the period, the minimum wage box and the language ("EN" or "AF") apart by ";". It gives the
// file and the fault list.
const bool registered = golden::registerCases("sars_reconciliation", [](const QDir& c) {
    QTemporaryDir dir;
    ProgramGlobals globals;
    golden::Files out;
    {
        ReconciliationPayroll p(dir.path());
        p.single("FIRMA.DB", readRows(c.filePath("firma.rows")).value(0));
        p.single("Skepper.db", readRows(c.filePath("skepper.rows")).value(0));
        for (const auto& [file, table] : CaseTables)
            p.rows(table, readRows(c.filePath(file)));
        const QStringList run = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed().split(';');
        MainForm()->Eng = run.value(2) == "EN";
        p.open();
        p.dialogs.expect(Dialogs::Kind::Confirmation, Question, Dialogs::Answer::Yes);
        EXPECT_EQ(p.run(run.value(0), run.value(1)), ReconciliationEnd::Written);
        EXPECT_EQ(p.dialogs.texts().value(1), "Done");
        out["IRP5.23F"] = p.file("IRP5.23F");
        out["FOUTE.TXT"] = p.file("FOUTE.TXT");
    }
    return out;
});

// The codes whose values the totals record adds up.
bool amountCode(int code)
{
    return (code >= 3601 && code <= 3999) || (code >= 4001 && code <= 4030) || (code >= 4472 && code <= 4582) ||
           (code >= 4101 && code <= 4149) || code == 7002 || code == 7003 || code == 7004 || code == 7008;
}

// Reads a file as the revenue service does and works out its totals record afresh.
TEST(SarsReconciliationTotals, EveryExpectedFileCarriesTheCountsOfItsRecords)
{
    const QString root = QStringLiteral(VL_FIXTURES "/sars_reconciliation");
    const QStringList cases = golden::caseNames(root);
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = fileBytes(root + "/" + name + "/expected/IRP5.23F");
        ASSERT_TRUE(bytes.endsWith("9999\r\n"));
        QList<QByteArray> lines = bytes.chopped(2).split('\n');
        for (QByteArray& l : lines) {
            ASSERT_TRUE(l.endsWith('\r') || &l == &lines.last());
            if (l.endsWith('\r'))
                l.chop(1);
        }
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
            ASSERT_EQ(parts.size() % 2, 1);
            for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
                const int code = parts[i].toInt();
                ASSERT_EQ(parts[i].size(), 4) << parts[i].constData();
                codes += code;
                if (amountCode(code)) {
                    const QList<QByteArray> rc = parts[i + 1].split('.');
                    cents += rc[0].toLongLong() * 100 + (rc.size() > 1 ? rc[1].toLongLong() : 0);
                }
            }
            codes += 9999;
        }
        EXPECT_EQ(totals[1].toLongLong(), lines.size());
        EXPECT_EQ(totals[3].toLongLong(), codes);
        EXPECT_EQ(totals[5], QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0'));
    }
}

} // namespace
