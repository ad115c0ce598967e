#include "design.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/system/text_file.h"
#include "platform/table/dataset.h"

namespace rpt {

namespace {
std::vector<ReportDataSource*>& sources()
{
    static std::vector<ReportDataSource*> all;
    return all;
}
} // namespace

ReportDataSource::ReportDataSource(const QString& name, TDataSet& dataSet) : sourceName(name), ds(dataSet)
{
    sources().push_back(this);
}

ReportDataSource::~ReportDataSource() { std::erase(sources(), this); }

std::vector<ReportDataSource*> ReportDataSource::offered()
{
    std::vector<ReportDataSource*> out;
    for (ReportDataSource* s : sources())
        if (s->enabled)
            out.push_back(s);
    return out;
}

ReportDataSource* ReportDataSource::find(const QString& name)
{
    for (ReportDataSource* s : sources())
        if (s->enabled && s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

OnlySourceOffered::OnlySourceOffered(const ReportDataSource& kept)
{
    for (ReportDataSource* s : sources())
        if (s != &kept && s->enabled) {
            s->enabled = false;
            switchedOff.push_back(s);
        }
}

OnlySourceOffered::~OnlySourceOffered()
{
    // A source may have gone while it was off.
    for (ReportDataSource* s : switchedOff)
        if (std::find(sources().begin(), sources().end(), s) != sources().end())
            s->enabled = true;
}

namespace design {

namespace {

struct KindName
{
    BandKind kind;
    const char* id;
    const char* caption;
};
constexpr KindName bandKinds[] = {
    {BandKind::ReportTitle, "report-title", "Report title"}, {BandKind::PageHeader, "page-header", "Page header"},
    {BandKind::MasterData, "master-data", "Master data"},    {BandKind::DetailData, "detail-data", "Detail data"},
    {BandKind::Footer, "footer", "Footer"},                  {BandKind::Summary, "summary", "Summary"},
    {BandKind::PageFooter, "page-footer", "Page footer"},
};

struct ObjectName
{
    ObjectKind kind;
    const char* id;
    const char* caption;
};
constexpr ObjectName objectKinds[] = {
    {ObjectKind::Text, "text", "Text"},   {ObjectKind::Field, "field", "Data field"},
    {ObjectKind::Memo, "memo", "Memo"},   {ObjectKind::Line, "line", "Line"},
    {ObjectKind::Rect, "rect", "Rectangle"}, {ObjectKind::Shade, "shade", "Shade"},
    {ObjectKind::Picture, "picture", "Picture"},
};

QString num(double v) { return QString::number(v, 'g', 12); }
QString colour(const QColor& c) { return c.isValid() ? c.name(QColor::HexArgb) : QString(); }

void writeFont(QXmlStreamWriter& w, const Font& f)
{
    w.writeAttribute("font-family", f.family);
    w.writeAttribute("font-size", num(f.size));
    w.writeAttribute("bold", f.bold ? "1" : "0");
    w.writeAttribute("italic", f.italic ? "1" : "0");
    w.writeAttribute("underline", f.underline ? "1" : "0");
}

void writeRect(QXmlStreamWriter& w, const QRectF& r)
{
    w.writeAttribute("x", num(r.x()));
    w.writeAttribute("y", num(r.y()));
    w.writeAttribute("width", num(r.width()));
    w.writeAttribute("height", num(r.height()));
}

// Reads one element's attributes, throwing with the line for a value that is not of its kind.
class Attributes
{
  public:
    Attributes(const QXmlStreamReader& r) : attrs(r.attributes()), line(r.lineNumber()), element(r.name().toString()) {}

    QString text(const char* name, const QString& otherwise = QString()) const
    {
        return attrs.hasAttribute(QLatin1String(name)) ? attrs.value(QLatin1String(name)).toString() : otherwise;
    }
    QString required(const char* name) const
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            fail(QStringLiteral("the element \"%1\" has no \"%2\"").arg(element, QLatin1String(name)));
        return text(name);
    }
    double number(const char* name, double otherwise) const
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return otherwise;
        bool ok = false;
        const double v = attrs.value(QLatin1String(name)).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("\"%1\" is not a number").arg(text(name)));
        return v;
    }
    int integer(const char* name, int otherwise) const
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return otherwise;
        bool ok = false;
        const int v = attrs.value(QLatin1String(name)).toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a whole number").arg(text(name)));
        return v;
    }
    bool flag(const char* name) const { return integer(name, 0) != 0; }
    QColor color(const char* name, const QColor& otherwise) const
    {
        if (!attrs.hasAttribute(QLatin1String(name)))
            return otherwise;
        const QString t = text(name);
        if (t.isEmpty())
            return QColor();
        const QColor c = QColor::fromString(t);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" is not a colour").arg(t));
        return c;
    }
    QRectF rect() const
    {
        return QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
    }
    Font font() const
    {
        Font f;
        f.family = text("font-family", f.family);
        f.size = number("font-size", f.size);
        f.bold = flag("bold");
        f.italic = flag("italic");
        f.underline = flag("underline");
        return f;
    }
    [[noreturn]] void fail(const QString& reason) const
    {
        throw ReportError(QStringLiteral("Line %1: %2.").arg(line).arg(reason));
    }

  private:
    QXmlStreamAttributes attrs;
    qint64 line;
    QString element;
};

