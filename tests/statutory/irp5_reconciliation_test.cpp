/*
 * Posts small, hand-countable payroll histories and checks that the reconciliation adds the tax,
 * UIF, SDL and ETI accounts per month row, compares them with the amounts on the certificates and
 * lists what the certificates leave out. A test fills tables in a temporary payroll folder, then
 * openTables opens the form, the dialog's own tables and the two page tables, and reconcile or one
 * of the R1 to R3 checks runs over them. Results come back in two ways: as the returned
 * ReconResult, and as rows read again from disk through a separate table. Histories and periods
 * are written before openTables, and closeTables must run before the base fixture takes the folder
 * down. The last test kills a forked copy of the process during the run and compares both written
 * tables with their states before and after.
 */
#include <csignal>

#include <QDate>
#include <QDir>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "statutory/certificate_lines.h"
#include "statutory/irp5_reconciliation.h"
#include "statutory/returns_dialog.h"
#include "statutory/statutory_settings.h"
#include "crash_vfs.h"
#include "test_files.h"

namespace {

using namespace statutory;
using Row = PayrollBuilder::Row;

// A history row: employee, line, period (0: none), code, Debiet, Krediet.
struct Posted
{
    int klok;
    int line;
    int period;
    const char* code;
    double debiet;
    double krediet = 0;
};

// Turns the compact postings into table rows. A period of 0 leaves the Periode field out of the
// row altogether, so it stays blank, which is the case the missing-period check looks for; a
// stored 0 would be a different case.
QList<Row> historyRows(const QList<Posted>& rows)
{
    QList<Row> out;
    for (const Posted& p : rows) {
        Row r{{"Klok", p.klok}, {"Rekening", p.line}, {"Kode", p.code}, {"Debiet", p.debiet}, {"Krediet", p.krediet}};
        if (p.period)
            r.insert("Periode", p.period);
        out << r;
    }
    return out;
}

// The statutory dialog's tables on the "IRP5 / IT3(a)" page, and the form's own month rows and ETI
// months, over a payroll the test fills.
class Irp5Reconciliation : public PayrollFolderFixture
{
  protected:
    void TearDown() override
    {
        // The tables live in the folder that the base fixture manages, so they are closed first. A
        // test that has already called closeTables is no problem, because the second call finds
        // opened false and returns.
        closeTables();
        PayrollFolderFixture::TearDown();
    }
    void openTables()
    {
        formdata.Tablemagt.Open();
        openForShowing(formdata, own, dir.path(), payroll());
        employeesFollowPaysheet(formdata);
        // The month rows and the ETI months join the form's session before they are opened, so
        // that reconcile works on them and on the form's tables within one session. Its writes to
        // Rekon.DB and ETIReport.db are expected to land in one commit, which the kill test below
        // checks.
        for (auto [t, name] : {std::pair{&rekon, "Rekon.DB"}, std::pair{&etiMonths, "ETIMaand.db"}}) {
            t->SetSessionName(formdata.Session1.SessionName());
            open(*t, name);
        }
        // Set last, once the form and both page tables are open, so closeTables acts on a complete
        // set.
        opened = true;
    }
    void closeTables()
    {
        if (!opened)
            return;
        // Closes in the reverse order of openTables: the two page tables first, then the form and
        // the dialog tables whose session they joined.
        rekon.Close();
        etiMonths.Close();
        closeForClosing(formdata, own);
        opened = false;
    }
    // The month rows' periods in March-to-February order; {0, 0} leaves a row without them.
    void monthPeriods(const QList<std::pair<int, int>>& periods)
    {
        TTable t;
        open(t, "Rekon.DB");
        int i = 0;
        // Stops at the shorter of the two lists: month rows beyond the given periods keep what
        // they had, and surplus periods are ignored.
        for (t.First(); !t.Eof() && i < periods.size(); t.Next(), ++i) {
            t.Edit();
            // A pair is cleared when both numbers are 0; with one number set, as in {0, 5}, both
            // would be written as they stand. Clearing gives null fields, like the template's
            // rows, where writing 0 would give a period number.
            if (periods[i].first || periods[i].second) {
                t.FieldByName("StartPer").SetAsInteger(periods[i].first);
                t.FieldByName("EndPer").SetAsInteger(periods[i].second);
            } else {
                t.FieldByName("StartPer").Clear();
                t.FieldByName("EndPer").Clear();
            }
            t.Post();
        }
    }
    // Reads a month row by position, 0 for March to 11 for February, through a table of its own,
    // so the cursor of rekon doesn't move. The result is the month's name and then four pairs,
    // each an account's total followed by the total of its code: 11 with 4101, 12 with 4141, 21
    // with 4142 and 24 with 4118.
    QStringList monthRow(int row)
    {
        TTable t;
        open(t, "Rekon.DB");
        t.First();
        for (int i = 0; i < row; ++i)
            t.Next();
        QStringList out;
        for (const char* f : {"Month", "Rek11Tot", "Tot4101", "Rek12Tot", "Tot4141", "Rek21Tot", "Tot4142", "Rek24Tot",
                              "Tot4118"})
            out << t.FieldByName(f).AsString();
        return out;
    }
    // Gives the ETI report rows as "employee:minimum" in table order, so one comparison shows both
    // which rows were reset and which were left alone.
    QStringList minimums()
    {
        TTable t;
        open(t, "ETIReport.db");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("No").AsString() + ":" + t.FieldByName("Minimum").AsString();
        return out;
    }

