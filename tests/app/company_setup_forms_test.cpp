/*
 * Drives the setup dialog against real tables and settings files in a temporary folder, then reads
 * the results back from disk rather than from the dialog. The fixture builds the tables, hands the
 * data module to the dialog and collects messages in a scripted dialog object, where an expected
 * answer is queued before the click that asks for it. Opening the dialog opens the tables and
 * fills the boxes; closing it writes the settings files. A derived fixture adds a local SMTP peer
 * for the test messages. Several tests put the dialog in an inner block, so that it is gone before
 * the files or tables are checked.
 */
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/forms/TTabbedOpstelDlg.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "payroll_builder.h"
#include "peers.h"
#include "platform/system/secret_store.h"
#include "platform/table/table.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

// The mail peer accepts this pair as its login, and the settings test stores the same pair in the
// custom e-mail file.
const QString User = QStringLiteral("clerk@plaas.test");
const QString Password = QStringLiteral("Kw4-secret pass");

// A payroll folder with the tables the dialog opens (one company record, one creator record),
// the shared codes beside the program file, and the data module pointed at the payroll.
class CompanySetupFormsTest : public ::testing::Test
{
  protected:
    // Members are built in the order they are declared, so the folder must stay first: the two
    // paths and the key file are derived from it. It is also destroyed last, after the data module
    // and the secret store.
    QTemporaryDir dir;
    QString payroll = dir.filePath("Plaas");
    QString program = dir.filePath("program");
    sys::SecretStore secrets{dir.filePath("keys/secret.key")};
    TestDialogs dlg;
    TFormdata data;
    ProgramGlobals globals;

    void SetUp() override
    {
        // The first two tables get one record each, because the dialog's boxes are compared with
        // these values and firma() reads the record a fresh table stands on.
        PayrollBuilder tables(payroll);
        tables
            .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"},
                                 {"Adreslyn1", "12"},
                                 {"Adreslyn2", "Kerkstraat"},
                                 {"Diplomatic", "N"},
                                 {"Bankier", "Nedbank"}}})
            .table("SKEPPER.DB", {{{"Adreslyn1", "Posbus 5"}, {"Adreslyn2", "Worcester"}}});
        // These tables get no rows; the dialog opens them too, so they have to exist before it is
        // built.
        for (const char* t : {"SKULD1.DB", "AANSTEL.DB", "BSTAAT.DB", "BANK.DB", "ATProjek.DB", "ATAktiw.DB",
                              "REKENING.DB", "PERIODES.DB"})
            tables.table(t);
        // The codes go into the program folder, not the payroll. The raw-table list spells this
        // file "Kodes.db", which matters where file names are case-sensitive.
        PayrollBuilder(program).table("KODES.DB", {}, "Kodes.db");
        // The data module is a member of the fixture, so it outlives each dialog a test creates,
        // and the tests can look at its tables after the dialog is gone.
        SetFormdata(&data);
        data.setDatabaseName(payroll);
        // The language is a global flag that some tests switch to false, so it is set again before
        // each test.
        MainForm()->Eng = true;
    }
    void TearDown() override
    {
        // Tables are closed here because the temporary folder removes its files when the fixture's
        // members are destroyed, which happens after this call.
        data.closeAll();
    }

    QString firma(const QString& field) const
    {
        // A separate table object is opened on the file, so the result is what has been stored. An
        // edit still pending in the dialog's own table does not show up, which the "Done" test
        // relies on.
        TTable t;
        t.SetDatabaseName(payroll);
        t.SetTableName("FIRMA.DB");
        t.Open();
        return t.FieldByName(field).AsString();
    }
    QByteArray logo() const
    {
        // Like firma(), this reads through its own table, but returns the raw bytes, so a logo can
        // be compared byte for byte with the picture file. Empty means no logo is stored.
        TTable t;
        t.SetDatabaseName(payroll);
        t.SetTableName("FIRMA.DB");
        t.Open();
        return t.FieldByName("FirmaLogo").AsBlob();
    }

    std::unique_ptr<TTabbedOpstelDlg> openDialog()
    {
        // The caller holds the only owner. Letting it go out of scope destroys the dialog, and
        // that is the moment some tests wait for before they look at the tables.
        return std::make_unique<TTabbedOpstelDlg>(nullptr, program, secrets);
    }

    void put(const QString& name, const QByteArray& bytes) const { putBytes(program + '/' + name, bytes); }
    QByteArray bytes(const QString& name) const { return fileBytes(program + '/' + name); }
    // The file without its password line, and the password it stores, opened.
    QByteArray withoutPassword(const QString& name, QString* password) const
    {
        // The password is compared in its opened form and the other lines as bytes, so the tests
        // do not depend on what the protected text looks like.
        QByteArrayList kept;
        // Splitting at the line feed leaves the carriage return on each piece, so joining restores
        // the original line ends. "[Email]\r\nPassword=abc\r\n" gives "[Email]\r",
        // "Password=abc\r" and an empty last piece; without the middle one the result is
        // "[Email]\r\n". The 9 is the length of "Password=", and trimmed() drops the carriage
        // return from the value. With no such line, *password stays as the caller set it.
        for (const QByteArray& line : bytes(name).split('\n')) {
            if (line.startsWith("Password="))
                *password = secrets.unprotect(QString::fromLatin1(line.mid(9).trimmed()));
            else
                kept << line;
        }
        return kept.join('\n');
    }
    // Sorted by name, so the result can be compared with a fixed list. "Installation.ini" is
    // included when a test has put it there.
    QStringList settingsFiles() const { return QDir(program).entryList({"*.ini"}, QDir::Files, QDir::Name); }
};