Object readObject(const Attributes& a)
{
    Object o;
    const QString kind = a.required("kind");
    const auto k = std::find_if(std::begin(objectKinds), std::end(objectKinds),
                                [&](const ObjectName& n) { return kind == QLatin1String(n.id); });
    if (k == std::end(objectKinds))
        a.fail(QStringLiteral("\"%1\" is not a kind of object").arg(kind));
    o.kind = k->kind;
    o.name = a.text("name");
    o.rect = a.rect();
    o.text = a.text("text");
    o.dataSet = a.text("dataset");
    o.field = a.text("field");
    o.format = a.text("format");
    o.fileName = a.text("file");
    o.font = a.font();
    o.alignment = a.integer("alignment", o.alignment);
    o.frame = a.integer("frame", o.frame);
    o.frameWidth = a.number("frame-width", o.frameWidth);
    o.frameColor = a.color("frame-color", o.frameColor);
    o.fill = a.color("fill", QColor());
    o.color = a.color("color", o.color);
    o.style = a.text("style");
    o.group = a.integer("group", 0);
    return o;
}

void writeObject(QXmlStreamWriter& w, const Object& o)
{
    w.writeStartElement("object");
    for (const ObjectName& n : objectKinds)
        if (n.kind == o.kind)
            w.writeAttribute("kind", n.id);
    w.writeAttribute("name", o.name);
    writeRect(w, o.rect);
    w.writeAttribute("text", o.text);
    w.writeAttribute("dataset", o.dataSet);
    w.writeAttribute("field", o.field);
    w.writeAttribute("format", o.format);
    w.writeAttribute("file", o.fileName);
    writeFont(w, o.font);
    w.writeAttribute("alignment", QString::number(o.alignment));
    w.writeAttribute("frame", QString::number(o.frame));
    w.writeAttribute("frame-width", num(o.frameWidth));
    w.writeAttribute("frame-color", colour(o.frameColor));
    w.writeAttribute("fill", colour(o.fill));
    w.writeAttribute("color", colour(o.color));
    w.writeAttribute("style", o.style);
    w.writeAttribute("group", QString::number(o.group));
    w.writeEndElement();
}

// The text as printed: the report's variables filled in; the engine fills its own names.
QString filled(QString text, const Values& values)
{
    for (const Variable& v : values)
        text.replace(QLatin1Char('[') + v.name + QLatin1Char(']'), v.value, Qt::CaseInsensitive);
    return text;
}

TDataSet& sourceFor(const QString& name)
{
    ReportDataSource* s = ReportDataSource::find(name);
    if (!s)
        throw ReportError(QStringLiteral("The data set \"%1\" is not offered to this report.").arg(name));
    return s->dataSet();
}

void styleText(TextObject& t, const Object& o)
{
    t.font = o.font;
    t.alignment = Qt::Alignment(o.alignment);
    t.frame = o.frame;
    t.frameWidth = o.frameWidth;
    t.frameColor = o.frameColor;
    t.fill = o.fill;
    t.color = o.color;
    t.displayFormat = o.format;
}

