/*
 * Shows the result of an account summary that was worked out beforehand: the span from the company
 * record, the employee rows of DataSource12, a heading and a total. Nothing is calculated here.
 * The caller sets HeadingLabel and Label1 after construction and runs the dialog while its own
 * limit on the employee table is in force. The heading record is shared with the caller:
 * PrintClick reads it, any number of times, and done removes it when the dialog ends.
 */
#include "TFormOpsomRek.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "output/period_reports.h"
#include "platform/report/preview_window.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

namespace {

// Binds to the company record, so the box follows that record instead of holding a copy. It is
// read-only because the amounts in the grid belong to the range they were worked out for; a change
// here would not work them out again.
TDBEdit* companyField(TDataSource* company, const char* field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(company);
    e->SetDataField(QLatin1String(field));
    e->SetReadOnly(true);
    e->setMaximumWidth(60);
    return e;
}

} // namespace

// Keeps a reference to the record set, not a copy, so the set must outlive the form. TFormkrit
// meets this by passing its own member to a form that is local to one method.
TFormOpsomRek::TFormOpsomRek(TClientDataSet& headingRecord, QWidget* parent) : QDialog(parent), heading(headingRecord)
{
    setWindowTitle(QStringLiteral("Opsomming per rekening"));
    TFormdata& d = *Formdata();
    auto* root = new QVBoxLayout(this);

    auto* span = new QGridLayout;
    FirstPeriod = companyField(&d.DataSource1, "BPeriode", this);
    LastPeriod = companyField(&d.DataSource1, "EPeriode", this);
    FirstEmployee = companyField(&d.DataSource1, "BKlok", this);
    LastEmployee = companyField(&d.DataSource1, "EKlok", this);
    Account = companyField(&d.DataSource1, "BRek", this);
    span->addWidget(new QLabel(QStringLiteral("Periode"), this), 0, 0);
    span->addWidget(FirstPeriod, 0, 1);
    span->addWidget(LastPeriod, 0, 2);
    span->addWidget(new QLabel(QStringLiteral("Werknemers"), this), 0, 3);
    span->addWidget(FirstEmployee, 0, 4);
    span->addWidget(LastEmployee, 0, 5);
    span->addWidget(new QLabel(QStringLiteral("Rekening"), this), 0, 6);
    span->addWidget(Account, 0, 7);
    span->setColumnStretch(8, 1);
    root->addLayout(span);
    HeadingLabel = new QLabel(this);
    // One bold copy of the label's font serves both the heading and, further down, the total
    // caption.
    QFont bold = HeadingLabel->font();
    bold.setBold(true);
    HeadingLabel->setFont(bold);
    root->addWidget(HeadingLabel);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetDataSource(&d.DataSource12);
    DBGrid1->SetColumns({{QStringLiteral("Nommer"), {}, 60, true},
                         {QStringLiteral("Van & voorletters"), {}, 200, true},
                         {QStringLiteral("ID nommer"), QStringLiteral("ID nommer"), 120, true},
                         {QStringLiteral("Verwysing"), {}, 140, true},
                         {QStringLiteral("Bedrag"), {}, 100, true}});
    DBGrid1->SetReadOnly(true);
    root->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    PrintButton = new QPushButton(QStringLiteral("Print"), this);
    bottom->addWidget(PrintButton);
    bottom->addStretch();
    TotalCaption = new QLabel(QStringLiteral("Totaal :"), this);
    TotalCaption->setFont(bold);
    Label1 = new QLabel(this);
    Label1->setFont(QFont(QStringLiteral("Monospace")));
    bottom->addWidget(TotalCaption);
    bottom->addWidget(Label1);
    DoneButton = new QPushButton(QStringLiteral("&Uitgang"), this);
    bottom->addWidget(DoneButton);
    root->addLayout(bottom);
    resize(720, 460);

    connect(PrintButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { PrintClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { close(); });
}

// The printed heading comes from the record, not from HeadingLabel. With a closed or empty set,
// text stays empty and the preview is still built.
void TFormOpsomRek::PrintClick()
{
    TFormdata& d = *Formdata();
    QString text;
    if (heading.Active() && !heading.IsEmpty()) {
        heading.First();
        text = heading.FieldByName(QStringLiteral("Rekopskrif")).AsString();
    }
    // The heading stays for another print from this form.
    rpt::showPreview(output::accountSummaryReport(d, output::reportHeading(d, MainForm()->Stelsel()), text), dialogs(),
                     this);
}

// Removes one record, the first, which is as many as accountSummary adds. A repeated call finds
// the set empty and does nothing.
void TFormOpsomRek::dropHeading()
{
    if (heading.Active() && !heading.IsEmpty()) {
        heading.First();
        heading.Delete();
    }
}

// The button, Escape and the window frame all arrive here, because QDialog turns each into
// reject() and then done(). Cleanup in the button's handler alone would miss the other two. The
// record goes before the base call ends exec().
void TFormOpsomRek::done(int result)
{
    runShowingErrors([this] { dropHeading(); });
    QDialog::done(result);
}
