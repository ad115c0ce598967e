#pragma once
#include <variant>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace rpt {

// A font as a report names it; the family is mapped to an installed one when drawn or measured.
struct Font
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font&) const = default;
};

struct Margins
{
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
};

// Paper size and margins in millimetres. Every page also carries a character grid (10 characters
// an inch, 6 lines an inch unless set): a character page lays text out by it, and the text export
// puts each text at its cell.
struct PageSetup
{
    double width = 210;
    double height = 297;
    Margins margins;
    bool characterPage = false;
    double cellWidth = 25.4 / 10;
    double cellHeight = 25.4 / 6;

    enum class Orientation { Portrait, Landscape };
    static PageSetup a4(Orientation o = Orientation::Portrait);
    static PageSetup a5(Orientation o = Orientation::Portrait);
    static PageSetup custom(double width, double height, const Margins& margins);
    // A page of exactly `lines` x `columns` cells, without margins.
    static PageSetup characterGrid(int lines, int columns, double cellWidth = 25.4 / 10,
                                   double cellHeight = 25.4 / 6);
    // A character page of a given paper size; its grid is as many whole cells as the margins leave.
    static PageSetup characterGrid(double width, double height, const Margins& margins,
                                   double cellWidth = 25.4 / 10, double cellHeight = 25.4 / 6);

    double printableWidth() const { return width - margins.left - margins.right; }
    double printableHeight() const { return height - margins.top - margins.bottom; }
    bool landscape() const { return width > height; }
    int columns() const;
    int lines() const;
};

enum FrameSide { NoFrame = 0, LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

// Laid-out items, positioned in millimetres from the top left corner of the paper.
struct TextItem
{
    QRectF box;
    QString text;  // one line
    int font = 0;  // index into Document::fonts
    int flags = 0; // Qt::Alignment
    QRgb color = 0xff000000;
};

struct LineItem
{
    QPointF from;
    QPointF to;
    double width = 0.2;
    QRgb color = 0xff000000;
};

struct RectItem
{
    QRectF box;
    QRgb fill = 0; // fully transparent: none
    int frame = NoFrame;
    double frameWidth = 0.2;
    QRgb frameColor = 0xff000000;
};

struct PictureItem
{
    QRectF box;
    int image = 0; // index into Document::images
    bool keepAspect = true;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, PictureItem>;

struct DocumentPage
{
    std::vector<PageItem> items; // in drawing order
};

// One printed master or detail band: the texts of its text objects from left to right (a hidden
// object gives an empty cell).
struct DataRow
{
    int band = 0; // the band's place in its report
    QStringList cells;
};

// A laid-out report: what every output draws or exports.
class Document
{
  public:
    PageSetup page;
    QString title;
    std::vector<DocumentPage> pages;
    std::vector<Font> fonts;
    std::vector<QImage> images;
    std::vector<DataRow> dataRows;

    int pageCount() const { return int(pages.size()); }
    int addFont(const Font& font);

    // The texts of a page (from 0) in drawing order.
    QStringList texts(int page) const;
    struct TextHit
    {
        int page;
        QRectF box;
    };
    // Where a text stands, page by page; exact matches only.
    std::vector<TextHit> find(const QString& text) const;
};

} // namespace rpt
