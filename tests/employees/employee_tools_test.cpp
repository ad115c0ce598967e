#include <map>

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include "employees/employee_tools.h"
#include "golden.h"
#include "new_employee_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/session.h"
#include "spreadsheet_reader.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

using employees::ForAllTool;
using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// Employees 1 (the current one), 2, and 3 (inactive), over Table12 open in number order.
class EmployeeTools : public NewEmployeeFixture
{
  protected:
    void SetUp() override
    {
        NewEmployeeFixture::SetUp();
        {
            TTable t;
            open(t, "BSTAAT.DB");
            t.EmptyTable();
        }
    }
    void openEmployees()
    {
        formdata.Table12.Open();
        formdata.Table12.SetIndexName("SNumeries");
        formdata.Table12.First();
    }
    void standOn(int n) { ASSERT_TRUE(formdata.Table12.Locate("Nommer", {n})) << n; }

    // One field of every employee by number.
    std::map<int, QString> field(const QString& name)
    {
        std::map<int, QString> out;
        TTable t;
        open(t, "AANSTEL.DB");
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("Nommer").AsInteger()] = t.FieldByName(name).AsString();
        return out;
    }
    QString valueOf(int n, const QString& name) { return field(name)[n]; }

    TestDialogs dialogs;
    const QDate today{2023, 5, 1};
};

// Every field a copy tool copies, with the value employee n has.
const QStringList CopiedFields = {
    "BusUnitnr",    "BusComplex",    "BusStreetnr",   "BusStreet",   "BusSuburb",    "BusPostal",     "BusCity",
    "CountryCode",  "BoxOrBag",      "Poskode",       "CCodePostal", "PostalisBag",  "Postal3251",    "Postal3280",
    "POBranch",     "PostalBoxNo",   "ResUnitnr",     "ResComplex",  "ResStreetnr",  "ResStreet",     "ResSuburb",
    "ResPostal",    "ResCity",       "CCodeRes",      "Werktel",     "Fax",          "Posadreslyn1",  "Posadreslyn2",
    "Posadreslyn3", "Posadreslyn4",  "PoskodeRes",    "PostalUnitNo", "PostalComplex", "CCodeStreet", "Postal3218",
    "PostalisCO",   "CareOfPerson",  "AccountType",   "HolderRelation", "AccountHolder", "Branchname",
    "Bankrekeningnr", "Taknommer",   "Bank",          "SIC"};

TEST_F(EmployeeTools, CopyToolsGiveEveryoneTheCurrentEmployeesFieldsAndNoChangesNothing)
{
    const struct
    {
        ForAllTool tool;
        QStringList fields;
    } cases[] = {
        {ForAllTool::WorkAddress,
         {"BusUnitnr", "BusComplex", "BusStreetnr", "BusStreet", "BusSuburb", "BusPostal", "BusCity", "CountryCode"}},
        {ForAllTool::BoxOrBagAddress,
         {"BoxOrBag", "Poskode", "CCodePostal", "PostalisBag", "Postal3251", "Postal3280", "POBranch", "PostalBoxNo"}},
        {ForAllTool::ResidentialAddress,
         {"ResUnitnr", "ResComplex", "ResStreetnr", "ResStreet", "ResSuburb", "ResPostal", "ResCity", "CCodeRes"}},
        {ForAllTool::WorkTelephoneAndFax, {"Werktel", "Fax"}},
        {ForAllTool::PostalUnstructured,
         {"Posadreslyn1", "Posadreslyn2", "Posadreslyn3", "Posadreslyn4", "Poskode", "CCodePostal"}},
        {ForAllTool::PostalPhysical,
         {"Posadreslyn1", "Posadreslyn2", "Posadreslyn3", "Posadreslyn4", "PoskodeRes", "CCodePostal", "PostalUnitNo",
          "PostalComplex", "CCodeStreet"}},
        {ForAllTool::PostalIndicator, {"Postal3218"}},
        {ForAllTool::PostalCareOf, {"PostalisCO", "CareOfPerson"}},
        {ForAllTool::BankAccountType, {"AccountType"}},
        {ForAllTool::HolderRelation, {"HolderRelation"}},
        {ForAllTool::AllBankingDetails,
         {"HolderRelation", "AccountType", "AccountHolder", "Branchname", "Bankrekeningnr", "Taknommer", "Bank"}},
        {ForAllTool::SicCode, {"SIC"}},
    };
    const auto valueFor = [](const TField& f, int n) {
        if (f.DataType() == TFieldType::SmallInt)
            return QVariant(n);
        return QVariant((QString::number(n) + QStringLiteral("abcdefghij")).left(f.Size()));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(employees::forAllQuestion(c.tool).toStdString());
        formdata.Table12.Close();
        {
            TTable t;
            open(t, "AANSTEL.DB");
            t.EmptyTable();
            for (int n : {1, 2, 3}) {
                t.Append();
                t.FieldByName("Nommer").SetAsInteger(n);
                t.FieldByName("Aktief").SetAsString(n == 3 ? "Onaktief" : "Aktief");
                for (const QString& f : CopiedFields)
                    t.FieldByName(f).SetAsVariant(valueFor(t.FieldByName(f), n));
                t.Post();
            }
        }
        openEmployees();
        std::map<QString, std::map<int, QString>> before;
        for (const QString& f : CopiedFields)
            before[f] = field(f);

        standOn(2);
        dialogs.expect(Kind::Information, employees::forAllQuestion(c.tool), Answer::No);
        EXPECT_FALSE(employees::runForAllTool(formdata, dialogs, c.tool, today));
        for (const QString& f : CopiedFields)
            EXPECT_EQ(field(f), before[f]) << f.toStdString();

        standOn(2);
        dialogs.expect(Kind::Information, employees::forAllQuestion(c.tool), Answer::Yes);
        EXPECT_TRUE(employees::runForAllTool(formdata, dialogs, c.tool, today));
        for (const QString& f : CopiedFields) {
            const QString two = before[f][2];
            const std::map<int, QString> expected =
                c.fields.contains(f) ? std::map<int, QString>{{1, two}, {2, two}, {3, two}} : before[f];
            EXPECT_EQ(field(f), expected) << f.toStdString();
        }
    }
}

