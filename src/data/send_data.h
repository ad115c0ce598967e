#pragma once
#include <QString>

// "SendData.inf", the one line the outside sender reads: a prefix naming what is to be sent
// ("ZIP" the backup archive, "UIF" the UIF declaration, "SS" the social security declaration)
// and the file's full path.
namespace send_data {

inline const QString FileName = QStringLiteral("SendData.inf");
inline const QString Backup = QStringLiteral("ZIP");
inline const QString UifDeclaration = QStringLiteral("UIF");
inline const QString SocialSecurity = QStringLiteral("SS");

// Rewrites the file in `folder` (in whatever spelling it has there) with `prefix` + the full
// path of `file`.
void write(const QString& folder, const QString& prefix, const QString& file);

} // namespace send_data