// ---- captions ----

TEST_F(CompanySetupFormsTest, CaptionsInEnglishAndAfrikaans)
{
    {
        // The inner block ends this dialog before the language flag changes, so the English and
        // Afrikaans captions come from two separate dialogs.
        auto d = openDialog();
        EXPECT_EQ(d->windowTitle(), "Setup");
        QStringList tabs;
        for (int i = 0; i < d->PageControl1->count(); ++i)
            tabs << d->PageControl1->tabText(i);
        EXPECT_EQ(tabs, (QStringList{"Company", "E-Mail Setup", "Upload Setup", "Tables"}));
        EXPECT_EQ(d->CompanyPages->tabText(0), "Mandatory Fields");
        EXPECT_EQ(d->CompanyPages->tabText(1), "Rest Of Fields");
        EXPECT_EQ(d->EmailPages->tabText(0), "Gmail");
        EXPECT_EQ(d->EmailPages->tabText(1), "Custom Email");
        EXPECT_EQ(d->EmailPages->tabText(2), "Setup");
        EXPECT_EQ(d->LabelFirmaNaam->text(), "Company name");
        EXPECT_EQ(d->LabelLBSnommer->text(), "PAYE number");
        EXPECT_EQ(d->LabelBankier->text(), "Company Bank");
        EXPECT_EQ(d->BrowseFotoBtn->text(), "Browse photo");
        EXPECT_EQ(d->ClearFotoBtn->text(), "Clear photo");
        EXPECT_EQ(d->DoneBtn->text(), "Done");
        EXPECT_TRUE(d->CustomTlsHint->text().contains("TLS 1.2"));
        // renderToPng returns the path of the picture it writes, so the check proves the page
        // could be drawn and saved, not what it looks like.
        EXPECT_TRUE(QFileInfo::exists(renderToPng(*d, "TTabbedOpstelDlg.png")));
        d->CompanyPages->setCurrentIndex(1);
        EXPECT_TRUE(QFileInfo::exists(renderToPng(*d, "TTabbedOpstelDlg-rest.png")));
        d->PageControl1->setCurrentIndex(1);
        d->EmailPages->setCurrentIndex(1);
        EXPECT_TRUE(QFileInfo::exists(renderToPng(*d, "TTabbedOpstelDlg-mail.png")));
    }
    // The captions below are read from a dialog built after the switch; a dialog that is already
    // open is not covered. The e-mail tab reads the same in both languages.
    MainForm()->Eng = false;
    auto d = openDialog();
    EXPECT_EQ(d->windowTitle(), "OPSTELLING");
    EXPECT_EQ(d->PageControl1->tabText(0), "Firma");
    EXPECT_EQ(d->PageControl1->tabText(1), "E-Mail Setup");
    EXPECT_EQ(d->LabelFirmaNaam->text(), "2010:Naam van onderneming");
    EXPECT_EQ(d->LabelDiplomatic->text(), "2037 Diplomatieke vrywaring");
    EXPECT_EQ(d->BrowseFotoBtn->text(), "Browse Foto");
    EXPECT_EQ(d->ClearFotoBtn->text(), "Maak foto skoon");
}

