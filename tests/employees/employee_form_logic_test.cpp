/*
 * Exercises the employee form's functions against table files in a payroll folder, with user
 * answers scripted in advance. The fixture installs the rules on formdata and opens Table12; a
 * test then posts its rows, queues the expected questions with their answers and calls one
 * function. Results are read back three ways: from Table12 itself, where cursor, filter and edit
 * state matter, through separately opened tables, which show what was really posted, and as the
 * raw bytes of the files written. Questions must be queued before the call that asks them.
 */
#include <QDir>

#include <gtest/gtest.h>

#include "employees/employee_form_logic.h"
#include "employees/employee_rules.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "test_files.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// One row of the employee table. Because of the default arguments a test names only the leading
// fields it needs: {1, "A"} is an active employee with no ID and no bank account. The constructor
// must stay non-explicit for such braces to work inside a QList<Employee>.
struct Employee
{
    Employee(int nommer, const QString& name = {}, const QString& id = {}, const QString& bank = {},
             const QString& aktief = QStringLiteral("Aktief"))
        : nommer(nommer), name(name), id(id), bank(bank), aktief(aktief)
    {
    }
    int nommer;
    QString name, id, bank, aktief;
};

// The employee form's tables in a payroll folder, the rules installed as the program does.
class EmployeeFormLogic : public PayrollFolderFixture
{
protected:
    // The base set-up runs first because the later steps work on formdata. Table12 is opened last,
    // after both sets of rules are installed, and stays open for the tests; one that needs it
    // closed has to close it itself.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        formdata.Table12.Open();
    }

    // Posts through Table12 itself, so afterwards its cursor is no longer where the test had it.
    // Tests that care about position call gotoEmployee next.
    void add(const QList<Employee>& rows)
    {
        TTable& t = formdata.Table12;
        for (const Employee& e : rows) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(e.nommer);
            t.FieldByName("Van & voorletters").SetAsString(e.name);
            t.FieldByName("ID nommer").SetAsString(e.id);
            t.FieldByName("Bankrekeningnr").SetAsString(e.bank);
            t.FieldByName("Aktief").SetAsString(e.aktief);
            t.Post();
        }
    }
    // Writes one row through a table of its own, leaving formdata's cursors alone. Fields not
    // listed are never assigned, which tests use to get a position without hours or an employee
    // without a number.
    void addRow(const QString& file, const QList<std::pair<QString, QVariant>>& values)
    {
        TTable t;
        open(t, file);
        t.Append();
        for (const auto& [name, v] : values)
            t.FieldByName(name).SetAsVariant(v);
        t.Post();
    }
    // ASSERT_TRUE needs a function returning void and leaves only this helper: if the number is
    // missing the test is marked failed but carries on from whatever row is current.
    void gotoEmployee(int nommer) { ASSERT_TRUE(formdata.Table12.Locate("Nommer", {nommer})); }
    int current() { return formdata.Table12.FieldByName("Nommer").AsInteger(); }

    // A field of every visible row, in the table's order.
    static QStringList column(TDataSet& t, const QString& field)
    {
        QStringList out;
        t.First();
        while (!t.Eof()) {
            out << t.FieldByName(field).AsString();
            t.Next();
        }
        return out;
    }
    // A field of every employee as stored, by number.
    QStringList stored(const QString& field)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.SetIndexName("SNumeries");
        return column(t, field);
    }
    QStringList duties(int nommer)
    {
        TTable t;
        open(t, "PligVer.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("No").AsInteger() == nommer)
                out << t.FieldByName("Plig").AsString();
        return out;
    }
};

