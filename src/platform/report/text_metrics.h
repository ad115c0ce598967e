#pragma once
#include <map>
#include <memory>

#include <QFont>
#include <QStringList>

#include "document.h"

namespace rpt {

// The installed family a report font is drawn with: the family itself when installed, else the
// DejaVu face of its kind (Sans Mono for typewriter faces, Serif for serif faces, else Sans), so
// "Arial" lays out the same on every machine that has DejaVu.
QString resolveFamily(const QString& family);
// A report font as a QFont, unhinted so widths scale with the device.
QFont toQFont(const Font& font);
// The monospaced font of a character page: one character per cell.
QFont cellFont(const Font& font, const PageSetup& page);

// Breaks text into lines for the layout: by the font's metrics, or by characters on a
// character page. Font metrics need a QGuiApplication.
class TextMeasurer
{
  public:
    explicit TextMeasurer(const PageSetup& page);
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    double lineHeight(const Font& font);
    // The lines of `text` in a box `width` mm wide: split at line breaks and, when `wrap` is set,
    // wrapped at word boundaries (a word wider than the box is broken).
    QStringList lines(const QString& text, const Font& font, double width, bool wrap);

  private:
    struct Metrics;
    Metrics& metrics(const Font& font);
    PageSetup page;
    std::map<QString, std::unique_ptr<Metrics>> cache;
};

} // namespace rpt
