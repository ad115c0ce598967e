#include "document.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rpt {

namespace {
constexpr double kEps = 1e-6;
}

PageSetup PageSetup::a4(Orientation o)
{
    PageSetup p;
    p.width = 210;
    p.height = 297;
    if (o == Orientation::Landscape)
        std::swap(p.width, p.height);
    return p;
}

PageSetup PageSetup::a5(Orientation o)
{
    PageSetup p;
    p.width = 148;
    p.height = 210;
    if (o == Orientation::Landscape)
        std::swap(p.width, p.height);
    return p;
}

PageSetup PageSetup::custom(double width, double height, const Margins& margins)
{
    PageSetup p;
    p.width = width;
    p.height = height;
    p.margins = margins;
    return p;
}

PageSetup PageSetup::characterGrid(int lines, int columns, double cellWidth, double cellHeight)
{
    PageSetup p;
    p.characterPage = true;
    p.cellWidth = cellWidth;
    p.cellHeight = cellHeight;
    p.margins = Margins{0, 0, 0, 0};
    p.width = columns * cellWidth;
    p.height = lines * cellHeight;
    return p;
}

PageSetup PageSetup::characterGrid(double width, double height, const Margins& margins, double cellWidth,
                                   double cellHeight)
{
    PageSetup p = custom(width, height, margins);
    p.characterPage = true;
    p.cellWidth = cellWidth;
    p.cellHeight = cellHeight;
    return p;
}

int PageSetup::columns() const
{
    return std::max(0, int(std::floor(printableWidth() / cellWidth + kEps)));
}

int PageSetup::lines() const
{
    return std::max(0, int(std::floor(printableHeight() / cellHeight + kEps)));
}

int Document::addFont(const Font& font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return int(i);
    fonts.push_back(font);
    return int(fonts.size()) - 1;
}

QStringList Document::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const PageItem& item : pages[size_t(page)].items)
        if (const auto* t = std::get_if<TextItem>(&item))
            out << t->text;
    return out;
}

std::vector<Document::TextHit> Document::find(const QString& text) const
{
    std::vector<TextHit> hits;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const PageItem& item : pages[p].items)
            if (const auto* t = std::get_if<TextItem>(&item); t && t->text == text)
                hits.push_back({int(p), t->box});
    return hits;
}

} // namespace rpt
