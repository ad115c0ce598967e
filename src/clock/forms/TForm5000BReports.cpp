/*
 * Adds the print and export commands to the 5000B form, with the export reachable from both a
 * button and a menu. Printing only fills the week table from the chosen week and the period start,
 * while the export works from the clock table and the two folders.
 */
#include <QBoxLayout>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "clock/forms/TForm5000B.h"
#include "clock/forms/clock_form_parts.h"
#include "clock/forms/clock_report_commands.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/dialogs.h"

using namespace clockforms;

void TForm5000B::buildReportButtons(QBoxLayout* printRow, QWidget* clockData, QBoxLayout* clockColumn)
{
    // The Attendance page is found through the week list's parent, so buildPages must have created
    // ComboBox2 first.
    Print = button(ComboBox2->parentWidget(), "Print", "Print", [this] { runShowingErrors([this] { PrintClick(); }); });
    printRow->addWidget(Print);
    Button1 = button(clockData, "Button1", "Export clock history of selected workers to Excel",
                     [this] { runShowingErrors([this] { Button1Click(); }); });
    clockColumn->addWidget(Button1, 0, Qt::AlignLeft);
}

void TForm5000B::buildReportMenus()
{
    QMenu* history = MainMenu1->addMenu(QStringLiteral("E&xport clock history to Excel"));
    connect(history->addAction(QStringLiteral("Export to Excel")), &QAction::triggered, this,
            [this] { runShowingErrors([this] { Button1Click(); }); });
}

// The week table only, for the paysheet screen to carry into its day grid; nothing is shown.
void TForm5000B::PrintClick()
{
    // Cancelling the printer setup ends the command before the week table is filled.
    if (!dlg.printSetup(QStringLiteral("Print")))
        return;
    // The index is one below the week number: entry "3" has index 2 and gives week 3.
    fillWeekTable(d, ComboBox2->currentIndex() + 1, ClockPeriodStart, QString());
}

void TForm5000B::Button1Click() { exportClockHistory(Tablekdata, folders.programFolder, folders.payrollFolder); }