TEST_F(EmployeeFormLogic, ActiveOnlyShowsTheActiveEmployeesInTheirOrderAndUnfilteredAllAgain)
{
    add({{3, "Cloete", "", "", "Aktief"}, {1, "Adams", "", "", "Onaktief"}, {4, "Botha", "", "", "Aktief"},
         {2, "Du Toit", "", "", "Onaktief"}});
    employees::showActiveOnly(formdata.Table12, true);
    EXPECT_EQ(column(formdata.Table12, "Nommer"), QStringList({"3", "4"}));
    // Changing the order must not drop the filter: still only the two active employees, now by
    // name.
    employees::sortEmployees(formdata.Table12, "Alfabeties");
    EXPECT_EQ(column(formdata.Table12, "Van & voorletters"), QStringList({"Botha", "Cloete"}));

    employees::showActiveOnly(formdata.Table12, false);
    // The order groups by Aktief before name: Botha and Cloete are active and come before Adams
    // and Du Toit, who are not.
    EXPECT_EQ(column(formdata.Table12, "Van & voorletters"), QStringList({"Botha", "Cloete", "Adams", "Du Toit"}));
    employees::sortEmployees(formdata.Table12, "SNumeries");
    EXPECT_EQ(column(formdata.Table12, "Nommer"), QStringList({"1", "2", "3", "4"}));
    // The filter text itself has to be gone, not merely switched off.
    EXPECT_TRUE(formdata.Table12.Filter().isEmpty());
}

TEST_F(EmployeeFormLogic, IdentitySearchesFindTheFirstMatchOrKeepTheirPlace)
{
    add({{1, "A", "8001015009087"}, {2, "B", "7502205123081"}, {3, "C", "abX-12"}, {4, "D", ""}, {5, "E", "7502205123081"}});
    struct Case
    {
        bool exact;
        // The employee made current before the search. Searches start from the first row, not from
        // here: from 5, "7502205123081" finds 2 although 5 holds the same number.
        int from;
        QString text;
        int found;
    } cases[] = {
        {true, 3, "7502205123081", 2},
        {true, 1, "75022", 5},       // a part is no match: the walk ends on the last employee
        {true, 2, "ABX-12", 5},      // nor another case
        {false, 5, "7502205123081", 2},
        {false, 1, "x-1", 3},
        {false, 1, "ABX", 3},
        {false, 1, "2051", 2},
        {false, 3, "999", 3},        // a miss keeps the employee current before
        {false, 4, "q", 4},
        {false, 3, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 \"%2\" from %3").arg(c.exact ? "exact" : "containing", c.text).arg(c.from).toStdString());
        gotoEmployee(c.from);
        if (c.exact)
            employees::findIdExactly(formdata.Table12, c.text);
        else
            employees::findIdContaining(formdata.Table12, c.text);
        EXPECT_EQ(current(), c.found);
        // Has to hold after a miss as well as a match, otherwise the form's controls would stop
        // following the table.
        EXPECT_FALSE(formdata.Table12.ControlsDisabled());
    }
}

TEST_F(EmployeeFormLogic, DuplicateChecksReportEachRepeatAndWriteTheFirstOfEachValue)
{
    struct Check
    {
        const char* file;
        // Both checks share this signature, so one loop body tests them both.
        QStringList (*find)(TTable&, const QString&, Dialogs&);
        QList<Employee> rows;
        QByteArray stale; // what an earlier check left
        // One text for each repeat, as "value,number / value,number" with the first holder on the
        // left. Employee 10 is paired with 1, not 2, because 2 was itself a repeat and never got a
        // line in the file.
        QStringList messages;
        // The whole file afterwards: a "value,number" line ending in CR LF for each value not
        // reported as a repeat. Employees with a blank value get no line, and the stale line with
        // 77 must neither survive nor be matched.
        QByteArray bytes;
    } checks[] = {
        {"IDCheck.txt",
         employees::findDuplicateIds,
         {{1, "", "8001015009087"},
          {2, "", "8001015009087"},
          {3, ""},
          {4, "", "12345"},
          {5, "", "12345"},             // shorter than 13: never a match
          {6, "", "75022051230815"},
          {7, "", "75022051230815"},    // longer: never a match either
          {8, "", "65010158000849"},
          {9, "", "6501015800084"},     // the first 13 characters of line 8
          {10, "", "8001015009087"}},
         "8001015009087,77\r\n",
         {"8001015009087,1 / 8001015009087,2", "65010158000849,8 / 6501015800084,9",
          "8001015009087,1 / 8001015009087,10"},
         "8001015009087,1\r\n12345,4\r\n12345,5\r\n75022051230815,6\r\n75022051230815,7\r\n"
         "65010158000849,8\r\n"},
        {"BankCheck.txt",
         employees::findDuplicateBankAccounts,
         {{1, "", "", "62001234567"},
          {2, "", "", "62001234567"},
          {3, "", "", "620012345"},     // the start of another account is no match
          {4, "", "", ""},
          {5, "", "", "1234"},
          {6, "", "", "1234"}},
         "62001234567,77\r\n",
         {"62001234567,1 / 62001234567,2", "1234,5 / 1234,6"},
         "62001234567,1\r\n620012345,3\r\n1234,5\r\n"},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.file);
        // Both checks use the same Table12, so the rows of the previous one are removed first.
        formdata.Table12.First();
        while (!formdata.Table12.IsEmpty())
            formdata.Table12.Delete();
        add(c.rows);
        const QString path = QDir(payroll()).filePath(c.file);
        putBytes(path, c.stale);
        gotoEmployee(4);
        // The dialogs object keeps messages from earlier rounds; only those after this count
        // belong to the current check.
        const int shownBefore = dialogs.messages().size();

        EXPECT_EQ(c.find(formdata.Table12, payroll(), dialogs), c.messages);
        const auto shown = dialogs.messages().mid(shownBefore);
        QStringList texts;
        for (const auto& s : shown) {
            EXPECT_EQ(s.kind, Kind::Information);
            texts << s.text;
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(fileBytes(path), c.bytes);
        // The check walks the table but must return to the employee that was current, here 4,
        // which both lists contain.
        EXPECT_EQ(current(), 4);
    }
}

