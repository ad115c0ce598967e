/*
 * Tests the month processing for UIF against an invented payroll of fourteen employees. Builders
 * make the employee, employment, period and history rows, a table holds the figures each employee
 * must end with, and the tests run the processing on a freshly built folder and read the stored
 * fields back. The same payroll serves a one-month span and a span of three months, so the
 * expected results come in pairs. Further tests cover the name list report, the marking of
 * employees, the menu texts, and a child process killed at successive file operations.
 */
#include <csignal>
#include <optional>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "platform/report/page_painter.h"
#include "platform/system/clock.h"
#include "platform/table/client_dataset.h"
#include "statutory/uif_month.h"
#include "test_files.h"
#include "uif_fixture.h"

namespace {

using namespace statutory::uif;
using Row = PayrollBuilder::Row;

// The clerk's moment: a stored termination up to 15 July 2026 12:00 is within 30 days.
const QDateTime Now(QDate(2026, 6, 15), QTime(12, 0));

// Builds one employee row; `status` goes to Diensstatus and `reason` to UIFRedekode, two text
// arguments that are easy to swap. BBB, BUIF and UIF2 are left out unless `more` gives them, so a
// test can tell a figure never written from a stored zero.
Row person(int no, const QString& name, const QString& wvf, const QString& aktief, const QString& status,
           const QString& reason, const QVariantMap& more = {})
{
    // The last digit of the ID number is the employee number modulo 10, which keeps it at 13
    // digits: employee 13 gets 7503305044003, the same as employee 3. Nothing here may look an
    // employee up by it.
    Row r{{"Nommer", no},     {"Van & voorletters", name}, {"Handelsnaam", name}, {"Volle voorname", "Jan"},
          {"ID nommer", QString("750330504400%1").arg(no % 10)}, {"WVF", wvf}, {"Aktief", aktief},
          {"Diensstatus", status}, {"UIFRedekode", reason}};
    // Runs after the defaults are in, so an entry in `more` with the same field name replaces the
    // default.
    for (auto it = more.begin(); it != more.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Builds one period of service. Without an end date the Ontslagdatum field is left out altogether,
// which stands for service that still runs.
Row service(int no, const QDate& from, const QDate& to = {})
{
    Row r{{"Nommer", no}, {"Indiensdatum", from}};
    if (to.isValid())
        r.insert("Ontslagdatum", to);
    return r;
}

// Resigned is used as an old service status, the other three as old reason codes. The tests
// compare these texts in full, so a change of spelling or spacing here changes what is expected to
// survive the processing.
const char* Resigned = "06 = Resigned";
const char* Temporary = "01 = Tydelike werknemer (minder as 24 uur per maand)";
const char* Seasonal = "07 = Seisoenwerker";
const char* Government = "03 = Werknemer in regeringssfeer";

// A few employees and a posted span: period 2 (April) alone, or periods 1 to 4 (March to May).
UifPayroll::Data payroll(int first, int last)
{
    const QString reg = Registered, unreg = Unregistered;
    UifPayroll::Data d;
    d.items = uifItems();
    d.periods = uifPeriods();
    // The span is stored in the company row as BPeriode and EPeriode. The period table holds all
    // four periods in either case, so the span alone decides which history rows count.
    d.firstPeriod = first;
    d.lastPeriod = last;
    // The numbers tie these rows to the employment rows, the history rows and the expected cases.
    // They run from 1 to 14 without a gap, and the report test relies on that when it takes row 12
    // for employee 13.
    d.employees = {
        person(1, "Salary and a 0.01 item", reg, "Aktief", Resigned, Temporary),
        person(2, "At the ceiling", reg, "Aktief", "", ""),
        person(3, "A cent above", reg, "Aktief", "", ""),
        person(4, "Reversals", reg, "Aktief", "", ""),
        person(5, "Inactive, 0.004", reg, "Onaktief", Resigned, Temporary),
        person(6, "Deduction 0.009", reg, "Aktief", "", Seasonal),
        person(7, "Left in April", reg, "Onaktief", Resigned, "", {}),
        person(8, "Termination far ahead", reg, "Aktief", "", "", {{"Datum ontslag", QDate(2026, 7, 16)}}),
        person(9, "Termination 30 days ahead", reg, "Aktief", "", "", {{"Datum ontslag", QDate(2026, 7, 15)}}),
        person(10, "No history row", reg, "Aktief", "", Seasonal,
               {{"Datum indiens", QDate(2010, 1, 1)}, {"Datum ontslag", QDate(2011, 1, 1)}}),
        person(11, "Engaged 14 Dec 1900", reg, "Aktief", "", ""),
        person(12, "Engaged 15 Dec 1900", reg, "Aktief", "", ""),
        person(13, "Unregistered", unreg, "Aktief", "", Government,
               {{"BBB", 123.45}, {"BUIF", 123.45}, {"UIF2", 2.46}, {"Datum indiens", QDate(2001, 2, 3)}}),
        person(14, "Above the ceiling, floor in May", reg, "Aktief", "", ""),
    };
    // Employee 10 has no row here, and its stored dates of 2010 and 2011 are expected to be
    // cleared. Employees 8 and 9 have identical rows, so only the stored termination date, one day
    // apart, separates their results.
    d.employment = {
        service(1, QDate(2020, 1, 15)), service(2, QDate(2015, 1, 1)), service(3, QDate(2015, 1, 1)),
        service(4, QDate(2015, 1, 1)), service(5, QDate(2015, 1, 1)), service(6, QDate(2015, 1, 1)),
        // An earlier period of service, then the last one, which counts.
        service(7, QDate(2010, 1, 1), QDate(2012, 5, 31)), service(7, QDate(2019, 2, 1), QDate(2026, 4, 20)),
        service(8, QDate(2019, 2, 1), QDate(2026, 4, 20)), service(9, QDate(2019, 2, 1), QDate(2026, 4, 20)),
        service(11, QDate(1900, 12, 14), QDate(1900, 12, 14)), service(12, QDate(1900, 12, 15)),
        service(13, QDate(2001, 2, 3)), service(14, QDate(2015, 1, 1)),
    };
    d.history = {
        posted(1, 2, 1, 10000), posted(1, 2, 2, 500), posted(1, 2, 12, 100),
        posted(2, 2, 1, 17712), posted(2, 2, 12, 177.12), posted(2, 5, 1, 999), // period 5 lies outside
        posted(3, 2, 1, 17712.01), posted(3, 2, 12, 177.12),
        posted(4, 1, 1, 1000), posted(4, 2, 1, 20000), posted(4, 2, 1, 5000, true), posted(4, 2, 12, 200),
        posted(4, 2, 12, 50, true), posted(4, 2, 11, 3000), posted(4, 2, 21, 200), // other lines ignored
        posted(5, 2, 1, 0.40), posted(5, 2, 12, 0.004),
        posted(6, 2, 1, 0.90), posted(6, 2, 12, 0.009),
        posted(7, 2, 1, 6000), posted(7, 2, 12, 60),
        posted(13, 2, 1, 5000), posted(13, 2, 12, 50),
        posted(14, 1, 1, 20000), posted(14, 1, 12, 177.12), posted(14, 2, 1, 20000), posted(14, 2, 12, 177.12),
        posted(14, 3, 1, 300), posted(14, 3, 12, 10), posted(14, 4, 1, 200), posted(14, 4, 12, 10),
    };
    return d;
}

// The fields one employee must hold after processing. An invalid date means the stored date must
// be empty, and an empty text likewise for the two codes.
struct Expect
{
    double bbb, buif, uif2;
    const char* reason;
    const char* status;
    QDate engaged, terminated;
};
struct Case
{
    // `single` belongs to the run over April alone, `multi` to the run over periods 1 to 4.
    int no;
    Expect single, multi;
};

const QDate Apr20(2026, 4, 20);
const QDate Start15(2015, 1, 1);
const QList<Case>& cases()
{
    // Employee 4 in April: 20000 - 5000 reversed = 15000, and the deduction 200 - 50 = 150 doubles
    // to 300. March adds 1000 without a deduction, so over the longer span BBB is 16000 and UIF2
    // stays 300. Employee 14 over that span: BUIF is 17712 + 17712 + 500 = 35924, and UIF2 is
    // twice 177.12 + 177.12 + 10 + 10, which is 748.48.
    static const QList<Case> table = {
        // The 0.01 item counts in BBB only; the current status and a contributor's code replace the old.
        {1, {10500, 10000, 200, "00 = Bydraer", "01 = Aktief", QDate(2020, 1, 15), {}},
         {10500, 10000, 200, "00 = Bydraer", "01 = Aktief", QDate(2020, 1, 15), {}}},
        {2, {17712, 17712, 354.24, "00 = Bydraer", "01 = Aktief", Start15, {}},
         {17712, 17712, 354.24, "00 = Bydraer", "01 = Aktief", Start15, {}}},
        {3, {17712.01, 17712, 354.24, "00 = Bydraer", "01 = Aktief", Start15, {}},
         {17712.01, 17712, 354.24, "00 = Bydraer", "01 = Aktief", Start15, {}}},
        // Reversal rows lower the sums; March counts only over more than one month.
        {4, {15000, 15000, 300, "00 = Bydraer", "01 = Aktief", Start15, {}},
         {16000, 16000, 300, "00 = Bydraer", "01 = Aktief", Start15, {}}},
        // 0.004 rounds to nothing: the code and an inactive employee's status stay.
        {5, {0.40, 0.40, 0, Temporary, Resigned, Start15, {}}, {0.40, 0.40, 0, Temporary, Resigned, Start15, {}}},
        // 0.009 rounds to a cent: a contributor.
        {6, {0.90, 0.90, 0.02, "00 = Bydraer", "01 = Aktief", Start15, {}},
         {0.90, 0.90, 0.02, "00 = Bydraer", "01 = Aktief", Start15, {}}},
        {7, {6000, 6000, 120, "00 = Bydraer", Resigned, QDate(2019, 2, 1), Apr20},
         {6000, 6000, 120, "00 = Bydraer", Resigned, QDate(2019, 2, 1), Apr20}},
        {8, {0, 0, 0, "", "01 = Aktief", QDate(2019, 2, 1), {}}, {0, 0, 0, "", "01 = Aktief", QDate(2019, 2, 1), {}}},
        {9, {0, 0, 0, "", "01 = Aktief", QDate(2019, 2, 1), Apr20}, {0, 0, 0, "", "01 = Aktief", QDate(2019, 2, 1), Apr20}},
        {10, {0, 0, 0, Seasonal, "01 = Aktief", {}, {}}, {0, 0, 0, Seasonal, "01 = Aktief", {}, {}}},
        {11, {0, 0, 0, "", "01 = Aktief", {}, {}}, {0, 0, 0, "", "01 = Aktief", {}, {}}},
        {12, {0, 0, 0, "", "01 = Aktief", QDate(1900, 12, 15), {}}, {0, 0, 0, "", "01 = Aktief", QDate(1900, 12, 15), {}}},
        // Untouched for one month; over more than one every employee counts.
        {13, {123.45, 123.45, 2.46, Government, "", QDate(2001, 2, 3), {}},
         {5000, 5000, 100, "00 = Bydraer", "01 = Aktief", QDate(2001, 2, 3), {}}},
        // Each month capped on its own; May's deductions were raised to the floor, its remuneration is 500.
        {14, {20000, 17712, 354.24, "00 = Bydraer", "01 = Aktief", Start15, {}},
         {40500, 35924, 748.48, "00 = Bydraer", "01 = Aktief", Start15, {}}},
    };
    return table;
}

// The first page of a laid-out report as an image for a reviewer.
void savePage(const rpt::Document& doc, const QString& name)
{
    // The factor 4 appears here and in the paint call below; change both together, or the drawing
    // no longer fits the image.
    QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    rpt::PagePainter(doc).paint(painter, 0, 4);
    // The painter has to let go of the image before it is saved.
    painter.end();
    QDir().mkpath(VL_ARTIFACTS);
    page.save(QDir(VL_ARTIFACTS).filePath(name));
}

// Turns an empty field into an invalid date, so that it compares equal to the `{}` in the expected
// cases.
QDate dateOf(const QVariant& v) { return v.isValid() ? v.toDate() : QDate(); }

// Each test gets its own clock and its own empty folder. A payroll is a local of the test body, so
// its tables are closed before the temporary folder is removed.
class UifMonth : public ::testing::Test
{
  protected:
    sys::FixedClock clock{Now};
    QTemporaryDir dir;
};

TEST_F(UifMonth, FiguresDatesAndCodesPerEmployeeInEitherMode)
{
    for (const bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "more than one month" : "one month");
        // Each mode has its own folder, so the second run starts from the original rows and not
        // from the results of the first.
        UifPayroll p(dir.filePath(multi ? "multi" : "single"), multi ? payroll(1, 4) : payroll(2, 2));
        const RunResult r = processMonth(p.fd, multi);
        EXPECT_DOUBLE_EQ(r.ceiling, 17712);
        // One month skips only employee 13, who is unregistered; the longer span takes all 14.
        EXPECT_EQ(r.processed, multi ? 14 : 13);
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.no);
            const Expect& e = multi ? c.multi : c.single;
            // `employee` opens the table anew and reads from the folder, so these checks see what
            // was saved, not what the data module still holds in memory.
            EXPECT_DOUBLE_EQ(p.employee(c.no, "BBB").toDouble(), e.bbb);
            EXPECT_DOUBLE_EQ(p.employee(c.no, "BUIF").toDouble(), e.buif);
            EXPECT_DOUBLE_EQ(p.employee(c.no, "UIF2").toDouble(), e.uif2);
            EXPECT_EQ(p.employee(c.no, "UIFRedekode").toString(), e.reason);
            EXPECT_EQ(p.employee(c.no, "Diensstatus").toString(), e.status);
            EXPECT_EQ(dateOf(p.employee(c.no, "Datum indiens")), e.engaged);
            EXPECT_EQ(dateOf(p.employee(c.no, "Datum ontslag")), e.terminated);
        }
        // The totals cover the processed employees only: 86925.31 leaves out the 123.45 that
        // employee 13 keeps. The longer span adds 26500, made up of 1000 for employee 4, 5000 for
        // employee 13 and 20500 for employee 14.
        EXPECT_DOUBLE_EQ(p.company("TBBB").toDouble(), multi ? 113425.31 : 86925.31);
        EXPECT_DOUBLE_EQ(p.company("TBUIF").toDouble(), multi ? 108349.30 : 84137.30);
        EXPECT_DOUBLE_EQ(p.company("TUIF2").toDouble(), multi ? 2176.98 : 1682.74);
        // The employee table is back on its first row.
        EXPECT_EQ(p.fd.Table12.FieldByName("Nommer").AsInteger(), 1);
    }
}

