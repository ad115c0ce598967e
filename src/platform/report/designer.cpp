/*
 * Builds the designer's window around one editor, `model`, and keeps its views in step with it.
 * Commands are actions kept by id; triggering one passes through run, which shows an exception to
 * the user, and mostly ends in a call on `model`. The model's `changed` callback leads to refresh,
 * which rewrites the tabs, the surface, the rulers, the inspector and the report tree. `filling`
 * marks those writes so that the widgets' signals are not taken for the user's edits. Actions have
 * to exist before the toolbars look them up, and the docks before the first refresh.
 */
#include "designer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "design_surface.h"
#include "designer_dialogs.h"
#include "platform/table/dataset.h"
#include "platform/ui/dialogs.h"
#include "preview_window.h"

namespace rpt {

namespace {

const QString ReportFilter = QStringLiteral("Report designs (*.vlr)");
const QRgb kBandTint = qRgb(200, 215, 240);

// A small picture of a command: a letter or two on a tinted square, for the commands the style
// has no picture of.
QIcon letterIcon(const QString& letters, const QColor& tint)
{
    // The same 20 pixels as the icon size buildToolbars sets, so toolbars show the picture
    // unscaled.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(tint);
    p.setPen(tint.darker(140));
    p.drawRoundedRect(QRectF(1, 1, 18, 18), 3, 3);
    QFont f = QApplication::font();
    // Two or more letters need the smaller size to fit the square.
    f.setPixelSize(letters.size() > 1 ? 8 : 12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, letters);
    return QIcon(pm);
}

QIcon styleIcon(QStyle::StandardPixmap which) { return QApplication::style()->standardIcon(which); }

// The data tree lets its fields be dragged onto bands.
class DataTree : public QTreeWidget
{
  public:
    using QTreeWidget::QTreeWidget;

  protected:
    // Gives the drag the first item's source and field. A source itself has no parent and yields
    // null, upon which the view starts no drag. The data returned passes to the caller, which owns
    // it.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto* data = new QMimeData;
        // DesignSurface::dropEvent splits this at the line break and expects exactly two parts:
        // source "Orders" and field "Total", in UTF-8.
        data->setData(FieldMimeType,
                      (items.first()->parent()->text(0) + QLatin1Char('\n') + items.first()->text(0)).toUtf8());
        return data;
    }
    QStringList mimeTypes() const override { return {FieldMimeType}; }
};

// The values are row numbers of the inspector's table and indexes into rowNames, so a new row must
// be added at the same place in both. RowCount stays last, as it sizes the table and the array.
enum Row { RName, RKind, RLeft, RTop, RWidth, RHeight, RText, RDataSet, RField, RFormat, RFont, RSize, RBold,
           RItalic, RUnderline, RFrame, RFrameWidth, RFill, RAlignment, RStyle, RowCount };
const char* const rowNames[RowCount] = {"Name", "Kind", "Left", "Top", "Width", "Height", "Text", "Data set", "Field",
                                        "Format", "Font", "Font size", "Bold", "Italic", "Underline", "Frame",
                                        "Frame width", "Fill", "Alignment", "Style"};

// Frames as the inspector writes them: the sides' letters, "LTRB" for all.
QString frameText(int frame)
{
    // The order is fixed whatever was typed: left and bottom give "LB", no sides give an empty
    // text.
    QString s;
    if (frame & LeftSide)
        s += QLatin1Char('L');
    if (frame & TopSide)
        s += QLatin1Char('T');
    if (frame & RightSide)
        s += QLatin1Char('R');
    if (frame & BottomSide)
        s += QLatin1Char('B');
    return s;
}

// The reverse of frameText. The letters are looked for anywhere and in either case, so "b, l"
// means left and bottom; an empty text means no frame.
int frameFrom(const QString& text)
{
    const QString t = text.toUpper();
    return (t.contains(QLatin1Char('L')) ? LeftSide : 0) | (t.contains(QLatin1Char('T')) ? TopSide : 0) |
           (t.contains(QLatin1Char('R')) ? RightSide : 0) | (t.contains(QLatin1Char('B')) ? BottomSide : 0);
}

// Names the horizontal part alone; what is neither centred nor right is shown as left.
QString alignmentText(int a)
{
    return a & Qt::AlignHCenter ? QStringLiteral("Center") : a & Qt::AlignRight ? QStringLiteral("Right") : QStringLiteral("Left");
}

// Changes the horizontal part and keeps the vertical bits of `was`, which the inspector does not
// show. The first letter decides, so "c", "Center" and "centre" are the same; an unknown word
// means left.
int alignmentFrom(const QString& text, int was)
{
    const int vertical = was & Qt::AlignVertical_Mask;
    const QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1String("c")))
        return vertical | Qt::AlignHCenter;
    if (t.startsWith(QLatin1String("r")))
        return vertical | Qt::AlignRight;
    return vertical | Qt::AlignLeft;
}

} // namespace