TEST_F(CompanySetupFormsTest, HelpTextsToggleAndLinksOpenTheInstallationsAddresses)
{
    // The link text and both addresses come from this file, so it is written before the dialog is
    // built.
    put("Installation.ini",
        "[Setup]\r\nIndustryCodesText=www.stats.test\r\n"
        "IndustryCodesPage=https://www.stats.test/sic\r\nTutorialVideo=https://video.test/mail\r\n");
    auto d = openDialog();
    QStringList opened;
    // Replacing the hook collects the addresses in a list, so no browser is started.
    d->OpenUrl = [&](const QString& address) { opened << address; };
    EXPECT_TRUE(d->IndustryCodesLink->text().contains("www.stats.test"));
    d->IndustryCodesClick();
    d->TutorialClick();
    EXPECT_EQ(opened, (QStringList{"https://www.stats.test/sic", "https://video.test/mail"}));

    const struct
    {
        QPushButton* button;
        QWidget* help;
    } cases[] = {
        {d->InfoBtn, d->DiplomaticHelp}, {d->GmailHelpBtn, d->GmailHelp}, {d->CustomHelpBtn, d->CustomHelp}};
    for (const auto& c : cases) {
        // The dialog is never shown here, so isVisible() would be false throughout.
        // isVisibleTo(page) tells whether the help would appear once its page does, which is what
        // the buttons toggle.
        QWidget* page = c.help->parentWidget();
        EXPECT_FALSE(c.help->isVisibleTo(page));
        c.button->click();
        EXPECT_TRUE(c.help->isVisibleTo(page)) << c.button->text().toStdString();
        c.button->click();
        EXPECT_FALSE(c.help->isVisibleTo(page));
    }
    EXPECT_TRUE(d->DiplomaticHelp->toPlainText().startsWith("HULP SKERM"));
    EXPECT_TRUE(d->DiplomaticHelp->toPlainText().contains("Sien werknemersbelasting IRP 10(a)"));
}

// ---- the company record and the creator's address ----

