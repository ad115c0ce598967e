#include "finger_patterns.h"

#include <bit>
#include <cmath>
#include <numbers>

#include <QBuffer>
#include <QRandomGenerator>
#include <QStringList>

namespace fingerprint {

namespace {
constexpr int Width = 160;
constexpr int Height = 200;
constexpr int Grid = 16;
// Readings of one finger differ in a few blocks at most; different fingers in about half.
constexpr int MatchLimit = 24;
} // namespace

QImage fingerImage(quint32 seed, int finger)
{
    QRandomGenerator rng(quint32(seed * 4u + quint32(finger)));
    const double cx = Width * (0.35 + 0.3 * rng.generateDouble());
    const double cy = Height * (0.35 + 0.3 * rng.generateDouble());
    const double period = 6.0 + 4.0 * rng.generateDouble();
    const double twist = 4.0 * rng.generateDouble() - 2.0;
    const double stretch = 0.7 + 0.6 * rng.generateDouble();
    QImage image(Width, Height, QImage::Format_Grayscale8);
    for (int y = 0; y < Height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < Width; ++x) {
            const double dx = x - cx, dy = (y - cy) * stretch;
            const double ex = (x - Width / 2.0) / (Width / 2.0), ey = (y - Height / 2.0) / (Height / 2.0);
            if (ex * ex + ey * ey > 1.0) {
                line[x] = 255; // outside the finger's oval
                continue;
            }
            const double phase = 2 * std::numbers::pi * std::hypot(dx, dy) / period + twist * std::atan2(dy, dx);
            line[x] = std::sin(phase) > 0 ? 40 : 225;
        }
    }
    return image;
}

QByteArray bitmapBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString templateOf(const QImage& source, int finger)
{
    const QImage image = source.convertToFormat(QImage::Format_Grayscale8);
    const int w = image.width(), h = image.height();
    if (w < Grid || h < Grid)
        return QString();
    // Only the finger counts: the white around it would make every template alike.
    double sums[Grid][Grid] = {};
    int counts[Grid][Grid] = {};
    double total = 0;
    qint64 inside = 0;
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (line[x] == 255)
                continue;
            sums[y * Grid / h][x * Grid / w] += line[x];
            ++counts[y * Grid / h][x * Grid / w];
            total += line[x];
            ++inside;
        }
    }
    if (inside == 0)
        return QString();
    const double mean = total / double(inside);
    QByteArray bits(Grid * Grid / 8, '\0');
    for (int r = 0; r < Grid; ++r)
        for (int c = 0; c < Grid; ++c)
            if (counts[r][c] > 0 && sums[r][c] / counts[r][c] < mean) {
                const int bit = r * Grid + c;
                bits[bit / 8] = char(uchar(bits[bit / 8]) | (1u << (bit % 8)));
            }
    return QStringLiteral("VFT1 F%1 %2").arg(finger).arg(QString::fromLatin1(bits.toHex()));
}

int templateDistance(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char(' ')), pb = b.trimmed().split(QLatin1Char(' '));
    if (pa.size() != 3 || pb.size() != 3 || pa[0] != QLatin1String("VFT1") || pb[0] != pa[0] || pa[1] != pb[1])
        return -1;
    const QByteArray ba = QByteArray::fromHex(pa[2].toLatin1()), bb = QByteArray::fromHex(pb[2].toLatin1());
    if (ba.size() != Grid * Grid / 8 || bb.size() != ba.size())
        return -1;
    int distance = 0;
    for (int i = 0; i < ba.size(); ++i)
        distance += std::popcount(unsigned(uchar(ba[i]) ^ uchar(bb[i])));
    return distance;
}

bool sameFinger(const QString& a, const QString& b)
{
    const int d = templateDistance(a, b);
    return d >= 0 && d <= MatchLimit;
}

} // namespace fingerprint
