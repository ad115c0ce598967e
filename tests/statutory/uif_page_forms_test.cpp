/*
 * Drives the journal dialog in its UIF mode as a user would: a month and a span are chosen,
 * buttons are clicked, and the results are read back from the tables, the written files, the ini
 * keys and a local mail peer. Answers to the dialog's questions are queued with dialogs.expect
 * before the click that raises them. One fixture builds the payroll and takes over process-wide
 * state; a second, derived from it, adds what a declaration file needs but leaves the processing
 * to the test. Processing a month enables the build button, and the built file is what the sender
 * and the mail tests pass on. Hooks on the dialog catch reports, spreadsheets, links and mail
 * inside the test.
 */
#include <QAction>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QUrl>
#include <QThread>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "mail/mail_routine.h"
#include "mail/mail_settings.h"
#include "peers.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "statutory/statutory_settings.h"
#include "paysheet/account_setup_cache.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/report/document.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"
#include "uif_fixture.h"

namespace {

// The dialog in UIF mode over the payroll "Plaas": three employees, April and May 2026 posted.
class UifPage : public PayrollFolderFixture
{
  protected:
    // The base fixture goes first, because dir and payroll() are used from here on. Eng is set
    // here and not put back in TearDown, so a test may leave it true without changing the next
    // test of this fixture.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = false;
        SetFormdata(&formdata);
        employees::installRules(formdata);
        putBytes(dir.filePath("IRP5.hlp"), "Hulp\r\n");
        // Employee 2 earns 20000 a month, above the limit of 17712, so the amount in the 12 rows
        // is 177.12, 1% of the limit and not of the pay; employee 1 stays below it, with 80 on
        // 8000. Employee 2 is active but carries a resigned status, which processing has to
        // correct. Employee 3 is unregistered, has figures for April alone and was discharged on
        // 10 May. The expected totals further down all derive from these rows.
        PayrollBuilder(payroll())
            .table("PERIODES.DB", {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 4, 1)}, {"Einddatum", QDate(2026, 4, 30)}},
                                   {{"Periodenr", 2}, {"Begindatum", QDate(2026, 5, 1)}, {"Einddatum", QDate(2026, 5, 31)}}})
            .table("AANSTEL.DB",
                   {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Handelsnaam", "Botha"}, {"WVF", "Geregistreer"},
                     {"Aktief", "Aktief"}},
                    {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}, {"Handelsnaam", "Dlamini"},
                     {"WVF", "Geregistreer"}, {"Aktief", "Aktief"}, {"Diensstatus", "06 = Resigned"}},
                    {{"Nommer", 3}, {"Van & voorletters", "Nel P"}, {"Handelsnaam", "Nel"}, {"WVF", "Ongeregistreer"},
                     {"Aktief", "Onaktief"}, {"Diensstatus", "06 = Resigned"}}})
            .table("Ontslag.db", {{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 3, 1)}},
                                  {{"Nommer", 3}, {"Indiensdatum", QDate(2018, 1, 1)}, {"Ontslagdatum", QDate(2026, 5, 10)}}})
            .table("TRSAKSIE.DB", {posted(1, 1, 1, 8000), posted(1, 1, 12, 80), posted(1, 2, 1, 8000),
                                   posted(1, 2, 12, 80), posted(2, 1, 1, 20000), posted(2, 1, 12, 177.12),
                                   posted(2, 2, 1, 20000), posted(2, 2, 12, 177.12), posted(3, 1, 1, 3000),
                                   posted(3, 1, 12, 30)});
    }
    // Puts back the globals that outlive a test before the base fixture tears down its folder: the
    // formdata pointer, the chosen payroll, the program folder and the cached account setup.
    // Without this a later test in the same process would start with state from this payroll.
    void TearDown() override
    {
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    // Reads through a table of its own and not through formdata.Table12, so the dialog's cursor
    // stays where it is. An invalid QVariant means either that the field is null or that no
    // employee has this number, so a mistyped number also passes an isValid() check that expects
    // false.
    QVariant stored(int no, const char* field)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Nommer").AsInteger() == no)
                return t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
        return {};
    }
    // Reads the row on which the table opens, without a search, so it relies on the company
    // table's first record being the one the dialog writes.
    QVariant company(const char* field)
    {
        TTable t;
        open(t, "FIRMA.DB");
        return t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
    }
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand. Tests that call setCurrentIndex directly change the shown month without this
    // signal.
    static void chooseMonth(TTabbedJoernaalDlg& d, int index)
    {
        d.ComboBox1->setCurrentIndex(index);
        emit d.ComboBox1->activated(index);
    }
    // The span through the two lookups: rows of PERIODES.DB from 0.
    static void chooseSpan(TTabbedJoernaalDlg& d, int first, int last)
    {
        // Row 0 is period 1 (April) and row 1 is period 2 (May). A span of 1, 1 is therefore May
        // alone and ends up as BPeriode 2 and EPeriode 2.
        d.DBLookupComboBox1->Choose(first);
        d.DBLookupComboBox2->Choose(last);
    }
    // Finds the action by its object name, also inside submenus, since findChild searches
    // recursively. An unknown name gives a null pointer, which the callers dereference without a
    // check, so a renamed action in the dialog must be renamed here too.
    static QAction* menuItem(TTabbedJoernaalDlg& d, const char* name)
    {
        return d.NameListMenu->findChild<QAction*>(QLatin1String(name));
    }
    // Moves the dialog's own table to the employee and then lets the grid take over that position,
    // as marking and the menu act on the grid's current row. An unknown number leaves the table at
    // its end.
    void selectRow(TTabbedJoernaalDlg& d, int no)
    {
        for (formdata.Table12.First(); !formdata.Table12.Eof(); formdata.Table12.Next())
            if (formdata.Table12.FieldByName("Nommer").AsInteger() == no)
                break;
        d.NameListGrid->syncFromDataSet();
    }

    // Initialised when the fixture object is constructed, which googletest does before SetUp, so
    // it holds the folder from before SetUp overwrites the global.
    QString savedFolder = ProgramFolder;
    // The month box ends at this date's month, 202606. From 201703 that makes 112 months, so
    // moving the date changes the count and the last entry expected in the first test.
    sys::FixedClock today{QDate(2026, 6, 15)};
};