TEST_F(EmployeeTools, SettingToolsChangeEveryEmployeeByTheirOwnFields)
{
    add("AANSTEL.DB",
        {{{"Nommer", 1}, {"Aktief", "Aktief"}, {"ID nommer", "800101 5009 087"}, {"Paspoortno", ""},
          {"Voorletters", "J. P."}, {"Handelsnaam", "Smith"}, {"Ooraftrekking", "Ja"}, {"Vastekoers", "Ja"},
          {"AccountType", 3}, {"Certificate", "IRP5"}, {"Geboortedatum", QDate(1980, 1, 1)}},
         {{"Nommer", 2}, {"Aktief", "Onaktief"}, {"Paspoortno", "P12345"}, {"Voorletters", "A B"},
          {"Handelsnaam", "Botha"}, {"Geboortedatum", QDate(1975, 2, 3)}},
         {{"Nommer", 3}, {"Aktief", "Aktief"}, {"Voorletters", ".K"}, {"Handelsnaam", "Venter"},
          {"Geboortedatum", QDate(1990, 4, 5)}}});
    openEmployees();
    const QString a = "A = Individual with an identity or passport number";
    const QString b = "B = Individual without an identity or passport number";
    const struct
    {
        ForAllTool tool;
        QString field;
        std::map<int, QString> after;
    } cases[] = {
        {ForAllTool::OverDeductionAndFixedRate, "Ooraftrekking", {{1, "Nee"}, {2, "Nee"}, {3, "Nee"}}},
        {ForAllTool::OverDeductionAndFixedRate, "Vastekoers", {{1, "Nee"}, {2, "Nee"}, {3, "Nee"}}},
        {ForAllTool::AccountTypeZero, "AccountType", {{1, "0"}, {2, "0"}, {3, "0"}}},
        {ForAllTool::SpacesInIdNumbers, "ID nommer", {{1, "8001015009087"}, {2, ""}, {3, ""}}},
        {ForAllTool::SpacesInInitials, "Voorletters", {{1, "JP"}, {2, "AB"}, {3, "K"}}},
        {ForAllTool::ReasonCode, "RedeKode",
         {{1, "00 - Not applicable"}, {2, "00 - Not applicable"}, {3, "00 - Not applicable"}}},
        {ForAllTool::CertificateItReg, "Certificate", {{1, "ITREG"}, {2, "ITREG"}, {3, "ITREG"}}},
        {ForAllTool::NatureOfPerson, "AardPersoon", {{1, a}, {2, a}, {3, b}}},
        {ForAllTool::AccountHolderFromName, "AccountHolder", {{1, "JP Smith"}, {2, "AB Botha"}, {3, "K Venter"}}},
        // Only the employees without an identity number lose their birth date.
        {ForAllTool::RemoveBirthDatesWithoutId, "Geboortedatum", {{1, "1980/01/01"}, {2, ""}, {3, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        standOn(1);
        dialogs.expect(Kind::Information, employees::forAllQuestion(c.tool), Answer::Yes);
        EXPECT_TRUE(employees::runForAllTool(formdata, dialogs, c.tool, today));
        EXPECT_EQ(field(c.field), c.after);
    }
}

TEST_F(EmployeeTools, CopyingEmptyBankDetailsEmptiesThemForEverybody)
{
    add("AANSTEL.DB", {{{"Nommer", 1}, {"Aktief", "Aktief"}},
                       {{"Nommer", 2}, {"Aktief", "Aktief"}, {"Bank", "ABSA"}, {"Taknommer", "632005"},
                        {"Bankrekeningnr", "4071234567"}, {"AccountType", 1}, {"AccountHolder", "A Botha"},
                        {"Branchname", "Pretoria"}, {"HolderRelation", 2}}});
    openEmployees();
    standOn(1);
    dialogs.expect(Kind::Information, "Copy banking details", Answer::Yes);
    EXPECT_TRUE(employees::runForAllTool(formdata, dialogs, ForAllTool::AllBankingDetails, today));
    for (const char* f : {"Bank", "Taknommer", "Bankrekeningnr", "AccountType", "AccountHolder", "Branchname",
                          "HolderRelation"})
        EXPECT_EQ(valueOf(2, f), "") << f;
}

TEST_F(EmployeeTools, BirthDatesFromIdentityNumbersIn2023)
{
    const struct
    {
        QString id;
        QString born; // empty: the old date stays
    } cases[] = {
        {"2301015009087", "2023/01/01"}, {"2402295009087", "1924/02/29"}, {"0012315009087", "2000/12/31"},
        {"800101 5009087", ""},          {"800101500908", ""},            {"", ""},
    };
    QList<PayrollBuilder::Row> rows;
    for (int i = 0; i < int(std::size(cases)); ++i)
        rows << PayrollBuilder::Row{{"Nommer", i + 1}, {"ID nommer", cases[i].id}, {"Geboortedatum", QDate(1970, 7, 7)}};
    add("AANSTEL.DB", rows);
    openEmployees();
    dialogs.expect(Kind::Information, "Enter DOB from ID number", Answer::Yes);
    EXPECT_TRUE(employees::runForAllTool(formdata, dialogs, ForAllTool::BirthDatesFromId, today));
    const std::map<int, QString> born = field("Geboortedatum");
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(born.at(i + 1), cases[i].born.isEmpty() ? "1970/07/07" : cases[i].born) << cases[i].id.toStdString();
}

TEST_F(EmployeeTools, AnIdentityNumberThatIsNoDateStopsWithEveryoneAsBefore)
{
    add("AANSTEL.DB", {{{"Nommer", 1}, {"ID nommer", "8001015009087"}},
                       {{"Nommer", 2}, {"ID nommer", "8013015009087"}},
                       {{"Nommer", 3}, {"ID nommer", "9001015009087"}}});
    openEmployees();
    dialogs.expect(Kind::Information, "Enter DOB from ID number", Answer::Yes);
    EXPECT_FALSE(employees::runForAllTool(formdata, dialogs, ForAllTool::BirthDatesFromId, today));
    EXPECT_EQ(field("Geboortedatum"), (std::map<int, QString>{{1, ""}, {2, ""}, {3, ""}}));
    const QStringList errors = dialogs.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("employee 2")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("801301")) << errors[0].toStdString();
}

// ---- consolidation ----

class Consolidation : public EmployeeTools
{
  protected:
    void SetUp() override
    {
        EmployeeTools::SetUp();
        const QString id = "8001015009087";
        add("AANSTEL.DB", {{{"Nommer", 3}, {"Aktief", "Aktief"}},
                           {{"Nommer", 4}, {"Aktief", "Aktief"}},
                           {{"Nommer", 5}, {"Aktief", "Aktief"}, {"ID nommer", id}},
                           {{"Nommer", 7}, {"Aktief", "Aktief"}, {"ID nommer", "7001015009087"}},
                           {{"Nommer", 9}, {"Aktief", "Onaktief"}, {"ID nommer", id}},
                           {{"Nommer", 12}, {"Aktief", "Onaktief"}, {"ID nommer", id}}});
        for (int n : {3, 4, 5, 7, 9, 12}) {
            add("LEAVE.DB", {{{"KlokNr", n}, {"Inkrement", n}}});
            add("Trsaksie.DB", {{{"Klok", n}, {"Rekening", 1}, {"Periode", 1}, {"Krediet", n * 100}}});
        }
        openEmployees();
    }
    void answerBoth()
    {
        dialogs.expect(Kind::Warning, "must not exceed 9999", Answer::Yes);
        dialogs.expect(Kind::Warning, "made a backup", Answer::Yes);
    }
    QStringList who() { return rows("AANSTEL.DB", {"Nommer", "ID nommer", "Krimrekord", "Aktief"}); }
};

TEST_F(Consolidation, LaterEmployeesWithTheSameIdMoveToTheLowestAndAreRenumberedFrom10000)
{
    answerBoth();
    const employees::ConsolidationResult r = employees::consolidateSameId(formdata, dialogs);
    EXPECT_EQ(r.moved.size(), 2);
    const QString id = "8001015009087";
    EXPECT_EQ(who(), QStringList({"10000|" + id + "|Verskuif na 5|Aktief", "10001|" + id + "|Verskuif na 5|Aktief",
                                  "3|||Aktief", "4|||Aktief", "5|" + id + "||Aktief", "7|7001015009087||Aktief"}));
    EXPECT_EQ(rows("LEAVE.DB", {"KlokNr", "Inkrement"}), QStringList({"3|3", "4|4", "5|12", "5|5", "5|9", "7|7"}));
    EXPECT_EQ(rows("Trsaksie.DB", {"Klok", "Krediet"}),
              QStringList({"3|300", "4|400", "5|1200", "5|500", "5|900", "7|700"}));
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList({employees::ConsolidatedMessage}));
    EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
}

TEST_F(Consolidation, NoToEitherQuestionChangesNothing)
{
    const QStringList before = who();
    dialogs.expect(Kind::Warning, "must not exceed 9999", Answer::No);
    employees::consolidateSameId(formdata, dialogs);
    dialogs.expect(Kind::Warning, "must not exceed 9999", Answer::Yes);
    dialogs.expect(Kind::Warning, "made a backup", Answer::No);
    employees::consolidateSameId(formdata, dialogs);
    EXPECT_EQ(who(), before);
}

TEST_F(Consolidation, ADuplicateWhosePaysheetRowWouldClashIsLeftAndNamed)
{
    add("BSTAAT.DB", {{{"Nommer", 5}, {"Naam", "Keeper"}}, {{"Nommer", 9}, {"Naam", "Duplicate"}}});
    add("SKULD1.DB", {{{"Klok", 5}, {"Rekening", 11}, {"Balans", 100}}, {{"Klok", 12}, {"Rekening", 12}, {"Balans", 40}}});
    answerBoth();
    const employees::ConsolidationResult r = employees::consolidateSameId(formdata, dialogs);
    ASSERT_EQ(r.untouched.size(), 1);
    EXPECT_EQ(r.untouched[0].from, 9);
    const QString id = "8001015009087";
    EXPECT_EQ(who(), QStringList({"10000|" + id + "|Verskuif na 5|Aktief", "3|||Aktief", "4|||Aktief",
                                  "5|" + id + "||Aktief", "7|7001015009087||Aktief", "9|" + id + "||Onaktief"}));
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer", "Naam"}), QStringList({"5|Keeper", "9|Duplicate"}));
    EXPECT_EQ(rows("SKULD1.DB", {"Klok", "Rekening", "Balans"}), QStringList({"5|11|100", "5|12|40"}));
    EXPECT_EQ(rowsOf(9, "LEAVE.DB", {"KlokNr", "Inkrement"}), QStringList({"9|9"}));
    const QStringList shown = dialogs.texts(Kind::Information);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(employees::ConsolidatedMessage));
    EXPECT_TRUE(shown[0].contains("9 (ID 5)")) << shown[0].toStdString();
}

