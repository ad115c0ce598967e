/*
 * Builds the print, save and export commands of the form and hands each one to a shared report
 * function, together with the form's data, dialogs and folders. Buttons and menu entries meet in
 * the same functions, so a change there affects both ways in. The two build methods need the
 * layouts and the menu bar to exist already.
 */
#include <QBoxLayout>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "clock/forms/TForm5000A.h"
#include "clock/forms/clock_form_parts.h"
#include "clock/forms/clock_report_commands.h"
#include "platform/ui/dialogs.h"

using namespace clockforms;

// Each button becomes a child of the page it is given and is then added to the layout, so page and
// layout have to belong together.
void TForm5000A::buildReportButtons(QWidget* attendance, QBoxLayout* printRow, QWidget* clockData,
                                    QBoxLayout* clockColumn)
{
    Print = button(attendance, "Print", "Print", [this] { guarded([this] { PrintClick(); }); });
    Button7 = button(attendance, "Button7", "Save Clock Edits", [this] { guarded([this] { Button7Click(); }); });
    BitBtn12 = button(attendance, "BitBtn12", "Detail", [this] { guarded([this] { BitBtn12Click(); }); });
    for (QPushButton* b : {Print, Button7, BitBtn12})
        printRow->addWidget(b);
    Button1 = button(clockData, "Button1", "Export clock history of selected workers to Excel",
                     [this] { guarded([this] { Button1Click(); }); });
    clockColumn->addWidget(Button1, 0, Qt::AlignLeft);
}

void TForm5000A::buildReportMenus(QMenu* attendanceMenu)
{
    connect(attendanceMenu->addAction(QStringLiteral("Save Clock Data")), &QAction::triggered, this,
            [this] { guarded([this] { PDFDetail1Click(); }); });
    QMenu* history = MainMenu1->addMenu(QStringLiteral("E&xport clock history to Excel"));
    connect(history->addAction(QStringLiteral("Export to Excel")), &QAction::triggered, this,
            [this] { guarded([this] { Button1Click(); }); });
}

void TForm5000A::PrintClick()
{
    // No work-group filter on this form yet: the sheet names all work groups.
    printWeekSheet(d, dlg, ComboBox2->currentIndex() + 1, ClockPeriodStart, QString(), this);
}

void TForm5000A::PDFDetail1Click() { saveClockTimesPdf(d, dlg, folders.payrollFolder); }

void TForm5000A::Button7Click()
{
    // The button asks first, while the menu entry in PDFDetail1Click starts the same save at once.
    if (!dlg.yesNo(QStringLiteral("Save Clock Detail?")))
        return;
    saveClockTimesPdf(d, dlg, folders.payrollFolder);
}

void TForm5000A::BitBtn12Click() { showClockTimesDetail(d, dlg, this); }

void TForm5000A::Button1Click() { exportClockHistory(Tablekdata, folders.programFolder, folders.payrollFolder); }
