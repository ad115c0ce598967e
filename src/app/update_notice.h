#pragma once
#include <memory>
#include <optional>

#include <QString>

#include "app/update_settings.h"

class Dialogs;

namespace sys {
class SecretStore;
}

namespace update {

inline const QString VersionFile = QStringLiteral("loneweergawe.txt");
inline const QString NotificationsFile = QStringLiteral("notifications.txt");

inline const QString ConnectionFailed = QStringLiteral("Connection failed!");
inline const QString NewUpdateMessage = QStringLiteral(
    "A new update for VELDER LONE is available. Please close VELDER LONE before running the UPDATE.");
inline const QString CheckingStatus = QStringLiteral("CHECKING FOR NEW UPDATES PLEASE WAIT...");
inline const QString LatestStatus =
    QStringLiteral("YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE");
// "PLEASE CLOSE VELDER LONE AND UPDATE TO " + version + " : " + notice
QString updateStatus(const QString& version, const QString& notice);

// The FTP operations the fetch needs, so tests can stand in for the network.
class FtpTransfer
{
  public:
    virtual ~FtpTransfer() = default;
    virtual void connect(const net::FtpServer& server) = 0;
    virtual void changeDir(const QString& folder) = 0;
    // Replaces `localPath` only when the whole file has arrived.
    virtual void get(const QString& remoteName, const QString& localPath) = 0;
    virtual void disconnect() = 0;
};

// On net::FtpClient.
std::unique_ptr<FtpTransfer> makeNetFtpTransfer();

enum class FetchResult {
    Fetched,
    NotReached, // no connection, refused login or a remote folder missing
    NotFetched  // reached, but the file did not come
};

// Connects, enters the remote folders, downloads `fileName` into `folder` and disconnects.
// Never throws: a failure leaves the old copy in place.
FetchResult fetchFile(FtpTransfer& ftp, const UpdateSettings& settings, const QString& fileName,
                      const QString& folder);

// The version file ("Connection failed!" when it does not come), then the notifications file
// (a failure is passed over). When the server cannot be reached for the first, the second is
// not tried: it would only wait out the same timeout again. Without a host in the settings
// there is no server: nothing is tried and nothing shown.
void fetchUpdateFiles(FtpTransfer& ftp, const UpdateSettings& settings, const QString& folder,
                      Dialogs& dialogs);

// The fetch of the main window's first display: the settings of `dataFolder`, the files
// into it. Settings that cannot be read are shown as the error they are, and nothing is tried.
void RunVLReg(FtpTransfer& ftp, const QString& dataFolder, const sys::SecretStore& secrets,
              Dialogs& dialogs);

// The first line of the version file: version + "^" + notice + "*" + message.
struct VersionLine
{
    QString version;
    QString notice;
    QString message;
};
// Nothing when the line lacks either separator: such a line carries no notice.
std::optional<VersionLine> parseVersionLine(const QString& line);

enum class VersionOrder { Newer, Same, Older };
// Ordinal text comparison of a published version with the running one: "2023b" and "2024" are
// newer than "2023a", "2023" and "2023A" older.
VersionOrder compareVersion(const QString& published, const QString& running);

// Every run of two blanks becomes one, in one pass from the left (four blanks become two).
QString reduceDoubleBlanks(const QString& text);

// What the notice changes on the main window.
class NoticeView
{
  public:
    virtual ~NoticeView() = default;
    virtual void setNotifications(const QString& text) = 0;
    virtual void setStatusLine(const QString& text) = 0;
    // The yellow message box and its caption "MESSAGE RECEIVED :".
    virtual void setMessage(bool visible, const QString& text) = 0;
};

// Shows the notifications and the update notice from the copies in `folder`; a copy that is
// missing leaves its part of the window as it is, except the status line: the check is over,
// so without a newer or the same version to report it is cleared.
void showUpdateNotice(const QString& folder, const QString& runningVersion, NoticeView& view,
                      Dialogs& dialogs);

} // namespace update