// Builds the page area first, then actions, toolbars and docks, each relying on what came before.
// The surface's own constructor already reads the model and the zoom.
ReportDesigner::ReportDesigner(Dialogs& d, QWidget* parent) : QMainWindow(parent), dialogs(d)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    // A main window is normally a window of its own; as a plain widget it can sit inside its
    // parent.
    setWindowFlags(Qt::Widget);
    // prepareReport passes this to the model, which uses it to put a dialog page's questions to
    // the user.
    askDialog = [this](const design::Page& p, design::Values& values) { return askDialogPage(p, values, this); };

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pages = new QTabBar(central);
    pages->setObjectName(QStringLiteral("Pages"));
    pages->setShape(QTabBar::RoundedSouth);
    column->addWidget(pages);
    scroll = new QScrollArea(central);
    scroll->setObjectName(QStringLiteral("PageScroll"));
    scroll->setBackgroundRole(QPalette::Dark);
    // Made without a parent because the scroll area takes ownership of it in setWidget below.
    // Rulers and surface share it as their parent, which the rulers need to find the page.
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    page = new DesignSurface(*this);
    hRuler = new Ruler(*this, Qt::Horizontal);
    vRuler = new Ruler(*this, Qt::Vertical);
    hRuler->setFixedHeight(hRuler->sizeHint().height());
    vRuler->setFixedWidth(vRuler->sizeHint().width());
    grid->addWidget(hRuler, 0, 1);
    grid->addWidget(vRuler, 1, 0);
    grid->addWidget(page, 1, 1);
    // An empty row and column beyond the page take the spare space, so the page stays at the top
    // left against its rulers however large the window is.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    scroll->setWidget(holder);
    scroll->setWidgetResizable(true);
    column->addWidget(scroll, 1);
    setCentralWidget(central);
    // refresh adds, removes and picks tabs too, and those signals must not switch the model's
    // page, hence the check of `filling`.
    connect(pages, &QTabBar::currentChanged, this, [this](int i) {
        if (!filling)
            model.showPage(i);
    });

    buildActions();
    buildToolbars();
    buildDocks();
    // Set once all widgets exist, because refresh touches them. The call that follows fills them
    // for the first time.
    model.changed = [this] { refresh(); };
    refresh();
}

// The callback holds this window, so it is dropped before the members go; a late change could
// otherwise refresh widgets already destroyed.
ReportDesigner::~ReportDesigner() { model.changed = nullptr; }

// An unknown id gives null. Code here that uses the result directly, such as refresh, relies on
// buildActions having made that id; renaming one means changing its uses as well.
QAction* ReportDesigner::action(const QString& id) const
{
    const auto it = actions.find(id);
    return it == actions.end() ? nullptr : it->second;
}

QToolBar* ReportDesigner::toolbar(const QString& name) const
{
    const auto it = toolbars.find(name);
    return it == toolbars.end() ? nullptr : it->second;
}

// Makes an action, files it under its id and wraps its work in run. The window owns the action,
// and `work` is copied into the handler because it is called long after this returns.
QAction* ReportDesigner::addAction(const QString& id, const QString& caption, const QIcon& icon,
                                   const std::function<void()>& work, const QKeySequence& keys)
{
    auto* a = new QAction(icon, caption, this);
    a->setObjectName(id);
    a->setShortcut(keys);
    // The shortcut acts while the focus is within the designer, so it does not take keys such as
    // Copy from other parts of a surrounding window.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [this, work] { run(work); });
    actions[id] = a;
    // Adding it to the window makes the shortcut work for commands that are on no toolbar. The
    // class name is needed because this method hides the base class's methods of the same name.
    QWidget::addAction(a);
    return a;
}

// An exception must not leave a Qt handler, so it is shown to the user here instead. What the work
// did before it threw is not taken back. Exceptions not derived from std::exception pass through.
void ReportDesigner::run(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
}

