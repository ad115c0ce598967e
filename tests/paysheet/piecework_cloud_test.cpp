/*
 * Drives the piece-work import form against a local FTP peer and checks its dialogs, its list and
 * the paysheet rows it leaves, then tests the upload server settings file by itself. The fixture
 * lays out the payroll tables and the client's folder on the server. A test normally writes the
 * server's log, starts the peer, which also writes the settings with its port, and only then shows
 * the form, because the list is loaded on showing. The form works on the shared formdata, while
 * results are read back through separate tables and from the files on disk.
 */
#include <chrono>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "mail/upload_server.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/forms/TFormVelderBoerPiecework.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/piecework_exchange.h"
#include "peers.h"
#include "platform/system/ini_file.h"
#include "platform/system/secret_store.h"
#include "platform/ui/render.h"
#include "test_files.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
const QString User = QStringLiteral("boer-upload");
const QString Password = QStringLiteral("Stuk werk 9");
const QString LogName = QStringLiteral("Plaas_3_BoerLogFile.txt");

// The payroll "Plaas" in period 3 with employees 12 and 14, and the upload server's client
// folder "client1" below public_html/velder.example/clientuploads, served over TLS.
class PieceWorkCloud : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        // The base comes first: the steps below already use its folder, payroll and formdata.
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = false;
        // The settings and UploadFolder.txt are written into this same folder, so the program
        // folder must point here before a form is shown.
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        // Together with the payroll name this fixes the names the form asks for: "Plaas" and
        // period 3 give Plaas_3_BoerLogFile.txt, the value of LogName.
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        QList<Row> rows;
        for (int number : {12, 14})
            rows << Row{{"Nommer", number}, {"Naam", QString("Werker %1").arg(number)}, {"Betaal", "Betaal"},
                        {"Beskr3", "Lyn 3"}, {"Hoev3", 5}, {"Tarief3", 2}};
        PayrollBuilder(payroll()).table("BSTAAT.DB", rows);
        // Opened only after the builder has written BSTAAT.DB, and before the cache below, which
        // is filled from Table1.
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12, &formdata.Table16})
            t->Open();
        AccountSetupCache.Fill(formdata.Table1);
        // The first line alone names the client's folder; the second is there to show that further
        // text does not become part of the path.
        putBytes(dir.filePath("UploadFolder.txt"), "client1\r\nsecond line\r\n");
        putBytes(client("Plaas_3_Stukwerk.txt"), "12,3,Lemons bin,40,6.50\r\n14,3,Navels bin,20,7\r\n");
    }
    void TearDown() override
    {
        // The cache is global and was filled from this fixture's table, so it is emptied before
        // the base takes the payroll down and the next test starts.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    QString client(const QString& name) const
    {
        return home.filePath("public_html/velder.example/clientuploads/client1/" + name);
    }
    void serverLog(const QByteArray& lines) { putBytes(client(LogName), lines); }
    // The port is known only once the peer exists, so the settings are written after it. They
    // leave Security out, which asks for TLS even when the peer is started without it.
    void startServer(bool tls = true)
    {
        peer = std::make_unique<FtpPeer>(home.path(), User, Password, tls);
        writeSettings(peer->port);
    }
    void writeSettings(int port, const QString& host = "localhost", const QString& security = QString())
    {
        TIniFile ini(dir.filePath("UploadServer.ini"));
        ini.WriteString("Server", "Host", host);
        ini.WriteInteger("Server", "Port", port);
        ini.WriteString("Server", "User", User);
        ini.WriteString("Server", "Password", Password); // typed in by hand: read as it stands
        ini.WriteString("Server", "Site", "velder.example");
        ini.WriteString("Server", "CaFile", TestCertificates::get().caFile);
        // An empty argument writes no key at all, so the reader's default applies; a key written
        // by an earlier call would stay in the file.
        if (!security.isEmpty())
            ini.WriteString("Server", "Security", security);
    }
    QString row(int number) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        EXPECT_TRUE(t.FindKey({number}));
        return t.FieldByName("Beskr3").AsString() + "/" + t.FieldByName("Hoev3").AsString() + "/" +
               t.FieldByName("Tarief3").AsString();
    }
    // The form shown, its list loaded.
    TFormVelderBoerPiecework& showForm()
    {
        // A second call builds the new form before the old one is destroyed, so for a moment both
        // exist.
        form = std::make_unique<TFormVelderBoerPiecework>();
        form->show();
        // Lets events queued by the showing run before a test reads the list or the dialogs.
        QCoreApplication::processEvents();
        return *form;
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            out << form->ListBox1->item(i)->text();
        return out;
    }
    void select(int index) { form->ListBox1->setCurrentRow(index); }
    // Members are destroyed from the last to the first: the form goes before the peer it talks to,
    // and the peer before the folder it serves.
    QTemporaryDir home;
    std::unique_ptr<FtpPeer> peer;
    std::unique_ptr<TFormVelderBoerPiecework> form;
};

