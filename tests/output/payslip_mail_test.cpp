#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

#include "mail/mail_routine.h"
#include "output/payslip_mail.h"
#include "payslip_fixture.h"
#include "peers.h"
#include "platform/report/pdf_export.h"
#include "platform/system/text_file.h"

namespace {

const QString User = QStringLiteral("clerk@plaas.test");
const QString Password = QStringLiteral("Kw4-secret pass");
// 30 characters: mailed in full, listed cut to 25.
const QString LongAddress = QStringLiteral("piet.naidoo.senior@wingerd.com");

class PdfPayslips : public PayslipFixture
{
  protected:
    void SetUp() override
    {
        PayslipFixture::SetUp();
        folder = output::pdfPayslipFolder(dir.filePath("program"), "PAY1");
        setEmployee(5, "Botha A", "");
        setEmployee(10, "O'Neill J", "jan@refused.test");
        setEmployee(30, "Naidoo P", LongAddress);
    }

    void setEmployee(int number, const QString& name, const QString& address)
    {
        ASSERT_TRUE(fd.Table16.FindKey({number}));
        fd.Table12.Edit();
        fd.Table12.FieldByName("Van & voorletters").SetAsString(name);
        fd.Table12.FieldByName("Epos").SetAsString(address);
        fd.Table12.Post();
    }
    void only(int number)
    {
        setCompany("BKlok", number);
        setCompany("EKlok", number);
    }

