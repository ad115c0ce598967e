/*
 * Builds a modal dialog of four tab pages over the data module's employee table and three tables
 * of confidential records, and leaves removal and printing to functions in the employees
 * namespace. The constructor creates the widgets and binds them to the data sources without
 * opening anything; the first showEvent opens the tables, and done or the destructor closes them
 * through closeTables. The opened flag ties these together, so a showing opens and closes the
 * tables once. Button handlers pass the shared data module on and run that work inside
 * runShowingErrors. ToEng relabels widgets that already exist, so it has to follow the page
 * builders.
 */
#include "TTabbedKrimDlg.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TDebiete.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_reports.h"
#include "employees/evaluations.h"
#include "platform/report/preview_window.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "record_widgets.h"

using namespace record_widgets;

namespace {

const QString EmployeeHelp = QStringLiteral(
    "VERTROULIKE INLIGTING HULPSKERM\n\nKies eers die werknemer op hierdie blad voordat die ander blaaie bekyk "
    "word: die waarskuwings, aanprysings, debiete en krediete wat daar gewys word, is die van die werknemer wat "
    "hier gekies is.");

// Dereferences without a check, so the data module must exist before the dialog is constructed and
// must outlive it: the destructor can still reach it through closeTables.
TFormdata& fd() { return *Formdata(); }

// Puts Table12, the employees, ahead of the tables behind the other three pages. showEvent opens
// in this order and closeTables walks it backwards. The pointers refer to members of the data
// module; the list does not own them.
QList<TDataSet*> confidentialTables()
{
    TFormdata& d = fd();
    return {&d.Table12, &d.Table13, &d.Table14, &d.Table15};
}

// Names its buttons one by one instead of going through the navigator helper that employeePage
// uses, so the three record pages get the same ten, insert, delete and edit among them.
TDBNavigator* allButtons(TDataSource* source, const QString& name, QWidget* parent)
{
    using N = TDBNavigator;
    auto* n = new N(parent);
    n->setObjectName(name);
    n->SetDataSource(source);
    n->SetVisibleButtons({N::nbFirst, N::nbPrior, N::nbNext, N::nbLast, N::nbInsert, N::nbDelete, N::nbEdit,
                          N::nbPost, N::nbCancel, N::nbRefresh});
    return n;
}

TDBMemo* memo(TDataSource* source, const QString& field, const QString& name, QWidget* parent)
{
    auto* m = new TDBMemo(parent);
    m->setObjectName(name);
    m->SetDataSource(source);
    m->SetDataField(field);
    return m;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // QDialog makes its push buttons auto-default, so Enter in another control could press one of
    // them. With this off, Enter there does not start a print or a removal.
    b->setAutoDefault(false);
    return b;
}

QString payrollFolder() { return QDir(ProgramFolder).filePath(MainForm()->Stelsel()); }

} // namespace

// The page builders must run before ToEng, which writes through the pointers they fill in. The
// order of the addTab calls fixes the page numbers used by setCurrentIndex and ToEng.
TTabbedKrimDlg::TTabbedKrimDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabbedKrimDlg"));
    setWindowTitle(QStringLiteral("VERTROULIKE INLIGTING TOV WERKNEMERS"));
    PageControl1 = pageControl(this);
    PageControl1->addTab(employeePage(), QStringLiteral("Werknemers"));
    PageControl1->addTab(warningPage(), QStringLiteral("Waarskuwings"));
    PageControl1->addTab(rewardPage(), QStringLiteral("Aanprysings"));
    PageControl1->addTab(notePage(), QStringLiteral("Debiete/Krediete"));
    PageControl1->setCurrentIndex(1);
    // The frame gets the employee source, so the photo is tied to the same current record as
    // EmployeeGrid.
    const DialogFrame frame = dialogFrame(this, PageControl1, QStringLiteral("OK"), QStringLiteral("OkButton"),
                                          &fd().DataSource12);
    Photo = frame.photo;
    OkButton = frame.close;
    if (MainForm()->Eng)
        ToEng();
    resize(900, 600);
}

