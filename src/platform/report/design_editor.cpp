/*
 * Keeps one report design in memory and edits its current page, with undo, a clipboard and a
 * selection. An edit checks its arguments, calls record() to put a copy of the report, page index
 * and selection on the undo stack, changes the report, and ends in done(), which marks it dirty
 * and notifies the listener. Undo and redo swap such copies between two stacks. Selection and undo
 * refer to objects by name, so newName() hands out names unused anywhere in the report. Showing a
 * page or selecting notifies without recording, while starting or opening a report drops the
 * history.
 */
#include "design_editor.h"

#include <algorithm>
#include <map>
#include <set>

namespace rpt::design {

namespace {

// Also the least band height that setBandHeight() accepts.
constexpr double kMinimumSize = 1; // millimetres an object keeps when sized down
// Millimetres right and down, for a pasted object that would exactly cover one already in the
// band.
constexpr double kPasteOffset = 2;

// Texts, fields and memos share one stem and so one number sequence: a text followed by a field
// become Memo1 and Memo2.
QString stemOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
    case ObjectKind::Field:
    case ObjectKind::Memo:
        return QStringLiteral("Memo");
    case ObjectKind::Line:
        return QStringLiteral("Line");
    case ObjectKind::Rect:
        return QStringLiteral("Rect");
    case ObjectKind::Shade:
        return QStringLiteral("Shade");
    case ObjectKind::Picture:
        return QStringLiteral("Picture");
    }
    return QStringLiteral("Object");
}

QString stemOf(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::MasterData:
        return QStringLiteral("MasterData");
    case BandKind::DetailData:
        return QStringLiteral("DetailData");
    case BandKind::Footer:
        return QStringLiteral("Footer");
    case BandKind::Summary:
        return QStringLiteral("Summary");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return QStringLiteral("Band");
}

// The kinds addBand() allows once per page; master data, detail data and footer bands may repeat.
bool single(BandKind kind)
{
    return kind == BandKind::ReportTitle || kind == BandKind::PageHeader || kind == BandKind::Summary ||
           kind == BandKind::PageFooter;
}

} // namespace

Editor::Editor() : current(rpt::design::newReport()) {}

// Must run before the first modification, because it stores the state as it stands; called later,
// undo would bring back the half-made edit. The redo states are dropped since they no longer
// follow from the new state.
void Editor::record()
{
    undoStack.push_back({current, page, selected});
    redoStack.clear();
}

// Comes last in an edit, so that the listener sees the finished state. The listener may be unset.
void Editor::done()
{
    dirty = true;
    if (changed)
        changed();
}

// Sets the dirty flag through done() even if the restored state equals the saved one. The clamp
// needs at least one page, which is why deletePage() keeps the last.
void Editor::restore(Snapshot s)
{
    current = std::move(s.report);
    page = std::clamp(s.page, 0, int(current.pages.size()) - 1);
    selected = s.selected;
    done();
}

void Editor::undo()
{
    if (undoStack.empty())
        return;
    // Pushed directly rather than through record(), which would clear the very stack that redo()
    // needs.
    redoStack.push_back({current, page, selected});
    Snapshot s = std::move(undoStack.back());
    undoStack.pop_back();
    restore(std::move(s));
}

void Editor::redo()
{
    if (redoStack.empty())
        return;
    undoStack.push_back({current, page, selected});
    Snapshot s = std::move(redoStack.back());
    redoStack.pop_back();
    restore(std::move(s));
}

// The selection is cleared because its names are looked up on the current page only. Switching
// pages is no edit: it adds no undo step and leaves the dirty flag alone.
void Editor::showPage(int index)
{
    if (index < 0 || index >= int(current.pages.size()) || index == page)
        return;
    page = index;
    selected.clear();
    if (changed)
        changed();
}