// Commands that open a dialog hand it a copy of the model's data and write the copy back once the
// user accepts, so cancelling leaves the report as it was.
void ReportDesigner::buildActions()
{
    const QColor file(220, 230, 250), edit(250, 240, 210), report(220, 245, 220), view(240, 225, 245);
    addAction("new", tr("New..."), styleIcon(QStyle::SP_FileIcon), [this] { newFromGallery(); });
    addAction("newReport", tr("New Report"), letterIcon("NR", file), [this] {
        // askSave says no when the user cancels or the changes are still unsaved after a save; the
        // current report then stays open.
        if (askSave())
            model.newReport();
    }, QKeySequence::New);
    addAction("newPage", tr("New Page"), letterIcon("NP", file), [this] { model.newPage(); });
    addAction("newDialog", tr("New Dialog"), letterIcon("ND", file), [this] { model.newDialog(); });
    addAction("open", tr("Open..."), styleIcon(QStyle::SP_DialogOpenButton), [this] { openFile(); }, QKeySequence::Open);
    addAction("save", tr("Save"), styleIcon(QStyle::SP_DialogSaveButton), [this] { save(); }, QKeySequence::Save);
    addAction("saveAs", tr("Save as..."), letterIcon("SA", file), [this] { saveAs(); });
    addAction("preview", tr("Preview"), styleIcon(QStyle::SP_FileDialogContentsView), [this] { preview(); });
    addAction("pageSettings", tr("Page settings..."), letterIcon("PS", file), [this] {
        // Dialog pages are not set up here; refresh also disables the command while one is shown.
        if (model.currentPage().dialog)
            return;
        PageSetup s = model.currentPage().setup;
        if (editPageSetup(s, this))
            model.setPageSetup(s);
    });
    addAction("exit", tr("Exit"), styleIcon(QStyle::SP_DialogCloseButton), [this] {
        // The designer does not close itself: whoever set this callback decides, and without one
        // the command does nothing.
        if (exitRequested)
            exitRequested();
    });

    addAction("undo", tr("Undo"), styleIcon(QStyle::SP_ArrowBack), [this] { model.undo(); }, QKeySequence::Undo);
    addAction("redo", tr("Redo"), styleIcon(QStyle::SP_ArrowForward), [this] { model.redo(); }, QKeySequence::Redo);
    addAction("cut", tr("Cut"), letterIcon("X", edit), [this] { model.cut(); }, QKeySequence::Cut);
    // Refreshed by hand because copying changes the clipboard and not the report, and refresh is
    // what enables Paste.
    addAction("copy", tr("Copy"), letterIcon("C", edit), [this] { model.copy(); refresh(); }, QKeySequence::Copy);
    addAction("paste", tr("Paste"), letterIcon("V", edit), [this] { model.paste(); }, QKeySequence::Paste);
    // Has no shortcut here; the Delete key is handled by the surface's keyPressEvent while the
    // surface has the focus.
    addAction("delete", tr("Delete"), styleIcon(QStyle::SP_TrashIcon), [this] { model.deleteSelection(); });
    addAction("deletePage", tr("Delete Page"), letterIcon("DP", edit), [this] { model.deletePage(); });
    addAction("selectAll", tr("Select All"), letterIcon("A", edit), [this] { model.selectAll(); }, QKeySequence::SelectAll);
    addAction("group", tr("Group"), letterIcon("G", edit), [this] { model.group(); });
    addAction("ungroup", tr("Ungroup"), letterIcon("UG", edit), [this] { model.ungroup(); });
    addAction("edit", tr("Edit"), letterIcon("E", edit), [this] { editSelected(); });
    addAction("find", tr("Find"), letterIcon("F", edit), [this] {
        QString text = model.lastFind();
        // The search runs after the question is answered with OK, so cancelling brings no message
        // about a text not found.
        if (dialogs.inputQuery(tr("Find"), tr("Text to find"), text) && !model.findNext(text))
            dialogs.information(tr("\"%1\" is not found.").arg(text));
    }, QKeySequence::Find);
    addAction("replace", tr("Replace"), letterIcon("R", edit), [this] {
        QString text = model.lastFind(), by;
        // Cancelling either question ends the command before anything is replaced.
        if (!dialogs.inputQuery(tr("Replace"), tr("Text to find"), text) ||
            !dialogs.inputQuery(tr("Replace"), tr("Replace with"), by))
            return;
        dialogs.information(tr("%1 replaced.").arg(model.replaceAll(text, by)));
    }, QKeySequence::Replace);
    addAction("findNext", tr("Find Next"), letterIcon("FN", edit), [this] {
        // With no earlier search there is nothing to report, so no message appears.
        if (!model.findNext(model.lastFind()) && !model.lastFind().isEmpty())
            dialogs.information(tr("\"%1\" is not found.").arg(model.lastFind()));
    }, QKeySequence::FindNext);
    addAction("bringToFront", tr("Bring to Front"), letterIcon("BF", edit), [this] { model.bringToFront(); });
    addAction("sendToBack", tr("Send to Back"), letterIcon("SB", edit), [this] { model.sendToBack(); });

    addAction("data", tr("Data..."), letterIcon("D", report), [this] {
        QStringList used = model.report().dataSets;
        if (chooseDataSets(used, this))
            model.setDataSets(used);
    });
    addAction("variables", tr("Variables..."), letterIcon("Va", report), [this] {
        std::vector<design::Variable> v = model.report().variables;
        if (editVariables(v, this))
            model.setVariables(v);
    });
    addAction("styles", tr("Styles..."), letterIcon("St", report), [this] {
        std::vector<design::Style> s = model.report().styles;
        if (editStyles(s, this))
            model.setStyles(s);
    });
    addAction("reportOptions", tr("Options..."), letterIcon("O", report), [this] {
        QString description = model.report().description;
        if (dialogs.inputQuery(tr("Report options"), tr("Description"), description))
            model.setDescription(description);
    });

    for (const auto& [id, name] : {std::pair{"toolbarStandard", "Standard"}, {"toolbarText", "Text"},
                                   {"toolbarFrame", "Frame"}, {"toolbarAlignment", "Alignment Palette"}}) {
        // The name is copied into a string the handler can keep, as it runs long after the loop.
        // The toolbar is looked up on the click, because buildToolbars has yet to run at this
        // point.
        const QString bar = QLatin1String(name);
        QAction* a = addAction(QLatin1String(id), tr(name), letterIcon("T", view), [this, bar] {
            if (QToolBar* t = toolbar(bar))
                t->setVisible(!t->isVisible());
        });
        a->setCheckable(true);
        a->setChecked(true);
    }
    for (const auto& [id, name] : {std::pair{"inspector", "Object Inspector"}, {"dataTree", "Data Tree"},
                                   {"reportTree", "Report Tree"}}) {
        const QString which = QLatin1String(id);
        QAction* a = addAction(which, tr(name), letterIcon(QString(QLatin1Char(name[0])), view), [this, which] {
            // The docks do not exist yet either; their pointers are read when the command is used.
            // By then Qt has already flipped the check mark, so its state is the one wanted.
            QDockWidget* d = which == "inspector" ? inspectorDock : which == "dataTree" ? dataDock : reportDock;
            d->setVisible(action(which)->isChecked());
        });
        a->setCheckable(true);
        a->setChecked(true);
    }
    QAction* rulers = addAction("rulers", tr("Rulers"), letterIcon("Ru", view), [this] {
        hRuler->setVisible(action("rulers")->isChecked());
        vRuler->setVisible(action("rulers")->isChecked());
    });
    rulers->setCheckable(true);
    rulers->setChecked(true);
    QAction* guides = addAction("guides", tr("Guides"), letterIcon("Gu", view), [this] {
        // showGuides is a plain flag, so the repaint has to be asked for.
        page->showGuides = action("guides")->isChecked();
        page->update();
    });
    guides->setCheckable(true);
    guides->setChecked(true);
    addAction("deleteGuides", tr("Delete Guides"), letterIcon("DG", view), [this] { model.deleteGuides(); });
    addAction("viewOptions", tr("Options..."), letterIcon("O", view), [this] {
        // Zoom, grid step and grid belong to the view and not to the report, so the model
        // announces no change and the surface and rulers are redone here.
        if (editViewOptions(zoom, gridStep, showGrid, this)) {
            page->relayout();
            hRuler->update();
            vRuler->update();
        }
    });
    addAction("help", tr("Help Contents..."), styleIcon(QStyle::SP_DialogHelpButton), [this] {
        dialogs.information(designerHelpText());
    }, QKeySequence::HelpContents);
    addAction("about", tr("About the Report Designer..."), styleIcon(QStyle::SP_MessageBoxInformation), [this] {
        dialogs.information(tr("Report Designer\n\nBanded reports designed here are laid out and previewed by the "
                               "program's own report engine and kept in report files of their own."));
    });

    // The insert tools and the formatting of the Text, Frame and Alignment toolbars.
    const QColor insert(255, 255, 255);
    struct Tool
    {
        const char* id;
        const char* caption;
        const char* letters;
        design::ObjectKind kind;
    };
    for (const Tool& t : {Tool{"insertText", "Text", "Ab", design::ObjectKind::Text},
                          Tool{"insertField", "Data field", "[F]", design::ObjectKind::Field},
                          Tool{"insertMemo", "Memo", "M", design::ObjectKind::Memo},
                          Tool{"insertLine", "Line", "/", design::ObjectKind::Line},
                          Tool{"insertRect", "Rectangle", "[]", design::ObjectKind::Rect},
                          Tool{"insertShade", "Shade", "Sh", design::ObjectKind::Shade},
                          Tool{"insertPicture", "Picture", "P", design::ObjectKind::Picture}}) {
        const design::ObjectKind kind = t.kind;
        // Picking a tool only makes it wait; the object is created by the surface at the next
        // click on a band.
        addAction(QLatin1String(t.id), tr(t.caption), letterIcon(QLatin1String(t.letters), insert),
                  [this, kind] { setInsertTool(kind); });
    }
    // The heights in the table below are those a new band starts with, in millimetres.
    struct BandTool
    {
        const char* id;
        BandKind kind;
        double height;
    };
    for (const BandTool& b : {BandTool{"bandReportTitle", BandKind::ReportTitle, 15},
                              BandTool{"bandPageHeader", BandKind::PageHeader, 10},
                              BandTool{"bandMasterData", BandKind::MasterData, 6},
                              BandTool{"bandDetailData", BandKind::DetailData, 6},
                              BandTool{"bandSummary", BandKind::Summary, 10},
                              BandTool{"bandPageFooter", BandKind::PageFooter, 10}}) {
        const BandKind kind = b.kind;
        const double height = b.height;
        addAction(QLatin1String(b.id), design::bandKindName(kind), letterIcon(QStringLiteral("B"), QColor(kBandTint)),
                  [this, kind, height] {
                      // A data band goes over the first data set the report uses.
                      QString ds;
                      // Other kinds of band get an empty data set.
                      if (kind == BandKind::MasterData || kind == BandKind::DetailData) {
                          // value(0) gives an empty string for an empty list, where an index would
                          // be out of range. Then the first source offered is tried; with none the
                          // band is added without a data set.
                          ds = model.report().dataSets.value(0);
                          if (ds.isEmpty() && !ReportDataSource::offered().empty())
                              ds = ReportDataSource::offered().front()->name();
                      }
                      model.addBand(kind, height, ds);
                  });
    }
    addAction("removeBand", tr("Remove band"), letterIcon("-B", QColor(kBandTint)), [this] {
        // The band of the selection, the band clicked, or the last band.
        QString band = model.selection().isEmpty() ? currentBand : model.bandOf(model.selection().first());
        // currentBand is just a remembered name: its band may be gone or lie on another page. Such
        // a name is dropped, so the last band is taken; a page without bands is left alone.
        if (!model.band(band))
            band.clear();
        if (band.isEmpty() && !model.currentPage().bands.empty())
            band = model.currentPage().bands.back().name;
        if (!band.isEmpty())
            model.removeBand(band);
    });
    addAction("insertLabel", tr("Label"), letterIcon("L", insert), [this] {
        QString text;
        // Controls already there push a new one down by 8 mm each, labels and edit boxes counted
        // together: with two on the page the next starts at 5 + 16 = 21 mm.
        if (dialogs.inputQuery(tr("Label"), tr("Text"), text))
            model.addControl(design::Control::Kind::Label,
                             QRectF(5, 5 + 8 * double(model.currentPage().controls.size()), 40, 6), text, QString());
    });
    addAction("insertEdit", tr("Edit box"), letterIcon("Ed", insert), [this] {
        QString variable;
        // An edit box needs a variable to fill, so an empty or blank name adds nothing. Edit boxes
        // start at 50 mm, to the right of where labels end at 45.
        if (dialogs.inputQuery(tr("Edit box"), tr("Variable"), variable) && !variable.trimmed().isEmpty())
            model.addControl(design::Control::Kind::Edit,
                             QRectF(50, 5 + 8 * double(model.currentPage().controls.size()), 40, 6), QString(),
                             variable.trimmed());
    });

    // Applies one change to every selected object through changeObject, one call per object. The
    // actions below hold copies of this local function, which remain usable after buildActions
    // returns.
    auto format = [this](const std::function<void(design::Object&)>& change) {
        for (const QString& n : model.selection())
            model.changeObject(n, change);
    };
    // Each object flips its own setting, so a mixed selection swaps bold and plain instead of
    // becoming uniform; italic and underline work the same way.
    addAction("bold", tr("Bold"), letterIcon("B", insert), [format] { format([](design::Object& o) { o.font.bold = !o.font.bold; }); });
    addAction("italic", tr("Italic"), letterIcon("I", insert), [format] { format([](design::Object& o) { o.font.italic = !o.font.italic; }); });
    addAction("underline", tr("Underline"), letterIcon("U", insert), [format] { format([](design::Object& o) { o.font.underline = !o.font.underline; }); });
    addAction("fontLarger", tr("Larger font"), letterIcon("A+", insert), [format] { format([](design::Object& o) { o.font.size += 1; }); });
    // Stops at 4 points; the inspector lets a size go down to 1.
    addAction("fontSmaller", tr("Smaller font"), letterIcon("A-", insert), [format] { format([](design::Object& o) { o.font.size = std::max(4.0, o.font.size - 1); }); });
    addAction("frameAll", tr("All frame lines"), letterIcon("[]", insert), [format] { format([](design::Object& o) { o.frame = AllSides; }); });
    addAction("frameNone", tr("No frame"), letterIcon("--", insert), [format] { format([](design::Object& o) { o.frame = NoFrame; }); });
    // Flips one side and leaves the others: on a full frame this takes away the bottom line, on an
    // empty one it adds it.
    addAction("frameBottom", tr("Bottom line"), letterIcon("_", insert), [format] { format([](design::Object& o) { o.frame ^= BottomSide; }); });
    addAction("frameTop", tr("Top line"), letterIcon("-", insert), [format] { format([](design::Object& o) { o.frame ^= TopSide; }); });
    // Works as a switch: an object with any fill loses it, whatever its colour, and one without
    // gets grey. A red box therefore needs two clicks to turn grey.
    addAction("fillGrey", tr("Grey fill"), letterIcon("G", QColor(216, 216, 216)), [format] { format([](design::Object& o) { o.fill = o.fill.isValid() ? QColor() : QColor(216, 216, 216); }); });
    for (const auto& [id, caption, letters, flag] :
         {std::tuple{"alignLeft", "Align left", "Le", int(Qt::AlignLeft)},
          std::tuple{"alignCenter", "Centre", "Ce", int(Qt::AlignHCenter)},
          std::tuple{"alignRight", "Align right", "Ri", int(Qt::AlignRight)}}) {
        const int h = flag;
        // Replaces the horizontal bits while the vertical alignment stays.
        addAction(QLatin1String(id), tr(caption), letterIcon(QLatin1String(letters), insert),
                  [format, h] { format([h](design::Object& o) { o.alignment = (o.alignment & Qt::AlignVertical_Mask) | h; }); });
    }
    // Objects lined up with the first one selected.
    auto line = [this](const std::function<void(QRectF&, const QRectF&)>& place) {
        const QStringList sel = model.selection();
        // One object has nothing to be lined up with.
        if (sel.size() < 2)
            return;
        // A copy of the rectangle, so the reference stays the same while the other objects are
        // changed one after another.
        const QRectF first = model.object(sel.first())->rect;
        for (const QString& n : sel.mid(1))
            model.changeObject(n, [&](design::Object& o) { place(o.rect, first); });
    };
    // The move calls shift a rectangle without resizing it, whereas the width and height commands
    // below keep its left and top edges in place.
    addAction("lineLefts", tr("Align left edges"), letterIcon("|<", insert), [line] { line([](QRectF& r, const QRectF& f) { r.moveLeft(f.left()); }); });
    addAction("lineRights", tr("Align right edges"), letterIcon(">|", insert), [line] { line([](QRectF& r, const QRectF& f) { r.moveRight(f.right()); }); });
    // Rectangles count from their own band's top, so objects in different bands end up equally far
    // below their bands' tops, not at one height on the paper.
    addAction("lineTops", tr("Align tops"), letterIcon("^", insert), [line] { line([](QRectF& r, const QRectF& f) { r.moveTop(f.top()); }); });
    addAction("lineBottoms", tr("Align bottoms"), letterIcon("v", insert), [line] { line([](QRectF& r, const QRectF& f) { r.moveBottom(f.bottom()); }); });
    addAction("sameWidth", tr("Same width"), letterIcon("<>", insert), [line] { line([](QRectF& r, const QRectF& f) { r.setWidth(f.width()); }); });
    addAction("sameHeight", tr("Same height"), letterIcon("H", insert), [line] { line([](QRectF& r, const QRectF& f) { r.setHeight(f.height()); }); });
}

