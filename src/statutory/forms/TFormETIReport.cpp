/*
 * Lays out the report page of the ETI form and answers its buttons. The month number picked in
 * ComboBox1 goes through buildReport to buildMonthReport, whose notes land in Memo3, while the
 * grid shows the rows behind DS_EtiRep1. Printing, the CSV export and the workbook export read the
 * report data from d; ComboBox1 serves printing only for the period label. BitBtn9 prepares before
 * it builds, whereas Button3 only builds and stays disabled until the grid's menu enables it.
 */
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFormETI.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/preview_window.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"
#include "statutory/eti_reports.h"

using namespace statutory::eti;

namespace {

// Sets only the field name and the read-only flag; title and width keep the defaults of TColumn.
TColumn column(const char* field)
{
    TColumn c;
    c.FieldName = QLatin1String(field);
    c.ReadOnly = true;
    return c;
}

// An empty choice counts as month 0, which no row has.
int monthOf(const QComboBox* box) { return box->currentText().toInt(); }

} // namespace

// Creates the controls the handlers below use, so it must run before one of them can be called.
// ReportPage must already exist, as it becomes the parent of the widgets.
void TFormETI::buildReportPage()
{
    auto* v = new QVBoxLayout(ReportPage);
    auto* top = new QHBoxLayout;
    auto* choose = new QGridLayout;
    choose->addWidget(new QLabel(QStringLiteral("Gererate report for month number :"), ReportPage), 0, 0);
    ComboBox1 = new QComboBox(ReportPage);
    // The items must stay plain numbers: monthOf turns the text into an int, and a month name
    // would give 0.
    for (int m = 1; m <= 12; ++m)
        ComboBox1->addItem(QString::number(m));
    // A combo box selects its first item by itself when filled. Index -1 undoes that, so the user
    // has to choose and BitBtn8Click can recognise an empty choice.
    ComboBox1->setCurrentIndex(-1);
    choose->addWidget(ComboBox1, 0, 1);
    choose->addWidget(new QLabel(QStringLiteral("Month 1 = Jan ; 2 = Feb etc"), ReportPage), 1, 0, 1, 2);
    top->addLayout(choose);
    auto* buttons = new QGridLayout;
    BitBtn9 = new QPushButton(QStringLiteral("GENERATE REPORT"), ReportPage);
    Button3 = new QPushButton(QStringLiteral("Generate Report without preparing"), ReportPage);
    Button3->setToolTip(QStringLiteral("Prepared but did not post or have any corrections"));
    Button3->setEnabled(false);
    BitBtn8 = new QPushButton(QStringLiteral("PRINT REPORT"), ReportPage);
    Button5 = new QPushButton(QStringLiteral("Export to CSV"), ReportPage);
    Button14 = new QPushButton(QStringLiteral("ETI Query Report"), ReportPage);
    buttons->addWidget(BitBtn9, 0, 0);
    buttons->addWidget(Button3, 1, 0);
    buttons->addWidget(BitBtn8, 0, 1);
    buttons->addWidget(Button5, 0, 2);
    buttons->addWidget(Button14, 1, 2);
    top->addLayout(buttons);
    auto* instruction = new QLabel(
        QStringLiteral("After a posting or correction choose the month and click GENERATE REPORT. For reports of "
                       "further months right-click the grid, choose ENABLE REPORT, choose the month and click "
                       "GENERATE REPORT WITHOUT PREPARING."),
        ReportPage);
    instruction->setWordWrap(true);
    top->addWidget(instruction, 1);
    v->addLayout(top);

    DBGrid15 = new TDBGrid(ReportPage);
    DBGrid15->SetDataSource(&d.DS_EtiRep1);
    QList<TColumn> columns;
    for (const char* f : {"No", "Name", "IDNumber", "StartDate", "BirthDate", "Month", "Gross", "ETI", "HrsWorked",
                          "FullHours", "Taxnumber"})
        columns << column(f);
    DBGrid15->SetColumns(columns);
    DBGrid15->SetReadOnly(true);
    DBGrid15->setStyleSheet(QStringLiteral("background-color: silver"));
    // Without this policy Qt does not emit customContextMenuRequested, and the menu that enables
    // Button3 could not be opened.
    DBGrid15->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = new QMenu(DBGrid15);
    connect(PopupMenu2->addAction(QStringLiteral("EnableReport")), &QAction::triggered, this,
            &TFormETI::EnableReport1Click);
    connect(PopupMenu2->addAction(QStringLiteral("DisableReport")), &QAction::triggered, this,
            &TFormETI::DisableReport1Click);
    connect(DBGrid15, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(DBGrid15->mapToGlobal(at)); });
    v->addWidget(DBGrid15, 3);
    ProgressBar2 = new QProgressBar(ReportPage);
    // Shown only while Button14Click writes the workbook.
    ProgressBar2->setVisible(false);
    v->addWidget(ProgressBar2);
    v->addWidget(new QLabel(QStringLiteral("Report notes and possible errors"), ReportPage));
    Memo3 = new QPlainTextEdit(ReportPage);
    v->addWidget(Memo3, 1);

    connect(BitBtn9, &QPushButton::clicked, this, &TFormETI::BitBtn9Click);
    connect(Button3, &QPushButton::clicked, this, &TFormETI::Button3Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormETI::BitBtn8Click);
    connect(Button5, &QPushButton::clicked, this, &TFormETI::Button5Click);
    connect(Button14, &QPushButton::clicked, this, &TFormETI::Button14Click);
}