TEST_F(CompanySetupFormsTest, BoxesShowTheCompanyAndTheCreatorsAddressAndTablesCloseAfterwards)
{
    {
        auto d = openDialog();
        const struct
        {
            TDBEdit* box;
            QString shown;
        } cases[] = {
            {d->DBEditFirmaNaam, "Plaas Boerdery"},   {d->DBEditAdreslyn1, "12"},
            {d->DBEditAdreslyn2, "Kerkstraat"},       {d->DBEditSkepperAdreslyn1, "Posbus 5"},
            {d->DBEditSkepperAdreslyn2, "Worcester"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.box->text(), c.shown) << c.box->DataField().toStdString();
        // The two combo boxes are checked apart from the table above because they offer
        // currentText() instead of text().
        EXPECT_EQ(d->DBComboDiplomatic->currentText(), "N");
        EXPECT_EQ(d->DBComboBankier->currentText(), "Nedbank");
        EXPECT_FALSE(d->DBEditFirmaNaam->isReadOnly()) << "the company name is typed here";
        // The tables are checked while the dialog lives; the same objects are looked at again
        // after the block.
        for (TTable* t :
             {&data.Tablemagt, &data.Table18, &data.Table43, &data.Table45, &data.Table12, &data.Table16,
              &data.Table7, &data.Table50, &data.Table51, &data.Table1, &data.Table6})
            EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
        EXPECT_EQ(data.Table43.DatabaseName(), program) << "the codes lie beside the program file";
    }
    // Destroying the dialog has closed the tables and pointed the codes table back at the payroll,
    // so its stay in the program folder lasts no longer than the dialog.
    EXPECT_FALSE(data.Tablemagt.Active());
    EXPECT_FALSE(data.Table43.Active());
    EXPECT_EQ(data.Table43.DatabaseName(), payroll);
    EXPECT_TRUE(dlg.messages().isEmpty()) << dlg.texts().join('\n').toStdString();
}

// The employer's name is typed in "Company Information" with the keyboard; "Done" with the edit
// not yet stored asks: Yes stores it, No drops it, Cancel keeps the dialog open on the edit.
TEST_F(CompanySetupFormsTest, TheCompanyNameIsTypedHereAndDoneAsksToStoreUnsavedEdits)
{
    const QString question = "The changes have not been stored. Store them?";
    // The three cases share one company record, so their order matters: Yes comes last because it
    // changes the stored name, while Cancel and No both expect the first name to be still there.
    const struct
    {
        Dialogs::Answer answer;
        const char* stored;
        bool open; // the dialog after "Done"
    } cases[] = {{Dialogs::Answer::Cancel, "Plaas Boerdery", true},
                 {Dialogs::Answer::No, "Plaas Boerdery", false},
                 {Dialogs::Answer::Yes, "Velder Boerdery (Edms) Bpk", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Dialogs::answerName(c.answer).toStdString());
        auto d = openDialog();
        d->show();
        // Keys and focus need a window that is really on the screen, so the case stops here if it
        // does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->DBEditFirmaNaam->setFocus();
        // With the old name selected, the first key replaces it; otherwise the typed text would be
        // added to "Plaas Boerdery".
        d->DBEditFirmaNaam->selectAll();
        QTest::keyClicks(d->DBEditFirmaNaam, "Velder Boerdery (Edms) Bpk");
        if (c.answer == Dialogs::Answer::Yes)
            renderToPng(*d, "company_setup_name_typed.png");
        // The answer is queued first, because the question comes up while the click is still being
        // handled.
        dlg.expect(Dialogs::Kind::Confirmation, question, c.answer);
        QTest::mouseClick(d->DoneBtn, Qt::LeftButton);
        EXPECT_EQ(d->isVisible(), c.open);
        EXPECT_EQ(firma("FirmaNaam"), c.stored);
        // After Cancel the edit is still pending, so a second "Done" asks again. Answering No
        // drops it and leaves the record unchanged for the next case.
        if (c.open) {
            dlg.expect(Dialogs::Kind::Confirmation, question, Dialogs::Answer::No);
            d->DoneBtn->click();
            EXPECT_FALSE(d->isVisible());
        }
    }
    // Nothing typed: "Done" closes without a question.
    auto d = openDialog();
    d->show();
    d->DoneBtn->click();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(CompanySetupFormsTest, TheLogoIsLoadedFromAPictureAndClearedAfterAYes)
{
    // Width and height differ, so the size check further down would notice if they were swapped.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    put("logo.png", png);
    put("notes.txt", "not a picture");

    MainForm()->Eng = false;
    auto d = openDialog();
    // A file that is no picture is reported and must leave the stored logo empty.
    dlg.expectOpenFile("Kies Firma Logo...", program + "/notes.txt");
    d->BrowseFotoClick();
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error),
              QStringList{"Die lêer \"" + program + "/notes.txt\" is nie 'n prent nie."});
    EXPECT_TRUE(logo().isEmpty());

    dlg.expectOpenFile("Kies Firma Logo...", program + "/logo.png");
    d->BrowseFotoClick();
    // The record holds exactly the bytes of the file, so the picture is not encoded again on its
    // way into the table.
    EXPECT_EQ(logo(), png);
    EXPECT_EQ(d->DBImageFirmaLogo->Picture().size(), QSize(4, 3));

    // The empty path stands for a closed file dialog. The logo comparison after the No below
    // covers this step as well: neither may touch the stored picture.
    dlg.expectOpenFile("Kies Firma Logo...", ""); // cancelled
    d->BrowseFotoClick();
    dlg.expect(Dialogs::Kind::Confirmation, "Is u seker ?", Dialogs::Answer::No);
    d->ClearFotoClick();
    EXPECT_EQ(logo(), png);
    dlg.expect(Dialogs::Kind::Confirmation, "Is u seker ?", Dialogs::Answer::Yes);
    d->ClearFotoClick();
    EXPECT_TRUE(logo().isEmpty());
    EXPECT_TRUE(d->DBImageFirmaLogo->Picture().isNull());
}

