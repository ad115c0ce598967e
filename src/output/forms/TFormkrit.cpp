/*
 * Collects the ranges for one of six reports and builds the one that ReportKind selects. The
 * choices are bound to the company record, not kept in the form, so GenerateClick first posts a
 * pending edit and the report code then reads the ranges from the data module. Kinds 1 to 4 open a
 * further dialog, while 5 and 6 go straight to a preview. Limits on tables and open record sets
 * are tied to local objects, so they end with the method that needed them. ReportKind must be set
 * before construction, as it also decides which inputs are enabled.
 */
#include "TFormkrit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormOpsom.h"
#include "TFormOpsomRek.h"
#include "TFormdetail.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "output/period_reports.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"

namespace {

// These two colours mark usable and unusable inputs; setUsable applies them together with the
// enabled state.
const QString Enabled = QStringLiteral("background-color: #FFFFE1");
const QString Disabled = QStringLiteral("background-color: silver");

// Two bindings meet here: the choice is stored in the given field of the company record, while the
// list to choose from comes from another source. The key is what gets stored and shown is what the
// user reads. For BKlok, the stored value is Nommer and the list shows Nommer with the name.
// Several list fields are separated by semicolons.
TDBLookupComboBox* lookup(TDataSource* company, const char* field, TDataSource* list, const char* key,
                          const char* shown, QWidget* parent)
{
    auto* c = new TDBLookupComboBox(parent);
    c->SetDataSource(company);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(list);
    c->SetKeyField(QLatin1String(key));
    c->SetListField(QLatin1String(shown));
    c->setMinimumWidth(200);
    return c;
}

// Changes state and colour together, so an input cannot look usable while it is disabled. A style
// sheet is set in both cases, as the earlier colour would otherwise remain.
void setUsable(QWidget* w, bool usable)
{
    w->setEnabled(usable);
    w->setStyleSheet(usable ? Enabled : Disabled);
}

TFieldDef fieldDef(const char* name, TFieldType type, int size = 0)
{
    TFieldDef f;
    f.Name = QLatin1String(name);
    f.DataType = type;
    f.Size = size;
    return f;
}

// Closes the set before its field definitions are replaced, then creates it anew. Callers append
// straight afterwards, so the set is open on return, and what it held before is gone. That lets
// each Generate start from an empty set.
void makeRecords(TClientDataSet& set, const QList<TFieldDef>& fields)
{
    set.Close();
    set.FieldDefs = fields;
    set.CreateDataSet();
}

} // namespace

