/*
 * Builds the leave dialog over the shared data module and hands nearly all the real work to payrun
 * functions. The constructor opens the tables, lays out the employee row, the leave grid and four
 * tabs, connects the signals, and ends with FormCreate, which fills in captions and the account
 * list. On the first show, FormShow moves Table16 to the employee the opener asked for. Handlers
 * connected through the constructor's helper go through run, so their failures are shown to the
 * user. The current rows of the module's tables are shared state: the bound edits show them, and
 * most commands receive just the module and work from there.
 */
#include "TFormVerlof.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "TFormConsolidateOptions.h"
#include "TFormLeaveOptions.h"
#include "leave_option_controls.h"
#include "data/formdata.h"
#include "data/language.h"
#include "output/forms/TBSOpsies.h"
#include "payrun/leave_file.h"
#include "paysheet/run_screen_rows.h"
#include "paysheet/wage_functions.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {

// Dereferences Formdata() without a check, so the data module must exist before this dialog is
// constructed.
TFormdata& module() { return *Formdata(); }

// Explains the English captions that FormCreate sets. The text is fixed, so it stays English when
// byLanguage picks the Afrikaans captions for the totals.
const QString Legend = QStringLiteral(
    "AWOL = absent without leave   PL = paid leave    UL = unpaid leave    SL = sick leave    CL = compas. leave");

// Makes an edit bound to one field and names it after the field, so "Nommer" gives "NommerEdit".
// Callers rename it where the field name holds spaces or where the same field is shown more than
// once. Edits are read-only unless the caller passes false, and the width of 80 is a default that
// callers may replace.
TDBEdit* fieldEdit(TDataSource* source, const char* field, QWidget* parent, bool readOnly = true)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(QLatin1String(field) + QLatin1String("Edit"));
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    e->SetReadOnly(readOnly);
    e->setFixedWidth(80);
    return e;
}

QToolButton* speedButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a line edit
    // such as Edit1 or FactorEdit could then press it.
    b->setAutoDefault(false);
    return b;
}

QLabel* legend(QWidget* parent)
{
    auto* l = new QLabel(Legend, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: navy"));
    return l;
}

} // namespace

