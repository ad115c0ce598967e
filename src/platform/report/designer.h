#pragma once
#include <map>

#include <QMainWindow>

#include "design_editor.h"

class Dialogs;
class QAction;
class QTreeWidget;
class QTableWidget;
class QTabBar;
class QScrollArea;
class QToolBar;
class QDockWidget;

namespace rpt {

class DesignSurface;
class Ruler;

// The end-user report designer, to embed in a window: a design surface per page with rulers and
// guides, the toolbars "Standard", "Text", "Frame" and "Alignment Palette", the object inspector,
// the data tree of the sources offered and the report tree. Its commands are actions by name
// (see action()) for the window's menu.
class ReportDesigner : public QMainWindow
{
  public:
    explicit ReportDesigner(Dialogs& dialogs, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    design::Editor& editor() { return model; }
    // Where the file dialogs start.
    void setReportsFolder(const QString& folder) { reportsFolder = folder; }

    // "new", "newReport", "newPage", "newDialog", "open", "save", "saveAs", "preview",
    // "pageSettings", "exit", "undo", "redo", "cut", "copy", "paste", "delete", "deletePage",
    // "selectAll", "group", "ungroup", "edit", "find", "replace", "findNext", "bringToFront",
    // "sendToBack", "data", "variables", "styles", "reportOptions", "toolbarStandard",
    // "toolbarText", "toolbarFrame", "toolbarAlignment", "inspector", "dataTree", "reportTree",
    // "rulers", "guides", "deleteGuides", "viewOptions", "help", "about"; null for another name.
    QAction* action(const QString& id) const;

    // The insert tools: the next click on a band places an object of that kind.
    void setInsertTool(std::optional<design::ObjectKind> kind) { tool = kind; }
    std::optional<design::ObjectKind> insertTool() const { return tool; }

    // The report laid out, the dialog pages asked first; none when cancelled or refused (the
    // reason shown).
    std::optional<Document> prepareReport();
    // How dialog pages are asked; by default a window of their labels and edit boxes.
    design::AskDialog askDialog;
    // "Exit".
    std::function<void()> exitRequested;

    // Before the window goes: false when the user keeps a changed report open.
    bool closeDesigner();
    // Fills the data tree anew from the sources offered.
    void refreshDataTree();

    QTreeWidget* dataTree() const { return dataTreeView; }
    QTreeWidget* reportTree() const { return reportTreeView; }
    QTableWidget* inspector() const { return inspectorView; }
    DesignSurface* surface() const { return page; }
    QToolBar* toolbar(const QString& name) const;

    // The band clicked last outside its objects: the inspector shows it and "Remove band" removes it.
    QString currentBand;

    double zoom = 1;       // "Options..." of the view
    double gridStep = 1;   // millimetres the arrow keys move by
    bool showGrid = true;

  private:
    QAction* addAction(const QString& id, const QString& caption, const QIcon& icon, const std::function<void()>& run,
                       const QKeySequence& keys = QKeySequence());
    void buildActions();
    void buildToolbars();
    void buildDocks();
    void refresh();
    void refreshInspector();
    void refreshReportTree();
    void inspectorEdited(int row);
    bool askSave();
    void saveAs();
    void save();
    void openFile();
    void preview();
    void run(const std::function<void()>& work);
    void editSelected();
    void newFromGallery();

    Dialogs& dialogs;
    design::Editor model;
    QString reportsFolder;
    std::optional<design::ObjectKind> tool;
    std::map<QString, QAction*> actions;
    std::map<QString, QToolBar*> toolbars;
    QTabBar* pages = nullptr;
    DesignSurface* page = nullptr;
    QScrollArea* scroll = nullptr;
    Ruler* hRuler = nullptr;
    Ruler* vRuler = nullptr;
    QTreeWidget* dataTreeView = nullptr;
    QTreeWidget* reportTreeView = nullptr;
    QTableWidget* inspectorView = nullptr;
    QDockWidget* inspectorDock = nullptr;
    QDockWidget* dataDock = nullptr;
    QDockWidget* reportDock = nullptr;
    bool filling = false;

    friend class DesignSurface;
};

// Lays out the report and asks its dialog pages through a window of their own.
bool askDialogPage(const design::Page& page, design::Values& values, QWidget* parent);

} // namespace rpt