// Places actions already made by buildActions, so that must have run and each id in the lists has
// to exist there. A "|" stands for a separator.
void ReportDesigner::buildToolbars()
{
    auto bar = [this](const QString& name, const QStringList& ids, Qt::ToolBarArea area) {
        QToolBar* t = new QToolBar(name, this);
        t->setObjectName(name);
        t->setIconSize(QSize(20, 20));
        for (const QString& id : ids) {
            if (id == QLatin1String("|"))
                t->addSeparator();
            else
                t->addAction(action(id));
        }
        addToolBar(area, t);
        // The key has to equal the name used by the show and hide commands in buildActions, which
        // look the toolbar up by it.
        toolbars[name] = t;
        return t;
    };
    QToolBar* standard = bar(QStringLiteral("Standard"),
                             {"newReport", "open", "save", "preview", "|", "cut", "copy", "paste", "|", "undo", "redo",
                              "|", "group", "ungroup", "bringToFront", "sendToBack", "|", "newPage", "newDialog"},
                             Qt::TopToolBarArea);
    // Bands are added from one button's menu.
    auto* bands = new QToolButton(standard);
    bands->setObjectName(QStringLiteral("BandsButton"));
    bands->setText(tr("Band"));
    bands->setIcon(letterIcon(QStringLiteral("B"), QColor(kBandTint)));
    // The button has no command of its own: one click opens the menu at once.
    bands->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bands);
    for (const char* id : {"bandReportTitle", "bandPageHeader", "bandMasterData", "bandDetailData", "bandSummary",
                           "bandPageFooter", "removeBand"})
        bandMenu->addAction(action(QLatin1String(id)));
    bands->setMenu(bandMenu);
    standard->addSeparator();
    standard->addWidget(bands);
    for (const char* id : {"insertText", "insertField", "insertMemo", "insertLine", "insertRect", "insertShade",
                           "insertPicture", "insertLabel", "insertEdit"})
        standard->addAction(action(QLatin1String(id)));
    bar(QStringLiteral("Text"), {"bold", "italic", "underline", "fontLarger", "fontSmaller", "|", "alignLeft",
                                 "alignCenter", "alignRight"},
        Qt::TopToolBarArea);
    bar(QStringLiteral("Frame"), {"frameAll", "frameNone", "frameTop", "frameBottom", "fillGrey"}, Qt::TopToolBarArea);
    bar(QStringLiteral("Alignment Palette"),
        {"lineLefts", "lineRights", "lineTops", "lineBottoms", "sameWidth", "sameHeight"}, Qt::RightToolBarArea);
}