// Before a month is chosen the processing and build buttons are all disabled. After that the entry
// decides: the first two, the same choice in both languages, enable the multi-month button, and a
// real month enables the two single-month ones instead.
TEST_F(UifPage, TheButtonsFollowTheReportMonth)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    EXPECT_EQ(d.UifPages->tabText(0), "Elektroniese Deklarasie");
    EXPECT_EQ(d.UifPages->tabText(1), "Naamlys");
    ASSERT_EQ(d.ComboBox1->count(), 2 + 112);
    EXPECT_EQ(d.ComboBox1->itemText(0), "Meer as een maand");
    EXPECT_EQ(d.ComboBox1->itemText(1), "More than one month");
    EXPECT_EQ(d.ComboBox1->itemText(2), "201703");
    EXPECT_EQ(d.ComboBox1->itemText(d.ComboBox1->count() - 1), "202606");
    for (QPushButton* b : {d.BitBtn6, d.BitBtn13, d.BitBtn24, d.BitBtn9, d.BitBtn14})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(d.UifMultiMonthMode);
    renderToPng(d, "TTabbedJoernaalDlg_uif_declaration.png");

    struct Step
    {
        int index;
        bool multi;
    };
    // The steps alternate between the two kinds of entry, starting from single-month mode, so each
    // one has to flip the mode and the buttons. A handler that merely kept its last state would
    // fail at the next step.
    for (const Step s : {Step{0, true}, Step{75, false}, Step{1, true}, Step{d.ComboBox1->count() - 1, false}}) {
        SCOPED_TRACE(s.index);
        chooseMonth(d, s.index);
        EXPECT_EQ(d.UifMultiMonthMode, s.multi);
        EXPECT_EQ(d.BitBtn13->isEnabled(), s.multi);
        EXPECT_EQ(d.BitBtn6->isEnabled(), !s.multi);
        EXPECT_EQ(d.BitBtn24->isEnabled(), !s.multi);
        // Choosing a month does not allow a build yet; that takes a processing run.
        EXPECT_FALSE(d.BitBtn9->isEnabled());
    }
    d.OKBtn->click();
}

