/*
 * Puts a report designer and a preview of its report on two tabs of one dialog. The constructor
 * fills the employee dataset through FormCreate, then builds the designer and a menu bar made of
 * the designer's own actions. Switching to the preview tab asks the designer for a prepared
 * document and embeds a new preview window. Leaving goes through done(), where the designer can
 * refuse and keep the dialog open. showReportDesigner runs it modally with just this dialog's data
 * source on offer.
 */
#include "TFormIndiensReportDesigner.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "employee_form_hooks.h"
#include "employees/employee_info.h"
#include "platform/report/designer.h"
#include "platform/report/preview_window.h"
#include "platform/ui/dialogs.h"

TFormIndiensReportDesigner::TFormIndiensReportDesigner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormIndiensReportDesigner"));
    setWindowTitle(QStringLiteral("Report Designer"));
    setWindowState(Qt::WindowMaximized);
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    column->setMenuBar(MainMenu);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DesignerPage = new QWidget;
    PreviewPage = new QWidget;
    PageControl1->addTab(DesignerPage, QStringLiteral("Designer"));
    PageControl1->addTab(PreviewPage, QStringLiteral("Preview"));
    column->addWidget(PageControl1);

    FormCreate();
    auto* designerColumn = new QVBoxLayout(DesignerPage);
    designerColumn->setContentsMargins(0, 0, 0, 0);
    Designer = new rpt::ReportDesigner(dialogs(), DesignerPage);
    Designer->setReportsFolder(ProgramFolder + QStringLiteral("/Reports"));
    // close() on a visible QDialog leads through reject() to done(), so the designer's own exit
    // command meets the same refusal check as the window's close box or Escape.
    Designer->exitRequested = [this] { close(); };
    designerColumn->addWidget(Designer);
    // The layout is not kept in a variable because the page owns it; PageControl1Change finds it
    // again through PreviewPage->layout().
    new QVBoxLayout(PreviewPage);
    PreviewPage->layout()->setContentsMargins(0, 0, 0, 0);
    buildMenu();
    // Connected last: addTab above already changes the current page, at a moment when Designer did
    // not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

TFormIndiensReportDesigner::~TFormIndiensReportDesigner() = default;

void TFormIndiensReportDesigner::FormCreate()
{
    employees::fillEmployeeInfo(Formdata()->Table12, CDS_EmployeeInfo);
}

void TFormIndiensReportDesigner::PageControl1Change()
{
    // The signal also comes when the user returns to the designer tab; the last preview then stays
    // as it is.
    if (PageControl1->currentWidget() != PreviewPage)
        return;
    // The old preview goes first and the pointer is cleared, so when prepareReport() yields no
    // document the page is left empty and Preview is null.
    delete Preview;
    Preview = nullptr;
    if (const std::optional<rpt::Document> doc = Designer->prepareReport()) {
        Preview = new rpt::PreviewWindow(*doc, dialogs(), PreviewPage);
        // Qt::Widget makes the preview an embedded child instead of a window of its own. Changing
        // the flags hides a widget, hence the show() below.
        Preview->setWindowFlags(Qt::Widget);
        PreviewPage->layout()->addWidget(Preview);
        Preview->show();
    }
}

void TFormIndiensReportDesigner::buildMenu()
{
    // Each id except the two marks is looked up with Designer->action(), so it must be an id the
    // designer knows. The order here is the order on screen.
    const struct
    {
        const char* menu;
        std::vector<const char*> ids; // "-" separates; ">Toolbars" opens the submenu
    } menus[] = {
        {"File", {"new", "newReport", "newPage", "newDialog", "-", "open", "save", "saveAs", "-", "preview",
                  "pageSettings", "-", "exit"}},
        {"Edit", {"undo", "redo", "-", "cut", "copy", "paste", "delete", "deletePage", "selectAll", "-", "group",
                  "ungroup", "edit", "-", "find", "replace", "findNext", "-", "bringToFront", "sendToBack"}},
        {"Report", {"data", "variables", "styles", "reportOptions"}},
        {"View", {">Toolbars", "-", "rulers", "guides", "deleteGuides", "-", "viewOptions"}},
        {"Help", {"help", "about"}},
    };
    for (const auto& m : menus) {
        QMenu* menu = MainMenu->addMenu(QLatin1String(m.menu));
        menu->setObjectName(QLatin1String(m.menu) + QStringLiteral("Menu"));
        for (const char* id : m.ids) {
            if (QLatin1String(id) == QLatin1String("-")) {
                menu->addSeparator();
            } else if (QLatin1String(id) == QLatin1String(">Toolbars")) {
                QMenu* bars = menu->addMenu(QStringLiteral("Toolbars"));
                for (const char* bar : {"toolbarStandard", "toolbarText", "toolbarFrame", "toolbarAlignment",
                                        "inspector", "dataTree", "reportTree"})
                    bars->addAction(Designer->action(QLatin1String(bar)));
            } else {
                menu->addAction(Designer->action(QLatin1String(id)));
            }
        }
    }
}

void TFormIndiensReportDesigner::done(int result)
{
    // Returning without calling QDialog::done leaves the dialog open, with its dataset still
    // filled.
    if (!Designer->closeDesigner())
        return;
    Designer->close();
    if (CDS_EmployeeInfo.Active()) {
        CDS_EmployeeInfo.EmptyDataSet();
        CDS_EmployeeInfo.Close();
    }
    QDialog::done(result);
}

namespace employees {

void showReportDesigner(TFormIndiens& form)
{
    // Destruction runs in reverse order: the restriction to one source ends before the window that
    // owns that source goes.
    TFormIndiensReportDesigner window(&form);
    // The designer offers its own data only.
    const rpt::OnlySourceOffered only(window.FRDS_EmployeeInfo);
    // The tree was built along with the window, before the restriction applied, so it has to be
    // read again.
    window.Designer->refreshDataTree();
    window.exec();
}

} // namespace employees
