#include "exports.h"

#include <algorithm>
#include <cmath>

#include "csv.h"
#include "platform/system/text_file.h"

namespace rpt {

namespace {

constexpr double kEps = 1e-4;

// The cell holding a coordinate, a coordinate on a boundary belonging to the cell before it.
int cellBefore(double v, double size)
{
    return int(std::ceil(v / size - kEps)) - 1;
}
int cellAt(double v, double size)
{
    return int(std::floor(v / size + kEps));
}
int nearestCell(double v, double size)
{
    return int(std::lround(v / size));
}

class Grid
{
  public:
    Grid(int lines, int columns)
        : columns(columns), rows(size_t(std::max(0, lines)), QString(columns, QLatin1Char(' ')))
    {
    }

    void put(int line, int column, QChar c)
    {
        if (line < 0 || size_t(line) >= rows.size() || column < 0 || column >= columns)
            return;
        rows[size_t(line)][column] = c;
    }
    // A rule character, '+' where a horizontal and a vertical rule meet.
    void rule(int line, int column, QChar c)
    {
        if (line < 0 || size_t(line) >= rows.size() || column < 0 || column >= columns)
            return;
        const QChar old = rows[size_t(line)][column];
        if ((old == QLatin1Char('-') && c == QLatin1Char('|')) ||
            (old == QLatin1Char('|') && c == QLatin1Char('-')) || old == QLatin1Char('+'))
            c = QLatin1Char('+');
        rows[size_t(line)][column] = c;
    }
    QStringList lines() const { return QStringList(rows.begin(), rows.end()); }

  private:
    int columns;
    std::vector<QString> rows;
};

} // namespace

QByteArray csvBytes(const Document& doc, const CsvOptions& options)
{
    QByteArray out;
    if (options.encoding == sys::Encoding::Utf8)
        out += "\xEF\xBB\xBF";
    for (const DataRow& row : doc.dataRows) {
        out += sys::encodeText(csvLine(row.cells, options.separator), options.encoding);
        out += "\r\n";
    }
    return out;
}

void exportCsv(const Document& doc, const QString& path, const CsvOptions& options)
{
    sys::writeFileAtomically(path, csvBytes(doc, options));
}

QStringList textPage(const Document& doc, int page)
{
    const PageSetup& setup = doc.page;
    const double cw = setup.cellWidth;
    const double ch = setup.cellHeight;
    Grid grid(setup.lines(), setup.columns());
    if (page < 0 || page >= doc.pageCount())
        return grid.lines();
    const QPointF origin(setup.margins.left, setup.margins.top);
    for (const PageItem& item : doc.pages[size_t(page)].items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            const QRectF box = t->box.translated(-origin);
            const int column = nearestCell(box.left(), cw);
            const int width = std::max(1, nearestCell(box.width(), cw));
            int line = nearestCell(box.top(), ch);
            const int height = std::max(1, nearestCell(box.height(), ch));
            if (t->flags & Qt::AlignVCenter)
                line += (height - 1) / 2;
            else if (t->flags & Qt::AlignBottom)
                line += height - 1;
            QString text = t->text;
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            // Left-aligned text is cut at its box; an amount too wide for its box runs out to the
            // left rather than lose digits.
            int start = column;
            if (t->flags & Qt::AlignRight)
                start = column + width - int(text.size());
            else if (t->flags & Qt::AlignHCenter)
                start = column + (width - int(text.size())) / 2;
            else
                text = text.left(width);
            for (qsizetype i = 0; i < text.size(); ++i)
                grid.put(line, start + int(i), text.at(i));
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            const QPointF a = l->from - origin;
            const QPointF b = l->to - origin;
            if (std::abs(a.y() - b.y()) < kEps) {
                const int line = std::max(0, cellBefore(a.y(), ch));
                const int from = cellAt(std::min(a.x(), b.x()), cw);
                const int to = cellBefore(std::max(a.x(), b.x()), cw);
                for (int c = from; c <= to; ++c)
                    grid.rule(line, c, QLatin1Char('-'));
            } else if (std::abs(a.x() - b.x()) < kEps) {
                const int column = std::max(0, cellBefore(a.x(), cw));
                const int from = cellAt(std::min(a.y(), b.y()), ch);
                const int to = cellBefore(std::max(a.y(), b.y()), ch);
                for (int r = from; r <= to; ++r)
                    grid.rule(r, column, QLatin1Char('|'));
            }
        }
    }
    return grid.lines();
}

QByteArray textBytes(const Document& doc, const TextOptions& options)
{
    QByteArray out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const QString& line : textPage(doc, p)) {
            out += sys::encodeText(line, options.encoding);
            out += "\r\n";
        }
        if (options.formFeeds)
            out += '\f';
    }
    return out;
}

void exportText(const Document& doc, const QString& path, const TextOptions& options)
{
    sys::writeFileAtomically(path, textBytes(doc, options));
}

} // namespace rpt