TEST_F(Consolidation, ABalanceOnTheKeepersItemLeavesTheDuplicate)
{
    add("SKULD1.DB", {{{"Klok", 5}, {"Rekening", 11}, {"Balans", 100}}, {{"Klok", 12}, {"Rekening", 11}, {"Balans", 40}}});
    answerBoth();
    const employees::ConsolidationResult r = employees::consolidateSameId(formdata, dialogs);
    ASSERT_EQ(r.untouched.size(), 1);
    EXPECT_EQ(r.untouched[0].from, 12);
    EXPECT_EQ(rows("SKULD1.DB", {"Klok", "Rekening", "Balans"}), QStringList({"12|11|40", "5|11|100"}));
    EXPECT_EQ(valueOf(10000, "Krimrekord"), "Verskuif na 5");
}

TEST_F(Consolidation, ANumberFrom10000InUseStopsItWithNothingChanged)
{
    add("AANSTEL.DB", {{{"Nommer", 10001}, {"Aktief", "Aktief"}}});
    formdata.Table12.Refresh();
    const QStringList before = who();
    const QStringList leave = rows("LEAVE.DB", {"KlokNr", "Inkrement"});
    answerBoth();
    EXPECT_TRUE(employees::consolidateSameId(formdata, dialogs).moved.isEmpty());
    EXPECT_EQ(who(), before);
    EXPECT_EQ(rows("LEAVE.DB", {"KlokNr", "Inkrement"}), leave);
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error)[0].contains("employee 12"));
}