TEST_F(UifMonth, TheCeilingFollowsItem12AndAnEmptySpanGivesZeros)
{
    UifPayroll::Data d = payroll(2, 2);
    d.items = uifItems(14872);
    UifPayroll p(dir.filePath("p"), d);
    EXPECT_DOUBLE_EQ(processMonth(p.fd, false).ceiling, 14872);
    // The new ceiling cuts employee 2 from 17712 to 14872, while employee 1 at 10000 lies below it
    // and is unchanged.
    EXPECT_DOUBLE_EQ(p.employee(2, "BUIF").toDouble(), 14872);
    EXPECT_DOUBLE_EQ(p.employee(1, "BUIF").toDouble(), 10000);

    // A span with no payment rows.
    p.fd.Tablemagt.Edit();
    // The fixture has no period or history rows from 7 to 9, so every sum must come out as zero
    // and overwrite the figures of the first run.
    p.fd.Tablemagt.FieldByName("BPeriode").SetAsInteger(7);
    p.fd.Tablemagt.FieldByName("EPeriode").SetAsInteger(9);
    p.fd.Tablemagt.Post();
    processMonth(p.fd, false);
    for (const char* f : {"BBB", "BUIF", "UIF2"}) {
        EXPECT_DOUBLE_EQ(p.employee(2, f).toDouble(), 0) << f;
        // The company field is the employee field with a T in front, such as TBBB. The temporary
        // byte array lives until the whole expression ends, so the pointer stays valid during the
        // call.
        EXPECT_DOUBLE_EQ(p.company((QString("T") + f).toLatin1().constData()).toDouble(), 0) << f;
    }
    // The code of a contributor stays once the deduction is gone.
    EXPECT_EQ(p.employee(2, "UIFRedekode").toString(), "00 = Bydraer");
}

