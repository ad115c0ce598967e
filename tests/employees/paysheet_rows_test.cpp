/*
 * Runs the functions that create paysheet and ledger rows, reappoint an employee and remove the
 * inactive ones, against real table files. They work on the employee that is current in
 * formdata.Table12, so a test first calls employeesAre, which opens that table, and then select.
 * Answers to questions are queued with dialogs.expect before the call that asks them. Results are
 * read back through separate tables as joined text, which also shows rows that should have stayed
 * as they were.
 */
#include <algorithm>
#include <map>

#include <QFile>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "employees/paysheet_rows.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/errors.h"
#include "qt_printers.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Row = PayrollBuilder::Row;

namespace {

// A null gives an empty string, and a float prints without needless decimals, so 160.0 compares as
// "160". Boolean fields have no case of their own here; the test that needs one spells it out
// itself.
QString cell(const TField& f)
{
    if (f.IsNull())
        return QString();
    switch (f.DataType()) {
    case TFieldType::Date:
        return f.AsDate().toString(Qt::ISODate);
    case TFieldType::Float:
    case TFieldType::Currency:
        return QString::number(f.AsFloat());
    default:
        return f.AsString();
    }
}

// Every table a removed employee has rows in, with the field holding the number.
const std::pair<const char*, const char*> employeeTables[] = {
    {"AANSTEL.DB", "Nommer"},      {"AANSTEL1.DB", "Kloknr"},   {"BSTAAT.DB", "Nommer"},
    {"BSTAAT1.DB", "Nommer"},      {"LEAVE.DB", "KlokNr"},      {"Briewe.DB", "No"},
    {"PLIGTE.DB", "KlokNr"},       {"PligVer.DB", "No"},        {"KURSUSSE.DB", "KlokNr"},
    {"VORDER.DB", "KlokNr"},       {"SKULD1.DB", "Klok"},       {"SKULD2.DB", "Klok"},
    {"WAARSKU.DB", "KlokNr"},      {"AANPRYS.DB", "KlokNr"},    {"PERSOPM.DB", "KlokNr"},
    {"EIENSKAP.DB", "Persoon"},    {"PROJEKTE.DB", "Persoon"},  {"TRSAKSIE.DB", "Klok"},
    {"Ontslag.db", "Nommer"},      {"fingerprints.db", "No"},
};

// A payroll whose pay item table holds three items (1, 2 and 11), the in-memory copy filled from
// it, and every rule installed as the program does.
class PaysheetRows : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // Both flags outlive a test, and tests below change them, so each test starts from known
        // values.
        EmployeeFormFromPaysheet = false;
        PaysheetMessagesAllowed = true;
        SetFormdata(&formdata);
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        {
            // The block ends the table's life before the builder writes the same file.
            TTable items;
            open(items, "REKENING.DB");
            items.EmptyTable();
        }
        PayrollBuilder(payroll()).table(
            "REKENING.DB",
            {{{"No", 1}, {"Beskrywing", "Basiese Loon"}, {"Vaste", 1}, {"Kode", "3601"}, {"Indikator", "A"}},
             {{"No", 2}, {"Beskrywing", "Oortyd"}, {"Vaste", 2}, {"Kode", "3602"}, {"Indikator", "B"}},
             {{"No", 11}, {"Beskrywing", "Belasting"}, {"Vaste", 3}, {"Kode", "4102"}, {"Klaringno", "K-11"}}});
        formdata.Table1.Open();
        // The cache takes its items from the open table, so it is filled after the three rows are
        // written and the table is closed again afterwards.
        AccountSetupCache.Fill(formdata.Table1);
        formdata.Table1.Close();
    }
    void TearDown() override
    {
        PaysheetMessagesAllowed = false;
        // Without this the three items of this payroll would remain in memory for whichever test
        // runs next.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    // Leaves Table12 open, since select and the functions under test look for the employee there.
    void employeesAre(const QList<Row>& rows)
    {
        PayrollBuilder(payroll()).table("AANSTEL.DB", rows);
        formdata.Table12.Open();
    }
    // A failed ASSERT leaves only this helper; the test is marked as failed but goes on with the
    // employee that was current before.
    void select(int nommer) { ASSERT_TRUE(formdata.Table12.Locate("Nommer", {nommer})) << nommer; }
    void add(const char* file, const QList<Row>& rows) { PayrollBuilder(payroll()).table(file, rows); }

    // One text per row, its fields joined by "|", in file order.
    QStringList rows(const QString& file, const QStringList& fields)
    {
        // A table of its own, so the cursor and the state of the tables in formdata are not
        // disturbed by reading.
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << cell(t.FieldByName(f));
            out << cells.join('|');
        }
        return out;
    }
    QStringList sortedRows(const QString& file, const QStringList& fields)
    {
        QStringList r = rows(file, fields);
        // Sorted as text, which puts "4|11" before "4|2"; expected lists have to follow that
        // order.
        std::sort(r.begin(), r.end());
        return r;
    }

    // The employee numbers each employee table holds, sorted.
    std::map<QString, QStringList> numbersEverywhere()
    {
        std::map<QString, QStringList> all;
        for (const auto& [file, field] : employeeTables)
            all[QLatin1String(file)] = sortedRows(QLatin1String(file), {QLatin1String(field)});
        return all;
    }
};