TEST_F(Consolidation, MoreThan9999EmployeesStopItBeforeAnyChange)
{
    {
        TTable t;
        t.SetSessionName(formdata.Session1.SessionName());
        open(t, "AANSTEL.DB");
        SessionTransaction tx(formdata.Session1);
        for (int n = 20; n < 20 + 9994; ++n) { // 10,000 in all
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(n);
            t.Post();
        }
        tx.Commit();
    }
    formdata.Table12.Refresh();
    answerBoth();
    EXPECT_TRUE(employees::consolidateSameId(formdata, dialogs).moved.isEmpty());
    EXPECT_EQ(valueOf(9, "ID nommer"), "8001015009087");
    EXPECT_EQ(valueOf(12, "Aktief"), "Onaktief");
    EXPECT_EQ(rowsOf(9, "LEAVE.DB", {"KlokNr"}), QStringList({"9"}));
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error)[0].contains("at most 9999")) << dialogs.texts(Kind::Error)[0].toStdString();
}

// ---- the files ----

class EmployeeFiles : public EmployeeTools
{
  protected:
    void SetUp() override
    {
        EmployeeTools::SetUp();
        add("AANSTEL.DB",
            {{{"Nommer", 4}, {"Aktief", "Aktief"}, {"Van & voorletters", "SMITH JP"}, {"Handelsnaam", "Smith"},
              {"Volle voorname", "John Peter"}, {"Voorletters", "JP"}, {"Huwelikstatus", "Getroud"},
              {"Geslag", "Manlik"}, {"Geboortedatum", QDate(1980, 1, 1)}, {"ID nommer", "8001015009087"},
              {"AardPersoon", "A = Individual with an identity or passport number"}, {"Belasting nr", 1234567890.0},
              {"Bank", "ABSA"}, {"Taknommer", "632005"}, {"Bankrekeningnr", "4071234567"}, {"AccountType", 1},
              {"AccountHolder", "JP Smith"}, {"Branchname", "Pretoria"}, {"HolderRelation", 2},
              {"Posbenaming", "Drywer"}, {"Datum indiens", QDate(2015, 3, 1)}, {"Permanent", true},
              {"Designation", "African"}, {"Disabled", false}},
             {{"Nommer", 7}, {"Aktief", "Onaktief"}, {"Van & voorletters", "BOTHA A"}, {"Handelsnaam", "Botha"}, {"Volle voorname", "Anél"},
              {"Paspoortno", "P998877"}, {"Datum ontslag", QDate(2022, 8, 31)}, {"Geslag", "Vroulik"}},
             {{"Nommer", 9}, {"Aktief", "Aktief"}, {"Van & voorletters", "NKOSI T"}, {"Datum ontslag", QDate(1899, 12, 30)}}});
        // Employee 7 was appointed twice: the later period counts.
        add("Ontslag.db", {{{"Nommer", 7}, {"Indiensdatum", QDate(2010, 1, 4)}, {"Ontslagdatum", QDate(2012, 6, 30)}},
                           {{"Nommer", 7}, {"Indiensdatum", QDate(2019, 2, 1)}, {"Ontslagdatum", QDate(2023, 1, 31)}},
                           {{"Nommer", 4}, {"Indiensdatum", QDate(2015, 3, 1)}}});
        openEmployees();
    }
    QString file(const QString& name) { return QDir(payroll()).filePath(name); }
    std::map<int, QStringList> irp5Fields()
    {
        std::map<int, QStringList> out;
        for (const char* f : {"Van & voorletters", "Handelsnaam", "Volle voorname", "Voorletters", "Huwelikstatus",
                                 "Geslag", "Geboortedatum", "ID nommer", "Paspoortno", "AardPersoon", "Belasting nr",
                                 "Bank", "Taknommer", "Bankrekeningnr", "AccountType", "AccountHolder", "Branchname",
                                 "HolderRelation"})
            for (const auto& [n, v] : field(f))
                out[n] << v;
        return out;
    }
    void writeIrp5(const QByteArray& body)
    {
        putBytes(file("IRP5data.csv"), "IRP5 DATA\r\nNumber,Name\r\n" + body);
    }
};

