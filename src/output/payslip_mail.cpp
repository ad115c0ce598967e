#include "payslip_mail.h"

#include "platform/table/filter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/formdata.h"
#include "mail/mail_routine.h"
#include "payslip_reports.h"
#include "platform/report/pdf_export.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/scope_exit.h"
#include "platform/system/secret_store.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

bool refusedInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c);
}

QString employeeLine(const QString& number, const QString& name)
{
    return number + QStringLiteral(", ") + name;
}

} // namespace

QString pdfPayslipFolder(const QString& programFolder, const QString& payroll)
{
    return QDir(QDir(programFolder).filePath(payroll)).filePath(PdfPayslipsFolderName);
}

QString pdfNameOf(const QString& name, const QString& number)
{
    QString safe = name;
    for (QChar& c : safe)
        if (refusedInName(c))
            c = QLatin1Char('_');
    bool onlyDots = true;
    for (QChar c : safe)
        onlyDots = onlyDots && c == QLatin1Char('.');
    return onlyDots ? number : safe;
}

QString pdfPayslipPath(const QString& folder, const QString& name, const QString& number, int period)
{
    const QString stem = pdfNameOf(name, number) + QStringLiteral("_") + QString::number(period);
    const QDir dir(folder);
    // Taken in any spelling: the writer would replace a file of the same name in another case.
    QString file = stem + QStringLiteral(".pdf");
    for (int n = 1; !sys::findNoCase(folder, file).isEmpty(); ++n)
        file = stem + QStringLiteral("_%1.pdf").arg(n);
    const QString path = dir.filePath(file);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw sys::SysError(QStringLiteral("The payslip file \"%1\" would not lie in \"%2\".")
                                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
    return path;
}

QString pdfSelection(TDataSet& company)
{
    auto text = [&](const char* field) {
        return filterLiteral(company.FieldByName(QLatin1String(field)).AsString());
    };
    auto number = [&](const char* field) {
        return QString::number(company.FieldByName(QLatin1String(field)).AsInteger());
    };
    return QStringLiteral("( Werkspan >= ") + text("BWspan") + QStringLiteral(" ) and ") +
           QStringLiteral("( Werkspan <= ") + text("EWspan") + QStringLiteral(" ) and ") +
           QStringLiteral("( Nommer >= ") + number("BKlok") + QStringLiteral(" ) and ") +
           QStringLiteral("( Nommer <= ") + number("EKlok") + QStringLiteral(" ) and ") +
           QStringLiteral("( Betaal = 'Betaal' )");
}

MailRoute programMailRoute(const sys::SecretStore& secrets)
{
    MailRoute r;
    r.method = [] { return readMailMethod(); };
    r.gmail = [secrets] { return readGmailSettings(secrets); };
    r.custom = [secrets] {
        // With these the sending fails, as a mail that did not go out.
        CustomEmailSettings defaults;
        defaults.Server = QStringLiteral("Server");
        defaults.Port = QStringLiteral("PortNumber");
        defaults.Username = QStringLiteral("Email");
        defaults.Password = QStringLiteral("Password");
        return readCustomEmailSettings(secrets, ProgramFolder, defaults);
    };
    r.viaGmail = [](const GmailSettings& a, const QString& to, const QString& subject, const QString& body,
                    const QString& attachment) {
        SendMailViaGmail(a.Username, a.Password, to, attachment, body, subject);
    };
    r.viaServer = [](const CustomEmailSettings& s, net::TlsVersion tls, const QString& to,
                     const QString& subject, const QString& body, const QString& attachment) {
        SendMailViaServer(s.Server, s.Port, s.Username, tls, attachment, body, subject, to, s.Password);
    };
    return r;
}

MailSent sendByMethod(const MailRoute& route, Dialogs& dialogs, const QString& recipients,
                      const QString& subject, const QString& body, const QString& attachment, QString* sender)
{
    const int method = route.method();
    if (method == MailMethodNone) {
        dialogs.error(NoMailMethodMessage);
        return MailSent::NoMethod;
    }
    try {
        if (method == MailMethodGmail) {
            const GmailSettings g = route.gmail();
            if (sender)
                *sender = g.Username;
            route.viaGmail(g, recipients.isNull() ? g.Username : recipients, subject, body, attachment);
            return MailSent::Sent;
        }
        if (method == MailMethodCustom) {
            const CustomEmailSettings c = route.custom();
            if (sender)
                *sender = c.Username;
            route.viaServer(c, net::tlsVersionFromSetting(c.Method),
                            recipients.isNull() ? c.Username : recipients, subject, body, attachment);
            return MailSent::Sent;
        }
    } catch (const std::exception&) {
        // Remembered for the final message; the run goes on.
    }
    return MailSent::NotSent;
}

PdfPayslipOutcome createPdfPayslips(TFormdata& d, TClientDataSet& nature, const PdfPayslipRun& run,
                                    const MailRoute& route, Dialogs& dialogs,
                                    const std::function<void(bool)>& busy, const std::function<void()>& step)
{
    PdfPayslipOutcome out;
    if (run.email && route.method() == MailMethodNone) {
        dialogs.error(NoMailSetupMessage);
        return out;
    }
    TDataSet* shown = d.DataSource16.DataSet();
    if (!shown)
        throw sys::SysError(QStringLiteral("No paysheets to make payslips of"));
    if (shown->Editing())
        shown->Post();
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    d.Tablemagt.First();

    bool busyShown = false;
    const auto showBusy = [&](bool on) {
        if (busy && busyShown != on)
            busy(on);
        busyShown = on;
    };
    showBusy(true);
    const bool openEmployees = !d.Table12.Active();
    const sys::ScopeExit cleanUp([&] {
        shown->SetFiltered(false);
        shown->SetFilter(QString());
        clearMarkerRecord(nature);
        if (openEmployees)
            d.Table12.Close();
        showBusy(false);
    });
    if (!QDir().mkpath(run.folder)) {
        showBusy(false);
        dialogs.error(
            QStringLiteral("The folder \"%1\" could not be made.").arg(QDir::toNativeSeparators(run.folder)));
        return out;
    }
    if (openEmployees) {
        // The posted rows are shown with the employee table closed; it follows them here.
        d.Table12.SetIndexName(QStringLiteral("SNumeries"));
        d.Table12.SetMasterSource(&d.DataSource16);
        d.Table12.SetMasterFields(QStringLiteral("Nommer"));
        d.Table12.Open();
    }

    TClientDataSet CDS_EmailInfo;
    if (run.email) {
        CDS_EmailInfo.FieldDefs = {TFieldDef{QStringLiteral("Number"), TFieldType::String, 5},
                                   TFieldDef{QStringLiteral("Name"), TFieldType::String, 100},
                                   TFieldDef{QStringLiteral("Email"), TFieldType::String, 25}};
        CDS_EmailInfo.CreateDataSet();
    }
    PayslipSources s;
    s.paysheets = shown;
    s.company = &d.Tablemagt;
    s.employee = &d.Table12;
    s.markers = fillNatureRecord(nature, earningMarkers(d.Tablemagt.DatabaseName(), MarkerRule::N));
    s.balances = AllBalances;
    s.currentRowOnly = true;
    const int period = d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsInteger();

    shown->SetFilter(pdfSelection(d.Tablemagt));
    shown->SetFiltered(true);
    for (shown->First(); !shown->Eof(); shown->Next()) {
        const QString number = shown->FieldByName(QStringLiteral("Nommer")).AsString();
        const QString name = d.Table12.FieldByName(QStringLiteral("Van & voorletters")).AsString();
        QString path;
        try {
            path = pdfPayslipPath(run.folder, name, number, period);
            rpt::writePdf(onePerPagePayslips(s), path);
        } catch (const std::exception& e) {
            const QString why = QString::fromUtf8(e.what());
            showBusy(false);
            dialogs.error(path.isEmpty() || why.contains(path) || why.contains(QDir::toNativeSeparators(path))
                              ? why
                              : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why));
            return out;
        }
        out.files << path;
        const QString address = d.Table12.FieldByName(QStringLiteral("Epos")).AsString();
        if (run.email && !address.trimmed().isEmpty()) {
            const QString who = employeeLine(number, name);
            if (sendByMethod(route, dialogs, address, run.subject, run.body, path) == MailSent::Sent) {
                CDS_EmailInfo.Append();
                CDS_EmailInfo.FieldByName(QStringLiteral("Number")).SetAsString(number.left(5));
                CDS_EmailInfo.FieldByName(QStringLiteral("Name")).SetAsString(name.left(100));
                CDS_EmailInfo.FieldByName(QStringLiteral("Email")).SetAsString(address.left(25));
                CDS_EmailInfo.Post();
                out.mailed << who;
            } else {
                out.DidntSend = true;
                out.failed << who;
            }
        }
        if (step)
            step();
    }

    bool listSent = true;
    if (run.email) {
        QStringList lines{MailListHeader};
        for (CDS_EmailInfo.First(); !CDS_EmailInfo.Eof(); CDS_EmailInfo.Next())
            lines << CDS_EmailInfo.FieldByName(QStringLiteral("Number")).AsString() + QStringLiteral(", ") +
                         CDS_EmailInfo.FieldByName(QStringLiteral("Name")).AsString() + QStringLiteral(", ") +
                         CDS_EmailInfo.FieldByName(QStringLiteral("Email")).AsString();
        CDS_EmailInfo.Close();
        const QString listFile = QDir(run.folder).filePath(MailListFileName);
        try {
            sys::writeTextFile(listFile, lines);
            const MailSent sent =
                sendByMethod(route, dialogs, QString(), MailListSubject, MailListBody, listFile);
            listSent = sent == MailSent::Sent;
            if (sent != MailSent::NoMethod)
                QFile::remove(listFile);
        } catch (const std::exception&) {
            listSent = false;
        }
        out.DidntSend = out.DidntSend || !listSent;
    }
    out.finished = true;

    showBusy(false);
    if (!run.email) {
        dialogs.information(PdfsDoneMessage);
    } else if (out.DidntSend) {
        QStringList text{MailErrorMessage};
        text << out.failed;
        if (!listSent)
            text << QStringLiteral("The list of the employees mailed was not sent.");
        dialogs.error(text.join(QLatin1Char('\n')));
    } else {
        dialogs.information(MailDoneMessage);
    }
    return out;
}

} // namespace output