TEST_F(PaysheetRows, ANewRowTakesTheEmployeeAndThePayItemsOfAShortItemTable)
{
    employeesAre({{{"Nommer", 7},          {"Van & voorletters", "Botha J"}, {"Werkspan", "Span A"},
                   {"Taalvoorkeur", "Engels"}, {"Werksure", 160},         {"Uurtarief", 55.5},
                   {"Verlofinkrement", 1.25}, {"LBS", "L-77"},             {"WVF", "U-77"},
                   {"Vakbond", "V-77"},      {"Magneetnr", "M7"},         {"Posbenaming", "Drywer"},
                   {"Geslag", "Manlik"},     {"Betaalmetode", "Bankoorplasing"}}});
    // The new row is made from the current employee, so the cursor has to stand on 7 first.
    select(7);
    createPaysheetRow(formdata);

    // Items 3..20 repeat item 11, the last row of the item table; only the items present give
    // indicators and clearance numbers.
    std::map<QString, QString> expected = {
        {"Nommer", "7"},        {"Naam", "Botha J"},     {"Werkspan", "Span A"},  {"Betaal", "Betaal"},
        {"Taal", "Engels"},     {"Verlofink", "1.25"},   {"LBS", "L-77"},         {"WVF", "U-77"},
        {"Vakbond", "V-77"},    {"Magneetnr", "M7"},     {"Posnaam", "Drywer"},   {"Geslag", "Manlik"},
        {"Betaalmetode", "Bankoorplasing"},              {"Opstelling", "False"},
        {"Vas1", "1"},          {"Vas2", "2"},           {"Hoev1", "160"},        {"Tarief1", "55.5"},
        {"Beskr1", "Basiese Loon"}, {"Beskr2", "Oortyd"}, {"Kode01", "3601"},     {"Kode02", "3602"},
        {"Ind1", "A"},          {"Ind2", "B"},           {"Klaring1", "K-11"},
    };
    // Each k covers two items: the plain fields belong to item k and the fields beginning with "A"
    // to item 10 + k. Klaring follows the second group, which is why "K-11" of item 11 is expected
    // in Klaring1 and the others stay empty. Hours and rate come from the employee and go to item
    // 1 alone.
    for (int k = 1; k <= 10; ++k) {
        if (k >= 3) {
            expected[QStringLiteral("Vas%1").arg(k)] = "3";
            expected[QStringLiteral("Beskr%1").arg(k)] = "Belasting";
            expected[QStringLiteral("Ind%1").arg(k)] = "";
        }
        if (k >= 2) {
            expected[QStringLiteral("Hoev%1").arg(k)] = "0";
            expected[QStringLiteral("Tarief%1").arg(k)] = "0";
            expected[QStringLiteral("Klaring%1").arg(k)] = "";
        }
        expected[QStringLiteral("A_Vas%1").arg(k)] = "3";
        // The field for k = 8 is spelled "Abeskr8", unlike its neighbours.
        expected[k == 8 ? QStringLiteral("Abeskr8") : QStringLiteral("ABeskr%1").arg(k)] = "Belasting";
        expected[QStringLiteral("Bedrag%1").arg(k)] = "0";
        expected[QStringLiteral("Bal%1").arg(k)] = "0";
    }
    // The item number is padded to two digits, giving Kode03 up to Kode20. Items 1 and 2 have
    // codes of their own and are in the list above.
    for (int item = 3; item <= 20; ++item)
        expected[QStringLiteral("Kode%1").arg(item, 2, 10, QLatin1Char('0'))] = "4102";

    TTable sheet;
    open(sheet, "BSTAAT.DB");
    ASSERT_EQ(sheet.RecordCount(), 1);
    for (const auto& [field, value] : expected) {
        const TField& f = sheet.FieldByName(field);
        EXPECT_EQ(f.DataType() == TFieldType::Boolean ? (f.AsBoolean() ? "True" : "False") : cell(f), value) << field;
        // This matters for the Boolean field: cell turns a null into an empty text, which would
        // already differ from the value, but AsBoolean is read above without asking for null.
        if (!value.isEmpty()) {
            EXPECT_FALSE(f.IsNull()) << field;
        }
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_TRUE(rows("SKULD1.DB", {"Klok"}).isEmpty()) << "the row alone writes no ledger rows";
}

TEST_F(PaysheetRows, ASecondRowForTheSameEmployeeIsRefusedAndNothingIsAdded)
{
    employeesAre({{{"Nommer", 7}, {"Van & voorletters", "Botha J"}}});
    add("BSTAAT.DB", {{{"Nommer", 7}, {"Naam", "Ou ry"}}});
    select(7);
    // Opened before the call so that its state can be looked at after the exception.
    formdata.Table16.Open();
    EXPECT_THROW(createPaysheetRow(formdata), EKeyViolation);
    // The refused insert has been given up; a table left in insert state would still hold the
    // half-made row.
    EXPECT_EQ(formdata.Table16.State(), TDataSetState::Browse);
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer", "Naam"}), QStringList{"7|Ou ry"});

    // The run screen's employee form makes no paysheet rows at all.
    formdata.Table16.Close();
    // Employee 8 has no paysheet yet, so the exception below can come from the flag and not from a
    // duplicate number.
    employeesAre({{{"Nommer", 8}, {"Van & voorletters", "Nel K"}}});
    select(8);
    EmployeeFormFromPaysheet = true;
    EXPECT_THROW(createPaysheetRow(formdata), EAbort);
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer"}), QStringList{"7"});
}

TEST_F(PaysheetRows, TheCommandSaysWhatItDidInTheUsersLanguage)
{
    employeesAre({{{"Nommer", 1}, {"Van & voorletters", "Een"}},
                  {{"Nommer", 2}, {"Van & voorletters", "Twee"}},
                  {{"Nommer", 3}, {"Van & voorletters", "Drie"}},
                  {{"Nommer", 4}, {"Van & voorletters", "Vier"}}});
    add("BSTAAT.DB", {{{"Nommer", 3}, {"Naam", "Drie"}}, {{"Nommer", 4}, {"Naam", "Vier"}}});
    struct Case {
        int nommer;
        bool english;
        bool created;
        Kind kind;
        QString text;
    };
    // Each outcome, created or already there, is tried in both languages. The kind is compared as
    // well as the text, because the message of creation has a different kind in each language.
    const Case cases[] = {
        {1, true, true, Kind::Error, PaysheetCreatedEnglish},
        {2, false, true, Kind::Information, PaysheetCreatedAfrikaans},
        {3, true, false, Kind::Error, PaysheetExistsEnglish},
        {4, false, false, Kind::Error, PaysheetExistsAfrikaans},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nommer);
        MainForm()->Eng = c.english;
        select(c.nommer);
        // Messages pile up over the cases, so the count before the call shows that the command
        // adds exactly one.
        const qsizetype before = dialogs.messages().size();
        EXPECT_EQ(createPaysheetCommand(formdata, dialogs), c.created);
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().last().kind, c.kind);
        EXPECT_EQ(dialogs.messages().last().text, c.text);
    }
    // Rows of 3 and 4 were there before and are not doubled; 1 and 2 are the new ones.
    EXPECT_EQ(sortedRows("BSTAAT.DB", {"Nommer", "Naam"}), (QStringList{"1|Een", "2|Twee", "3|Drie", "4|Vier"}));
}