TEST_F(EmployeeFiles, ExportsMatchTheirGoldenFiles)
{
    golden::Files produced;
    for (auto which : {employees::EmployeeExport::TaxNumbers, employees::EmployeeExport::Irp5Data,
                       employees::EmployeeExport::GeneralEquity}) {
        const QString path = employees::writeExport(formdata, which, payroll());
        produced[QFileInfo(path).fileName()] = fileBytes(path);
    }
    const QDir caseDir(QStringLiteral(VL_FIXTURES "/employee_exports/three_employees"));
    if (golden::regenerating())
        golden::writeExpected(caseDir, produced);
    EXPECT_TRUE(golden::matchesExpected(caseDir, produced));
    // The equity export took the last employment period into the record.
    EXPECT_EQ(valueOf(7, "Datum indiens"), "2019/02/01");
    EXPECT_EQ(valueOf(7, "Datum ontslag"), "2023/01/31");
}

TEST_F(EmployeeFiles, DatesFollowTheUsersShortDateFormat)
{
    sys::ScopedLocaleSettings keep;
    sys::setShortDateFormat("dd/MM/yyyy");
    const QStringList lines = employees::exportLines(formdata, employees::EmployeeExport::Irp5Data);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[2].contains(",01/01/1980,")) << lines[2].toStdString();
}