// Covers a dialog destroyed without passing through done; after done the flag is already false and
// the call returns at once.
TTabbedKrimDlg::~TTabbedKrimDlg()
{
    closeTables();
}

QWidget* TTabbedKrimDlg::employeePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    TDataSource* source = &fd().DataSource12;
    EmployeeGrid = grid(source,
                        {{QStringLiteral("Nommer"), QString(), 70, true},
                         {QStringLiteral("Van & voorletters"), QString(), 260, true}},
                        true, QStringLiteral("EmployeeGrid"), page);
    EmployeeNavigator = navigator(source, false, false, QStringLiteral("EmployeeNavigator"), page);
    HelpNote = helpMemo(EmployeeHelp, QStringLiteral("HelpNote"), page);
    HelpButton = helpButton(HelpNote, QStringLiteral("HelpButton"), page);
    BitBtn1 = button(QStringLiteral("Ontslag"), QStringLiteral("BitBtn1"), page);
    auto* top = new QHBoxLayout;
    top->addWidget(EmployeeNavigator);
    top->addStretch(1);
    top->addWidget(BitBtn1);
    top->addWidget(HelpButton);
    column->addLayout(top);
    column->addWidget(EmployeeGrid, 1);
    column->addWidget(HelpNote);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    return page;
}

QWidget* TTabbedKrimDlg::warningPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    TDataSource* source = &fd().DataSource13;
    WarningGrid = grid(source,
                       {{QStringLiteral("Datum"), QString(), 90},
                        {QStringLiteral("Opmerking"), QStringLiteral("Opmerkings"), 460},
                        {QStringLiteral("KlokNr"), QStringLiteral("Nommer"), 70, true}},
                       false, QStringLiteral("WarningGrid"), page);
    WarningGrid->setToolTip(QStringLiteral("Meld o.a. die persoon  wat die verhoor gedoen het."));
    WarningNavigator = allButtons(source, QStringLiteral("WarningNavigator"), page);
    OffenceLabel = new QLabel(QStringLiteral("Oortreding"), page);
    OffenceMemo = memo(source, QStringLiteral("Oortreding"), QStringLiteral("OffenceMemo"), page);
    OffenceMemo->setToolTip(QStringLiteral("Meld ook getuies en plek van oortreding"));
    StepsLabel = new QLabel(QStringLiteral("Dissiplinêre Stappe "), page);
    // The field name lacks the circumflex that the label carries. It has to match the table's
    // spelling, not the caption.
    StepsMemo = memo(source, QStringLiteral("Dissiplinere stappe"), QStringLiteral("StepsMemo"), page);
    StepsMemo->setToolTip(QStringLiteral("Meld ook verdere voorwaardes"));
    PrintCurrentButton =
        button(QStringLiteral("Uitdruk van huidige persoon"), QStringLiteral("PrintCurrentButton"), page);
    PrintAllButton = button(QStringLiteral("Uitdruk van almal"), QStringLiteral("PrintAllButton"), page);
    auto* top = new QHBoxLayout;
    top->addWidget(WarningNavigator);
    top->addStretch(1);
    top->addWidget(PrintCurrentButton);
    top->addWidget(PrintAllButton);
    column->addLayout(top);
    column->addWidget(WarningGrid, 1);
    auto* memos = new QGridLayout;
    memos->addWidget(OffenceLabel, 0, 0);
    memos->addWidget(StepsLabel, 0, 1);
    memos->addWidget(OffenceMemo, 1, 0);
    memos->addWidget(StepsMemo, 1, 1);
    column->addLayout(memos, 1);
    connect(PrintCurrentButton, &QPushButton::clicked, this, [this] { PrintCurrentButtonClick(); });
    connect(PrintAllButton, &QPushButton::clicked, this, [this] { PrintAllButtonClick(); });
    return page;
}

