/*
 * Works certificate lines out of the payroll history and compares the tables that a run may
 * change. A test first adds company, tax period, employees and history through the fixture's
 * helpers, then calls openTables, then run, which queues the two confirmations and calls
 * processCertificates. Helpers such as taxLines reopen the files and read back what was stored.
 * Some tests call processPaymentHistory instead, which makes two such runs and reports through two
 * callbacks. The parameterised suites vary the data of one employee, while the last tests disturb
 * a run from outside, by an edit in another session or by killing the process.
 */
#include <csignal>

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "platform/table/session.h"
#include "statutory/certificate_lines.h"
#include "statutory/fault_list.h"
#include "statutory/returns_dialog.h"
#include "statutory/statutory_settings.h"
#include "crash_vfs.h"
#include "test_files.h"
#include "yes_dialogs.h"

namespace {

using namespace statutory;
using Row = PayrollBuilder::Row;

// Yes1 and Yes2 are the texts of a run's two questions, in the order they are asked. Answering No
// to the first ends that run without the second.
const QString Yes1 = QStringLiteral("Generate SARS reports accordingly the options");
const QString Yes2 = QStringLiteral("Start and End workgroup/employee selection must include all");

// A history row: line, code, amount on the line's own side.
struct Posted
{
    int line;
    const char* code;
    double amount;
};

// The payroll of a certificate test: one company, its creator record, the source codes, and
// the employees, paysheets, service periods and history each test adds.
class Certificates : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        // Only codes listed here get a line of their own; one that is absent, such as 3810, can
        // still count in the total under 3699. Codes starting with 3 go into group 1, the others
        // into group 4.
        QList<Row> codes;
        for (const char* c : {"3601", "3605", "3696", "3699", "3701", "4005", "4101", "4102", "4115", "4118", "4141",
                              "4142", "4149", "4497", "4582"})
            codes << Row{{"Grp", QString(c).startsWith('3') ? 1 : 4}, {"Kode", c},
                         {"Beskrywing", QStringLiteral("Code ") + c}};
        PayrollBuilder(dir.path()).table("KODES.DB", codes, "Kodes.db");
        // Defaults for tests that do not choose their own: monthly pay and the tax year from March
        // 2022 to February 2023.
        company("Maandeliks", 2023);
        taxPeriod(QDate(2022, 3, 1), QDate(2023, 2, 28));
    }
    void TearDown() override
    {
        closeForClosing(formdata, own);
        PayrollFolderFixture::TearDown();
    }

    // Edits the existing company record instead of adding one, so a test can call it again to
    // change or repair the settings. The default ranges take in every group and number these tests
    // use. A year of 0 clears the field, which differs from storing the number 0.
    void company(const QString& payPeriod, int year, const QString& firstGroup = "", const QString& lastGroup = "zzzz",
                 int firstNo = 1, int lastNo = 9999)
    {
        TTable t;
        open(t, "FIRMA.DB");
        t.Edit();
        t.FieldByName("BetaalPeriode").SetAsString(payPeriod);
        if (year)
            t.FieldByName("Belastingjaar").SetAsInteger(year);
        else
            t.FieldByName("Belastingjaar").Clear();
        t.FieldByName("BWspan").SetAsString(firstGroup);
        t.FieldByName("EWspan").SetAsString(lastGroup);
        t.FieldByName("BKlok").SetAsInteger(firstNo);
        t.FieldByName("EKlok").SetAsInteger(lastNo);
        t.Post();
    }
    // Keeps a single record however often it is called: the first call appends it and later ones
    // edit it. An invalid date clears its field.
    void taxPeriod(const QDate& first, const QDate& last)
    {
        TTable t;
        open(t, "Skepper.db");
        t.IsEmpty() ? t.Append() : t.Edit();
        for (const auto& [field, date] : {std::pair{"FindatumEerste", first}, std::pair{"FindatumLaaste", last}}) {
            if (date.isValid())
                t.FieldByName(field).SetAsDate(date);
            else
                t.FieldByName(field).Clear();
        }
        t.Post();
    }
    // Adds one employee to the four tables a run reads: the employee record, the paysheet, the
    // service period and the history. Calls for different numbers add up, so one payroll can hold
    // several employees.
    void employee(int no, const QString& name, const QDate& from, const QDate& to, const QList<Posted>& history,
                  const QString& reason = "00 - Nie van toepassing", const QString& certificate = "",
                  const QString& group = "A")
    {
        PayrollBuilder b(payroll());
        b.table("AANSTEL.DB", {{{"Nommer", no}, {"Van & voorletters", name}, {"RedeKode", reason},
                                {"Certificate", certificate}}});
        b.table("BSTAAT.DB", {{{"Nommer", no}, {"Naam", name}, {"Werkspan", group}}});
        Row service{{"Nommer", no}, {"Indiensdatum", from}};
        // Without an end date the field stays unset, which stands for an employee still in
        // service.
        if (to.isValid())
            service.insert("Ontslagdatum", to);
        b.table("Ontslag.db", {service});
        QList<Row> rows;
        for (const Posted& p : history) {
            Row r{{"Klok", no}, {"Rekening", p.line}, {"Kode", p.code}};
            r.insert(p.line <= 10 ? "Krediet" : "Debiet", p.amount);
            rows << r;
        }
        b.table("TRSAKSIE.DB", rows);
    }
    void paysheetOnly(int no, const QString& name, const QString& group)
    {
        PayrollBuilder(payroll()).table("BSTAAT.DB", {{{"Nommer", no}, {"Naam", name}, {"Werkspan", group}}});
        PayrollBuilder(payroll()).table("AANSTEL.DB", {{{"Nommer", no}, {"Van & voorletters", name}}});
    }
    // Stores a line as if an earlier run had left it. Depending on the ranges, a new run either
    // replaces it or keeps it together with its paysheet.
    void earlierLine(int no, const char* code, double amount)
    {
        PayrollBuilder(payroll()).table("Tax.db", {{{"Nommer", no}, {"Kode", code}, {"Bedrag", amount}}});
    }
    // Writes a limit for splitting the tax between 4101 and 4102. The default key is the general
    // limit; SIBWMAKS65 is the one for older employees.
    void site(const QString& value, const char* key = "SIBWMAKS")
    {
        TIniFile(processIniPath(payroll())).WriteString("IRP5", key, value);
    }
    void birthDate(int no, const QDate& date)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        // A failed ASSERT leaves only this helper, not the test that called it, so the edit below
        // is skipped but the test goes on.
        ASSERT_TRUE(t.Locate("Nommer", {no}));
        t.Edit();
        t.FieldByName("Geboortedatum").SetAsDate(date);
        t.Post();
    }
    // Call it once the payroll has been built, because a run works through these open tables and
    // not through the helpers' own.
    void openTables()
    {
        formdata.Tablemagt.Open();
        openForShowing(formdata, own, dir.path(), payroll());
        employeesFollowPaysheet(formdata);
    }
    // Queues both answers before the call, since the questions come up while processCertificates
    // is running. It serves refusals too: the refusing message comes after both questions.
    RunEnd run(const QString& period)
    {
        dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
        dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
        return processCertificates(formdata, dialogs, payroll(), period, true);
    }

    // The Tax.db rows as "Nommer Kode Bedrag Grp Beskrywing|IndKlaring", in file order.
    QStringList taxLines()
    {
        TTable t;
        open(t, "Tax.db");
        QStringList out;
        // Amounts are printed with two decimals, so 1234 reads 1234.00 and the expected strings
        // have to be written the same way.
        for (t.First(); !t.Eof(); t.Next())
            out << QString("%1 %2 %3").arg(t.FieldByName("Nommer").AsString(), t.FieldByName("Kode").AsString(),
                                           QString::number(t.FieldByName("Bedrag").AsCurrency(), 'f', 2));
        return out;
    }
    // Gives one entry for each employee record in file order, so a test with a single employee
    // compares against a list of one.
    QStringList employeeField(const char* field)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(field).AsString();
        return out;
    }
    // The numbers of the paysheets still present, which shows whether a run removed one.
    QStringList paysheets()
    {
        TTable t;
        open(t, "BSTAAT.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Nommer").AsString();
        return out;
    }

    // A table file of the payroll in the spelling on disk.
    QString sys_path(const QString& name) const
    {
        // The tests name files as TAX.DB while the builder creates Tax.db. On a file system that
        // distinguishes case the name must be matched to the real spelling before the file is
        // opened directly. Without a match the name is used as given.
        for (const QString& f : QDir(payroll()).entryList(QDir::Files))
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return QDir(payroll()).filePath(f);
        return QDir(payroll()).filePath(name);
    }

    // Handed to openForShowing and again to closeForClosing, so it has to live as long as the
    // tables are open.
    DialogTables own;
};