// ---- the settings files ----

TEST_F(CompanySetupFormsTest, OpeningAndClosingUnchangedRewritesTheSameSettings)
{
    // These texts already have the key order and line ends that the dialog writes, so an unchanged
    // round trip can be checked byte for byte.
    const QByteArray upload = "[Upload]\r\nFolder=Plaas Boerdery\r\n";
    const QByteArray method = "[Email]\r\nMethod=1\r\n";
    const QByteArray emails = "[Email]\r\nUIF=uif@labour.test\r\nVelderLone=support@velder.test\r\n";
    put("Upload.ini", upload);
    put("Method.ini", method);
    put("Emails.ini", emails);
    put("Gmail.ini", "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=" +
                         secrets.protect("app pass 1").toLatin1() + "\r\n");
    // "Method" means different things in the two files. Here it is the row of the TLS box, where 2
    // shows as "sslvTLSv1_2"; in "Method.ini" it is the row of the e-mail method box, where 1
    // shows as "Custom Email".
    put("CoustomEmail.ini",
        "[Email]\r\nServer=mail.plaas.test\r\nPort=587\r\nMethod=2\r\nUsername=" + User.toLatin1() +
            "\r\nPassword=" + secrets.protect(Password).toLatin1() + "\r\n");

    {
        auto d = openDialog();
        EXPECT_EQ(d->EmailMethod->currentText(), "Custom Email");
        EXPECT_EQ(d->CustomTls->currentText(), "sslvTLSv1_2");
        EXPECT_EQ(d->GmailPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->CustomPassword->echoMode(), QLineEdit::Password);
        d->DoneBtn->click();
    }

    EXPECT_EQ(bytes("Upload.ini"), upload);
    EXPECT_EQ(bytes("Method.ini"), method);
    EXPECT_EQ(bytes("Emails.ini"), emails);
    // The password lines are taken out and opened with the fixture's key; what remains must equal
    // the text put in above.
    QString gmail, custom;
    EXPECT_EQ(withoutPassword("Gmail.ini", &gmail), "[Email]\r\nUsername=clerk@gmail.test\r\n");
    EXPECT_EQ(gmail, "app pass 1");
    EXPECT_EQ(withoutPassword("CoustomEmail.ini", &custom),
              "[Email]\r\nServer=mail.plaas.test\r\nPort=587\r\nMethod=2\r\nUsername=" + User.toLatin1() +
                  "\r\n");
    EXPECT_EQ(custom, Password);
}

TEST_F(CompanySetupFormsTest, WithoutSettingsClosingWritesAllFiveWithTheirDefaults)
{
    // With no "Emails.ini" yet, its two addresses come from the [Mail] section of this file.
    put("Installation.ini", "[Mail]\r\nUIF=uif@labour.test\r\nVelderLone=support@velder.test\r\n");
    {
        auto d = openDialog();
        // No row is chosen when "Method.ini" is missing, and that -1 is saved as it is. The TLS
        // box differs: its default is saved as 0.
        EXPECT_EQ(d->EmailMethod->currentIndex(), -1);
        d->close(); // the window's close button
    }
    // Six names are expected: the five files written at closing and "Installation.ini" from above.
    EXPECT_EQ(settingsFiles(), (QStringList{"CoustomEmail.ini", "Emails.ini", "Gmail.ini", "Installation.ini",
                                            "Method.ini", "Upload.ini"}));
    EXPECT_EQ(bytes("Upload.ini"), "[Upload]\r\nFolder=\r\n");
    EXPECT_EQ(bytes("Method.ini"), "[Email]\r\nMethod=-1\r\n");
    EXPECT_EQ(bytes("Emails.ini"), "[Email]\r\nUIF=uif@labour.test\r\nVelderLone=support@velder.test\r\n");
    // An empty password is written as an empty value, not as a protected one.
    EXPECT_EQ(bytes("Gmail.ini"), "[Email]\r\nUsername=\r\nPassword=\r\n");
    EXPECT_EQ(bytes("CoustomEmail.ini"),
              "[Email]\r\nServer=\r\nPort=\r\nMethod=0\r\nUsername=\r\nPassword=\r\n");
}

