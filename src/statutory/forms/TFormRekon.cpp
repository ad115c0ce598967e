/*
 * Shows and recalculates the IRP5 reconciliation of one payroll folder. The constructor builds the
 * controls and FormCreate then opens three tables from that folder; the first showing runs
 * SpeedButton1Click, which hands them to statutory::reconcile and spreads the answer over the
 * result fields and Memo1. Export and print work from what the dialog shows at that moment, while
 * the R1 to R3 checks look at tables and report through Panel1 when they find something. The
 * handlers that touch data run inside guarded, and FormClose posts pending edits before it closes
 * the tables.
 */
#include "TFormRekon.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/printing.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"
#include "statutory/irp5_reconciliation.h"

namespace {

// The position is the key: caption i belongs to Results[i] and to entry i of ReconResult::texts().
// Entries 0 to 3 are PAYE, 4 to 6 SDL, 7 to 9 UIF and 10 to 12 ETI, and the layout loops in the
// constructor rely on these bounds.
const char* const Captions[] = {"Totaal van rekening 11",
                                "Totaal van PAYE gekodeer 4101",
                                "Totaal van IRP5 sertifikate se belasting",
                                "Aantal sertifikate",
                                "Totaal van SDL op rekening 21",
                                "Totaal van SDL kode 4142",
                                "Totaal van SDL kode 4142 op sertifikate",
                                "Totaal van UIF op rekening 12",
                                "Totaal van UIF kode 4141",
                                "Totaal van UIF kode 4141 op sertifikate",
                                "Totaal van ETI rekening 24",
                                "Totaal van ETI kode 4118",
                                "ETI totaal op sertifikate"};

const char* const Hint = "SHOW RECON DIFFERENCES";

// Runs work and shows a std::exception instead of letting it escape into Qt's event handling. A
// return inside the lambda leaves only the lambda, which is how the handlers below stop early.
template <class F> void guarded(F work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

TColumn column(const char* field, const char* title, bool readOnly, int width)
{
    TColumn c;
    c.FieldName = QLatin1String(field);
    c.Title = QLatin1String(title);
    c.ReadOnly = readOnly;
    c.Width = width;
    return c;
}

// Closes the table before its session, folder and file are changed, and leaves opening it to the
// caller. The session is the one the data module uses.
void pointAt(TTable& t, TFormdata& d, const QString& folder, const char* file)
{
    t.Close();
    t.SetSessionName(d.Session1.SessionName());
    t.SetDatabaseName(folder);
    t.SetTableName(QLatin1String(file));
}

} // namespace

// Keeps a reference to data, which must therefore outlive the dialog. FormCreate comes last, when
// the controls bound to the tables exist.
TFormRekon::TFormRekon(TFormdata& data, const QString& payrollFolder, QWidget* parent)
    : QDialog(parent), d(data), folder(payrollFolder)
{
    setWindowTitle(QStringLiteral("IRP5 Rekonsiliasie"));
    setObjectName(QStringLiteral("FormRekon"));
    resize(1010, 700);
    // SpreadsheetProgram is asked at each call, so a setting changed while the dialog is open
    // takes effect with the next export.
    openFile = [](const QString& path) { workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder)); };

    auto* layout = new QVBoxLayout(this);

    auto* choosers = new QHBoxLayout;
    // Both choosers edit the current row of Rekon: the Periodenr picked from the list goes into
    // StartPer or EndPer. Moving to another month in the grid therefore changes what they show,
    // and a choice can leave the row in edit state until it is posted.
    const auto chooser = [&](const char* field, const char* name) {
        auto* box = new TDBLookupComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->SetDataSource(&RekonSource);
        box->SetDataField(QLatin1String(field));
        box->SetListSource(&PeriodSource);
        box->SetKeyField(QStringLiteral("Periodenr"));
        box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
        box->SetDropDownRows(15);
        box->setMinimumWidth(110);
        return box;
    };
    DBLookupComboBox1 = chooser("StartPer", "DBLookupComboBox1");
    DBLookupComboBox2 = chooser("EndPer", "DBLookupComboBox2");
    choosers->addWidget(new QLabel(QStringLiteral("Begin periode"), this));
    choosers->addWidget(DBLookupComboBox1);
    choosers->addSpacing(20);
    choosers->addWidget(new QLabel(QStringLiteral("Eind periode"), this));
    choosers->addWidget(DBLookupComboBox2);
    choosers->addStretch();
    layout->addLayout(choosers);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&RekonSource);
    // The columns are read-only, so periods are changed through the two choosers and not in the
    // grid.
    DBGrid1->SetColumns({column("Month", "Maand", true, 80), column("StartPer", "Begin periode", true, 80),
                         column("EndPer", "Eind periode", true, 80), column("Rek11Tot", "Rek11 Tot", true, 80),
                         column("Tot4101", "Tot4101", true, 80), column("Rek12Tot", "Rek12Tot", true, 80),
                         column("Tot4141", "Tot4141", true, 80), column("Rek21Tot", "Rek21Tot", true, 80),
                         column("Tot4142", "Tot4142", true, 80), column("Rek24Tot", "Rek24Tot", true, 80),
                         column("Tot4118", "Tot4118", true, 80)});
    DBGrid1->setMinimumHeight(260);
    PopupMenu1 = new QMenu(this);
    QAction* exportAction = PopupMenu1->addAction(QStringLiteral("Export to Excel"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(exportAction, &QAction::triggered, this, [this] { BitBtn2Click(); });
    layout->addWidget(DBGrid1, 1);

    auto* results = new QGridLayout;
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    // The count must match Captions and the texts from reconcile. Object names start at 1, so
    // Results[0] is Edit1 and Results[12] is Edit13.
    for (int i = 0; i < 13; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setReadOnly(true);
        e->setFont(fixed);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(150);
        Results << e;
    }
    // PAYE on the left, SDL and UIF in the middle, ETI on the right.
    const auto place = [&](int i, int row, int col) {
        // A result takes two grid columns, the label in col and the field in col + 1. The groups
        // therefore start at columns 0, 2 and 5, which leaves column 4 for the notes beside the
        // UIF fields.
        results->addWidget(new QLabel(QLatin1String(Captions[i]), this), row, col);
        results->addWidget(Results[i], row, col + 1);
    };
    for (int i = 0; i < 4; ++i)
        place(i, i, 0);
    // Subtracting 4 starts the middle group at the top again: result 4 goes to row 0 and result 9
    // to row 5.
    for (int i = 4; i < 10; ++i)
        place(i, i - 4, 2);
    // The notes go to rows 3, 4 and 5, next to results 7, 8 and 9, as result 7 sits at row 7 - 4 =
    // 3.
    const char* const notes[] = {"Contribution employees only", "Contribution employees only",
                                 "Contribution of Employer + Employees"};
    // Account 12 and code 4141 hold the employees' UIF; the certificates both shares.
    for (int i = 0; i < 3; ++i)
        results->addWidget(new QLabel(QLatin1String(notes[i]), this), 3 + i, 4);
    for (int i = 10; i < 13; ++i)
        place(i, i - 10, 5);
    EtiNote = new QLabel(QStringLiteral("The ETI figures must also agree with the month figures on the summary page of "
                                        "the ETI form. Run \"Prepare ETI\" and \"Summarize\" there first."),
                         this);
    EtiNote->setWordWrap(true);
    EtiNote->setStyleSheet(QStringLiteral("background-color: yellow; padding: 4px"));
    // Starts below the three ETI rows and spans the label and field columns 5 and 6.
    results->addWidget(EtiNote, 3, 5, 3, 2);
    // Column 7 is empty and takes the spare width, so the groups stay together when the window is
    // widened.
    results->setColumnStretch(7, 1);
    layout->addLayout(results);

    auto* bar = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Vertoon name wat nie ingesluit word nie"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("Herbereken"), this);
    SpeedButton1->setToolTip(QStringLiteral("Recalculate"));
    SpeedButton2 = new QPushButton(QStringLiteral("Druk"), this);
    SpeedButton2->setToolTip(QStringLiteral("Print"));
    BitBtn2 = new QPushButton(QStringLiteral("Export"), this);
    BitBtn2->setToolTip(QStringLiteral("Export to Excel"));
    Button2 = new QPushButton(QStringLiteral("R1"), this);
    Button4 = new QPushButton(QStringLiteral("R2"), this);
    Button5 = new QPushButton(QStringLiteral("R3"), this);
    for (QPushButton* b : {Button2, Button4, Button5})
        b->setToolTip(QLatin1String(Hint));
    BitBtn1 = new QPushButton(QStringLiteral("&Uitgang"), this);
    for (QPushButton* b : {Button1, SpeedButton1, SpeedButton2, BitBtn2, Button2, Button4, Button5})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);

    // Memo1 is in no layout. It floats over the other controls at a fixed place, so opening it
    // does not move them.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(fixed);
    Memo1->setGeometry(8, 40, 425, 500);
    Memo1->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(278, 77, 425, 500);
    // Panel1 floats too; without a filled background the controls beneath would show through
    // around Memo3 and the button.
    Panel1->setAutoFillBackground(true);
    Memo3 = new QPlainTextEdit(Panel1);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setGeometry(0, 0, 425, 465);
    Memo3->setStyleSheet(QStringLiteral("background-color: rgb(255, 63, 63)"));
    QFont big = Memo3->font();
    big.setPointSize(12);
    Memo3->setFont(big);
    Button3 = new QPushButton(QStringLiteral("Okay"), Panel1);
    Button3->move(341, 468);
    Panel1->hide();

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Goes through close(), so closeEvent posts and closes the tables.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });

    FormCreate();
}