// One employee's input and everything expected after a single run. The members are filled by
// position in the table below, so a new one has to be added to each case in the same place.
struct Case
{
    const char* name;
    const char* payPeriod;
    int year;              // Belastingjaar, 0 for none
    const char* siteValue; // "SIBWMAKS", nullptr for missing
    QDate first, last;     // tax period
    const char* period;
    // An invalid end date means that the employee is still in service.
    QDate from, to;
    QList<Posted> history;
    const char* reason;
    const char* certificateBefore;
    QStringList lines; // "Kode Bedrag" of employee 5
    // Expected Betaalpergewerk: the number of pay periods worked within the tax period, fractions
    // included.
    double worked;
    const char* reasonAfter;
    const char* certificateAfter;
    QStringList faults;
};

const QDate Y1(2022, 3, 1), Y2(2023, 2, 28);

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CertificateCases : public Certificates, public ::testing::WithParamInterface<Case>
{
};

TEST_P(CertificateCases, LinesFieldsAndFaultsOfOneEmployee)
{
    const Case& c = GetParam();
    company(c.payPeriod, c.year);
    taxPeriod(c.first, c.last);
    // A missing setting is a case of its own, different from an empty value, so nothing is written
    // for nullptr.
    if (c.siteValue)
        site(c.siteValue);
    employee(5, "Botha J", c.from, c.to, c.history, c.reason, c.certificateBefore);
    openTables();
    ASSERT_EQ(run(c.period), RunEnd::Completed);

    QStringList expected;
    for (const QString& l : c.lines)
        expected << "5 " + l;
    EXPECT_EQ(taxLines(), expected);
    // The field is read back as text, so the comparison allows for the digits lost in storing a
    // fraction such as 8.9753.
    EXPECT_NEAR(employeeField("Betaalpergewerk").value(0).toDouble(), c.worked, 0.00005);
    EXPECT_EQ(employeeField("RedeKode"), QStringList{c.reasonAfter});
    EXPECT_EQ(employeeField("Certificate"), QStringList{c.certificateAfter});
    // The ETI mark follows from the lines themselves: it is Y exactly when the case expects a 4118
    // line.
    EXPECT_EQ(employeeField("ETI"), QStringList{c.lines.filter("4118 ").isEmpty() ? "N" : "Y"});
    EXPECT_EQ(readFaultList(payroll()), c.faults);
    // The global flag has to agree with the stored list, so a case without faults also checks that
    // the flag is false.
    EXPECT_EQ(FaultsFound, !c.faults.isEmpty());
    // The employee lies inside the company's ranges, so the paysheet must survive in every case.
    EXPECT_EQ(paysheets(), QStringList{"5"});
}

