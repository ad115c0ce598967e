#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "document.h"

class TDataSet;
class TField;

namespace rpt {

// A report that cannot be laid out or written; the message may be shown as it stands.
struct ReportError : std::runtime_error
{
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class Band;
class Report;
class Layout;

// An object in a band. Positions and sizes are millimetres from the band's top left corner.
class ReportObject
{
  public:
    enum class Kind { Text, Line, Shape, Picture };
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    Kind kind() const { return objectKind; }

    QString name;
    QRectF rect;
    bool visible = true;

  protected:
    ReportObject(Kind k, const QRectF& r) : rect(r), objectKind(k) {}

  private:
    Kind objectKind;
};

// Text, a field of a dataset, or a memo (word-wrapped, stretching).
class TextObject : public ReportObject
{
  public:
    TextObject(const QRectF& r, const QString& text) : ReportObject(Kind::Text, r), content(text) {}

    // The text as printed has [Date], [Time], [Page#], [TotalPages], [SUM(field)] and [field]
    // (a field of the band's dataset) filled in; other bracketed text prints as it stands.
    // Setting the text of a field object shows that text in place of the field.
    const QString& text() const { return content; }
    void setText(const QString& text)
    {
        content = text;
        textGiven = true;
    }
    bool isField() const { return !fieldName.isEmpty() && !textGiven; }

    TDataSet* dataSet = nullptr; // a field object's dataset; none means the band's
    QString fieldName;
    // A number pattern ("#,##0.00"), a money or number format ("%2.2m", "%0.2n", "%0.2f"), or a
    // date pattern ("dd/MM/yyyy"); empty: the field's own display text.
    QString displayFormat;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool stretch = false; // grows (with its band) to show every line
    int frame = NoFrame;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: no fill
    QColor color = Qt::black;

    TextObject& setName(const QString& n)
    {
        name = n;
        return *this;
    }
    TextObject& setFont(const Font& f)
    {
        font = f;
        return *this;
    }
    TextObject& setBold(bool b = true)
    {
        font.bold = b;
        return *this;
    }
    TextObject& setFontSize(double points)
    {
        font.size = points;
        return *this;
    }
    TextObject& setAlignment(Qt::Alignment a)
    {
        alignment = a;
        return *this;
    }
    TextObject& setWordWrap(bool w = true)
    {
        wordWrap = w;
        return *this;
    }
    TextObject& setStretch(bool s = true)
    {
        stretch = s;
        return *this;
    }
    TextObject& setFrame(int sides = AllSides, double width = 0.2)
    {
        frame = sides;
        frameWidth = width;
        return *this;
    }
    TextObject& setFill(const QColor& c)
    {
        fill = c;
        return *this;
    }
    TextObject& setDisplayFormat(const QString& f)
    {
        displayFormat = f;
        return *this;
    }

  private:
    friend class Layout;
    QString content;
    bool textGiven = false;
};

class LineObject : public ReportObject
{
  public:
    LineObject(const QPointF& from, const QPointF& to, double width)
        : ReportObject(Kind::Line, QRectF(from, to).normalized()), from(from), to(to), width(width)
    {
    }
    QPointF from;
    QPointF to;
    double width;
    QColor color = Qt::black;
};

// A rectangle: a frame, a shade (a fill without frame), or both.
class ShapeObject : public ReportObject
{
  public:
    explicit ShapeObject(const QRectF& r) : ReportObject(Kind::Shape, r) {}
    int frame = AllSides;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: no fill
};

// A picture from a graphic field or from a file; one that cannot be read prints as nothing.
class PictureObject : public ReportObject
{
  public:
    explicit PictureObject(const QRectF& r) : ReportObject(Kind::Picture, r) {}
    TDataSet* dataSet = nullptr;
    QString fieldName;
    QString fileName;
    bool keepAspect = true; // scaled to fit and centred
};

enum class BandKind { ReportTitle, PageHeader, MasterData, DetailData, Footer, Summary, PageFooter };

class Band
{
  public:
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind kind() const { return bandKind; }
    Report& report() const { return owner; }
    TDataSet* dataSet() const { return ds; }
    // The master of a detail band; the data band of a footer.
    Band* parent() const { return parentBand; }
    bool isData() const { return bandKind == BandKind::MasterData || bandKind == BandKind::DetailData; }