void Editor::newReport()
{
    // Qualified because the plain name would find this member function instead of the free one.
    // The clipboard is left as it is, so objects can be pasted into the new report.
    current = rpt::design::newReport();
    page = 0;
    selected.clear();
    undoStack.clear();
    redoStack.clear();
    file.clear();
    dirty = false;
    if (changed)
        changed();
}

void Editor::newPage()
{
    record();
    current.pages.push_back(newReportPage(newName(QStringLiteral("Page"))));
    page = int(current.pages.size()) - 1;
    selected.clear();
    done();
}

void Editor::newDialog()
{
    record();
    current.pages.push_back(newDialogPage(newName(QStringLiteral("Dialog"))));
    page = int(current.pages.size()) - 1;
    selected.clear();
    done();
}

void Editor::deletePage()
{
    if (current.pages.size() < 2)
        return;
    record();
    current.pages.erase(current.pages.begin() + page);
    // The page that follows takes the place of the deleted one. With three pages and the last
    // shown, index 2 becomes min(2, 1) = 1.
    page = std::min(page, int(current.pages.size()) - 1);
    selected.clear();
    done();
}

void Editor::setPageSetup(const PageSetup& setup)
{
    record();
    editPage().setup = setup;
    done();
}

// Pages, bands, objects and controls of the whole report share one set of names, compared
// case-sensitively. The lowest free number wins, so gaps are filled: with Memo1 and Memo3 in use
// the result is Memo2.
QString Editor::newName(const QString& stem) const
{
    std::set<QString> used;
    for (const Page& p : current.pages) {
        used.insert(p.name);
        for (const Band& b : p.bands) {
            used.insert(b.name);
            for (const Object& o : b.objects)
                used.insert(o.name);
        }
        for (const Control& c : p.controls)
            used.insert(c.name);
    }
    for (int n = 1;; ++n)
        if (!used.count(stem + QString::number(n)))
            return stem + QString::number(n);
}

// Searches the current page only. The pointer goes into the page's vector, so it must not be used
// after bands are inserted or erased.
Band* Editor::findBand(const QString& name)
{
    for (Band& b : editPage().bands)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Casting const away is acceptable here because the search modifies nothing and the result is
// handed out as const again.
const Band* Editor::band(const QString& name) const { return const_cast<Editor*>(this)->findBand(name); }

// Writes the owning band to `in` only on a match; otherwise the caller's value stays.
Object* Editor::findObject(const QString& name, Band** in)
{
    for (Band& b : editPage().bands)
        for (Object& o : b.objects)
            if (o.name == name) {
                if (in)
                    *in = &b;
                return &o;
            }
    return nullptr;
}

const Object* Editor::object(const QString& name) const { return const_cast<Editor*>(this)->findObject(name); }

// Empty when the current page has no such object.
QString Editor::bandOf(const QString& object) const
{
    Band* b = nullptr;
    return const_cast<Editor*>(this)->findObject(object, &b) ? b->name : QString();
}

// Millimetres from the paper's top edge, with the bands stacked at their design heights. With a
// top margin of 10 and bands of 10 and 20, the third starts at 40. An unknown name gives the
// bottom of the last band.
double Editor::bandTop(const QString& name) const
{
    const Page& p = currentPage();
    double top = p.setup.margins.top;
    for (const Band& b : p.bands) {
        if (b.name == name)
            return top;
        top += b.height;
    }
    return top;
}

// Both refusals throw before record(), so a failed call leaves no undo step. The returned
// reference holds only until the page's bands change again.
Band& Editor::addBand(BandKind kind, double height, const QString& dataSet)
{
    if (editPage().dialog)
        throw ReportError(QStringLiteral("A dialog page has no bands."));
    if (single(kind))
        for (const Band& b : editPage().bands)
            if (b.kind == kind)
                throw ReportError(QStringLiteral("A page has one %1 band.").arg(bandKindName(kind).toLower()));
    record();
    Band b;
    b.kind = kind;
    b.name = newName(stemOf(kind));
    b.height = height;
    b.dataSet = dataSet;
    // Kept in the order they print: a band goes after the last one that prints before it.
    auto& bands = editPage().bands;
    // The strict comparison puts a band behind existing ones of its own kind: adding kind value 2
    // to 0, 2, 2, 5 inserts it before the 5.
    auto at = std::find_if(bands.begin(), bands.end(), [kind](const Band& o) { return int(o.kind) > int(kind); });
    // The iterator is taken anew because the insertion may reallocate the vector.
    at = bands.insert(at, std::move(b));
    done();
    return *at;
}

void Editor::removeBand(const QString& name)
{
    auto& bands = editPage().bands;
    auto it = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.name == name; });
    if (it == bands.end())
        return;
    record();
    // Done before the erase, which destroys the objects whose names are read here.
    for (const Object& o : it->objects)
        selected.removeAll(o.name);
    bands.erase(it);
    done();
}

