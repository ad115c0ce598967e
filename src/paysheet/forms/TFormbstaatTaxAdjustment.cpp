// The run screen's tax adjustment command: the selection ranges first, then the adjustment over
// the minimised screen.
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>

#include "TFormbstaat.h"
#include "output/forms/TBSOpsies.h"
#include "payrun/forms/TFormherstel.h"
#include "platform/system/scope_exit.h"

namespace {

QMenu* submenu(QMenu* menu, const QString& name, const QString& title)
{
    if (QMenu* found = menu->findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
        return found;
    QMenu* made = menu->addMenu(title);
    made->setObjectName(name);
    return made;
}

} // namespace

void TFormbstaat::buildTaxAdjustmentMenu(QMenu* menu)
{
    const auto item = [this](QMenu* m, const QString& caption, const char* name) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this] { guarded([this] { Belastingaanpassing1Click(); }); });
        return a;
    };
    Belastingaanpassing1 =
        item(submenu(menu, QStringLiteral("Basieseloonprosedures1"), QStringLiteral("Basiese loon prosedures")),
             QStringLiteral("Belasting aanpassing"), "Belastingaanpassing1");
    Taxadjustments1 =
        item(submenu(menu, QStringLiteral("Basicwageprocedures1"), QStringLiteral("Basic wage procedures")),
             QStringLiteral("Tax adjustments"), "Taxadjustments1");
}

void TFormbstaat::Belastingaanpassing1Click()
{
    const sys::ScopeExit closeOptions([this] { CDS_BSOpsies.Close(); });
    {
        // Only the selection ranges are chosen here.
        TBSOpsies options(CDS_BSOpsies, this);
        options.PaySheetTypeGroup->hide();
        options.PeriodGroup->hide();
        options.DirectPrintCheck->hide();
        if (!options.exec())
            return;
    }
    CDS_StelselInfo.Close();
    // Out of the way while the adjustment runs, and back however it ends; hiding a modal dialog
    // would end it.
    const Qt::WindowStates was = windowState();
    setWindowState(was | Qt::WindowMinimized);
    const sys::ScopeExit back([&] {
        setWindowState(was);
        activateWindow();
    });
    TFormherstel adjustment(parentWidget());
    adjustment.exec();
}