TEST_F(PaysheetRows, AnExistingPaysheetIsKeptAndOnlyTheMissingLedgerRowsAreAdded)
{
    employeesAre({{{"Nommer", 7}, {"Van & voorletters", "Botha J"}}});
    add("BSTAAT.DB", {{{"Nommer", 7}, {"Naam", "Ou ry"}, {"Bedrag1", 12}}});
    add("SKULD1.DB", {{{"Klok", 7}, {"Rekening", 2}, {"Balans", 80}}, {{"Klok", 9}, {"Rekening", 1}, {"Balans", 10}}});
    select(7);

    // False means that no paysheet was created, not that nothing was done: the ledger rows are
    // completed all the same.
    EXPECT_FALSE(createPaysheetCommand(formdata, dialogs));
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{PaysheetExistsEnglish});
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer", "Naam", "Bedrag1"}), QStringList{"7|Ou ry|12"});
    // Employee 7 had a ledger row for item 2 and gets those for 1 and 11 with a balance of 0. The
    // balance of 80 is kept, and employee 9, who is not selected, gets nothing.
    EXPECT_EQ(rows("SKULD1.DB", {"Klok", "Rekening", "Balans"}),
              (QStringList{"7|2|80", "9|1|10", "7|1|0", "7|11|0"}));
    // The command closes these tables again, here also after finding an existing paysheet.
    EXPECT_FALSE(formdata.Table1.Active());
    EXPECT_FALSE(formdata.Table16.Active());
    EXPECT_FALSE(formdata.Table18.Active());
}