// Smaller heights are raised to the minimum. The band's objects keep their rectangles, even where
// they reach beyond the new height.
void Editor::setBandHeight(const QString& name, double height)
{
    if (Band* b = findBand(name)) {
        record();
        b->height = std::max(height, kMinimumSize);
        done();
    }
}

void Editor::setBandDataSet(const QString& name, const QString& dataSet)
{
    if (Band* b = findBand(name)) {
        record();
        b->dataSet = dataSet;
        done();
    }
}

Object& Editor::addObject(const QString& bandName, ObjectKind kind, const QRectF& rect)
{
    Band* b = findBand(bandName);
    if (!b)
        throw ReportError(QStringLiteral("There is no band \"%1\" on this page.").arg(bandName));
    record();
    Object o;
    o.kind = kind;
    o.name = newName(stemOf(kind));
    o.rect = rect;
    // Objects start without a frame or fill, so a rectangle gets its outline and a shade its grey
    // here.
    if (kind == ObjectKind::Rect)
        o.frame = AllSides;
    if (kind == ObjectKind::Shade)
        o.fill = QColor(216, 216, 216);
    if (kind == ObjectKind::Line)
        o.frameWidth = 0.2;
    b->objects.push_back(o);
    selected = {o.name};
    done();
    return b->objects.back();
}

// Places a 40 by 5 mm field with its top left corner at `at`, and may also give the band its data
// set, all within one undo step.
Object& Editor::dropField(const QString& bandName, const QString& dataSet, const QString& field, const QPointF& at)
{
    Band* b = findBand(bandName);
    if (!b)
        throw ReportError(QStringLiteral("There is no band \"%1\" on this page.").arg(bandName));
    record();
    Object o;
    o.kind = ObjectKind::Field;
    o.name = newName(stemOf(o.kind));
    o.rect = QRectF(at, QSizeF(40, 5));
    o.field = field;
    // A field of the band's own data set follows the band's rows.
    if (b->dataSet.compare(dataSet, Qt::CaseInsensitive) != 0)
        o.dataSet = dataSet;
    // A master band without a source adopts that of the first field dropped on it. Dropping a
    // field of "Orders" sets the band to "Orders" and leaves the object's own data set empty,
    // meaning the band's; a later field of "Customers" keeps that name.
    if (b->dataSet.isEmpty() && b->kind == BandKind::MasterData) {
        b->dataSet = dataSet;
        o.dataSet.clear();
    }
    if (!current.dataSets.contains(dataSet))
        current.dataSets << dataSet;
    b->objects.push_back(o);
    selected = {o.name};
    done();
    return b->objects.back();
}

// The callback works on the object in place, so it must not add or remove objects or bands.
void Editor::changeObject(const QString& name, const std::function<void(Object&)>& change)
{
    if (Object* o = findObject(name)) {
        record();
        change(*o);
        // Undoes a rename by the callback, as the selection finds objects by name.
        o->name = name;
        done();
    }
}