TEST_F(EmployeeFiles, ExportedIrp5DataReadsBackUnchanged)
{
    const auto before = irp5Fields();
    employees::writeExport(formdata, employees::EmployeeExport::Irp5Data, payroll());
    // Everyone's fields changed since the export.
    for (int n : {4, 7, 9}) {
        standOn(n);
        formdata.Table12.Edit();
        for (const char* f : {"Handelsnaam", "ID nommer", "Bank", "Geboortedatum", "Belasting nr", "AccountType",
                              "HolderRelation"})
            formdata.Table12.FieldByName(f).Clear();
        formdata.Table12.FieldByName("HolderRelation").SetAsInteger(5);
        formdata.Table12.Post();
    }
    EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
    EXPECT_EQ(irp5Fields(), before);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
}

TEST_F(EmployeeFiles, SecondImportSkipsRenamedEmployeesAndKeepsFilledNumbers)
{
    writeIrp5("4,SMITH JP,Smit,,,,,,1111111111111,P1,,999,,,,,,,\r\n"
              "7,BOTHA A,Botha,,,,,,7001015009087,P2,,555,,,,,,,\r\n"
              "9,NKOSI THABO,Nkosi,,,,,,,,,,,,,,,,\r\n");
    EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::NumberAndName));
    // 4: filled identity and tax numbers kept, the empty passport filled in.
    EXPECT_EQ(valueOf(4, "Handelsnaam"), "Smit");
    EXPECT_EQ(valueOf(4, "ID nommer"), "8001015009087");
    EXPECT_EQ(valueOf(4, "Paspoortno"), "P1");
    EXPECT_EQ(valueOf(4, "Belasting nr"), "1234567890");
    EXPECT_EQ(valueOf(4, "Bank"), "");
    // 7: the empty identity and tax numbers filled in, the passport kept.
    EXPECT_EQ(valueOf(7, "ID nommer"), "7001015009087");
    EXPECT_EQ(valueOf(7, "Paspoortno"), "P998877");
    EXPECT_EQ(valueOf(7, "Belasting nr"), "555");
    // 9 was renamed since: untouched.
    EXPECT_EQ(valueOf(9, "Handelsnaam"), "");
}

TEST_F(EmployeeFiles, AnUnreadableIrp5FileChangesNobody)
{
    const struct
    {
        QByteArray body;
        QString message;
    } cases[] = {
        {"4,SMITH JP,X,,,,,,,,,,,,,,,,\r\n7,BOTHA A,Y,,,,,,,,,,,,,,,,,\r\n",
         "Line 4 has more than 19 fields - nothing was imported"},
        {"4,SMITH JP,X,,,,,,,,,,,,,,,,\r\nx7,BOTHA A,Y\r\n", employees::InvalidEmployeeNumber},
    };
    const auto before = irp5Fields();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        writeIrp5(c.body);
        EXPECT_FALSE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
        EXPECT_EQ(irp5Fields(), before);
        EXPECT_EQ(dialogs.texts().last(), c.message);
    }
    // A date that cannot be read stops it at its line, nothing changed.
    writeIrp5("4,SMITH JP,X,,,,,,,,,,,,,,,,\r\n7,BOTHA A,Y,,,,,31/31/2001,,,,,,,,,,,\r\n");
    EXPECT_FALSE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
    EXPECT_EQ(irp5Fields(), before);
    EXPECT_TRUE(dialogs.texts(Kind::Error).last().contains("Line 4")) << dialogs.texts().last().toStdString();

    QFile::remove(file("IRP5data.csv"));
    EXPECT_FALSE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
    EXPECT_EQ(dialogs.texts().last(), employees::ImportFileNotFound);
}