// Answering No must leave the tables and the build button untouched; answering Yes stores figures
// per employee and totals per company. Both languages run against the same payroll, each with a
// new dialog opened after Eng is set.
TEST_F(UifPage, ProcessingAMonthAfterItsQuestionStoresTheFiguresAndTotals)
{
    for (const bool eng : {false, true}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        MainForm()->Eng = eng;
        const QString question =
            eng ? "Process UIF declaration ?" : "Verkwerk betaalgeskiedenis vir WVF deklarasie ?";
        TTabbedJoernaalDlg d;
        d.SetUifMode();
        d.show();
        chooseMonth(d, d.ComboBox1->findText("202605"));
        chooseSpan(d, 1, 1);
        dialogs.expect(Dialogs::Kind::Confirmation, question, Dialogs::Answer::No);
        d.BitBtn6->click();
        // The Afrikaans round has already stored figures by the time the English round starts, so
        // an empty field can be expected in the first round alone.
        if (!eng) {
            EXPECT_FALSE(stored(1, "BBB").isValid());
        }
        EXPECT_FALSE(d.BitBtn9->isEnabled());

        dialogs.expect(Dialogs::Kind::Confirmation, question, Dialogs::Answer::Yes);
        d.BitBtn6->click();
        EXPECT_TRUE(d.BitBtn9->isEnabled());
        // The monthly limit in use. BBB below keeps the full pay of 20000 for employee 2, while
        // BUIF stops at this amount; employee 1 with 8000 is not affected.
        EXPECT_EQ(d.Edit2->text(), "17712");
        EXPECT_DOUBLE_EQ(stored(1, "BUIF").toDouble(), 8000);
        EXPECT_DOUBLE_EQ(stored(2, "BBB").toDouble(), 20000);
        EXPECT_DOUBLE_EQ(stored(2, "BUIF").toDouble(), 17712);
        // The fixture gave this employee status 06 without a discharge date; processing replaces
        // it with the active status.
        EXPECT_EQ(stored(2, "Diensstatus").toString(), "01 = Aktief");
        EXPECT_FALSE(stored(3, "BBB").isValid()); // unregistered
        EXPECT_EQ(company("BPeriode").toInt(), 2);
        EXPECT_EQ(company("EPeriode").toInt(), 2);
        // 8000 + 17712 = 25712. TUIF2 is 2% of that, 514.24, which is also twice the posted 80 +
        // 177.12.
        EXPECT_DOUBLE_EQ(company("TBUIF").toDouble(), 25712);
        EXPECT_DOUBLE_EQ(company("TUIF2").toDouble(), 514.24);
        EXPECT_EQ(d.totalEdits[1]->text(), "25,712.00");
        if (!eng)
            renderToPng(d, "TTabbedJoernaalDlg_uif_processed.png");
        d.OKBtn->click();
    }
}

// The limit applies to each month before the months are added: employee 2 gets 2 x 17712 = 35424,
// where capping the sum of 40000 once would give 17712. Employee 3 is included here although
// unregistered, and keeps the resigned status because a discharge date backs it up. No answer is
// queued, as this button asks no question.
TEST_F(UifPage, MoreThanOneMonthCapsEachMonthAndCountsEveryEmployee)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    chooseMonth(d, 0);
    chooseSpan(d, 0, 1);
    d.BitBtn13->click();
    EXPECT_TRUE(d.BitBtn14->isEnabled());
    EXPECT_DOUBLE_EQ(stored(2, "BUIF").toDouble(), 2 * 17712.0);
    EXPECT_DOUBLE_EQ(stored(3, "BUIF").toDouble(), 3000);
    EXPECT_EQ(stored(3, "Diensstatus").toString(), "06 = Resigned");
    EXPECT_EQ(stored(3, "Datum ontslag").toDate(), QDate(2026, 5, 10));
    // Employee 1 adds 2 x 8000, employee 2 the two capped months and employee 3 April alone, 54424
    // together.
    EXPECT_DOUBLE_EQ(company("TBUIF").toDouble(), 16000 + 35424 + 3000);
    d.OKBtn->click();
}