TEST_F(PieceWorkCloud, TheLogIsListedAndTheSelectedFileFetchedOverTlsAndImported)
{
    serverLog("Plaas_3_Stukwerk.txt,2026-06-12 10:15,2 lines\r\nPlaas_3_Ander.txt,2026-06-13\r\n");
    // Differs from the server's log, so the byte comparison further down proves that the fetched
    // log replaced it.
    putBytes(QDir(payroll()).filePath(LogName), "an old log\r\n");
    startServer();
    TFormVelderBoerPiecework& f = showForm();
    EXPECT_EQ(f.windowTitle(), "Import");
    // The list shows whole log lines without their line ends; the file name is cut out only when
    // an import starts.
    EXPECT_EQ(listed(), (QStringList{"Plaas_3_Stukwerk.txt,2026-06-12 10:15,2 lines", "Plaas_3_Ander.txt,2026-06-13"}));
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath(LogName)), fileBytes(client(LogName)));
    select(0);
    renderToPng(f, "TFormVelderBoerPiecework.png");
    f.Button1->click();
    EXPECT_EQ(dialogs.texts(), QStringList{PieceWorkDone});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The fetched file stays in the payroll folder, byte for byte as on the server.
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("Plaas_3_Stukwerk.txt")), fileBytes(client("Plaas_3_Stukwerk.txt")));
    EXPECT_EQ(row(12), "Lemons bin/40/6.5");
    EXPECT_EQ(row(14), "Navels bin/20/7");
}

// Each way the import stops after the list: the message, and nothing imported or written.
TEST_F(PieceWorkCloud, AnImportThatCannotGetItsFileImportsNothingAndSaysNoDone)
{
    putBytes(client("broken_Plaas_3.txt"), QByteArray(300000, '1'));
    putBytes(client("..\\x.txt"), "12,3,Escaped,1,1\r\n");
    serverLog("Plaas_3_Stukwerk.txt\r\n"
              "..\\x.txt,from the server\r\n" +
              dir.filePath("abs.txt").toUtf8() + ",absolute\r\n"
              "C:stukwerk.txt,a drive\r\n"
              "broken_Plaas_3.txt,breaks off\r\n");
    // An older copy of the file that breaks off: the import must not take it for the new one.
    putBytes(QDir(payroll()).filePath("broken_Plaas_3.txt"), "12,3,Old copy,9,9\r\n");
    startServer();
    showForm();
    ASSERT_EQ(listed().size(), 5);
    // Taken after the form is shown, because showing it has already put the log into the payroll
    // folder.
    const QStringList before = dirEntries(dir.path()) + dirEntries(payroll());
    struct Case
    {
        int index; // -1: none selected
        QString message;
    };
    // Entries 1 to 3 carry names that leave the payroll folder or name a drive, and get a
    // different message from entry 4, whose name is plain but whose transfer fails. Entry 0 has no
    // comma, so its file name is empty.
    const Case cases[] = {{-1, SelectAFile},
                          {0, DownloadServerProblem}, // no "," gives no file name
                          {1, DownloadProblem},
                          {2, DownloadProblem},
                          {3, DownloadProblem},
                          {4, DownloadServerProblem}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Hides the fixture's dialogs, so each case sees just its own message.
        TestDialogs dialogs;
        // The form is reused, so the choice of the previous case has to go first; the -1 case also
        // needs the current row reset, not just the highlight.
        form->ListBox1->clearSelection();
        if (c.index >= 0)
            select(c.index);
        else
            form->ListBox1->setCurrentRow(-1);
        form->Button1->click();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_TRUE(form->isVisible()); // the form stays for another try
    }
    EXPECT_EQ(dirEntries(dir.path()) + dirEntries(payroll()), before);
    // The failed transfer neither overwrote nor removed the older copy, and the rows below show it
    // was not imported either: that would have given "Old copy/9/9".
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("broken_Plaas_3.txt")), "12,3,Old copy,9,9\r\n");
    EXPECT_EQ(row(12), "Lyn 3/5/2");
    EXPECT_EQ(row(14), "Lyn 3/5/2");
}

