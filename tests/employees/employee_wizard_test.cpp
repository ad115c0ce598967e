/*
 * Drives the code that takes on new employees, from the typed text to the rows it leaves in the
 * table files. Text becomes NameEntry values through parseNameEntry, the check functions answer
 * with a Refusal or nothing, and writeSingleEmployee and writeNameList store the entries with the
 * terms held in an Appointment. Tests that need tables seed the files first, work on the open
 * tables of formdata inside withEmployeeTables, and read the files back with rows after that
 * block. Messages, field names and stored values are compared as exact text, so a change of
 * wording in the wizard shows up here.
 */
#include <gtest/gtest.h>

#include "employees/employee_wizard.h"
#include "new_employee_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/errors.h"

using namespace employees;
using Kind = Dialogs::Kind;

namespace {

class EmployeeWizard : public NewEmployeeFixture
{
  protected:
    // Language, payment method and the registration flags are not set here and keep the defaults
    // of Appointment; a test that depends on them sets them itself.
    static Appointment driver()
    {
        Appointment a;
        a.workGroup = "Span B";
        a.position = "Drywer";
        a.hours = 160;
        a.tariff = 55.5;
        a.leaveIncrement = 1.25;
        a.inService = QDate(2026, 3, 2);
        return a;
    }
    // The order of the texts is kept, so an index from writingOrder points at the same place in
    // the typed list.
    static QList<NameEntry> typed(const QStringList& texts)
    {
        QList<NameEntry> entries;
        for (const QString& t : texts)
            entries << parseNameEntry(t);
        return entries;
    }
};

TEST(NameEntries, ANumberIsTheDigitsBeforeTheFirstBlank)
{
    // Digits count as a number only when a blank ends them, so "7Name" and "7a Botha" stay whole
    // names. Outer blanks and the extra blank after the 8 are dropped. 40000 still parses, because
    // the range is left to the later checks.
    const struct
    {
        const char* typed;
        std::optional<int> number;
        const char* name;
    } cases[] = {
        {"7 X", 7, "X"},
        {"12 Van der Merwe A", 12, "Van der Merwe A"},
        {" 8  Nel K ", 8, "Nel K"},
        {"40000 Groot G", 40000, "Groot G"},
        {"7Name", std::nullopt, "7Name"},
        {"Botha J", std::nullopt, "Botha J"},
        {"7a Botha", std::nullopt, "7a Botha"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNameEntry(c.typed), (NameEntry{c.number, c.name})) << c.typed;
}

// Which numbers the employees get and in which order they are written.
TEST_F(EmployeeWizard, NumbersAreHandedOutGapsFirstAfterTheTypedOnes)
{
    // With 1, 2 and 4 in use, three names without numbers get 3 from the gap, then 5 and 6. Typed
    // numbers are taken first: for "Yusuf Y" and "1 Xaba X" on an empty table, Xaba is written as
    // 1 and Yusuf follows with 2, the reverse of the typed order.
    const struct
    {
        QList<int> inUse;
        bool single;
        QStringList typed;
        QStringList written; // number|name, in the order written
    } cases[] = {
        {{1, 2, 4}, true, {"Nel K"}, {"3|Nel K"}},
        {{1, 2, 4}, false, {"Adams A", "Botha B", "Claassen C"}, {"3|Adams A", "5|Botha B", "6|Claassen C"}},
        {{1, 2, 3, 4, 5, 6}, false, {"7 X", "Y"}, {"7|X", "8|Y"}},
        {{}, false, {"Yusuf Y", "1 Xaba X"}, {"1|Xaba X", "2|Yusuf Y"}},
        {{1}, false, {"7Name", "2 Du Toit D"}, {"2|Du Toit D", "3|7Name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.join(", ").toStdString());
        // The cases share one set of files. Employees left by the case before would count as
        // numbers in use and shift the expected ones, so the table is emptied each time.
        formdata.closeAll();
        {
            TTable t;
            open(t, "AANSTEL.DB");
            t.EmptyTable();
        }
        employeesNumbered(c.inUse);
        QStringList written;
        withEmployeeTables([&] {
            const QList<NameEntry> entries = typed(c.typed);
            // The return below leaves just the lambda; the comparisons after withEmployeeTables
            // still run for the single case.
            if (c.single) {
                const int n = writeSingleEmployee(formdata, driver(), entries[0].name, entries[0].number);
                written << QStringLiteral("%1|%2").arg(n).arg(entries[0].name);
                return;
            }
            const QList<int> numbers = writeNameList(formdata, driver(), entries);
            // The numbers come back in writing order, not typed order, so numbers[i] belongs to
            // entries[order[i]]. For "Yusuf Y", "1 Xaba X" the order is 1, 0 and the numbers are
            // 1, 2.
            const QList<qsizetype> order = writingOrder(entries);
            // Equal sizes are required before the loop, which indexes both lists with the same i.
            ASSERT_EQ(numbers.size(), order.size());
            for (qsizetype i = 0; i < order.size(); ++i)
                written << QStringLiteral("%1|%2").arg(numbers[i]).arg(entries[order[i]].name);
        });
        EXPECT_EQ(written, c.written);
        // The file must hold the new employees plus the seeded ones, whose names carry their
        // number: both %1 marks are replaced by n. The list is sorted as text to match the order
        // in which rows returns its lines.
        QStringList stored = c.written;
        for (int n : c.inUse)
            stored << QStringLiteral("%1|Werknemer %1").arg(n);
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Van & voorletters"}), stored);
    }
}

TEST_F(EmployeeWizard, ANumberAFilterHidesIsStillInUse)
{
    // Employee 1 is the hidden one. A search through the visible rows alone would find 1 free, so
    // the expected 3 proves that hidden rows are counted.
    add("AANSTEL.DB", {{{"Nommer", 1}, {"Aktief", "Onaktief"}}, {{"Nommer", 2}, {"Aktief", "Aktief"}}});
    withEmployeeTables([&] {
        TTable& t = formdata.Table12;
        t.SetFilter("Aktief = 'Aktief'");
        t.SetFiltered(true);
        // Without this the test could pass with a filter that hides nothing.
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(KryOopNommer(t), 3);
        EXPECT_TRUE(numberInUse(t, 1));
        EXPECT_FALSE(numberInUse(t, 3));
        EXPECT_TRUE(t.Filtered()) << "the filter is back";
        EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 2) << "and so is the cursor";
        t.SetFiltered(false);
    });
}

TEST(PositionPageChecks, EachRefusalInTheWizardsOrder)
{
    // The decimal separator is a comma here, which makes "1,25" a valid number and "1.25" a
    // refused one.
    const sys::ScopedLocaleSettings comma({QLatin1Char(','), QLatin1Char(' '), QStringLiteral("yyyy/MM/dd")});
    const PositionPage good{"Drywer", "160", "55,5", "1,25", "Kontantuitbetaling"};
    // Each change spoils a good page. The entries with two faults fix the order of the checks:
    // position before payment method, and leave increment before hours.
    const struct
    {
        const char* what;
        std::function<void(PositionPage&)> change;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"no position, no payment", [](PositionPage& p) { p.position.clear(); p.paymentMethod.clear(); },
         Refusal{Kind::Warning, "First select a position"}},
        {"no payment", [](PositionPage& p) { p.paymentMethod.clear(); },
         Refusal{Kind::Warning, "First select a method of payment"}},
        {"leave and hours wrong", [](PositionPage& p) { p.leaveIncrement = "1.25"; p.hours = "baie"; },
         Refusal{Kind::Error, "'1.25' is not a valid leave increment"}},
        {"hours", [](PositionPage& p) { p.hours = "baie"; }, Refusal{Kind::Error, "'baie' is not a valid number of hours"}},
        {"tariff", [](PositionPage& p) { p.tariff = "R55"; }, Refusal{Kind::Error, "'R55' is not a valid tariff"}},
        {"passes", [](PositionPage&) {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one case's fault out of the next.
        PositionPage page = good;
        c.change(page);
        Appointment a;
        EXPECT_EQ(readPositionPage(page, a), c.refusal) << c.what;
    }
    Appointment a;
    ASSERT_EQ(readPositionPage({"Skoonmaker", "", "", "0,29", "Bankoorplasing"}, a), std::nullopt);
    EXPECT_EQ(a.position, "Skoonmaker");
    EXPECT_EQ(a.paymentMethod, "Bankoorplasing");
    EXPECT_EQ(a.hours, 0) << "empty is 0";
    EXPECT_EQ(a.tariff, 0);
    // 0.29 has no exact binary form, so the comparison allows for rounding; the zeros above can be
    // compared exactly.
    EXPECT_DOUBLE_EQ(a.leaveIncrement, 0.29);
}

TEST_F(EmployeeWizard, TheLastPageRefusesBadNumbersBeforeAnythingIsWritten)
{
    employeesNumbered({3});
    // Number 3 is the one in use. Both 0 and 40000 fall outside 1 to 32767, and a name without a
    // number, such as "Botha B", passes beside a free 4.
    const struct
    {
        QStringList typed;
        std::optional<Refusal> refusal;
    } lists[] = {
        {{}, Refusal{Kind::Warning, "Add names first"}},
        {{"5 Adams A", "Botha B", "5 Claassen C"}, Refusal{Kind::Warning, "Number 5 occurs more than once in the list"}},
        {{"40000 Adams A"}, Refusal{Kind::Error, "Number 40000 cannot be used: employee numbers go from 1 to 32767"}},
        {{"0 Adams A"}, Refusal{Kind::Error, "Number 0 cannot be used: employee numbers go from 1 to 32767"}},
        {{"3 Adams A"}, Refusal{Kind::Warning, "Number 3 already exists"}},
        {{"4 Adams A", "Botha B"}, std::nullopt},
    };
    // Here the number arrives as its own text. Empty text is accepted and means that no number was
    // given, and a leading blank is ignored.
    const struct
    {
        const char* name;
        const char* number;
        std::optional<Refusal> refusal;
        std::optional<int> given;
    } singles[] = {
        {"", "4", Refusal{Kind::Warning, "Enter the name of the employee first"}, std::nullopt},
        {"Nel K", "x7", Refusal{Kind::Error, "x7 is not a valid number"}, std::nullopt},
        {"Nel K", "40000", Refusal{Kind::Error, "Number 40000 cannot be used: employee numbers go from 1 to 32767"},
         std::nullopt},
        {"Nel K", "3", Refusal{Kind::Warning, "Number 3 already exists"}, std::nullopt},
        {"Nel K", "", std::nullopt, std::nullopt},
        {"Nel K", " 9", std::nullopt, 9},
    };
    withEmployeeTables([&] {
        for (const auto& c : lists)
            EXPECT_EQ(checkNameList(formdata.Table12, typed(c.typed)), c.refusal) << c.typed.join(", ").toStdString();
        for (const auto& c : singles) {
            // The starting 77 shows that the check always sets the result: a refusal or an empty
            // text must clear it, not leave the old value.
            std::optional<int> number = 77;
            EXPECT_EQ(checkSingleEmployee(formdata.Table12, c.name, c.number, number), c.refusal) << c.number;
            EXPECT_EQ(number, c.given) << c.number;
        }
        // Writing refuses such a number too, whoever calls it.
        EXPECT_THROW(writeNameList(formdata, driver(), typed({"40000 Adams A"})), EDatabaseError);
    });
    // This also covers the writeNameList call that threw: neither an employee row nor a paysheet
    // remains from it.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer"}), QStringList{"3"}) << "nothing written";
    EXPECT_TRUE(rows("BSTAAT.DB", {"Nommer"}).isEmpty());
}

TEST_F(EmployeeWizard, OneEmployeeLeavesTheirRowDutiesPeriodPaysheetAndLedgerRows)
{
    // With 1 in use and no number typed, the new employee gets 2, the number that still has the
    // old rows added below.
    employeesNumbered({1});
    // An earlier holder of number 2 left duties, fingerprints and periods; employee 1 keeps theirs.
    add("PligVer.DB", {{{"No", 2}, {"Plig", "Ou plig"}}, {{"No", 1}, {"Plig", "Eie plig"}}});
    add("fingerprints.db", {{{"No", 2}, {"Print1", "oud"}}, {{"No", 1}, {"Print1", "eie"}}});
    add("Ontslag.db", {{{"Nommer", 2}, {"Indiensdatum", QDate(2019, 1, 7)}, {"Ontslagdatum", QDate(2020, 5, 31)}},
                       {{"Nommer", 1}, {"Indiensdatum", QDate(2021, 2, 1)}}});
    Appointment a = driver();
    a.paye = false;
    a.deductFormula = true;
    a.sdl = false;
    a.paymentMethod = "Bankoorplasing";
    a.language = "Engels";
    withEmployeeTables([&] {
        EXPECT_EQ(writeSingleEmployee(formdata, a, "Nel K", std::nullopt), 2);
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 2) << "the new employee is current";
        EXPECT_EQ(formdata.TableOntslag.RecordCount(), 1) << "the open period table shows the one period";
    });

    // A separate table reads the stored row, independent of the cursor and record of
    // formdata.Table12.
    TTable employee;
    open(employee, "AANSTEL.DB");
    ASSERT_TRUE(employee.Locate("Nommer", {2}));
    const std::pair<const char*, const char*> expected[] = {
        {"Van & voorletters", "Nel K"},   {"Taalvoorkeur", "Engels"},       {"Werkspan", "Span B"},
        {"Aktief", "Aktief"},             {"Diensstatus", "01 = Aktief"},   {"UIFRedekode", "00 = Bydraer"},
        {"Posbenaming", "Drywer"},        {"Werksure", "160"},              {"Uurtarief", "55.5"},
        {"Verlofinkrement", "1.25"},      {"LBS", "Ongeregistreer"},        {"WVF", "Geregistreer"},
        {"Vakbond", "Geregistreer"},      {"SkillsDev", "Ongeregistreer"},  {"Betaalmetode", "Bankoorplasing"},
        {"Voordele", "Behuising"},
    };
    for (const auto& [field, value] : expected)
        EXPECT_EQ(cell(employee.FieldByName(field)), value) << field;
    EXPECT_TRUE(employee.FieldByName("Recruited").AsBoolean()) << "the new-row defaults apply";

    EXPECT_EQ(rows("PligVer.DB", {"No", "Plig"}), (QStringList{"1|Eie plig", "2|Bestuur die trok", "2|Hou die logboek"}));
    EXPECT_EQ(rows("fingerprints.db", {"No", "Print1"}), QStringList{"1|eie"});
    // An empty last part means no discharge date. The closed period of 2019 to 2020 under number 2
    // is replaced by one open period that starts on the appointment's date.
    EXPECT_EQ(rows("Ontslag.db", {"Nommer", "Indiensdatum", "Ontslagdatum"}),
              (QStringList{"1|2021-02-01|", "2|2026-03-02|"}));
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer", "Naam", "Werkspan", "Taal", "Hoev1", "Tarief1", "Betaalmetode"}),
              QStringList{"2|Nel K|Span B|Engels|160|55.5|Bankoorplasing"});
    // Lines are in text order: "2|11|0" comes before "2|1|0" because the character 1 sorts before
    // the bar.
    EXPECT_EQ(rows("SKULD1.DB", {"Klok", "Rekening", "Balans"}), (QStringList{"2|11|0", "2|1|0"}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("; ").toStdString();
    EXPECT_TRUE(PaysheetMessagesAllowed) << "the paysheet messages are allowed again";
}

TEST_F(EmployeeWizard, AFailureInTheSecondEmployeeKeepsTheFirstWholeAndNothingOfTheSecond)
{
    // A stale fingerprint under number 2: its deletion goes back with the rest of employee 2.
    add("fingerprints.db", {{{"No", 2}, {"Print1", "oud"}}});
    int periodsSaved = 0;
    // One period is posted per employee, so the second post belongs to Botha B. Throwing before
    // that post makes the failure fall in the middle of writing employee 2.
    formdata.TableOntslag.BeforePost = [&](TDataSet&) {
        if (++periodsSaved == 2)
            throw EDatabaseError("Disk full");
    };
    QList<qsizetype> told;
    withEmployeeTables([&] {
        // The exception is caught inside the block because the checks that follow look at the
        // tables while they are still open.
        try {
            writeNameList(formdata, driver(), typed({"Adams A", "Botha B"}), [&](qsizetype i, int) { told << i; });
            ADD_FAILURE() << "the second employee must fail";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), "Disk full");
        }
        // Index 0 alone was reported, so the callback is not run for an employee whose writing
        // failed.
        EXPECT_EQ(told, QList<qsizetype>{0});
        EXPECT_EQ(formdata.Table12.RecordCount(), 1) << "the open employee table shows the file";
        EXPECT_EQ(formdata.Table12.State(), TDataSetState::Browse);
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 1);
    });
    EXPECT_FALSE(formdata.Session1.InTransaction());
    // Adams A stays complete with one employee row, two duties, one period, one paysheet and two
    // ledger rows. A single transaction around the whole list would have taken these back too.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Van & voorletters"}), QStringList{"1|Adams A"});
    EXPECT_EQ(rows("PligVer.DB", {"No"}), (QStringList{"1", "1"}));
    EXPECT_EQ(rows("Ontslag.db", {"Nommer"}), QStringList{"1"});
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer"}), QStringList{"1"});
    EXPECT_EQ(rows("SKULD1.DB", {"Klok"}), (QStringList{"1", "1"}));
    EXPECT_EQ(rows("fingerprints.db", {"No", "Print1"}), QStringList{"2|oud"});
    // The flag has to be restored when writing ends in an exception as well as when it succeeds.
    EXPECT_TRUE(PaysheetMessagesAllowed);
}

} // namespace
