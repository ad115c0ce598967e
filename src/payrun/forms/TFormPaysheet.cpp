/*
 * Shows the paysheet history in a grid, with filters by period, employee and work group, an
 * earnings report and an export. Opening the form remembers the company's report dates and widens
 * them to all periods; the check boxes then filter the shared history, and the period box also
 * moves the dates. FormClose hands the remembered dates back for the history to be closed, and it
 * runs once whichever way the form goes: by its button, through done or in the destructor.
 */
#include "TFormPaysheet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"

namespace {

// Dereferenced without a test, so the data module has to exist before the form is built.
TFormdata& module() { return *Formdata(); }

// The fields the grid shows first; every other field follows in the table's order.
const char* const FirstColumns[] = {"Periode", "Nommer",  "Naam",   "Werkspan", "Betaal", "UreGewerk",
                                    "Totverd", "Kontver", "Totaft", "Netto",    "Nkleing", "Betaalmetode",
                                    "Bedr1",   "Bedr2",   "Bedr3",  "Bedr4",    "Bedr5",  "Bedr6",
                                    "Bedr7",   "Bedr8",   "Bedr9",  "Bedr10",   "Nr",     "Taal"};

// Works in two passes: the names listed above, then the table's other fields. A table of 30 fields
// that include all 24 listed ones gives those 24 first and the other 6 after them.
QList<TColumn> historyColumns(TTable& history)
{
    QList<TColumn> columns;
    QStringList placed;
    for (const char* name : FirstColumns) {
        TColumn c;
        c.FieldName = QLatin1String(name);
        columns << c;
        placed << c.FieldName.toLower();
    }
    for (int i = 0; i < history.FieldCount(); ++i) {
        const QString name = history.Field(i).FieldName();
        // Compared in lower case, so a field spelt differently in the table does not get a second
        // column.
        if (placed.contains(name.toLower()))
            continue;
        TColumn c;
        c.FieldName = name;
        columns << c;
    }
    return columns;
}

// The colour tells the user the grid's state: grey while it is read-only, white once Edit has
// opened it for changes.
void paintGrid(TDBGrid* grid, bool white)
{
    grid->setStyleSheet(white ? QStringLiteral("background-color: white")
                              : QStringLiteral("background-color: rgb(192, 192, 192)"));
}

} // namespace