// A menu choice changes the marked rows once its warning is confirmed, or the current row when
// none is marked. The test goes through all three submenus: service status, reason code and
// registration.
TEST_F(UifPage, TheMenuMarksRowsAfterItsWarning)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    d.UifPages->setCurrentWidget(d.NameListSheet);
    ASSERT_EQ(d.NameListGrid->ColumnCount(), 22);
    EXPECT_EQ(d.NameListGrid->Columns().last().FieldName, "Aktief");
    EXPECT_EQ(d.nameListNotes[2]->text(), "Moenie op 'n gemerkte lyn regskliek nie.");
    const QList<QAction*> menus = d.NameListMenu->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "Verander Diensstatus van die gemerkte name na :");
    EXPECT_EQ(menus[0]->menu()->actions().size(), 19);
    EXPECT_EQ(menus[1]->menu()->actions().size(), 11);
    EXPECT_EQ(menus[2]->menu()->actions().size(), 2);
    EXPECT_EQ(menuItem(d, "N10Siekteverlof1")->text(), "10 = Illness/Medical boarded");

    // Two marked rows.
    selectRow(d, 1);
    d.NameListGrid->SetCurrentRowSelected(true);
    selectRow(d, 3);
    d.NameListGrid->SetCurrentRowSelected(true);
    renderToPng(d, "TTabbedJoernaalDlg_uif_namelist.png");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se diensstatus word verstel!", Dialogs::Answer::No);
    menuItem(d, "N10Siekteverlof1")->trigger();
    // The fixture leaves this field null, and an invalid QVariant converts to an empty string, so
    // the check holds for a null as well as for an empty text.
    EXPECT_EQ(stored(1, "Diensstatus").toString(), "");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se diensstatus word verstel!", Dialogs::Answer::Yes);
    menuItem(d, "N10Siekteverlof1")->trigger();
    // The stored text ends in a space that the menu text does not have. Comparing with the menu's
    // own text would fail.
    for (int no : {1, 3})
        EXPECT_EQ(stored(no, "Diensstatus").toString(), "10 = Illness/Medical boarded ") << no;
    EXPECT_EQ(stored(2, "Diensstatus").toString(), "06 = Resigned");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se redekode word verstel?", Dialogs::Answer::Yes);
    menuItem(d, "N04Eindevandienskontrak1")->trigger();
    for (int no : {1, 3})
        EXPECT_EQ(stored(no, "UIFRedekode").toString(), "04 = Teruggestuur aan die einde van dienskontrak") << no;

    // Nobody marked: the current row only, saved at once.
    d.NameListGrid->ClearSelectedRows();
    // The marks are gone but the table still needs a current row, which is now the one the menu
    // works on. Employee 1, marked before, must keep its registration.
    selectRow(d, 2);
    dialogs.expect(Dialogs::Kind::Warning, "Dit beteken hulle vorm nie meer deel van die verslag nie.",
                   Dialogs::Answer::Yes);
    menuItem(d, "NaOngeregistreer1")->trigger();
    // The dialog has to post the record itself; an edit left open would not be seen by stored(),
    // which reads through another table.
    EXPECT_FALSE(formdata.Table12.Editing());
    EXPECT_EQ(stored(2, "WVF").toString(), "Ongeregistreer");
    EXPECT_EQ(stored(1, "WVF").toString(), "Geregistreer");
    dialogs.expect(Dialogs::Kind::Warning, "geregistreer gestel", Dialogs::Answer::Yes);
    menuItem(d, "NaGeregistreer1")->trigger();
    EXPECT_EQ(stored(2, "WVF").toString(), "Geregistreer");
    d.OKBtn->click();
}