// Names as clerks type them, read back as a spreadsheet reads the files.
class HostileNames : public EmployeeFiles
{
  protected:
    void SetUp() override
    {
        EmployeeFiles::SetUp();
        formdata.Table12.Close();
        add("AANSTEL.DB",
            {{{"Nommer", 21}, {"Van & voorletters", "Botha, J \"Kobus\""}, {"Handelsnaam", "Botha"},
              {"Volle voorname", "Johannes \"Kobus\""}, {"Bankrekeningnr", "62012345678"}, {"Bank", "FNB, Rivonia"}},
             {{"Nommer", 22}, {"Van & voorletters", "Dlamini\nS"}, {"Handelsnaam", "Dla\r\nmini"},
              {"Bankrekeningnr", "4071234568"}},
             {{"Nommer", 23}, {"Van & voorletters", "=HYPERLINK(\"http://evil.test\",\"klik\")"},
              {"AccountHolder", "@SUM(A1:A9)"}, {"Bankrekeningnr", "1234"}},
             {{"Nommer", 24}, {"Van & voorletters", "+27 12 345"}, {"Handelsnaam", "-2+3"},
              {"Volle voorname", "'=already quoted"}},
             {{"Nommer", 25}, {"Van & voorletters", "Nguy\u1EC5n V\u0103n An"}, {"Handelsnaam", "Nguy\u1EC5n"},
              {"Volle voorname", "V\u0103n An"}, {"ID nommer", "8501015800088"}}});
        openEmployees();
    }
    // What the spreadsheet shows for a text: a formula-like one behind its apostrophe.
    static QString shown(const QString& value)
    {
        QString v = value;
        while (v.startsWith('\''))
            v.remove(0, 1);
        return !v.isEmpty() && QStringLiteral("=+-@").contains(v.at(0)) ? "'" + value : value;
    }
    int employeeCount() { return int(field("Nommer").size()); }
};

TEST_F(HostileNames, EveryExportReadsAsOneRowPerEmployeeWithEachFieldInItsColumn)
{
    const struct
    {
        employees::EmployeeExport which;
        int columns;
        int nameColumn;
        QString nameField;
    } cases[] = {
        {employees::EmployeeExport::TaxNumbers, 4, 1, "Van & voorletters"},
        {employees::EmployeeExport::Irp5Data, 19, 1, "Van & voorletters"},
        {employees::EmployeeExport::GeneralEquity, 12, 2, "Handelsnaam"},
    };
    for (const auto& c : cases) {
        const QString path = employees::writeExport(formdata, c.which, payroll());
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(fileBytes(path).startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = spreadsheetRows(path);
        ASSERT_EQ(rows.size(), 2 + employeeCount());
        EXPECT_EQ(rows[1].size(), c.columns);
        std::map<int, QString> names;
        for (qsizetype r = 2; r < rows.size(); ++r) {
            EXPECT_EQ(rows[r].size(), c.columns) << rows[r].join('|').toStdString();
            for (const QString& cell : rows[r])
                EXPECT_FALSE(isFormulaCell(cell)) << cell.toStdString();
            names[rows[r][0].toInt()] = rows[r][c.nameColumn];
        }
        std::map<int, QString> expected;
        for (const auto& [n, v] : field(c.nameField))
            expected[n] = shown(v);
        EXPECT_EQ(names, expected);
    }
    // The bank account stays under its own heading.
    const QList<QStringList> irp5 = spreadsheetRows(QDir(payroll()).filePath("IRP5data.csv"));
    for (const QStringList& row : irp5.mid(2))
        EXPECT_EQ(row[14], valueOf(row[0].toInt(), "Bankrekeningnr")) << row[0].toStdString();
}

TEST_F(HostileNames, TheIrp5ExportReadsBackUnchangedAndAnOlderFileDegradesNoName)
{
    const auto before = irp5Fields();
    employees::writeExport(formdata, employees::EmployeeExport::Irp5Data, payroll());
    for (int n : {21, 22, 23, 24, 25}) {
        standOn(n);
        formdata.Table12.Edit();
        for (const char* f : {"Van & voorletters", "Handelsnaam", "Volle voorname", "AccountHolder", "Bank"})
            formdata.Table12.FieldByName(f).SetAsString("x");
        formdata.Table12.Post();
    }
    for (auto match : {employees::Irp5Match::Number, employees::Irp5Match::NumberAndName}) {
        EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), match));
        if (match == employees::Irp5Match::Number) {
            EXPECT_EQ(irp5Fields(), before);
        }
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A file of an earlier version: Windows-1252, no mark, "?" where the code page has no letter.
    writeIrp5("25,Nguy?n V?n An,Nguyen,V?n An,,,,,8501015800088,,,,,,,,,,\r\n");
    EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
    EXPECT_EQ(valueOf(25, "Van & voorletters"), "Nguy\u1EC5n V\u0103n An");
    EXPECT_EQ(valueOf(25, "Volle voorname"), "V\u0103n An");
    EXPECT_EQ(valueOf(25, "Handelsnaam"), "Nguyen"); // a real change is taken
    // A changed name is taken, whatever the letters.
    writeIrp5("25,Nguy\xEAn V\xE2n An,Nguyen,,,,,,,,,,,,,,,,\r\n");
    EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::Number));
    EXPECT_EQ(valueOf(25, "Van & voorletters"), "Nguy\u00EAn V\u00E2n An");
    // The second import matches the name also through its degraded copy.
    standOn(25);
    formdata.Table12.Edit();
    formdata.Table12.FieldByName("Van & voorletters").SetAsString("Nguy\u1EC5n V\u0103n An");
    formdata.Table12.Post();
    writeIrp5("25,Nguy?n V?n An,Nguyen Thi,,,,,,,,,,,,,,,,\r\n");
    EXPECT_TRUE(employees::importIrp5Data(formdata, dialogs, payroll(), employees::Irp5Match::NumberAndName));
    EXPECT_EQ(valueOf(25, "Handelsnaam"), "Nguyen Thi");
    EXPECT_EQ(valueOf(25, "Van & voorletters"), "Nguy\u1EC5n V\u0103n An");
}