TEST_F(PieceWorkCloud, AServerWithoutTheLogLeavesTheListEmptyAndNoOldLogStandsIn)
{
    // No log is put on the server. This leftover would fill the list if it were read instead, so
    // the form has to delete it as well as report the problem.
    putBytes(QDir(payroll()).filePath(LogName), "Plaas_3_Stukwerk.txt,an old log\r\n");
    startServer();
    showForm();
    EXPECT_EQ(dialogs.texts(), QStringList{ServerProblem});
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(payroll()).filePath(LogName)));
}

TEST_F(PieceWorkCloud, WithoutAHostNothingIsAskedOfTheNetwork)
{
    serverLog("Plaas_3_Stukwerk.txt,x\r\n");
    // The host is empty and no peer runs; the form reports the same problem as for a server that
    // fails.
    writeSettings(closedPort(), "");
    showForm();
    EXPECT_EQ(dialogs.texts(), QStringList{ServerProblem});
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(PieceWorkCloud, TlsIsAskedForUnlessTheSettingsSayPlain)
{
    serverLog("Plaas_3_Stukwerk.txt,x\r\n");
    startServer(false); // a server that cannot do TLS
    showForm();
    EXPECT_EQ(dialogs.texts(), QStringList{ServerProblem});
    EXPECT_TRUE(listed().isEmpty());

    // Same peer and same port: only the Security value changes, so it alone decides whether the
    // list loads.
    writeSettings(peer->port, "localhost", "Plain");
    // A fresh recorder, as the fixture's one still holds the message of the first attempt.
    TestDialogs plain;
    showForm();
    EXPECT_TRUE(plain.texts().isEmpty()) << plain.texts().join("|").toStdString();
    EXPECT_EQ(listed(), QStringList{"Plaas_3_Stukwerk.txt,x"});
}

TEST_F(PieceWorkCloud, AMissingUploadFolderFileIsNamed)
{
    QFile::remove(dir.filePath("UploadFolder.txt"));
    // Neither settings nor a peer exist here, yet the missing file gives the one and only message:
    // loading ends there, before the server is considered.
    showForm();
    const QString path = dir.filePath("UploadFolder.txt");
    EXPECT_EQ(dialogs.texts(),
              QStringList{"File " + path + " not found. Contact support if File " + path + "does not exists."});
    EXPECT_TRUE(listed().isEmpty());
}

TEST(UploadServerSettingsFile, EmptyByDefaultTheSecurityTlsAndThePasswordStoredProtected)
{
    QTemporaryDir folder;
    const sys::SecretStore secrets(folder.filePath("key/secret.key"));
    // The folder holds no settings file yet, so these are the defaults: no host means not
    // configured, and security is already TLS.
    const UploadServerSettings none = readUploadServerSettings(secrets, folder.path());
    EXPECT_FALSE(none.serverConfigured());
    EXPECT_TRUE(none.user.isEmpty() && none.password.isEmpty() && none.site.isEmpty());
    EXPECT_EQ(none.security, net::FtpSecurity::ExplicitTls);

    UploadServerSettings s;
    s.host = "ftp.example";
    s.user = "client";
    s.password = "geheim wagwoord";
    s.site = "velder.example";
    writeUploadServerSettings(s, secrets, folder.path());
    EXPECT_FALSE(fileBytes(folder.filePath("UploadServer.ini")).contains("geheim"));
    // Read with the same secret store that wrote it; the password comes back whole although the
    // file does not contain it in clear.
    const UploadServerSettings back = readUploadServerSettings(secrets, folder.path());
    EXPECT_EQ(back.password, "geheim wagwoord");
    EXPECT_EQ(back.folders("client1"), (QStringList{"public_html", "velder.example", "clientuploads", "client1"}));

    // Case does not matter for "Plain", and a misspelling such as "Plian" falls back to TLS, so a
    // typing error cannot turn encryption off.
    for (const auto& [text, security] : {std::pair{"Plain", net::FtpSecurity::Plain},
                                         std::pair{"plain", net::FtpSecurity::Plain},
                                         std::pair{"TLS", net::FtpSecurity::ExplicitTls},
                                         std::pair{"Plian", net::FtpSecurity::ExplicitTls}}) {
        // The temporary is destroyed at the end of this statement, before the file is read back.
        TIniFile(folder.filePath("UploadServer.ini")).WriteString("Server", "Security", text);
        EXPECT_EQ(readUploadServerSettings(secrets, folder.path()).security, security) << text;
    }
}

} // namespace