// A preview works over the whole span in multi-month mode, even with a single month chosen, and
// must then return to the mode that the month box asks for. It calculates its figures without
// writing them to the tables.
TEST_F(UifPage, TheNameListsPreviewTheirOwnFiguresAndTheModeFollowsTheMonthBoxAgain)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    QList<QStringList> shown;
    bool modeWhileShown = false;
    // Takes the place of the preview window. The mode is noted inside the callback, because by the
    // time click() returns the dialog has already switched it back.
    d.showReport = [&](const rpt::Document& doc) {
        modeWhileShown = d.UifMultiMonthMode;
        for (const rpt::DataRow& r : doc.dataRows)
            shown << r.cells;
    };
    chooseMonth(d, d.ComboBox1->findText("202605"));
    chooseSpan(d, 0, 1);
    d.BitBtn17->click();
    EXPECT_TRUE(modeWhileShown);
    EXPECT_FALSE(d.UifMultiMonthMode);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].mid(0, 2), (QStringList{"2", "Dlamini"}));
    // Skips the name, number and date columns up to the status. Two months of 20000 give
    // 40,000.00, capped to 35,424.00, and 2% of that is 708.48.
    EXPECT_EQ(shown[1].mid(6), (QStringList{"01 = Aktief", "40,000.00", "35,424.00", "708.48"}));
    shown.clear();
    d.BitBtn15->click();
    // The second list holds employee 3 alone: 3000 for April, under the limit, and 2% of it is
    // 60.00.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (QStringList{"3", "Nel", "", "", "2018/01/01", "2026/05/10", "06 = Resigned", "3,000.00",
                                     "3,000.00", "60.00"}));
    // Nothing stored by either list.
    for (int no : {1, 2, 3})
        EXPECT_FALSE(stored(no, "BBB").isValid()) << no;
    EXPECT_FALSE(company("TBBB").isValid());
    d.OKBtn->click();
}


// The page ready for a declaration: the employer's number, the creator's details, April processed.
class UifDeclarationPage : public UifPage
{
  protected:
    // Call this once on a new dialog. It fills in the employer's number and the creator's details,
    // picks the file suffix 004 and selects May as month and as both ends of the span. Nothing is
    // processed yet, so the test has to click a processing button before it can build. A month
    // missing from the box gives index -1.
    void prepare(TTabbedJoernaalDlg& d, const char* month = "202605")
    {
        d.SetUifMode();
        d.show();
        formdata.Tablemagt.Edit();
        formdata.Tablemagt.FieldByName("WVFNommer").SetAsString("U1234-5678");
        formdata.Tablemagt.Post();
        TTable& creator = formdata.Table45;
        // Reuses the existing creator record if there is one, so that a second record is not added
        // beside it.
        creator.IsEmpty() ? creator.Append() : creator.Edit();
        creator.FieldByName("Indikator").SetAsString("LIVE");
        creator.FieldByName("Kontakpersoon").SetAsString("Anna");
        creator.FieldByName("Telefoon").SetAsString("0215551234");
        creator.Post();
        d.ComboBox2->setCurrentText("004");
        chooseMonth(d, d.ComboBox1->findText(month));
        chooseSpan(d, 1, 1);
        // Records the path in place of starting a spreadsheet program. The lambda holds this,
        // which is fine as the dialog is a local of the test and dies before the fixture.
        d.openSpreadsheet = [this](const QString& path) { opened << path; };
    }
    // Returns the sender's input as one string, with '|' between lines, so a comparison also
    // proves the number of lines. A file that does not exist gives an empty string.
    QString sendData() const
    {
        const QString path = QDir(dir.path()).filePath("SendData.inf");
        return QFile::exists(path) ? sys::readTextLines(path).join('|') : QString();
    }
    // The name is made of the digits of the employer's number, U1234-5678, and the suffix chosen
    // in prepare().
    QString declaration() const { return QDir(payroll()).filePath("12345678.004"); }
    // The default "-" tells a key that was not written from one written with an empty value.
    QString ini(const char* key) const
    {
        return TIniFile(statutory::processIniPath(payroll())).ReadString("WVF TEKSLEER", key, "-");
    }
    QStringList opened;
};

