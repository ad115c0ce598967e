/*
 * Builds the print options dialog in code and carries its choices to three places. The range boxes
 * are bound to the company record and edit it directly; the tick boxes and pay groups go into the
 * caller's options record on Accept; the lasting settings are read from the payroll folder at the
 * start and written back whenever the dialog closes. Accept fills the options record first and
 * then closes through done, which does the saving.
 */
#include "TBSOpsies.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "data/formdata.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"

namespace {

// Walks the whole table and leaves it open and past its last row. The sort compares character
// codes, so capitals come before small letters: "Z" precedes "a".
QStringList workGroups(TFormdata& d)
{
    TTable& groups = d.Table26;
    if (!groups.Active())
        groups.Open();
    QStringList names;
    for (groups.First(); !groups.Eof(); groups.Next())
        names << groups.FieldByName(QStringLiteral("Werkspan")).AsString();
    std::sort(names.begin(), names.end());
    return names;
}

// Ties a fixed list of choices to one field of the company record. The parent widget owns the box.
TDBComboBox* groupBox(TDataSource* company, const char* field, const QStringList& items, QWidget* parent)
{
    auto* c = new TDBComboBox(parent);
    c->SetItems(items);
    c->SetDataSource(company);
    c->SetDataField(QLatin1String(field));
    c->setMinimumWidth(180);
    return c;
}

// Two sources meet here: the key of the chosen list row belongs to the company field, while the
// shown fields, separated by semicolons, are what the user sees in the list.
TDBLookupComboBox* lookup(TDataSource* company, const char* field, TDataSource* list, const char* key,
                          const char* shown, QWidget* parent)
{
    auto* c = new TDBLookupComboBox(parent);
    c->SetDataSource(company);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(list);
    c->SetKeyField(QLatin1String(key));
    c->SetListField(QLatin1String(shown));
    c->setMinimumWidth(180);
    return c;
}

} // namespace

// Keeps a reference to the options record, so the caller's record must outlive the dialog. The
// form data must exist already, as its pointer is used without a test.
TBSOpsies::TBSOpsies(TClientDataSet& optionsRecord, QWidget* parent) : QDialog(parent), options(optionsRecord)
{
    setWindowTitle(QStringLiteral("Options"));
    TFormdata& d = *Formdata();
    // Opened before any control is bound to them or the work groups are read. The dialog does not
    // close them again.
    for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table26, &d.Table29})
        if (!t->Active())
            t->Open();
    // The folder of the company table is where the settings are read below and written in done, so
    // both use the same payroll.
    payrollFolder = d.Tablemagt.DatabaseName();
    TDataSource* company = &d.DataSource1;

    auto* root = new QVBoxLayout(this);
    auto* ranges = new QHBoxLayout;
    auto* workGroupBox = new QGroupBox(QStringLiteral("Workgroup"), this);
    auto* wg = new QFormLayout(workGroupBox);
    // Read once and shared, so the From and to boxes offer the same names.
    const QStringList groups = workGroups(d);
    FirstWorkGroup = groupBox(company, "BWspan", groups, workGroupBox);
    LastWorkGroup = groupBox(company, "EWspan", groups, workGroupBox);
    wg->addRow(QStringLiteral("From"), FirstWorkGroup);
    wg->addRow(QStringLiteral("to"), LastWorkGroup);
    ranges->addWidget(workGroupBox);
    auto* employeeBox = new QGroupBox(QStringLiteral("Employee"), this);
    auto* em = new QFormLayout(employeeBox);
    FirstEmployee = lookup(company, "BKlok", &d.DataSource29, "Nommer", "Nommer;Naam", employeeBox);
    LastEmployee = lookup(company, "EKlok", &d.DataSource29, "Nommer", "Nommer;Naam", employeeBox);
    em->addRow(QStringLiteral("From"), FirstEmployee);
    em->addRow(QStringLiteral("to"), LastEmployee);
    ranges->addWidget(employeeBox);
    root->addLayout(ranges);

    PeriodGroup = new QGroupBox(QStringLiteral("Period"), this);
    auto* pg = new QHBoxLayout(PeriodGroup);
    // Shows the company's current period without letting the user change it; done reads the same
    // field for the period dates.
    PeriodBox = lookup(company, "Periode", &d.DataSource6, "Periodenr", "Periodenr;Begindatum;Einddatum", PeriodGroup);
    PeriodBox->setEnabled(false);
    PeriodBox->setStyleSheet(QStringLiteral("background-color: silver"));
    pg->addWidget(PeriodBox);
    pg->addWidget(new QLabel(QStringLiteral("Only current period envelopes are printed here"), PeriodGroup), 1);
    root->addWidget(PeriodGroup);

    // Not for the user here; its values are kept all the same.
    PaySheetTypeGroup = new QGroupBox(QStringLiteral("Pay sheet type"), this);
    auto* pt = new QFormLayout(PaySheetTypeGroup);
    PaySheetType = groupBox(company, "Koevert",
                            {"A5 Loonkoevert", "A5 Teksstaat", "A4 Loonkoevert", "A4 Loonstaat", "A4 Betaalstaat",
                             "URB Formaat", "A6 Teksstaat", "2Koeverte op A4", "A4 Stoorkoevert", "A5 Ure Koevert"},
                            PaySheetTypeGroup);
    pt->addRow(PaySheetType);
    A5BalancesCheck = new QCheckBox(QStringLiteral("Print A5 Text State Balances"), PaySheetTypeGroup);
    pt->addRow(A5BalancesCheck);
    SpacingEdit = new QLineEdit(PaySheetTypeGroup);
    pt->addRow(SpacingEdit);
    PaySheetTypeGroup->hide();
    // Hidden but not idle: its state is loaded from the settings and written back, so removing it
    // would lose the stored choice.
    DirectPrintCheck = new QCheckBox(QStringLiteral("Print directly to printer"), this);
    DirectPrintCheck->hide();

    auto* flags = new QGroupBox(this);
    auto* fl = new QVBoxLayout(flags);
    SignatureCheck = new QCheckBox(QStringLiteral("Delete signature on A4 payslip"), flags);
    NetOnTopCheck = new QCheckBox(QStringLiteral("Delete Net Earning on top - 2 Payslips/A4"), flags);
    TaxUifCheck = new QCheckBox(QStringLiteral("Do not show Tax+UIF JTD values"), flags);
    // The user cannot change this one here, yet the stored value still reaches the options record
    // on Accept and is saved again on closing.
    TaxUifCheck->hide();
    LeaveCheck = new QCheckBox(QStringLiteral("Do not show avl leave"), flags);
    for (QCheckBox* c : {SignatureCheck, NetOnTopCheck, TaxUifCheck, LeaveCheck})
        fl->addWidget(c);
    auto* note = new QLabel(
        QStringLiteral("To change which Balances are printed. Go to Setup + Opstelling + Payslip Printing. "), flags);
    note->setWordWrap(true);
    fl->addWidget(note);
    root->addWidget(flags);

    auto* payGroups = new QGroupBox(this);
    auto* pgf = new QFormLayout(payGroups);
    UsePayGroupsCheck = new QCheckBox(QStringLiteral("Also use pay groups"), payGroups);
    pgf->addRow(UsePayGroupsCheck);
    StartPayGroupEdit = new QLineEdit(payGroups);
    EndPayGroupEdit = new QLineEdit(payGroups);
    pgf->addRow(QStringLiteral("Start payment group"), StartPayGroupEdit);
    pgf->addRow(QStringLiteral("End of payment group"), EndPayGroupEdit);
    root->addWidget(payGroups);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AcceptButton = new QPushButton(QStringLiteral("Accept"), this);
    AcceptButton->setDefault(true);
    buttons->addWidget(AcceptButton);
    root->addLayout(buttons);

    // The clicked signal comes from the user and not from setChecked, so the boxes need the
    // explicit call at the end of this constructor for their first state.
    connect(UsePayGroupsCheck, &QCheckBox::clicked, this, [this] { UsePayGroupsClick(); });
    // An exception must not escape into Qt's event loop, so errors are shown from inside the
    // handler.
    connect(AcceptButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { AcceptClick(); }); });

    // Reset at the start and filled only by Accept, so a dialog closed another way does not leave
    // this visit's choices in the record.
    output::resetOptionsRecord(options);
    // The leave and pay group ticks are not among the values restored here, so both start unticked
    // each time.
    const output::PrintOptionSettings s = output::readPrintOptions(payrollFolder);
    DirectPrintCheck->setChecked(s.directToPrinter);
    A5BalancesCheck->setChecked(s.a5Balances);
    SignatureCheck->setChecked(s.deleteSignature);
    NetOnTopCheck->setChecked(s.deleteNetOnTop);
    TaxUifCheck->setChecked(s.noTaxUifToDate);
    SpacingEdit->setText(s.twoOnA4Spacing);
    setPayGroupBoxes(false);
}