// Covers a dialog destroyed without a close event. After an earlier FormClose the tables are no
// longer active, so nothing is posted twice.
TFormRekon::~TFormRekon() { FormClose(); }

// The tables are opened before the month rows are filled, because fillEmptyReconMonths works on
// the open Rekon table.
void TFormRekon::FormCreate()
{
    pointAt(Rekon, d, folder, "Rekon.DB");
    pointAt(Periods, d, folder, "PERIODES.DB");
    pointAt(EtiMonths, d, folder, "ETIMaand.db");
    for (TTable* t : {&Rekon, &Periods, &EtiMonths})
        t->Open();
    // A payroll made before the month rows came with the table gets them now.
    statutory::fillEmptyReconMonths(Rekon);
}

void TFormRekon::FormClose()
{
    // The guard is around each Post, so one row that cannot be stored is reported and the
    // remaining tables are still posted and closed.
    for (TTable* t : {&Rekon, &Periods, &EtiMonths}) {
        if (t->Active() && t->Editing())
            guarded([t] { t->Post(); });
        t->Close();
    }
}

void TFormRekon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events come again, for instance when a minimised window is restored; the automatic
    // calculation belongs to the first one only.
    if (shownOnce)
        return;
    // Set before the calculation, because that can open a message box whose event loop may deliver
    // another show event.
    shownOnce = true;
    SpeedButton1Click();
    dialogs().information(QStringLiteral("Done"));
}