TEST_F(CompanySetupFormsTest, APlainPasswordOfAnEarlierVersionIsStoredProtectedAfterClosing)
{
    // The value is not in protected form, yet the dialog must accept it as the password instead of
    // reporting it.
    put("Gmail.ini", "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=old plain\r\n");
    {
        auto d = openDialog();
        EXPECT_EQ(d->GmailPassword->text(), "old plain");
        // text() returns the real password, while displayText() returns what the box paints, which
        // must be masked.
        EXPECT_NE(d->GmailPassword->displayText(), "old plain");
        d->UploadFolder->setText("Nuwe Plaas");
        // Row 0 of the e-mail method box is expected back below as "Method=0".
        d->EmailMethod->setCurrentIndex(0);
        d->DoneBtn->click();
    }
    EXPECT_FALSE(bytes("Gmail.ini").contains("old plain"));
    QString gmail;
    EXPECT_EQ(withoutPassword("Gmail.ini", &gmail), "[Email]\r\nUsername=clerk@gmail.test\r\n");
    // Together with the check that the plain text is gone, this shows that the password was
    // converted and not lost.
    EXPECT_EQ(gmail, "old plain");
    EXPECT_EQ(bytes("Upload.ini"), "[Upload]\r\nFolder=Nuwe Plaas\r\n");
    EXPECT_EQ(bytes("Method.ini"), "[Email]\r\nMethod=0\r\n");
}

TEST_F(CompanySetupFormsTest, ASettingsFileThatCannotBeWrittenIsReportedAtClosing)
{
    // A folder of that name cannot be opened as a file for writing. mkpath also creates the
    // program folder if needed, so the other files can still be written.
    ASSERT_TRUE(QDir().mkpath(program + "/Method.ini")); // a folder where the file should be
    {
        auto d = openDialog();
        d->DoneBtn->click();
    }
    // Exactly one error is expected, and the test stops otherwise, since the next line reads the
    // first entry.
    ASSERT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dlg.texts(Dialogs::Kind::Error)[0].contains("Method.ini"))
        << dlg.texts().join('\n').toStdString();
    EXPECT_EQ(bytes("Upload.ini"), "[Upload]\r\nFolder=\r\n") << "written before it";
    EXPECT_EQ(bytes("Emails.ini"), "[Email]\r\nUIF=\r\nVelderLone=\r\n") << "and the ones after it";
    EXPECT_EQ(bytes("Gmail.ini"), "[Email]\r\nUsername=\r\nPassword=\r\n");
    EXPECT_EQ(bytes("CoustomEmail.ini"),
              "[Email]\r\nServer=\r\nPort=\r\nMethod=0\r\nUsername=\r\nPassword=\r\n");
}

// ---- the test messages ----

class CompanySetupTestMailTest : public CompanySetupFormsTest
{
  protected:
    // Held by pointer because the peer can be made only in SetUp(), once the base fixture is
    // ready.
    std::unique_ptr<SmtpPeer> peer;

    void SetUp() override
    {
        CompanySetupFormsTest::SetUp();
        peer = std::make_unique<SmtpPeer>(dir.filePath("received"), User, Password);
    }
    // Ports travel as text here, both in the Gmail route and in the custom port box.
    QString port() const { return QString::number(peer->port); }