TEST_F(EmployeeFiles, RevenueServiceLinesSetOnlyMatchingTaxNumbers)
{
    formdata.Table12.Close();
    add("AANSTEL.DB", {{{"Nommer", 11}, {"ID nommer", "7505055009081"}}, {{"Nommer", 12}, {"ID nommer", ""}}});
    openEmployees();
    const struct
    {
        QString line;
        int nommer;
        QString tax; // Belasting nr afterwards
    } cases[] = {
        {"3010,X,3060,8001015009087,3100,9000000001", 4, "1234567890"},       // no ",3160,"
        {"3010,X,3160,4a,3060,8001015009087,3100,9000000002", 4, "1234567890"}, // no whole number
        {"3010,X,3160,4,3100,9000000003", 4, "1234567890"},                   // no ",3060,"
        {"3010,X,3160,4,3060,8001015009088,3100,9000000004", 4, "1234567890"}, // identity differs
        {"3010,X,3160,12,3060,8001015009087,3100,9000000005", 12, ""},         // no identity number
        {"3010,X,3160,99,3060,8001015009087,3100,9000000006", 99, ""},         // no such employee
        {"3010,X,3160,11,3060,7505055009081,3100,9000000007,3200,X", 11, "9000000007"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString path = file("sars.csv");
        putBytes(path, c.line.toLatin1() + "\r\n");
        dialogs.expect(Kind::Information, "Import Tax numbers form SARS csv file", Answer::Yes);
        dialogs.expectOpenFile(employees::RevenueFileTitle, path);
        EXPECT_TRUE(employees::importRevenueTaxNumbers(formdata, dialogs, payroll()));
        EXPECT_EQ(dialogs.texts().last(), "Import complete");
        if (c.nommer != 99) {
            EXPECT_EQ(valueOf(c.nommer, "Belasting nr"), c.tax);
        }
    }
}

TEST_F(EmployeeFiles, ATaxNumberThatIsNoNumberImportsNothing)
{
    formdata.Table12.Close();
    add("AANSTEL.DB", {{{"Nommer", 11}, {"ID nommer", "7505055009081"}}});
    openEmployees();
    const QString path = file("sars.csv");
    putBytes(path, "3010,X,3160,11,3060,7505055009081,3100,9000000007\r\n"
                   ",3160,4,3060,8001015009087,3100,12345X7890\r\n");
    dialogs.expect(Kind::Information, "Import Tax numbers", Answer::Yes);
    dialogs.expectOpenFile(employees::RevenueFileTitle, path);
    EXPECT_FALSE(employees::importRevenueTaxNumbers(formdata, dialogs, payroll()));
    EXPECT_EQ(valueOf(4, "Belasting nr"), "1234567890");
    EXPECT_EQ(valueOf(11, "Belasting nr"), "") << "the line before is undone too";
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error)[0].contains("Line 2")) << dialogs.texts(Kind::Error)[0].toStdString();

    dialogs.expect(Kind::Information, "Import Tax numbers", Answer::Yes);
    dialogs.expectOpenFile(employees::RevenueFileTitle, "");
    EXPECT_FALSE(employees::importRevenueTaxNumbers(formdata, dialogs, payroll()));
    EXPECT_EQ(dialogs.texts().last(), "Invalid file!");
}

TEST_F(EmployeeFiles, AProgramThatDoesNotStartIsShownAfterTheFileIsWritten)
{
    EXPECT_TRUE(employees::exportAndOpen(formdata, dialogs, employees::EmployeeExport::TaxNumbers, payroll(),
                                         dir.filePath("no-such-program")));
    EXPECT_TRUE(QFile::exists(file("TaxNumbers.csv")));
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error)[0].contains("could not be started"));
}

} // namespace