QWidget* TTabbedKrimDlg::rewardPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    TDataSource* source = &fd().DataSource14;
    RewardGrid = grid(source,
                      {{QStringLiteral("Datum"), QString(), 90},
                       {QStringLiteral("Prys"), QString(), 460},
                       {QStringLiteral("KlokNr"), QStringLiteral("Nommer"), 70, true}},
                      false, QStringLiteral("RewardGrid"), page);
    RewardNavigator = allButtons(source, QStringLiteral("RewardNavigator"), page);
    RewardLabel = new QLabel(QStringLiteral("Meer besonderhede tov aanprysing ontvang"), page);
    RewardMemo = memo(source, QStringLiteral("Aanprysing"), QStringLiteral("RewardMemo"), page);
    column->addWidget(RewardNavigator, 0, Qt::AlignLeft);
    column->addWidget(RewardGrid, 1);
    column->addWidget(RewardLabel);
    column->addWidget(RewardMemo, 1);
    return page;
}

// The dated list on the left picks a note, and both memos show fields of that same record, so one
// row can hold a debit and a credit together.
QWidget* TTabbedKrimDlg::notePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    TDataSource* source = &fd().DataSource15;
    NoteGrid = grid(source, {{QStringLiteral("KlokNr"), QString(), 70}, {QStringLiteral("Datum"), QString(), 90}},
                    false, QStringLiteral("NoteGrid"), page);
    // The two columns take 70 + 90 = 160, so a cap of 220 leaves 60 for the grid's own edges and
    // gives the remaining width to the memos.
    NoteGrid->setMaximumWidth(220);
    NoteNavigator = allButtons(source, QStringLiteral("NoteNavigator"), page);
    DebitLabel = new QLabel(
        QStringLiteral("Debiete - Vertroulike aantekening van werknemer waar sy prestasie onaanvaarbaar of swak was"),
        page);
    DebitMemo = memo(source, QStringLiteral("Debiete"), QStringLiteral("DebitMemo"), page);
    CreditLabel = new QLabel(
        QStringLiteral("Krediete - Aantekening van werknemer wat hom in guns plaas (op die betrokke dag)."), page);
    CreditMemo = memo(source, QStringLiteral("Krediete"), QStringLiteral("CreditMemo"), page);
    for (QLabel* l : {DebitLabel, CreditLabel})
        l->setWordWrap(true);
    SpeedButton2 = button(employees::notesReportTitle(employees::NoteKind::Unacceptable),
                          QStringLiteral("SpeedButton2"), page);
    SpeedButton3 = button(employees::notesReportTitle(employees::NoteKind::Good), QStringLiteral("SpeedButton3"), page);
    auto* top = new QHBoxLayout;
    top->addWidget(NoteNavigator);
    top->addStretch(1);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton3);
    column->addLayout(top);
    auto* body = new QHBoxLayout;
    body->addWidget(NoteGrid);
    auto* memos = new QVBoxLayout;
    memos->addWidget(DebitLabel);
    memos->addWidget(DebitMemo, 1);
    memos->addWidget(CreditLabel);
    memos->addWidget(CreditMemo, 1);
    body->addLayout(memos, 1);
    column->addLayout(body, 1);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    return page;
}

// Changes captions alone; field names and bindings stay as they are. setTitles gets its texts in
// column order, so a column added to a grid needs its title at the same place here.
void TTabbedKrimDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Confidential information about employees"));
    for (auto [i, text] : {std::pair{0, "Employees"}, std::pair{1, "Warnings"}, std::pair{2, "Rewards"},
                           std::pair{3, "Debits/Credits"}})
        PageControl1->setTabText(i, QString::fromLatin1(text));
    setTitles(EmployeeGrid, {"Number", "Last name and initials"});
    setTitles(WarningGrid, {"Date", "Remarks", "Number"});
    setTitles(RewardGrid, {"Date", "Reward", "Number"});
    setTitles(NoteGrid, {"Number", "Date"});
    BitBtn1->setText(QStringLiteral("Remove"));
    OffenceLabel->setText(QStringLiteral("Wrong doing"));
    StepsLabel->setText(QStringLiteral("Disciplinary steps"));
    PrintCurrentButton->setText(QStringLiteral("Print current employee"));
    PrintAllButton->setText(QStringLiteral("Print all"));
    RewardLabel->setText(QStringLiteral("Details about reward"));
    DebitLabel->setText(QStringLiteral("Debits - Notes about unexceptable behaviour by employee"));
    CreditLabel->setText(QStringLiteral("Credits - Notes about good behavious by employee"));
}