void Editor::moveToBand(const QString& name, const QString& bandName, const QPointF& topLeft)
{
    Band* from = nullptr;
    Object* o = findObject(name, &from);
    Band* to = findBand(bandName);
    if (!o || !to)
        return;
    record();
    // Copied first, because the erase below invalidates `o`. Within the same band the object just
    // moves to the end of the list. Its size stays, and so does the selection, which goes by name.
    Object moved = *o;
    moved.rect.moveTopLeft(topLeft);
    std::erase_if(from->objects, [&](const Object& x) { return x.name == name; });
    to->objects.push_back(moved);
    done();
}

Control& Editor::addControl(Control::Kind kind, const QRectF& rect, const QString& text, const QString& variable)
{
    if (!editPage().dialog)
        throw ReportError(QStringLiteral("Labels and edit boxes go on a dialog page."));
    record();
    Control c{kind, newName(kind == Control::Kind::Edit ? QStringLiteral("Edit") : QStringLiteral("Label")), rect,
              text, variable};
    editPage().controls.push_back(c);
    // The variable an edit box fills is created with an empty value unless one of that name
    // exists, in the same undo step as the control.
    if (kind == Control::Kind::Edit && !variable.isEmpty() &&
        std::none_of(current.variables.begin(), current.variables.end(),
                     [&](const Variable& v) { return v.name == variable; }))
        current.variables.push_back({variable, QString()});
    done();
    return editPage().controls.back();
}

void Editor::setControlRect(const QString& name, const QRectF& rect)
{
    for (Control& c : editPage().controls)
        if (c.name == name && c.rect != rect) {
            record();
            c.rect = rect;
            done();
            return;
        }
}

// The variable of a removed edit box stays in the report.
void Editor::removeControl(const QString& name)
{
    auto& controls = editPage().controls;
    if (std::none_of(controls.begin(), controls.end(), [&](const Control& c) { return c.name == name; }))
        return;
    record();
    std::erase_if(controls, [&](const Control& c) { return c.name == name; });
    done();
}

// Selecting one object takes in its whole group on this page. An unknown name without `add` just
// clears the selection, and an object already selected stays so.
void Editor::select(const QString& name, bool add)
{
    const Object* o = object(name);
    if (!add)
        selected.clear();
    if (o) {
        // The named object goes first, since findNext() continues from the first selected one.
        QStringList members{name};
        if (o->group > 0)
            for (const Band& b : currentPage().bands)
                for (const Object& x : b.objects)
                    if (x.group == o->group && x.name != name)
                        members << x.name;
        for (const QString& m : members)
            if (!selected.contains(m))
                selected << m;
    }
    if (changed)
        changed();
}

void Editor::selectAll()
{
    selected.clear();
    for (const Band& b : currentPage().bands)
        for (const Object& o : b.objects)
            selected << o.name;
    if (changed)
        changed();
}

void Editor::clearSelection()
{
    selected.clear();
    if (changed)
        changed();
}

// Rectangles are relative to their band, so objects keep their band even when moved beyond its
// edges; moveToBand() changes it.
void Editor::moveSelection(double dx, double dy)
{
    if (selected.isEmpty())
        return;
    record();
    for (const QString& n : selected)
        if (Object* o = findObject(n))
            o->rect.translate(dx, dy);
    done();
}

void Editor::resizeSelection(double dw, double dh)
{
    if (selected.isEmpty())
        return;
    record();
    for (const QString& n : selected)
        if (Object* o = findObject(n)) {
            // The top left corner stays put. A width of 5 changed by -10 becomes max(1, -5) = 1.
            o->rect.setWidth(std::max(kMinimumSize, o->rect.width() + dw));
            // A line may become 0 high, which makes it horizontal.
            o->rect.setHeight(std::max(o->kind == ObjectKind::Line ? 0.0 : kMinimumSize, o->rect.height() + dh));
        }
    done();
}

// An unchanged rectangle adds no undo step. The minimum size is not applied here.
void Editor::setRect(const QString& name, const QRectF& rect)
{
    if (Object* o = findObject(name)) {
        if (o->rect == rect)
            return;
        record();
        o->rect = rect;
        done();
    }
}

