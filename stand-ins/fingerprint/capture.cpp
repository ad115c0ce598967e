#include "capture.h"

#include <QDir>

#include "data/catalogue.h"
#include "finger_patterns.h"
#include "platform/table/table.h"

namespace fingerprint {

QStringList captureFingers(const QString& folder, quint32 seed)
{
    catalogue::createTable(folder, CaptureTable);
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(CaptureTable);
    table.Open();
    QStringList log{QStringLiteral("Fingerprints captured into %1").arg(QDir::toNativeSeparators(table.FilePath()))};
    table.Append();
    for (int finger = 1; finger <= 4; ++finger) {
        const QImage image = fingerImage(seed, finger);
        const QString print = templateOf(image, finger);
        const QByteArray bitmap = bitmapBytes(image);
        table.FieldByName(QStringLiteral("Print%1").arg(finger)).SetAsString(print);
        table.FieldByName(QStringLiteral("Image%1").arg(finger)).SetAsBlob(bitmap);
        log << QStringLiteral("Print%1: %2").arg(finger).arg(print)
            << QStringLiteral("Image%1: %2 x %3 bitmap, %4 bytes")
                   .arg(finger)
                   .arg(image.width())
                   .arg(image.height())
                   .arg(bitmap.size());
    }
    table.Post();
    table.Close();
    return log;
}

} // namespace fingerprint