// Follows one file from the question to the hand-over, with the ways to stop in between: a No, no
// month chosen, and a build that fails its validation. The sender's file must appear for a build
// that passed and not before.
TEST_F(UifDeclarationPage, TheBuildAsksChecksTheMonthAndHandsAPassingFileToTheSender)
{
    TTabbedJoernaalDlg d;
    prepare(d);
    dialogs.expect(Dialogs::Kind::Confirmation, "Verkwerk betaalgeskiedenis", Dialogs::Answer::Yes);
    d.BitBtn6->click();
    ASSERT_TRUE(d.BitBtn9->isEnabled());

    dialogs.expect(Dialogs::Kind::Confirmation, "Genereer WVF Deklarasie verslag?", Dialogs::Answer::No);
    d.BitBtn9->click();
    EXPECT_FALSE(QFile::exists(declaration()));

    // Set without the activated signal, so the build button enabled by the processing stays
    // enabled and the click reaches the dialog's own check for a month.
    d.ComboBox1->setCurrentIndex(-1);
    dialogs.expect(Dialogs::Kind::Confirmation, "Genereer WVF Deklarasie verslag?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Kies eers die betrokke maand", Dialogs::Answer::Ok);
    d.BitBtn9->click();
    EXPECT_FALSE(QFile::exists(declaration()));
    EXPECT_EQ(sendData(), "");

    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("202605"));
    dialogs.expect(Dialogs::Kind::Confirmation, "Genereer WVF Deklarasie verslag?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Lêer suksesvol gevalideer", Dialogs::Answer::Ok);
    d.BitBtn9->click();
    ASSERT_TRUE(QFile::exists(declaration()));
    const QStringList lines = sys::readTextLines(declaration());
    ASSERT_EQ(lines.size(), 4); // the two registered employees between the creator and employer
    // Inside the file the employer's number has nine digits, with a leading zero, while the file
    // name has eight.
    EXPECT_TRUE(lines[0].startsWith("\"UICR\",\"U2\",\"E03\",012345678,\"LIVE\",\"Anna\",\"0215551234\",,202605"))
        << lines[0].toStdString();
    // 28000 is the full pay of both registered employees (8000 + 20000), 25712 the capped pay,
    // 514.24 the 2% contribution, and 2 the number of employees.
    EXPECT_EQ(lines[3], "\"UIEM\",012345678,,28000.00,25712.00,514.24,2,");
    EXPECT_EQ(company("Aantal").toInt(), 2);
    EXPECT_EQ(d.Edit1->text(), declaration());
    EXPECT_EQ(sendData(), "UIF" + declaration());
    EXPECT_EQ(ini("AGTERVOEGSEL"), "004");
    EXPECT_TRUE(d.BitBtn20->isEnabled());
    EXPECT_TRUE(d.BitBtn12->isEnabled());
    EXPECT_EQ(d.Edit3->text(), "12345678.004");
    EXPECT_TRUE(d.Memo2->toPlainText().startsWith("\"UICR\""));
    // The fault list names the missing birth dates.
    EXPECT_TRUE(d.Memo1->toPlainText().contains("Geboortedatum - Verpligte veld is leeg of begin met 'n spasie/Botha J/1"));
    // The spreadsheet is a byte-for-byte copy of the declaration under a .csv name.
    d.BitBtn12->click();
    EXPECT_EQ(opened, QStringList{QDir(payroll()).filePath("wvfverslag.csv")});
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("wvfverslag.csv")), fileBytes(declaration()));

    // A build over more than one month is rejected: the file is written, the sender keeps the last
    // file that passed.
    putBytes(declaration() + ".kept", fileBytes(declaration()));
    // The span still covers May alone; the entry in the month box is what switches to multi-month
    // mode. This button processes and builds in one click, and the first line then has nothing to
    // put where 202605 stood.
    chooseMonth(d, 0);
    d.BitBtn13->click();
    EXPECT_TRUE(d.DeclarationRejected);
    EXPECT_TRUE(sys::readTextLines(declaration())[0].endsWith(",")) << "the month left empty";
    EXPECT_TRUE(d.BitBtn14->isEnabled());
    EXPECT_EQ(sendData(), "UIF" + declaration());
    EXPECT_TRUE(d.Memo1->toPlainText().contains(
        "Verwerp agv alfakarakters - Verwerp agv Betaalmaand - Numeriese veld maar bevat alfa karakters/"));
    d.OKBtn->click();
}