// Builds the inspector, the data tree and the report tree, each in a dock of its own. Their later
// contents come from the refresh methods.
void ReportDesigner::buildDocks()
{
    inspectorView = new QTableWidget(RowCount, 2, this);
    inspectorView->setObjectName(QStringLiteral("ObjectInspector"));
    inspectorView->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    inspectorView->verticalHeader()->hide();
    inspectorView->horizontalHeader()->setStretchLastSection(true);
    inspectorView->verticalHeader()->setDefaultSectionSize(20);
    // Names can't be edited. Both cells of every row are made here, because refreshInspector and
    // inspectorEdited use the value cell without checking that it exists.
    for (int r = 0; r < RowCount; ++r) {
        auto* name = new QTableWidgetItem(tr(rowNames[r]));
        name->setFlags(Qt::ItemIsEnabled);
        inspectorView->setItem(r, 0, name);
        inspectorView->setItem(r, 1, new QTableWidgetItem);
    }
    // This signal also comes when code sets a cell. Without the check of `filling`, each cell
    // written by refreshInspector would come back as an edit of the object shown.
    connect(inspectorView, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling && item->column() == 1)
            run([this, item] { inspectorEdited(item->row()); });
    });
    inspectorDock = new QDockWidget(tr("Object Inspector"), this);
    inspectorDock->setObjectName(QStringLiteral("ObjectInspectorDock"));
    inspectorDock->setWidget(inspectorView);
    addDockWidget(Qt::LeftDockWidgetArea, inspectorDock);

    dataTreeView = new DataTree(this);
    dataTreeView->setObjectName(QStringLiteral("DataTree"));
    dataTreeView->setHeaderHidden(true);
    dataTreeView->setDragEnabled(true);
    dataTreeView->setDragDropMode(QAbstractItemView::DragOnly);
    dataDock = new QDockWidget(tr("Data Tree"), this);
    dataDock->setObjectName(QStringLiteral("DataTreeDock"));
    dataDock->setWidget(dataTreeView);
    addDockWidget(Qt::RightDockWidgetArea, dataDock);

    reportTreeView = new QTreeWidget(this);
    reportTreeView->setObjectName(QStringLiteral("ReportTree"));
    reportTreeView->setHeaderHidden(true);
    connect(reportTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Page and object are read out before showPage, because its refresh clears the tree and
        // deletes the clicked item.
        const int pageIndex = item->data(0, Qt::UserRole).toInt();
        const QString object = item->data(0, Qt::UserRole + 1).toString();
        model.showPage(pageIndex);
        // Objects alone carry a name in the second role; clicking a page, band or control just
        // shows its page.
        if (!object.isEmpty())
            model.select(object);
    });
    reportDock = new QDockWidget(tr("Report Tree"), this);
    reportDock->setObjectName(QStringLiteral("ReportTreeDock"));
    reportDock->setWidget(reportTreeView);
    addDockWidget(Qt::LeftDockWidgetArea, reportDock);
    // The data tree is filled here and not by refresh, so refreshDataTree has to be called again
    // when other sources are offered.
    refreshDataTree();
}