    std::unique_ptr<TTabbedOpstelDlg> openOnPeer()
    {
        auto d = openDialog();
        // Gmail's server is not typed in a box, so its route is turned to the local peer here. For
        // custom mail the host and port come from the boxes, and only the certificate file is
        // needed so that the peer's test certificate is accepted.
        d->Route.Gmail.host = "localhost";
        d->Route.Gmail.port = port();
        d->Route.Gmail.tls.caFile = TestCertificates::get().caFile;
        d->Route.CustomCaFile = TestCertificates::get().caFile;
        return d;
    }
    void typeCustom(TTabbedOpstelDlg& d, const QString& portText, const QString& user) const
    {
        // Port and user are parameters because the failure cases vary them; the host, TLS row and
        // password stay valid, so a refusal can be traced to the varied value.
        d.CustomServer->setText("localhost");
        d.CustomPort->setText(portText);
        d.CustomTls->setCurrentIndex(0);
        d.CustomUsername->setText(user);
        d.CustomPassword->setText(Password);
    }
    void expectTestMessage(int n) const
    {
        // Messages are numbered from 1 in the order they arrive. Login, sender and sole recipient
        // must be the same address: the account writes to itself.
        const QJsonObject m = peer->message(n);
        EXPECT_TRUE(m["tls"].toBool());
        EXPECT_EQ(m["login"].toString(), User);
        EXPECT_EQ(m["mail_from"].toString(), User);
        EXPECT_EQ(m["rcpt_tos"].toArray(), QJsonArray{User});
        EXPECT_EQ(m["subject"].toString(), "Test Email from Velder Lone");
        EXPECT_EQ(m["body"].toString(), "This is a Test Email sent from Velder Lone");
        EXPECT_TRUE(m["attachments"].toArray().isEmpty());
    }
};

TEST_F(CompanySetupTestMailTest, BothTestButtonsSendFromTheBoxesToTheAccountsOwnAddress)
{
    // The saved files hold other values: the boxes count.
    put("CoustomEmail.ini",
        "[Email]\r\nServer=mail.elders.test\r\nPort=25\r\nUsername=ander@elders.test\r\n");
    auto d = openOnPeer();
    typeCustom(*d, port(), User);
    d->CustomTestBtn->click();
    ASSERT_EQ(peer->received().size(), 1);
    expectTestMessage(1);

    // The second message goes through the Gmail boxes and the redirected route, but must look the
    // same as the first at the peer.
    d->GmailUsername->setText(User);
    d->GmailPassword->setText(Password);
    d->GmailTestBtn->click();
    ASSERT_EQ(peer->received().size(), 2);
    expectTestMessage(2);
    EXPECT_EQ(dlg.texts(), (QStringList{"Sent Test Email.", "Sent Test Email."}));
    // The peer's own log must show an encrypted and accepted login for each entry, so a failed
    // first try followed by a good one would be noticed.
    for (const QString& e : peer->events())
        EXPECT_TRUE(e.contains("tls=1 ok=1")) << e.toStdString();
}