    // A route whose every use fails the test.
    static output::MailRoute untouchable()
    {
        output::MailRoute r;
        r.method = [] {
            ADD_FAILURE() << "the mail method was read";
            return MailMethodNone;
        };
        r.gmail = [] {
            ADD_FAILURE() << "the Gmail settings were read";
            return GmailSettings{};
        };
        r.custom = [] {
            ADD_FAILURE() << "the server settings were read";
            return CustomEmailSettings{};
        };
        return r;
    }
    // The own server at the peer, its stored TLS choice `stored`, trusting the test CA.
    output::MailRoute peerRoute(int stored = 0)
    {
        output::MailRoute r;
        r.method = [] { return MailMethodCustom; };
        r.custom = [this, stored] {
            CustomEmailSettings c;
            c.Server = "localhost";
            c.Port = QString::number(peer->port);
            c.Method = stored;
            c.Username = User;
            c.Password = Password;
            return c;
        };
        r.viaServer = [](const CustomEmailSettings& s, net::TlsVersion tls, const QString& to,
                         const QString& subject, const QString& body, const QString& attachment) {
            net::TlsOptions options;
            options.minimum = tls;
            options.caFile = TestCertificates::get().caFile;
            SendMailViaServer(s.Server, s.Port, s.Username, options, attachment, body, subject, to,
                              s.Password);
        };
        return r;
    }
    output::PdfPayslipOutcome run(bool email, const output::MailRoute& route)
    {
        output::PdfPayslipRun r;
        r.email = email;
        r.subject = "Your payslip";
        r.body = "Payslip for June\nRegards";
        r.folder = folder;
        return output::createPdfPayslips(fd, nature, r, route, dialogs);
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    void clearFolder() { QDir(folder).removeRecursively(); }

    QString folder;
    std::unique_ptr<SmtpPeer> peer;
};

QString pdfText(const QString& path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(PdfPayslips, FileNamesStayInTheFolder)
{
    const struct
    {
        QString name;
        QString file;
    } cases[] = {
        {"Botha J", "Botha J_3.pdf"},
        {"a/b", "a_b_3.pdf"},
        {"..\\..\\x", ".._.._x_3.pdf"},
        {"C:x", "C_x_3.pdf"},
        {"", "5_3.pdf"},
        {"..", "5_3.pdf"},
        {"O'Neill \"Jo\"", "O'Neill _Jo__3.pdf"},
        {"tab\tbell\x07", "tab_bell__3.pdf"},
    };
    only(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        clearFolder();
        setEmployee(5, c.name, "");
        const auto out = run(false, untouchable());
        EXPECT_TRUE(out.finished);
        EXPECT_EQ(files(), QStringList{c.file});
        ASSERT_EQ(out.files.size(), 1);
        EXPECT_EQ(QFileInfo(out.files[0]).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
    EXPECT_TRUE(QDir(dir.filePath("program/PAY1")).entryList(QDir::Files).isEmpty());
}

TEST_F(PdfPayslips, LaterRunsAddNumberedFilesAndPdfOnlyReadsNoMailSetting)
{
    for (int i = 0; i < 3; ++i) {
        const auto out = run(false, untouchable());
        EXPECT_TRUE(out.finished);
    }
    EXPECT_EQ(files(), (QStringList{"Botha A_3.pdf", "Botha A_3_1.pdf", "Botha A_3_2.pdf", "Naidoo P_3.pdf",
                                    "Naidoo P_3_1.pdf", "Naidoo P_3_2.pdf", "O'Neill J_3.pdf",
                                    "O'Neill J_3_1.pdf", "O'Neill J_3_2.pdf"}));
    EXPECT_EQ(dialogs.texts(), (QStringList{"Done creating the PDF files.", "Done creating the PDF files.",
                                            "Done creating the PDF files."}));
    // Afterwards every row is there again and the marker record gone.
    EXPECT_FALSE(fd.Table16.Filtered());
    EXPECT_EQ(fd.Table16.RecordCount(), 3);
    EXPECT_TRUE(!nature.Active() || nature.IsEmpty());
}

TEST_F(PdfPayslips, TheSelectionAndThePayslipInThePdf)
{
    setCompany("BWspan", "O'Brien's team");
    setCompany("EWspan", "O'Brien's team");
    setCompany("BKlok", 5);
    setCompany("EKlok", 20);
    EXPECT_EQ(output::pdfSelection(fd.Tablemagt),
              "( Werkspan >= 'O''Brien''s team' ) and ( Werkspan <= 'O''Brien''s team' ) and "
              "( Nommer >= 5 ) and ( Nommer <= 20 ) and ( Betaal = 'Betaal' )");
    run(false, untouchable());
    EXPECT_EQ(files(), QStringList{"O'Neill J_3.pdf"});

    // The whole range with row 30 unpaid.
    clearFolder();
    setCompany("BWspan", "A");
    setCompany("EWspan", "Z");
    setCompany("EKlok", 99);
    ASSERT_TRUE(fd.Table16.FindKey({30}));
    fd.Table16.Edit();
    fd.Table16.FieldByName("Betaal").SetAsString("Betaal nie");
    fd.Table16.Post();
    const auto out = run(false, untouchable());
    EXPECT_EQ(files(), (QStringList{"Botha A_3.pdf", "O'Neill J_3.pdf"}));

    // One A4 page with the employee's payslip on it.
    const QString text = pdfText(out.files[0]);
    EXPECT_EQ(text.count('\f'), 1);
    EXPECT_TRUE(text.contains("A Botha")) << text.toStdString();
    EXPECT_TRUE(text.contains("987.65")) << "all balances shown";
    // 160 x 25.00 less 250.00, 40.00 and 100.00.
    EXPECT_TRUE(text.contains(QRegularExpression("NET PAYABLE +3,610.00"))) << text.toStdString();
}

TEST_F(PdfPayslips, MailedToEmployeesWithTheListToTheSender)
{
    ASSERT_EQ(LongAddress.size(), 30);
    peer = std::make_unique<SmtpPeer>(dir.filePath("received"), User, Password);
    const auto out = run(true, peerRoute());
    ASSERT_TRUE(out.finished);
    EXPECT_EQ(files(), (QStringList{"Botha A_3.pdf", "Naidoo P_3.pdf", "O'Neill J_3.pdf"}))
        << "no MailList.txt left";
    EXPECT_EQ(out.mailed, QStringList{"30, Naidoo P"});
    EXPECT_EQ(out.failed, QStringList{"10, O'Neill J"});
    EXPECT_EQ(dialogs.texts(), QStringList{"Error sending Emails.\n10, O'Neill J"});

    ASSERT_EQ(peer->received().size(), 2);
    const QJsonObject slip = peer->message(1);
    EXPECT_TRUE(slip["tls"].toBool());
    EXPECT_EQ(slip["rcpt_tos"].toArray(), QJsonArray{LongAddress});
    EXPECT_EQ(slip["from"].toString(), User);
    EXPECT_EQ(slip["subject"].toString(), "Your payslip");
    EXPECT_EQ(slip["body"].toString(), "Payslip for June\r\nRegards");
    const QJsonArray slipFiles = slip["attachments"].toArray();
    ASSERT_EQ(slipFiles.size(), 1);
    EXPECT_EQ(slipFiles[0]["filename"].toString(), "Naidoo P_3.pdf");
    QFile pdf(QDir(folder).filePath("Naidoo P_3.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromBase64(slipFiles[0]["data"].toString().toLatin1()), pdf.readAll());

    const QJsonObject list = peer->message(2);
    EXPECT_EQ(list["rcpt_tos"].toArray(), QJsonArray{User});
    EXPECT_EQ(list["subject"].toString(), "List of Payslips EMailed");
    EXPECT_EQ(list["body"].toString(), "See the employees that an EMail was sent to in the file above.");
    const QJsonArray listFiles = list["attachments"].toArray();
    ASSERT_EQ(listFiles.size(), 1);
    EXPECT_EQ(listFiles[0]["filename"].toString(), "MailList.txt");
    EXPECT_EQ(QByteArray::fromBase64(listFiles[0]["data"].toString().toLatin1()),
              "EmployeeNr, EmployeeName, EmployeeEMail\r\n30, Naidoo P, piet.naidoo.senior@winger\r\n");
}

TEST_F(PdfPayslips, AllMailsFailingStillTriesTheList)
{
    peer = std::make_unique<SmtpPeer>(dir.filePath("received"), User, Password);
    setEmployee(30, "Naidoo P", "piet@refused.test");
    auto route = peerRoute();
    route.custom = [base = route.custom] {
        CustomEmailSettings c = base();
        c.Password = "wrong";
        return c;
    };
    const auto out = run(true, route);
    EXPECT_TRUE(out.finished);
    EXPECT_TRUE(out.mailed.isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{"Error sending Emails.\n10, O'Neill J\n30, Naidoo P\n"
                                           "The list of the employees mailed was not sent."});
    // Three payslip logins and the list's one, all refused.
    EXPECT_EQ(peer->events().size(), 3);
    EXPECT_TRUE(peer->received().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("MailList.txt")));
}

TEST_F(PdfPayslips, EveryStoredTlsChoiceConnectsWithTls12AtLeast)
{
    only(30);
    for (int stored : {-1, 0, 1, 2}) {
        for (const QString maxTls : {"1.1", "1.2"}) {
            SCOPED_TRACE(
                QStringLiteral("stored %1, server up to TLS %2").arg(stored).arg(maxTls).toStdString());
            clearFolder();
            peer.reset();
            peer = std::make_unique<SmtpPeer>(dir.filePath("received-%1-%2").arg(stored).arg(maxTls), User,
                                              Password, maxTls);
            const auto out = run(true, peerRoute(stored));
            EXPECT_EQ(peer->received().size(), maxTls == "1.1" ? 0 : 2);
            EXPECT_EQ(out.DidntSend, maxTls == "1.1");
        }
    }
}

TEST_F(PdfPayslips, TheMethodDecidesTheRoute)
{
    only(30);
    QStringList sent;
    output::MailRoute route;
    int method = MailMethodNone;
    route.method = [&] { return method; };
    route.gmail = [] { return GmailSettings{"boer@gmail.test", "app pass"}; };
    route.custom = [] {
        ADD_FAILURE() << "the server settings were read";
        return CustomEmailSettings{};
    };
    route.viaGmail = [&](const GmailSettings& a, const QString& to, const QString& subject, const QString&,
                         const QString& attachment) {
        sent << a.Username + " > " + to + ": " + subject + " [" + QFileInfo(attachment).fileName() + "]";
    };

    // No method: nothing made.
    EXPECT_FALSE(run(true, route).finished);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Please setup Email in the Company Information Form on the Main Menu."});
    EXPECT_FALSE(QDir(folder).exists());

    method = MailMethodGmail;
    EXPECT_TRUE(run(true, route).finished);
    EXPECT_EQ(sent,
              (QStringList{"boer@gmail.test > " + LongAddress + ": Your payslip [Naidoo P_3.pdf]",
                           "boer@gmail.test > boer@gmail.test: List of Payslips EMailed [MailList.txt]"}));
    EXPECT_EQ(dialogs.texts().last(), "Created pdf files and emailed them.");

    // A method of no meaning sends nothing, which is not reported as sent.
    sent.clear();
    method = 7;
    const auto out = run(true, route);
    EXPECT_TRUE(out.finished);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(files(), (QStringList{"Naidoo P_3.pdf", "Naidoo P_3_1.pdf"}));
    EXPECT_EQ(dialogs.texts().last(),
              "Error sending Emails.\n30, Naidoo P\nThe list of the employees mailed was not sent.");
}

TEST_F(PdfPayslips, AMethodGoneDuringTheRunLeavesTheListFile)
{
    only(30);
    output::MailRoute route;
    int reads = 0;
    route.method = [&] { return reads++ == 0 ? MailMethodCustom : MailMethodNone; };
    const auto out = run(true, route);
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Please select an email Method in Company Information,",
                                            "Please select an email Method in Company Information,",
                                            "Error sending Emails.\n30, Naidoo P\n"
                                            "The list of the employees mailed was not sent."}));
    EXPECT_EQ(sys::readTextLines(QDir(folder).filePath("MailList.txt")),
              QStringList{"EmployeeNr, EmployeeName, EmployeeEMail"});
}

TEST_F(PdfPayslips, APdfThatCannotBeWrittenStopsTheRunAndIsNotMailed)
{
    // A name longer than the file system allows (three bytes a character).
    const QString name(100, QChar(0x20AC));
    setEmployee(5, name, User);
    output::MailRoute route;
    route.method = [] { return MailMethodCustom; };
    route.custom = [] {
        ADD_FAILURE() << "a mail was sent";
        return CustomEmailSettings{};
    };
    const auto out = run(true, route);
    EXPECT_FALSE(out.finished);
    EXPECT_TRUE(out.files.isEmpty());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(name + "_3.pdf")) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(fd.Table16.Filtered());
}

} // namespace
