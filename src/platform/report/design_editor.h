#pragma once
#include <functional>
#include <vector>

#include "design.h"

// The designer's editing, without a window: what its commands, the mouse and the keys do to the
// report being designed. Every change can be undone.
namespace rpt::design {

class Editor
{
  public:
    Editor();

    const Report& report() const { return current; }
    // Runs after every change of the report, the selection or the page shown.
    std::function<void()> changed;

    // The page shown, from 0.
    int pageIndex() const { return page; }
    const Page& currentPage() const { return current.pages[size_t(page)]; }
    void showPage(int index);

    // "New Report": one empty A4 page; the undo history and the file name go.
    void newReport();
    // "New Page" and "New Dialog" after the pages there are; the new page is shown.
    void newPage();
    void newDialog();
    // "Delete Page": the last page stays.
    void deletePage();
    void setPageSetup(const PageSetup& setup);

    // Bands of the page shown, by name ("MasterData1"). A new band's name is new on the page.
    Band& addBand(BandKind kind, double height, const QString& dataSet = QString());
    void removeBand(const QString& band);
    void setBandHeight(const QString& band, double height);
    void setBandDataSet(const QString& band, const QString& dataSet);
    const Band* band(const QString& name) const;
    // Where a band's top is on the paper, in millimetres, bands stacked in their order.
    double bandTop(const QString& band) const;

    // Objects on the page shown, by name ("Memo1", "Line2"), new names new in the report.
    Object& addObject(const QString& band, ObjectKind kind, const QRectF& rect);
    // A field dropped on a band: a field object at `at`, its data set named unless it is the
    // band's own.
    Object& dropField(const QString& band, const QString& dataSet, const QString& field, const QPointF& at);
    const Object* object(const QString& name) const;
    QString bandOf(const QString& object) const;
    // Changes one object in place (the inspector's edits).
    void changeObject(const QString& name, const std::function<void(Object&)>& change);
    // Moves an object to another band (dragged over its edge), keeping it where it is on the paper.
    void moveToBand(const QString& object, const QString& band, const QPointF& topLeft);

    // Dialog pages' controls.
    Control& addControl(Control::Kind kind, const QRectF& rect, const QString& text, const QString& variable);
    void setControlRect(const QString& control, const QRectF& rect);
    void removeControl(const QString& control);

    // Selection: objects of the page shown. Selecting one of a group selects the group.
    const QStringList& selection() const { return selected; }
    void select(const QString& object, bool add = false);
    void selectAll();
    void clearSelection();
    // The arrow keys: moves the selection, or sizes it, by (dx, dy) millimetres.
    void moveSelection(double dx, double dy);
    void resizeSelection(double dw, double dh);
    void setRect(const QString& object, const QRectF& rect);
    void deleteSelection();
    void cut();
    void copy();
    // Into the band of the first object copied, or the first band; offset so that both show.
    void paste();
    bool canPaste() const { return !clipboard.empty(); }
    void group();
    void ungroup();
    void bringToFront();
    void sendToBack();

    // The next object, after the one selected, whose text contains `text`; it is selected.
    bool findNext(const QString& text);
    const QString& lastFind() const { return findText; }
    // Every occurrence in the texts of the report; how many were replaced.
    int replaceAll(const QString& text, const QString& by);

    void setVariables(const std::vector<Variable>& variables);
    void setStyles(const std::vector<Style>& styles);
    void setDataSets(const QStringList& dataSets);
    void setDescription(const QString& description);
    // A style applied to the selection.
    void applyStyle(const QString& style);

    void addGuide(double x);
    void deleteGuides();

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    void undo();
    void redo();

    // The file: saving writes it whole; a file that cannot be read throws ReportError with its
    // reason and nothing changes.
    const QString& fileName() const { return file; }
    bool modified() const { return dirty; }
    void save(const QString& path);
    void open(const QString& path);

    // Laid out over the sources offered (see prepare).
    std::optional<Document> prepare(const AskDialog& ask = {}) const;

  private:
    struct Snapshot
    {
        Report report;
        int page;
        QStringList selected;
    };
    Page& editPage() { return current.pages[size_t(page)]; }
    Band* findBand(const QString& name);
    Object* findObject(const QString& name, Band** in = nullptr);
    QString newName(const QString& stem) const;
    void record();
    void done();
    void restore(Snapshot s);

    Report current;
    int page = 0;
    QStringList selected;
    std::vector<Object> clipboard;
    QString clipboardBand;
    std::vector<Snapshot> undoStack;
    std::vector<Snapshot> redoStack;
    QString file;
    QString findText;
    bool dirty = false;
};

} // namespace rpt::design