void TFormRekon::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TFormRekon::SpeedButton1Click()
{
    guarded([&] {
        // Emptied before the calculation, so a run that fails leaves no names of an earlier run
        // behind.
        Memo1->clear();
        const statutory::ReconResult r = statutory::reconcile(d, Rekon, EtiMonths);
        const QStringList texts = r.texts();
        for (int i = 0; i < 13; ++i)
            Results[i]->setText(texts[i]);
        Memo1->setPlainText(r.notIncluded.join(QLatin1Char('\n')));
        // An empty message means that no month lacks its periods. The warning comes last, when the
        // figures already stand behind it.
        const QString missing = statutory::monthsWithoutPeriodsMessage(r.monthsWithoutPeriods);
        if (!missing.isEmpty())
            dialogs().warning(missing);
    });
}

void TFormRekon::Button1Click()
{
    Memo1->setVisible(!Memo1->isVisible());
    // Raised on each showing, since Memo1 overlaps the grid and could otherwise lie beneath it.
    if (Memo1->isVisible())
        Memo1->raise();
}

void TFormRekon::SpeedButton2Click()
{
    guarded([&] {
        dialogs().information(QStringLiteral("Please set printer to print this report in LANDSCAPE!"));
        // Cancelling the printer setup ends the handler before a painter is opened on the printer.
        if (!dialogs().printSetup(windowTitle()))
            return;
        QPrinter& printer = rpt::printerFor(dialogs());
        QPainter painter;
        if (!painter.begin(&printer))
            return;
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        // The smaller ratio keeps the whole dialog on the page in its own proportions. A dialog of
        // 1010 by 700 on a page of 3030 by 1750 gives min(3, 2.5) = 2.5 and is drawn 2525 by 1750.
        const double scale = std::min(page.width() / width(), page.height() / height());
        painter.scale(scale, scale);
        render(&painter);
        // Ends painting while the printer is still in scope, which completes the print job.
        painter.end();
    });
}

