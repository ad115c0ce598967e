/*
 * Checks the blacklist's rules without its window: listing a person, writing and reading the
 * exchange file, the spreadsheet copy, and the commands that take their data from an employee
 * record. The fixtures open the list in a temporary folder; one adds two rows and an exported
 * file, another builds a payroll with one employee and a company. Results are judged from the list
 * flattened to text by rows(), from the bytes of the files and from the recorded dialog texts.
 * Answers have to be queued before the call that asks for them.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/system/text_codec.h"

#include "employees/blacklist.h"
#include "golden.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "spreadsheet_reader.h"
#include "test_files.h"

namespace {

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// This order fixes the columns of the strings that rows() builds and the tests compare. It is not
// the order of the exchange file, where the reason comes after the postal code and the date is the
// fifteenth and last field.
const QStringList ListFields = {"IDNommer",  "Van",       "Vollename",  "Rede",       "Adreslyn1",
                                "Adreslyn2", "Adreslyn3", "Poskode",    "DatumGelys", "LysMaatskappy",
                                "Kontak",    "Telefoon",  "Faksimilie", "Selfoon",    "Epos"};

// Every row of the list in key order, its fields joined by "|", the date as ISO.
QStringList rows(TTable& list)
{
    // Walking the list moves its cursor and leaves it past the last row, so a caller that wants to
    // read a field afterwards has to position the table again. A row without a date gives an empty
    // column, because the date is converted only when it is not null.
    QStringList out;
    for (list.First(); !list.Eof(); list.Next()) {
        QStringList f;
        for (const QString& name : ListFields)
            f << (name == "DatumGelys" && !list.FieldByName(name).IsNull()
                      ? list.FieldByName(name).AsDate().toString(Qt::ISODate)
                      : list.FieldByName(name).AsString());
        out << f.join('|');
    }
    return out;
}

// Rows of "list.csv": field names, then values, separated by ";"; the date as ISO.
void fillList(TTable& list, const QByteArray& csv)
{
    // The text must hold at least the line of field names, since takeFirst() needs a line to take.
    // Skipping empty parts drops the piece after the final line break, which would otherwise
    // become an empty row.
    QStringList lines = QString::fromUtf8(csv).split('\n', Qt::SkipEmptyParts);
    const QStringList names = lines.takeFirst().trimmed().split(';');
    for (const QString& line : lines) {
        const QStringList values = line.trimmed().split(';');
        list.Append();
        // The loop stops at the shorter of the two lists, so a line with fewer values leaves its
        // remaining fields unset, and values beyond the named fields are ignored.
        for (int i = 0; i < names.size() && i < values.size(); ++i) {
            if (names[i] == "DatumGelys")
                list.FieldByName(names[i]).SetAsDate(QDate::fromString(values[i], Qt::ISODate));
            else
                list.FieldByName(names[i]).SetAsString(values[i]);
        }
        list.Post();
    }
}

// tests/fixtures/blacklist_exchange/<case>: "list.csv", the list's rows in any order. Out come
// "Afkeur.lys" and "Afkeur.csv" as written (dates in the "dd/MM/yyyy" format) and "shown.txt".
const bool exchangeCases = golden::registerCases("blacklist_exchange", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const sys::ScopedLocaleSettings locale;
    // Set after the scoped settings object exists, so that the format lasts no longer than this
    // case. It decides how the dates appear in both written files.
    sys::setShortDateFormat("dd/MM/yyyy");
    QTemporaryDir dir;
    // The configured program is the Unix command "true", which exits at once, so the export can
    // start a program without opening a spreadsheet.
    putBytes(dir.filePath("Tools.ini"), "[Spreadsheet]\r\nProgram=true\r\n");
    ScriptedDialogs shown;
    {
        // The inner block destroys the table before the written files are read back. Both exports
        // use the same rows, so the two golden files differ only by format.
        TTable list;
        openBlacklist(list, dir.path());
        fillList(list, in.at("list.csv"));
        writeExchangeFile(list, dir.path(), shown);
        exportBlacklistToSpreadsheet(list, dir.path(), shown);
    }
    return golden::Files{{"Afkeur.lys", fileBytes(dir.filePath("Afkeur.lys"))},
                         {"Afkeur.csv", fileBytes(dir.filePath("Afkeur.csv"))},
                         {"shown.txt", (shown.texts().join("\n") + "\n").toUtf8()}};
});

class Blacklist : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder is still empty here, so opening the list also has to create it.
        openBlacklist(list, dir.path());
    }
    QString folder() const { return dir.path(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // An entry that passes all the checks: 13 characters in the number, and the surname, names,
    // reason and contact filled in. The second and third address lines stay empty because they are
    // not required. Tests change one or two fields of a copy to reach the refusal they want.
    BlacklistEntry goodEntry() const
    {
        BlacklistEntry e;
        e.idNumber = "8001015009087";
        e.surname = "Botha";
        e.fullNames = "Jan Hendrik";
        e.reason = "Diefstal";
        e.address1 = "Posbus 12";
        e.postalCode = "0002";
        e.date = QDate(2026, 6, 15);
        e.contact = "Marie";
        e.cellPhone = "0821234567";
        return e;
    }

    sys::ScopedLocaleSettings locale;
    QTemporaryDir dir;
    TTable list;
    TestDialogs dialogs;
};

TEST_F(Blacklist, TheDialogsChecksStopAtTheFirstFailureWithItsMessage)
{
    // Builds a case from a fresh copy of the good entry, so a change made for one case cannot leak
    // into the next.
    const auto with = [this](const std::function<void(BlacklistEntry&)>& change) {
        BlacklistEntry e = goodEntry();
        change(e);
        return e;
    };
    struct Case
    {
        const char* what;
        BlacklistEntry entry;
        const char* message;
    };
    const Case cases[] = {
        {"12 characters", with([](auto& e) { e.idNumber = "800101500908"; }),
         "ID nommer se aantal syfers is verkeerd!"},
        {"14 characters", with([](auto& e) { e.idNumber = "80010150090871"; }),
         "ID nommer se aantal syfers is verkeerd!"},
        {"no number", with([](auto& e) { e.idNumber.clear(); }), "ID nommer se aantal syfers is verkeerd!"},
        {"no surname", with([](auto& e) { e.surname.clear(); }),
         "Persoon se van is nie ingevul nie - stel eers reg"},
        {"no names", with([](auto& e) { e.fullNames.clear(); }),
         "Persoon se naam is nie ingevul nie - stel eers reg"},
        {"no reason", with([](auto& e) { e.reason.clear(); }),
         "Rede vir plasing op Swartlys is nie ingevul nie - stel eers reg"},
        {"no contact", with([](auto& e) { e.contact.clear(); }),
         "Kontak persoon is nie ingevul nie - stel eers reg"},
        {"no surname and no contact", with([](auto& e) {
             // Two fields are wrong at once. The message about the surname shows that it is
             // checked before the contact and that checking stops there.
             e.surname.clear();
             e.contact.clear();
         }),
         "Persoon se van is nie ingevul nie - stel eers reg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialogs object for each case keeps the texts to exactly two: the question and one
        // refusal. The question comes first because the entry is checked after the user has said
        // yes.
        ScriptedDialogs shown;
        shown.expect(Kind::Information, "SWARTLYS", Answer::Yes);
        EXPECT_FALSE(listPerson(list, c.entry, {}, shown));
        EXPECT_EQ(shown.texts(),
                  QStringList({"Plaas bogenoemde persoon op die SWARTLYS - is u seker?", c.message}));
        EXPECT_TRUE(list.IsEmpty());
    }
}

TEST_F(Blacklist, AGoodEntryIsListedWithTheCompanyGivenAndAPersonListedOnceOnly)
{
    const ListingCompany company{"Plaas Boerdery", "012 345 6789", "012 345 6780", "kantoor@plaas.co.za"};
    dialogs.expect(Kind::Information, "SWARTLYS", Answer::Yes);
    EXPECT_TRUE(listPerson(list, goodEntry(), company, dialogs));
    EXPECT_EQ(rows(list),
              QStringList({"8001015009087|Botha|Jan Hendrik|Diefstal|Posbus 12|||0002|2026-06-15|"
                           "Plaas Boerdery|Marie|012 345 6789|012 345 6780|0821234567|kantoor@plaas.co.za"}));

    // Only the surname differs from the listed entry. The refusal shows that a person is
    // recognised by the number, and that the existing row is not updated with the new name.
    ScriptedDialogs again;
    again.expect(Kind::Information, "SWARTLYS", Answer::Yes);
    BlacklistEntry other = goodEntry();
    other.surname = "Ander";
    EXPECT_FALSE(listPerson(list, other, company, again));
    EXPECT_EQ(again.texts().last(), "Die betrokke persoon is reeds gelys");
    EXPECT_EQ(list.RecordCount(), 1);

    ScriptedDialogs no;
    no.expect(Kind::Information, "SWARTLYS", Answer::No);
    // The number is changed to one that is not listed, so that the answer No is the only thing
    // left to keep this entry out. One text means that no check reported anything after it.
    other.idNumber = "9001015009088";
    EXPECT_FALSE(listPerson(list, other, company, no));
    EXPECT_EQ(no.texts().size(), 1);
    EXPECT_EQ(list.RecordCount(), 1);
}

TEST_F(Blacklist, ValuesLongerThanTheirFieldsAreCut)
{
    // The surname goes from 40 characters to 30, the cell phone from 17 digits to 15 and the
    // company name from 50 to 30. Listing succeeds all the same, with the tail of each value
    // dropped. The fields are read without moving first, so the list has to stand on the new row.
    BlacklistEntry e = goodEntry();
    e.surname = QString(40, 'V');
    e.cellPhone = "08212345678901234";
    dialogs.expect(Kind::Information, "SWARTLYS", Answer::Yes);
    ASSERT_TRUE(listPerson(list, e, {QString(50, 'F'), {}, {}, {}}, dialogs));
    EXPECT_EQ(list.FieldByName("Van").AsString(), QString(30, 'V'));
    EXPECT_EQ(list.FieldByName("Selfoon").AsString(), "082123456789012");
    EXPECT_EQ(list.FieldByName("LysMaatskappy").AsString(), QString(30, 'F'));
}

// ---- The exchange file

class BlacklistExchange : public Blacklist
{
  protected:
    void SetUp() override
    {
        Blacklist::SetUp();
        // The format has to be set before the export below, because the dates are written and
        // later parsed with it: 2025-02-28 becomes 28/02/2025.
        sys::setShortDateFormat("dd/MM/yyyy");
        // The rows are appended with the higher number first. The snapshot in "exported" has them
        // in key order, so it begins with 8001015009087.
        fillList(list, "IDNommer;Van;Vollename;Rede;DatumGelys;Kontak;LysMaatskappy\n"
                       "9001015009088;Nel;Piet;Bedrog;2025-02-28;Marie;Plaas Boerdery\n"
                       "8001015009087;Botha;Jan Hendrik;Diefstal;2026-06-15;Marie;Plaas Boerdery\n");
        writeExchangeFile(list, folder(), dialogs);
        exported = rows(list);
    }
    // "Invoer" over the file at `file`.
    void import(const QString& file)
    {
        // The file choice is queued before the import, which asks for it as its first step.
        dialogs.expectOpenFile("Locate Black list = Afkeur.lys", file);
        importExchangeFile(list, folder(), dialogs);
    }
    QStringList exported;
};

TEST_F(BlacklistExchange, ReadingTheExportBackAddsNothingAndIntoAnEmptyListRecreatesEveryRow)
{
    import(path("Afkeur.lys"));
    // Both people are already in the list, so their lines are passed over without a message of
    // their own and the import still ends as completed.
    EXPECT_EQ(rows(list), exported);
    EXPECT_EQ(dialogs.texts().last(), "Invoer voltooi");

    // With the list emptied, the file is the only source left. Equal rows therefore prove that the
    // export lost none of the values used here, dates included.
    list.EmptyTable();
    import(path("Afkeur.lys"));
    EXPECT_EQ(rows(list), exported);
    EXPECT_EQ(dialogs.texts().last(), "Invoer voltooi");
}

// Hostile values keep the unquoted layout: a comma or line break becomes a blank, and the
// spreadsheet copy shows formula-like text as text; reading either back gives the same rows.
TEST_F(BlacklistExchange, HostileValuesKeepOneLinePerPersonAndNoFormulaReachesTheSpreadsheet)
{
    // The values cover separate dangers for an unquoted line: commas, quotes, a line break,
    // letters outside code page 1252, and text starting with =, +, - or @, which a spreadsheet
    // could take for a formula.
    list.EmptyTable();
    list.Append();
    list.FieldByName("IDNommer").SetAsString("7001015009086");
    list.FieldByName("Van").SetAsString("=HYPERLINK(\"x.test\",\"k\")");
    list.FieldByName("Vollename").SetAsString("Botha, J \"Kobus\"");
    list.FieldByName("Rede").SetAsString("Diefstal\nvan diesel");
    list.FieldByName("Adreslyn1").SetAsString("+27 12 345");
    list.FieldByName("Adreslyn2").SetAsString("Nguy\u1EC5n V\u0103n An");
    list.FieldByName("Kontak").SetAsString("@Marie");
    list.FieldByName("Telefoon").SetAsString("-2+3");
    list.Post();
    writeExchangeFile(list, folder(), dialogs);
    putBytes(path("Tools.ini"), "[Spreadsheet]\r\nProgram=true\r\n");
    exportBlacklistToSpreadsheet(list, folder(), dialogs);

    // The exchange file as other installations read it: one line, 15 fields, no quotes, no guard.
    const QStringList lys = sys::fromCp1252(fileBytes(path("Afkeur.lys"))).split("\r\n", Qt::SkipEmptyParts);
    // One line and 15 fields mean that neither the comma in the names nor the line break in the
    // reason split anything. The comma became a blank beside the one already there, hence the two
    // blanks in "Botha  J".
    ASSERT_EQ(lys.size(), 1);
    EXPECT_EQ(lys[0].split(',').size(), 15);
    EXPECT_TRUE(lys[0].startsWith("7001015009086,=HYPERLINK(\"x.test\" \"k\"),Botha  J \"Kobus\",+27 12 345,Nguy?n "
                                  "V?n An,,,Diefstal van diesel,"))
        << lys[0].toStdString();

    const QList<QStringList> sheet = spreadsheetRows(path("Afkeur.csv"));
    ASSERT_EQ(sheet.size(), 1);
    EXPECT_EQ(sheet[0].size(), 15);
    // An apostrophe in front turns formula-like text into plain text: "+27 12 345" becomes "'+27
    // 12 345". The names need no such mark and stay as they are, and the UTF-8 copy keeps the
    // letters that the exchange file replaces by "?".
    for (const QString& cell : sheet[0])
        EXPECT_FALSE(isFormulaCell(cell)) << cell.toStdString();
    EXPECT_EQ(sheet[0].mid(1, 4), QStringList({"'=HYPERLINK(\"x.test\" \"k\")", "Botha  J \"Kobus\"", "'+27 12 345",
                                               "Nguy\u1EC5n V\u0103n An"}));

    // The order matters for the last check after the loop. The exchange file is read second, so
    // the list ends up with its "?" letters and not with those of the spreadsheet copy. Reading
    // the copy also has to take the added apostrophes off again.
    for (const char* file : {"Afkeur.csv", "Afkeur.lys"}) {
        SCOPED_TRACE(file);
        list.EmptyTable();
        import(path(file));
        ASSERT_EQ(list.RecordCount(), 1);
        list.First();
        EXPECT_EQ(list.FieldByName("Van").AsString(), "=HYPERLINK(\"x.test\" \"k\")");
        EXPECT_EQ(list.FieldByName("Vollename").AsString(), "Botha  J \"Kobus\"");
        EXPECT_EQ(list.FieldByName("Rede").AsString(), "Diefstal van diesel");
        EXPECT_EQ(list.FieldByName("Adreslyn1").AsString(), "+27 12 345");
        EXPECT_EQ(list.FieldByName("Kontak").AsString(), "@Marie");
        EXPECT_EQ(list.FieldByName("Telefoon").AsString(), "-2+3");
    }
    list.First();
    EXPECT_EQ(list.FieldByName("Adreslyn2").AsString(), "Nguy?n V?n An"); // the exchange file's code page
}

TEST_F(BlacklistExchange, AnImportThatStopsKeepsTheRowsBeforeAndSaysWhere)
{
    // "added" holds the keys expected in the list after the stop, in key order, and "message"
    // names the line that stopped the import and the number of people added before it.
    struct Case
    {
        const char* what;
        QByteArray file;
        QStringList added; // the keys
        const char* message;
    };
    const Case cases[] = {
        {"16 fields",
         "1111111111111,Een\r\n2222222222222,Twee,,,,,,,,,,,,,01/01/2026,x\r\n3333333333333,Drie\r\n",
         {"1111111111111"},
         "Invoer gestaak by re\u00ebl 2: 1 persone bygevoeg"},
        {"no date",
         "1111111111111,Een,,,,,,,,,,,,,01/01/"
         "2026\r\n2222222222222,Twee\r\n4444444444444,Vier,,,,,,,,,,,,,2026-01-01\r\n",
         {"1111111111111", "2222222222222"},
         "Invoer gestaak by re\u00ebl 3: 2 persone bygevoeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the keys found afterwards come from this case's file alone.
        list.EmptyTable();
        putBytes(path("ander.lys"), c.file);
        import(path("ander.lys"));
        QStringList keys;
        for (list.First(); !list.Eof(); list.Next())
            keys << list.FieldByName("IDNommer").AsString();
        EXPECT_EQ(keys, c.added);
        EXPECT_EQ(dialogs.messages().last().kind, Kind::Error);
        EXPECT_EQ(dialogs.texts().last(), QString::fromUtf8(c.message));
        EXPECT_FALSE(dialogs.texts().contains("Invoer voltooi"));
    }
}

TEST_F(BlacklistExchange, AShortLineFillsTheFieldsItHasAndAFileThatCannotBeReadAddsNothing)
{
    list.EmptyTable();
    // Three values fill the first three fields and leave the other 12 empty. The blank second line
    // is skipped and does not add a person without a number.
    putBytes(path("kort.lys"), "5555555555555,Smit,Koos\r\n\r\n");
    import(path("kort.lys"));
    EXPECT_EQ(rows(list), QStringList({"5555555555555|Smit|Koos||||||||||||"}));
    EXPECT_EQ(dialogs.texts().last(), "Invoer voltooi");

    // A directory under the chosen name makes reading fail whatever the user's file permissions
    // are. The count in the message is 0 and the row from the first import stays.
    QDir().mkpath(path("gids.lys"));
    import(path("gids.lys"));
    const QStringList texts = dialogs.texts();
    EXPECT_EQ(texts.mid(texts.size() - 2),
              QStringList({"File I/O error.",
                           QString::fromUtf8("Invoer gestaak by re\u00ebl 1: 0 persone bygevoeg")}));
    EXPECT_EQ(list.RecordCount(), 1);
}

TEST_F(BlacklistExchange, ACancelledChoiceImportsNothingAndAFailedWriteIsNoSuccess)
{
    // An empty file name stands for a cancelled choice. One more message than before means that
    // neither a success nor an error followed the picker.
    dialogs.expectOpenFile("Locate Black list", QString());
    const int before = dialogs.messages().size();
    importExchangeFile(list, folder(), dialogs);
    EXPECT_EQ(dialogs.messages().size(), before + 1); // only the file picker

    QTemporaryDir other;
    // A directory already holds the name of the exchange file, so it cannot be opened for writing.
    // It must still be there afterwards.
    QDir().mkpath(other.filePath("Afkeur.lys"));
    writeExchangeFile(list, other.path(), dialogs);
    EXPECT_EQ(dialogs.messages().last().kind, Kind::Error);
    EXPECT_FALSE(dialogs.texts().last().contains("suksesvol"));
    EXPECT_TRUE(QFileInfo(other.filePath("Afkeur.lys")).isDir());
}

TEST_F(BlacklistExchange, TheSpreadsheetCopyOpensThroughTheSettingAndAMissingProgramIsShownAfterTheWrite)
{
    const QString copies = path("copies");
    QDir().mkpath(copies);
    // The configured program copies the file it is given into another folder, so the copy shows
    // which file was handed over and that its content was complete by then. The quotes keep the
    // folder's path together as one argument.
    putBytes(path("Tools.ini"), ("[Spreadsheet]\r\nProgram=cp -t \"" + copies + "\"\r\n").toUtf8());
    exportBlacklistToSpreadsheet(list, folder(), dialogs);
    const QString copy = QDir(copies).filePath("Afkeur.csv");
    // The same lines, in UTF-8 after its byte-order mark.
    const QByteArray asSpreadsheet = "\xEF\xBB\xBF" + sys::fromCp1252(fileBytes(path("Afkeur.lys"))).toUtf8();
    // The copying runs in a process of its own and may finish after the export returns, so the
    // expected bytes are waited for.
    EXPECT_EQ(awaitFileBytes(copy, asSpreadsheet), asSpreadsheet);

    // The earlier file is removed so that finding it again below proves a new write, even though
    // starting the program failed.
    QFile::remove(path("Afkeur.csv"));
    putBytes(path("Tools.ini"), "[Spreadsheet]\r\nProgram=/geen/sigblad\r\n");
    exportBlacklistToSpreadsheet(list, folder(), dialogs);
    EXPECT_EQ(dialogs.messages().last().kind, Kind::Error);
    EXPECT_TRUE(dialogs.texts().last().contains("/geen/sigblad"));
    EXPECT_EQ(fileBytes(path("Afkeur.csv")), asSpreadsheet);
}

// ---- From the employee form

class BlacklistFromEmployeeForm : public PayrollFolderFixture
{
  protected:
    // The employee and company tables are opened last, after their data has been written and
    // posted. The employee has no cell phone value, which explains the empty column in the
    // expected listing.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        PayrollBuilder(payroll()).table("AANSTEL.DB", {{{"Nommer", 7},
                                                        {"Van & voorletters", "Botha JH"},
                                                        {"Volle voorname", "Jan Hendrik"},
                                                        {"ID nommer", "8001015009087"},
                                                        {"Posadreslyn1", "Posbus 12"},
                                                        {"Posadreslyn2", "Brits"},
                                                        {"Posadreslyn3", "Noordwes"},
                                                        {"Poskode", "0250"}}});
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        for (const auto& [f, v] :
             {std::pair{"FirmaNaam", "Plaas Boerdery"}, std::pair{"Telefoon", "012 345 6789"},
              std::pair{"Faks", "012 345 6780"}, std::pair{"Epos", "kantoor@plaas.co.za"}})
            firma.FieldByName(f).SetAsString(v);
        firma.Post();
        open(employee, "AANSTEL.DB");
        open(company, "FIRMA.DB");
    }
    // Changes the number of the employee the table stands on and posts it, so that the next
    // command sees the new number.
    void setId(const QString& id)
    {
        employee.Edit();
        employee.FieldByName("ID nommer").SetAsString(id);
        employee.Post();
    }
    // Lists the employee, answering the question and the reason.
    QStringList listWith(const QString& reason)
    {
        ScriptedDialogs shown;
        shown.expect(Kind::Information, "Plaas Botha JH op die Swart lys ?", Answer::Yes);
        shown.expectInput("Rede vir Swartlys plasing? ", reason);
        listEmployee(employee, company, dir.path(), "Marie", shown);
        // Both prepared answers must have been used, also when the listing is refused in the end.
        // This pins the order: question, reason, and only then the checks.
        EXPECT_TRUE(shown.allUsed()) << shown.unused().join("; ").toStdString();
        return shown.texts();
    }
    // Opens the list anew on each call, so the rows are those stored in the folder.
    QStringList listed()
    {
        TTable list;
        openBlacklist(list, dir.path());
        return rows(list);
    }

    sys::FixedClock clock{QDate(2026, 6, 15)};
    TTable employee, company;
};

TEST_F(BlacklistFromEmployeeForm, ListsTheEmployeeWithThePayrollsCompanyAndTheUserAsContact)
{
    EXPECT_EQ(listWith("Diefstal"), QStringList({"Plaas Botha JH op die Swart lys ?",
                                                 "Rede vir Swartlys plasing? ", "Die persoon is gelys"}));
    EXPECT_EQ(
        listed(),
        QStringList({"8001015009087|Botha JH|Jan Hendrik|Diefstal|Posbus 12|Brits|Noordwes|0250|"
                     "2026-06-15|Plaas Boerdery|Marie|012 345 6789|012 345 6780||kantoor@plaas.co.za"}));

    // Listed already: the reason is asked and then thrown away.
    EXPECT_EQ(listWith("Weer").last(), "Die betrokke persoon is reeds gelys");
    EXPECT_EQ(listed().size(), 1);
    EXPECT_TRUE(listed()[0].contains("|Diefstal|"));

    ScriptedDialogs check;
    checkEmployee(employee, dir.path(), check);
    // The list still holds the old number, so the same employee record now counts as not listed.
    setId("7001015009086");
    checkEmployee(employee, dir.path(), check);
    EXPECT_EQ(check.texts(), QStringList({"Persoon is gelys", "Persoon is nie gelys nie"}));
}

TEST_F(BlacklistFromEmployeeForm, AcceptsAnyNumberOfOneTo15CharactersAndRefusesAnEmptyReason)
{
    struct Case
    {
        QString id;
        QString reason;
        const char* message;
    };
    // The limits are tried from both sides: 1 and 15 characters pass, 0 and 16 do not. The number
    // 5555 is acceptable by length, so that refusal can only come from the empty reason.
    const Case cases[] = {
        {"1", "Diefstal", "Die persoon is gelys"},
        {"123456789012345", "Diefstal", "Die persoon is gelys"},
        {"1234567890123456", "Diefstal", "ID nommer is ongeldig!"},
        {"", "Diefstal", "ID nommer is ongeldig!"},
        {"5555", "", "Rede is plasing is leeg!"},
    };
    // Counts the rows expected so far, since the list is kept between cases. It rises to 2 with
    // the first two cases and stays there through the three refusals.
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        setId(c.id);
        EXPECT_EQ(listWith(c.reason).last(), c.message);
        // Both sides are wrapped as strings because comparing the plain pointers would compare
        // addresses and not the text.
        if (QLatin1String(c.message) == QLatin1String("Die persoon is gelys"))
            ++added;
        EXPECT_EQ(listed().size(), added);
    }
    // A refused question opens nothing and asks nothing more.
    ScriptedDialogs no;
    no.expect(Kind::Information, "Swart lys", Answer::No);
    // The number 999 is of a valid length and not yet listed, so the unchanged count is due to the
    // answer No.
    setId("999");
    listEmployee(employee, company, dir.path(), "Marie", no);
    EXPECT_EQ(no.texts().size(), 1);
    EXPECT_EQ(listed().size(), added);
}

} // namespace
