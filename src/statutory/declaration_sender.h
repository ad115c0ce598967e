#pragma once
#include <QString>

#include "output/payslip_mail.h"

class Dialogs;

// What the UIF page does with a declaration file once it is built: the hand-over to the outside
// sender and the mail to the UIF office.
namespace statutory::uif {

// "Tools.ini" [SendData] Program of `dataFolder`; by default "velder-senddata" beside the program
// file (CompanionPath), never looked up on the search path.
QString senderProgram(const QString& dataFolder);
// Starts the sender detached, without arguments or a shell, in `dataFolder`, and returns at once;
// false when there is no such program.
bool startSender(const QString& dataFolder);
inline const QString SenderMissing = QStringLiteral("SendData.exe file not found!");

enum class MailOutcome { Nothing, NoMethod, Sent, NotSent };
// "Send E-Mail": the declaration `file` to the UIF office ("Emails.ini" [Email] UIF of
// `dataFolder`) by the stored mail method, "Sent" or "Didnt send." shown. An unknown method does
// nothing. The suffix goes into VERWERK.INI of `payrollFolder` either way, the report month as
// the last month sent only after a mail that went.
MailOutcome emailUifFile(const output::MailRoute& route, Dialogs& dialogs, const QString& file,
                         const QString& dataFolder, const QString& payrollFolder, const QString& suffix,
                         const QString& reportMonth);

} // namespace statutory::uif
