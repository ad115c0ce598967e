/*
 * Builds the tree of bands and objects that describes a report, and answers questions about its
 * running sums. The report owns its bands in one list in the order they were added; masters,
 * details and footers are further plain pointers into that list. Each band owns its objects, and
 * the add functions return references so that callers can go on setting them up. Sums are read
 * from the State the layout fills: sumSource picks the band whose rows count, then sum looks up
 * that band's totals.
 */
#include "report.h"

#include "layout_state.h"
#include "platform/table/dataset.h"

namespace rpt {

namespace {

QString bandTitle(const Band& band)
{
    // Indexed by BandKind, so the order must match the enumeration, and a new kind needs its entry
    // at the same place.
    static const char* const names[] = {"report title", "page header", "master data", "detail data",
                                        "footer",       "summary",     "page footer"};
    return band.name.isEmpty() ? QString::fromLatin1(names[int(band.kind())]) : band.name;
}

} // namespace

// ---- Band ----

template <class T> T& Band::add(std::unique_ptr<T> object)
{
    // The reference stays good as the list grows, because the vector moves only the pointers, not
    // the objects they own.
    T& ref = *object;
    items.push_back(std::move(object));
    return ref;
}

TextObject& Band::addText(const QRectF& r, const QString& text)
{
    auto object = std::make_unique<TextObject>(r, text);
    // Copied when the object is added, so a later change of the report's font leaves this object
    // as it is.
    object->font = owner.font;
    return add(std::move(object));
}

TextObject& Band::addField(const QRectF& r, const QString& field, const QString& format)
{
    // The empty text goes in through the constructor, not setText, so the object still counts as a
    // field; setText would mark the text as given and print it in place of the field.
    TextObject& object = addText(r, QString());
    object.fieldName = field;
    object.displayFormat = format;
    return object;
}

TextObject& Band::addField(const QRectF& r, TDataSet& dataSet, const QString& field, const QString& format)
{
    TextObject& object = addField(r, field, format);
    object.dataSet = &dataSet;
    return object;
}

TextObject& Band::addMemo(const QRectF& r, const QString& text)
{
    return addText(r, text).setWordWrap().setStretch();
}

TextObject& Band::addMemo(const QRectF& r, TDataSet& dataSet, const QString& field)
{
    return addField(r, dataSet, field).setWordWrap().setStretch();
}

LineObject& Band::addLine(const QPointF& from, const QPointF& to, double width)
{
    return add(std::make_unique<LineObject>(from, to, width));
}

ShapeObject& Band::addRect(const QRectF& r, double frameWidth)
{
    auto object = std::make_unique<ShapeObject>(r);
    object->frameWidth = frameWidth;
    return add(std::move(object));
}

ShapeObject& Band::addShade(const QRectF& r, const QColor& fill)
{
    auto object = std::make_unique<ShapeObject>(r);
    // A ShapeObject starts with a frame on all sides, which a plain shade must switch off.
    object->frame = NoFrame;
    object->fill = fill;
    return add(std::move(object));
}

PictureObject& Band::addPicture(const QRectF& r, TDataSet& dataSet, const QString& field)
{
    auto object = std::make_unique<PictureObject>(r);
    object->dataSet = &dataSet;
    object->fieldName = field;
    return add(std::move(object));
}

PictureObject& Band::addPicture(const QRectF& r, const QString& fileName)
{
    auto object = std::make_unique<PictureObject>(r);
    object->fileName = fileName;
    return add(std::move(object));
}

// Ignores case; when several objects share a name, the one added first is returned, and null when
// none matches.
ReportObject* Band::find(const QString& objectName) const
{
    for (const auto& o : items)
        if (o->name.compare(objectName, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

TextObject& Band::text(const QString& objectName) const
{
    ReportObject* o = find(objectName);
    // The check of the kind is what makes the static_cast below valid.
    if (!o || o->kind() != ReportObject::Kind::Text)
        throw ReportError(
            QStringLiteral("The %1 band has no text object %2").arg(bandTitle(*this), objectName));
    return static_cast<TextObject&>(*o);
}

double Band::sum(const QString& field) const
{
    return owner.sum(*this, field);
}

// ---- Report ----

Report::Report() : state(std::make_unique<State>()) {}

// Delegates to the default constructor, which creates the State that pageNumber and sum read.
Report::Report(const PageSetup& p) : Report()
{
    page = p;
}

// Defined here, where layout_state.h makes State complete; the unique_ptr could not delete it from
// the header.
Report::~Report() = default;

Band* Report::single(BandKind kind) const
{
    for (const auto& b : all)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

Band& Report::addBand(BandKind kind, double height, TDataSet* ds, Band* parent)
{
    if (parent && &parent->owner != this)
        throw ReportError(QStringLiteral("A band can only belong under a band of its own report"));
    // Band's constructor is private and open to Report as a friend, so make_unique could not call
    // it. The index is the band's position in the list, taken before it is added.
    all.push_back(std::unique_ptr<Band>(new Band(*this, kind, height, ds, parent, int(all.size()))));
    return *all.back();
}

Band& Report::addReportTitle(double height)
{
    if (single(BandKind::ReportTitle))
        throw ReportError(QStringLiteral("A report has one report title"));
    return addBand(BandKind::ReportTitle, height, nullptr, nullptr);
}

Band& Report::addPageHeader(double height)
{
    if (single(BandKind::PageHeader))
        throw ReportError(QStringLiteral("A report has one page header"));
    return addBand(BandKind::PageHeader, height, nullptr, nullptr);
}

Band& Report::addMasterData(TDataSet* dataSet, double height)
{
    Band& b = addBand(BandKind::MasterData, height, dataSet, nullptr);
    // The order of adding counts: sumSource searches the masters in this order.
    masters.push_back(&b);
    return b;
}

Band& Report::addDetailData(Band& master, TDataSet& dataSet, double height)
{
    // Detail bands may hang under other detail bands, to any depth.
    if (!master.isData())
        throw ReportError(QStringLiteral("A detail band belongs under a master or detail band"));
    Band& b = addBand(BandKind::DetailData, height, &dataSet, &master);
    master.details.push_back(&b);
    return b;
}

Band& Report::addFooter(Band& dataBand, double height)
{
    if (!dataBand.isData())
        throw ReportError(QStringLiteral("A footer belongs under a master or detail band"));
    if (dataBand.footer)
        throw ReportError(QStringLiteral("The %1 band has a footer already").arg(bandTitle(dataBand)));
    // The footer takes the data band's dataset and has that band as its parent, which is how
    // sumSource finds the rows it sums.
    Band& b = addBand(BandKind::Footer, height, dataBand.ds, &dataBand);
    dataBand.footer = &b;
    return b;
}

Band& Report::addSummary(double height)
{
    if (single(BandKind::Summary))
        throw ReportError(QStringLiteral("A report has one summary"));
    return addBand(BandKind::Summary, height, nullptr, nullptr);
}

Band& Report::addPageFooter(double height)
{
    if (single(BandKind::PageFooter))
        throw ReportError(QStringLiteral("A report has one page footer"));
    return addBand(BandKind::PageFooter, height, nullptr, nullptr);
}

QRectF Report::cells(int column, int line, int width, int lines) const
{
    return QRectF(column * page.cellWidth, line * page.cellHeight, width * page.cellWidth,
                  lines * page.cellHeight);
}

int Report::pageNumber() const
{
    return state->page;
}

// A footer sums its parent's rows and a data band its own, without looking further when the field
// is missing there. Other bands have no rows of their own and search the data bands. Both results
// are null when no open dataset offers the field.
std::pair<const Band*, TField*> Report::sumSource(const Band& band, const QString& field, bool& group) const
{
    const Band* source = nullptr;
    group = false;
    if (band.kind() == BandKind::Footer) {
        source = band.parent();
        group = true;
    } else if (band.isData()) {
        source = &band;
    } else {
        // The first data band, masters in order each followed by its details, with the field.
        std::vector<const Band*> order;
        // Goes depth first: master A with details B and C, then master D, gives A, B, C, D, and a
        // detail under B would come before C. It is a std::function because the lambda calls
        // itself.
        std::function<void(const Band*)> visit = [&](const Band* b) {
            order.push_back(b);
            for (const Band* d : b->details)
                visit(d);
        };
        for (const Band* m : masters)
            visit(m);
        for (const Band* b : order)
            if (b->ds && b->ds->Active() && b->ds->FindField(field)) {
                source = b;
                break;
            }
    }
    TField* f = source && source->ds && source->ds->Active() ? source->ds->FindField(field) : nullptr;
    return {f ? source : nullptr, f};
}

// Throws when no band offers the field, but returns 0 when the band is known and has no totals
// yet. The field is looked up in the live dataset, so that dataset must still be open when a sum
// is asked for after the layout.
double Report::sum(const Band& band, const QString& field) const
{
    bool group = false;
    const auto [source, f] = sumSource(band, field, group);
    if (!f)
        throw ReportError(
            QStringLiteral("No data band sums a field %1 for the %2 band").arg(field, bandTitle(band)));
    const auto it = state->totals.find(source);
    if (it == state->totals.end())
        return 0;
    const auto& values = group ? it->second.group : it->second.all;
    // The sums are stored by field index; an index past the end of the list counts as 0.
    const long double v = size_t(f->Index()) < values.size() ? values[size_t(f->Index())] : 0;
    // Currency is rounded only in the value returned; the running sum is left as it is, so
    // rounding does not build up from row to row.
    return f->DataType() == TFieldType::Currency ? tablevalues::roundCurrency(double(v)) : double(v);
}

} // namespace rpt