const QString Irp5Reason = "00 - Nie van toepassing";
const QString LowReason = "02 - Vergoeding is minder as belastingdrempel";

// Income 1234.56, contribution 100.456, tax 5000, UIF 148.72, SDL 100.456: worked by hand,
// 4149 = 5000 + 297.44 + 100.46, 4497 = 100.
const QList<Posted> Typical = {{1, "3601", 1234.56}, {13, "4005", 100.456}, {11, "4101", 5000},
                               {12, "4141", 148.72}, {21, "4142", 100.456}};
// Income and contributions lose their cents, 1234.56 to 1234 and 100.456 to 100, while 4142 is
// rounded to the cent, 100.46. The posted UIF is doubled, 2 x 148.72 = 297.44, and tax posted
// under 4101 appears under 4102.
const QStringList TypicalLines = {"3601 1234.00", "3699 1234.00", "4005 100.00", "4102 5000.00",
                                  "4141 297.44",  "4142 100.46",  "4149 5397.90", "4497 100.00"};

// June to February is 273 of 365 days, so 273 / 365 x 12 = 8.98 months; to the end of August it is
// 92 of 184 days, half of six months, so 3. A limit of 3060 splits 5000 into 3060 and 1940 for
// 2012, but not for 2024 or without a year. Code 3810 has no line yet counts in 3699: 50.99 -
// 12.50 = 38.49, stored as 38.00. Without tax, a reason 00 becomes 02 and the certificate IT3(a),
// a chosen 05 stays, and an empty reason is a fault.
INSTANTIATE_TEST_SUITE_P(
    , CertificateCases,
    ::testing::Values(
        Case{"MonthlyFromJune", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2022, 6, 1), QDate(), Typical,
             "", "", TypicalLines, 273.0 / 365 * 12, "00 - Nie van toepassing", "IRP5", {}},
        Case{"MonthlyFromJuneInAnAugustRun", "Maandeliks", 2023, nullptr, Y1, QDate(2022, 8, 31), "202208",
             QDate(2022, 6, 1), QDate(), Typical, "", "", TypicalLines, 3, "00 - Nie van toepassing", "IRP5", {}},
        Case{"WeeklyAllYear", "Weekliks", 2023, nullptr, Y1, Y2, "202302", QDate(2019, 1, 1), QDate(),
             {{11, "4101", 10}}, "", "",
             {"4102 10.00", "4141 0.00", "4142 0.00", "4149 10.00"}, 53, "00 - Nie van toepassing", "IRP5", {}},
        Case{"ServiceOutsideTheYear", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2019, 1, 1),
             QDate(2021, 12, 31), {{1, "3601", 100}}, "00 - Nie van toepassing", "IRP5",
             {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"}, 0, "02 - Vergoeding is minder as belastingdrempel",
             "IT3(a)", {"Indiens- en ontslagdatums buite finansiele jaar  /Botha J / 5"}},
        Case{"SiteMissingIn2024", "Maandeliks", 2024, nullptr, QDate(2023, 3, 1), QDate(2024, 2, 29), "202402",
             QDate(2020, 1, 1), QDate(), {{11, "4101", 5000}}, "", "",
             {"4102 5000.00", "4141 0.00", "4142 0.00", "4149 5000.00"}, 12, "00 - Nie van toepassing", "IRP5", {}},
        Case{"Site3060In2024", "Maandeliks", 2024, "3060", QDate(2023, 3, 1), QDate(2024, 2, 29), "202402",
             QDate(2020, 1, 1), QDate(), {{11, "4101", 5000}}, "", "",
             {"4102 5000.00", "4141 0.00", "4142 0.00", "4149 5000.00"}, 12, "00 - Nie van toepassing", "IRP5", {}},
        Case{"NoYearGiven", "Maandeliks", 0, "3060", Y1, Y2, "202302", QDate(2020, 1, 1), QDate(),
             {{11, "4101", 5000}}, "", "", {"4102 5000.00", "4141 0.00", "4142 0.00", "4149 5000.00"}, 12,
             "00 - Nie van toepassing", "IRP5", {}},
        Case{"TaxUnderBothCodes", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2020, 1, 1), QDate(),
             {{11, "4101", 3000}, {15, "4102", 2000}}, "", "",
             {"4102 5000.00", "4141 0.00", "4142 0.00", "4149 5000.00"}, 12, "00 - Nie van toepassing", "IRP5", {}},
        Case{"Site3060In2012", "Maandeliks", 2012, "3060", QDate(2011, 3, 1), QDate(2012, 2, 29), "201202",
             QDate(2010, 1, 1), QDate(), {{11, "4101", 5000}}, "", "",
             {"4101 3060.00", "4102 1940.00", "4141 0.00", "4142 0.00", "4149 5000.00"}, 12,
             "00 - Nie van toepassing", "IRP5", {}},
        Case{"CodeKodesLacksAndCentsCut", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2020, 1, 1), QDate(),
             {{1, "3810", 50.99}, {2, "3601", -12.50}, {14, "4115", 20}, {24, "4118", 300}}, "00", "",
             {"3601 -12.00", "3699 38.00", "4115 20.00", "4118 300.00", "4141 0.00", "4142 0.00", "4149 20.00"}, 12,
             "02 - Vergoeding is minder as belastingdrempel", "IT3(a)", {}},
        Case{"February2016KeepsTheHistorys3699", "Maandeliks", 2016, nullptr, QDate(2015, 3, 1), QDate(2016, 2, 29),
             "201602", QDate(2010, 1, 1), QDate(), {{1, "3601", 1000}, {2, "3699", 777}}, "00", "",
             {"3601 1000.00", "3699 777.00", "4141 0.00", "4142 0.00"}, 12,
             "02 - Vergoeding is minder as belastingdrempel", "IT3(a)", {}},
        Case{"ReasonOfTheClerkKept", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2020, 1, 1), QDate(),
             {{1, "3601", 100}}, "05 - Eie keuse", "IT3(a)", {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"},
             12, "05 - Eie keuse", "IT3(a)", {}},
        Case{"NoTaxAndNoReason", "Maandeliks", 2023, nullptr, Y1, Y2, "202302", QDate(2020, 1, 1), QDate(),
             {{1, "3601", 100}, {3, "12345", 9}}, "", "", {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"},
             12, "", "",
             {"Code outside 1 to 9999 (12345) /Botha J / 5",
              "No tax: choose the reason code for no tax /Botha J / 5"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Covers the three fates of a paysheet: 5 is inside the groups A to B and is worked out, 6 is
// outside and removed, 7 is outside but kept because of its earlier line.
TEST_F(Certificates, PaysheetsOutsideTheRangesGoUnlessEarlierLinesHoldThem)
{
    company("Maandeliks", 2023, "A", "B", 1, 9999);
    employee(5, "Botha J", QDate(2020, 1, 1), QDate(), Typical);
    employee(6, "Nel P", QDate(2020, 1, 1), QDate(), Typical, "00", "", "C");  // outside, no lines
    employee(7, "Smit K", QDate(2020, 1, 1), QDate(), Typical, "00", "", "D"); // outside, earlier lines
    earlierLine(7, "3601", 10);
    openTables();
    // Four answers for the two runs that processPaymentHistory makes.
    dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
    int shown = 0;
    // The first callback belongs to August periods and must not be called for 202302; the second
    // is called when a run has faults to show.
    processPaymentHistory(formdata, dialogs, payroll(), "202302", true, [] { FAIL(); }, [&] { ++shown; });
    EXPECT_EQ(paysheets(), (QStringList{"5", "7"}));
    // The kept line of employee 7 comes first because the lines of 5 are deleted and written again
    // behind it. The history of 7 is not worked out, so the line keeps its 10.00.
    QStringList expected{"7 3601 10.00"};
    for (const QString& l : TypicalLines)
        expected << "5 " + l;
    EXPECT_EQ(taxLines(), expected);
    EXPECT_EQ(shown, 0);
    // Skips the four questions, leaving only what was said afterwards.
    EXPECT_EQ(dialogs.texts().mid(4), QStringList{"Done"});

    // A third run changes nothing.
    EXPECT_EQ(run("202302"), RunEnd::Completed);
    EXPECT_EQ(paysheets(), (QStringList{"5", "7"}));
    EXPECT_EQ(taxLines(), expected);
}

// The service ended in January 2020, before the tax year began, so both runs find the same fault.
TEST_F(Certificates, AFaultOfTheSecondRunIsShownAndReported)
{
    employee(5, "Botha J", QDate(2019, 1, 1), QDate(2020, 1, 1), {{1, "3601", 100}});
    openTables();
    for (int i = 0; i < 2; ++i) {
        dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
        dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
    }
    int shown = 0;
    processPaymentHistory(formdata, dialogs, payroll(), "202302", true, [] {}, [&] { ++shown; });
    // Once for each run.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dialogs.texts().mid(4),
              (QStringList{"Sien die foute bladsy en korrigeer eers / See fault page and make corrections before continue ",
                           "Done"}));
    // The fault stands in the list once although two runs found it, so a run starts the list
    // afresh instead of adding to it.
    EXPECT_EQ(readFaultList(payroll()),
              QStringList{"Indiens- en ontslagdatums buite finansiele jaar  /Botha J / 5"});
}

TEST_F(Certificates, AnAugustPeriodSetsTheBiAnnualDateFirstAndNoPeriodDoesNothing)
{
    employee(5, "Botha J", QDate(2022, 6, 1), QDate(), Typical);
    openTables();
    // Without a period neither callback is called and no question is asked: the message is the
    // only text.
    processPaymentHistory(formdata, dialogs, payroll(), "", true, [] { FAIL(); }, [] { FAIL(); });
    EXPECT_EQ(dialogs.texts(), QStringList{"No reconciliation period has been selected - see combobox above"});
    EXPECT_EQ(taxLines(), QStringList{});

    // Both questions of the first run answered No: the second run still asks.
    dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::No);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
    bool set = false;
    // The callback does what the dialog would do for an August period: it moves the end of the tax
    // period to 31 August before the runs read it.
    processPaymentHistory(formdata, dialogs, payroll(), "202208", true, [&] {
        set = true;
        formdata.Table45.Edit();
        formdata.Table45.FieldByName("FindatumLaaste").SetAsDate(QDate(2022, 8, 31));
        formdata.Table45.Post();
    }, [] { FAIL(); });
    EXPECT_TRUE(set);
    // 1 June to 31 August is 92 of the period's 184 days, half of six months. With the end still
    // in February the result would be about 8.98, so the value shows that the date was set in
    // time.
    EXPECT_NEAR(employeeField("Betaalpergewerk").value(0).toDouble(), 3, 1e-9);
    EXPECT_EQ(dialogs.texts().last(), "Done");
}

// A company setting that makes a run impossible, with the message the clerk must see. Only the
// start of the tax period varies; its end stays 28 February 2023.
struct Refusal
{
    const char* name;
    const char* payPeriod;
    QDate first;
    const char* message;
};

class Refusals : public Certificates, public ::testing::WithParamInterface<Refusal>
{
};

// The settings must be checked before anything is deleted. The payroll therefore holds something
// to lose: an earlier line of employee 5 and a paysheet of employee 8 without history.
TEST_P(Refusals, NoLineAndNoPaysheetIsDeleted)
{
    const Refusal& r = GetParam();
    company(r.payPeriod, 2023);
    taxPeriod(r.first, Y2);
    employee(5, "Botha J", QDate(2020, 1, 1), QDate(), Typical);
    earlierLine(5, "3601", 10);
    paysheetOnly(8, "Leeg", "A");
    openTables();
    EXPECT_EQ(run("202302"), RunEnd::Refused);
    EXPECT_EQ(dialogs.texts().last(), r.message);
    // The earlier line is still there and none of the typical history was written.
    EXPECT_EQ(taxLines(), QStringList{"5 3601 10.00"});
    EXPECT_EQ(paysheets(), (QStringList{"5", "8"}));
}

// A start date of 1 January 2000 counts as not set.
INSTANTIATE_TEST_SUITE_P(
    , Refusals,
    ::testing::Values(
        Refusal{"TaxPeriodUnset", "Maandeliks", QDate(2000, 1, 1),
                "Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg."},
        Refusal{"UnknownPayPeriod", "Elke tweede dag", Y1,
                "The pay period \"Elke tweede dag\" of the company is unknown; the certificates cannot be worked "
                "out. Correct it first."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// What the clerk sees of the codes in the history: a code that is no number is warned of for
// each of its rows and does not count, an empty one is passed over silently, a number outside 1
// to 9999 is a fault line per row; a line whose code changed during the year counts under each.
struct CodeCase
{
    const char* name;
    // Several rows may share a line number, which is how a change of code during the year is
    // represented.
    QList<Posted> history;
    QStringList warnings;
    QStringList lines; // "Kode Bedrag" of employee 5
    QStringList faults;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

// The fixture's default company and tax period apply; only the history differs from case to case.
class CodeCases : public Certificates, public ::testing::WithParamInterface<CodeCase>
{
};

TEST_P(CodeCases, WarningsFaultsAndLines)
{
    const CodeCase& c = GetParam();
    // None of these histories holds tax. The reason 05 chosen by the clerk keeps the fault about a
    // missing reason out of the list, so only faults about codes remain.
    employee(5, "Botha J", QDate(2020, 1, 1), QDate(), c.history, "05 - Eie keuse", "IT3(a)");
    openTables();
    ASSERT_EQ(run("202302"), RunEnd::Completed);
    // Only warnings are compared, because the two questions of the run are recorded as well.
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Warning), c.warnings);
    QStringList expected;
    for (const QString& l : c.lines)
        expected << "5 " + l;
    EXPECT_EQ(taxLines(), expected);
    EXPECT_EQ(readFaultList(payroll()), c.faults);
}

const QString Invalid = QStringLiteral("Kode is ongeldig (%1)");

// The code 36O1 has the letter O in it, and its two rows give two warnings; 3699 is then 100 + 5 =
// 105 without them. In the last case the two amounts under 3601 add up to 100.50 and are cut to
// 100, and with 50 under 3605 the total is 150.
INSTANTIATE_TEST_SUITE_P(
    , CodeCases,
    ::testing::Values(
        CodeCase{"LettersInTheCode",
                 {{1, "3601", 100}, {1, "36O1", 20}, {2, "36O1", 30}, {3, "3605", 5}},
                 {Invalid.arg("36O1"), Invalid.arg("36O1")},
                 {"3601 100.00", "3605 5.00", "3699 105.00", "4141 0.00", "4142 0.00"},
                 {}},
        CodeCase{"ADecimalCode", {{1, "36.5", 7}, {1, "3601", 100}}, {Invalid.arg("36.5")},
                 {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"}, {}},
        CodeCase{"EmptyCodesSilently", {{1, "3601", 100}, {1, "", 20}, {2, "", 30}}, {},
                 {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"}, {}},
        CodeCase{"NumbersOutsideTheTable",
                 {{1, "3601", 100}, {2, "0", 5}, {2, "0", 6}, {3, "-5", 7}},
                 {},
                 {"3601 100.00", "3699 100.00", "4141 0.00", "4142 0.00"},
                 {"Code outside 1 to 9999 (0) /Botha J / 5", "Code outside 1 to 9999 (0) /Botha J / 5",
                  "Code outside 1 to 9999 (-5) /Botha J / 5"}},
        CodeCase{"ALineWhoseCodeChanged", {{1, "3601", 100}, {1, "3605", 50}, {1, "3601", 0.5}}, {},
                 {"3601 100.00", "3605 50.00", "3699 150.00", "4141 0.00", "4142 0.00"}, {}}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

// The SITE limit of an early year for an employee of 65 or more at the end of that tax year
// ("SIBWMAKS65"), the year's own ("SIBWMAKS") for everyone else.
struct SiteCase
{
    const char* name;
    QDate born;
    const char* site65; // nullptr: not set
    QStringList lines;
};

void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.name; }

class SiteCases : public Certificates, public ::testing::WithParamInterface<SiteCase>
{
};

TEST_P(SiteCases, TaxSplitBetweenSiteAndPaye)
{
    const SiteCase& c = GetParam();
    // The split applies to an early year such as 2012; for 2023 the same tax would stand wholly
    // under 4102.
    company("Maandeliks", 2012);
    taxPeriod(QDate(2011, 3, 1), QDate(2012, 2, 29));
    site("3060");
    // Written beside the general limit, not in its place, so both are present and the run has to
    // choose by age.
    if (c.site65)
        site(c.site65, "SIBWMAKS65");
    employee(5, "Botha J", QDate(2010, 1, 1), QDate(), {{11, "4101", 5000}});
    // An invalid date leaves the birth date unset, and the employee then falls under the general
    // limit.
    if (c.born.isValid())
        birthDate(5, c.born);
    openTables();
    ASSERT_EQ(run("201202"), RunEnd::Completed);
    QStringList expected;
    for (const QString& l : c.lines)
        expected << "5 " + l;
    EXPECT_EQ(taxLines(), expected);
}

// Tax up to the limit goes under 4101 and the rest under 4102: 5000 is 4000 + 1000 here and 3060 +
// 1940 below. The total under 4149 is the same either way.
const QStringList Site4000 = {"4101 4000.00", "4102 1000.00", "4141 0.00", "4142 0.00", "4149 5000.00"};
const QStringList Site3060 = {"4101 3060.00", "4102 1940.00", "4141 0.00", "4142 0.00", "4149 5000.00"};

// Age is taken at the end of the tax year: born on 28 February 1947 he turns 65 within it, born on
// 1 March 1947 one day after it.
INSTANTIATE_TEST_SUITE_P(
    , SiteCases,
    ::testing::Values(SiteCase{"SixtyFiveDuringTheYear", QDate(1946, 6, 1), "4000", Site4000},
                      SiteCase{"SixtyFiveOnTheLastDay", QDate(1947, 2, 28), "4000", Site4000},
                      // 65 only after the year, though the record shows him older today.
                      SiteCase{"SixtyFiveTheDayAfter", QDate(1947, 3, 1), "4000", Site3060},
                      SiteCase{"Younger", QDate(1980, 5, 5), "4000", Site3060},
                      SiteCase{"NoBirthDate", QDate(), "4000", Site3060},
                      // Unset, the maximum of the older ones is 0: all the tax is PAYE.
                      SiteCase{"SixtyFiveWithoutTheirMaximum", QDate(1946, 6, 1), nullptr,
                               {"4102 5000.00", "4141 0.00", "4142 0.00", "4149 5000.00"}}),
    [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.name); });

// Another clerk of the payroll changes a guarded record after the run checked it and before the
// run holds the files: the check inside the transaction refuses with the same message, and no
// line, employee field or paysheet changes.
struct Meanwhile
{
    const char* name;
    const char* file;
    const char* field;
    // Holds either a date or a text; its type decides how the field is written.
    QVariant value;
    const char* message;
};

class GuardsChangedMeanwhile : public Certificates, public ::testing::WithParamInterface<Meanwhile>
{
};

// The first check passes, because the settings are still good when the run starts. Only the second
// check, made inside the transaction, can see the change and stop the run.
TEST_P(GuardsChangedMeanwhile, TheRunIsRefusedInsideItsTransaction)
{
    const Meanwhile& m = GetParam();
    employee(5, "Botha J", QDate(2020, 1, 1), QDate(), Typical);
    earlierLine(5, "3601", 10);
    paysheetOnly(8, "Leeg", "A");
    openTables();
    const QStringList workedBefore = employeeField("Betaalpergewerk");
    int changes = 0;
    // Runs as the last argument of processCertificates, at the moment between the two checks. It
    // works through a session of its own, so the edit comes from outside the run's session as
    // another user's would.
    const auto otherClerk = [&] {
        ++changes;
        // Declared before the table so that it is destroyed after it; the table uses the session
        // until it closes.
        TSession clerk(QStringLiteral("Clerk"));
        TTable t;
        t.SetSessionName(QStringLiteral("Clerk"));
        open(t, QLatin1String(m.file));
        t.Edit();
        if (m.value.typeId() == QMetaType::QDate)
            t.FieldByName(QLatin1String(m.field)).SetAsDate(m.value.toDate());
        else
            t.FieldByName(QLatin1String(m.field)).SetAsString(m.value.toString());
        t.Post();
    };
    dialogs.expect(Dialogs::Kind::Confirmation, Yes1, Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, Yes2, Dialogs::Answer::Yes);
    EXPECT_EQ(processCertificates(formdata, dialogs, payroll(), "202302", true, otherClerk), RunEnd::Refused);
    // Shows that the run really reached the point between the checks; without the call the refusal
    // would prove nothing.
    EXPECT_EQ(changes, 1);
    // After the two questions exactly one message follows, so the refusal is not reported twice.
    EXPECT_EQ(dialogs.texts().mid(2), QStringList{QString::fromUtf8(m.message)});
    EXPECT_EQ(taxLines(), QStringList{"5 3601 10.00"});
    EXPECT_EQ(paysheets(), (QStringList{"5", "8"}));
    EXPECT_EQ(employeeField("Betaalpergewerk"), workedBefore);
    // The refusal must also end the transaction, or the repairs below and the next run would meet
    // files that are still held.
    EXPECT_FALSE(formdata.Session1.InTransaction());

    // The clerk puts it right and the next run goes through.
    company("Maandeliks", 2023);
    taxPeriod(Y1, Y2);
    EXPECT_EQ(run("202302"), RunEnd::Completed);
    QStringList expected;
    for (const QString& l : TypicalLines)
        expected << "5 " + l;
    // The earlier 10.00 of employee 5 is replaced by the full set. Employee 8 has no history and
    // gets only the two zero lines.
    expected << "8 4141 0.00" << "8 4142 0.00";
    EXPECT_EQ(taxLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    , GuardsChangedMeanwhile,
    ::testing::Values(
        Meanwhile{"TaxPeriodUnset", "Skepper.db", "FindatumEerste", QDate(1999, 3, 1),
                  "Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg."},
        Meanwhile{"PayPeriodUnknown", "FIRMA.DB", "BetaalPeriode", QStringLiteral("Elke tweede dag"),
                  "The pay period \"Elke tweede dag\" of the company is unknown; the certificates cannot be "
                  "worked out. Correct it first."}),
    [](const ::testing::TestParamInfo<Meanwhile>& info) { return std::string(info.param.name); });

// One run rewrites the lines, the employee records and the paysheets in one commit: killed at
// each file operation of it, the three files are all as before or all as after.
TEST_F(Certificates, AKillAtEachFileOperationOfTheCommitLeavesTheFilesBeforeOrAfter)
{
    // Group C lies outside A to B, so the run has a paysheet to delete as well as lines and an
    // employee record to rewrite: all three files change.
    company("Maandeliks", 2023, "A", "B");
    employee(5, "Botha J", QDate(2022, 6, 1), QDate(), Typical);
    employee(6, "Nel P", QDate(2020, 1, 1), QDate(), Typical, "00", "", "C"); // its paysheet goes
    earlierLine(5, "3601", 10);
    // The files are copied and compared on disk, so the tables must not be open while that
    // happens.
    formdata.closeAll();
    const QString saved = dir.filePath("saved");
    QDir().mkpath(saved);
    for (const QString& f : QDir(payroll()).entryList(QDir::Files))
        QFile::copy(QDir(payroll()).filePath(f), QDir(saved).filePath(f));
    // Joins the contents of the three tables into one text, so a mixture of old and new files
    // equals neither the state before nor the one after.
    auto state = [&] {
        QString s;
        for (const char* f : {"TAX.DB", "AANSTEL.DB", "BSTAAT.DB"})
            s += crashvfs::tableDump(sys_path(f)) + "--\n";
        return s;
    };
    // Makes one run in a child process that is killed at file operation number at; 0 lets it
    // finish. With restore false it starts from whatever the previous run left on disk, which is
    // how a restart after a kill is tried.
    auto run = [&](int at, bool restore) {
        // Must come before the fork, since SQLite connections may not be carried into a child
        // process.
        formdata.closeAll();
        if (restore) {
            // Everything is removed first because QFile::copy does not overwrite, and because
            // files left beside the tables by a killed run must not reach the next one.
            for (const QString& f : QDir(payroll()).entryList(QDir::Files))
                QFile::remove(QDir(payroll()).filePath(f));
            for (const QString& f : QDir(saved).entryList(QDir::Files))
                QFile::copy(QDir(saved).filePath(f), QDir(payroll()).filePath(f));
        }
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            // The child answers through an object of its own, which needs no queued expectations.
            YesDialogs yes;
            bool done = false;
            try {
                openTables();
                // An exception leaves done false, so it ends as exit code 3 and does not travel up
                // into the test framework of the child.
                done = processCertificates(formdata, yes, payroll(), "202302", true) == RunEnd::Completed;
            } catch (...) {
            }
            // Leaves without destructors or test teardown, which would otherwise run in the child
            // too and interfere with the folder the parent is still using.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = state();
    // An undisturbed run supplies the state that a finished commit must have.
    const int clean = run(0, true);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    // If the two were equal, the comparisons below could not tell a lost commit from a finished
    // one.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // The first twelve operations are tried one by one and later ones in steps of SampleStride,
    // which limits the number of runs. The loop has no bound of its own: it ends at the first run
    // that finishes before its kill point.
    for (int at = 1;; at += at < 12 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at, true);
        // Only death by SIGKILL counts as the planned kill; a crash by another signal fails the
        // assertion below.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        // The central check: each kill point must leave all three tables old or all three new.
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before) {
            ++befores;
            // Starts again on the files as the kill left them, without restoring, so a leftover of
            // the broken run must not keep the next one from completing.
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    // Guards against a test that passes without testing: there must be several kills, at least one
    // before the commit took effect and at least one after it.
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills) << "no kill came after the commit took effect";
}

} // namespace