TFormPaysheet::TFormPaysheet(QWidget* parent) : QDialog(parent)
{
    TFormdata& d = module();
    // Opened before the grid is set up, because historyColumns reads the fields of Table25. Tables
    // that are already open are left as they are.
    for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table25, &d.Table26})
        if (!t->Active())
            t->Open();
    setWindowTitle(QStringLiteral("Paysheet History"));
    resize(1000, 620);
    // BitBtn1Click sends its report through this callable, which shows the preview with this form
    // as its parent.
    showReport = [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); };

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&d.DataSource42);
    DBGrid1->SetColumns(historyColumns(d.Table25));
    DBGrid1->SetReadOnly(true);
    paintGrid(DBGrid1, false);
    root->addWidget(DBGrid1, 1);

    auto* lower = new QHBoxLayout;
    auto* boxes = new QGridLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Period"), this);
    DBLookupComboBox1 = new TDBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The choice is stored in BPeriode of the record behind DataSource1, while DataSource6 only
    // supplies the list. The work group box below does the same with BWspan.
    DBLookupComboBox1->SetDataSource(&d.DataSource1);
    DBLookupComboBox1->SetDataField(QStringLiteral("BPeriode"));
    DBLookupComboBox1->SetListSource(&d.DataSource6);
    DBLookupComboBox1->SetKeyField(QStringLiteral("Periodenr"));
    DBLookupComboBox1->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
    DBLookupComboBox1->setMinimumWidth(90);
    CheckBox2 = new QCheckBox(QStringLiteral("Employee"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setFixedWidth(90);
    CheckBox3 = new QCheckBox(QStringLiteral("Workgroup"), this);
    DBLookupComboBox2 = new TDBLookupComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->SetDataSource(&d.DataSource1);
    DBLookupComboBox2->SetDataField(QStringLiteral("BWspan"));
    DBLookupComboBox2->SetListSource(&d.DSWerkspan);
    DBLookupComboBox2->SetKeyField(QStringLiteral("Werkspan"));
    DBLookupComboBox2->SetListField(QStringLiteral("Werkspan"));
    DBLookupComboBox2->setMinimumWidth(140);
    boxes->addWidget(CheckBox1, 0, 0);
    boxes->addWidget(DBLookupComboBox1, 0, 1);
    boxes->addWidget(CheckBox2, 1, 0);
    boxes->addWidget(Edit1, 1, 1, Qt::AlignLeft);
    boxes->addWidget(CheckBox3, 2, 0);
    boxes->addWidget(DBLookupComboBox2, 2, 1);
    lower->addLayout(boxes);
    lower->addSpacing(20);

    auto* dates = new QHBoxLayout;
    // Read-only, because the dates follow from the period choice and are not typed in here. The
    // object name is the field name plus "Edit", as in "BPerDatumEdit".
    const auto dateEdit = [&](const char* field) {
        auto* e = new TDBEdit(this);
        e->setObjectName(QLatin1String(field) + QLatin1String("Edit"));
        e->SetDataSource(&d.DataSource1);
        e->SetDataField(QLatin1String(field));
        e->SetReadOnly(true);
        e->setFixedWidth(90);
        return e;
    };
    DBEdit1 = dateEdit("BPerDatum");
    DBEdit2 = dateEdit("EPerDatum");
    dates->addWidget(new QLabel(QStringLiteral("Report dates :  From"), this));
    dates->addWidget(DBEdit1);
    dates->addWidget(new QLabel(QStringLiteral("to"), this));
    dates->addWidget(DBEdit2);
    auto* middle = new QVBoxLayout;
    middle->addLayout(dates);
    middle->addStretch(1);
    lower->addLayout(middle);
    lower->addStretch(1);

    auto* buttons = new QGridLayout;
    BitBtn1 = new QPushButton(QStringLiteral("\"Betaal\" Only"), this);
    Button2 = new QPushButton(QStringLiteral("Export"), this);
    Button3 = new QPushButton(QStringLiteral("Edit"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Close"), this);
    Button1 = new QPushButton(QStringLiteral("Datums"), this);
    // Hidden but still connected, so its handler runs only if code shows or clicks the button.
    Button1->hide();
    buttons->addWidget(BitBtn1, 0, 0);
    buttons->addWidget(Button2, 0, 1);
    buttons->addWidget(Button3, 1, 0);
    buttons->addWidget(BitBtn2, 1, 1);
    lower->addLayout(buttons);
    root->addLayout(lower);

    // The clicked signal answers the user only. With toggled, the setChecked calls in FormClose
    // would filter the history again while it is being closed.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { CheckBox3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    FormCreate();
}

TFormPaysheet::~TFormPaysheet()
{
    // Freed without closing (the screen goes with its owner): the history is shared all the same.
    if (!closed) {
        // An exception must not leave a destructor, so a failure while closing is dropped here.
        try {
            FormClose();
        } catch (...) {
        }
    }
}

void TFormPaysheet::FormCreate()
{
    TFormdata& d = module();
    // Taken before the dates are widened, or the company's own dates would be lost. It stands
    // outside the try: if it fails, the constructor fails too, and no form opens without dates to
    // give back.
    saved = payrun::rememberReportDates(d);
    try {
        payrun::setReportDatesToAllPeriods(d);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Returns false both when the filter is not applied and when an error was shown. Only
// CheckBox1Click uses the answer.
bool TFormPaysheet::filter()
{
    // Only the employee number travels as text, since Edit1 is not bound to a field; the chosen
    // period and work group already stand in the record behind DataSource1.
    payrun::PaysheetHistoryBoxes b;
    b.period = CheckBox1->isChecked();
    b.employee = CheckBox2->isChecked();
    b.workgroup = CheckBox3->isChecked();
    b.employeeText = Edit1->text();
    try {
        return payrun::applyPaysheetHistoryFilter(module(), b, dialogs());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
        return false;
    }
}

void TFormPaysheet::CheckBox1Click()
{
    // The report dates move only after the filter has been accepted, so that they do not run ahead
    // of the rows in the grid.
    if (!filter())
        return;
    try {
        if (CheckBox1->isChecked())
            payrun::setReportDatesToChosenPeriod(module());
        else
            payrun::setReportDatesToAllPeriods(module());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormPaysheet::CheckBox2Click() { filter(); }

void TFormPaysheet::CheckBox3Click() { filter(); }

void TFormPaysheet::BitBtn1Click()
{
    try {
        TFormdata& d = module();
        // The state of the work group box goes into the report's work group line.
        showReport(payrun::earningsSummary(d, payrun::earningsWorkgroupLine(d, CheckBox3->isChecked())));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormPaysheet::Button2Click() { payrun::exportPaysheetHistory(module(), dialogs(), ProgramFolder); }

void TFormPaysheet::Button3Click()
{
    // Nothing in this form sets the grid back to read-only, so it stays open for changes until the
    // form closes.
    DBGrid1->SetReadOnly(false);
    paintGrid(DBGrid1, true);
}

void TFormPaysheet::BitBtn2Click()
{
    // Closed before accept, which leads to done and a second FormClose; that one returns at once.
    FormClose();
    accept();
}

void TFormPaysheet::Button1Click()
{
    try {
        payrun::setReportDatesToAllPeriods(module());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormPaysheet::FormClose()
{
    if (closed)
        return;
    // Set before the work, so that a failure below is not followed by another attempt from done or
    // the destructor.
    closed = true;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        box->setChecked(false);
    payrun::closePaysheetHistory(module(), saved);
}

// QDialog brings accept, reject and the Escape key through here, so the history is closed on each
// of these ways out. An error is shown, and the dialog still closes.
void TFormPaysheet::done(int result)
{
    try {
        FormClose();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    QDialog::done(result);
}