// Appends to Memo3 without clearing it and lets exceptions pass to its callers, which both catch
// them. Month 3 by BitBtn9Click and then month 4 by Button3Click leaves the notes of month 4 below
// those of month 3.
void TFormETI::buildReport()
{
    for (const QString& note : buildMonthReport(d, monthOf(ComboBox1)))
        Memo3->appendPlainText(note);
}

void TFormETI::BitBtn9Click()
{
    Memo3->clear();
    // The preparation must come first, as buildReport works on the data in d.
    prepare();
    try {
        buildReport();
        // Reached only when the report was built; after a failure the current tab stays in front.
        PageControl1->setCurrentWidget(ReportPage);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::Button3Click()
{
    try {
        buildReport();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::EnableReport1Click() { Button3->setEnabled(true); }

void TFormETI::DisableReport1Click() { Button3->setEnabled(false); }

void TFormETI::BitBtn8Click()
{
    // Without this check an empty choice would reach periodLabel as month 0.
    if (ComboBox1->currentText().isEmpty()) {
        dialogs().information(byLanguage(QStringLiteral("Choose the month number of the report first."),
                                         QStringLiteral("Kies eers die maand se nommer vir die verslag.")));
        return;
    }
    try {
        // The label follows the choice as it stands now, so ComboBox1 should still show the month
        // the report was generated for.
        rpt::showPreview(FR_ETIRep(d, periodLabel(d, monthOf(ComboBox1))), dialogs(), this);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::Button5Click()
{
    const QString name = QString::fromLatin1(MonthReportCsvFile);
    dialogs().information(QStringLiteral("Data will be exported to file ") + name);
    try {
        const QString path = sys::resolveNoCase(d.Tablemagt.DatabaseName(), name);
        // Writing and opening share one try, so a failed write skips the spreadsheet program.
        sys::writeTextFile(path, monthReportCsvLines(d));
        workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::Button14Click()
{
    if (d.Table_etirep1.RecordCount() == 0) {
        dialogs().information(QStringLiteral("No information in the table to export"));
        return;
    }
    const QString path = sys::resolveNoCase(d.Tablemagt.DatabaseName(), QString::fromLatin1(QueryWorkbookFile));
    // The callback's position is used directly as the bar's value, so the range runs to the record
    // count: 40 records give 0 to 40.
    ProgressBar2->setRange(0, d.Table_etirep1.RecordCount());
    ProgressBar2->setValue(0);
    ProgressBar2->setVisible(true);
    try {
        writeQueryWorkbook(d, path, [this](const QString&, int position, int) {
            ProgressBar2->setValue(position);
            // The export runs inside this click handler; processing messages between steps lets
            // the bar repaint before the handler returns.
            dialogs().processMessages();
        });
    } catch (const std::exception& e) {
        ProgressBar2->setVisible(false);
        showError(dialogs(), e);
        // Leaves here so that a workbook that failed halfway is not opened.
        return;
    }
    ProgressBar2->setVisible(false);
    // A separate try: by now the workbook is written, so a spreadsheet program that will not start
    // is reported on its own and the closing message still follows.
    try {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    dialogs().information(QStringLiteral("Export Complete"));
}