void Editor::deleteSelection()
{
    if (selected.isEmpty())
        return;
    record();
    for (Band& b : editPage().bands)
        std::erase_if(b.objects, [&](const Object& o) { return selected.contains(o.name); });
    selected.clear();
    done();
}

// Stores values, not references, so the clipboard survives deleting the originals and changing
// pages. The first band holding a selected object is remembered as the place to paste. An empty
// selection empties the clipboard.
void Editor::copy()
{
    clipboard.clear();
    clipboardBand.clear();
    for (const Band& b : currentPage().bands)
        for (const Object& o : b.objects)
            if (selected.contains(o.name)) {
                if (clipboardBand.isEmpty())
                    clipboardBand = b.name;
                clipboard.push_back(o);
            }
}

// Copying must come first, while the objects still exist. Only the deletion is recorded, so one
// undo brings them back.
void Editor::cut()
{
    copy();
    deleteSelection();
}

void Editor::paste()
{
    if (clipboard.empty())
        return;
    // Looked up on the current page, which may differ from the one copied from; the page's first
    // band stands in when the name is missing. Objects copied from several bands all land in this
    // one.
    Band* target = findBand(clipboardBand);
    if (!target && !editPage().bands.empty())
        target = &editPage().bands.front();
    if (!target)
        return;
    record();
    selected.clear();
    // Pasted groups stay groups, under numbers of their own.
    int nextGroup = 1;
    // Starts above the highest number in the report: if that is 3, clipboard groups 1, 1, 2 become
    // 4, 4, 5.
    for (const Page& p : current.pages)
        for (const Band& b : p.bands)
            for (const Object& o : b.objects)
                nextGroup = std::max(nextGroup, o.group + 1);
    std::map<int, int> groups;
    for (Object o : clipboard) {
        // Each object is added to the band before the next is named, so that newName() does not
        // give the same name twice.
        o.name = newName(stemOf(o.kind));
        if (o.group > 0) {
            if (!groups.count(o.group))
                groups[o.group] = nextGroup++;
            o.group = groups[o.group];
        }
        // Beside the original when it is still there.
        bool clash = false;
        // Only an identical rectangle counts as a clash. After a cut there is usually none, and
        // the object returns to its old place.
        for (const Object& x : target->objects)
            clash = clash || x.rect == o.rect;
        if (clash)
            o.rect.translate(kPasteOffset, kPasteOffset);
        target->objects.push_back(o);
        selected << o.name;
    }
    done();
}

void Editor::group()
{
    if (selected.size() < 2)
        return;
    record();
    // One above the highest number in the report, so the new group joins no existing one. Selected
    // members of groups 1 and 3 all get 4, leaving their former groups.
    int next = 1;
    for (const Page& p : current.pages)
        for (const Band& b : p.bands)
            for (const Object& o : b.objects)
                next = std::max(next, o.group + 1);
    for (const QString& n : selected)
        if (Object* o = findObject(n))
            o->group = next;
    done();
}

void Editor::ungroup()
{
    if (selected.isEmpty())
        return;
    record();
    for (const QString& n : selected)
        if (Object* o = findObject(n))
            o->group = 0;
    done();
}

// Moves the selected objects to the end of each band's list, keeping the order within both parts:
// A, B, C, D with A and C selected becomes B, D, A, C.
void Editor::bringToFront()
{
    if (selected.isEmpty())
        return;
    record();
    for (Band& b : editPage().bands)
        std::stable_partition(b.objects.begin(), b.objects.end(),
                              [&](const Object& o) { return !selected.contains(o.name); });
    done();
}

// The mirror of bringToFront(): with B and D selected, A, B, C, D becomes B, D, A, C.
void Editor::sendToBack()
{
    if (selected.isEmpty())
        return;
    record();
    for (Band& b : editPage().bands)
        std::stable_partition(b.objects.begin(), b.objects.end(),
                              [&](const Object& o) { return selected.contains(o.name); });
    done();
}

