/*
 * Adds the import commands to a form whose pages and menu bar already exist: a button that opens a
 * pop-up of download variants, entries in the main menu, and the counter box with its reset.
 * Buttons and menu entries lead to the same click handlers, which pass the session, the clock
 * table, the program folder and the dialogs on to the clock import functions. The three downloads
 * share one path and differ only in terminal layout. Counter is the state that downloads and
 * resets share, and its box is rewritten after either.
 */
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TForm5000A.h"
#include "clock/clock_import.h"
#include "clock_form_parts.h"
#include "data/formdata.h"
#include "platform/ui/dialogs.h"

using namespace clockforms;

void TForm5000A::buildImports()
{
    // Pages are found by position, 0 here and 1 for the clock data below, so the tabs must exist
    // in that order before this runs.
    QWidget* procedure = PageControl1->widget(0);
    BitBtn19 = button(procedure, "BitBtn19", "Import Clock Data", [this] { guarded([this] { BitBtn19Click(); }); });
    if (auto* steps = qobject_cast<QVBoxLayout*>(procedure->layout()))
        steps->insertWidget(0, BitBtn19);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    // The action keeps its own copy of run, because the reference passed in ends with the call
    // while the action can fire much later.
    const auto item = [this](QMenu* menu, const char* caption, const std::function<void()>& run) {
        QAction* a = menu->addAction(QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    // The hook is a pointer to a member of importHooks, looked up at each use, so a function
    // assigned after the menu is built still works. The test matters because calling an empty
    // std::function throws.
    const auto hooked = [&](const char* caption, std::function<void()> ImportHooks::*hook) {
        QAction* a = item(PopupMenu4, caption, [this, hook] {
            if (importHooks.*hook)
                (importHooks.*hook)();
        });
        // Worked out again each time the pop-up opens, since a hook can be set or cleared between
        // openings.
        connect(PopupMenu4, &QMenu::aboutToShow, a, [this, a, hook] { a->setEnabled(bool(importHooks.*hook)); });
    };
    item(PopupMenu4, "5000A : Download from flashdrive", [this] { BitBtn1Click(); });
    item(PopupMenu4, "5000A : Download 2", [this] { BitBtn15Click(); });
    item(PopupMenu4, "5000A : Download 3", [this] { BitBtn16Click(); });
    PopupMenu4->addSeparator();
    hooked("Mobile Download", &ImportHooks::mobileDownload);
    hooked("Mobile Import", &ImportHooks::mobileImport);
    PopupMenu4->addSeparator();
    item(PopupMenu4, "Load clockdata from harddisk, that is any data previously downloaded from flashdrive",
         [this] { BitBtn11Click(); });
    hooked("CSV Import", &ImportHooks::csvImport);
    hooked("Import FA7000", &ImportHooks::fa7000);
    hooked("Import FA7000 Update", &ImportHooks::fa7000Update);
    hooked("Download Coin system", &ImportHooks::coinDownload);

    // The main menu's clock data commands.
    const QList<QMenu*> menus = MainMenu1->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    // The commands join the first menu of the bar, so the menu meant for them has to be created
    // before the others.
    QMenu* clockMenu = menus.isEmpty() ? MainMenu1->addMenu(QStringLiteral("Clock data")) : menus.first();
    clockMenu->addSeparator();
    item(clockMenu, "&Download from flashdrive", [this] { BitBtn1Click(); });
    item(clockMenu, "&Load from clockdata harddisk", [this] { BitBtn11Click(); });
    item(clockMenu, "&Fill names", [this] { BitBtn2Click(); });
    item(clockMenu, "Reset &Counter", [this] { BitBtn8Click(); });

    // The counter box: read-only, its pop-up menu shows the hidden reset button.
    Edit3->setReadOnly(true);
    Edit3->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* counterMenu = new QMenu(Edit3);
    item(counterMenu, "Reset the counter", [this] { Resetthecounter1Click(); });
    // The signal gives a position inside the box, while popup needs screen coordinates.
    connect(Edit3, &QWidget::customContextMenuRequested, counterMenu,
            [this, counterMenu](const QPoint& at) { counterMenu->popup(Edit3->mapToGlobal(at)); });
    QWidget* clockData = PageControl1->widget(1);
    BitBtn8 = button(clockData, "BitBtn8", "Reset Counter", [this] { guarded([this] { BitBtn8Click(); }); });
    BitBtn8->setToolTip(QStringLiteral("Reset only once a year"));
    BitBtn8->setVisible(false);
    auto* remark = new QLabel(QStringLiteral("The counter is an integer value used in the backup file to distinguish "
                                             "between backups. The date is part of the backup file."),
                              clockData);
    remark->setWordWrap(true);
    if (auto* column = qobject_cast<QVBoxLayout*>(clockData->layout())) {
        column->addWidget(remark);
        column->addWidget(BitBtn8, 0, Qt::AlignLeft);
    }
}

void TForm5000A::BitBtn19Click() { PopupMenu4->popup(QCursor::pos()); }

void TForm5000A::download(clocks::TerminalLayout layout)
{
    // The true is the flag that the 5000B form passes as false to do without the line rules.
    clocks::downloadTerminalFile({d.Session1, Tablekdata, folders.programFolder, dlg}, d.Table16, layout, true, Counter);
    Edit3->setText(QString::number(Counter));
}

void TForm5000A::BitBtn1Click() { download(clocks::TerminalLayout::One); }
void TForm5000A::BitBtn15Click() { download(clocks::TerminalLayout::Two); }
void TForm5000A::BitBtn16Click() { download(clocks::TerminalLayout::Three); }

void TForm5000A::BitBtn11Click()
{
    // Counter is not passed, so a reload leaves the number and its box as they are.
    clocks::reloadBackupCopyFile({d.Session1, Tablekdata, folders.programFolder, dlg}, d.Table16);
}

void TForm5000A::BitBtn2Click() { clocks::askAndFillNames(d.Session1, Tablekdata, d.Table16, dlg); }

void TForm5000A::BitBtn8Click()
{
    clocks::askResetCounter(dlg, Counter);
    Edit3->setText(QString::number(Counter));
}

// Only reveals the button; the counter is not touched until that button is clicked.
void TForm5000A::Resetthecounter1Click() { BitBtn8->setVisible(true); }
