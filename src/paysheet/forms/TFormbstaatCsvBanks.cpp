// The sub-tabs of the comma-separated payment and card files on the run screen's "Oorplasings"
// page; the files themselves are written by the output logic.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "output/csv_payment_files.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

#include "bank_page_controls.h"

namespace {

using bank_pages::box;
using bank_pages::button;
using bank_pages::module;
using bank_pages::paysheetSaved;

// A box with its note beside it.
QWidget* noted(QWidget* parent, QWidget* box, const QString& note)
{
    // The box arrives as a child of the page, but adding it to this layout makes it a child of the
    // row, so it is shown, moved and deleted with the row. Callers keep using their own member
    // pointer, which stays valid.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // Without the zero margins the box would be indented against the plain boxes in the same form.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(new QLabel(note, row));
    layout->addStretch(1);
    return row;
}

// Shared note for the file name rows of Nedbank, Procard and the eWallet Pro file. It is display
// text only and does not alter the name typed in the box.
const QString CsvExtension = QStringLiteral("The file extention must be .csv");

} // namespace

// Builds the PayAccSys, Nedbank, Procard and eWallet pages and connects their buttons.
// buildBankPages() calls it between the smart card and Windhoek pages. The module must be ready by
// then, because a field below is bound to one of its data sources.
void TFormbstaat::buildCsvPaymentPages(QTabWidget* pages)
{
    PayAccSysPage = new QWidget(pages);
    PayAccSysPage->setObjectName(QStringLiteral("PayAccSysPage"));
    addPage(pages, PayAccSysPage, QStringLiteral("PayAccSys"), QStringLiteral("PayAccSys"));
    auto* payRow = new QHBoxLayout(PayAccSysPage);
    auto* payForm = new QFormLayout;
    DateTimePicker7 = new QDateTimeEdit(sys::Clock::today(), PayAccSysPage);
    DateTimePicker7->setObjectName(QStringLiteral("DateTimePicker7"));
    DateTimePicker7->setCalendarPopup(true);
    DateTimePicker7->setFixedWidth(160);
    Edit50 = box(PayAccSysPage, "Edit50", QStringLiteral("January transfers"));
    Edit61 = box(PayAccSysPage, "Edit61", QStringLiteral("Salary / Wage"));
    Edit62 = box(PayAccSysPage, "Edit62", QStringLiteral("Edit19"));
    Edit63 = box(PayAccSysPage, "Edit63", QStringLiteral("PayAccSys.csv"));
    // Unlike the plain boxes around it, this one is bound to the field Verw20 of DataSource12. Its
    // value belongs to the record, so BitBtn17Click does not pass it among the box texts.
    Verw20Edit = new TDBEdit(PayAccSysPage);
    Verw20Edit->setObjectName(QStringLiteral("Verw20Edit"));
    Verw20Edit->SetDataSource(&module().DataSource12);
    Verw20Edit->SetDataField(QStringLiteral("Verw20"));
    Verw20Edit->setFixedWidth(240);
    payForm->addRow(QStringLiteral("Action date"), DateTimePicker7);
    payForm->addRow(QStringLiteral("Batch description"), Edit50);
    payForm->addRow(QStringLiteral("Employee Statement reference"), Edit61);
    payForm->addRow(QStringLiteral("Company Statement Reference"), Edit62);
    payForm->addRow(QStringLiteral("File name"), Edit63);
    payForm->addRow(QStringLiteral("Zimbabwe reference account"), Verw20Edit);
    auto* verwNote = new QLabel(
        QStringLiteral("Keep the field 'Zimbabwe Reference' empty unless required by the PayAcc system."),
        PayAccSysPage);
    payForm->addRow(QString(), verwNote);
    payRow->addLayout(payForm);
    auto* payButtons = new QVBoxLayout;
    BitBtn17 = button(PayAccSysPage, "BitBtn17", QStringLiteral("Create PayAccSys File"));
    payButtons->addWidget(BitBtn17);
    auto* payResults = new QFormLayout;
    // This page has its own pair of result boxes, filled by the callback in BitBtn17Click and not
    // by showBankTotals(). They are read-only so that the user cannot mistake them for input.
    Edit64 = box(PayAccSysPage, "Edit64", QString(), 120);
    Edit65 = box(PayAccSysPage, "Edit65", QString(), 120);
    for (QLineEdit* e : {Edit64, Edit65})
        e->setReadOnly(true);
    payResults->addRow(QStringLiteral("Number of transactions"), Edit64);
    payResults->addRow(QStringLiteral("Amount in cent"), Edit65);
    payButtons->addLayout(payResults);
    payButtons->addStretch(1);
    payRow->addSpacing(24);
    payRow->addLayout(payButtons);
    payRow->addStretch(1);

    NedbankPage = new QWidget(pages);
    NedbankPage->setObjectName(QStringLiteral("NedbankPage"));
    addPage(pages, NedbankPage, QStringLiteral("Nedbank CSV"), QStringLiteral("Nedbank CSV"));
    auto* nedColumn = new QVBoxLayout(NedbankPage);
    auto* nedForm = new QFormLayout;
    // An empty box has a meaning here: by the notes, the employee's name stands in for the company
    // description and the company's name for the employee description. The second box starts as
    // Salary, so its fallback applies only once the user clears it.
    Edit80 = box(NedbankPage, "Edit80", QString());
    Edit81 = box(NedbankPage, "Edit81", QStringLiteral("Salary"));
    Edit79 = box(NedbankPage, "Edit79", QStringLiteral("Nedbank.csv"));
    nedForm->addRow(QStringLiteral("Company bank statement description"),
                    noted(NedbankPage, Edit80,
                          QStringLiteral("If the description is empty, the name of the employee will be used.")));
    nedForm->addRow(QStringLiteral("Employee bank statement description"),
                    noted(NedbankPage, Edit81,
                          QStringLiteral("If the description is empty, the name of the company will be used.")));
    nedForm->addRow(QStringLiteral("File name"), noted(NedbankPage, Edit79, CsvExtension));
    nedColumn->addLayout(nedForm);
    BitBtn28 = button(NedbankPage, "BitBtn28", QStringLiteral("Create Nedbank CSV file"));
    nedColumn->addWidget(BitBtn28, 0, Qt::AlignLeft);
    nedColumn->addStretch(1);

    ProcardPage = new QWidget(pages);
    ProcardPage->setObjectName(QStringLiteral("ProcardPage"));
    addPage(pages, ProcardPage, QStringLiteral("Procard"), QStringLiteral("Procard"));
    auto* proColumn = new QVBoxLayout(ProcardPage);
    auto* proForm = new QFormLayout;
    // Both Procard buttons work from these two boxes, so the description and file name must be set
    // for the file about to be made before either button is clicked.
    Edit82 = box(ProcardPage, "Edit82", QString());
    Edit83 = box(ProcardPage, "Edit83", QStringLiteral("WagesJul14.csv"));
    proForm->addRow(QStringLiteral("Employee bank statement description"),
                    noted(ProcardPage, Edit82,
                          QStringLiteral("If the description is empty, the name of the company will be used.")));
    proForm->addRow(QStringLiteral("File name"), noted(ProcardPage, Edit83, CsvExtension));
    proColumn->addLayout(proForm);
    auto* proButtons = new QHBoxLayout;
    Button10 = button(ProcardPage, "Button10", QStringLiteral("Create Procard Payroll File"));
    Button11 = button(ProcardPage, "Button11", QStringLiteral("Create Procard Holder File"));
    proButtons->addWidget(Button10);
    proButtons->addWidget(Button11);
    proButtons->addStretch(1);
    proColumn->addLayout(proButtons);
    proColumn->addStretch(1);

    // Two exports share this page. The fields above Button12 belong to the Pro file and those
    // between the two buttons to the payment file, yet walletBoxes() hands the whole set to both.
    EwalletPage = new QWidget(pages);
    EwalletPage->setObjectName(QStringLiteral("EwalletPage"));
    addPage(pages, EwalletPage, QStringLiteral("eWallet"), QStringLiteral("eWallet"));
    auto* walletColumn = new QVBoxLayout(EwalletPage);
    auto* walletForm = new QFormLayout;
    ComboBox6 = new QComboBox(EwalletPage);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox6->addItems({QStringLiteral("Y"), QStringLiteral("N")});
    // Clears the selection that Qt makes when the first item is added. Without this the page would
    // start on Y, and a choice nobody made would reach the export; now the text is empty until the
    // user picks one.
    ComboBox6->setCurrentIndex(-1);
    ComboBox6->setFixedWidth(60);
    Edit85 = box(EwalletPage, "Edit85", QStringLiteral("1234567890"));
    Edit84 = box(EwalletPage, "Edit84", QStringLiteral("ProFile.csv"));
    walletForm->addRow(QStringLiteral("Pay to Cellphone"), ComboBox6);
    walletForm->addRow(QStringLiteral("Pin Mailer Number"), Edit85);
    walletForm->addRow(QStringLiteral("Pro File name"), noted(EwalletPage, Edit84, CsvExtension));
    walletForm->addRow(QString(),
                       new QLabel(QStringLiteral("Pin number for cellphone = Bank Account number = card number"),
                                  EwalletPage));
    Button12 = button(EwalletPage, "Button12", QStringLiteral("eWallet Create Pro File"));
    // The empty label keeps the button in the field column, under the boxes it belongs to.
    walletForm->addRow(QString(), Button12);
    // Company and recipient references start empty: they reach the bank and the statements.
    Edit86 = box(EwalletPage, "Edit86", QStringLiteral("WagesJul14.csv"));
    Edit87 = box(EwalletPage, "Edit87", QString());
    Edit88 = box(EwalletPage, "Edit88", QString());
    Edit89 = box(EwalletPage, "Edit89", QString());
    walletForm->addRow(QStringLiteral("Payment File name"), Edit86);
    walletForm->addRow(QStringLiteral("Company Reference"), Edit87);
    walletForm->addRow(QStringLiteral("Recipient Reference"), Edit88);
    walletForm->addRow(QStringLiteral("Subject"), Edit89);
    Button13 = button(EwalletPage, "Button13", QStringLiteral("Payment File"));
    walletForm->addRow(QString(), Button13);
    walletColumn->addLayout(walletForm);
    walletColumn->addStretch(1);

    // All senders here are push buttons, so the clicked signal is fixed and only the handler
    // varies. Each handler runs inside guarded(), and the connection ends with the form.
    const auto wire = [this](QPushButton* sender, void (TFormbstaat::*handler)()) {
        connect(sender, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    wire(BitBtn17, &TFormbstaat::BitBtn17Click);
    wire(BitBtn28, &TFormbstaat::BitBtn28Click);
    wire(Button10, &TFormbstaat::Button10Click);
    wire(Button11, &TFormbstaat::Button11Click);
    wire(Button12, &TFormbstaat::Button12Click);
    wire(Button13, &TFormbstaat::Button13Click);
}

namespace {

// Matched by position: cellphone choice, pin mailer number, Pro file name, payment file name,
// company reference, recipient reference. Edit85 comes before Edit84, so sorting by number would
// swap the pin mailer number and the file name without a compile error. As a free function it
// takes the form as an argument and reads its members directly.
output::EwalletBoxes walletBoxes(const TFormbstaat& s)
{
    return {s.ComboBox6->currentText(), s.Edit85->text(), s.Edit84->text(),
            s.Edit86->text(),           s.Edit87->text(), s.Edit88->text()};
}

} // namespace

void TFormbstaat::BitBtn17Click()
{
    if (paysheetSaved())
        output::createPayAccSysFile(module(), {Edit50->text(), Edit61->text(), Edit62->text(), Edit63->text()},
                                    payrollFolder(), dialogs(), [this](int count, const QString& cents) {
                                        // The count is turned into text here, while the cents
                                        // arrive as text already and are shown unchanged.
                                        Edit64->setText(QString::number(count));
                                        Edit65->setText(cents);
                                    });
}

// The order is company description, employee description, file name, so Edit79 comes last despite
// its lower number.
void TFormbstaat::BitBtn28Click()
{
    if (paysheetSaved())
        output::createNedbankFile(module(), {Edit80->text(), Edit81->text(), Edit79->text()}, payrollFolder(),
                                  dialogs());
}

void TFormbstaat::Button10Click()
{
    if (paysheetSaved())
        output::createProcardPayrollFile(module(), {Edit82->text(), Edit83->text()}, payrollFolder(), dialogs());
}

// Passes the same two boxes as Button10Click; only the output function differs, which writes the
// holder file instead of the payroll file.
void TFormbstaat::Button11Click()
{
    if (paysheetSaved())
        output::createProcardHolderFile(module(), {Edit82->text(), Edit83->text()}, payrollFolder(), dialogs());
}

void TFormbstaat::Button12Click()
{
    if (paysheetSaved())
        output::createEwalletProFile(module(), walletBoxes(*this), payrollFolder(), dialogs());
}

// Besides the boxes, the payment file gets today's date, which the Pro file does not. The date is
// read at the click, so a form left open past midnight uses the new day.
void TFormbstaat::Button13Click()
{
    if (paysheetSaved())
        output::createEwalletPaymentFile(module(), walletBoxes(*this), payrollFolder(), dialogs(),
                                         sys::Clock::today());
}