TEST_F(CompanySetupTestMailTest, BadPortOrNoAddressShowsDidntSendAndSendsNothing)
{
    auto d = openOnPeer();
    // Three ports are unusable: 70000 is above the highest port number 65535, "58a" is not a
    // number, and one is empty. The last case has the peer's real port but no address.
    const struct
    {
        QString port;
        QString user;
    } cases[] = {{"70000", User}, {"58a", User}, {"", User}, {port(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString() + " / " + c.user.toStdString());
        typeCustom(*d, c.port, c.user);
        d->CustomTestBtn->click();
    }
    d->GmailUsername->setText("");
    d->GmailPassword->setText(Password);
    d->GmailTestBtn->click();
    // Four custom attempts and one Gmail attempt make five messages.
    EXPECT_EQ(dlg.texts(), QStringList(5, "Didnt send."));
    EXPECT_TRUE(peer->received().isEmpty());
    // An empty event log goes further than an empty mailbox: the attempts left no trace at the
    // peer at all.
    EXPECT_TRUE(peer->events().isEmpty()) << peer->events().join('\n').toStdString();
}

// ---- the raw-table editor ----

TEST_F(CompanySetupFormsTest, TheRawTableEditorOpensOnlyWithItsPasswordAndLocksAgain)
{
    // Locked means all of these together: the flag is off, the grid is read-only, the list and
    // navigator are disabled, and no table is selected.
    auto locked = [](TTabbedOpstelDlg& d) {
        return !d.TablesUnlocked() && d.DBGridTables->ReadOnly() && !d.TableList->isEnabled() &&
               !d.DBNavigatorTables->isEnabled() && d.TableList->currentRow() == -1;
    };
    {
        auto d = openDialog();
        EXPECT_TRUE(locked(*d));
        // This differs from the accepted password only in case. The second prompt gets no text at
        // all, as when the user cancels.
        dlg.expectPassword("Enter password:", QString("vorkbal"));
        d->RedigeerClick();
        dlg.expectPassword("Enter password:", std::nullopt);
        d->RedigeerClick();
        EXPECT_TRUE(locked(*d));
        // Both entries are the password prompts themselves, so no error message was added.
        ASSERT_EQ(dlg.messages().size(), 2) << "a wrong password says nothing";
        EXPECT_EQ(dlg.messages()[0].caption, "Password Dialog");
        EXPECT_EQ(dlg.messages()[0].prompt, ScriptedDialogs::Prompt::Password);

        dlg.expectPassword("Enter password:", QString("VORKBAL"));
        d->RedigeerClick();
        EXPECT_TRUE(d->TablesUnlocked());
        EXPECT_TRUE(d->TableList->isEnabled());
        EXPECT_TRUE(d->DBNavigatorTables->isEnabled());
        EXPECT_FALSE(d->DBGridTables->ReadOnly());

        // Rows count from 0 in the list's order: Rekening, Periodes, BStaat, Aanstel, Firma.
        d->TableList->setCurrentRow(4); // "Firma"
        EXPECT_EQ(d->TableList->currentItem()->text(), "Firma");
        EXPECT_EQ(d->DBGridTables->DataSource(), &data.DataSource1);
        QAbstractItemModel* grid = d->DBGridTables->model();
        // The column is found by its header, so the test does not depend on the order of fields.
        // If the header is missing, the loop ends at columnCount() and the assertion stops the
        // test before that index is used.
        int column = 0;
        while (column < grid->columnCount() &&
               grid->headerData(column, Qt::Horizontal).toString() != "Bankier")
            ++column;
        ASSERT_LT(column, grid->columnCount());
        EXPECT_TRUE(grid->setData(grid->index(0, column), "ABSA"));
        // The edit is posted so that firma(), which reads the file through its own table, can see
        // it.
        data.Tablemagt.Post();
        EXPECT_EQ(firma("Bankier"), "ABSA");

        // The focus goes from the notebook to the top bar.
        d->show();
        // Focus moves only in an active window, and the pending events must be handled before the
        // focus widget can be checked.
        d->activateWindow();
        d->PageControl1->setCurrentIndex(3);
        d->TableList->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), d->TableList);
        EXPECT_TRUE(d->TablesUnlocked()) << "moving within the notebook keeps it open";
        // "Done" lies outside the notebook, so giving it the focus is enough to lock the editor;
        // it is not clicked here.
        d->DoneBtn->setFocus();
        EXPECT_TRUE(locked(*d));
        // The model kept from before must refuse the edit too, so the lock holds beneath the
        // grid's own display.
        EXPECT_FALSE(grid->setData(grid->index(0, column), "Investec"));
        EXPECT_EQ(firma("Bankier"), "ABSA");

        // Unlocked once more on purpose: the dialog is closed in this state, and the new one below
        // must still start locked.
        dlg.expectPassword("Enter password:", QString("VORKBAL"));
        d->RedigeerClick();
        EXPECT_TRUE(d->TablesUnlocked());
        d->DoneBtn->click();
    }
    auto d = openDialog();
    EXPECT_TRUE(locked(*d));
}

} // namespace