// Keeps a reference to the options dataset, not a copy, so the opener's dataset must outlive the
// dialog. Exceptions thrown while building are not caught here and reach the opener.
TFormVerlof::TFormVerlof(TClientDataSet& options, QWidget* parent) : QDialog(parent), printOptions(options)
{
    TFormdata& d = module();
    // Tables already open are left as they are, which keeps their current rows for the screen that
    // opened this one. This has to come before FormCreate, which reads earning names from Table16
    // only if it is open.
    for (TTable* t : {&d.Tablemagt, &d.Table12, &d.Table16, &d.Table29, &d.Table34})
        if (!t->Active())
            t->Open();
    setWindowTitle(QStringLiteral("Leave file"));
    resize(1020, 660);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 4, 6, 6);

    MainMenu = new QMenuBar(this);
    Recalc1 = MainMenu->addAction(QStringLiteral("Recalc"));
    Recalc1->setObjectName(QStringLiteral("Recalc1"));
    Delete1 = MainMenu->addMenu(QStringLiteral("Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    Leavedetailforcurrentemployee1 = Delete1->addAction(QStringLiteral("Delete leave detail for current employee"));
    Emptyallleavedetailforallemployees1 = Delete1->addAction(QStringLiteral("Delete leave detail for all employees"));
    PrintLeaveApplication1 = MainMenu->addAction(QStringLiteral("Print Leave Application"));
    root->setMenuBar(MainMenu);

    // The employee: number and name, the normal increment with post and cancel, the paysheet's
    // navigator, "Search no :" and the close button.
    auto* employeeRow = new QHBoxLayout;
    NommerEdit = fieldEdit(&d.DataSource12, "Nommer", this);
    NommerEdit->setFixedWidth(60);
    NaamEdit = fieldEdit(&d.DataSource12, "Van & voorletters", this);
    // Replaces the name made from the field, which would be "Van & voorlettersEdit".
    NaamEdit->setObjectName(QStringLiteral("NaamEdit"));
    NaamEdit->setFixedWidth(220);
    employeeRow->addWidget(NommerEdit);
    employeeRow->addWidget(NaamEdit);
    employeeRow->addSpacing(12);
    employeeRow->addWidget(new QLabel(QStringLiteral("Normale verlof inkrement"), this));
    // The one field edit on the form that accepts typing. The navigator beside it has the same
    // data source, so its post and cancel buttons act on this change.
    IncrementEdit = fieldEdit(&d.DataSource12, "Verlofinkrement", this, false);
    employeeRow->addWidget(IncrementEdit);
    IncrementNavigator = new TDBNavigator(this);
    IncrementNavigator->setObjectName(QStringLiteral("IncrementNavigator"));
    IncrementNavigator->SetDataSource(&d.DataSource12);
    IncrementNavigator->SetVisibleButtons({TDBNavigator::nbPost, TDBNavigator::nbCancel});
    employeeRow->addWidget(IncrementNavigator);
    employeeRow->addStretch(1);
    PaysheetNavigator = new TDBNavigator(this);
    PaysheetNavigator->setObjectName(QStringLiteral("PaysheetNavigator"));
    // Moves through DataSource16, which also feeds the period and payout leave edits on the payout
    // page.
    PaysheetNavigator->SetDataSource(&d.DataSource16);
    PaysheetNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    employeeRow->addWidget(PaysheetNavigator);
    employeeRow->addWidget(new QLabel(QStringLiteral("Search no :"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(60);
    employeeRow->addWidget(Edit1);
    CloseButton = button(QStringLiteral("Close"), "CloseButton", this);
    employeeRow->addWidget(CloseButton);
    root->addLayout(employeeRow);

    // The leave rows, read-only until "Redigeer".
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&d.DataSource34);
    // The field list, the widths and the titles in FormCreate are matched by position, so a column
    // must be added or moved in all three. Index 3, for example, is field BV, 55 wide, titled
    // "PL".
    const char* columns[] = {"BDatum", "EDatum", "Inkrement", "BV", "OV", "SV", "MV", "ASV", "VerlofRede", "KlokNr"};
    const int widths[] = {80, 80, 55, 55, 55, 55, 55, 55, 220, 60};
    QList<TColumn> cols;
    for (int i = 0; i < 10; ++i)
        cols << TColumn{QLatin1String(columns[i]), QString(), widths[i]};
    DBGrid1->SetColumns(cols);
    // Read-only and silver go together as the locked state; Redigeer2Click reverses both.
    DBGrid1->SetReadOnly(true);
    DBGrid1->setStyleSheet(QStringLiteral("background-color: silver"));
    DBGrid1->setToolTip(QStringLiteral("SEE RIGHTCLICK MENU"));
    PopupMenu1 = new QMenu(DBGrid1);
    Redigeer2 = PopupMenu1->addAction(QStringLiteral("Redigeer"));
    // Qt emits customContextMenuRequested only under this policy. The handler treats the point as
    // relative to the viewport, not the grid's frame, when it turns it into a screen position.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    root->addWidget(DBGrid1, 1);
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(&d.DataSource34);
    DBNavigator1->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                     TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                     TDBNavigator::nbPost});
    root->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page 1: the range commands.
    auto* range = new QWidget(PageControl1);
    auto* rangeRow = new QHBoxLayout(range);
    auto* rangeLeft = new QVBoxLayout;
    SpeedButton43 = speedButton(QStringLiteral("Summarised leave totals"), "SpeedButton43", range);
    SpeedButton43->setToolTip(QStringLiteral("Druk verlof totale tussen die datums hierbo"));
    BitBtn2 = button(QStringLiteral("Consolidate"), "BitBtn2", range);
    BitBtn38 = button(QStringLiteral("Consolidate for current employee between selected dates"), "BitBtn38", range);
    BitBtn40 = button(QStringLiteral("Consolidate leave for all employees between selected dates"), "BitBtn40", range);
    // Both buttons are still connected below, so their handlers work if they are shown or clicked
    // from code. The visible way to consolidate is BitBtn2, which opens an options dialog.
    BitBtn38->hide();
    BitBtn40->hide();
    auto* dates = new QFormLayout;
    // SpeedButton44Click passes the module and not these edits, so a date chosen here counts
    // through the field it is bound to.
    StartDateEdit = leaveform::companyDate("BPerDatum", range);
    EndDateEdit = leaveform::companyDate("EPerDatum", range);
    dates->addRow(QStringLiteral("Start Date"), StartDateEdit);
    dates->addRow(QStringLiteral("End Date"), EndDateEdit);
    SpeedButton44 = speedButton(QStringLiteral("Summarise leave between dates "), "SpeedButton44", range);
    SpeedButton44->setToolTip(QStringLiteral("Verlof syfers soos bereken tussen datums"));
    rangeLeft->addLayout(dates);
    rangeLeft->addWidget(SpeedButton44);
    rangeLeft->addWidget(SpeedButton43);
    rangeLeft->addWidget(BitBtn2);
    rangeLeft->addWidget(BitBtn38);
    rangeLeft->addWidget(BitBtn40);
    rangeLeft->addStretch(1);
    rangeRow->addLayout(rangeLeft);
    // Offset 0 puts this page's captions in TotalLabels 0 to 6; the main summary page passes 7 and
    // takes 7 to 13. The two ranges must not overlap, or FormCreate would leave some captions
    // blank.
    rangeRow->addWidget(totalsPage(range, 0), 1);
    PageControl1->addTab(range, QStringLiteral("Consolidate Leave between dates + Summarised Reports between dates"));

    // Page 2: the summary and detail reports.
    auto* reports = new QWidget(PageControl1);
    auto* reportsForm = new QFormLayout(reports);
    reportsForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    SpeedButton46 = speedButton(QStringLiteral("Print Leave Summary Report"), "SpeedButton46", reports);
    SpeedButton46->setToolTip(QStringLiteral("Druk verlof syfers vir alle beskikbare data "));
    reportsForm->addRow(SpeedButton46);
    reportsForm->setAlignment(SpeedButton46, Qt::AlignLeft);
    WorkgroupBox = new QComboBox(reports);
    WorkgroupBox->setObjectName(QStringLiteral("WorkgroupBox"));
    // The groups are read once, while the dialog is built; nothing in this class refreshes the
    // list afterwards.
    WorkgroupBox->addItems(leaveform::workGroups());
    WorkgroupBox->setMinimumWidth(180);
    reportsForm->addRow(QStringLiteral("Per Workgroup"), WorkgroupBox);
    PerWorkgroupCheck = new QCheckBox(QStringLiteral("Print Per Workgroup"), reports);
    PerWorkgroupCheck->setObjectName(QStringLiteral("PerWorkgroupCheck"));
    reportsForm->addRow(PerWorkgroupCheck);
    // The report handlers do not pass these two choices on. They are made with the field names
    // BKlok and EKlok, while the work group choice is passed as plain arguments.
    FromEmployee = leaveform::employeeChoice("BKlok", reports);
    ToEmployee = leaveform::employeeChoice("EKlok", reports);
    reportsForm->addRow(QStringLiteral("From Employee"), FromEmployee);
    reportsForm->addRow(QStringLiteral("To Employee"), ToEmployee);
    BitBtn37 = button(QStringLiteral("Leave Detail"), "BitBtn37", reports);
    auto* detailRow = new QHBoxLayout;
    detailRow->addWidget(BitBtn37);
    detailRow->addStretch(1);
    reportsForm->addRow(detailRow);
    PageControl1->addTab(reports, QStringLiteral("Leave Summary + Detailled Leave Report"));

    // Page 3: the totals from all rows.
    auto* summary = new QWidget(PageControl1);
    auto* summaryRow = new QHBoxLayout(summary);
    SpeedButton45 = speedButton(QStringLiteral("Recalc leave totals"), "SpeedButton45", summary);
    SpeedButton45->setToolTip(QStringLiteral("Verlofsyfers word bereken vanaf alle beskikbare rekords."));
    summaryRow->addWidget(SpeedButton45, 0, Qt::AlignTop);
    summaryRow->addWidget(totalsPage(summary, 7), 1);
    PageControl1->addTab(summary, QStringLiteral("MAIN SUMMARY"));

    // Page 4: the payout.
    auto* payout = new QWidget(PageControl1);
    auto* payoutColumn = new QVBoxLayout(payout);
    auto* balances = new QFormLayout;
    balances->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The balance from previous periods comes from DataSource12, while the two edits after it come
    // from DataSource16, so this page shows fields of two different records.
    AvailableEdit = fieldEdit(&d.DataSource12, "Beskikb", payout);
    AvailableEdit->setObjectName(QStringLiteral("AvailableEdit"));
    PeriodLeaveEdit = fieldEdit(&d.DataSource16, "Verlofink", payout);
    PeriodLeaveEdit->setObjectName(QStringLiteral("PeriodLeaveEdit"));
    PayoutLeaveEdit = fieldEdit(&d.DataSource16, "Verlofbal", payout);
    PayoutLeaveEdit->setObjectName(QStringLiteral("PayoutLeaveEdit"));
    balances->addRow(QStringLiteral("Leave available previous periods"), AvailableEdit);
    balances->addRow(QStringLiteral("Leave for this period"), PeriodLeaveEdit);
    balances->addRow(QStringLiteral("Leave that will be paid out"), PayoutLeaveEdit);
    payoutColumn->addLayout(balances);
    auto* carry = new QLabel(QStringLiteral("Carry over available leave days to the paysheet."), payout);
    carry->setStyleSheet(QStringLiteral("font-weight: bold"));
    payoutColumn->addWidget(carry);
    auto* tariff = new QLabel(QStringLiteral("Tariff1 in the paysheet file will be used. The factor should be 1 in case "
                                             "the unit of tariff1 is in days and it should be 9 in case unit of tariff1 "
                                             "is in hours"),
                              payout);
    tariff->setWordWrap(true);
    payoutColumn->addWidget(tariff);
    auto* choice = new QFormLayout;
    choice->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // Starts at 1, the factor for a tariff per day. The text goes to payOutLeave as typed, with no
    // conversion or range check in this form.
    FactorEdit = new QLineEdit(QStringLiteral("1"), payout);
    FactorEdit->setObjectName(QStringLiteral("FactorEdit"));
    FactorEdit->setFixedWidth(80);
    choice->addRow(QStringLiteral("Factor"), FactorEdit);
    // Left empty here; FormCreate adds the entries, and their order decides which earning line is
    // paid.
    AccountBox = new QComboBox(payout);
    AccountBox->setObjectName(QStringLiteral("AccountBox"));
    AccountBox->setMinimumWidth(220);
    choice->addRow(QStringLiteral("Earning account number"), AccountBox);
    payoutColumn->addLayout(choice);
    auto* process = new QLabel(QStringLiteral("You must click on VERWERK/PROCESS before paying out any leave balances"),
                               payout);
    process->setStyleSheet(QStringLiteral("color: red"));
    payoutColumn->addWidget(process);
    payoutColumn->addWidget(new QLabel(QStringLiteral("This option will also updates the  LEAVE file below."), payout));
    BitBtn4 = button(QStringLiteral("Leave payout"), "BitBtn4", payout);
    payoutColumn->addWidget(BitBtn4, 0, Qt::AlignLeft);
    payoutColumn->addStretch(1);
    PageControl1->addTab(payout, QStringLiteral("Leave Payout"));
    root->addWidget(PageControl1);

    // Connects a signal to a member function through run. An exception must not escape from a slot
    // into Qt's event loop, so new handlers belong here rather than in a bare connect. The lambda
    // takes no parameters, so signal arguments such as the checked state or the new text are
    // dropped; Edit1Change therefore reads the text itself.
    const auto on = [this](auto* sender, auto signal, void (TFormVerlof::*handler)()) {
        connect(sender, signal, this, [this, handler] { run([this, handler] { (this->*handler)(); }); });
    };
    on(Recalc1, &QAction::triggered, &TFormVerlof::Recalc1Click);
    on(Leavedetailforcurrentemployee1, &QAction::triggered, &TFormVerlof::Leavedetailforcurrentemployee1Click);
    on(Emptyallleavedetailforallemployees1, &QAction::triggered, &TFormVerlof::Emptyallleavedetailforallemployees1Click);
    on(PrintLeaveApplication1, &QAction::triggered, &TFormVerlof::PrintLeaveApplication1Click);
    on(Redigeer2, &QAction::triggered, &TFormVerlof::Redigeer2Click);
    on(Edit1, &QLineEdit::textChanged, &TFormVerlof::Edit1Change);
    on(SpeedButton43, &QToolButton::clicked, &TFormVerlof::SpeedButton43Click);
    on(SpeedButton44, &QToolButton::clicked, &TFormVerlof::SpeedButton44Click);
    on(SpeedButton45, &QToolButton::clicked, &TFormVerlof::SpeedButton45Click);
    on(SpeedButton46, &QToolButton::clicked, &TFormVerlof::SpeedButton46Click);
    on(BitBtn2, &QPushButton::clicked, &TFormVerlof::BitBtn2Click);
    on(BitBtn37, &QPushButton::clicked, &TFormVerlof::BitBtn37Click);
    on(BitBtn38, &QPushButton::clicked, &TFormVerlof::BitBtn38Click);
    on(BitBtn40, &QPushButton::clicked, &TFormVerlof::BitBtn40Click);
    on(BitBtn4, &QPushButton::clicked, &TFormVerlof::BitBtn4Click);
    // Needs no error wrapper, since it only closes the dialog with the accepted result.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    // The work group dataset is prepared once, before any report can be asked for. FormCreate
    // comes last because it writes to the grid, the total labels and the account box, which must
    // all exist by then.
    payrun::setUpWorkgroupData(WorkgroupData);
    FormCreate();
}

// The widgets are children of the dialog and are deleted with it. Tables opened by the constructor
// are not closed here.
TFormVerlof::~TFormVerlof() = default;

// Builds one block of seven captions above seven read-only totals, with the legend below. Captions
// are stored from labelOffset onwards and stay blank until FormCreate sets their text. Both pages
// are bound to the same fields of DataSource12, so they show the same figures.
QWidget* TFormVerlof::totalsPage(QWidget* parent, int labelOffset)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    auto* grid = new QGridLayout;
    const char* fields[7] = {"Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV", "Beskikb"};
    for (int i = 0; i < 7; ++i) {
        auto* caption = new QLabel(box);
        TotalLabels[size_t(labelOffset + i)] = caption;
        TDBEdit* e = fieldEdit(&module().DataSource12, fields[i], box);
        // The same fields appear on two pages, so the page is put into the name to keep it unique:
        // offset 0 with Beskikb gives "TotalRangeBeskikb", offset 7 gives "TotalMainBeskikb".
        e->setObjectName(QStringLiteral("Total%1%2").arg(labelOffset ? QStringLiteral("Main") : QStringLiteral("Range"),
                                                          QLatin1String(fields[i])));
        // Index 6 is Beskikb, the available leave; the hint says that the current period is
        // excluded.
        if (i == 6)
            e->setToolTip(QStringLiteral("HUIDIGE PERIODE UITGESLUIT"));
        grid->addWidget(caption, 0, i, Qt::AlignHCenter);
        grid->addWidget(e, 1, i);
    }
    // Column 7 holds nothing and takes the spare width, so the seven totals stay together on the
    // left.
    grid->setColumnStretch(7, 1);
    column->addLayout(grid);
    column->addWidget(legend(box));
    column->addStretch(1);
    return box;
}