// Looks through texts and field names on the current page, ignoring case, and selects the match.
// Nothing is recorded.
bool Editor::findNext(const QString& text)
{
    findText = text;
    if (text.isEmpty())
        return false;
    std::vector<const Object*> all;
    for (const Band& b : currentPage().bands)
        for (const Object& o : b.objects)
            all.push_back(&o);
    size_t start = 0;
    if (!selected.isEmpty())
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->name == selected.first())
                start = i + 1;
    // Wraps around and tries the starting object last, so a sole match is found again. With three
    // objects and the second selected, start is 2 and the order is 2, 0, 1.
    for (size_t k = 0; k < all.size(); ++k) {
        const Object* o = all[(start + k) % all.size()];
        if (o->text.contains(text, Qt::CaseInsensitive) || o->field.contains(text, Qt::CaseInsensitive)) {
            select(o->name);
            return true;
        }
    }
    return false;
}

// Covers every page but only the objects' texts; field names, which findNext() does search, stay
// as they are.
int Editor::replaceAll(const QString& text, const QString& by)
{
    if (text.isEmpty())
        return 0;
    int count = 0;
    for (const Page& p : current.pages)
        for (const Band& b : p.bands)
            for (const Object& o : b.objects)
                count += int(o.text.count(text, Qt::CaseInsensitive));
    // Counting beforehand keeps a search without matches from adding an undo step.
    if (count == 0)
        return 0;
    record();
    for (Page& p : current.pages)
        for (Band& b : p.bands)
            for (Object& o : b.objects)
                o.text.replace(text, by, Qt::CaseInsensitive);
    done();
    return count;
}

void Editor::setVariables(const std::vector<Variable>& variables)
{
    record();
    current.variables = variables;
    done();
}

// Objects hold copies of a style's values, so they keep their look until applyStyle() is called
// again.
void Editor::setStyles(const std::vector<Style>& styles)
{
    record();
    current.styles = styles;
    done();
}

void Editor::setDataSets(const QStringList& dataSets)
{
    record();
    current.dataSets = dataSets;
    done();
}

void Editor::setDescription(const QString& description)
{
    record();
    current.description = description;
    done();
}

// Copies font, frame sides, frame width and fill into each selected object. Text colour, frame
// colour and alignment are not part of a style and stay.
void Editor::applyStyle(const QString& name)
{
    const auto s = std::find_if(current.styles.begin(), current.styles.end(),
                                [&](const Style& x) { return x.name == name; });
    if (s == current.styles.end() || selected.isEmpty())
        return;
    record();
    for (const QString& n : selected)
        if (Object* o = findObject(n)) {
            o->style = s->name;
            o->font = s->font;
            o->frame = s->frame;
            o->frameWidth = s->frameWidth;
            o->fill = s->fill;
        }
    done();
}

void Editor::addGuide(double x)
{
    record();
    editPage().guides << x;
    done();
}

void Editor::deleteGuides()
{
    if (currentPage().guides.isEmpty())
        return;
    record();
    editPage().guides.clear();
    done();
}

// If writing throws, the file name and dirty flag keep their values. The undo history is kept, so
// edits can be undone past a save.
void Editor::save(const QString& path)
{
    saveReport(current, path);
    file = path;
    dirty = false;
    if (changed)
        changed();
}

void Editor::open(const QString& path)
{
    Report read = loadReport(path); // throws before anything changes
    // The history goes with the old report, since undoing into it would put its contents under the
    // new file name. The clipboard stays for pasting between reports.
    current = std::move(read);
    page = 0;
    selected.clear();
    undoStack.clear();
    redoStack.clear();
    file = path;
    dirty = false;
    if (changed)
        changed();
}

// Works on the design in memory, unsaved edits included.
std::optional<Document> Editor::prepare(const AskDialog& ask) const { return rpt::design::prepare(current, ask); }

} // namespace rpt::design