TEST_F(PaysheetRows, HeldBackMessagesLeaveTheWorkToBeDone)
{
    // Silences the messages only. The return value still tells the first call, which creates, from
    // the second, which finds the row, and repeating the command adds no second set of ledger
    // rows.
    PaysheetMessagesAllowed = false;
    employeesAre({{{"Nommer", 7}, {"Van & voorletters", "Botha J"}}});
    select(7);
    EXPECT_TRUE(createPaysheetCommand(formdata, dialogs));
    EXPECT_FALSE(createPaysheetCommand(formdata, dialogs));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer"}), QStringList{"7"});
    EXPECT_EQ(rows("SKULD1.DB", {"Klok", "Rekening", "Balans"}), (QStringList{"7|1|0", "7|2|0", "7|11|0"}));
}

TEST_F(PaysheetRows, Irp5PaysheetsForEveryoneStillEmployedInTheTaxYear)
{
    const QDate taxYearStart(2026, 3, 1);
    const QDate in(2020, 1, 1);
    struct Case {
        int nommer;
        const char* who;
        QList<std::pair<QDate, QDate>> periods; // in the order they were added
        bool hasRow;
        bool getsRow;
    };
    // The last period decides: a dismissal on or before the first day of the tax year excludes the
    // employee, one a day later does not. No period, or a last one without a dismissal date,
    // counts as still employed. Cases 7 and 8 have the same two kinds of period in opposite order
    // and so opposite results.
    const Case cases[] = {
        {1, "dismissed the day before", {{in, QDate(2026, 2, 28)}}, false, false},
        {2, "dismissed on the first day", {{in, taxYearStart}}, false, false},
        {3, "dismissed the day after", {{in, QDate(2026, 3, 2)}}, false, true},
        {4, "inactive with an open period", {{in, QDate()}}, false, true},
        {5, "without any period", {}, false, true},
        {6, "with a paysheet already", {{in, QDate(2026, 5, 1)}}, true, false},
        {7, "back after an old dismissal", {{in, QDate(2025, 1, 1)}, {QDate(2025, 6, 1), QDate()}}, false, true},
        {8, "dismissed from the last period", {{in, QDate()}, {QDate(2025, 6, 1), QDate(2026, 1, 31)}}, false, false},
    };
    QList<Row> people, periods, sheets;
    QStringList expected;
    for (const Case& c : cases) {
        // Aktief has no say in the outcome: employee 1 is active and gets no row, employee 4 is
        // inactive and gets one.
        people << Row{{"Nommer", c.nommer}, {"Van & voorletters", c.who}, {"Aktief", c.nommer == 4 ? "Onaktief" : "Aktief"}};
        for (const auto& [from, to] : c.periods) {
            Row p{{"Nommer", c.nommer}, {"Indiensdatum", from}};
            // An open period leaves the field out of the row altogether, so it is null in the
            // file.
            if (to.isValid())
                p.insert("Ontslagdatum", to);
            periods << p;
        }
        if (c.hasRow)
            sheets << Row{{"Nommer", c.nommer}, {"Naam", "Ou ry"}};
        // A paysheet that was already there keeps its name "Ou ry". The numbers have one digit and
        // are added in rising order, so this list is already sorted as the comparison needs it.
        if (c.hasRow || c.getsRow)
            expected << QStringLiteral("%1|%2").arg(c.nommer).arg(c.hasRow ? "Ou ry" : c.who);
    }
    add("Ontslag.db", periods);
    add("BSTAAT.DB", sheets);
    employeesAre(people);
    // The function goes through the employees, and the check further down wants the cursor back on
    // 5 afterwards.
    select(5);

    // Answered with no, the function returns 0 and employee 6 remains the only one with a
    // paysheet.
    dialogs.expect(Kind::Warning, "IRP5 doeleindes", Answer::No);
    EXPECT_EQ(createIrp5Paysheets(formdata, dialogs, taxYearStart), 0);
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer"}), QStringList{"6"});

    dialogs.expect(Kind::Warning, "IRP5 doeleindes", Answer::Yes);
    // The four new paysheets are for 3, 4, 5 and 7; employee 6 already has one and is not counted.
    EXPECT_EQ(createIrp5Paysheets(formdata, dialogs, taxYearStart), 4);
    EXPECT_EQ(sortedRows("BSTAAT.DB", {"Nommer", "Naam"}), expected);
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 5);
    // One question for each call and nothing more: the rows are made without a message apiece,
    // although messages are allowed here.
    EXPECT_EQ(dialogs.texts(), (QStringList{Irp5PaysheetsQuestion, Irp5PaysheetsQuestion}));
    // Unlike the command for a single employee, this adds no ledger rows.
    EXPECT_TRUE(rows("SKULD1.DB", {"Klok"}).isEmpty());
}

