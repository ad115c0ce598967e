/*
 * Tests the dialogs that create, open and delete a payroll, driving them with simulated keys,
 * clicks and direct handler calls against real tables in a temporary folder. The fixture gives a
 * test its own program folder and data module, and puts the process-wide state (main form, access
 * level, password hashing) back to a known start, so tests can run in any order. Data typed into
 * the wizard lands in a subfolder named after the payroll, where the tests read it back from
 * FIRMA.DB. A login is handed to the open and delete dialogs as a callback, and message boxes are
 * recorded or answered through TestDialogs, which has to exist before the step that raises them.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/forms/TOpenBoxdir.h"
#include "app/forms/TPasswordDlg.h"
#include "app/forms/TSkepDlg.h"
#include "app/forms/TUitwisDlg.h"
#include "app/payroll_sets.h"
#include "app/users.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/clock.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// Both events go straight to the widget with sendEvent, so it needs neither focus nor a visible
// window, and its handlers have run by the time this returns. The release matters as much as the
// press: the wizard's name field empties itself on the release of a refused key.
void keyClick(QWidget* w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
void keyClicks(QWidget* w, const QString& text)
{
    // Qt's key codes for letters are those of the capitals, so 'a' is sent as key 0x41 while its
    // text stays "a".
    for (const QChar c : text)
        keyClick(w, c.toUpper().unicode(), QString(c));
}

// A program folder that is the current directory, with the data module installed and no
// payroll open.
class PayrollSetsForms : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder has to exist before it can become the current directory.
        QDir().mkpath(programFolder());
        QDir::setCurrent(programFolder());
        ProgramFolder = programFolder();
        // The pointer is to a member of the fixture, so it is good only while this test's fixture
        // lives.
        SetFormdata(&data);
        // Read before it is changed, because the setting outlives the test and TearDown has to put
        // the old value back.
        savedIterations = passwordHashIterations();
        setPasswordHashIterations(1000);
        // The main form's state and the access level are shared by the whole process. Without this
        // reset, a test that sets Eng or logs in would change what the next one sees.
        MainForm()->Eng = false;
        MainForm()->SetStelsel(QString());
        MainForm()->SetGebruiker(QString());
        AccessLevel = 0;
    }
    void TearDown() override
    {
        // Tables are closed while their folder still exists; the temporary folder goes later, when
        // the members are destroyed.
        data.closeAll();
        setPasswordHashIterations(savedIterations);
    }

    // A level below the temporary folder, so a test can also place things outside the program
    // folder, such as the logo picture.
    QString programFolder() const { return dir.path() + "/VL"; }
    QString folder(const QString& name) const { return programFolder() + "/" + name; }

    static QStringList visiblePages(const TSkepDlg& d)
    {
        QStringList out;
        // isHidden rather than isVisible: in a dialog that was never shown no child counts as
        // visible, while isHidden still tells which pages were hidden explicitly.
        for (QGroupBox* p : d.Pages)
            if (!p->isHidden())
                out << p->title();
        return out;
    }
    // "Terug Volgende Aanvaar Kanselleer" as enabled (+) or not (-).
    static QString buttons(const TSkepDlg& d)
    {
        QString out;
        // For example "-+-+" means that only Volgende and Kanselleer can be pressed, as on the
        // first page.
        for (QPushButton* b : {d.BitBtn1, d.BitBtn2, d.OKBtn, d.CancelBtn})
            out += b->isEnabled() ? "+" : "-";
        return out;
    }

    // Runs the wizard to its end with a name, an address line, a bank and a password.
    bool runWizard(const QString& name, const QString& address, const QString& bank, const QString& password)
    {
        TSkepDlg d(nullptr);
        // The name is on page 1. Two steps lead to the address on page 3, one more to the bank on
        // page 4, and the last three to the password on page 7.
        keyClicks(d.Edit1, name);
        d.BitBtn2Click();
        d.BitBtn2Click();
        keyClicks(d.Adreslyn1, address);
        d.BitBtn2Click();
        // An empty bank leaves the combo box as the dialog set it up, which is how a caller gets a
        // company without a bank.
        if (!bank.isEmpty())
            d.Bankier->setCurrentText(bank);
        for (int i = 0; i < 3; ++i)
            d.BitBtn2Click();
        // The period dates are on page 6, already passed here; setting a value in code works on a
        // hidden page too.
        d.DateTimePicker1->setDate(QDate(2024, 3, 1));
        d.DateTimePicker2->setDate(QDate(2024, 3, 31));
        keyClicks(d.Wagwoord, password);
        keyClicks(d.Edit2, password);
        keyClicks(d.Edit3, "Anna");
        // click() does nothing on a disabled button, and this one is enabled only on page 7, so
        // the steps above can't be left out.
        d.OKBtn->click();
        return d.result() == QDialog::Accepted;
    }

    QVariant company(const QString& name, const QString& field)
    {
        TTable t;
        t.SetDatabaseName(folder(name));
        t.SetTableName("FIRMA.DB");
        t.Open();
        // A null field comes back as an invalid QVariant, so callers can tell a field that was
        // never filled from one holding an empty text.
        return t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
    }

    // The login as a user makes it: the password typed, then OK.
    static std::function<int()> typedLogin(const QString& password)
    {
        // The password is captured by value because the dialog calls this later, after the
        // argument is gone. The login's Tag, as OKBtnClick leaves it, is the result handed back.
        return [password] {
            TPasswordDlg login;
            keyClicks(login.Password, password);
            login.OKBtnClick();
            return login.Tag;
        };
    }

    // Declared before the data module, so it is destroyed after it and the folder outlasts the
    // tables that live in it.
    QTemporaryDir dir;
    TFormdata data;
    int savedIterations = 0;
    ProgramGlobals globals;
};

TEST_F(PayrollSetsForms, TheWizardStepsThroughItsSevenPages)
{
    // In place before the dialog is built, since both period dates start at the clock's day; with
    // the real date the checks below would hold on one day only.
    const sys::FixedClock clock(QDate(2019, 2, 28));
    TSkepDlg d(nullptr);
    EXPECT_EQ(d.windowTitle(), "Skep van 'n nuwe loonstelsel");
    EXPECT_EQ(d.Label1->text(), "Naam van nuwe loonstelsel of maatskappy");
    EXPECT_EQ(d.OKBtn->text(), "Aanvaar");
    EXPECT_EQ(d.CancelBtn->text(), "Kanselleer");
    EXPECT_EQ(d.DateTimePicker1->date(), QDate(2019, 2, 28));
    EXPECT_EQ(d.DateTimePicker2->date(), QDate(2019, 2, 28));
    EXPECT_EQ(d.Bankier->count(), 29);
    EXPECT_EQ(d.Wagwoord->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.Diplomatiek->isHidden());

    const QStringList pages = {"Loonstelsel", "Maatskappy", "Adres", "Bank", "Logo", "Periodes", "Wagwoord"};
    EXPECT_EQ(visiblePages(d), QStringList{"Loonstelsel"});
    EXPECT_EQ(buttons(d), "-+-+");
    // Step 8 is one click past the end: min(8, 7) still expects pages[6], "Wagwoord", with the
    // same buttons as at step 7.
    for (int step = 2; step <= 8; ++step) {
        d.BitBtn2Click();
        const int shown = std::min(step, 7);
        EXPECT_EQ(visiblePages(d), QStringList{pages[shown - 1]}) << step;
        EXPECT_EQ(buttons(d), shown == 7 ? "+-++" : "++-+") << step;
    }
    // Six clicks lead from page 7 back to page 1; the seventh shows that going back stops there.
    for (int i = 0; i < 7; ++i)
        d.BitBtn1Click();
    EXPECT_EQ(visiblePages(d), QStringList{"Loonstelsel"});
    EXPECT_EQ(buttons(d), "-+-+");
}

TEST_F(PayrollSetsForms, EnterMovesForwardOnEveryPageAndAcceptsOnTheLastNeverCancels)
{
    // Enter where the focus is: in a page's field, or on the button last clicked.
    const auto pressEnter = [](TSkepDlg& d) {
        // Goes where a real key press would go, or to the dialog itself when nothing has the
        // focus.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &d, Qt::Key_Return);
    };
    for (const bool byMouse : {false, true}) {
        SCOPED_TRACE(byMouse ? "Volgende clicked, then Enter" : "Enter in the page's fields");
        TestDialogs dlg;
        TSkepDlg d(nullptr);
        // Unlike most tests here, this one needs a shown and active window, because focus and
        // default buttons decide what Enter does.
        d.show();
        QApplication::setActiveWindow(&d);
        d.Edit1->setFocus();
        keyClicks(d.Edit1, "LONE2026");
        for (int step = 1; step < 7; ++step) {
            EXPECT_TRUE(d.BitBtn2->isDefault()) << step;
            EXPECT_FALSE(d.CancelBtn->isDefault()) << step;
            if (byMouse)
                QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
            else
                pressEnter(d);
            // An assertion that ends the test, since every later step counts on being on the right
            // page.
            ASSERT_EQ(d.Step, step + 1);
            ASSERT_TRUE(d.isVisible());
        }
        EXPECT_TRUE(d.OKBtn->isDefault());
        EXPECT_FALSE(d.CancelBtn->isDefault());
        EXPECT_FALSE(d.BitBtn2->isDefault());
        // Terug goes from page 7 to page 6, so one Enter has to bring the wizard back to 7.
        if (!byMouse) {
            // Back and forth with the mouse leaves the focus on "Terug": Enter still goes on.
            QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
            pressEnter(d);
            ASSERT_EQ(d.Step, 7);
            d.Wagwoord->setFocus();
        }
        keyClicks(d.Wagwoord, "een");
        keyClicks(d.Edit2, "twee");
        // Accepting with two different passwords: its message, and the wizard stays open.
        pressEnter(d);
        EXPECT_EQ(dlg.texts(), QStringList{"Wagwoorde is nie dieselfde nie - stel eers reg!"});
        // A dialog's result is Rejected from the start, so the result alone can't tell an open
        // wizard from a cancelled one; being visible does.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected); // not closed, by Cancel or otherwise
        EXPECT_EQ(d.Step, 7);
    }
}

TEST_F(PayrollSetsForms, ThePeriodDatesTakeADateTypedInTheUsersShortDateFormat)
{
    sys::ScopedLocaleSettings locale;
    sys::setShortDateFormat("dd/MM/yyyy");
    TSkepDlg d(nullptr);
    // Five steps from page 1 reach page 6, the periods; a date field on a hidden page could not
    // take the focus.
    for (int i = 0; i < 5; ++i)
        d.BitBtn2Click();
    d.show();
    QApplication::setActiveWindow(&d);
    // "01/02/2026" is 1 February day first but would be 2 January month first, so a wrong order
    // shows up. "28/02/2026" has no month-first reading at all.
    for (auto [edit, typed, date] : {std::tuple{d.DateTimePicker1, "01/02/2026", QDate(2026, 2, 1)},
                                     std::tuple{d.DateTimePicker2, "28/02/2026", QDate(2026, 2, 28)}}) {
        EXPECT_EQ(edit->displayFormat(), "dd/MM/yyyy");
        // Arriving by Tab selects the first section, so the typed text starts at the day.
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->date(), date) << typed;
    }
}

TEST_F(PayrollSetsForms, TheNamePageSaysHowLongANameMayBe)
{
    for (const bool eng : {false, true}) {
        MainForm()->Eng = eng;
        TSkepDlg d(nullptr);
        EXPECT_EQ(d.MaxLengthLabel->text(), eng ? "At most 8 characters." : "Hoogstens 8 karakters.");
        // As a child of the first page, the label is shown and hidden together with it.
        EXPECT_EQ(d.MaxLengthLabel->parentWidget(), d.Pages[0]);
        EXPECT_EQ(d.Edit1->maxLength(), 8);
        if (!eng) {
            d.show();
            EXPECT_TRUE(QFileInfo::exists(renderToPng(d, "TSkepDlg-name.png")));
        }
    }
}

TEST_F(PayrollSetsForms, TheEnglishWizardNamesTheCompany)
{
    // Set before the dialog is built, which is when its texts are chosen. SetUp turns it off again
    // for the next test.
    MainForm()->Eng = true;
    TSkepDlg d(nullptr);
    EXPECT_EQ(d.windowTitle(), "Create a new company");
    EXPECT_EQ(QStringList(
                  {d.Label1->text(), d.Label2->text(), d.Label3->text(), d.Label4->text(), d.Label5->text()}),
              (QStringList{"Name of new company", "Example of a company name:  WAGE2019",
                           "Don't use any full stops or commas", "The company must not already exist",
                           "See the manual for more information about grouping employees into companies"}));
    EXPECT_EQ(d.OKBtn->text(), "OK");
    EXPECT_EQ(d.CancelBtn->text(), "Cancel");
    // This button keeps its Afrikaans text with Eng set.
    EXPECT_EQ(d.BitBtn2->text(), "Volgende");
}

TEST_F(PayrollSetsForms, ARefusedCharacterEmptiesTheName)
{
    // The refused character is not typed, and releasing its key empties the name.
    const std::tuple<const char*, const char*, int> cases[] = {{"LONE2005", "LONE2005", 0},
                                                               {"NINECHARS", "NINECHAR", 0},
                                                               {"PAY.2023", "2023", 1},
                                                               {"a/b", "b", 1},
                                                               {"PAY,", "", 1},
                                                               {"..", "", 2}};
    for (const auto& [typed, left, warned] : cases) {
        TestDialogs dlg;
        TSkepDlg d(nullptr);
        keyClicks(d.Edit1, QString::fromLatin1(typed));
        EXPECT_EQ(d.Edit1->text(), left) << typed;
        // QStringList(n, text) holds the text n times, so 0 expects no warning and ".." expects
        // two.
        EXPECT_EQ(dlg.texts(Dialogs::Kind::Warning), QStringList(warned, "Gebruik slegs A-Z en 0-9"))
            << typed;
    }
}

TEST_F(PayrollSetsForms, ANewPayrollOpensAndLogsInWithItsFirstPassword)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.path() + "/logo.bmp", "BMP"));
    {
        TestDialogs dlg;
        TSkepDlg d(nullptr);
        keyClicks(d.Edit1, "LONE2024");
        d.MaatskappyNo->setText("2001/123/07");
        d.BelastingTabelle->setCurrentText("Namibia");
        d.BetaalPeriode->setCurrentText("Maandeliks");
        // The answer is queued before the click, because the click runs the file dialog to its
        // end.
        dlg.expectOpenFile("Kies Firma Logo...", dir.path() + "/logo.bmp");
        d.SpeedButton3->click();
        EXPECT_FALSE(d.FirmaLogo->pixmap().isNull());
        d.DateTimePicker1->setDate(QDate(2024, 3, 1));
        d.DateTimePicker2->setDate(QDate(2024, 3, 31));
        d.Wagwoord->setText("Sout&Peper");
        // Differs from the first password only in the case of one letter, so the comparison has to
        // be case-sensitive.
        d.Edit2->setText("Sout&peper");
        d.Edit3->setText("Anna");
        // The handler is called directly: the wizard is still on its first page, where the button
        // is disabled and click() would do nothing.
        d.OKBtnClick();
        EXPECT_EQ(dlg.texts().last(), "Wagwoorde is nie dieselfde nie - stel eers reg!");
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The same dialog is used again: a refused attempt keeps what was entered, so correcting
        // one field is enough.
        d.Edit2->setText("Sout&Peper");
        d.OKBtnClick();
        EXPECT_EQ(dlg.texts().last(), "Nuwe stelsel is suksesvol geskep");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.StatusLabel->text(), "");
    }
    EXPECT_EQ(company("LONE2024", "MaatskappyNo").toString(), "2001/123/07");
    EXPECT_EQ(company("LONE2024", "BelastingTabelle").toString(), "Namibia");
    EXPECT_EQ(company("LONE2024", "BetaalPeriode").toString(), "Maandeliks");
    QFile bmp(dir.path() + "/logo.bmp");
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // The logo is stored as the exact bytes of the chosen file, not as a re-encoded picture.
    EXPECT_EQ(company("LONE2024", "FirmaLogo").toByteArray(), bmp.readAll());

    // Opened as every payroll is, with the first password.
    TestDialogs dlg;
    TOpenBoxdir box(nullptr);
    box.dataFolder = programFolder();
    box.rootFolder = dir.path();
    // The login dialog is replaced by a typed one, and the birthday list by a function that does
    // nothing, so no window waits for a user.
    box.runLogin = typedLogin("Sout&Peper");
    box.showBirthdays = [] {};
    const auto items = box.StelList->findItems("LONE2024", Qt::MatchExactly, 0);
    ASSERT_EQ(items.size(), 1);
    box.StelList->setCurrentItem(items.first());
    box.OpenBtn->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_EQ(MainForm()->Stelsel(), "LONE2024");
    // The name typed in Edit3 became the payroll's first user, and logging in raises the access
    // level from the 0 of SetUp to 5.
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
    EXPECT_EQ(AccessLevel, 5);

    // Every table of the data module opens, except the ones the next start brings (the upgrade
    // templates of the program folder and the Namibian codes) and the outside program's table.
    QStringList missing;
    // Failures are collected rather than stopping at the first, so one run names every table that
    // can't be opened.
    for (TTable* t : data.tables()) {
        try {
            t->Open();
            t->Close();
        } catch (const std::exception&) {
            missing << t->TableName();
        }
    }
    // Several table objects can stand for the same file, and its name should count once.
    missing.removeDuplicates();
    EXPECT_EQ(missing, (QStringList{"fingerprint.DB", "Firma2.DB", "Firma3.DB", "NamKodes.db"}));
}

TEST_F(PayrollSetsForms, TheSecondPayrollKeepsNoneOfTheFirstCompanysDetails)
{
    TestDialogs dlg;
    ASSERT_TRUE(runWizard("EERSTE", "1 Eerste Laan", "ABSA Bank", "een"));
    // Empty arguments type nothing and choose no bank, so any address or bank found in TWEEDE
    // could only have come from EERSTE.
    ASSERT_TRUE(runWizard("TWEEDE", "", "", "twee"));
    EXPECT_EQ(dlg.texts(), QStringList(2, "Nuwe stelsel is suksesvol geskep"));
    EXPECT_EQ(company("EERSTE", "Adreslyn1").toString(), "1 Eerste Laan");
    EXPECT_EQ(company("EERSTE", "Bankier").toString(), "ABSA Bank");
    // Invalid means null here, which is stricter than an empty text.
    EXPECT_FALSE(company("TWEEDE", "Adreslyn1").isValid());
    EXPECT_FALSE(company("TWEEDE", "Bankier").isValid());
    EXPECT_EQ(company("TWEEDE", "BPerDatum").toDate(), QDate(2024, 3, 1));
    // The wizard's values go into the new payroll only, never into the program folder's template.
    TTable firma;
    firma.SetDatabaseName(programFolder());
    firma.SetTableName("FIRMA.DB");
    firma.Open();
    EXPECT_TRUE(firma.IsEmpty());
}

TEST_F(PayrollSetsForms, ClearFotoAsksFirst)
{
    TestDialogs dlg;
    TSkepDlg d(nullptr);
    d.logo = "picture";
    d.FirmaLogo->setText("x");
    // The expected answer is queued before each click. No leaves the picture alone; Yes clears
    // both the stored bytes and the label that shows them.
    dlg.expect(Dialogs::Kind::Confirmation, "Is u seker ?", Dialogs::Answer::No);
    d.SpeedButton4->click();
    EXPECT_EQ(d.logo, "picture");
    dlg.expect(Dialogs::Kind::Confirmation, "Is u seker ?", Dialogs::Answer::Yes);
    d.SpeedButton4->click();
    EXPECT_TRUE(d.logo.isEmpty());
    EXPECT_EQ(d.FirmaLogo->text(), "");
}

// ---- the delete dialog ----

TEST_F(PayrollSetsForms, DeleteAsksThatPayrollsPasswordAndRemovesEverything)
{
    {
        TestDialogs dlg;
        ASSERT_TRUE(runWizard("WEG", "", "", "Weg123"));
    }
    // Another payroll, with its own user.
    QDir().mkpath(folder("BLY"));
    catalogue::createTable(folder("BLY"), "FIRMA.DB");
    catalogue::createTable(folder("BLY"), "WAGWOORD.DB");
    {
        TTable users;
        users.SetDatabaseName(folder("BLY"));
        users.SetTableName("WAGWOORD.DB");
        users.Open();
        users.Append();
        users.FieldByName("Gebruiker").SetAsString("Bert");
        // Stored as a hash, the form in which the login compares it; the plain text would not
        // match.
        users.FieldByName("Wagwoord").SetAsString(hashPassword("Bly123"));
        users.FieldByName("Toegang").SetAsInteger(5);
        users.Post();
    }
    // A file in a subfolder shows that the deletion goes down the whole tree and not just through
    // the payroll's tables.
    QDir().mkpath(folder("WEG/PDFPayslips"));
    QFile(folder("WEG/PDFPayslips/slip.pdf")).open(QIODevice::WriteOnly);

    MainForm()->Eng = false; // the dialog is English all the same
    // Built after both folders exist, as the list is read below without any call to refresh it.
    TUitwisDlg d;
    EXPECT_EQ(d.windowTitle(), "Select the company to delete");
    EXPECT_EQ(d.Label1->text(),
              "WARNING:  After the company is deleted, it can no longer be opened and all data will be lost");
    EXPECT_EQ(d.OKButton->text(), "Delete");
    EXPECT_EQ(d.CancelButton->text(), "Cancel");
    EXPECT_EQ(d.Panel1->text(), "WAARSKUWING");
    EXPECT_TRUE(d.ListBox2->isHidden());
    EXPECT_EQ(d.Timer1->interval(), 400);
    EXPECT_TRUE(d.Timer1->isActive());
    // Calling the handler directly avoids waiting for the 400 ms timer, and as no events are
    // processed between the calls, the timer can't add a flip of its own.
    d.Timer1Timer();
    EXPECT_TRUE(d.warningInverted());
    d.Timer1Timer();
    EXPECT_FALSE(d.warningInverted());

    QStringList listed;
    for (int i = 0; i < d.ListBox1->count(); ++i)
        listed << d.ListBox1->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"BLY", "WEG"}));
    EXPECT_FALSE(d.OKButton->isEnabled());
    // Row 1 is WEG in the order checked above. Delete stays disabled until a company is selected.
    d.ListBox1->setCurrentRow(1);
    EXPECT_TRUE(d.OKButton->isEnabled());

    {
        // Another payroll's password does not confirm the deletion.
        TestDialogs dlg;
        // This password is right for BLY, so the refusal shows that the login is checked against
        // the users of the selected payroll.
        d.runLogin = typedLogin("Bly123");
        dlg.expect(Dialogs::Kind::Warning, "Delete 'WEG' permanently?", Dialogs::Answer::Yes);
        d.OKButton->click();
        EXPECT_EQ(dlg.texts().last(), "Ongeldige wagwoord");
        EXPECT_TRUE(QFileInfo::exists(folder("WEG/PDFPayslips/slip.pdf")));
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    TestDialogs dlg;
    // The refused attempt left the dialog open with WEG still selected, so only the login has to
    // change.
    d.runLogin = typedLogin("Weg123");
    dlg.expect(Dialogs::Kind::Warning, "Delete 'WEG' permanently?", Dialogs::Answer::Yes);
    d.OKButton->click();
    EXPECT_EQ(dlg.texts().last(), "'WEG' was successfully deleted");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(folder("WEG")));
    EXPECT_TRUE(QFileInfo::exists(folder("BLY/FIRMA.DB")));
    EXPECT_FALSE(data.Tablewagwd.Active());
}

TEST_F(PayrollSetsForms, AFolderWithoutUsersCannotBeDeleted)
{
    QDir().mkpath(folder("Ander"));
    // Opening for writing creates the file empty, and the temporary QFile closes it at once. The
    // folder then holds no password table to check a login against.
    QFile(folder("Ander/notas.txt")).open(QIODevice::WriteOnly);
    TestDialogs dlg;
    TUitwisDlg d;
    d.runLogin = typedLogin("tilpad");
    // The new program folder has just this one subfolder, so it is row 0; the list takes in
    // folders that hold no payroll tables.
    d.ListBox1->setCurrentRow(0);
    // The question is answered with Yes, so it is the step after the confirmation that has to stop
    // the deletion, with one error and the file left in place.
    dlg.expect(Dialogs::Kind::Warning, "Delete 'Ander' permanently?", Dialogs::Answer::Yes);
    d.OKButton->click();
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder("Ander/notas.txt")));
}

} // namespace