// Show events can come more than once, for instance when a minimised window is restored, so the
// flag limits the opening to the first. Once closeTables has cleared it, a later showing opens the
// tables afresh.
void TTabbedKrimDlg::showEvent(QShowEvent* e)
{
    if (!opened) {
        // Set before the tables open, so that closeTables still does its work when an Open fails
        // halfway and some tables are already open.
        opened = true;
        runShowingErrors([] {
            for (TDataSet* t : confidentialTables())
                t->Open();
            // The formats come after the loop because they act on the fields of the open tables.
            // An exception from Open leaves the lambda earlier and skips them.
            TFormdata& d = fd();
            for (TDataSet* t : {&d.Table13, &d.Table14, &d.Table15})
                showFieldsAs(*t, {"Datum"}, QStringLiteral("yyyy/mm/dd"));
        });
    }
    QDialog::showEvent(e);
}

// Accept, reject and the window's close button all arrive here through QDialog. The base call
// hides the dialog first, so the bound controls are off the screen when their tables close.
void TTabbedKrimDlg::done(int r)
{
    QDialog::done(r);
    closeTables();
}

void TTabbedKrimDlg::closeTables()
{
    if (!opened)
        return;
    opened = false;
    const QList<TDataSet*> tables = confidentialTables();
    // Runs against the opening order, Table15, Table14, Table13 and then Table12, so the employees
    // stay open until their details are closed. The try sits inside the loop so that one failing
    // table does not keep the rest open.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        try {
            (*it)->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
}

void TTabbedKrimDlg::BitBtn1Click()
{
    runShowingErrors([] { employees::removeConfidentialRecords(fd(), dialogs()); });
}

// The false asks for the current person, where PrintAllButtonClick passes true. The finished
// document comes back through the callback, so the preview opens over this dialog and under the
// same error handling as the printing.
void TTabbedKrimDlg::PrintCurrentButtonClick()
{
    runShowingErrors([this] {
        employees::printWarnings(fd(), false, [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
    });
}

void TTabbedKrimDlg::PrintAllButtonClick()
{
    runShowingErrors([this] {
        employees::printWarnings(fd(), true, [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
    });
}

namespace {

// Common path of the two note buttons. Answering no ends it before a report is built. The report
// gets the payroll folder's path and not the dialog's tables.
void printNotes(const TNotesReportForm& form, QWidget* over)
{
    if (!dialogs().yesNo(employees::PrintAllQuestion, Dialogs::Kind::Information))
        return;
    runShowingErrors([&] { rpt::showPreview(form.report(payrollFolder()), dialogs(), over); });
}

} // namespace

// The form stays on the stack for the whole of printNotes, which takes it by reference as a
// TNotesReportForm. The type chosen here decides which notes are reported.
void TTabbedKrimDlg::SpeedButton2Click()
{
    const TDebiete form;
    printNotes(form, this);
}

void TTabbedKrimDlg::SpeedButton3Click()
{
    const TKrediete form;
    printNotes(form, this);
}

namespace employees {

// When exec returns, done has already closed the tables, so the destructor finds nothing left to
// do. The result code is dropped because closing treats every outcome alike.
void runConfidentialDialog(QWidget* parent)
{
    TTabbedKrimDlg dialog(parent);
    dialog.exec();
}

} // namespace employees
