/*
 * Adds the import commands to the Clock Data page and the first main menu of the 5000B form, and
 * makes the counter box read-only with a menu of its own. Buttons and menu entries share the click
 * handlers, which pass the form's tables, program folder and dialogs to the clock import
 * functions. Counter is handed to the download and to the reset, and the box is rewritten from it
 * afterwards.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TForm5000B.h"
#include "clock/clock_import.h"
#include "clock_form_parts.h"
#include "data/formdata.h"
#include "platform/ui/data_errors.h"

using namespace clockforms;

void TForm5000B::buildImports()
{
    const auto guarded = [](std::function<void()> run) { return [run] { runShowingErrors(run); }; };
    // Tab 0 is Clock Data, the first page that buildPages adds, so the pages must be built before
    // this runs.
    QWidget* clockData = PageControl1->widget(0);
    BitBtn1 = button(clockData, "BitBtn1", "Download from flashdrive", guarded([this] { BitBtn1Click(); }));
    BitBtn11 = button(clockData, "BitBtn11", "Load from clockdata harddisk", guarded([this] { BitBtn11Click(); }));
    BitBtn2 = button(clockData, "BitBtn2", "Fill names", guarded([this] { BitBtn2Click(); }));
    BitBtn8 = button(clockData, "BitBtn8", "Reset Counter", guarded([this] { BitBtn8Click(); }));
    BitBtn8->setToolTip(QStringLiteral("Reset only once a year"));
    // Stays hidden until Resetthecounter1Click shows it, though the main menu's Reset Counter
    // reaches the same handler without it.
    BitBtn8->setVisible(false);
    auto* remark = new QLabel(QStringLiteral("The counter is an integer value used in the backup file to distinguish "
                                             "between backups. The date is part of the backup file."),
                              clockData);
    remark->setWordWrap(true);
    // The cast gives null for any other kind of layout; the remark and the buttons would then be
    // children of the page without a place in it.
    if (auto* column = qobject_cast<QVBoxLayout*>(clockData->layout())) {
        column->addWidget(remark);
        auto* row = new QHBoxLayout;
        for (QPushButton* b : {BitBtn1, BitBtn11, BitBtn2, BitBtn8})
            row->addWidget(b);
        row->addStretch(1);
        column->addLayout(row);
    }

    const auto item = [](QMenu* menu, const char* caption, std::function<void()> run) {
        QAction* a = menu->addAction(QLatin1String(caption));
        QObject::connect(a, &QAction::triggered, menu, [run] { runShowingErrors(run); });
    };
    const QList<QMenu*> menus = MainMenu1->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    // buildMenus adds the Clock data menu first, so the commands land there. The new menu serves
    // only an empty menu bar.
    QMenu* clockMenu = menus.isEmpty() ? MainMenu1->addMenu(QStringLiteral("Clock data")) : menus.first();
    clockMenu->addSeparator();
    item(clockMenu, "&Download from flashdrive", [this] { BitBtn1Click(); });
    item(clockMenu, "&Load from clockdata harddisk", [this] { BitBtn11Click(); });
    item(clockMenu, "&Fill names", [this] { BitBtn2Click(); });
    item(clockMenu, "Reset &Counter", [this] { BitBtn8Click(); });

    // Typing here would not reach Counter, which is what settings stores, so the box only
    // displays.
    Edit3->setReadOnly(true);
    Edit3->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* counterMenu = new QMenu(Edit3);
    item(counterMenu, "Reset the counter", [this] { Resetthecounter1Click(); });
    connect(Edit3, &QWidget::customContextMenuRequested, counterMenu,
            [this, counterMenu](const QPoint& at) { counterMenu->popup(Edit3->mapToGlobal(at)); });
}

// Layout 1 without the line rules: every line is copied and read.
void TForm5000B::BitBtn1Click()
{
    clocks::downloadTerminalFile({d.Session1, Tablekdata, folders.programFolder, dlg}, d.Table16,
                                 clocks::TerminalLayout::One, false, Counter);
    // The box does not follow Counter by itself, so it is rewritten in case the download changed
    // the number.
    Edit3->setText(QString::number(Counter));
}

void TForm5000B::BitBtn11Click()
{
    // A reload gets no Counter, so the box needs no refresh here.
    clocks::reloadBackupCopyFile({d.Session1, Tablekdata, folders.programFolder, dlg}, d.Table16);
}

void TForm5000B::BitBtn2Click() { clocks::askAndFillNames(d.Session1, Tablekdata, d.Table16, dlg); }

void TForm5000B::BitBtn8Click()
{
    clocks::askResetCounter(dlg, Counter);
    Edit3->setText(QString::number(Counter));
}

// The first of two steps: the reset itself waits for a click on the button shown here.
void TForm5000B::Resetthecounter1Click() { BitBtn8->setVisible(true); }