TEST_F(UifMonth, UnregisteredEmployeesLeaveTheNextOneMonthProcessing)
{
    UifPayroll p(dir.filePath("p"), payroll(2, 2));
    p.fd.Table12.First();
    // With an empty list, the marking below changes the current row only, so the cursor has to be
    // on employee 1 first.
    ASSERT_EQ(p.fd.Table12.FieldByName("Nommer").AsInteger(), 1);
    markEmployees(p.fd.Table12, {}, "WVF", Unregistered);
    processMonth(p.fd, false);
    // Invalid rather than zero: the skipped employee started without the field, and the processing
    // must not write even a 0.
    EXPECT_FALSE(p.employee(1, "BBB").isValid());
    EXPECT_EQ(p.employee(1, "UIFRedekode").toString(), Temporary);
    // The company total drops by exactly the 10500 of employee 1.
    EXPECT_DOUBLE_EQ(p.company("TBBB").toDouble(), 86925.31 - 10500);
}

// The name lists' rows as laid out: the ten columns of each employee.
QList<QStringList> reportRows(const rpt::Document& doc)
{
    QList<QStringList> rows;
    for (const rpt::DataRow& r : doc.dataRows)
        rows << r.cells;
    return rows;
}

TEST_F(UifMonth, TheNameListsShowFiguresForMoreThanOneMonthAndStoreNothing)
{
    UifPayroll p(dir.filePath("p"), payroll(2, 2));
    processMonth(p.fd, false);
    // What the one-month processing stored, and the company's totals.
    QStringList before;
    // Takes 3 company totals and 7 fields for each of 14 employees as text. The span fields are
    // not among them, so the change of span below does not count as a difference.
    const auto snapshot = [&] {
        QStringList s;
        for (const char* f : {"TBBB", "TBUIF", "TUIF2"})
            s << p.company(f).toString();
        for (int no = 1; no <= 14; ++no)
            for (const char* f : {"BBB", "BUIF", "UIF2", "Datum indiens", "Datum ontslag", "Diensstatus", "UIFRedekode"})
                s << p.employee(no, f).toString();
        return s;
    };
    before = snapshot();
    // The stored figures are those of April, but the lists must now cover periods 1 to 4. Employee
    // 14, for instance, has 20000 stored and must be listed with 40500.
    p.fd.Tablemagt.Edit();
    p.fd.Tablemagt.FieldByName("BPeriode").SetAsInteger(1);
    p.fd.Tablemagt.FieldByName("EPeriode").SetAsInteger(4);
    p.fd.Tablemagt.Post();

    for (const bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "inactive" : "all");
        TClientDataSet list;
        fillNameList(p.fd, list, inactive);
        const rpt::Document doc = nameListReport(list);
        const QList<QStringList> rows = reportRows(doc);
        savePage(doc, inactive ? "uif_report_inactive.png" : "uif_report_all.png");
        if (inactive) {
            // Only employees 5 and 7 are Onaktief. Both keep their old status, since the active
            // status is given to active employees only.
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0], (QStringList{"5", "Inactive, 0.004", "Jan", "7503305044005", "2015/01/01", "", Resigned,
                                            "0.40", "0.40", "0.00"}));
            EXPECT_EQ(rows[1], (QStringList{"7", "Left in April", "Jan", "7503305044007", "2019/02/01", "2026/04/20",
                                            Resigned, "6,000.00", "6,000.00", "120.00"}));
        } else {
            ASSERT_EQ(rows.size(), 14);
            EXPECT_EQ(rows[0], (QStringList{"1", "Salary and a 0.01 item", "Jan", "7503305044001", "2020/01/15", "",
                                            "01 = Aktief", "10,500.00", "10,000.00", "200.00"}));
            // The list shows 5000 and an active status although the table still holds 123.45 and
            // an empty status for this employee, so the row must come from a fresh calculation.
            EXPECT_EQ(rows[12], (QStringList{"13", "Unregistered", "Jan", "7503305044003", "2001/02/03", "",
                                             "01 = Aktief", "5,000.00", "5,000.00", "100.00"}));
            EXPECT_EQ(rows[13], (QStringList{"14", "Above the ceiling, floor in May", "Jan", "7503305044004",
                                             "2015/01/01", "", "01 = Aktief", "40,500.00", "35,924.00", "748.48"}));
        }
        EXPECT_EQ(doc.title, "UIF Report");
        const QStringList page = doc.texts(0);
        EXPECT_TRUE(page.contains("UIF Report"));
        for (const char* title : {"Nr", "Van", "Name", "ID Number", "Submission Date", "Dismissal", "Service Status",
                                  "BBB", "BUIF", "UIF2"})
            EXPECT_TRUE(page.contains(title)) << title;
        EXPECT_TRUE(page.contains("Page : 1"));
        // The comparison goes down to the second, which works because the fixture's clock stands
        // still between laying out the report and this check.
        EXPECT_TRUE(page.contains("Printed : " + sys::Clock::today().toString("yyyy/MM/dd") + ", " +
                                  sys::Clock::time().toString("hh:mm:ss")))
            << page.join('|').toStdString();
        // Checked after each list, so that a write by either one is caught in its own pass.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(UifMonth, MarkingSetsTheCurrentRowAndEveryMarkedRow)
{
    UifPayroll p(dir.filePath("p"), payroll(2, 2));
    TTable& e = p.fd.Table12;
    // Finds an employee and returns its bookmark, and as a side effect leaves the cursor on that
    // row. Later lines call it for the cursor move alone and drop the result. An unknown number
    // gives the bookmark 0 and leaves the cursor at the end.
    const auto bookmarkOf = [&](int no) {
        for (e.First(); !e.Eof(); e.Next())
            if (e.FieldByName("Nommer").AsInteger() == no)
                return e.GetBookmark();
        return TBookmark(0);
    };
    struct Menu
    {
        const char* field;
        const std::vector<CodeItem>& items;
        int width;
    };
    for (const Menu& m : {Menu{"Diensstatus", serviceStatuses(), 30}, Menu{"UIFRedekode", reasonCodes(), 80},
                          Menu{"WVF", registrations(), 14}}) {
        for (const CodeItem& item : m.items) {
            SCOPED_TRACE(item.name);
            const QString untouched = p.employee(4, m.field).toString();
            const QList<TBookmark> marked = {bookmarkOf(3), bookmarkOf(6)};
            // Building the list left the cursor on employee 6. This puts it on employee 3, so 3 is
            // both current and marked while 6 is reached through its bookmark only.
            bookmarkOf(3);
            markEmployees(e, marked, m.field, QString::fromUtf8(item.stored));
            // The field keeps its width: Diensstatus 30 characters.
            const QString kept = QString::fromUtf8(item.stored).left(m.width);
            for (int no : {3, 6})
                EXPECT_EQ(p.employee(no, m.field).toString(), kept) << no;
            // Employee 4 is neither current nor marked and must keep its value through each menu
            // item.
            EXPECT_EQ(p.employee(4, m.field).toString(), untouched);
        }
    }
    // Nobody marked: the current row alone, saved at once.
    bookmarkOf(9);
    markEmployees(e, {}, "Diensstatus", "13 = Absconded");
    // The row must already be posted when the call returns; an open edit would leave the change
    // unsaved.
    EXPECT_FALSE(e.Editing());
    EXPECT_EQ(p.employee(9, "Diensstatus").toString(), "13 = Absconded");
    EXPECT_EQ(p.employee(8, "Diensstatus").toString(), "");
}

