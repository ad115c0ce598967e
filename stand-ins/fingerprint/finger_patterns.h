#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// The fingers our capture program makes up and the templates both programs read. A template is
// "VFT1 F<finger> <64 hex digits>": 256 bits, one per block of a 16 x 16 grid over the image,
// set where the block's part of the finger is darker than the finger as a whole.
namespace fingerprint {

// A ridge pattern for finger 1 to 4 of the person `seed` stands for.
QImage fingerImage(quint32 seed, int finger);
// The image as the bytes of a BMP file.
QByteArray bitmapBytes(const QImage& image);
QString templateOf(const QImage& image, int finger);
// The bits in which two templates differ; -1 when either is no template or they are of
// different fingers.
int templateDistance(const QString& a, const QString& b);
// Two readings of the same finger.
bool sameFinger(const QString& a, const QString& b);

} // namespace fingerprint