TFormkrit::TFormkrit(QWidget* parent) : QDialog(parent)
{
    // English at all times.
    setWindowTitle(QStringLiteral("Report options"));
    TFormdata& d = *Formdata();
    // Opens just those tables that are not open yet, so a table already in use elsewhere is left
    // as it is. This comes before the lookups are built, as their lists and the company fields
    // read from these tables.
    for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table12, &d.Table1})
        if (!t->Active())
            t->Open();
    TDataSource* company = &d.DataSource1;
    // The ranges live in the first company record; the test avoids moving in an empty table.
    if (!d.Tablemagt.IsEmpty())
        d.Tablemagt.First();

    auto* root = new QVBoxLayout(this);
    PeriodGroup = new QGroupBox(QStringLiteral(" Periods "), this);
    auto* pg = new QFormLayout(PeriodGroup);
    FirstPeriod = lookup(company, "BPeriode", &d.DataSource6, "Periodenr", "Periodenr;Begindatum;Einddatum", PeriodGroup);
    LastPeriod = lookup(company, "EPeriode", &d.DataSource6, "Periodenr", "Periodenr;Begindatum;Einddatum", PeriodGroup);
    pg->addRow(QStringLiteral("From"), FirstPeriod);
    pg->addRow(QStringLiteral("To"), LastPeriod);
    root->addWidget(PeriodGroup);

    EmployeeGroup = new QGroupBox(QStringLiteral(" Employees "), this);
    auto* eg = new QGridLayout(EmployeeGroup);
    FirstEmployee = lookup(company, "BKlok", &d.DataSource12, "Nommer", "Nommer;Van & voorletters", EmployeeGroup);
    LastEmployee = lookup(company, "EKlok", &d.DataSource12, "Nommer", "Nommer;Van & voorletters", EmployeeGroup);
    FirstSearch = new QLineEdit(EmployeeGroup);
    LastSearch = new QLineEdit(EmployeeGroup);
    for (QLineEdit* e : {FirstSearch, LastSearch})
        e->setMaximumWidth(70);
    eg->addWidget(new QLabel(QStringLiteral("From"), EmployeeGroup), 0, 0);
    eg->addWidget(FirstEmployee, 0, 1);
    eg->addWidget(new QLabel(QStringLiteral("Search"), EmployeeGroup), 0, 2);
    eg->addWidget(FirstSearch, 0, 3);
    eg->addWidget(new QLabel(QStringLiteral("To"), EmployeeGroup), 1, 0);
    eg->addWidget(LastEmployee, 1, 1);
    eg->addWidget(new QLabel(QStringLiteral("Search"), EmployeeGroup), 1, 2);
    eg->addWidget(LastSearch, 1, 3);
    root->addWidget(EmployeeGroup);

    AccountGroup = new QGroupBox(QStringLiteral(" Accounts "), this);
    auto* ag = new QGridLayout(AccountGroup);
    FirstAccount = lookup(company, "BRek", &d.DataSource2, "No", "No;Beskrywing", AccountGroup);
    LastAccount = lookup(company, "ERek", &d.DataSource2, "No", "No;Beskrywing", AccountGroup);
    ag->addWidget(new QLabel(QStringLiteral("From"), AccountGroup), 0, 0);
    ag->addWidget(FirstAccount, 0, 1);
    ag->addWidget(new QLabel(QStringLiteral("To"), AccountGroup), 1, 0);
    ag->addWidget(LastAccount, 1, 1);
    UseOtherCheck = new QCheckBox(QStringLiteral("Use other"), AccountGroup);
    OtherLines = new QComboBox(AccountGroup);
    OtherLines->addItems(output::otherHistoryLines());
    ag->addWidget(UseOtherCheck, 2, 0);
    ag->addWidget(OtherLines, 2, 1);
    root->addWidget(AccountGroup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    GenerateButton = new QPushButton(QStringLiteral("Generate"), this);
    DoneButton = new QPushButton(QStringLiteral("Done"), this);
    buttons->addWidget(GenerateButton);
    buttons->addWidget(DoneButton);
    root->addLayout(buttons);

    // The groups a report uses, by ReportKind.
    const bool employeesUsed = ReportKind >= 2 && ReportKind <= 5;
    // Kind 3 takes a range of accounts, so both boxes are usable. Kind 4 takes one account or an
    // "other" line, so LastAccount stays disabled and the check box and its list are enabled. Kind
    // 2 uses employees but no accounts.
    const bool accountsUsed = ReportKind == 3 || ReportKind == 4;
    for (QWidget* w : {static_cast<QWidget*>(FirstPeriod), static_cast<QWidget*>(LastPeriod)})
        setUsable(w, true);
    EmployeeGroup->setEnabled(employeesUsed);
    // The casts are needed because the list mixes two widget types and a braced list must have one
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(FirstEmployee), static_cast<QWidget*>(LastEmployee),
                       static_cast<QWidget*>(FirstSearch), static_cast<QWidget*>(LastSearch)})
        setUsable(w, employeesUsed);
    AccountGroup->setEnabled(accountsUsed);
    setUsable(FirstAccount, accountsUsed);
    setUsable(LastAccount, ReportKind == 3);
    // A child of a disabled group cannot be used even if it is enabled itself. This works because
    // accountsUsed also holds for kind 4, so the group is open whenever this box is.
    UseOtherCheck->setEnabled(ReportKind == 4);
    setUsable(OtherLines, ReportKind == 4);

    // The filter reports when focus leaves a period box; eventFilter then stores the date that
    // goes with the chosen period.
    FirstPeriod->installEventFilter(this);
    LastPeriod->installEventFilter(this);
    // textEdited fires for typing but not for setText, so a value set by code would not start a
    // search.
    connect(FirstSearch, &QLineEdit::textEdited, this, [this] { runShowingErrors([this] { FirstSearchChange(); }); });
    connect(LastSearch, &QLineEdit::textEdited, this, [this] { runShowingErrors([this] { LastSearchChange(); }); });
    connect(GenerateButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { GenerateClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { close(); });

    makeRecords(CDS_Dates, {fieldDef("BeginDate", TFieldType::Date), fieldDef("EndDate", TFieldType::Date)});
    // The dates set is left closed until fillDates builds it again, while ClientDataSet1 stays
    // open and empty.
    CDS_Dates.Close();
    makeRecords(ClientDataSet1, {fieldDef("Rekopskrif", TFieldType::String, 80)});
}