// The common path for handlers and for FormShow: an exception from the work is shown to the user
// and goes no further.
void TFormVerlof::run(const std::function<void()>& work) { runShowingErrors(work); }

void TFormVerlof::FormCreate()
{
    const char* titles[9] = {"Start date", "End date", "Inc", "PL", "UL", "SL", "CL", "AWOL", "Reason for leave"};
    // These grid titles are English in either language, unlike the totals captions below. Index 9,
    // the KlokNr column, gets its title separately.
    for (int i = 0; i < 9; ++i)
        DBGrid1->SetColumnTitle(i, QLatin1String(titles[i]));
    DBGrid1->SetColumnTitle(9, QStringLiteral("Nommer"));

    const char* afrikaans[7] = {"Opgehoop", "BV", "OV", "SV", "MV", "ASV", "Beskikb"};
    const char* english[7] = {"Accum.", "PL", "UL", "SL", "CL", "AWOL", "Available"};
    // The remainder gives both pages the same seven captions: label 9 is entry 2, so it reads "UL"
    // or "OV". The two arrays must keep the order of the fields in totalsPage.
    for (int i = 0; i < 14; ++i)
        TotalLabels[size_t(i)]->setText(byLanguage(QLatin1String(english[i % 7]), QLatin1String(afrikaans[i % 7])));

    // Entry i pays out into earning line i + 4, named as the current row names it.
    TTable& sheet = module().Table16;
    // Clearing first lets the method run again without doubling the entries.
    AccountBox->clear();
    for (int line = 4; line <= 10; ++line) {
        // With the table closed or empty, the name is blank but the entry is still added, so an
        // entry's position always gives the right line. The row read is the one current during
        // construction, before FormShow moves to the requested employee.
        const QString name = sheet.Active() && !sheet.IsEmpty()
                                 ? sheet.FieldByName(QStringLiteral("Beskr%1").arg(line)).AsString()
                                 : QString();
        AccountBox->addItem(QStringLiteral("Acc %1: ").arg(line) + name);
    }
    // Qt selects the first item added to an empty combo box, so the choice is removed again. The
    // user has to pick an account, and BitBtn4Click can tell when none was picked.
    AccountBox->setCurrentIndex(-1);
}