void TFormRekon::BitBtn2Click()
{
    guarded([&] {
        QStringList texts;
        for (QLineEdit* e : Results)
            texts << e->text();
        // Built before the file name is asked, from the texts on the screen and not from a new
        // calculation. Run SpeedButton1Click first after changing a period, or the old totals are
        // exported.
        const QStringList lines =
            statutory::reconCsvLines(Rekon, DBLookupComboBox1->currentText(), DBLookupComboBox2->currentText(), texts);
        const QString path =
            dialogs().saveFile(QString(), QStringLiteral("CSV Files (*.csv)"), folder, QStringLiteral("Rekonsiliasie.csv"));
        // An empty path means that the user cancelled.
        if (path.isEmpty())
            return;
        if (QFile::exists(path))
            dialogs().error(QStringLiteral("File already exists. Cannot overwrite."));
        else
            sys::writeTextFile(path, lines);
        // openFile is a public std::function and may be empty; calling it then would throw.
        if (openFile)
            openFile(path);
    });
}

// Replaces the text of the previous check, then raises the panel above the grid it covers.
void TFormRekon::showPanel(const QStringList& lines)
{
    Memo3->setPlainText(lines.join(QLatin1Char('\n')));
    Panel1->show();
    Panel1->raise();
}

void TFormRekon::Button2Click()
{
    guarded([&] {
        // An empty text means that the order is right; otherwise it is the fault to show.
        const QString fault = statutory::checkPeriodOrder(Rekon);
        if (fault.isEmpty())
            dialogs().information(QStringLiteral("Period Numbers are in the correct order."));
        else
            showPanel({fault});
    });
}

void TFormRekon::Button4Click()
{
    guarded([&] {
        // Table21 belongs to the data module and may carry a filter. With the filter on, periods
        // outside it would look missing. It stays off after the check.
        d.Table21.SetFiltered(false);
        const QString fault = statutory::checkMissingPeriods(d.Table21);
        if (fault.isEmpty())
            dialogs().information(QStringLiteral("No missing period numbers"));
        else
            showPanel({fault});
    });
}

void TFormRekon::Button5Click()
{
    guarded([&] {
        Memo3->clear();
        d.Table21.SetFiltered(false);
        // Unlike the other two checks this one returns a list, which showPanel puts one entry to a
        // line.
        const QStringList lines = statutory::checkUncodedAccounts(d.Table21);
        if (lines.isEmpty())
            dialogs().information(QStringLiteral("Every account has a code"));
        else
            showPanel(lines);
    });
}

void TFormRekon::Button3Click()
{
    Memo3->clear();
    Panel1->hide();
}
