/*
 * Drives the payslip form in its create and email modes against a test folder, with mailing and
 * folder opening replaced by callbacks that record their arguments. The fixture selects company
 * PAY1 and builds the form; a test then sets the fields, clicks a button and compares the recorded
 * mails, dialogs, opened folders and PDF files. The callbacks write into the fixture's own lists,
 * so a form must not outlive the fixture that made it.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "data/main_state.h"
#include "output/forms/TEMailPayslips.h"
#include "payslip_fixture.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/render.h"

namespace {

class PdfPayslipsForm : public PayslipFixture
{
  protected:
    void SetUp() override
    {
        // The base goes first, because the main form must be ready before a company can be
        // selected on it. PAY1 is also the subfolder name that pdfFolder() expects.
        PayslipFixture::SetUp();
        MainForm()->SetStelsel("PAY1");
    }
    // The form with a route that records and folder opener that records.
    std::unique_ptr<TEMailPayslips> form(bool email)
    {
        auto f = std::make_unique<TEMailPayslips>(email);
        f->programFolder = dir.filePath("program");
        f->openFolder = [this](const QUrl& url) { opened << url; };
        f->route = {};
        // Evaluated when the form asks for it, so a test may change method before or after
        // building the form.
        f->route.method = [this] { return method; };
        f->route.gmail = [] { return GmailSettings{"boer@gmail.test", "pass"}; };
        // Captures a plain pointer because f itself is moved out to the caller, while the form it
        // points to stays in place and holds this callback.
        f->route.viaGmail = [this, f = f.get()](const GmailSettings&, const QString& to,
                                                const QString& subject, const QString& body, const QString&) {
            sent << to + " | " + subject + " | " + body;
            EXPECT_TRUE(f->LoadingPanel->isVisible());
            EXPECT_TRUE(f->LoadingPanel->text().startsWith("Loading"));
            // Only the first mail takes the picture and waits. 1100 ms lets one tick of a
            // one-second timer through but not two, hence exactly one dot. A later mail can find
            // dots already there, so the check above tests just the start of the text.
            if (sent.size() == 1) {
                renderToPng(*f, "pdf_payslips_loading.png");
                // A dot more each second.
                QTest::qWait(1100);
                EXPECT_EQ(f->LoadingPanel->text(), "Loading.");
            }
        };
        return f;
    }
    QString pdfFolder() const { return dir.filePath("program/PAY1/PDFPayslips"); }

    int method = MailMethodGmail;
    QList<QUrl> opened;
    QStringList sent;
};

TEST_F(PdfPayslipsForm, TheTwoModes)
{
    const struct
    {
        bool email;
        QString caption, button, png;
        QSize size;
    } modes[] = {
        {false, "Create PDF Payslips", "Create", "pdf_payslips_create.png", {316, 132}},
        {true, "Email PDF Payslips", "Send", "pdf_payslips_email.png", {507, 268}},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.caption.toStdString());
        auto f = form(m.email);
        f->show();
        EXPECT_EQ(f->windowTitle(), m.caption);
        EXPECT_EQ(f->size(), m.size);
        EXPECT_EQ(f->MainButton->text(), m.button);
        EXPECT_EQ(f->CancelButton->text(), "Cancel");
        for (QWidget* w :
             std::initializer_list<QWidget*>{f->SubjectLabel, f->SubjectEdit, f->BodyLabel, f->BodyMemo})
            EXPECT_EQ(w->isVisible(), m.email);
        EXPECT_EQ(f->SubjectLabel->text(), "EMail Subject :");
        EXPECT_EQ(f->BodyLabel->text(), "EMail Body :");
        QStringList labels;
        for (QLabel* l : childrenOfType<QLabel>(f.get()))
            if (l->isVisible())
                labels << l->text();
        EXPECT_TRUE(labels.contains("From Employee :"));
        EXPECT_TRUE(labels.contains("To Employee :"));
        renderToPng(*f, m.png);
        f->CancelButton->click();
        EXPECT_FALSE(f->isVisible());
    }
    // Cancelling in either mode must leave nothing on disk, not even an empty output folder.
    EXPECT_FALSE(QDir(pdfFolder()).exists());
}

TEST_F(PdfPayslipsForm, TheRangeIsTheCompanysAndSendMailsAndOpensTheFolder)
{
    ASSERT_TRUE(fd.Table16.FindKey({10}));
    fd.Table12.Edit();
    fd.Table12.FieldByName("Van & voorletters").SetAsString("O'Neill J");
    fd.Table12.FieldByName("Epos").SetAsString("jan@plaas.test");
    fd.Table12.Post();
    auto f = form(true);
    f->show();
    // The lookups list the paysheets in number order: 5, 10, 30.
    f->FromEmployee->Choose(1);
    // Index 1 is the second entry, sheet 10. Choosing it at both ends narrows the run to one
    // employee.
    f->ToEmployee->Choose(1);
    f->SubjectEdit->setText("June");
    f->BodyMemo->setPlainText("Your payslip");
    f->MainButton->click();
    fd.Tablemagt.First();
    EXPECT_EQ(fd.Tablemagt.FieldByName("BKlok").AsInteger(), 10);
    EXPECT_EQ(fd.Tablemagt.FieldByName("EKlok").AsInteger(), 10);
    // One payslip gives two mails: the employee's own, then the list of recipients, which goes to
    // the sender's Gmail address.
    EXPECT_EQ(sent, (QStringList{"jan@plaas.test | June | Your payslip",
                                 "boer@gmail.test | List of Payslips EMailed | "
                                 "See the employees that an EMail was sent to in the file above."}));
    EXPECT_EQ(QDir(pdfFolder()).entryList(QDir::Files), QStringList{"O'Neill J_3.pdf"});
    EXPECT_EQ(dialogs.texts(), QStringList{"Created pdf files and emailed them."});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(pdfFolder())});
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->LoadingPanel->isVisible());
}

TEST_F(PdfPayslipsForm, WithoutAMailMethodTheFormStaysOpen)
{
    method = MailMethodNone;
    auto f = form(true);
    f->show();
    f->MainButton->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Please setup Email in the Company Information Form on the Main Menu."});
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(opened.isEmpty());
    // The missing mail method has to be noticed before any PDF is written, so the folder must not
    // exist.
    EXPECT_FALSE(QDir(pdfFolder()).exists());
}

} // namespace
