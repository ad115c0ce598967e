/*
 * Fetches the published version line and the notifications by FTP, and tells the user how that
 * version compares with the running one. RunVLReg reads the settings and passes them to
 * fetchUpdateFiles, which calls fetchFile for each file, with a separate connection each time.
 * showUpdateNotice reads only local files, so after a failed fetch it works with whatever the
 * folder already holds.
 */
#include "update_notice.h"

#include <QtGlobal>

#include "platform/net/ftp_client.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/ui/dialogs.h"

namespace update {

namespace {

// Passes each call on to the one client it owns, so the fetching code depends on the FtpTransfer
// interface alone.
class NetFtpTransfer : public FtpTransfer
{
  public:
    void connect(const net::FtpServer& server) override { client.connect(server); }
    void changeDir(const QString& folder) override { client.changeDir(folder); }
    void get(const QString& remoteName, const QString& localPath) override
    {
        client.get(remoteName, localPath);
    }
    void disconnect() override { client.disconnect(); }

  private:
    net::FtpClient client;
};

// The messages name server, folder or file, never the password.
void logFailure(const QString& fileName, const std::exception& e)
{
    qWarning("Update check, %s: %s", qPrintable(fileName), e.what());
}

} // namespace

QString updateStatus(const QString& version, const QString& notice)
{
    return QStringLiteral("PLEASE CLOSE VELDER LONE AND UPDATE TO ") + version + QStringLiteral(" : ") +
           notice;
}

std::unique_ptr<FtpTransfer> makeNetFtpTransfer()
{
    return std::make_unique<NetFtpTransfer>();
}

FetchResult fetchFile(FtpTransfer& ftp, const UpdateSettings& settings, const QString& fileName,
                      const QString& folder)
{
    // `result` moves forward with each stage, so after an exception it tells how far the fetch
    // came: NotReached when connecting or changing folder failed, NotFetched when only the
    // transfer did.
    FetchResult result = FetchResult::NotReached;
    try {
        ftp.connect(settings.server());
        for (const QString& f : settings.folders())
            ftp.changeDir(f);
        result = FetchResult::NotFetched;
        ftp.get(fileName, sys::resolveNoCase(folder, fileName));
        result = FetchResult::Fetched;
    } catch (const std::exception& e) {
        logFailure(fileName, e);
    }
    // Runs after a failure too. It has its own try, so an error while disconnecting is logged but
    // does not change the result.
    try {
        ftp.disconnect();
    } catch (const std::exception& e) {
        logFailure(fileName, e);
    }
    return result;
}

void fetchUpdateFiles(FtpTransfer& ftp, const UpdateSettings& settings, const QString& folder,
                      Dialogs& dialogs)
{
    if (!settings.serverConfigured())
        return;
    const FetchResult version = fetchFile(ftp, settings, VersionFile, folder);
    if (version != FetchResult::Fetched)
        dialogs.information(ConnectionFailed);
    // If the server or folder was not reached, a second attempt is spared. A missing version file
    // alone does not stop the notifications, whose own failure is only logged.
    if (version != FetchResult::NotReached)
        fetchFile(ftp, settings, NotificationsFile, folder);
}

void RunVLReg(FtpTransfer& ftp, const QString& dataFolder, const sys::SecretStore& secrets,
              Dialogs& dialogs)
{
    UpdateSettings settings;
    try {
        settings = readUpdateSettings(dataFolder, secrets);
    } catch (const std::exception& e) {
        // Its own words name the file or key to mend; "Connection failed!" would send the user
        // after the network.
        logFailure(VersionFile, e);
        showError(dialogs, e);
        return;
    }
    fetchUpdateFiles(ftp, settings, dataFolder, dialogs);
}

std::optional<VersionLine> parseVersionLine(const QString& line)
{
    const qsizetype caret = line.indexOf(u'^');
    const qsizetype star = line.indexOf(u'*');
    if (caret < 0 || star < 0)
        return std::nullopt;
    VersionLine v;
    // Example: "2023b^New tables*Call us" has its separators at 5 and 16, which gives version
    // "2023b", notice "New tables" and message "Call us".
    v.version = line.left(caret);
    // A "*" before the "^" leaves no notice, as positions taken from the two separators would.
    v.notice = star > caret ? line.mid(caret + 1, star - caret - 1) : QString();
    v.message = line.mid(star + 1);
    return v;
}

VersionOrder compareVersion(const QString& published, const QString& running)
{
    // Compares character by character, not as numbers: "2023b" is newer than "2023a", and "2023"
    // older than either. Capitals sort before small letters.
    const int c = QString::compare(published, running, Qt::CaseSensitive);
    return c > 0 ? VersionOrder::Newer : c == 0 ? VersionOrder::Same : VersionOrder::Older;
}

QString reduceDoubleBlanks(const QString& text)
{
    QString s = text;
    // One pass that does not look again at its own result: two blanks become one, four become two.
    return s.replace(QStringLiteral("  "), QStringLiteral(" "));
}

void showUpdateNotice(const QString& folder, const QString& runningVersion, NoticeView& view,
                      Dialogs& dialogs)
{
    const QString notifications = sys::findNoCase(folder, NotificationsFile);
    if (!notifications.isEmpty())
        view.setNotifications(reduceDoubleBlanks(sys::readTextLines(notifications).join(u'\n')));

    // The check ends here: a status line with nothing to tell is cleared, not left waiting.
    const QString versionPath = sys::findNoCase(folder, VersionFile);
    if (versionPath.isEmpty()) {
        view.setStatusLine(QString());
        return;
    }
    const QStringList lines = sys::readTextLines(versionPath);
    // value(0) gives an empty string for an empty file, which then fails to parse like any line
    // without both separators.
    const auto line = parseVersionLine(lines.value(0));
    if (!line) {
        view.setStatusLine(QString());
        return;
    }
    switch (compareVersion(line->version, runningVersion)) {
    case VersionOrder::Newer:
        dialogs.information(NewUpdateMessage);
        view.setStatusLine(updateStatus(line->version, line->notice));
        break;
    case VersionOrder::Same:
        view.setStatusLine(LatestStatus);
        break;
    case VersionOrder::Older:
        view.setStatusLine(QString());
        break;
    }
    // A message of exactly one blank means there is none to show. This runs whichever way the
    // versions compare.
    view.setMessage(line->message != QStringLiteral(" "), line->message);
}

} // namespace update
