#pragma once
#include <functional>

#include <QString>
#include <QStringList>

#include "mail/mail_settings.h"
#include "platform/net/tls_options.h"

class Dialogs;
class TClientDataSet;
class TDataSet;
class TFormdata;

namespace sys {
class SecretStore;
}

// The current period's payslips as one PDF file per paid employee and, in e-mail mode, each
// file mailed to its employee with the list of the mailed employees sent to the sender.
namespace output {

inline const QString PdfPayslipsFolderName = QStringLiteral("PDFPayslips");
inline const QString MailListFileName = QStringLiteral("MailList.txt");
inline const QString MailListHeader = QStringLiteral("EmployeeNr, EmployeeName, EmployeeEMail");
inline const QString MailListSubject = QStringLiteral("List of Payslips EMailed");
inline const QString MailListBody =
    QStringLiteral("See the employees that an EMail was sent to in the file above.");
inline const QString NoMailSetupMessage =
    QStringLiteral("Please setup Email in the Company Information Form on the Main Menu.");
inline const QString NoMailMethodMessage =
    QStringLiteral("Please select an email Method in Company Information,");
inline const QString PdfsDoneMessage = QStringLiteral("Done creating the PDF files.");
inline const QString MailErrorMessage = QStringLiteral("Error sending Emails.");
inline const QString MailDoneMessage = QStringLiteral("Created pdf files and emailed them.");

// `programFolder`/`payroll`/"PDFPayslips".
QString pdfPayslipFolder(const QString& programFolder, const QString& payroll);
// The employee's name as the first part of a file name: the characters file systems refuse
// in names (path separators among them) become "_"; a name left empty or only dots becomes
// `number`.
QString pdfNameOf(const QString& name, const QString& number);
// `name`_`period`.pdf in `folder`, or the first of _1, _2, ... before ".pdf" that does not
// exist yet. Throws sys::SysError when the path would not lie directly in `folder`.
QString pdfPayslipPath(const QString& folder, const QString& name, const QString& number, int period);
// The paid paysheets within the company's work-group and employee ranges; no pay groups.
QString pdfSelection(TDataSet& company);

// How the mails go out: the settings and the two routes of the mail routine. The program's
// reads the settings files of ProgramFolder; tests put their own.
struct MailRoute
{
    std::function<int()> method;
    std::function<GmailSettings()> gmail;
    std::function<CustomEmailSettings()> custom;
    std::function<void(const GmailSettings& account, const QString& recipients, const QString& subject,
                       const QString& body, const QString& attachment)>
        viaGmail;
    std::function<void(const CustomEmailSettings& server, net::TlsVersion tls, const QString& recipients,
                       const QString& subject, const QString& body, const QString& attachment)>
        viaServer;
};
MailRoute programMailRoute(const sys::SecretStore& secrets);

enum class MailSent { Sent, NoMethod, NotSent };
// One mail by the stored method: -1 shows NoMailMethodMessage; an unknown method sends nothing;
// a failure of the mail routine is NotSent. `sender` gets the account's user name.
MailSent sendByMethod(const MailRoute& route, Dialogs& dialogs, const QString& recipients,
                      const QString& subject, const QString& body, const QString& attachment,
                      QString* sender = nullptr);

struct PdfPayslipRun
{
    bool email = false;
    QString subject; // e-mail mode: of each payslip mail
    QString body;
    QString folder; // the PDF folder, made with its parents when missing
};

struct PdfPayslipOutcome
{
    bool finished = false;  // false: stopped (no method, or a folder or a PDF not written)
    QStringList files;      // the PDFs written, in order
    QStringList mailed;     // "Number, Name" of each employee mailed
    QStringList failed;     // the same of each employee whose mail did not go out
    bool DidntSend = false; // a payslip mail or the list mail failed
};

// The main button of the PDF payslips: the method check (e-mail mode), the folder, the marker
// record in `nature`, one PDF per selected paysheet (mailed in e-mail mode), the mail list to
// the sender, and the final message. `busy` is told when the work starts and ends; `step` is
// called between the paysheets so that the screen can show it is still at work.
PdfPayslipOutcome createPdfPayslips(TFormdata& d, TClientDataSet& nature, const PdfPayslipRun& run,
                                    const MailRoute& route, Dialogs& dialogs,
                                    const std::function<void(bool)>& busy = {},
                                    const std::function<void()>& step = {});

} // namespace output