TEST_F(EmployeeFormLogic, DuplicateCheckOfNoEmployeesLeavesAnEmptyFile)
{
    const QString path = QDir(payroll()).filePath("IDCheck.txt");
    putBytes(path, "8001015009087,1\r\n");
    EXPECT_TRUE(employees::findDuplicateIds(formdata.Table12, payroll(), dialogs).isEmpty());
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST_F(EmployeeFormLogic, ClearingIdNumbersNeedsTwoYeses)
{
    add({{1, "A", "8001015009087"}, {2, "B", "7502205123081"}, {3, "C", "abc"}});
    const QStringList before = {"8001015009087", "7502205123081", "abc"};
    struct Case
    {
        QList<Answer> answers;
        // The case answering Yes twice has to come last, since it wipes the numbers that the
        // declined cases expect to find unchanged.
        bool cleared;
    } cases[] = {{{Answer::No}, false}, {{Answer::Yes, Answer::No}, false}, {{Answer::Yes, Answer::Yes}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        dialogs.expect(Kind::Warning, "Clear ID Numbers?", c.answers[0]);
        // After a first No nothing more is queued, as the second question must not be asked then.
        if (c.answers.size() > 1)
            dialogs.expect(Kind::Warning, "Are you sure?", c.answers[1]);
        gotoEmployee(2);
        EXPECT_EQ(employees::clearIdNumbers(formdata.Table12, dialogs), c.cleared);
        EXPECT_EQ(stored("ID nommer"), c.cleared ? QStringList({"", "", ""}) : before);
        // Declining leaves the user on employee 2; a completed clearing ends on the first
        // employee.
        EXPECT_EQ(current(), c.cleared ? 1 : 2);
    }
    EXPECT_TRUE(dialogs.allUsed());
}

TEST_F(EmployeeFormLogic, RemovingCommasTakesThemOutOfEveryNameOnYes)
{
    // In name order the first change moves its row behind the later ones.
    add({{1, "Du,Toit J"}, {2, "Du Plessis, A"}, {3, "Dua K"}, {4, "Dub,a ,L"}});
    // The function has to cope with rows moving as they are posted. "Du,Toit J" becomes "DuToit
    // J"; if that sorts behind "Dub,a ,L", simply stepping on from the moved row would skip the
    // names between and leave their commas.
    employees::sortEmployees(formdata.Table12, "Alfabeties");
    const QStringList before = stored("Van & voorletters");

    dialogs.expect(Kind::Information, "Remove commas in names?", Answer::No);
    EXPECT_FALSE(employees::removeCommasInNames(formdata.Table12, dialogs));
    EXPECT_EQ(stored("Van & voorletters"), before);

    dialogs.expect(Kind::Information, "Remove commas in names?", Answer::Yes);
    EXPECT_TRUE(employees::removeCommasInNames(formdata.Table12, dialogs));
    // All commas in a name go, but spaces stay: "Dub,a ,L" becomes "Duba L". The list is in number
    // order, so the moves in name order do not affect it.
    EXPECT_EQ(stored("Van & voorletters"), QStringList({"DuToit J", "Du Plessis A", "Dua K", "Duba L"}));
}

TEST_F(EmployeeFormLogic, ChoosingAPositionCopiesItsTariffDutiesAndBenefitsAsAnswered)
{
    addRow("POSNAAM.DB", {{"Posbenaming", "Drywer"}, {"Ure", 45}, {"Uurtarief", 30.5}, {"Voordele", "Huis en water"}});
    // Klerk is given no Ure, which is why case 3 expects 0 hours.
    addRow("POSNAAM.DB", {{"Posbenaming", "Klerk"}, {"Uurtarief", 20.25}, {"Voordele", "Kantoor"}});
    for (const char* plig : {"Ry", "Was die trok"})
        addRow("PosDet.DB", {{"Posnaam", "Drywer"}, {"Plig", plig}});
    addRow("PosDet.DB", {{"Posnaam", "Klerk"}, {"Plig", "Tik"}});
    add({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}});
    // Employee 2 gets no paysheet row, to show that a new tariff does not create one.
    for (int n : {1, 3, 4}) {
        addRow("BSTAAT.DB", {{"Nommer", n}, {"Tarief1", 10}});
    }
    for (int n : {1, 2, 3, 4})
        addRow("PligVer.DB", {{"No", n}, {"Plig", QString("Oud %1").arg(n)}});
    formdata.Table10.Open();
    formdata.Table16.Open();
    formdata.Table56.Open();
    formdata.Table58.Open();

    struct Case
    {
        int nommer;
        const char* position;
        Answer tariffAnswer, dutiesAnswer;
        double hours, rate, tarief1; // tarief1 < 0: the employee has no paysheet row
        QStringList duties;
        QString benefits;
    } cases[] = {
        {1, "Drywer", Answer::Yes, Answer::Yes, 45, 30.5, 30.5, {"Ry", "Was die trok"}, "Huis en water"},
        {2, "Drywer", Answer::Yes, Answer::Yes, 45, 30.5, -1, {"Ry", "Was die trok"}, "Huis en water"},
        {3, "Klerk", Answer::Yes, Answer::No, 0, 20.25, 20.25, {"Oud 3"}, ""},
        {4, "Klerk", Answer::No, Answer::Yes, 40, 15, 10, {"Tik"}, "Kantoor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nommer);
        gotoEmployee(c.nommer);
        formdata.Table12.Edit();
        // The 40 hours and rate of 15 differ from both positions, so a copied value can be told
        // from an untouched one. Case 4 refuses the tariff and keeps 40, 15 and a Tarief1 of 10.
        formdata.Table12.FieldByName("Werksure").SetAsFloat(40);
        formdata.Table12.FieldByName("Uurtarief").SetAsFloat(15);
        formdata.Table12.FieldByName("Posbenaming").SetAsString(c.position);
        dialogs.expect(Kind::Warning, "Change the tariff to the one specified at Admin/Setup/Positions ?", c.tariffAnswer);
        dialogs.expect(Kind::Confirmation, "Change the duties and benefits to those specified at Admin/Setup/Positions ?",
                       c.dutiesAnswer);

        employees::positionChosen(formdata, dialogs);

        // Without the second Yes the employee row is still the user's to store.
        const bool stillEditing = c.dutiesAnswer == Answer::No;
        EXPECT_EQ(formdata.Table12.State(), stillEditing ? TDataSetState::Edit : TDataSetState::Browse);
        // For Klerk the missing hours must be written as a real 0; comparing the number alone
        // might not tell that from a blank field.
        EXPECT_FALSE(formdata.Table12.FieldByName("Werksure").IsNull());
        EXPECT_EQ(formdata.Table12.FieldByName("Werksure").AsFloat(), c.hours);
        EXPECT_EQ(formdata.Table12.FieldByName("Uurtarief").AsFloat(), c.rate);
        // stored() sees only posted rows, so the edit left open by a No has to be posted before
        // the checks below.
        if (stillEditing)
            formdata.Table12.Post();
        EXPECT_EQ(stored("Posbenaming").value(c.nommer - 1), c.position);
        EXPECT_EQ(stored("Werksure").value(c.nommer - 1), QString::number(c.hours));
        EXPECT_EQ(duties(c.nommer), c.duties);
        EXPECT_EQ(stored("Voordele").value(c.nommer - 1), c.benefits);
        TTable sheet;
        open(sheet, "BSTAAT.DB");
        if (c.tarief1 < 0) {
            EXPECT_FALSE(sheet.Locate("Nommer", {c.nommer}));
        } else {
            ASSERT_TRUE(sheet.Locate("Nommer", {c.nommer}));
            // In case 3 the paysheet already has 20.25 although the function left the employee row
            // unposted: the tariff answer alone decides this.
            EXPECT_EQ(sheet.FieldByName("Tarief1").AsFloat(), c.tarief1);
        }
    }
    // Checked again after the other employees have had their duties replaced, to show that only
    // the chosen employee's rows are touched.
    EXPECT_EQ(duties(1), QStringList({"Ry", "Was die trok"}));
    EXPECT_TRUE(dialogs.allUsed());
}

TEST_F(EmployeeFormLogic, PositionQuestionsAreAskedInAfrikaans)
{
    MainForm()->Eng = false;
    addRow("POSNAAM.DB", {{"Posbenaming", "Klerk"}, {"Ure", 40}, {"Uurtarief", 20}});
    add({{1, "A"}});
    formdata.Table12.Edit();
    formdata.Table12.FieldByName("Posbenaming").SetAsString("Klerk");
    dialogs.expect(Kind::Warning, "Verander die tarief vir die persoon soos opgestel by Admin/Opstel/Poste ?", Answer::No);
    dialogs.expect(Kind::Confirmation,
                   "Verander die Pligte en Voordele vir die persoon soos opgestel vir die pos by Admin/Opstel/Poste ?",
                   Answer::No);
    employees::positionChosen(formdata, dialogs);
    EXPECT_EQ(formdata.Table12.State(), TDataSetState::Edit);
    // The position offers 40 hours, so a blank field here proves that No copied nothing.
    EXPECT_TRUE(formdata.Table12.FieldByName("Werksure").IsNull());
}

TEST_F(EmployeeFormLogic, ShowingTheFormRecordsThePayrollAndDropsAnUnnumberedFirstRow)
{
    const QString ini = QDir(dir.path()).filePath("Finger.ini");
    putBytes(ini, "[FIND]\r\nDIR=Oud\r\n[ANDER]\r\nX=1\r\n");
    // The rows are added while Table12 is closed, before the form is prepared. The first lacks a
    // Nommer; the other two are entered out of order.
    formdata.Table12.Close();
    addRow("AANSTEL.DB", {{"Van & voorletters", "Sonder nommer"}, {"Aktief", "Aktief"}});
    addRow("AANSTEL.DB", {{"Nommer", 2}, {"Van & voorletters", "B"}, {"Aktief", "Aktief"}});
    addRow("AANSTEL.DB", {{"Nommer", 1}, {"Van & voorletters", "A"}, {"Aktief", "Aktief"}});

    employees::prepareEmployeeForm(formdata, dir.path(), "Plaas");
    // Only the DIR value under FIND changes; the other section and the line endings are kept byte
    // for byte.
    EXPECT_EQ(fileBytes(ini), "[FIND]\r\nDIR=Plaas\r\n[ANDER]\r\nX=1\r\n");
    EXPECT_EQ(stored("Van & voorletters"), QStringList({"A", "B"}));

    // Numbered rows are all kept.
    employees::prepareEmployeeForm(formdata, dir.path(), "Fabriek");
    EXPECT_EQ(fileBytes(ini), "[FIND]\r\nDIR=Fabriek\r\n[ANDER]\r\nX=1\r\n");
    EXPECT_EQ(stored("Nommer"), QStringList({"1", "2"}));
}

} // namespace