TEST_F(PaysheetRows, ReappointmentOpensANewPeriodOnlyForAnInactiveEmployee)
{
    const QDateTime now(QDate(2026, 6, 15), QTime(8, 30));
    employeesAre({{{"Nommer", 4}, {"Van & voorletters", "Botha J"}, {"Aktief", "Onaktief"},
                   {"Diensstatus", "05 = Ontslaan"}, {"UIFRedekode", "02 = Ontslaan"}},
                  {{"Nommer", 5}, {"Van & voorletters", "Nel K"}, {"Aktief", "Aktief"},
                   {"Diensstatus", "01 = Aktief"}, {"UIFRedekode", "01 = Nie-bydraer"}}});
    add("Ontslag.db", {{{"Nommer", 4}, {"Indiensdatum", QDate(2019, 1, 1)}, {"Ontslagdatum", QDate(2025, 6, 30)}},
                       {{"Nommer", 5}, {"Indiensdatum", QDate(2020, 2, 1)}}});
    struct Case {
        int nommer;
        const char* name;
        QStringList periods; // Indiensdatum|Ontslagdatum
        QString status;      // Aktief|Diensstatus|UIFRedekode
    };
    // Employee 4 gets a new period from 15 June without a dismissal date, and the old one stays
    // closed. Employee 5 is already active, so the open period and the code "01 = Nie-bydraer" are
    // left alone instead of becoming "00 = Bydraer".
    const Case cases[] = {
        {4, "Botha J", {"2019-01-01|2025-06-30", "2026-06-15|"}, "Aktief|01 = Aktief|00 = Bydraer"},
        {5, "Nel K", {"2020-02-01|"}, "Aktief|01 = Aktief|01 = Nie-bydraer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.nommer);
        dialogs.expect(Kind::Warning, QString::fromLatin1(c.name) + " word heraangestel - is u seker?", Answer::Yes);
        // True for both, since even an active employee gets the missing paysheet and ledger rows.
        EXPECT_TRUE(reappointEmployee(formdata, dialogs, now));
        EXPECT_EQ(dialogs.texts().last(), PaysheetCreatedEnglish);

        TTable periods;
        open(periods, "Ontslag.db");
        QStringList mine;
        // Periods of both employees share the file, so they are filtered by number; file order
        // puts the new period last.
        for (periods.First(); !periods.Eof(); periods.Next())
            if (periods.FieldByName("Nommer").AsInteger() == c.nommer)
                mine << cell(periods.FieldByName("Indiensdatum")) + '|' + cell(periods.FieldByName("Ontslagdatum"));
        EXPECT_EQ(mine, c.periods);

        TTable employee;
        open(employee, "AANSTEL.DB");
        ASSERT_TRUE(employee.Locate("Nommer", {c.nommer}));
        EXPECT_EQ(employee.FieldByName("Aktief").AsString() + '|' + employee.FieldByName("Diensstatus").AsString() +
                      '|' + employee.FieldByName("UIFRedekode").AsString(),
                  c.status);
    }
    EXPECT_EQ(sortedRows("BSTAAT.DB", {"Nommer", "Naam"}), (QStringList{"4|Botha J", "5|Nel K"}));
    EXPECT_EQ(sortedRows("SKULD1.DB", {"Klok", "Rekening"}),
              (QStringList{"4|1", "4|11", "4|2", "5|1", "5|11", "5|2"}));
}

TEST_F(PaysheetRows, ReappointmentAnsweredNoChangesNothing)
{
    employeesAre({{{"Nommer", 4}, {"Van & voorletters", "Botha J"}, {"Aktief", "Onaktief"}}});
    select(4);
    // The answer comes before any change, so status, periods, paysheet and ledger all have to be
    // as they were.
    dialogs.expect(Kind::Warning, "heraangestel", Answer::No);
    EXPECT_FALSE(reappointEmployee(formdata, dialogs, QDateTime(QDate(2026, 6, 15), QTime(8, 30))));
    EXPECT_EQ(rows("AANSTEL.DB", {"Aktief"}), QStringList{"Onaktief"});
    EXPECT_TRUE(rows("Ontslag.db", {"Nommer"}).isEmpty());
    EXPECT_TRUE(rows("BSTAAT.DB", {"Nommer"}).isEmpty());
    EXPECT_TRUE(rows("SKULD1.DB", {"Klok"}).isEmpty());
}

// Four employees, 2 and 3 inactive and next to each other, each with rows in every table
// (two where the table allows more than one).
class RemovingInactive : public PaysheetRows
{
  protected:
    void SetUp() override
    {
        PaysheetRows::SetUp();
        // Employee 4 has an empty Aktief and is expected to stay: removal goes by "Onaktief", not
        // by the absence of "Aktief".
        employeesAre({{{"Nommer", 1}, {"Van & voorletters", "Een"}, {"Aktief", "Aktief"}},
                      {{"Nommer", 2}, {"Van & voorletters", "Twee"}, {"Aktief", "Onaktief"}},
                      {{"Nommer", 3}, {"Van & voorletters", "Drie"}, {"Aktief", "Onaktief"}},
                      {{"Nommer", 4}, {"Van & voorletters", "Vier"}, {"Aktief", ""}}});
        for (const auto& [file, field] : employeeTables) {
            const QString name = QLatin1String(file);
            // The employees themselves were written just above.
            if (name == "AANSTEL.DB")
                continue;
            // The paysheet table refuses a second row with the same number, so one is the most it
            // can hold.
            const int copies = name == "BSTAAT.DB" ? 1 : 2;
            QList<Row> r;
            for (int n = 1; n <= 4; ++n)
                for (int copy = 0; copy < copies; ++copy) {
                    r << Row{{QLatin1String(field), n}};
                    // The paysheet history holds one row per posted period.
                    if (name == "BSTAAT1.DB")
                        r.last().insert("Periode", copy + 1);
                }
            add(file, r);
        }
        add("PERIODES.DB", {{{"Periodenr", 1}}, {{"Periodenr", 2}}});
        formdata.Table12.Refresh();
    }
    void expectQuestions(int asked)
    {
        const char* parts[] = {"slegs na jaarafsluting", "rugsteun", "permanent verwyder", "LAASTE WAARSKUWING"};
        // The last question is answered with no unless all four are asked: 3 gives yes, yes, no,
        // and 4 gives yes four times. The array has four texts, so asked may not go above 4.
        for (int q = 0; q < asked; ++q)
            dialogs.expect(Kind::Warning, parts[q], q + 1 < asked || asked == 4 ? Answer::Yes : Answer::No);
    }
};

TEST_F(RemovingInactive, EveryRowOfTheInactiveGoesAndTheOthersKeepTheirs)
{
    QStringList shown;
    const RemovalStatus status{[&](const QString& name, const QString& step) { shown << name + ": " + step; }};
    // Twee and Drie are neighbours on purpose of the check: once a row is deleted the next one
    // takes its place, and a loop that then moved on would pass over Drie.
    expectQuestions(4);
    EXPECT_TRUE(removeInactiveEmployees(formdata, dialogs, status));

    for (const auto& [file, numbers] : numbersEverywhere()) {
        // The dot in "AANSTEL." keeps AANSTEL1.DB out of this case, as that table has two rows for
        // each employee.
        const QStringList each = file.startsWith("AANSTEL.") || file == "BSTAAT.DB"
                                     ? QStringList{"1", "4"}
                                     : QStringList{"1", "1", "4", "4"};
        EXPECT_EQ(numbers, each) << file.toStdString();
    }
    const QStringList steps = {"Betaalstaat", "Betaalstaat geskiedenis", "Verlof en briewe", "Benutting",
                               "Courses",     "Promotions",             "Accounts",         "Warnings",
                               "Evaluations", "History",                "Personal file"};
    QStringList expected;
    // Steps are reported employee by employee, so the full list for Twee comes before the first
    // step for Drie.
    for (const char* name : {"Twee", "Drie"})
        for (const QString& step : steps)
            expected << QLatin1String(name) + ": " + step;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(dialogs.texts().last(), "Voltooi");
    // Four questions and the closing message.
    EXPECT_EQ(dialogs.texts().size(), 5);
    EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
    EXPECT_EQ(formdata.Table12.RecordCount(), 2);
}

TEST_F(RemovingInactive, TheStepsAreNamedInAfrikaansToo)
{
    MainForm()->Eng = false;
    QStringList steps;
    const RemovalStatus status{[&](const QString& name, const QString& step) {
        // Each inactive employee reports the same steps, so those of one are enough to compare the
        // names.
        if (name == "Twee")
            steps << step;
    }};
    expectQuestions(4);
    removeInactiveEmployees(formdata, dialogs, status);
    // The first four names are the same in both languages; the language changes those from the
    // fifth on.
    EXPECT_EQ(steps, (QStringList{"Betaalstaat", "Betaalstaat geskiedenis", "Verlof en briewe", "Benutting",
                                  "Kursusse", "Bevorderings", "Skuldrekeninge", "Waarskuwings", "Evaluerings",
                                  "Betaalgeskiedenis", "Personeell\u00eaer"}));
}

TEST_F(RemovingInactive, NoAtTheThirdQuestionRemovesNothing)
{
    const auto before = numbersEverywhere();
    expectQuestions(3);
    EXPECT_FALSE(removeInactiveEmployees(formdata, dialogs));
    // After the no at the third question the fourth is not asked.
    EXPECT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(numbersEverywhere(), before);
}

TEST_F(RemovingInactive, AFailureHalfwayRemovesNothing)
{
    // Taken before the file is renamed, because numbersEverywhere opens that table too.
    const auto before = numbersEverywhere();
    // The evaluations cannot be opened: the first inactive employee is half done by then.
    const QDir folder(payroll());
    ASSERT_TRUE(QFile::rename(folder.filePath("PROJEKTE.DB"), folder.filePath("PROJEKTE.away")));
    expectQuestions(4);
    // The error reaches the caller, and the deletions already made for the first inactive employee
    // have to be undone.
    EXPECT_THROW(removeInactiveEmployees(formdata, dialogs), EDatabaseError);
    // The file goes back under its name before the comparison below reads it.
    ASSERT_TRUE(QFile::rename(folder.filePath("PROJEKTE.away"), folder.filePath("PROJEKTE.DB")));
    EXPECT_EQ(numbersEverywhere(), before);
    // The table that formdata holds open must show the four employees again, not just the file.
    EXPECT_EQ(formdata.Table12.RecordCount(), 4);
    EXPECT_FALSE(dialogs.texts().contains("Voltooi"));
}

TEST_F(PaysheetRows, WithNobodyInactiveTheQuestionsAndVoltooiChangeNothing)
{
    employeesAre({{{"Nommer", 1}, {"Van & voorletters", "Een"}, {"Aktief", "Aktief"}}});
    add("Ontslag.db", {{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 1, 1)}}});
    const auto before = numbersEverywhere();
    for (const char* part : {"slegs na jaarafsluting", "rugsteun", "permanent verwyder", "LAASTE WAARSKUWING"})
        dialogs.expect(Kind::Warning, part, Answer::Yes);
    // True means that the questions were answered with yes and the work ran to its end, even with
    // nobody to remove. All four questions are still asked.
    EXPECT_TRUE(removeInactiveEmployees(formdata, dialogs));
    EXPECT_EQ(dialogs.texts().size(), 5);
    EXPECT_EQ(dialogs.messages().last().kind, Kind::Information);
    EXPECT_EQ(dialogs.texts().last(), "Voltooi");
    EXPECT_EQ(numbersEverywhere(), before);
}

} // namespace