// Clears the texts in both directions: ticking, unticking and ticking again gives empty boxes, not
// the earlier entries. Grey marks them as unavailable.
void TBSOpsies::setPayGroupBoxes(bool enabled)
{
    for (QLineEdit* e : {StartPayGroupEdit, EndPayGroupEdit}) {
        e->clear();
        e->setEnabled(enabled);
        e->setStyleSheet(enabled ? QStringLiteral("background-color: white") : QStringLiteral("background-color: silver"));
    }
}

void TBSOpsies::UsePayGroupsClick() { setPayGroupBoxes(UsePayGroupsCheck->isChecked()); }

void TBSOpsies::AcceptClick()
{
    // The values in braces are matched by position, so their order must follow the fields of the
    // settings types. The leave tick is handed over here and is not part of what done saves.
    output::fillOptionsRecord(options,
                              {SignatureCheck->isChecked(), NetOnTopCheck->isChecked(), TaxUifCheck->isChecked(),
                               LeaveCheck->isChecked()},
                              {UsePayGroupsCheck->isChecked(), StartPayGroupEdit->text(), EndPayGroupEdit->text()});
    // Reached only when the record was filled; an exception above skips it and the dialog stays
    // open. It leads on to done.
    accept();
}

// Qt comes here for Accept as well as for Escape and the window's close button, so the settings
// are saved even when the dialog is cancelled.
void TBSOpsies::done(int result)
{
    // A failure to save is shown and the dialog still closes, because the base call stands
    // outside. An error in the first step skips the period dates.
    runShowingErrors([this] {
        output::writePrintOptions(payrollFolder,
                                  {DirectPrintCheck->isChecked(), A5BalancesCheck->isChecked(),
                                   SignatureCheck->isChecked(), NetOnTopCheck->isChecked(), TaxUifCheck->isChecked(),
                                   SpacingEdit->text()},
                                  {UsePayGroupsCheck->isChecked(), StartPayGroupEdit->text(), EndPayGroupEdit->text()});
        TFormdata& d = *Formdata();
        // Takes the period from the company record as it stands at closing.
        output::storePeriodDates(d, d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsInteger());
    });
    QDialog::done(result);
}