TEST(UifTables, TheMenusAndTheMonthBox)
{
    ASSERT_EQ(serviceStatuses().size(), 19u);
    // The stored text and the caption are separate strings that may differ by a trailing space:
    // entry 9 has it in the stored text, entry 3 in the caption. Trimming either one would break
    // these checks.
    EXPECT_STREQ(serviceStatuses()[9].stored, "10 = Illness/Medical boarded ");
    EXPECT_STREQ(serviceStatuses()[9].caption, "10 = Illness/Medical boarded");
    EXPECT_STREQ(serviceStatuses()[3].caption, "04 = Dismissed ");
    EXPECT_STREQ(serviceStatuses()[3].stored, "04 = Dismissed");
    ASSERT_EQ(reasonCodes().size(), 11u);
    EXPECT_STREQ(reasonCodes()[2].stored, "02 = Leerders in gevolge die SDL wet");
    const QStringList months = reportMonths(QDate(2026, 12, 28));
    EXPECT_EQ(months.mid(0, 3), (QStringList{"Meer as een maand", "More than one month", "201703"}));
    EXPECT_TRUE(months.contains("202302"));
    EXPECT_TRUE(months.contains("202303"));
    EXPECT_EQ(months.last(), "202612");
    // Two text entries, then one per month: 10 from March to December 2017 and 9 times 12 for 2018
    // to 2026, together 118.
    EXPECT_EQ(months.size(), 2 + 118);
}