// The same employees and totals go to the same path, but with other record names, '|' as separator
// and the tag SS in the sender's file. It has its own buttons for processing, building and opening
// the spreadsheet.
TEST_F(UifDeclarationPage, TheSocialSecurityFileReplacesTheUifFileAndHandsOverItsOwnLine)
{
    TTabbedJoernaalDlg d;
    prepare(d);
    dialogs.expect(Dialogs::Kind::Confirmation, "Process Namibia Social Security declaration ?", Dialogs::Answer::Yes);
    d.BitBtn24->click();
    ASSERT_TRUE(d.BitBtn22->isEnabled());
    dialogs.expect(Dialogs::Kind::Confirmation, "Create the Social Security Submission File?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Lêer suksesvol gevalideer", Dialogs::Answer::Ok);
    d.BitBtn22->click();
    const QStringList lines = sys::readTextLines(declaration());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("\"SSCR\"|\"S1\"|\"V01\"|012345678|"));
    // Here the employer's number is cut to its first eight characters, dash included: U1234-5678
    // becomes U1234-56. The first line uses the digits instead.
    EXPECT_EQ(lines[3], "\"SSCM\"|\"U1234-56\"||28000.00|25712.00|514.24|2|");
    EXPECT_EQ(sendData(), "SS" + declaration());
    EXPECT_TRUE(d.BitBtn25->isEnabled());
    d.BitBtn25->click();
    EXPECT_EQ(opened, QStringList{QDir(payroll()).filePath("SSExcelReport.csv")});
    d.OKBtn->click();
}

// The program to start is read from Tools.ini in the program folder. The test names a missing one
// first, to see the message, and then the real test program, whose log proves that it ran in that
// folder and found the declaration.
TEST_F(UifDeclarationPage, SendUifFileStartsTheSenderInTheProgramFolder)
{
    TTabbedJoernaalDlg d;
    prepare(d);
    // No such program named.
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("SendData", "Program", dir.filePath("none"));
    dialogs.expect(Dialogs::Kind::Information, "SendData.exe file not found!", Dialogs::Answer::Ok);
    // Calls the handler directly, since click() does nothing on a disabled button and no build has
    // passed at this point.
    d.BitBtn20Click();

    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("SendData", "Program", SENDDATA_PROGRAM);
    dialogs.expect(Dialogs::Kind::Confirmation, "Verkwerk betaalgeskiedenis", Dialogs::Answer::Yes);
    d.BitBtn6->click();
    dialogs.expect(Dialogs::Kind::Confirmation, "Genereer WVF Deklarasie verslag?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Lêer suksesvol gevalideer", Dialogs::Answer::Ok);
    d.BitBtn9->click();
    d.BitBtn20->click();
    const QString log = QDir(dir.path()).filePath("SendData.log");
    QElapsedTimer waited;
    waited.start();
    // The sender is a separate process, so the test polls for its log for up to 10 seconds.
    while (!QFile::exists(log) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(log));
    // The log exists from the moment it is created; the pause leaves the sender time to write its
    // line before it is read.
    QThread::msleep(100);
    EXPECT_EQ(fileBytes(log), ("UIF" + declaration() + "\texists\t" + QString::number(QFileInfo(declaration()).size()) + "\n")
                                  .toUtf8());
    d.OKBtn->click();
}

// Checks the sender test program by itself, without a payroll: in an empty folder it must end with
// exit code 1 and leave no log. This is why a log in the test above can count as proof that it
// found its input.
TEST(SendDataStandIn, WithoutItsFileItLogsNothingAndFails)
{
    QTemporaryDir empty;
    QProcess p;
    p.setWorkingDirectory(empty.path());
    p.start(SENDDATA_PROGRAM, QStringList{});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(QDir(empty.path()).filePath("SendData.log")));
}

// The viewer needs no processing, just a file at the declaration's path. It shows the full path,
// where a build shows the bare file name, and the text comes out with plain line feeds and no last
// line break.
TEST_F(UifDeclarationPage, TheViewerShowsTheFileAndTheHelpOpensItsDocument)
{
    TTabbedJoernaalDlg d;
    prepare(d);
    putBytes(declaration(), "\"UICR\",\"U2\"\r\n\"UIEM\"\r\n");
    d.BitBtn10->click();
    EXPECT_EQ(d.Edit3->text(), declaration());
    EXPECT_EQ(d.Memo2->toPlainText(), "\"UICR\",\"U2\"\n\"UIEM\"");
    QList<QUrl> urls;
    // Returning true reports the document as opened.
    d.openUrl = [&](const QUrl& u) {
        urls << u;
        return true;
    };
    putBytes(dir.filePath("WVFDeklarasie.pdf"), "%PDF-1.4\n");
    d.Button9->click();
    EXPECT_EQ(urls, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("WVFDeklarasie.pdf"))});
    d.OKBtn->click();
}

