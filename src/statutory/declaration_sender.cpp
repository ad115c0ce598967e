/*
 * Hands a finished declaration file over, either by starting an outside program or by mailing it.
 * The two ways are independent: startSender checks and launches the program that senderProgram
 * finds, while emailUifFile sends through the mail route and records its progress in the payroll's
 * ini file.
 */
#include "statutory/declaration_sender.h"

#include <QFileInfo>
#include <QProcess>

#include "data/globals.h"
#include "mail/mail_settings.h"
#include "platform/system/ini_file.h"
#include "platform/ui/dialogs.h"
#include "statutory/statutory_settings.h"

namespace statutory::uif {

namespace {
const QString WvfSection = QStringLiteral("WVF TEKSLEER");
}

QString senderProgram(const QString& dataFolder)
{
    return CompanionPath(dataFolder, QStringLiteral("SendData"), QStringLiteral("Program"),
                         QStringLiteral("velder-senddata"));
}

bool startSender(const QString& dataFolder)
{
    const QString program = senderProgram(dataFolder);
    const QFileInfo file(program);
    // Checked before the launch, so a missing file, a folder or a file that may not be executed
    // gives false without a start being tried.
    if (!file.isFile() || !file.isExecutable())
        return false;
    return QProcess::startDetached(program, {}, dataFolder);
}

MailOutcome emailUifFile(const output::MailRoute& route, Dialogs& dialogs, const QString& file,
                         const QString& dataFolder, const QString& payrollFolder, const QString& suffix,
                         const QString& reportMonth)
{
    TIniFile ini(processIniPath(payrollFolder));
    ini.WriteString(WvfSection, QStringLiteral("AGTERVOEGSEL"), suffix);
    const int method = route.method();
    // MailMethodNone passes this test and goes on to sendByMethod; a method outside these three
    // ends here without a message.
    if (method != MailMethodNone && method != MailMethodGmail && method != MailMethodCustom)
        return MailOutcome::Nothing;
    const QString recipient = readEmailAddresses(dataFolder).UIF;
    switch (output::sendByMethod(route, dialogs, recipient, QStringLiteral("Declarations"),
                                 QStringLiteral("Please find UIF file attached"), file)) {
    case output::MailSent::NoMethod:
        return MailOutcome::NoMethod;
    case output::MailSent::NotSent:
        dialogs.information(QStringLiteral("Didnt send."));
        return MailOutcome::NotSent;
    case output::MailSent::Sent:
        break;
    }
    // Only the Sent case breaks out of the switch; the others return, so a failed mail leaves the
    // earlier month in place.
    ini.WriteString(WvfSection, QStringLiteral("VORIGEMAAND"), reportMonth);
    dialogs.information(QStringLiteral("Sent"));
    return MailOutcome::Sent;
}

} // namespace statutory::uif