// The processing writes the employee and company records in one commit: killed at each file
// operation of it, both files are as before or both as after.
TEST(UifMonthCrash, AKillAtEachFileOperationLeavesTheEmployeesAndCompanyBeforeOrAfter)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("payroll");
    const QString saved = dir.filePath("saved");
    {
        // The inner block closes the tables before the folder is copied, so the saved copy is a
        // complete starting state.
        UifPayroll p(folder, payroll(2, 2));
    }
    copyFiles(folder, saved);
    const auto state = [&] {
        return crashvfs::tableDump(QDir(folder).filePath("AANSTEL.DB")) + "--\n" +
               crashvfs::tableDump(QDir(folder).filePath("FIRMA.DB"));
    };
    // Runs the processing in a child process and returns its raw wait status. `at` is the file
    // operation to be killed at, and 0 lets the run finish. With `restore` false the child works
    // on whatever the previous run left in the folder.
    const auto run = [&](int at, bool restore) {
        if (restore) {
            // Deletes every file, hidden ones too, before copying back. A journal left by a killed
            // run could otherwise be applied to the restored tables.
            for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                QFile::remove(QDir(folder).filePath(f));
            copyFiles(saved, folder);
        }
        const pid_t child = fork();
        if (child == 0) {
            // Installed before the payroll is opened, so the opening of the tables is within its
            // reach as well.
            crashvfs::install(at);
            bool done = false;
            try {
                sys::FixedClock clock(Now);
                UifPayroll p(folder, {}, false);
                processMonth(p.fd, false);
                done = true;
            } catch (...) {
            }
            // Leaves without running the destructors of the enclosing test. A normal return would
            // have the child delete the temporary folder that the parent still uses.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = state();
    const int clean = run(0, true);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    // If the processing changed nothing, the comparison with before or after would pass for any
    // kill.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Has no upper limit of its own: it ends at the first `at` beyond the last file operation,
    // when the child exits by itself instead of being killed.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at, true);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before) {
            ++befores;
            // Processes again on the files as the kill left them, without restoring, and must
            // reach the same result as the undisturbed run.
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
    // Together with the line above, this requires kills on both sides of the commit: at least one
    // that leaves the old records and at least one that leaves the new ones.
    EXPECT_LT(befores, kills);
}

} // namespace