// Qt sends a show event each time the window appears, but the jump to the employee must happen
// once, or it would undo later navigation. It cannot be done in the constructor because the opener
// sets BStaatNommer afterwards. The flag is set before the work, so a failing search is not
// repeated at the next show.
void TFormVerlof::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown) {
        shown = true;
        run([this] { FormShow(); });
    }
}

void TFormVerlof::FormShow()
{
    // Without a number the screen stays on the current row.
    if (!BStaatNommer.isEmpty())
        paysheet::findByNumber(module().Table16, BStaatNommer);
}

// Searches after every change, not on Enter: typing 12 looks for "1" and then for "12". Clearing
// the box passes an empty text, which FormShow avoids doing.
void TFormVerlof::Edit1Change() { paysheet::findByNumber(module().Table16, Edit1->text()); }

void TFormVerlof::SpeedButton45Click() { payrun::recalcLeaveTotals(module()); }

// The menu item goes through the button's handler, so the two cannot drift apart.
void TFormVerlof::Recalc1Click() { SpeedButton45Click(); }

void TFormVerlof::SpeedButton44Click() { payrun::summariseLeaveTotals(module()); }

// The dialog's result is not used; nothing more happens here once it closes.
void TFormVerlof::BitBtn2Click()
{
    TFormConsolidateOptions options(this);
    options.exec();
}

