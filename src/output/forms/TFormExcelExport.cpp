/*
 * Offers two workbook exports and runs both through one template method, run(), which owns the
 * progress panel, the error messages and the opening of the result. Each button supplies a
 * function that takes the heading and the progress callbacks and returns the path of the workbook.
 * The company and payroll names in that heading are read once, in the constructor, and reused for
 * each export.
 */
#include "TFormExcelExport.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/spreadsheet_setting.h"
#include "output/excel_export.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

TFormExcelExport::TFormExcelExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExcelExport"));
    setWindowTitle(QStringLiteral("Export To Excel"));
    setFixedSize(632, 142);

    Button1 = new QPushButton(QStringLiteral("Export Paysheet HIstory"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(8, 8, 200, 33);
    Button3 = new QPushButton(QStringLiteral("Summary of Earnings"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(216, 8, 200, 33);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(2);
    // Starts below the buttons, which end at 41, and reaches the form's bottom edge: 48 + 94 =
    // 142.
    Panel1->setGeometry(0, 48, 632, 94);
    Label1 = new QLabel(QStringLiteral("Exporting..."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPixelSize(27);
    Label1->setFont(big);
    Label1->setGeometry(16, 8, 600, 40);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(8, 60, 616, 24);
    Panel1->hide();

    connect(Button1, &QPushButton::clicked, this, &TFormExcelExport::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFormExcelExport::Button3Click);

    // FormCreate
    try {
        // A failure here is shown but does not stop the dialog from opening; the company name then
        // stays empty.
        ExportCompanyName = output::exportCompanyName(*Formdata());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    ExportPayrollName = MainForm()->Stelsel();
}

// Shows the panel while the export runs; a failure shows its message and hides the panel, the
// export itself having closed its tables and saved nothing.
template <typename Fn> void TFormExcelExport::run(Fn exportFn)
{
    Panel1->show();
    Panel1->repaint(); // nothing else paints until the export ends
    output::ExportProgress progress;
    progress.start = [this](int minimum, int maximum) {
        // Keeps the range valid when there is nothing to count: a start of 1 with a maximum of 0
        // gives 1 to 1.
        ProgressBar1->setRange(minimum, std::max(minimum, maximum));
        ProgressBar1->setValue(minimum);
    };
    progress.step = [this](int position, const QString& busy) {
        // QProgressBar ignores a value outside its range, so a position of 12 with a maximum of 10
        // is shown as 10 instead of leaving the bar where it was.
        ProgressBar1->setValue(std::min(position, ProgressBar1->maximum()));
        // An empty text means the caption stays as it is.
        if (!busy.isEmpty())
            Label1->setText(busy);
    };
    QString path;
    try {
        path = exportFn(output::ExportHeading{ExportPayrollName, ExportCompanyName}, progress);
    } catch (const std::exception& e) {
        // Hidden before the message appears, so the form no longer looks busy while the user reads
        // it.
        Panel1->hide();
        showError(dialogs(), e);
        return;
    }
    Panel1->hide();
    // Opening has its own try block because the workbook has already been exported: a failure here
    // costs the display, not the export.
    try {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormExcelExport::Button1Click()
{
    run([](const output::ExportHeading& heading, const output::ExportProgress& progress) {
        return output::exportPaysheetHistory(*Formdata(), heading, progress);
    });
}

void TFormExcelExport::Button3Click()
{
    QString from, to;
    dialogs().inputQuery(QStringLiteral("Period"), QStringLiteral("From Period Number?"), from);
    dialogs().inputQuery(QStringLiteral("Period"), QStringLiteral("To Period Number?"), to);
    // The conversions decide whether to go on: "12" passes, while an empty text or "3a" clears its
    // flag and ends the method before the panel is shown.
    bool firstOk = false, lastOk = false;
    const int first = from.toInt(&firstOk);
    const int last = to.toInt(&lastOk);
    if (!firstOk || !lastOk) {
        dialogs().information(QStringLiteral("Invald period numbers"));
        return;
    }
    // run() passes just the heading and progress, so the two period numbers travel in the capture.
    run([first, last](const output::ExportHeading& heading, const output::ExportProgress& progress) {
        return output::exportEarningsSummary(*Formdata(), heading, first, last, progress);
    });
}