TFormkrit::~TFormkrit() = default;

// Tells the two boxes apart by address and ignores other senders. The event is handed on
// afterwards, not consumed, so the combo box still completes its own loss of focus.
bool TFormkrit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == FirstPeriod)
            runShowingErrors([this] { FirstPeriodExit(); });
        else if (watched == LastPeriod)
            runShowingErrors([this] { LastPeriodExit(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TFormkrit::FirstPeriodExit()
{
    output::storeFirstPeriodDate(*Formdata());
}

void TFormkrit::LastPeriodExit()
{
    output::storeLastPeriodDate(*Formdata());
}

// Runs on each edit of the text, so the first employee is looked up as the user types. The last
// argument picks the end of the range: true for the first employee here, false for the last in
// LastSearchChange.
void TFormkrit::FirstSearchChange()
{
    output::storeSearchedEmployee(*Formdata(), FirstSearch->text(), true);
}

void TFormkrit::LastSearchChange()
{
    output::storeSearchedEmployee(*Formdata(), LastSearch->text(), false);
}

// Writes one row with the span. A date that is not valid is left unset, but the row is still
// posted, so the set holds a record even for an incomplete span.
void TFormkrit::fillDates()
{
    const output::PeriodSpan span = output::companyPeriodSpan(*Formdata());
    makeRecords(CDS_Dates, {fieldDef("BeginDate", TFieldType::Date), fieldDef("EndDate", TFieldType::Date)});
    CDS_Dates.Append();
    if (span.begin.isValid())
        CDS_Dates.FieldByName(QStringLiteral("BeginDate")).SetAsDate(span.begin);
    if (span.end.isValid())
        CDS_Dates.FieldByName(QStringLiteral("EndDate")).SetAsDate(span.end);
    CDS_Dates.Post();
}

void TFormkrit::fillStelselInfo()
{
    makeRecords(CDS_StelselInfo, {fieldDef("StelselNaam", TFieldType::String, 50)});
    CDS_StelselInfo.Append();
    CDS_StelselInfo.FieldByName(QStringLiteral("StelselNaam")).SetAsString(MainForm()->Stelsel());
    CDS_StelselInfo.Post();
}

// Order matters: an edit still pending in the company record is posted before fillDates reads the
// span and before a report reads its ranges. Otherwise a choice made just before the click might
// not count.
void TFormkrit::GenerateClick()
{
    TFormdata& d = *Formdata();
    if (d.Tablemagt.Active() && d.Tablemagt.Editing())
        d.Tablemagt.Post();
    fillDates();
    // Closes the dates on each way out, including an exception from a report. An unknown
    // ReportKind falls through to the default and produces nothing.
    const sys::ScopeExit closeDates([this] { CDS_Dates.Close(); });
    switch (ReportKind) {
    case 1:
        mainSummary();
        break;
    case 2:
        employeeSummary();
        break;
    case 3:
        detailedReport();
        break;
    case 4:
        accountSummary();
        break;
    case 5:
        daysWorked();
        break;
    case 6:
        sickLeave();
        break;
    default:
        break;
    }
}

// The span is summarised before the form is built, and the totals are then put into its boxes.
// LedgerAccountType is global, so it is set anew here and in employeeSummary; a value left by the
// other report would give the wrong mode. This report also hides SpeedButton1, which
// employeeSummary leaves visible.
void TFormkrit::mainSummary()
{
    const output::ItemTotals totals = output::summariseSpan(*Formdata());
    LedgerAccountType = output::MainSummaryMode;
    TFormOpsom form(this);
    form.SpeedButton1->hide();
    form.Edit1->setText(output::totalText(totals.debit));
    form.Edit2->setText(output::totalText(totals.credit));
    form.exec();
}

void TFormkrit::employeeSummary()
{
    LedgerAccountType = output::EmployeeSummaryMode;
    TFormOpsom form(this);
    form.exec();
}

void TFormkrit::detailedReport()
{
    TFormdetail form(this);
    form.exec();
}

void TFormkrit::accountSummary()
{
    TFormdata& d = *Formdata();
    // Not used by name again, but it must stay a local variable: it covers both the summary and
    // form.exec(), so the grid shows the same employees that were summarised. With BKlok 10 and
    // EKlok 20, the filter is built on Nommer for 10 and 20.
    const output::RangeLimit limit(
        d.Table12, output::rangeFilter(QStringLiteral("Nommer"), d.Tablemagt.FieldByName(QStringLiteral("BKlok")).AsInteger(),
                                       d.Tablemagt.FieldByName(QStringLiteral("EKlok")).AsInteger()));
    const output::AccountSummary summary =
        output::summariseAccount(d, {UseOtherCheck->isChecked(), OtherLines->currentText()});
    // The record is made afresh for each run because TFormOpsomRek deletes it on closing. The same
    // heading goes into the record for printing and into the label for the screen.
    makeRecords(ClientDataSet1, {fieldDef("Rekopskrif", TFieldType::String, 80)});
    ClientDataSet1.Append();
    ClientDataSet1.FieldByName(QStringLiteral("Rekopskrif")).SetAsString(summary.heading);
    ClientDataSet1.Post();
    TFormOpsomRek form(ClientDataSet1, this);
    form.Label1->setText(output::accountTotalText(summary.total));
    form.HeadingLabel->setText(summary.heading);
    form.exec();
}

// The limit is set before the rows are filled, so the rows are drawn from the chosen employees.
// Both record sets are closed on return or on an exception, and since closeRows is declared after
// limit, they close before the limit ends.
void TFormkrit::daysWorked()
{
    TFormdata& d = *Formdata();
    const output::RangeLimit limit(
        d.Table12, output::rangeFilter(QStringLiteral("Nommer"), d.Tablemagt.FieldByName(QStringLiteral("BKlok")).AsInteger(),
                                       d.Tablemagt.FieldByName(QStringLiteral("EKlok")).AsInteger()));
    output::createDaysWorked(CDS_AantalDae);
    const sys::ScopeExit closeRows([this] {
        CDS_AantalDae.Close();
        CDS_StelselInfo.Close();
    });
    output::fillDaysWorked(d, CDS_AantalDae);
    fillStelselInfo();
    rpt::showPreview(output::daysWorkedReport(CDS_AantalDae, output::reportHeading(d, MainForm()->Stelsel())), dialogs(),
                     this);
}

// Here the limit goes on Table16 instead of the employee table, so that table has to be open
// first. Sick days are stored before the report is built, as the report is given the data module
// and not a separate set of rows.
void TFormkrit::sickLeave()
{
    TFormdata& d = *Formdata();
    if (!d.Table16.Active())
        d.Table16.Open();
    const output::RangeLimit limit(
        d.Table16, output::rangeFilter(QStringLiteral("Nommer"), d.Tablemagt.FieldByName(QStringLiteral("BKlok")).AsInteger(),
                                       d.Tablemagt.FieldByName(QStringLiteral("EKlok")).AsInteger()));
    const sys::ScopeExit closeInfo([this] { CDS_StelselInfo.Close(); });
    output::storeSickDays(d);
    fillStelselInfo();
    rpt::showPreview(output::sickLeaveReport(d, output::reportHeading(d, MainForm()->Stelsel())), dialogs(), this);
}