// Lists the offered sources with their fields beneath. Clearing first keeps a repeated call from
// listing them twice.
void ReportDesigner::refreshDataTree()
{
    dataTreeView->clear();
    for (ReportDataSource* s : ReportDataSource::offered()) {
        auto* top = new QTreeWidgetItem(dataTreeView, {s->name()});
        // Enabled but neither selectable nor draggable, so only the fields below can be taken to a
        // band.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString& f : s->dataSet().FieldNames())
            new QTreeWidgetItem(top, {f});
        top->setExpanded(true);
    }
}

// Brings every view except the data tree in line with the model. The model calls it after a
// change, so nothing in here may change the model, or it would call itself again.
void ReportDesigner::refresh()
{
    filling = true;
    // Tabs are reused instead of rebuilt: with three tabs and two pages the last is removed and
    // the other two are renamed.
    while (pages->count() > int(model.report().pages.size()))
        pages->removeTab(pages->count() - 1);
    for (int i = 0; i < int(model.report().pages.size()); ++i) {
        const QString name = model.report().pages[size_t(i)].name;
        if (i < pages->count())
            pages->setTabText(i, name);
        else
            pages->addTab(name);
    }
    // Still under `filling`, since picking the tab would otherwise call showPage and lead back
    // here.
    pages->setCurrentIndex(model.pageIndex());
    filling = false;
    const bool dialog = model.currentPage().dialog;
    // Labels and edit boxes exist on dialog pages only, page settings on the others.
    action("insertLabel")->setEnabled(dialog);
    action("insertEdit")->setEnabled(dialog);
    action("pageSettings")->setEnabled(!dialog);
    action("undo")->setEnabled(model.canUndo());
    action("redo")->setEnabled(model.canRedo());
    action("paste")->setEnabled(model.canPaste());
    // Matches the rule that a report keeps at least one page.
    action("deletePage")->setEnabled(model.report().pages.size() > 1);
    // The page now shown may differ in size from the one before, so a repaint alone would not do.
    page->relayout();
    hRuler->update();
    vRuler->update();
    refreshInspector();
    refreshReportTree();
}

// Shows the first selected object or, with none selected, the band clicked last. inspectorEdited
// makes the same choice, so an edit reaches what is shown.
void ReportDesigner::refreshInspector()
{
    filling = true;
    const design::Object* o = model.selection().isEmpty() ? nullptr : model.object(model.selection().first());
    auto set = [this](int row, const QString& value, bool editable = true) {
        QTableWidgetItem* item = inspectorView->item(row, 1);
        item->setText(value);
        // Without the editable flag the cell is read-only, which keeps names, kinds and unused
        // rows from being typed into.
        item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
    };
    const design::Band* band = o ? nullptr : model.band(currentBand);
    if (!o) {
        // All rows are emptied and locked first; the few a band has are then filled in, and height
        // and, for data bands, the data set are opened for editing.
        for (int r = 0; r < RowCount; ++r)
            set(r, QString(), false);
        if (band) {
            set(RName, band->name, false);
            set(RKind, design::bandKindName(band->kind), false);
            set(RHeight, QString::number(band->height, 'f', 1));
            set(RDataSet, band->dataSet, band->kind == BandKind::MasterData || band->kind == BandKind::DetailData);
        }
    } else {
        // Rounded to a tenth for display: 12.34 shows as "12.3". An edit writes back only the row
        // typed in, so the other values keep their full precision.
        auto mm = [](double v) { return QString::number(v, 'f', 1); };
        set(RName, o->name, false);
        set(RKind, design::objectKindName(o->kind), false);
        set(RLeft, mm(o->rect.left()));
        set(RTop, mm(o->rect.top()));
        set(RWidth, mm(o->rect.width()));
        set(RHeight, mm(o->rect.height()));
        set(RText, o->text);
        set(RDataSet, o->dataSet);
        set(RField, o->field);
        set(RFormat, o->format);
        set(RFont, o->font.family);
        set(RSize, QString::number(o->font.size));
        set(RBold, o->font.bold ? tr("Yes") : tr("No"));
        set(RItalic, o->font.italic ? tr("Yes") : tr("No"));
        set(RUnderline, o->font.underline ? tr("Yes") : tr("No"));
        set(RFrame, frameText(o->frame));
        set(RFrameWidth, QString::number(o->frameWidth));
        set(RFill, o->fill.isValid() ? o->fill.name() : QString());
        set(RAlignment, alignmentText(o->alignment));
        set(RStyle, o->style);
    }
    // Cleared once the last cell is written, so that the user's next edit is heard.
    filling = false;
}