    QString name;
    double height; // millimetres; stretching objects make a printed band taller
    bool visible = true;
    bool allowSplit = false; // may be broken across pages
    // Runs before each printing of the band with its dataset on the row; it may change texts, hide
    // objects or hide the band (a hidden data band skips the row, its details and its sums). Texts
    // and visibility are back as built before each printing and after the layout.
    std::function<void(Band&)> beforePrint;

    TextObject& addText(const QRectF& r, const QString& text);
    // A field of the band's dataset, or of another dataset at its current row.
    TextObject& addField(const QRectF& r, const QString& field, const QString& format = QString());
    TextObject& addField(const QRectF& r, TDataSet& dataSet, const QString& field,
                         const QString& format = QString());
    // Word-wrapped text that grows its band.
    TextObject& addMemo(const QRectF& r, const QString& text);
    TextObject& addMemo(const QRectF& r, TDataSet& dataSet, const QString& field);
    LineObject& addLine(const QPointF& from, const QPointF& to, double width = 0.2);
    ShapeObject& addRect(const QRectF& r, double frameWidth = 0.2);
    ShapeObject& addShade(const QRectF& r, const QColor& fill = QColor(216, 216, 216));
    PictureObject& addPicture(const QRectF& r, TDataSet& dataSet, const QString& field);
    PictureObject& addPicture(const QRectF& r, const QString& fileName);

    const std::vector<std::unique_ptr<ReportObject>>& objects() const { return items; }
    ReportObject* find(const QString& name) const;
    // The text object of that name; throws ReportError when there is none.
    TextObject& text(const QString& name) const;
    double sum(const QString& field) const;

  private:
    friend class Report;
    friend class Layout;
    Band(Report& r, BandKind k, double h, TDataSet* d, Band* p, int i)
        : height(h), owner(r), bandKind(k), ds(d), parentBand(p), index(i)
    {
    }
    template <class T> T& add(std::unique_ptr<T> object);

    Report& owner;
    BandKind bandKind;
    TDataSet* ds;
    Band* parentBand;
    int index;
    std::vector<std::unique_ptr<ReportObject>> items;
    std::vector<Band*> details;
    Band* footer = nullptr;
};

// A banded report built in code. Layout walks each master band's dataset from its first row (with
// its details under each row), breaks pages, and leaves every dataset on the row it was on.
class Report
{
  public:
    Report();
    explicit Report(const PageSetup& page);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    PageSetup page;
    Font font; // the font of text objects added from now on
    QString title;

    Band& addReportTitle(double height);
    Band& addPageHeader(double height);
    // A master band without dataset prints once.
    Band& addMasterData(TDataSet* dataSet, double height);
    Band& addDetailData(Band& master, TDataSet& dataSet, double height);
    // Printed after the rows of a data band: for a detail band after each master row's details.
    Band& addFooter(Band& dataBand, double height);
    Band& addSummary(double height);
    Band& addPageFooter(double height);
    const std::vector<std::unique_ptr<Band>>& bands() const { return all; }

    // The box of `width` columns and `lines` lines from a cell of the character grid.
    QRectF cells(int column, int line, int width, int lines = 1) const;
    double linesHeight(int lines) const { return lines * page.cellHeight; }

    Document layout();

    // While laying out (in hooks), and afterwards for the last layout:
    int pageNumber() const;
    // The sum of a numeric field over printed rows: in a footer, its data band's rows since the
    // footer last printed (for a detail band: under the current master row); in a data band, its
    // rows so far; elsewhere, the rows of the first data band whose dataset has the field.
    double sum(const Band& band, const QString& field) const;

  private:
    friend class Band;
    friend class Layout;
    Band& addBand(BandKind kind, double height, TDataSet* ds, Band* parent);
    Band* single(BandKind kind) const;
    // The band whose rows a sum in `band` runs over, and its field; `group` for a footer's rows.
    std::pair<const Band*, TField*> sumSource(const Band& band, const QString& field, bool& group) const;
    struct State;
    std::vector<std::unique_ptr<Band>> all;
    std::vector<Band*> masters;
    std::unique_ptr<State> state;
};

} // namespace rpt