    // openForShowing and closeForClosing must get this same object, so it is a member that lives
    // as long as the test.
    DialogTables own;
    TTable rekon;
    TTable etiMonths;
    bool opened = false;
};

// Weekly periods, four to a month row; two employees with paysheets and number 9 without one.
class WeeklyYear : public Irp5Reconciliation
{
  protected:
    void SetUp() override
    {
        Irp5Reconciliation::SetUp();
        PayrollBuilder b(payroll());
        b.table("BSTAAT.DB", {{{"Nommer", 1}, {"Naam", "Mokoena T"}}, {{"Nommer", 2}, {"Naam", "Van Wyk P"}}});
        b.table("AANSTEL.DB", {{{"Nommer", 1}}, {{"Nommer", 2}}, {{"Nommer", 9}}});
        b.table("Tax.db", {{{"Nommer", 1}, {"Kode", "3601"}, {"Bedrag", 5000}},
                           {{"Nommer", 1}, {"Kode", "4102"}, {"Bedrag", 1200}},
                           {{"Nommer", 2}, {"Kode", "4141"}, {"Bedrag", 80}},
                           {{"Nommer", 2}, {"Kode", "4142"}, {"Bedrag", 25}}});
        b.table("TRSAKSIE.DB", historyRows({
                                   {1, 11, 1, "4102", 1000},
                                   {1, 11, 5, "", 200},
                                   {2, 12, 2, "4141", 40},
                                   {2, 21, 3, "4142", 25},
                                   {1, 24, 5, "4118", 300},
                                   {2, 24, 7, "", 150},
                                   {9, 11, 2, "4102", 70},
                                   {9, 12, 2, "4141", 8},
                                   {9, 21, 2, "4142", 4},
                                   {9, 24, 3, "4118", 20},
                                   {9, 24, 4, "", 0, 5},
                                   {1, 11, 45, "4101", 60},
                                   {1, 1, 1, "3601", 0, 5000},
                               }));
        // ETI months are calendar months: March runs to period 5, April 6 to 8.
        b.table("ETImaand.db", {{{"Nommer", 3}, {"BPer", 1}, {"EPer", 5}}, {{"Nommer", 4}, {"BPer", 6}, {"EPer", 8}}});
        // The starting minimums differ from 0 and from one another, so a reset row can't be
        // mistaken for an untouched one. Employee 1 has two months, to show that the reset doesn't
        // stop at the first row found.
        b.table("ETIReport.db", {{{"No", 1}, {"Month", 3}, {"StartPer", 1}, {"EndPer", 5}, {"Minimum", 99}},
                                 {{"No", 1}, {"Month", 4}, {"StartPer", 6}, {"EndPer", 8}, {"Minimum", 50}},
                                 {{"No", 2}, {"Month", 4}, {"StartPer", 6}, {"EndPer", 8}, {"Minimum", 10}},
                                 {{"No", 9}, {"Month", 3}, {"StartPer", 1}, {"EndPer", 5}, {"Minimum", 77}}});
        QList<std::pair<int, int>> periods;
        // Eleven rows of four weeks: i = 0 gives 1 to 4 for March, i = 1 gives 5 to 8 for April
        // and i = 10 gives 41 to 44 for January.
        for (int i = 0; i < 11; ++i)
            periods.append({4 * i + 1, 4 * i + 4});
        periods.append({0, 0}); // February without periods
        monthPeriods(periods);
    }
};

TEST_F(WeeklyYear, TheMonthSumsTheEtiCalendarMonthsAndTheThirteenResults)
{
    openTables();
    // Runs with the form open, and the tables are closed before monthRow and minimums read the
    // stored rows back.
    const ReconResult r = reconcile(formdata, rekon, etiMonths);
    closeTables();

    // March: the first pass's account 24 (period 5 lies in April's row) is replaced by the ETI month.
    EXPECT_EQ(monthRow(0), QStringList({"March", "1070", "1070", "48", "48", "29", "29", "315", "320"}));
    // The 200 on account 11 and the 150 on account 24 have no code, so both code totals stay 0.
    // The 300 of period 5 isn't here, although the row starts at 5, because the ETI month of April
    // starts at 6.
    EXPECT_EQ(monthRow(1), QStringList({"April", "200", "0", "0", "0", "0", "0", "150", "0"}));
    EXPECT_EQ(monthRow(11), QStringList({"February", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(r.monthsWithoutPeriods, QStringList({"February"}));
    EXPECT_EQ(monthsWithoutPeriodsMessage(r.monthsWithoutPeriods),
              "These months have no begin or end period and sum nothing: February. Choose both periods of every month "
              "first.");

    // The totals are the sums of the month rows: 1070 + 200 = 1270 for account 11 and 315 + 150 =
    // 465 for account 24. The third text of a group is the certificates' amount, taken from
    // Tax.db, as in 1200 for PAYE. The number of certificates stands fourth, between the PAYE and
    // SDL groups.
    EXPECT_EQ(r.texts(), QStringList({"       1270.00", "       1070.00", "       1200.00", "2", "         29.00",
                                      "         29.00", "         25.00", "         48.00", "         48.00",
                                      "         80.00", "        465.00", "        320.00", "        300.00"}));
    // Every ETI month row of an employee with a paysheet has its minimum set to 0.
    EXPECT_EQ(minimums(), QStringList({"1:0", "1:0", "2:0", "9:77"}));
}

TEST_F(WeeklyYear, TheListOfPaymentsWithoutAPaysheetAndTheFourDifferences)
{
    openTables();
    const ReconResult r = reconcile(formdata, rekon, etiMonths);
    const QStringList expected = {
        "-----------------------------PAYE-----------------------------------------",
        "PAYE not reflected on IRP Certificates are listed below",
        "9 = R         70.00",
        "Totaal hierbo gelys het geen betaalleggers = : R         70.00",
        "Verskil tussen Rekening 11 en die op sertifikate =           0.00",
        "-----------------------------PAYE END-------------------------------------",
        "",
        "",
        "",
        "-----------------------------UIF------------------------------------------",
        "UIF not reflected on IRP Certificates are listed below",
        "9 = R          8.00",
        "Totaal hierbo gelys het geen betaalleggers = : R          8.00",
        "Verskil tussen Rekening 12 en die op sertifikate =           0.00",
        "-----------------------------UIF END--------------------------------------",
        "",
        "",
        "",
        "-----------------------------SDL------------------------------------------",
        "SDL not reflected on IRP Certificates are listed below",
        "9 = R          4.00",
        "Totaal hierbo gelys het geen betaalleggers = : R          4.00",
        "Verskil tussen Rekening 21 en die op sertifikate =           0.00",
        "-----------------------------SDL END--------------------------------------",
        "",
        "",
        "",
        "",
        "",
        "",
        "-----------------------------ETI------------------------------------------",
        "ETI not reflected on IRP Certificates are listed below",
        // The reduction of 5.00 is added, not listed; the uncoded 150.00 of employee 2 is the difference.
        "9 = R         20.00",
        "Totaal hierbo gelys het geen betaalleggers = : R         15.00",
        "Verskil tussen Rekening 24 en die op sertifikate =         150.00",
        "-----------------------------ETI END--------------------------------------",
    };
    // A difference is the account less the employees without a paysheet, compared with the
    // certificates: PAYE 1270 - 70 - 1200 = 0, SDL 29 - 4 - 25 = 0 and ETI 465 - 15 - 300 = 150.
    // For UIF the certificate's 80 is twice the 48 - 8 = 40 left on account 12, and that must
    // count as agreeing.
    EXPECT_EQ(r.notIncluded, expected);
}

TEST_F(WeeklyYear, TheCsvLinesAsShownAlsoUnderACommaDecimalSeparator)
{
    openTables();
    const ReconResult r = reconcile(formdata, rekon, etiMonths);
    {
        const QStringList lines = reconCsvLines(rekon, "1", "4", r.texts());
        // Two heading lines, then the twelve months at 2 to 13, then the thirteen totals from 14
        // on. The indexes used below rest on this layout.
        ASSERT_EQ(lines.size(), 2 + 12 + 13);
        EXPECT_EQ(lines[0], "Begin Periode,1,Eind Periode,4");
        EXPECT_EQ(lines[1],
                  "Maand,Begin Periode,Eind Periode,Rek11Tot,Tot4101,Rek12Tot,Tot4141,Rek21Tot,Tot4142,Rek24Tot,Tot4118");
        EXPECT_EQ(lines[2], "March,1,4,1070,1070,48,48,29,29,315,320");
        // Cleared periods become empty fields, not zeros, so February keeps its eleven columns.
        EXPECT_EQ(lines[13], "February,,,0,0,0,0,0,0,0,0");
        // The order isn't that of texts(): the number of certificates moves from fourth place to
        // second, while the other totals keep their sequence.
        EXPECT_EQ(lines.mid(14), QStringList({"Rekening 11,       1270.00",
                                              "Aantal sertifikate,2",
                                              "PAYE gekodeer 4101,       1070.00",
                                              "IRP5 sertifikate se belasting,       1200.00",
                                              "SDL op rekening 21,         29.00",
                                              "SDL kode 4142,         29.00",
                                              "SDL kode 4142 op sertifikate,         25.00",
                                              "UIF op rekening 12,         48.00",
                                              "UIF kode 4141,         48.00",
                                              "UIF kode 4141 op sertifikate,          80.00",
                                              "ETI rekening 24,        465.00",
                                              "ETI kode 4118,        320.00",
                                              "ETI totaal op sertifikate,        300.00"}));
    }
    // A comma for the cents would split an amount in two: such fields are quoted.
    sys::setDecimalSeparator(QLatin1Char(','));
    sys::setThousandSeparator(QLatin1Char(' '));
    // Edits the row the cursor stands on, which has to be March for the next check to hold, so
    // this also relies on reconCsvLines leaving the cursor on the first row.
    rekon.Edit();
    rekon.FieldByName("Rek11Tot").SetAsCurrency(1070.5);
    rekon.Post();
    // texts() is called again after the separators changed and the same result now gives 1270,00,
    // so the amounts are formatted when asked for and not when reconciled. 1070 without cents has
    // no comma and needs no quotes.
    const QStringList lines = reconCsvLines(rekon, "1", "4", r.texts());
    EXPECT_EQ(lines[2], "March,1,4,\"1070,5\",1070,48,48,29,29,315,320");
    EXPECT_EQ(lines[14], "Rekening 11,\"       1270,00\"");
    EXPECT_EQ(lines[15], "Aantal sertifikate,2");
}

// R1 over twelve rows: a table of cases, each the rows' periods and whether they pass.
struct OrderCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char* name;
    QList<std::pair<int, int>> periods;
    bool inOrder;
};

class PeriodOrder : public Irp5Reconciliation, public ::testing::WithParamInterface<OrderCase>
{
};

// Builds twelve rows from two given ones and ten regular ones, 9 to 12 up to 45 to 48. The third
// row starts at 9, so the second has to end at 8 if the given rows are to decide the outcome.
QList<std::pair<int, int>> fourWeeks(std::pair<int, int> first, std::pair<int, int> second)
{
    QList<std::pair<int, int>> p{first, second};
    for (int i = 2; i < 12; ++i)
        p.append({4 * i + 1, 4 * i + 4});
    return p;
}

TEST_P(PeriodOrder, R1TellsWhetherEachRowFollowsThePrevious)
{
    monthPeriods(GetParam().periods);
    openTables();
    // The same text is expected for every kind of fault, and the cursor must be back on March
    // whether the check passes or stops at a bad row.
    const QString fault = checkPeriodOrder(rekon);
    EXPECT_EQ(rekon.FieldByName("Month").AsString(), "March"); // back on the first row
    if (GetParam().inOrder) {
        EXPECT_EQ(fault, "");
    } else {
        EXPECT_EQ(fault, "The Period Numbers are not in the correct order. Make sure that the next row starts with "
                         "the next following period and that the EndPeriod is not Smaller than the StartPeriod.");
    }
}

// The first case mixes rows of four and five weeks, since the length of a row is free as long as
// the next one starts one later. {1, 1} shows that a row may start and end in the same period. {5,
// 4} ends before it starts, though 5 does follow 4 in the next row; {4, 8} after {1, 4} uses
// period 4 twice; and a row with blank periods breaks the chain.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodOrder,
    ::testing::Values(OrderCase{"OneToFourFiveToEightNineToThirteen", {{1, 4}, {5, 8}, {9, 13}, {14, 17}, {18, 21},
                                                                       {22, 26}, {27, 30}, {31, 34}, {35, 39},
                                                                       {40, 43}, {44, 47}, {48, 52}},
                                true},
                      OrderCase{"SingleWeeks", fourWeeks({1, 1}, {2, 8}), true},
                      OrderCase{"FiveToFour", fourWeeks({5, 4}, {5, 8}), false},
                      OrderCase{"OneToFourThenFourToEight", fourWeeks({1, 4}, {4, 8}), false},
                      OrderCase{"ARowWithoutPeriods", fourWeeks({1, 4}, {0, 0}), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Irp5Reconciliation, R2ListsTheEmployeesOfRowsWithoutAPeriodEachTime)
{
    PayrollBuilder(payroll()).table("TRSAKSIE.DB", historyRows({{12, 11, 0, "4102", 10},
                                                                 {3, 11, 4, "4102", 10},
                                                                 {12, 12, 0, "4141", 1},
                                                                 {7, 1, 0, "3601", 0, 100}}));
    openTables();
    // The numbers come out in order of employee, 7 before 12, and not in the order posted.
    // Employee 12 appears twice because a number is given per row, not per person. Employee 3 has
    // a period and stays out.
    EXPECT_EQ(checkMissingPeriods(formdata.Table21),
              "There is a period number missing. To add the period number go to Payment History and fill in the "
              "missing period number next to the Person 7, 12, 12. It is recommend to run this again to make sure "
              "there are no more missing period numbers.");
    // The check walks the form's own history table, so it has to put the cursor back on the first
    // row.
    EXPECT_EQ(formdata.Table21.RecNo(), 1);
}

TEST_F(Irp5Reconciliation, R3ListsAccountsOneToTwelveTwentyOneAndTwentyFourWithoutACode)
{
    PayrollBuilder(payroll()).table("TRSAKSIE.DB", historyRows({{4, 5, 3, "", 0, 50},
                                                                 {4, 13, 3, "", 20},
                                                                 {4, 11, 3, "4102", 20},
                                                                 {6, 24, 2, " ", 20},
                                                                 {6, 22, 2, "", 20}}));
    openTables();
    // A line reads period, employee, account, so "3,4,5" is employee 4's credit on account 5 in
    // period 3. A code of one blank counts as no code, hence "2,6,24". Accounts 13 and 22 lie
    // outside the checked ones, and the row with code 4102 is in order.
    EXPECT_EQ(checkUncodedAccounts(formdata.Table21),
              QStringList({"LIST OF ACCOUNTS THAT ARE NOT CODED", "FORMAT : PERIODE, EMPLOYEE, ACCOUNT", "3,4,5", "2,6,24"}));
}

TEST_F(Irp5Reconciliation, R2AndR3FindNothingInACleanHistory)
{
    PayrollBuilder(payroll()).table("TRSAKSIE.DB", historyRows({{4, 11, 3, "4102", 20}}));
    openTables();
    EXPECT_EQ(checkMissingPeriods(formdata.Table21), "");
    // With nothing to report the list is wholly empty, without the two heading lines, so a caller
    // can test for emptiness.
    EXPECT_EQ(checkUncodedAccounts(formdata.Table21), QStringList());
}

TEST_F(Irp5Reconciliation, ATableWithoutRowsGetsTheTwelveMonthsAndATemplateComesWithThem)
{
    {
        TTable t;
        open(t, "Rekon.DB");
        ASSERT_EQ(t.RecordCount(), 12); // the template's rows
        EXPECT_TRUE(t.FieldByName("StartPer").IsNull());
        // Rows that exist are left alone and the function returns false; it fills and returns true
        // only once the table has been emptied. The inner block ends this table's life before
        // monthRow opens the file again.
        EXPECT_FALSE(fillEmptyReconMonths(t));
        t.EmptyTable();
        EXPECT_TRUE(fillEmptyReconMonths(t));
    }
    QStringList months;
    for (int i = 0; i < 12; ++i)
        months << monthRow(i)[0];
    EXPECT_EQ(months, QStringList({"March", "April", "May", "June", "July", "August", "September", "October",
                                   "November", "December", "January", "February"}));
}

// A 2024 tax year: the certificates carry all PAYE under 4102, also what was posted as 4101.
class CertificateYear : public Irp5Reconciliation
{
  protected:
    void SetUp() override
    {
        Irp5Reconciliation::SetUp();
        QList<Row> codes;
        for (const char* c : {"3601", "4101", "4102", "4118", "4141", "4142"})
            codes << Row{{"Grp", QString(c).startsWith('3') ? 1 : 4}, {"Kode", c}, {"Beskrywing", QString("Code ") + c}};
        PayrollBuilder(dir.path()).table("KODES.DB", codes, "Kodes.db");
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        // The paysheet's workgroup A and employee 1 fall within the selection set here, which the
        // certificate run needs to reach the employee.
        firma.FieldByName("BetaalPeriode").SetAsString("Maandeliks");
        firma.FieldByName("Belastingjaar").SetAsInteger(2024);
        firma.FieldByName("BWspan").SetAsString("");
        firma.FieldByName("EWspan").SetAsString("zzzz");
        firma.FieldByName("BKlok").SetAsInteger(1);
        firma.FieldByName("EKlok").SetAsInteger(9999);
        firma.Post();
        TTable skepper;
        open(skepper, "Skepper.db");
        // Edits the row if there is one and appends otherwise, so a second row with tax dates
        // never arises.
        skepper.IsEmpty() ? skepper.Append() : skepper.Edit();
        skepper.FieldByName("FindatumEerste").SetAsDate(QDate(2023, 3, 1));
        skepper.FieldByName("FindatumLaaste").SetAsDate(QDate(2024, 2, 29));
        skepper.Post();
        TIniFile(processIniPath(payroll())).WriteString("IRP5", "SIBWMAKS", "3060");
        PayrollBuilder b(payroll());
        b.table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Mokoena T"}, {"RedeKode", "00"}}});
        b.table("BSTAAT.DB", {{{"Nommer", 1}, {"Naam", "Mokoena T"}, {"Werkspan", "A"}}});
        b.table("Ontslag.db", {{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 1, 1)}}});
        // PAYE is 2500 + 2600 + 1200.55 = 6300.55, posted partly under 4101 and partly under 4102.
        // The cents show whether the amounts survive the way through the certificates.
        b.table("TRSAKSIE.DB", historyRows({{1, 1, 1, "3601", 0, 20000},
                                            {1, 11, 1, "4101", 2500},
                                            {1, 1, 2, "3601", 0, 20000},
                                            {1, 11, 2, "4102", 2600},
                                            {1, 1, 3, "3601", 0, 15000},
                                            {1, 11, 3, "4101", 1200.55}}));
        QList<std::pair<int, int>> periods;
        for (int i = 1; i <= 12; ++i)
            periods.append({i, i});
        monthPeriods(periods);
    }
};

TEST_F(CertificateYear, ThePayeTotalsAgreeAndThePayeDifferenceIsNil)
{
    openTables();
    // The answers are queued before the run, in the order in which the questions come.
    dialogs.expect(Dialogs::Kind::Confirmation, "Generate SARS reports accordingly the options", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, "Start and End workgroup/employee selection must include all",
                   Dialogs::Answer::Yes);
    // Must complete before reconcile, which compares the accounts with the certificate amounts
    // this run writes; otherwise the checks below would mean nothing.
    ASSERT_EQ(processCertificates(formdata, dialogs, payroll(), "202402", true), RunEnd::Completed);
    const ReconResult r = reconcile(formdata, rekon, etiMonths);
    const QStringList t = r.texts();
    EXPECT_EQ(t[0], "       6300.55");
    EXPECT_EQ(t[1], "       6300.55");
    EXPECT_EQ(t[2], "       6300.55");
    // The difference stands at index 3 here and not at 4 as in the list above, because no employee
    // lacks a paysheet and so the line per employee is absent.
    EXPECT_EQ(r.notIncluded[3], "Verskil tussen Rekening 11 en die op sertifikate =           0.00");
}

// The reconciliation writes the month rows and the ETI month rows in one commit: killed at each
// file operation of it, both are as before or both as after.
TEST_F(WeeklyYear, AKillAtEachFileOperationOfTheCommitLeavesBothTablesBeforeOrAfter)
{
    const QString saved = dir.filePath("saved");
    copyFiles(payroll(), saved);
    // Dumps both tables into one text, with a mark after each, so a single comparison tells
    // whether the pair belongs together.
    const auto state = [&] {
        QString out;
        for (const char* t : {"Rekon.DB", "ETIReport.db"})
            out += crashvfs::tableDump(QDir(payroll()).filePath(t)) + "--\n";
        return out;
    };
    // Restores the folder from the saved copy, then runs the reconciliation in a child process
    // that is to be killed at file operation number at; 0 means no kill. The form is opened in the
    // child alone, so the parent's opened stays false and its TearDown has no tables to close. The
    // raw wait status is returned, because the caller must tell a kill from an exit.
    const auto run = [&](int at) {
        QDir(payroll()).removeRecursively();
        copyFiles(saved, payroll());
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                openTables();
                reconcile(formdata, rekon, etiMonths);
                closeTables();
                done = true;
            } catch (...) {
            }
            // _exit leaves at once, without destructors or the test framework's own ending, which
            // belong to the parent. Code 3 marks a run that threw.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    // If the run changed nothing, the before and after states would be the same and the loop could
    // prove nothing.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Tries operations 1 to 8 one by one and then goes on in steps of SampleStride, which limits
    // the number of child processes. The loop ends at the first run that isn't killed, when at
    // lies beyond the last operation.
    for (int at = 1;; at += at < 8 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before)
            ++befores;
    }
    // Kills must have happened on both sides of the commit: at least one left the old state, and
    // at least one left the new state.
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills);
}

} // namespace