// Takes the row just edited to the model: to the current band when nothing is selected, otherwise
// to the first selected object. The style row is handled apart.
void ReportDesigner::inspectorEdited(int row)
{
    if (model.selection().isEmpty()) {
        const QString value = inspectorView->item(row, 1)->text().trimmed();
        if (const design::Band* band = model.band(currentBand)) {
            bool ok = false;
            // A comma is accepted as the decimal sign: "12,5" is read as 12.5.
            const double height = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            // A height that is no number, or is zero or less, falls through to refreshInspector,
            // which puts the old value back in the cell.
            if (row == RHeight && ok && height > 0)
                model.setBandHeight(band->name, height);
            else if (row == RDataSet)
                model.setBandDataSet(band->name, value);
            else
                refreshInspector();
        }
        return;
    }
    const QString name = model.selection().first();
    const QString value = inspectorView->item(row, 1)->text();
    // Text that is not a number leaves the old value in force, so a typing slip cannot set a size
    // to zero.
    auto number = [&value](double was) {
        bool ok = false;
        const double v = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? v : was;
    };
    // Anything starting with "y" in either case, or "1", means yes; everything else, an empty cell
    // included, means no.
    auto yes = [&value] { return value.trimmed().toLower().startsWith(QLatin1Char('y')) || value.trimmed() == "1"; };
    // A style is applied to the selection and not just to the first object, so it bypasses
    // changeObject. The refresh afterwards makes the cells show what the model now holds.
    if (row == RStyle) {
        model.applyStyle(value.trimmed());
        refreshInspector();
        return;
    }
    model.changeObject(name, [&](design::Object& o) {
        switch (row) {
        // Moving keeps width and height, while setting the width or height below leaves the left
        // or top edge where it is.
        case RLeft: o.rect.moveLeft(number(o.rect.left())); break;
        case RTop: o.rect.moveTop(number(o.rect.top())); break;
        case RWidth: o.rect.setWidth(number(o.rect.width())); break;
        case RHeight: o.rect.setHeight(number(o.rect.height())); break;
        case RText: o.text = value; break;
        case RDataSet: o.dataSet = value.trimmed(); break;
        case RField: o.field = value.trimmed(); break;
        case RFormat: o.format = value; break;
        case RFont: o.font.family = value.trimmed(); break;
        // Keeps the font at 1 point or more; the frame width below may go down to 0 but not under
        // it.
        case RSize: o.font.size = std::max(1.0, number(o.font.size)); break;
        case RBold: o.font.bold = yes(); break;
        case RItalic: o.font.italic = yes(); break;
        case RUnderline: o.font.underline = yes(); break;
        case RFrame: o.frame = frameFrom(value); break;
        case RFrameWidth: o.frameWidth = std::max(0.0, number(o.frameWidth)); break;
        // An empty cell removes the fill. Otherwise a colour name or a "#rrggbb" value is
        // expected, and text that is neither gives an invalid colour, which is drawn as no fill.
        case RFill: o.fill = value.trimmed().isEmpty() ? QColor() : QColor::fromString(value.trimmed()); break;
        case RAlignment: o.alignment = alignmentFrom(value, o.alignment); break;
        default: break;
        }
    });
}

// Rebuilds the tree from pages, their bands with objects, and controls. The page index goes on
// each item and the object's name on objects only, which is how the click handler tells them
// apart.
void ReportDesigner::refreshReportTree()
{
    reportTreeView->clear();
    const auto& all = model.report().pages;
    for (int i = 0; i < int(all.size()); ++i) {
        const design::Page& p = all[size_t(i)];
        auto* top = new QTreeWidgetItem(reportTreeView, {p.name});
        top->setData(0, Qt::UserRole, i);
        for (const design::Band& b : p.bands) {
            auto* band = new QTreeWidgetItem(top, {b.name});
            band->setData(0, Qt::UserRole, i);
            for (const design::Object& o : b.objects) {
                auto* item = new QTreeWidgetItem(band, {o.name});
                item->setData(0, Qt::UserRole, i);
                item->setData(0, Qt::UserRole + 1, o.name);
                // The selection belongs to the page shown, so items of other pages are not marked.
                item->setSelected(i == model.pageIndex() && model.selection().contains(o.name));
            }
        }
        for (const design::Control& c : p.controls) {
            auto* item = new QTreeWidgetItem(top, {c.name});
            item->setData(0, Qt::UserRole, i);
        }
    }
    // The items are new after each rebuild and would start collapsed.
    reportTreeView->expandAll();
}