void addObject(rpt::Band& band, const Object& given, const Report& design, const Values& values)
{
    Object o = given;
    for (const Style& s : design.styles)
        if (!o.style.isEmpty() && s.name == o.style) {
            o.font = s.font;
            o.frame = s.frame;
            o.frameWidth = s.frameWidth;
            o.fill = s.fill;
        }
    ReportObject* made = nullptr;
    switch (o.kind) {
    case ObjectKind::Text: {
        TextObject& t = band.addText(o.rect, filled(o.text, values));
        styleText(t, o);
        made = &t;
        break;
    }
    case ObjectKind::Field: {
        TextObject& t = o.dataSet.isEmpty() ? band.addField(o.rect, o.field, o.format)
                                            : band.addField(o.rect, sourceFor(o.dataSet), o.field, o.format);
        styleText(t, o);
        made = &t;
        break;
    }
    case ObjectKind::Memo: {
        // A memo of a field of the band's own data set names it in brackets.
        TextObject& t = o.field.isEmpty() || o.dataSet.isEmpty()
                            ? band.addMemo(o.rect, o.field.isEmpty() ? filled(o.text, values)
                                                                     : QLatin1Char('[') + o.field + QLatin1Char(']'))
                            : band.addMemo(o.rect, sourceFor(o.dataSet), o.field);
        styleText(t, o);
        t.wordWrap = true;
        t.stretch = true;
        made = &t;
        break;
    }
    case ObjectKind::Line: {
        LineObject& l = band.addLine(o.rect.topLeft(), o.rect.bottomRight(), o.frameWidth);
        l.color = o.frameColor;
        made = &l;
        break;
    }
    case ObjectKind::Rect:
    case ObjectKind::Shade: {
        ShapeObject& s = o.kind == ObjectKind::Rect ? band.addRect(o.rect, o.frameWidth)
                                                    : band.addShade(o.rect, o.fill.isValid() ? o.fill : QColor(216, 216, 216));
        if (o.kind == ObjectKind::Rect) {
            s.frame = o.frame == NoFrame ? AllSides : o.frame;
            s.frameColor = o.frameColor;
            s.fill = o.fill;
        }
        made = &s;
        break;
    }
    case ObjectKind::Picture: {
        if (!o.field.isEmpty() && (band.dataSet() || !o.dataSet.isEmpty()))
            made = &band.addPicture(o.rect, o.dataSet.isEmpty() ? *band.dataSet() : sourceFor(o.dataSet), o.field);
        else
            made = &band.addPicture(o.rect, o.fileName);
        break;
    }
    }
    made->name = o.name;
}

void append(Document& into, Document&& more)
{
    std::vector<int> fontIndex;
    for (const Font& f : more.fonts)
        fontIndex.push_back(into.addFont(f));
    const int imageBase = int(into.images.size());
    for (QImage& i : more.images)
        into.images.push_back(std::move(i));
    for (DocumentPage& p : more.pages) {
        for (PageItem& item : p.items) {
            if (auto t = std::get_if<TextItem>(&item))
                t->font = fontIndex[size_t(t->font)];
            else if (auto pic = std::get_if<PictureItem>(&item))
                pic->image += imageBase;
        }
        into.pages.push_back(std::move(p));
    }
    for (DataRow& r : more.dataRows)
        into.dataRows.push_back(std::move(r));
}

} // namespace

QString bandKindName(BandKind kind)
{
    for (const KindName& n : bandKinds)
        if (n.kind == kind)
            return QLatin1String(n.caption);
    return QString();
}

QString objectKindName(ObjectKind kind)
{
    for (const ObjectName& n : objectKinds)
        if (n.kind == kind)
            return QLatin1String(n.caption);
    return QString();
}

Page newReportPage(const QString& name)
{
    Page p;
    p.name = name;
    p.setup = PageSetup::a4();
    return p;
}

Page newDialogPage(const QString& name)
{
    Page p;
    p.dialog = true;
    p.name = name;
    p.setup = PageSetup::custom(100, 60, Margins{0, 0, 0, 0});
    return p;
}

Report newReport()
{
    Report r;
    r.pages.push_back(newReportPage(QStringLiteral("Page1")));
    return r;
}