// The login that the local mail peer accepts; the test first sends a different password to be
// refused.
const QString MailUser = QStringLiteral("clerk@plaas.test");
const QString MailPassword = QStringLiteral("Kw4-secret pass");

// Sends a built declaration through a local SMTP peer. The month counts as the last one sent after
// a successful mail alone, while the file suffix is saved even if the login is refused. The
// address is written to the program folder before the dialog is created.
TEST_F(UifDeclarationPage, TheMailGoesToTheUifOfficeAndOnlyASentOneIsTheLastMonth)
{
    SmtpPeer peer(dir.filePath("received"), MailUser, MailPassword);
    EmailAddresses to;
    to.UIF = "declarations@uif.test";
    writeEmailAddresses(to, dir.path());
    TTabbedJoernaalDlg d;
    prepare(d);
    dialogs.expect(Dialogs::Kind::Confirmation, "Verkwerk betaalgeskiedenis", Dialogs::Answer::Yes);
    d.BitBtn6->click();
    dialogs.expect(Dialogs::Kind::Confirmation, "Genereer WVF Deklarasie verslag?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Lêer suksesvol gevalideer", Dialogs::Answer::Ok);
    d.BitBtn9->click();

    QString password = "wrong";
    int method = MailMethodCustom;
    // method and password are captured by reference, so the assignments further down take effect
    // at the next click without setting the route again.
    d.mailRoute = [&] {
        output::MailRoute r;
        r.method = [&] { return method; };
        r.custom = [&] {
            CustomEmailSettings c;
            c.Server = "localhost";
            c.Port = QString::number(peer.port);
            c.Username = MailUser;
            c.Password = password;
            return c;
        };
        // Does the real sending but trusts the test certificate authority, without which the
        // peer's certificate could not be verified.
        r.viaServer = [](const CustomEmailSettings& s, net::TlsVersion tls, const QString& recipient,
                         const QString& subject, const QString& body, const QString& attachment) {
            net::TlsOptions options;
            options.minimum = tls;
            options.caFile = TestCertificates::get().caFile;
            SendMailViaServer(s.Server, s.Port, s.Username, options, attachment, body, subject, recipient, s.Password);
        };
        return r;
    };
    // A refused login.
    d.ComboBox2->setCurrentText("005");
    d.ComboBox2->setCurrentText("004");
    // With x in the key beforehand, the 004 expected below can only have been written by this
    // click.
    TIniFile(statutory::processIniPath(payroll())).WriteString("WVF TEKSLEER", "AGTERVOEGSEL", "x");
    dialogs.expect(Dialogs::Kind::Information, "Didnt send.", Dialogs::Answer::Ok);
    d.BitBtn5->click();
    EXPECT_EQ(ini("VORIGEMAAND"), "-");
    EXPECT_EQ(ini("AGTERVOEGSEL"), "004");
    EXPECT_TRUE(peer.received().isEmpty());

    password = MailPassword;
    dialogs.expect(Dialogs::Kind::Information, "Sent", Dialogs::Answer::Ok);
    d.BitBtn5->click();
    EXPECT_EQ(ini("VORIGEMAAND"), "202605");
    // Stops here if there is no mail, because message() counts from 1 and the checks below read
    // the first one.
    ASSERT_EQ(peer.received().size(), 1);
    const QJsonObject mail = peer.message(1);
    EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray{"declarations@uif.test"});
    EXPECT_EQ(mail["subject"].toString(), "Declarations");
    EXPECT_EQ(mail["body"].toString(), "Please find UIF file attached");
    const QJsonArray files = mail["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["filename"].toString(), "12345678.004");
    // The attachment arrives as base64 and must decode to exactly the bytes on disk.
    EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()), fileBytes(declaration()));

    // No method: its message; an unknown one: nothing at all.
    method = MailMethodNone;
    dialogs.expect(Dialogs::Kind::Error, "Please select an email Method in Company Information,", Dialogs::Answer::Ok);
    d.BitBtn5->click();
    method = 7;
    d.BitBtn5->click();
    // Still the one mail from before, so neither of the last two clicks sent anything.
    EXPECT_EQ(peer.received().size(), 1);
    d.OKBtn->click();
}

} // namespace