// Asks for the one thing that matters most for the kind: a field's name, a picture's file or a
// text. Lines, rectangles and shades have none, so for them nothing happens. The first selected
// object is the one edited.
void ReportDesigner::editSelected()
{
    if (model.selection().isEmpty())
        return;
    const QString name = model.selection().first();
    const design::Object* o = model.object(name);
    if (o->kind == design::ObjectKind::Field) {
        // A copy is edited, and the object is changed by name after the question is accepted.
        QString field = o->field;
        if (dialogs.inputQuery(tr("Edit"), tr("Field"), field))
            model.changeObject(name, [&](design::Object& x) { x.field = field.trimmed(); });
    } else if (o->kind == design::ObjectKind::Picture) {
        const QString file = dialogs.openFile(tr("Picture"), tr("Pictures (*.bmp *.png *.jpg)"), reportsFolder);
        if (!file.isEmpty())
            model.changeObject(name, [&](design::Object& x) { x.fileName = file; });
    } else if (o->kind == design::ObjectKind::Text || o->kind == design::ObjectKind::Memo) {
        QString text = o->text;
        if (dialogs.inputQuery(tr("Edit"), tr("Text ([Date], [Time], [Page#], [field] or [variable] are filled in)"), text))
            model.changeObject(name, [&](design::Object& x) { x.text = text; });
    }
}

// Choice 0 is a new report, 1 a new page and anything else a new dialog. Only the first replaces
// the current report, so it alone asks about saving.
void ReportDesigner::newFromGallery()
{
    const std::optional<int> choice = chooseNewItem(this);
    if (!choice)
        return;
    if (*choice == 0) {
        if (askSave())
            model.newReport();
    } else if (*choice == 1) {
        model.newPage();
    } else {
        model.newDialog();
    }
}

// True means the caller may go on and replace or leave the report: nothing was changed, it has
// been saved, or the user chose not to save.
bool ReportDesigner::askSave()
{
    if (!model.modified())
        return true;
    const Dialogs::Answer a =
        dialogs.message(Dialogs::Kind::Confirmation, tr("Save the changes to the report?"), Dialogs::Buttons::YesNoCancel);
    if (a == Dialogs::Answer::Cancel)
        return false;
    if (a == Dialogs::Answer::Yes) {
        save();
        // After "Yes" the user can still cancel the file dialog, and saveAs then returns quietly.
        // The modified flag tells whether the report was really saved, so cancelling there also
        // stops the caller.
        return !model.modified();
    }
    return true;
}

void ReportDesigner::saveAs()
{
    // The folder is created beforehand so that the file dialog can open in it.
    if (!reportsFolder.isEmpty())
        QDir().mkpath(reportsFolder);
    QString path = dialogs.saveFile(tr("Save report as"), ReportFilter, reportsFolder,
                                    model.fileName().isEmpty() ? QStringLiteral("Report1.vlr")
                                                               : QFileInfo(model.fileName()).fileName());
    if (path.isEmpty())
        return;
    // Adds the ending when the name has none: "Sales" becomes "Sales.vlr", while "Sales.v2" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".vlr");
    model.save(path);
}

// A report without a file name yet goes through saveAs, which may end without saving when it is
// cancelled.
void ReportDesigner::save()
{
    if (model.fileName().isEmpty())
        saveAs();
    else
        model.save(model.fileName());
}

void ReportDesigner::openFile()
{
    // Asked before the file is chosen, so that a cancelled save leaves the current report open.
    if (!askSave())
        return;
    const QString path = dialogs.openFile(tr("Open report"), ReportFilter, reportsFolder);
    if (!path.isEmpty())
        model.open(path); // a file that cannot be read is refused with its reason
}

// Catches for itself because it has a result to return, which run has not. An empty result means
// that the model gave no document or that an error has already been shown, so callers need not
// report anything.
std::optional<Document> ReportDesigner::prepareReport()
{
    try {
        return model.prepare(askDialog);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return std::nullopt;
    }
}

void ReportDesigner::preview()
{
    if (const std::optional<Document> doc = prepareReport())
        showPreview(*doc, dialogs, this);
}

// Only answers whether the designer may be closed; closing it is left to the caller.
bool ReportDesigner::closeDesigner() { return askSave(); }

// Shows a dialog page to the user as a real dialog and puts the answers into `values`. Returns
// false on Cancel.
bool askDialogPage(const design::Page& p, design::Values& values, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DialogPage"));
    dialog.setWindowTitle(p.name);
    // The screen's resolution without the designer's zoom, so the dialog appears at its designed
    // size: at 96 dots per inch, 40 mm is about 151 pixels.
    const double k = dialog.logicalDpiX() / 25.4;
    auto* area = new QWidget(&dialog);
    area->setFixedSize(int(p.setup.width * k), int(p.setup.height * k));
    // Pairs each edit box with its variable for reading back. The boxes belong to the dialog, so
    // these pointers hold until this function returns.
    std::vector<std::pair<QLineEdit*, QString>> edits;
    for (const design::Control& c : p.controls) {
        QWidget* w = nullptr;
        if (c.kind == design::Control::Kind::Edit) {
            auto* edit = new QLineEdit(area);
            edit->setObjectName(c.name);
            // Starts from the variable's present value; one not in `values` leaves the box empty.
            for (const design::Variable& v : values)
                if (v.name == c.variable)
                    edit->setText(v.value);
            edits.emplace_back(edit, c.variable);
            w = edit;
        } else {
            w = new QLabel(c.text, area);
            w->setObjectName(c.name);
        }
        // Controls are placed by hand, because the area has no layout; the fixed size above keeps
        // the layout around it from squeezing them.
        w->setGeometry(QRectF(c.rect.topLeft() * k, c.rect.size() * k).toRect());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(area);
    column->addWidget(buttons);
    // Leaves before anything is written, so `values` is unchanged after Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const auto& [edit, variable] : edits) {
        // A known variable gets the new text and an unknown one is appended. When two boxes share
        // a variable, the later one in the page's order decides.
        auto v = std::find_if(values.begin(), values.end(), [&](const design::Variable& x) { return x.name == variable; });
        if (v == values.end())
            values.append({variable, edit->text()});
        else
            v->value = edit->text();
    }
    return true;
}

} // namespace rpt
