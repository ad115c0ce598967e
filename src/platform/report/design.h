#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "document.h"
#include "report.h"

class TDataSet;

// Reports designed by the user rather than in code: their layout as plain values, kept in a file
// of our own, laid out by the engine's Report.
namespace rpt {

// A dataset offered to designed reports under a name while the object lives. A source switched
// off is not offered.
class ReportDataSource
{
  public:
    ReportDataSource(const QString& name, TDataSet& dataSet);
    ~ReportDataSource();
    ReportDataSource(const ReportDataSource&) = delete;
    ReportDataSource& operator=(const ReportDataSource&) = delete;

    const QString& name() const { return sourceName; }
    TDataSet& dataSet() const { return ds; }
    bool enabled = true;

    // Every source switched on, in the order they were made.
    static std::vector<ReportDataSource*> offered();
    // The source switched on of that name, or null.
    static ReportDataSource* find(const QString& name);

  private:
    QString sourceName;
    TDataSet& ds;
};

// Switches every other source off for its lifetime and those back on afterwards.
class OnlySourceOffered
{
  public:
    explicit OnlySourceOffered(const ReportDataSource& kept);
    ~OnlySourceOffered();
    OnlySourceOffered(const OnlySourceOffered&) = delete;
    OnlySourceOffered& operator=(const OnlySourceOffered&) = delete;

  private:
    std::vector<ReportDataSource*> switchedOff;
};

namespace design {

enum class ObjectKind { Text, Field, Memo, Line, Rect, Shade, Picture };

// An object in a band, in millimetres from the band's top left corner. A line runs from the
// rectangle's top left to its bottom right corner.
struct Object
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    QString text;    // texts and memos; [Date], [Time], [Page#] and [variable] are filled in
    QString dataSet; // fields, memos and pictures of a field; empty: the band's
    QString field;
    QString format; // as the engine's display formats
    QString fileName; // a picture from a file
    Font font;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    int frame = NoFrame; // FrameSide bits
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    QColor fill; // invalid: none
    QColor color = Qt::black;
    QString style; // the style that set font, frame and fill
    int group = 0; // objects of one group (above 0) are selected and moved together

    bool operator==(const Object&) const = default;
};

struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;
    QString dataSet; // data bands: the source by name; empty prints a master band once
    std::vector<Object> objects;

    bool operator==(const Band&) const = default;
};

// A control of a dialog page; an edit box fills its variable.
struct Control
{
    enum class Kind { Label, Edit };
    Kind kind = Kind::Label;
    QString name;
    QRectF rect; // millimetres on the dialog
    QString text;
    QString variable;

    bool operator==(const Control&) const = default;
};

struct Page
{
    bool dialog = false; // asked before the report is prepared
    QString name;
    PageSetup setup;
    std::vector<Band> bands;       // report pages
    std::vector<Control> controls; // dialog pages
    QList<double> guides;          // millimetres from the paper's left edge

    bool operator==(const Page& o) const
    {
        return dialog == o.dialog && name == o.name && setup.width == o.setup.width &&
               setup.height == o.setup.height && setup.margins.left == o.setup.margins.left &&
               setup.margins.top == o.setup.margins.top && setup.margins.right == o.setup.margins.right &&
               setup.margins.bottom == o.setup.margins.bottom && bands == o.bands && controls == o.controls &&
               guides == o.guides;
    }
};

// A named set of font, frame and fill.
struct Style
{
    QString name;
    Font font;
    int frame = NoFrame;
    double frameWidth = 0.2;
    QColor fill;

    bool operator==(const Style&) const = default;
};

struct Variable
{
    QString name;
    QString value;

    bool operator==(const Variable&) const = default;
};

struct Report
{
    std::vector<Page> pages;
    std::vector<Style> styles;
    std::vector<Variable> variables;
    QStringList dataSets; // the sources the report uses ("Data...")
    QString description;

    bool operator==(const Report&) const = default;
};

QString bandKindName(BandKind kind);   // "Report title", "Master data", ...
QString objectKindName(ObjectKind kind); // "Text", "Data field", ...

// One A4 portrait page with 10 mm margins and no bands.
Report newReport();
Page newReportPage(const QString& name);
Page newDialogPage(const QString& name);

// The report file: XML, documented in design_file.md beside this header.
QByteArray toXml(const Report& report);
// Throws ReportError with the reason (and line) when the text is not such a file.
Report fromXml(const QByteArray& xml);
// Written whole or not at all.
void saveReport(const Report& report, const QString& path);
// Throws ReportError naming the file and the reason.
Report loadReport(const QString& path);

// The values of the report's variables, by name.
using Values = QList<Variable>;
// Asks a dialog page's edit boxes and fills their variables in `values`; false cancels.
using AskDialog = std::function<bool(const Page& page, Values& values)>;

// Lays the report pages out one after the other, over the sources switched on, after each
// dialog page has been asked; none when a dialog was cancelled. A band over a source that is
// not offered throws ReportError naming it.
std::optional<Document> prepare(const Report& report, const AskDialog& ask = {});

} // namespace design
} // namespace rpt
