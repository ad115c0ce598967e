#pragma once
#include <QString>
#include <QStringList>

namespace fingerprint {

inline const QString CaptureTable = QStringLiteral("fingerprint.DB");
inline const QString CaptureLog = QStringLiteral("FingerCapture.log");

// Four fingers of the person `seed` stands for into "fingerprint.DB" of `folder`, made afresh
// from its declaration so that it holds this capture alone. Returns what the log says; a
// failure of the table engine or the files throws.
QStringList captureFingers(const QString& folder, quint32 seed);

} // namespace fingerprint