// Runs at once for the current employee, without the options dialog of BitBtn2Click. MainForm() is
// dereferenced for its language flag, so the main form must exist.
void TFormVerlof::BitBtn38Click()
{
    payrun::consolidateLeave(module(), dialogs(), payrun::ConsolidateScope::CurrentEmployee, MainForm()->Eng);
}

void TFormVerlof::BitBtn40Click()
{
    payrun::consolidateLeave(module(), dialogs(), payrun::ConsolidateScope::AllEmployees, MainForm()->Eng);
}

void TFormVerlof::SpeedButton43Click()
{
    TFormLeaveOptions options(WorkgroupData, this);
    options.exec();
}

// The payrun function makes the document and gives it to the callback, which opens the preview
// above this dialog. The selected group is passed even when the box is unticked, so the flag has
// to decide whether it counts.
void TFormVerlof::SpeedButton46Click()
{
    payrun::printLeaveSummary(module(), WorkgroupData, PerWorkgroupCheck->isChecked(), WorkgroupBox->currentText(),
                              [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
}

// Takes the same group choice as the summary but does not use WorkgroupData.
void TFormVerlof::BitBtn37Click()
{
    payrun::printLeaveDetail(module(), PerWorkgroupCheck->isChecked(), WorkgroupBox->currentText(),
                             [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
}

// The document is returned rather than passed to a callback, so the preview opens whenever
// building it does not throw.
void TFormVerlof::PrintLeaveApplication1Click()
{
    rpt::showPreview(payrun::leaveApplicationForm(module()), dialogs(), this);
}

// Asks nothing itself; the dialogs object is handed over so that any question or message comes
// from the payrun function. The same holds for deleting all leave.
void TFormVerlof::Leavedetailforcurrentemployee1Click() { payrun::deleteCurrentEmployeeLeave(module(), dialogs()); }

void TFormVerlof::Emptyallleavedetailforallemployees1Click() { payrun::deleteAllLeave(module(), dialogs()); }

// There is no way back to read-only in this class: the grid stays editable until the dialog is
// closed, with white as the visible sign.
void TFormVerlof::Redigeer2Click()
{
    DBGrid1->SetReadOnly(false);
    DBGrid1->setStyleSheet(QStringLiteral("background-color: white"));
}

void TFormVerlof::BitBtn4Click()
{
    TFormdata& d = module();
    const int entry = AccountBox->currentIndex();
    // Closes the options dataset on every way out, including a cancelled dialog or an exception.
    // As a local of this method it acts after payOutLeave has returned, so the dataset stays
    // available while the options are filled in and read.
    const sys::ScopeExit closeOptions([this] { printOptions.Close(); });
    // The last argument is called by payOutLeave when it needs the hours selection, so the options
    // dialog appears at a moment that function chooses. Cancelling returns an empty optional
    // instead of a selection.
    payrun::payOutLeave(d, dialogs(), entry < 0 ? 0 : entry + 4, FactorEdit->text(),
                        [&]() -> std::optional<paysheet::AddHoursSelection> {
                            TBSOpsies options(printOptions, this);
                            if (options.exec() != QDialog::Accepted)
                                return std::nullopt;
                            // The selection is read back from stored data, using the database name
                            // of Tablemagt, and not from the dialog object.
                            return paysheet::storedAddHoursSelection(d, d.Tablemagt.DatabaseName());
                        });
}
