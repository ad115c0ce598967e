#include "text_metrics.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include "report.h"

namespace rpt {

namespace {

constexpr double kReferenceDpi = 1200;
constexpr double kEps = 1e-6;

// Metrics are taken at a fine resolution so that they hold for every device.
const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(kReferenceDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kReferenceDpi / 0.0254)));
        return image;
    }();
    return device;
}

double pxToMm(double px)
{
    return px * 25.4 / kReferenceDpi;
}
double mmToPx(double mm)
{
    return mm * kReferenceDpi / 25.4;
}

void requireGuiApplication()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("Reports need a QGuiApplication to measure text"));
}

QString fontKey(const Font& f)
{
    return QStringLiteral("%1|%2|%3%4").arg(f.family).arg(f.size).arg(int(f.bold)).arg(int(f.italic));
}

QStringList paragraphs(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QString trimEnd(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Greedy word wrap by character count.
void wrapByCharacters(const QString& para, int columns, QStringList& out)
{
    QString line;
    const QStringList words = para.split(QLatin1Char(' '));
    for (QString word : words) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (candidate.size() <= columns) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            out << trimEnd(line);
        while (word.size() > columns) {
            out << word.left(columns);
            word = word.mid(columns);
        }
        line = word;
    }
    out << trimEnd(line);
}

} // namespace

QString resolveFamily(const QString& family)
{
    static QHash<QString, QString> resolved;
    const auto it = resolved.constFind(family);
    if (it != resolved.constEnd())
        return *it;
    QString result = family;
    if (!QFontDatabase::hasFamily(family)) {
        const QString f = family.toLower();
        QString fallback = QStringLiteral("DejaVu Sans");
        if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono")) ||
            f.contains(QLatin1String("console")) || f.contains(QLatin1String("fixed")))
            fallback = QStringLiteral("DejaVu Sans Mono");
        else if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("georgia")) ||
                 (f.contains(QLatin1String("serif")) && !f.contains(QLatin1String("sans"))))
            fallback = QStringLiteral("DejaVu Serif");
        if (QFontDatabase::hasFamily(fallback))
            result = fallback;
    }
    resolved.insert(family, result);
    return result;
}

QFont toQFont(const Font& font)
{
    QFont f(resolveFamily(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont cellFont(const Font& font, const PageSetup& page)
{
    static QHash<int, double> sizes; // cell width in micrometres -> point size
    const int key = int(std::lround(page.cellWidth * 1000));
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        QFont probe(resolveFamily(QStringLiteral("DejaVu Sans Mono")));
        probe.setPointSizeF(100);
        probe.setHintingPreference(QFont::PreferNoHinting);
        const double advance =
            pxToMm(QFontMetricsF(probe, &referenceDevice()).horizontalAdvance(QLatin1Char('0')));
        it = sizes.insert(key, advance > 0 ? 100 * page.cellWidth / advance : 12);
    }
    Font f = font;
    f.family = QStringLiteral("DejaVu Sans Mono");
    f.size = *it;
    return toQFont(f);
}

struct TextMeasurer::Metrics
{
    QFont font;
    double lineHeight = 0;
};

TextMeasurer::TextMeasurer(const PageSetup& p) : page(p) {}

TextMeasurer::~TextMeasurer() = default;

TextMeasurer::Metrics& TextMeasurer::metrics(const Font& font)
{
    const QString key = fontKey(font);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it->second;
    requireGuiApplication();
    auto m = std::make_unique<Metrics>();
    m->font = toQFont(font);
    m->lineHeight = pxToMm(QFontMetricsF(m->font, &referenceDevice()).lineSpacing());
    return *cache.emplace(key, std::move(m)).first->second;
}

double TextMeasurer::lineHeight(const Font& font)
{
    if (page.characterPage)
        return page.cellHeight;
    return metrics(font).lineHeight;
}

QStringList TextMeasurer::lines(const QString& text, const Font& font, double width, bool wrap)
{
    const QStringList paras = paragraphs(text);
    if (!wrap)
        return paras;
    QStringList out;
    if (page.characterPage) {
        const int columns = std::max(1, int(std::floor(width / page.cellWidth + kEps)));
        for (const QString& para : paras)
            wrapByCharacters(para, columns, out);
        return out;
    }
    const Metrics& m = metrics(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& para : paras) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, m.font, &referenceDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(mmToPx(width));
            out << trimEnd(para.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return out;
}

} // namespace rpt
