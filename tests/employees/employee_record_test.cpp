/*
 * Checks what the rules installed on the data module do to an employee record, without a form.
 * Each test gets a temporary folder with fresh tables. Records written through fd.Table12 pass the
 * rules, while addRow writes past them to set up a state. Results are read either from the current
 * record, for worked-out fields, or through a newly opened table, for what was really stored.
 * Today's date, the language and the paysheet flag influence the rules, so a test sets them before
 * it writes or reads the record.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/paysheet_rules.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// A payroll folder with the employee record, its notes and the paysheet, and the data module on it.
class EmployeeRecord : public ::testing::Test
{
protected:
    // The order matters: the files must exist and the folder must be known before Table12 is
    // opened, and the rules are in place by then. The notes and paysheet tables stay closed; a
    // test that needs them opens them.
    void SetUp() override
    {
        for (const char* t : {"AANSTEL.DB", "AANSTEL1.DB", "BSTAAT.DB", "Ontslag.db"})
            catalogue::createTable(dir.path(), QLatin1String(t));
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.setDatabaseName(dir.path());
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        fd.Table12.Open();
    }
    void TearDown() override
    {
        fd.closeAll();
    }

    // Goes through the data module, so the rules run as they do for a user. Leaves the new
    // employee as the current record.
    void addEmployee(int nommer, const QString& naam, const QString& aktief = "Aktief")
    {
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(nommer);
        fd.Table12.FieldByName("Van & voorletters").SetAsString(naam);
        fd.Table12.FieldByName("Aktief").SetAsString(aktief);
        fd.Table12.Post();
    }

    // Rows written past the data module, as another screen or an older version left them.
    void addRow(const QString& file, const QList<std::pair<QString, QVariant>>& values)
    {
        // A local table that was not given to installRules, so the values are stored just as
        // passed.
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(file);
        t.Open();
        t.Append();
        for (const auto& [name, v] : values)
            t.FieldByName(name).SetAsVariant(v);
        t.Post();
    }

    // Opens the file afresh, so it shows stored records and not what is still being typed in
    // Table12. The index name is set before opening and decides the order of the result.
    QStringList column(const QString& file, const QString& field, const QString& index = QString())
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(file);
        t.SetIndexName(index);
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(field).AsString();
        return out;
    }

    // Reads the given dataset as it stands, with its own order, and moves its cursor to the end.
    QStringList column(TDataSet& t, const QString& field)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(field).AsString();
        return out;
    }

    // The text of the current record as displayed, with the field's format applied; AsString is
    // used in the tests where the plain value matters.
    QString shown(const char* field) { return fd.Table12.FieldByName(QLatin1String(field)).DisplayText(); }

    // Declared first and so destroyed last, after the data module that works on files in this
    // folder.
    QTemporaryDir dir;
    TestDialogs dialogs;
    TFormdata fd;
    ProgramGlobals globals;
};

} // namespace

TEST_F(EmployeeRecord, ANewEmployeeStartsActiveRegisteredForUifAndAbout21)
{
    // Must be in place before Append, which fills in the defaults. The birth date is set 21 years
    // back from today: 2023-04-01 gives 2002-04-01 and an age of 21.0.
    sys::FixedClock clock(QDate(2023, 4, 1), QTime(9, 30));
    fd.Table12.Append();
    TTable& e = fd.Table12;
    const std::pair<const char*, const char*> texts[] = {
        {"LBS", "Ongeregistreer"},        {"WVF", "Geregistreer"}, {"Vakbond", "Ongeregistreer"},
        {"Betaalmetode", "Kontantuitbetaling"}, {"Aktief", "Aktief"}, {"Taalvoorkeur", "Afrikaans"},
        {"Werkspan", ""},                 {"Diensstatus", ""},
    };
    for (const auto& [field, value] : texts)
        EXPECT_EQ(e.FieldByName(field).AsString(), QLatin1String(value)) << field;
    EXPECT_EQ(e.FieldByName("Geboortedatum").AsDateTime(), QDateTime(QDate(2002, 4, 1), QTime(0, 0)));
    EXPECT_EQ(shown("Ouderdom1"), "21.0");
    for (const char* f : {"Recruited", "Equity"})
        EXPECT_TRUE(e.FieldByName(f).AsBoolean()) << f;
    for (const char* f : {"Terminated", "Promoted", "Permanent", "Trained", "Disabled"}) {
        EXPECT_FALSE(e.FieldByName(f).AsBoolean()) << f;
        // A null field also reads as false through AsBoolean, so this check is what shows that a
        // real "no" was filled in.
        EXPECT_FALSE(e.FieldByName(f).IsNull()) << f;
    }
}

TEST_F(EmployeeRecord, AgeForTheTaxTablesAndTheIdentityNumberCheck)
{
    const QString warningAfr = "ID korrespondeer nie met die geboortedatum nie !";
    const QString warningEng = "ID number does not correspond with date of birth !";
    struct Case {
        const char* what;
        QDate birth;
        QDate today;
        const char* id;
        bool eng;
        const char* age;
        QString warning;
    };
    // In the first row the person is about 64.8 on 2023-04-01, yet 65.7 is expected, which is the
    // age at the end of February 2024. On 2023-02-15 the age of the day itself, 64.7, is kept. An
    // age above 99 shows as 0.0. The identity number must begin with the birth date as yymmdd:
    // 800101 fits 1980-01-01 but not 1980-01-02. A missing date counts as 1899/12/30, so 991230
    // raises no warning.
    const Case cases[] = {
        {"turns 65 in this tax year", {1958, 6, 1}, {2023, 4, 1}, "5806015009087", false, "65.7", ""},
        {"65 only in the next tax year", {1958, 6, 1}, {2023, 2, 15}, "5806015009087", false, "64.7", ""},
        {"over 99", {1900, 1, 1}, {2023, 4, 1}, "0001015009087", false, "0.0", ""},
        {"no birth date", {}, {2023, 4, 1}, "8001015009087", false, "0.0", warningAfr},
        {"no birth date reads as 1899/12/30", {}, {2023, 4, 1}, "9912305009087", false, "0.0", ""},
        {"other birth day", {1980, 1, 2}, {2023, 4, 1}, "8001015009087", false, "43.2", warningAfr},
        {"empty identity number", {1980, 1, 1}, {2023, 4, 1}, "", false, "43.2", warningAfr},
        {"passport number", {1980, 1, 1}, {2023, 4, 1}, "A1234567", true, "43.2", warningEng},
        {"year of three digits", {980, 1, 1}, {2023, 4, 1}, "800101", false, "0.0", warningAfr},
        {"English, matching", {1980, 1, 1}, {2023, 4, 1}, "8001015009087", true, "43.2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainForm()->Eng = c.eng;
        sys::FixedClock clock(c.today);
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(1);
        // A new record already carries a birth date 21 years back, so the cases without a date
        // must clear it; leaving the field alone would test that default.
        if (c.birth.isValid())
            fd.Table12.FieldByName("Geboortedatum").SetAsDate(c.birth);
        else
            fd.Table12.FieldByName("Geboortedatum").Clear();
        fd.Table12.FieldByName("ID nommer").SetAsString(QLatin1String(c.id));
        fd.Table12.Post();
        fd.Table12.Refresh();
        EXPECT_EQ(shown("Ouderdom1"), QLatin1String(c.age));
        EXPECT_EQ(fd.Table12.FieldByName("IDGebore").AsString(), c.warning);
        // Removed again so that the next case can use number 1 too.
        fd.Table12.Delete();
    }
}

TEST_F(EmployeeRecord, UtilisationLeaveSalaryMarksAndEtiAreWorkedOut)
{
    struct Case {
        double werksure, uurtarief, benutting;
        QDate started;
        const char *pers, *tot;
        bool eti;
    };
    // Pers is Benutting as a percentage of Werksure: 30 of 40 gives 75.00. Zero hours must not
    // fail; the expected 200000.00 equals 2 / 0.001 * 100. Tot is hours times rate: 40 * 25.5 =
    // 1020. The two dates lie on either side of a limit: a start on 2013-10-01 qualifies, the day
    // before does not, and neither does a missing date.
    const Case cases[] = {
        {0, 25.5, 2, {2013, 10, 1}, "200000.00", "0", true},
        {40, 25.5, 30, {2013, 9, 30}, "75.00", "1020", false},
        {45, 0, 0, {}, "0.00", "0", false},
    };
    int nommer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pers);
        fd.Table12.Append();
        // The records are kept from case to case, so each needs a number of its own.
        fd.Table12.FieldByName("Nommer").SetAsInteger(++nommer);
        fd.Table12.FieldByName("Werksure").SetAsFloat(c.werksure);
        fd.Table12.FieldByName("Uurtarief").SetAsFloat(c.uurtarief);
        fd.Table12.FieldByName("Benutting").SetAsFloat(c.benutting);
        if (c.started.isValid())
            fd.Table12.FieldByName("Datum indiens").SetAsDate(c.started);
        fd.Table12.FieldByName("Verlofopgehoop").SetAsFloat(15.5);
        fd.Table12.FieldByName("BV").SetAsFloat(3);
        fd.Table12.FieldByName("Verlofinkrement").SetAsFloat(1.25);
        fd.Table12.FieldByName("Kwaliteit").SetAsInteger(8);
        fd.Table12.FieldByName("Gedrag").SetAsInteger(5);
        fd.Table12.Post();
        EXPECT_EQ(shown("Pers"), QLatin1String(c.pers));
        EXPECT_EQ(fd.Table12.FieldByName("Tot").AsString(), QLatin1String(c.tot));
        EXPECT_EQ(fd.Table12.FieldByName("ETICandidate").AsBoolean(), c.eti);
        // 15.5 less the 3 in BV leaves 12.50, and the increment of 1.25 brings the balance to
        // 13.75.
        EXPECT_EQ(shown("Beskikb"), "12.50");
        EXPECT_EQ(shown("Verlofbal"), "13.75");
        EXPECT_EQ(shown("evalpunt"), "1.2"); // 13 / 11, the empty marks counting 0
        EXPECT_TRUE(fd.Table12.FieldByName("Totaal").IsNull()) << "only while the paysheet screen is open";
    }
}

TEST_F(EmployeeRecord, StoredFiguresAndTheBirthDateAreShownInTheirFormats)
{
    // Paired by position with `expected` below, so both lists must be changed together. The tax
    // number has ten digits, more than a 32-bit integer holds, and must appear without decimals or
    // exponent.
    const std::pair<const char*, QVariant> values[] = {
        {"Geboortedatum", QDate(1980, 3, 7)}, {"Werksure", 45}, {"Belasting nr", 9123456789.0},
        {"Betaalper", 52}, {"Betaalpergewerk", 12.5}, {"Verlofopgehoop", 15.5}, {"ASV", 1},
    };
    const char* expected[] = {"1980/03/07", "45.00", "9123456789", "52.0000", "12.5000", "15.50", "1.00"};
    // Formats hold however often the table is closed and opened again.
    fd.Table12.Close();
    fd.Table12.Open();
    fd.Table12.Append();
    fd.Table12.FieldByName("Nommer").SetAsInteger(1);
    for (const auto& [field, v] : values)
        fd.Table12.FieldByName(field).SetAsVariant(v);
    fd.Table12.Post();
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(shown(values[i].first), QLatin1String(expected[i])) << values[i].first;
}

TEST_F(EmployeeRecord, WhileThePaysheetScreenIsOpenTotaalIsTheEarningsBeyondTheSalary)
{
    addRow("BSTAAT.DB", {{"Nommer", 7}, {"Hoev1", 10}, {"Tarief1", 50}, {"Hoev2", 2}, {"Tarief2", 75}});
    fd.Table16.Open();
    // The earnings are read from the paysheet row instead of being written out here, and must be
    // above zero for the comparison below to mean anything.
    const double earnings = fd.Table16.FieldByName("TotVerd").AsFloat();
    ASSERT_GT(earnings, 0);
    // Set before the employee is written; with the flag off, Totaal stays null, as an earlier test
    // shows. The number 7 is what ties the employee to the paysheet row.
    EmployeeFormFromPaysheet = true;
    fd.Table12.Append();
    fd.Table12.FieldByName("Nommer").SetAsInteger(7);
    fd.Table12.FieldByName("Werksure").SetAsFloat(10);
    fd.Table12.FieldByName("Uurtarief").SetAsFloat(50);
    fd.Table12.Post();
    // The 500 is the salary from this record, 10 hours at 50.
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("Totaal").AsFloat(), earnings - 500);
}

TEST_F(EmployeeRecord, AnEmployeeWithoutANumberIsRefusedWithAMessageAndKeepsWhatWasTyped)
{
    for (bool eng : {false, true}) {
        MainForm()->Eng = eng;
        fd.Table12.Append();
        fd.Table12.FieldByName("Van & voorletters").SetAsString("Mokoena T");
        // The refusal shows its own message and then aborts the save with an exception, so a
        // caller of Post must expect EAbort.
        EXPECT_THROW(fd.Table12.Post(), EAbort);
        // Messages add up over both passes, so the Afrikaans one is at 0 and the English one at 1.
        // value() gives an empty text if there is none, and the check fails without a crash.
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).value(eng ? 1 : 0),
                  eng ? "Employee number is required" : "Werknemernommer is nodig");
        EXPECT_EQ(fd.Table12.State(), TDataSetState::Insert);
        EXPECT_EQ(fd.Table12.FieldByName("Van & voorletters").AsString(), "Mokoena T");
        // In the second pass the employee from the first is already stored, so one record is
        // expected instead of none.
        EXPECT_EQ(column("AANSTEL.DB", "Nommer").size(), eng ? 1 : 0) << "nothing stored";
        // Completes the same record that was refused: the user can fill in the number and save
        // without typing the name again.
        fd.Table12.FieldByName("Nommer").SetAsInteger(eng ? 2 : 1);
        fd.Table12.Post();
    }
    EXPECT_EQ(column("AANSTEL.DB", "Van & voorletters"), QStringList({"Mokoena T", "Mokoena T"}));
    EXPECT_EQ(dialogs.texts().size(), 2);
}

TEST_F(EmployeeRecord, InactiveEmployeesComeLastInTheNumericAndAlphabeticOrders)
{
    addEmployee(3, "Ferreira J");
    addEmployee(1, "Botha P", "Onaktief");
    addEmployee(2, "Albertyn K");
    addEmployee(5, "de Wet S");
    addEmployee(4, "Adams E", "Onaktief");
    // Only exactly "Aktief" is active: a blank state, capitals and any other word come last.
    addEmployee(6, "Cele N", "");
    addEmployee(7, "Bester A", "AKTIEF");
    addEmployee(8, "Abrahams R", "Afgetree");
    // SNumeries goes by number alone. Numeries puts the active employees 2, 3 and 5 first and then
    // the others by number. Alfabeties does the same by name: Albertyn, de Wet, Ferreira, then
    // Abrahams, Adams, Bester, Botha, Cele. Letter case does not count in the names, though it
    // does in the state.
    const std::pair<const char*, QStringList> orders[] = {
        {"SNumeries", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"Numeries", {"2", "3", "5", "1", "4", "6", "7", "8"}},
        {"Alfabeties", {"2", "5", "3", "8", "4", "7", "1", "6"}}, // "de Wet" among the D's
    };
    for (const auto& [order, numbers] : orders) {
        fd.Table12.SetIndexName(order);
        EXPECT_EQ(column(fd.Table12, "Nommer"), numbers) << order;
    }
    // A lookup by number on the default order finds active and inactive employees alike.
    fd.Table12.SetIndexName("Numeries");
    for (const auto& [number, name] : {std::pair{4, "Adams E"}, {6, "Cele N"}, {5, "de Wet S"}}) {
        // The number alone is given as the key, although this order ranks by state first; callers
        // need not know whether the employee is active.
        ASSERT_TRUE(fd.Table12.FindKey({number})) << number;
        EXPECT_EQ(fd.Table12.FieldByName("Van & voorletters").AsString(), name);
    }
    // The query leaves out everyone whose state is not exactly "Aktief" and goes by number.
    fd.Query5.Open();
    EXPECT_EQ(column(fd.Query5, "Nommer"), QStringList({"2", "3", "5"}));
    // column() ran to the end, so the last record, number 5, is still the current one.
    EXPECT_EQ(fd.Query5.FieldByName("Van & voorletters").AsString(), "de Wet S");
}

TEST_F(EmployeeRecord, DeletingAnEmployeeDeletesTheirNotesOnly)
{
    // Runs once with the notes table closed and once with it open, since the deletion must work
    // either way and leave the table as it found it.
    for (bool notesOpen : {false, true}) {
        SCOPED_TRACE(notesOpen ? "notes open" : "notes closed");
        addEmployee(1, "Botha P");
        addEmployee(2, "Albertyn K");
        // Employee 1 gets two notes with one of employee 2 between them, so removing just the
        // first match, or everything after it, would show.
        for (int n : {1, 2, 1})
            addRow("AANSTEL1.DB", {{"Kloknr", n}, {"Onderwerp", QStringLiteral("Nota %1").arg(n)}});
        if (notesOpen)
            fd.Table17.Open();
        // Delete acts on the current record, so the cursor is placed first.
        ASSERT_TRUE(fd.Table12.Locate("Nommer", {1}));
        fd.Table12.Delete();
        EXPECT_EQ(column("AANSTEL.DB", "Nommer"), QStringList({"2"}));
        EXPECT_EQ(column("AANSTEL1.DB", "Onderwerp"), QStringList({"Nota 2"}));
        EXPECT_EQ(fd.Table17.Active(), notesOpen);
        fd.Table17.Close();
        // Employee 2 is the one left. Deleting it takes the last note along and leaves both tables
        // empty for the next pass.
        fd.Table12.Delete();
        fd.Table12.Close();
        fd.Table12.Open();
        EXPECT_TRUE(fd.Table12.IsEmpty());
        EXPECT_EQ(column("AANSTEL1.DB", "Onderwerp"), QStringList());
    }
}

TEST_F(EmployeeRecord, ThePaysheetRowFollowsARenamedEmployeeWhileTheEmployeeFormIsOpen)
{
    addEmployee(1, "Botha P");
    addEmployee(2, "Albertyn K");
    addEmployee(3, "Ferreira J"); // no paysheet row
    for (auto [n, naam] : {std::pair{1, "Botha P"}, std::pair{2, "Albertyn K"}})
        addRow("BSTAAT.DB", {{"Nommer", n}, {"Naam", QLatin1String(naam)}, {"Taal", "Afrikaans"}});
    fd.Table16.Open();
    // Changes the three fields that the paysheet row keeps a copy of: name, language and
    // alphanumeric number.
    auto rename = [&](int nommer, const QString& naam) {
        ASSERT_TRUE(fd.Table12.Locate("Nommer", {nommer}));
        fd.Table12.Edit();
        fd.Table12.FieldByName("Van & voorletters").SetAsString(naam);
        fd.Table12.FieldByName("Taalvoorkeur").SetAsString("Engels");
        fd.Table12.FieldByName("Alfanommer").SetAsString("N-" + QString::number(nommer));
        fd.Table12.Post();
    };

    // EmployeeFormRefresh is still empty, so saving an employee must leave the paysheet alone.
    rename(1, "Botha-Venter P"); // the form is not open
    EXPECT_EQ(column("BSTAAT.DB", "Naam", "Numeries"), QStringList({"Botha P", "Albertyn K"}));

    // Sets by hand what the form sets while it exists. Renaming employee 1 to the same name again
    // still saves the record, and that save brings the paysheet up to date.
    fd.EmployeeFormRefresh = [&] { RefreshPaysheetRow(fd.Table12, fd.Table16); };
    rename(1, "Botha-Venter P");
    rename(3, "Cilliers-Nel J");
    EXPECT_EQ(column("BSTAAT.DB", "Naam", "Numeries"), QStringList({"Botha-Venter P", "Albertyn K"}));
    EXPECT_EQ(column("BSTAAT.DB", "Taal", "Numeries"), QStringList({"Engels", "Afrikaans"}));
    // Row 2 keeps its empty value, and the next check finds no row 3: the refresh touches the
    // matching row and does not create one for an employee without a paysheet.
    EXPECT_EQ(column("BSTAAT.DB", "Alfanommer", "Numeries"), QStringList({"N-1", ""}));
    EXPECT_EQ(column("BSTAAT.DB", "Nommer", "Numeries"), QStringList({"1", "2"}));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // The paysheet cannot be written: the employee stays saved and the user hears of it once.
    fd.Table16.Close();
    // With Table16 closed the refresh fails after the employee has already been stored, so the two
    // files are expected to differ from here on.
    rename(2, "Albertyn-Smit K");
    EXPECT_EQ(column("AANSTEL.DB", "Van & voorletters", "SNumeries"),
              QStringList({"Botha-Venter P", "Albertyn-Smit K", "Cilliers-Nel J"}));
    EXPECT_EQ(column("BSTAAT.DB", "Naam", "Numeries"), QStringList({"Botha-Venter P", "Albertyn K"}));
    ASSERT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    // Just the beginning of the message is compared; the wording after it is left open.
    EXPECT_TRUE(dialogs.texts().first().startsWith("Die werknemer is gestoor, maar die betaalstaat kon nie"));
    // The failed refresh must not leave the saved record in edit mode.
    EXPECT_EQ(fd.Table12.State(), TDataSetState::Browse);
}