QByteArray toXml(const Report& report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement("report");
    w.writeAttribute("version", "1");
    w.writeAttribute("description", report.description);
    for (const QString& d : report.dataSets) {
        w.writeStartElement("dataset");
        w.writeAttribute("name", d);
        w.writeEndElement();
    }
    for (const Variable& v : report.variables) {
        w.writeStartElement("variable");
        w.writeAttribute("name", v.name);
        w.writeAttribute("value", v.value);
        w.writeEndElement();
    }
    for (const Style& s : report.styles) {
        w.writeStartElement("style");
        w.writeAttribute("name", s.name);
        writeFont(w, s.font);
        w.writeAttribute("frame", QString::number(s.frame));
        w.writeAttribute("frame-width", num(s.frameWidth));
        w.writeAttribute("fill", colour(s.fill));
        w.writeEndElement();
    }
    for (const Page& p : report.pages) {
        w.writeStartElement(p.dialog ? "dialog" : "page");
        w.writeAttribute("name", p.name);
        w.writeAttribute("width", num(p.setup.width));
        w.writeAttribute("height", num(p.setup.height));
        if (!p.dialog) {
            w.writeAttribute("left", num(p.setup.margins.left));
            w.writeAttribute("top", num(p.setup.margins.top));
            w.writeAttribute("right", num(p.setup.margins.right));
            w.writeAttribute("bottom", num(p.setup.margins.bottom));
        }
        for (double g : p.guides) {
            w.writeStartElement("guide");
            w.writeAttribute("x", num(g));
            w.writeEndElement();
        }
        for (const Band& b : p.bands) {
            w.writeStartElement("band");
            for (const KindName& n : bandKinds)
                if (n.kind == b.kind)
                    w.writeAttribute("kind", n.id);
            w.writeAttribute("name", b.name);
            w.writeAttribute("height", num(b.height));
            w.writeAttribute("dataset", b.dataSet);
            for (const Object& o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        for (const Control& c : p.controls) {
            w.writeStartElement("control");
            w.writeAttribute("kind", c.kind == Control::Kind::Edit ? "edit" : "label");
            w.writeAttribute("name", c.name);
            writeRect(w, c.rect);
            w.writeAttribute("text", c.text);
            w.writeAttribute("variable", c.variable);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Report fromXml(const QByteArray& xml)
{
    if (xml.trimmed().isEmpty())
        throw ReportError(QStringLiteral("The file is empty."));
    QXmlStreamReader r(xml);
    Report report;
    auto reason = [&r] {
        QString e = r.errorString();
        if (e.endsWith(QLatin1Char('.')))
            e.chop(1);
        return QStringLiteral("Line %1: %2.").arg(r.lineNumber()).arg(e);
    };
    auto unexpected = [&r] {
        Attributes(r).fail(QStringLiteral("the element \"%1\" is not expected here").arg(r.name().toString()));
    };
    if (!r.readNextStartElement()) {
        throw ReportError(r.hasError() ? reason() : QStringLiteral("The file has no report."));
    }
    if (r.name() != QLatin1String("report"))
        Attributes(r).fail(QStringLiteral("this is not a report file"));
    {
        const Attributes a(r);
        if (a.text("version") != QLatin1String("1"))
            a.fail(QStringLiteral("the report file version \"%1\" is not known").arg(a.text("version")));
        report.description = a.text("description");
    }
    while (r.readNextStartElement()) {
        const Attributes a(r);
        const auto name = r.name();
        if (name == QLatin1String("dataset")) {
            report.dataSets << a.required("name");
            r.skipCurrentElement();
        } else if (name == QLatin1String("variable")) {
            report.variables.push_back({a.required("name"), a.text("value")});
            r.skipCurrentElement();
        } else if (name == QLatin1String("style")) {
            report.styles.push_back(Style{a.required("name"), a.font(), a.integer("frame", NoFrame),
                                          a.number("frame-width", 0.2), a.color("fill", QColor())});
            r.skipCurrentElement();
        } else if (name == QLatin1String("page") || name == QLatin1String("dialog")) {
            Page p = name == QLatin1String("page") ? newReportPage(a.text("name")) : newDialogPage(a.text("name"));
            p.setup.width = a.number("width", p.setup.width);
            p.setup.height = a.number("height", p.setup.height);
            p.setup.margins = Margins{a.number("left", p.setup.margins.left), a.number("top", p.setup.margins.top),
                                      a.number("right", p.setup.margins.right),
                                      a.number("bottom", p.setup.margins.bottom)};
            if (p.setup.width <= 0 || p.setup.height <= 0)
                a.fail(QStringLiteral("the page has no size"));
            while (r.readNextStartElement()) {
                const Attributes e(r);
                if (r.name() == QLatin1String("guide")) {
                    p.guides << e.number("x", 0);
                    r.skipCurrentElement();
                } else if (r.name() == QLatin1String("band") && !p.dialog) {
                    Band b;
                    const QString kind = e.required("kind");
                    const auto k = std::find_if(std::begin(bandKinds), std::end(bandKinds),
                                                [&](const KindName& n) { return kind == QLatin1String(n.id); });
                    if (k == std::end(bandKinds))
                        e.fail(QStringLiteral("\"%1\" is not a kind of band").arg(kind));
                    b.kind = k->kind;
                    b.name = e.text("name");
                    b.height = e.number("height", b.height);
                    b.dataSet = e.text("dataset");
                    while (r.readNextStartElement()) {
                        if (r.name() != QLatin1String("object"))
                            unexpected();
                        b.objects.push_back(readObject(Attributes(r)));
                        r.skipCurrentElement();
                    }
                    p.bands.push_back(std::move(b));
                } else if (r.name() == QLatin1String("control") && p.dialog) {
                    Control c;
                    const QString kind = e.required("kind");
                    if (kind != QLatin1String("edit") && kind != QLatin1String("label"))
                        e.fail(QStringLiteral("\"%1\" is not a kind of control").arg(kind));
                    c.kind = kind == QLatin1String("edit") ? Control::Kind::Edit : Control::Kind::Label;
                    c.name = e.text("name");
                    c.rect = e.rect();
                    c.text = e.text("text");
                    c.variable = e.text("variable");
                    p.controls.push_back(std::move(c));
                    r.skipCurrentElement();
                } else {
                    unexpected();
                }
            }
            report.pages.push_back(std::move(p));
        } else {
            unexpected();
        }
    }
    if (r.hasError())
        throw ReportError(reason());
    if (report.pages.empty())
        throw ReportError(QStringLiteral("The report has no page."));
    return report;
}

void saveReport(const Report& report, const QString& path) { sys::writeFileAtomically(path, toXml(report)); }

Report loadReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    try {
        return fromXml(file.readAll());
    } catch (const ReportError& e) {
        throw ReportError(QStringLiteral("\"%1\" is not a report that can be read. %2").arg(path, e.message()));
    }
}

std::optional<Document> prepare(const Report& design, const AskDialog& ask)
{
    Values values(design.variables.begin(), design.variables.end());
    for (const Page& p : design.pages)
        if (p.dialog && ask && !ask(p, values))
            return std::nullopt;
    std::optional<Document> out;
    for (const Page& p : design.pages) {
        if (p.dialog)
            continue;
        rpt::Report report(p.setup);
        report.title = design.description.isEmpty() ? p.name : design.description;
        rpt::Band* master = nullptr;
        for (const Band& b : p.bands) {
            rpt::Band* band = nullptr;
            switch (b.kind) {
            case BandKind::ReportTitle:
                band = &report.addReportTitle(b.height);
                break;
            case BandKind::PageHeader:
                band = &report.addPageHeader(b.height);
                break;
            case BandKind::MasterData:
                band = master = &report.addMasterData(b.dataSet.isEmpty() ? nullptr : &sourceFor(b.dataSet), b.height);
                break;
            case BandKind::DetailData:
                if (!master || b.dataSet.isEmpty())
                    throw ReportError(QStringLiteral("The detail band \"%1\" needs a master band above it and a data set.")
                                          .arg(b.name));
                band = &report.addDetailData(*master, sourceFor(b.dataSet), b.height);
                break;
            case BandKind::Footer:
                if (!master)
                    throw ReportError(QStringLiteral("The footer \"%1\" needs a data band above it.").arg(b.name));
                band = &report.addFooter(*master, b.height);
                break;
            case BandKind::Summary:
                band = &report.addSummary(b.height);
                break;
            case BandKind::PageFooter:
                band = &report.addPageFooter(b.height);
                break;
            }
            band->name = b.name;
            for (const Object& o : b.objects)
                addObject(*band, o, design, values);
        }
        Document doc = report.layout();
        if (!out)
            out = std::move(doc);
        else
            append(*out, std::move(doc));
    }
    if (!out)
        throw ReportError(QStringLiteral("The report has no report page."));
    return out;
}

} // namespace design
} // namespace rpt
