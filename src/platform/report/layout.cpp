/*
 * Turns a report's bands and the datasets behind them into a Document: pages of positioned items
 * plus the texts of the printed data rows. Layout::run saves the design, readies the datasets,
 * opens a page and walks the master bands with their details. A printing passes from the band's
 * hook to build, which makes pieces in band coordinates, then to place, which breaks them over
 * pages, and putPieces, which moves them into the page. These steps share the cursor, the saved
 * design and the state held in the report, so saveDesign and prepare must run before the first
 * band is printed.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <variant>

#include <QHash>
#include <QImage>
#include <QVariantList>

#include "layout_state.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset.h"
#include "report.h"
#include "text_metrics.h"
#include "value_format.h"

namespace rpt {

namespace {

// Slack for comparing positions, so rounding in summed heights does not push a band that just fits
// onto a new page or make touching objects count as overlapping.
constexpr double kEps = 1e-4; // millimetres
constexpr double kFramedTextPadding = 0.5;
// Stand-ins for page numbers that are known only where a band lands, or when the layout ends.
const QChar kPageMarker(0xE000);
// Both markers lie in Unicode's private use area, which holds no standard characters, so they do
// not collide with standard text while they wait to be replaced.
const QChar kTotalMarker(0xE001);

// A part of a printed band: y from the band's top, x from the printable area's left edge.
struct Piece
{
    // The extent must agree with the coordinates inside the item: place and cut change both
    // together, because the break is chosen from these two numbers and not from the item.
    double top;
    double bottom;
    bool splittable; // frames, shades and vertical rules may be cut at a page break
    PageItem item;
};

struct Instance
{
    // May exceed the bottom of the lowest piece, since blank space in a band also takes room on
    // the page.
    double height = 0;
    std::vector<Piece> pieces;
    QStringList cells; // data bands: the texts from left to right
    // Lets putPieces skip the marker search for bands whose texts hold no page number.
    bool pageMarker = false;
};

enum class SegmentKind { Literal, Date, Time, Page, TotalPages, Sum, Field };

struct Segment
{
    SegmentKind kind;
    QString text; // a literal, or the field a sum runs over
    // Set for sums and fields; the pointer is borrowed from the dataset.
    TField* field = nullptr;
};

struct Compiled
{
    // The content the segments were made from; evaluate compiles again when a hook has given the
    // text object different content.
    QString source;
    // Tells a new cache entry from a compiled one. Without it, empty content would match the empty
    // source of a new entry and pass as compiled.
    bool valid = false;
    std::vector<Segment> segments;
};

QRgb rgbaOf(const QColor& c)
{
    // An invalid colour stands for "none" and becomes 0, which is fully transparent black.
    return c.isValid() ? c.rgba() : 0;
}

void translate(PageItem& item, double dx, double dy)
{
    std::visit(
        [&](auto& i) {
            using T = std::decay_t<decltype(i)>;
            // A line is held as two end points, while the other item types have a box, so the
            // branch is picked at compile time for each type.
            if constexpr (std::is_same_v<T, LineItem>) {
                i.from += QPointF(dx, dy);
                i.to += QPointF(dx, dy);
            } else {
                i.box.translate(dx, dy);
            }
        },
        item);
}

// Cuts a splittable piece at `at` (band coordinates): the part above stays in `head`.
void cut(const Piece& p, double at, Piece& head, Piece& tail)
{
    // Both parts start as full copies, so they keep the same colours, widths and frame sides. A
    // box from 10 to 30 cut at 18 becomes 10 to 18 and 18 to 30.
    head = p;
    tail = p;
    head.bottom = at;
    tail.top = at;
    if (auto* r = std::get_if<RectItem>(&head.item)) {
        r->box.setBottom(at);
        std::get<RectItem>(tail.item).box.setTop(at);
    } else if (auto* l = std::get_if<LineItem>(&head.item)) {
        LineItem& t = std::get<LineItem>(tail.item);
        // A line may have been drawn downwards or upwards. The lower end is pulled up in the head
        // and the upper end pushed down in the tail, whichever of the two points that is. Changing
        // y alone is enough because addPieces marks just vertical lines as splittable.
        if (l->from.y() < l->to.y()) {
            l->to.setY(at);
            t.from.setY(at);
        } else {
            l->from.setY(at);
            t.to.setY(at);
        }
    }
}

QString datasetTitle(const TDataSet& ds)
{
    return ds.Name.isEmpty() ? QStringLiteral("(unnamed)") : ds.Name;
}

} // namespace

// Lays a report out into pages. Bands are built one printing at a time into pieces, which are
// placed at the cursor, cut at page breaks where the band allows it, and moved into the page.
class Layout
{
  public:
    explicit Layout(Report& r)
        : report(r), st(*r.state), page(r.page), measurer(r.page), title(r.single(BandKind::ReportTitle)),
          header(r.single(BandKind::PageHeader)), summary(r.single(BandKind::Summary)),
          pageFooter(r.single(BandKind::PageFooter))
    {
    }

    // Good for one call per Layout: the maps and the image caches fill up as it goes, and the
    // document is moved out at the end.
    Document run()
    {
        st = Report::State();
        doc.page = page;
        doc.title = report.title;
        // Date and time are read once, so the whole document shows the same moment however long
        // the walk takes.
        dateText = sys::formatDate(sys::Clock::today());
        timeText = sys::Clock::time().toString(QStringLiteral("HH:mm:ss"));
        saveDesign();
        {
            // Tied to the inner block, so the design and the datasets are put back when a hook or
            // a missing field throws as well. The design is saved before this point because the
            // restore reads it.
            const sys::ScopeExit restore([&] {
                restoreDesign(nullptr);
                restoreDataSets();
            });
            prepare();
            startPage();
            for (Band* m : report.masters)
                walk(*m);
            if (summary)
                printBody(*summary);
            finishPage();
        }
        // The page count is final only after the last finishPage, so the marker is replaced here
        // and not while the pages are filled.
        if (totalUsed)
            fillTotalPages();
        // The document is a member, so a plain return would copy it.
        return std::move(doc);
    }

  private:
    Report& report;
    // A reference into the report, not a copy: run resets it in place, and the page number and
    // totals written here land in the report's own state.
    Report::State& st;
    PageSetup page;
    Document doc;
    TextMeasurer measurer;
    Band* title;
    Band* header;
    Band* summary;
    Band* pageFooter;
    QString dateText;
    QString timeText;
    // The cursor, measured from the top of the printable area; the margins are added in putPieces.
    double y = 0;
    // Where the body must stop, with the page footer's height already taken off.
    double bodyBottom = 0;
    // Set once place has put something on the page; a page header alone does not set it. Place
    // relies on it to tell whether another page would offer more room.
    bool pageHasBody = false;
    bool totalUsed = false;

    // ---- the bands as built, restored before each printing ----

    struct SavedObject
    {
        // Borrowed from the band, which must keep its objects for as long as the layout runs.
        ReportObject* object;
        bool visible;
        QString text;
        bool textGiven;
    };
    struct SavedBand
    {
        bool visible;
        std::vector<SavedObject> objects;
    };
    std::map<const Band*, SavedBand> design;

    void saveDesign()
    {
        for (const auto& b : report.all) {
            SavedBand& s = design[b.get()];
            s.visible = b->visible;
            for (const auto& o : b->items) {
                SavedObject so{o.get(), o->visible, QString(), false};
                if (o->kind() == ReportObject::Kind::Text) {
                    const auto& t = static_cast<const TextObject&>(*o);
                    so.text = t.content;
                    so.textGiven = t.textGiven;
                }
                s.objects.push_back(so);
            }
        }
    }

    // One band, or every band when `band` is null.
    void restoreDesign(Band* band)
    {
        // Puts back just what saveDesign recorded: visibility, and for texts the content and its
        // flag. Other properties changed by a hook stay changed for later printings.
        auto restore = [](Band& b, const SavedBand& s) {
            b.visible = s.visible;
            for (const SavedObject& so : s.objects) {
                so.object->visible = so.visible;
                if (so.object->kind() == ReportObject::Kind::Text) {
                    auto& t = static_cast<TextObject&>(*so.object);
                    t.content = so.text;
                    t.textGiven = so.textGiven;
                }
            }
        };
        if (band) {
            restore(*band, design[band]);
            return;
        }
        for (const auto& b : report.all)
            restore(*b, design[b.get()]);
    }

    // ---- datasets ----

    struct Involved
    {
        TDataSet* ds;
        TBookmark bookmark;
        bool walked;
    };
    std::vector<Involved> involved;             // walked datasets, then linked datasets the bands read
    std::map<TDataSet*, QVariantList> linkSeen; // the master values a dataset was last brought to
    std::map<const Band*, std::vector<TDataSet*>> bandLinks;
    // Filled by prepare so that a missing field is reported before the walk starts, and so that no
    // lookup by name is needed for each row.
    std::map<const TextObject*, TField*> fieldOf;
    std::map<const PictureObject*, TField*> pictureFieldOf;
    std::map<const Band*, std::vector<int>> numericColumns;
    std::map<const Band*, std::vector<const TextObject*>> cellOrder;

    static TDataSet* masterOf(const TDataSet& ds)
    {
        return ds.MasterSource() ? ds.MasterSource()->DataSet() : nullptr;
    }

    // Counts the masters above a dataset: with C linked to B and B linked to A, the depths are 2,
    // 1 and 0. The limit of 32 ends the loop if the links form a circle.
    static int linkDepth(const TDataSet* ds)
    {
        int depth = 0;
        for (const TDataSet* m = masterOf(*ds); m && depth < 32; m = masterOf(*m))
            ++depth;
        return depth;
    }

    void requireOpen(const TDataSet& ds, const Band& band) const
    {
        if (!ds.Active())
            throw ReportError(QStringLiteral("The dataset %1 of the %2 band is not open")
                                  .arg(datasetTitle(ds), bandTitle(band)));
    }

    static QString bandTitle(const Band& band)
    {
        // Indexed by the numeric value of the band kind, so the order here must follow the
        // enumeration.
        static const char* const names[] = {"report title", "page header", "master data", "detail data",
                                            "footer",       "summary",     "page footer"};
        return band.name.isEmpty() ? QString::fromLatin1(names[int(band.kind())]) : band.name;
    }

    // Throws a ReportError when there is no dataset, when it is closed or when the field is
    // absent, naming the band and object so the designer can find the spot. Otherwise the result
    // is a valid field.
    TField& resolveField(TDataSet* ds, const QString& field, const Band& band, const QString& objectName)
    {
        if (!ds)
            throw ReportError(
                QStringLiteral("The field %1 of the %2 band has no dataset").arg(field, bandTitle(band)));
        requireOpen(*ds, band);
        TField* f = ds->FindField(field);
        if (!f)
            throw ReportError(QStringLiteral("The dataset %1 has no field %2 (object %3 of the %4 band)")
                                  .arg(datasetTitle(*ds), field,
                                       objectName.isEmpty() ? QStringLiteral("-") : objectName,
                                       bandTitle(band)));
        return *f;
    }

    // Works in two passes, because a dataset counts as merely linked only if no data band walks
    // it, and that is known once the first pass has seen every band. The checks that raise a
    // ReportError come before the controls are disabled.
    void prepare()
    {
        std::vector<TDataSet*> walked;
        for (const auto& b : report.all) {
            if (!b->isData() || !b->ds)
                continue;
            requireOpen(*b->ds, *b);
            if (std::find(walked.begin(), walked.end(), b->ds) == walked.end())
                walked.push_back(b->ds);
            // Column numbers of the fields that can be summed. The totals have a slot for each
            // column, so these numbers index them directly and the slots of other columns stay at
            // 0.
            std::vector<int>& numeric = numericColumns[b.get()];
            for (int i = 0; i < b->ds->FieldCount(); ++i) {
                const TFieldType t = b->ds->Field(i).DataType();
                if (t == TFieldType::Float || t == TFieldType::Currency || t == TFieldType::SmallInt ||
                    t == TFieldType::Integer || t == TFieldType::AutoInc)
                    numeric.push_back(i);
            }
            Report::State::Totals& totals = st.totals[b.get()];
            totals.all.assign(size_t(b->ds->FieldCount()), 0);
            totals.group = totals.all;
        }
        std::vector<TDataSet*> linked;
        for (const auto& b : report.all) {
            std::vector<TDataSet*>& links = bandLinks[b.get()];
            auto note = [&](TDataSet* ds) {
                // The band's own dataset and the other walked ones are positioned by walk, and one
                // without a master has nothing to follow, so none of these is recorded as a link.
                if (ds == b->ds || std::find(walked.begin(), walked.end(), ds) != walked.end() ||
                    !masterOf(*ds))
                    return;
                if (std::find(links.begin(), links.end(), ds) == links.end())
                    links.push_back(ds);
                if (std::find(linked.begin(), linked.end(), ds) == linked.end())
                    linked.push_back(ds);
            };
            std::vector<const TextObject*> texts;
            for (const auto& o : b->items) {
                if (o->kind() == ReportObject::Kind::Text) {
                    auto& t = static_cast<const TextObject&>(*o);
                    texts.push_back(&t);
                    if (!t.fieldName.isEmpty()) {
                        TField& f = resolveField(t.dataSet ? t.dataSet : b->ds, t.fieldName, *b, t.name);
                        fieldOf[&t] = &f;
                        note(&f.DataSet());
                    }
                } else if (o->kind() == ReportObject::Kind::Picture) {
                    auto& p = static_cast<const PictureObject&>(*o);
                    if (!p.fieldName.isEmpty()) {
                        TField& f = resolveField(p.dataSet ? p.dataSet : b->ds, p.fieldName, *b, p.name);
                        pictureFieldOf[&p] = &f;
                        note(&f.DataSet());
                    }
                }
            }
            // Masters come before the datasets linked to them, so that runHook brings a master to
            // its row before a dataset that depends on it reads the key from there.
            std::sort(links.begin(), links.end(),
                      [](TDataSet* a, TDataSet* c) { return linkDepth(a) < linkDepth(c); });
            // Cells run from left to right, and from top to bottom where the left edges agree
            // within the tolerance; texts at the same spot keep their order in the band.
            std::stable_sort(texts.begin(), texts.end(), [](const TextObject* a, const TextObject* c) {
                if (std::abs(a->rect.x() - c->rect.x()) > kEps)
                    return a->rect.x() < c->rect.x();
                return a->rect.y() < c->rect.y() - kEps;
            });
            cellOrder[b.get()] = std::move(texts);
        }
        std::stable_sort(linked.begin(), linked.end(),
                         [](TDataSet* a, TDataSet* c) { return linkDepth(a) < linkDepth(c); });
        // Remember where everything stands, then keep the controls still during the walk.
        for (TDataSet* ds : walked)
            involved.push_back({ds, ds->IsEmpty() ? 0 : ds->GetBookmark(), true});
        // An empty dataset gets bookmark 0, which restoreDataSets takes as having no row to go
        // back to.
        for (TDataSet* ds : linked)
            involved.push_back({ds, ds->IsEmpty() ? 0 : ds->GetBookmark(), false});
        for (const Involved& i : involved)
            i.ds->DisableControls();
    }

    // A dataset linked to a master whose controls are disabled does not follow it by itself.
    bool bringInStep(TDataSet& ds)
    {
        TDataSet* master = masterOf(ds);
        if (!master || !master->ControlsDisabled() || !master->Active())
            return false;
        // The key is the master's present value for each linked field. If it equals the one seen
        // last, the detail rows are still the right ones and the refresh is skipped; this also
        // keeps the dataset's position.
        QVariantList key;
        for (const QString& f : ds.MasterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
            key << master->FieldByName(f).AsVariant();
        auto it = linkSeen.find(&ds);
        if (it != linkSeen.end() && it->second == key)
            return false;
        linkSeen[&ds] = key;
        ds.Refresh();
        return true;
    }

    // Runs while the controls are still disabled, so linked datasets must be refreshed by hand
    // before their bookmarks are looked up: the walk may have left them with the rows of another
    // master record.
    void restoreDataSets()
    {
        for (const Involved& i : involved) {
            TDataSet* master = masterOf(*i.ds);
            if (master && master->ControlsDisabled())
                i.ds->Refresh();
            // A walked dataset goes back even onto the same row (it stands at its end); a linked
            // one only when it moved, so that nothing scrolls for nothing.
            if (i.bookmark && (i.walked || i.ds->GetBookmark() != i.bookmark) &&
                i.ds->BookmarkValid(i.bookmark))
                i.ds->GotoBookmark(i.bookmark);
        }
        // Goes backwards, so the linked datasets are enabled before the walked ones, and deeper
        // links before the masters they hang on.
        for (auto it = involved.rbegin(); it != involved.rend(); ++it)
            it->ds->EnableControls();
        // Prevents a second call from enabling the controls twice.
        involved.clear();
    }

    // ---- walking ----

    void walk(Band& band)
    {
        // Group totals start anew with each walk, so a detail band sums per master row, while the
        // overall totals keep growing. Details with 10 and 20 under one master and 5 under the
        // next give groups of 30 and 5, and 35 overall.
        if (auto it = st.totals.find(&band); it != st.totals.end())
            std::fill(it->second.group.begin(), it->second.group.end(), 0);
        int printed = 0;
        if (!band.ds) {
            printed += printRow(band);
        } else {
            TDataSet& ds = *band.ds;
            // Must precede First: a detail dataset needs the rows of the current master record
            // before it can be read from its start.
            bringInStep(ds);
            ds.First();
            while (!ds.Eof()) {
                printed += printRow(band);
                ds.Next();
            }
        }
        // Counts rows that were really printed, so a group that is empty or hidden entirely by its
        // hook gets no footer.
        if (band.footer && printed > 0)
            printBody(*band.footer);
    }

    bool printRow(Band& band)
    {
        // A row hidden by its hook adds nothing to the totals, leaves no data row and does not
        // have its details walked.
        if (!runHook(band))
            return false;
        // Added before build, so the totals already include this row when its own texts are
        // evaluated.
        if (band.ds) {
            Report::State::Totals& totals = st.totals[&band];
            for (int c : numericColumns[&band]) {
                const long double v = band.ds->Field(c).AsFloat();
                totals.all[size_t(c)] += v;
                totals.group[size_t(c)] += v;
            }
        }
        Instance inst = build(band);
        // Taken out first because the cells still hold page markers, and the number to put in them
        // is the result of place.
        QStringList cells = std::move(inst.cells);
        const int firstPage = place(inst, band);
        // A cell has one value even if the band spans pages, so it takes the page where the band
        // starts. The printed pieces take the number of the page each lands on.
        for (QString& c : cells)
            if (c.contains(kPageMarker))
                c.replace(kPageMarker, QString::number(firstPage));
        // Recorded before the details are walked, so a master row comes ahead of its detail rows.
        doc.dataRows.push_back({band.index, std::move(cells)});
        for (Band* d : band.details)
            walk(*d);
        return true;
    }

    // For printings that leave no data row and add to no totals, such as the title, a footer or
    // the summary.
    void printBody(Band& band)
    {
        if (!runHook(band))
            return;
        Instance inst = build(band);
        place(inst, band);
    }

    // The order matters: the design is restored first so that changes from the previous printing
    // do not leak into this one, then linked datasets are brought to the current master row, and
    // then the hook runs and can read them. The hook suppresses the band by clearing its visible
    // flag.
    bool runHook(Band& band)
    {
        restoreDesign(&band);
        // Goes to the first row only after a refresh; otherwise the dataset stays where an earlier
        // hook left it.
        for (TDataSet* ds : bandLinks[&band])
            if (bringInStep(*ds))
                ds->First();
        if (band.beforePrint)
            band.beforePrint(band);
        return band.visible;
    }

    // ---- pages ----

    void startPage()
    {
        doc.pages.emplace_back();
        st.page = doc.pageCount();
        y = 0;
        pageHasBody = false;
        // The footer's space is kept on each page even if its hook later hides it there.
        bodyBottom = page.printableHeight() - (pageFooter ? pageFooter->height : 0);
        // The title goes above the page header and through place, so it counts as body: a band
        // that does not fit below it may move to page 2.
        if (st.page == 1 && title)
            printBody(*title);
        // Bypasses place, so the header is neither broken nor counted as body, and the page still
        // passes as fresh for the first band.
        if (header && runHook(*header)) {
            Instance inst = build(*header);
            putPieces(inst.pieces, y, inst.pageMarker);
            y += inst.height;
        }
    }

    void finishPage()
    {
        if (pageFooter && runHook(*pageFooter)) {
            Instance inst = build(*pageFooter);
            // Starts at the line reserved by startPage, wherever the cursor stopped.
            putPieces(inst.pieces, page.printableHeight() - pageFooter->height, inst.pageMarker);
        }
    }

    // The footer is finished first, while the state still holds the number of the page being left.
    void newPage()
    {
        finishPage();
        startPage();
    }

    // Puts a printed band at the cursor, on as many pages as it needs; returns its first page.
    int place(Instance& inst, const Band& band)
    {
        // Stays 0 until a part has been placed; page numbers start at 1.
        int firstPage = 0;
        for (;;) {
            const double avail = bodyBottom - y;
            const bool fresh = !pageHasBody;
            // The second test covers a header and footer that leave no body space. Starting
            // another page would not help, so the band is put down as it is instead of looping for
            // ever.
            if (inst.height <= avail + kEps || (fresh && avail <= kEps)) {
                putPieces(inst.pieces, y, inst.pageMarker);
                y += inst.height;
                pageHasBody = true;
                return firstPage ? firstPage : st.page;
            }
            if (!band.allowSplit && !fresh) {
                newPage();
                continue;
            }
            // Break above any piece that cannot be cut; a band too tall for a whole page is cut
            // where the page ends rather than lost.
            double at = breakPoint(inst, avail);
            // Set when no clean break exists even on a fresh page; pieces that cannot be cut then
            // stay whole in the head and may reach past the body.
            bool forced = false;
            // On a used page, a break at the band's top means nothing would fit, so the band tries
            // again on a new page. On a fresh one, even a band that may not split is broken here,
            // because it is taller than the page has room for.
            if (!band.allowSplit || at <= kEps) {
                if (!fresh) {
                    newPage();
                    continue;
                }
                if (at <= kEps) {
                    at = avail;
                    forced = true;
                }
            }
            std::vector<Piece> head;
            std::vector<Piece> tail;
            // Pieces keep their relative order in both parts, so fills stay ahead of the text and
            // frames that follow them in the list.
            for (Piece& p : inst.pieces) {
                if (p.bottom <= at + kEps) {
                    head.push_back(std::move(p));
                } else if (p.top >= at - kEps || (!p.splittable && !forced)) {
                    tail.push_back(std::move(p));
                } else if (!p.splittable) {
                    // Reached when the break is forced: a picture from 0 to 150 with 100 available
                    // goes whole onto this page, since a later page would have no more room for
                    // it.
                    head.push_back(std::move(p));
                } else {
                    Piece h, t;
                    cut(p, at, h, t);
                    head.push_back(std::move(h));
                    tail.push_back(std::move(t));
                }
            }
            // Shifts the rest so that the break becomes the band's new top. With a break at 40, a
            // piece from 55 to 60 moves to 15 to 20.
            for (Piece& p : tail) {
                p.top = std::max(0.0, p.top - at);
                p.bottom -= at;
                translate(p.item, 0, -at);
            }
            putPieces(head, y, inst.pageMarker);
            pageHasBody = true;
            if (!firstPage)
                firstPage = st.page;
            if (tail.empty()) {
                // Only blank band is left: the page is full, but no page is started for it.
                y = bodyBottom;
                return firstPage;
            }
            inst.pieces = std::move(tail);
            // The break lies more than the tolerance below the top here, so the height shrinks
            // with each round and the loop comes to an end.
            inst.height = std::max(0.0, inst.height - at);
            newPage();
        }
    }

    // Starts at the page end and moves up to the top of a piece that would be cut. The move can
    // land inside a piece already checked, hence the repeated passes: with 50 available, a piece
    // from 45 to 55 gives 45, and another from 40 to 48 then gives 40. A result near 0 means there
    // is no usable break.
    static double breakPoint(const Instance& inst, double avail)
    {
        double at = avail;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Piece& p : inst.pieces)
                if (!p.splittable && p.top < at - kEps && p.bottom > at + kEps) {
                    at = p.top;
                    moved = true;
                }
        }
        return at;
    }

    // Converts from the printable area to the page by adding the margins, and moves the items out,
    // so the pieces must not be used afterwards. Page markers are replaced here because this is
    // where the page of a piece is settled.
    void putPieces(std::vector<Piece>& pieces, double top, bool pageMarker)
    {
        std::vector<PageItem>& items = doc.pages.back().items;
        const double dx = page.margins.left;
        const double dy = page.margins.top + top;
        const QString pageText = QString::number(st.page);
        for (Piece& p : pieces) {
            translate(p.item, dx, dy);
            if (pageMarker)
                if (auto* t = std::get_if<TextItem>(&p.item))
                    t->text.replace(kPageMarker, pageText);
            items.push_back(std::move(p.item));
        }
    }

    void fillTotalPages()
    {
        const QString total = QString::number(doc.pageCount());
        for (DocumentPage& p : doc.pages)
            for (PageItem& item : p.items)
                if (auto* t = std::get_if<TextItem>(&item))
                    t->text.replace(kTotalMarker, total);
        for (DataRow& r : doc.dataRows)
            for (QString& c : r.cells)
                c.replace(kTotalMarker, total);
    }

    // ---- building a band ----

    std::map<const TextObject*, Compiled> compiled;
    // The font is kept beside its index because it may differ between printings; a changed font is
    // registered again instead of reusing the old index.
    std::map<const TextObject*, std::pair<Font, int>> fontOf;
    QHash<QByteArray, int> imageByContent;
    QHash<QString, int> imageByFile;

    int fontIndex(const TextObject& t)
    {
        auto it = fontOf.find(&t);
        if (it != fontOf.end() && it->second.first == t.font)
            return it->second.second;
        const int index = doc.addFont(t.font);
        fontOf[&t] = {t.font, index};
        return index;
    }

    // Splits the content at square brackets into fixed text and values, so repeated rows need no
    // parsing. A bracket that matches nothing stays as typed, brackets included: "See [x] on
    // [Page#]", with no field x, gives the literal "See [x] on " and a page segment.
    void compile(const TextObject& t, const Band& band, Compiled& c)
    {
        c.source = t.content;
        c.valid = true;
        c.segments.clear();
        const QString& s = t.content;
        QString literal;
        qsizetype i = 0;
        while (i < s.size()) {
            const qsizetype open = s.indexOf(QLatin1Char('['), i);
            const qsizetype close = open < 0 ? -1 : s.indexOf(QLatin1Char(']'), open + 1);
            // Without a closing bracket the rest of the text is literal.
            if (close < 0) {
                literal += s.mid(i);
                break;
            }
            literal += s.mid(i, open - i);
            const QString inner = s.mid(open + 1, close - open - 1).trimmed();
            const QString key = inner.toLower();
            Segment seg{SegmentKind::Literal, QString()};
            if (key == QLatin1String("date")) {
                seg.kind = SegmentKind::Date;
            } else if (key == QLatin1String("time")) {
                seg.kind = SegmentKind::Time;
            } else if (key == QLatin1String("page#")) {
                seg.kind = SegmentKind::Page;
            } else if (key == QLatin1String("totalpages")) {
                seg.kind = SegmentKind::TotalPages;
            } else if (key.startsWith(QLatin1String("sum(")) && key.endsWith(QLatin1Char(')'))) {
                // Drops the four characters "sum(" and the closing bracket: "Sum(Amount)" has 11
                // characters, so 6 are taken from position 4, giving "Amount". The original case
                // is kept, since the lower-case key serves for comparing.
                const QString field = inner.mid(4, inner.size() - 5).trimmed();
                bool group = false;
                const auto source = report.sumSource(band, field, group);
                if (source.second) {
                    seg.kind = SegmentKind::Sum;
                    seg.text = field;
                    seg.field = source.second;
                }
            } else if (band.ds && band.ds->Active()) {
                if (TField* f = band.ds->FindField(inner)) {
                    seg.kind = SegmentKind::Field;
                    seg.field = f;
                }
            }
            if (seg.kind == SegmentKind::Literal) {
                literal += s.mid(open, close - open + 1);
            } else {
                // Literal text is collected across unmatched brackets and stored only when a value
                // follows, so neighbouring pieces of fixed text form one segment.
                if (!literal.isEmpty())
                    c.segments.push_back({SegmentKind::Literal, literal});
                literal.clear();
                c.segments.push_back(seg);
            }
            i = close + 1;
        }
        // Guarantees at least one segment, even for empty content.
        if (!literal.isEmpty() || c.segments.empty())
            c.segments.push_back({SegmentKind::Literal, literal});
    }

    // The text object's own format wins over the field's, then currency fields get grouped
    // thousands and two decimals, and other fields the plain number format.
    QString sumText(const TextObject& t, const Band& band, const Segment& seg)
    {
        const double v = report.sum(band, seg.text);
        if (!t.displayFormat.isEmpty())
            return formatNumber(v, t.displayFormat);
        if (!seg.field->DisplayFormat.isEmpty())
            return formatNumber(v, seg.field->DisplayFormat);
        if (seg.field->DataType() == TFieldType::Currency)
            return sys::formatFloat(QStringLiteral("#,##0.00"), v);
        return sys::formatFloat(v);
    }

    QString evaluate(const TextObject& t, const Band& band)
    {
        if (t.isField())
            return formatField(*fieldOf.at(&t), t.displayFormat);
        Compiled& c = compiled[&t];
        if (!c.valid || c.source != t.content)
            compile(t, band, c);
        // Fixed text is the plain case and is returned without building a new string.
        if (c.segments.size() == 1 && c.segments[0].kind == SegmentKind::Literal)
            return c.segments[0].text;
        QString out;
        for (const Segment& seg : c.segments) {
            switch (seg.kind) {
            case SegmentKind::Literal:
                out += seg.text;
                break;
            case SegmentKind::Date:
                out += dateText;
                break;
            case SegmentKind::Time:
                out += timeText;
                break;
            case SegmentKind::Page:
                out += kPageMarker;
                break;
            case SegmentKind::TotalPages:
                out += kTotalMarker;
                totalUsed = true;
                break;
            case SegmentKind::Sum:
                out += sumText(t, band, seg);
                break;
            case SegmentKind::Field:
                out += formatField(*seg.field, t.displayFormat);
                break;
            }
        }
        return out;
    }

    // Gives the image's place in the document, or -1 when there is nothing to draw. Images are
    // shared: equal blob contents, or the same file name, lead to one stored copy. A failed load
    // is remembered as -1 too, so it is not tried again for each row.
    int pictureIndex(const PictureObject& p)
    {
        if (!p.fieldName.isEmpty()) {
            const QByteArray bytes = pictureFieldOf.at(&p)->AsBlob();
            if (bytes.isEmpty())
                return -1;
            auto it = imageByContent.constFind(bytes);
            if (it != imageByContent.constEnd())
                return *it;
            const int index = addImage(QImage::fromData(bytes));
            imageByContent.insert(bytes, index);
            return index;
        }
        if (p.fileName.isEmpty())
            return -1;
        auto it = imageByFile.constFind(p.fileName);
        if (it != imageByFile.constEnd())
            return *it;
        const int index = addImage(QImage(p.fileName));
        imageByFile.insert(p.fileName, index);
        return index;
    }

    int addImage(const QImage& image)
    {
        if (image.isNull())
            return -1;
        doc.images.push_back(image);
        return int(doc.images.size()) - 1;
    }

    struct Prepared
    {
        ReportObject* object;
        QString text;
        QStringList lines;
        double lineHeight = 0;
        bool multi = false;
        // How much taller the object becomes for its text, and how far objects above push it down;
        // both are in millimetres and not negative.
        double growth = 0;
        double shift = 0;
    };

    // Evaluates the texts, works out growth and shifts, and then makes the pieces. The results no
    // longer depend on the design or the dataset row, so page header and footer hooks run by place
    // cannot change a band already built.
    Instance build(Band& band)
    {
        Instance inst;
        std::vector<Prepared> objs;
        objs.reserve(band.items.size());
        bool grows = false;
        std::map<const TextObject*, QString> texts;
        for (const auto& o : band.items) {
            if (!o->visible)
                continue;
            Prepared p{o.get(), QString(), QStringList()};
            if (o->kind() == ReportObject::Kind::Text) {
                auto& t = static_cast<TextObject&>(*o);
                p.text = evaluate(t, band);
                if (band.isData())
                    texts[&t] = p.text;
                // Padding applies on both sides, so a framed text 30 wide wraps at 29.
                const double width = t.rect.width() - 2 * padding(t);
                // Text with line breaks takes the multi-line path even without word wrap.
                if (t.wordWrap || p.text.contains(QLatin1Char('\n')) || p.text.contains(QLatin1Char('\r'))) {
                    p.lines = measurer.lines(p.text, t.font, width, t.wordWrap);
                    p.multi = true;
                    p.lineHeight = measurer.lineHeight(t.font);
                    // Three lines of 5 in a box 10 high give a growth of 5; text that needs less
                    // than the box gives 0, so objects do not shrink.
                    if (t.stretch)
                        p.growth = std::max(0.0, p.lines.size() * p.lineHeight - t.rect.height());
                    grows = grows || p.growth > kEps;
                } else {
                    p.lines = QStringList{p.text};
                }
                if (p.text.contains(kPageMarker))
                    inst.pageMarker = true;
            }
            objs.push_back(std::move(p));
        }
        inst.height = band.height;
        if (grows) {
            // Objects below a grown object move down with it; the band keeps its space below its
            // lowest object.
            std::vector<Prepared*> byTop;
            for (Prepared& p : objs)
                byTop.push_back(&p);
            // Sorted by top so that the shift of an object above is final before those below it
            // read it.
            std::stable_sort(byTop.begin(), byTop.end(), [](const Prepared* a, const Prepared* b) {
                return a->object->rect.top() < b->object->rect.top();
            });
            double lowest = 0;
            double lowestNow = 0;
            for (size_t i = 0; i < byTop.size(); ++i) {
                Prepared& p = *byTop[i];
                for (size_t j = 0; j < i; ++j) {
                    const Prepared& q = *byTop[j];
                    // Only objects wholly above push this one; neighbours side by side do not.
                    // With boxes at 0 to 10 growing by 5, 10 to 20 growing by 3 and 20 to 30, the
                    // shifts are 0, 5 and 8.
                    if ((q.growth > kEps || q.shift > kEps) &&
                        q.object->rect.bottom() <= p.object->rect.top() + kEps)
                        p.shift = std::max(p.shift, q.shift + q.growth);
                }
                lowest = std::max(lowest, p.object->rect.bottom());
                lowestNow = std::max(lowestNow, p.object->rect.bottom() + p.shift + p.growth);
            }
            // Adds the change of the lowest bottom edge and not the sum of the growths. In a band
            // 32 high whose lowest edge moves from 30 to 38, the height becomes 40 and the 2 below
            // stay free.
            inst.height = band.height + std::max(0.0, lowestNow - lowest);
        }
        for (Prepared& p : objs)
            addPieces(p, inst);
        if (band.isData()) {
            // A hidden object leaves its cell empty, so the rows of a band keep their columns.
            for (const TextObject* t : cellOrder[&band]) {
                auto it = texts.find(t);
                inst.cells << (it != texts.end() ? it->second : QString());
            }
        }
        return inst;
    }

    double padding(const TextObject& t) const
    {
        // Must be the same for wrapping in build and for placing in addPieces, or lines would be
        // wrapped to another width than they are given.
        return t.frame != NoFrame && !page.characterPage ? kFramedTextPadding : 0;
    }

    // Adds an object's pieces in the order fill, text, frame, which is the order they keep in the
    // page's item list.
    void addPieces(Prepared& p, Instance& inst)
    {
        ReportObject& o = *p.object;
        const double dy = p.shift;
        switch (o.kind()) {
        case ReportObject::Kind::Text: {
            auto& t = static_cast<TextObject&>(o);
            QRectF box = t.rect.translated(0, dy);
            box.setHeight(box.height() + p.growth);
            if (t.fill.isValid()) {
                RectItem r;
                r.box = box;
                r.fill = rgbaOf(t.fill);
                inst.pieces.push_back({box.top(), box.bottom(), true, r});
            }
            const int font = fontIndex(t);
            const double pad = padding(t);
            const QRgb color = rgbaOf(t.color);
            // A single line is one piece as tall as its box, so a page break passes above or below
            // the whole box.
            if (!p.multi) {
                if (!p.text.isEmpty()) {
                    TextItem item{box.adjusted(pad, 0, -pad, 0), p.text, font, int(t.alignment), color};
                    inst.pieces.push_back({box.top(), box.bottom(), false, std::move(item)});
                }
            } else {
                // Each line becomes a piece of its own, so a page break can fall between lines.
                // Vertical alignment is worked out here for the block: three lines of 4 in a box
                // of 20 start at 4 when centred and at 8 at the bottom.
                const double block = p.lines.size() * p.lineHeight;
                double offset = 0;
                if (block < box.height()) {
                    if (t.alignment & Qt::AlignVCenter)
                        offset = (box.height() - block) / 2;
                    else if (t.alignment & Qt::AlignBottom)
                        offset = box.height() - block;
                }
                // The offset already covers the vertical alignment, so it is replaced by top to
                // avoid applying it twice.
                const int flags = int(t.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                for (qsizetype i = 0; i < p.lines.size(); ++i) {
                    const double top = box.top() + offset + i * p.lineHeight;
                    // The first line is shown even in a box that is too low for it. With lines of
                    // 4 in a box of 10, the third would end at 12 and is left out.
                    if (i > 0 && top + p.lineHeight > box.bottom() + kEps)
                        break; // a box that does not stretch shows what fits
                    // A blank line needs no item; its space remains because positions are computed
                    // from the line number.
                    if (p.lines[i].isEmpty())
                        continue;
                    TextItem item{QRectF(box.left() + pad, top, box.width() - 2 * pad, p.lineHeight),
                                  p.lines[i], font, flags, color};
                    inst.pieces.push_back({top, top + p.lineHeight, false, std::move(item)});
                }
            }
            if (t.frame != NoFrame) {
                RectItem r;
                r.box = box;
                r.frame = t.frame;
                r.frameWidth = t.frameWidth;
                r.frameColor = rgbaOf(t.frameColor);
                inst.pieces.push_back({box.top(), box.bottom(), true, r});
            }
            break;
        }
        case ReportObject::Kind::Line: {
            auto& l = static_cast<LineObject&>(o);
            LineItem item{l.from + QPointF(0, dy), l.to + QPointF(0, dy), l.width, rgbaOf(l.color)};
            const double top = std::min(item.from.y(), item.to.y());
            const double bottom = std::max(item.from.y(), item.to.y());
            // A horizontal or slanted line cannot be cut by changing y alone, so it moves to the
            // next page as a whole.
            const bool vertical = std::abs(item.from.x() - item.to.x()) < kEps;
            inst.pieces.push_back({top, bottom, vertical, item});
            break;
        }
        case ReportObject::Kind::Shape: {
            auto& s = static_cast<ShapeObject&>(o);
            RectItem r;
            r.box = s.rect.translated(0, dy);
            r.fill = rgbaOf(s.fill);
            r.frame = s.frame;
            r.frameWidth = s.frameWidth;
            r.frameColor = rgbaOf(s.frameColor);
            inst.pieces.push_back({r.box.top(), r.box.bottom(), true, r});
            break;
        }
        case ReportObject::Kind::Picture: {
            auto& pic = static_cast<PictureObject&>(o);
            const int image = pictureIndex(pic);
            // A picture without a usable image leaves no piece, but the band keeps its height.
            if (image >= 0) {
                PictureItem item{pic.rect.translated(0, dy), image, pic.keepAspect};
                inst.pieces.push_back({item.box.top(), item.box.bottom(), false, item});
            }
            break;
        }
        }
    }
};

// A new Layout for each call keeps caches and saved positions from carrying over to the next one.
Document Report::layout()
{
    Layout l(*this);
    return l.run();
}

} // namespace rpt
