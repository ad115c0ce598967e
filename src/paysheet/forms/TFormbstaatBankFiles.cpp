// The sub-tabs "Standard BankDomestic", "ABSA Bank - Cashfocus", "Capitec Bank" and "Smart Card"
// of the run screen's "Oorplasings" page and their buttons; the files are the output logic's.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "output/capitec_file.h"
#include "output/cashfocus_file.h"
#include "output/domestic_file.h"
#include "output/smart_card.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"
#include "platform/ui/progress_form.h"

#include "bank_page_controls.h"

namespace {

using bank_pages::box;
using bank_pages::button;
using bank_pages::module;
using bank_pages::paysheetSaved;

// Builds a tool button owned by parent, with name as its object name rather than its caption.
// Leaving out hint passes an empty string, which gives the button no tooltip, as SpeedButton55
// does.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint = QString())
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

// A box's row with its note beside it.
QHBoxLayout* noted(QWidget* box, const QString& note, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    // An empty note adds no label, so the row then holds just the box and the stretch.
    if (!note.isEmpty())
        row->addWidget(new QLabel(note, parent));
    // The stretch takes the spare width, which keeps the note right beside its box instead of
    // drifting to the far edge.
    row->addStretch(1);
    return row;
}

} // namespace

// Creates the page's boxes, lays them out in a form on the left and puts the button with its two
// result boxes on the right. The boxes are kept in members because domesticBoxes() reads them back
// when BitBtn7 is clicked; the texts given here are just starting values the user can overwrite.
void TFormbstaat::buildDomesticPage(QTabWidget* pages)
{
    DomesticPage = new QWidget(pages);
    DomesticPage->setObjectName(QStringLiteral("DomesticPage"));
    addPage(pages, DomesticPage, QStringLiteral("Standard BankDomestic"), QStringLiteral("Standard BankDomestic"));
    auto* row = new QHBoxLayout(DomesticPage);
    auto* form = new QFormLayout;
    // The action date starts at midnight of the current day as sys::Clock reports it.
    // domesticBoxes() takes just the date part, so the time never reaches the file logic.
    DateTimePicker10 = new QDateTimeEdit(sys::Clock::today().startOfDay(), DomesticPage);
    DateTimePicker10->setObjectName(QStringLiteral("DateTimePicker10"));
    DateTimePicker10->setCalendarPopup(true);
    DateTimePicker10->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    Edit68 = box(DomesticPage, "Edit68", QStringLiteral("January transfers"), 240);
    Edit69 = box(DomesticPage, "Edit69", QStringLiteral("Salary / Wage"), 240);
    Edit70 = box(DomesticPage, "Edit70", QString(), 240);
    Edit71 = box(DomesticPage, "Edit71", QStringLiteral("Domestic.txt"), 240);
    Edit74 = box(DomesticPage, "Edit74", QStringLiteral("ABCD"), 60);
    Edit75 = box(DomesticPage, "Edit75", QStringLiteral("01"), 40);
    Edit76 = box(DomesticPage, "Edit76", QStringLiteral("01"), 40);
    ComboBox1 = new QComboBox(DomesticPage);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("TEST"), QStringLiteral("LIVE")});
    // Adding items to an empty combo box selects the first one, so the index is reset afterwards.
    // The box then starts with neither TEST nor LIVE chosen, and currentText() is an empty string
    // until the user picks one.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setFixedWidth(100);
    Edit77 = box(DomesticPage, "Edit77", QStringLiteral("1"), 40);
    ComboBox5 = new QComboBox(DomesticPage);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->setEditable(true);
    ComboBox5->addItems({QStringLiteral(" "), QStringLiteral("Y")});
    // The box is editable and addItems() has just selected the single space, so the text is
    // cleared after the items are added. The starting value is therefore an empty string, which
    // differs from the " " entry in the list.
    ComboBox5->setEditText(QString());
    ComboBox5->setFixedWidth(60);
    Edit78 = box(DomesticPage, "Edit78", QStringLiteral("1"), 40);
    form->addRow(QStringLiteral("Action date"), DateTimePicker10);
    form->addRow(QStringLiteral("Batch description"), Edit68);
    form->addRow(QStringLiteral("Employee Statement reference"), Edit69);
    form->addRow(QStringLiteral("Company Statement Reference"), Edit70);
    form->addRow(QStringLiteral("File name"), Edit71);
    form->addRow(QStringLiteral("Company Code"),
                 noted(Edit74, QStringLiteral("Only 4 characters - compalsary"), DomesticPage));
    form->addRow(QStringLiteral("Entry Class"), noted(Edit75, QStringLiteral("Only 2 digits - compalsary"), DomesticPage));
    form->addRow(QStringLiteral("Batch number"), Edit76);
    form->addRow(QStringLiteral("TEST / LIVE"), ComboBox1);
    form->addRow(QStringLiteral("Payment method"), Edit77);
    form->addRow(QStringLiteral("RTGS indicator"), noted(ComboBox5, QStringLiteral("Y or Space"), DomesticPage));
    form->addRow(QStringLiteral("Account Type"), Edit78);
    row->addLayout(form);

    auto* side = new QVBoxLayout;
    BitBtn7 = button(DomesticPage, "BitBtn7", QStringLiteral("Create Domestic file"));
    side->addWidget(BitBtn7);
    auto* results = new QFormLayout;
    Edit72 = box(DomesticPage, "Edit72", QString(), 120);
    Edit73 = box(DomesticPage, "Edit73", QString(), 120);
    // Read-only stops typing but not setText(), so the callback in BitBtn7Click() can still fill
    // in the number of transactions and the amount.
    for (QLineEdit* e : {Edit72, Edit73})
        e->setReadOnly(true);
    results->addRow(QStringLiteral("Number of transactions"), Edit72);
    results->addRow(QStringLiteral("Amount in cent"), Edit73);
    side->addLayout(results);
    side->addStretch(1);
    row->addSpacing(24);
    row->addLayout(side);
    row->addStretch(1);
    // The form is the context object of the connection, so Qt drops the connection when the form
    // is destroyed and the captured this cannot outlive it. The click handler runs inside
    // guarded(), as do the other buttons' handlers on these pages.
    connect(BitBtn7, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn7Click(); }); });
}

// Edit11 and LeerEdit serve both file buttons, BitBtn24 and BitBtn8. The three check buttons read
// Edit11 alone and write their lines to Memo2, so they have no use for the file name.
void TFormbstaat::buildCashfocusPage(QTabWidget* pages)
{
    CashfocusPage = new QWidget(pages);
    CashfocusPage->setObjectName(QStringLiteral("CashfocusPage"));
    CashfocusPage->setToolTip(QStringLiteral("Elektroniese bank oorplasings via Cashfocus"));
    addPage(pages, CashfocusPage, QStringLiteral("ABSA Bank - Cashfocus"), QStringLiteral("ABSA Bank - Cashfocus"));
    auto* column = new QVBoxLayout(CashfocusPage);
    auto* form = new QFormLayout;
    Edit11 = box(CashfocusPage, "Edit11", QString(), 240);
    LeerEdit = box(CashfocusPage, "LeerEdit", QString(), 240);
    form->addRow(QStringLiteral("Bankstaat beskrywing"), Edit11);
    // The escape takes exactly four hex digits, so the "e" that follows it stays an ordinary
    // letter and the label does not depend on the encoding of the source file.
    form->addRow(QStringLiteral("L\u00eaer naam"), LeerEdit);
    column->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BitBtn24 = button(CashfocusPage, "BitBtn24", QStringLiteral("Create Cashfocus file"));
    BitBtn8 = button(CashfocusPage, "BitBtn8", QStringLiteral("Business Integrator Online"));
    SpeedButton5 = toolButton(CashfocusPage, "SpeedButton5", QStringLiteral("CheckA"),
                              QStringLiteral("Write to memo and not to file"));
    SpeedButton19 =
        toolButton(CashfocusPage, "SpeedButton19", QStringLiteral("CheckC"), QStringLiteral("Check current employee"));
    ButtonX = button(CashfocusPage, "ButtonX", QStringLiteral("CheckD"));
    buttons->addWidget(BitBtn24);
    buttons->addWidget(BitBtn8);
    buttons->addWidget(SpeedButton5);
    buttons->addWidget(SpeedButton19);
    buttons->addWidget(ButtonX);
    buttons->addStretch(1);
    column->addLayout(buttons);
    ProgressBar3 = new TProgressBar(CashfocusPage);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    // The bar stays out of sight until SpeedButton5Click() sets its range and shows it; the other
    // buttons on the page do not use it.
    ProgressBar3->hide();
    column->addWidget(ProgressBar3);
    Memo2 = new QPlainTextEdit(CashfocusPage);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    QFont fixed(QStringLiteral("Courier New"));
    // The style hint makes Qt look for another monospaced font where Courier New is not installed.
    // Together with the switched-off wrapping below, this keeps character positions lined up from
    // one line to the next.
    fixed.setStyleHint(QFont::Monospace);
    Memo2->setFont(fixed);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The stretch factor of 1 gives the memo the spare height of the page, while the form and the
    // buttons above keep their natural size.
    column->addWidget(Memo2, 1);
    connect(BitBtn24, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn24Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn8Click(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton5Click(); }); });
    connect(SpeedButton19, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton19Click(); }); });
    connect(ButtonX, &QPushButton::clicked, this, [this] { guarded([this] { ButtonXClick(); }); });
}

// Uses slots 3 and 4 of the form's DateTimePickers array, so these two indexes must stay the same
// here and in capitecBoxes().
void TFormbstaat::buildCapitecPage(QTabWidget* pages)
{
    CapitecPage = new QWidget(pages);
    CapitecPage->setObjectName(QStringLiteral("CapitecPage"));
    addPage(pages, CapitecPage, QStringLiteral("Capitec Bank"), QStringLiteral("Capitec Bank"));
    auto* column = new QVBoxLayout(CapitecPage);
    auto* form = new QFormLayout;
    DateTimePickers[3] = new QDateTimeEdit(CapitecPage);
    // The send date shows hours, minutes and seconds because capitecBoxes() passes on its full
    // date and time. From the action date in slot 4 it takes the date alone.
    DateTimePickers[3]->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    DateTimePickers[4] = new QDateTimeEdit(CapitecPage);
    DateTimePickers[4]->setCalendarPopup(true);
    Edit45 = box(CapitecPage, "Edit45", QStringLiteral("1"), 80);
    Edit46 = box(CapitecPage, "Edit46", QStringLiteral("SALARY"), 240);
    Edit48 = box(CapitecPage, "Edit48", QStringLiteral("MAY SALARIES"), 240);
    Edit49 = box(CapitecPage, "Edit49", QStringLiteral("Capitec.txt"), 240);
    form->addRow(QStringLiteral("File send date :"), DateTimePickers[3]);
    form->addRow(QStringLiteral("Action date :"), DateTimePickers[4]);
    form->addRow(QStringLiteral("File cycle number :"),
                 noted(Edit45, QStringLiteral("Ascending, file submission sequential cycle number starting with 1"),
                       CapitecPage));
    form->addRow(QStringLiteral("Description worker statement :"), Edit46);
    form->addRow(QStringLiteral("Employer Reference :"), Edit48);
    form->addRow(QStringLiteral("File name :"), Edit49);
    column->addLayout(form);
    SpeedButton55 = toolButton(CapitecPage, "SpeedButton55", QStringLiteral("Create Capitec Import file"));
    column->addWidget(SpeedButton55);
    column->addStretch(1);
    connect(SpeedButton55, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton55Click(); }); });
}

// Builds two inner tabs: one where wallets are chosen per deduction line for an employee, and one
// that exports the file. The wallet boxes are bound to table fields, so a choice is stored through
// the data source and not read from the widgets by BitBtn26Click().
void TFormbstaat::buildSmartCardPage(QTabWidget* pages)
{
    SmartCardPage = new QWidget(pages);
    SmartCardPage->setObjectName(QStringLiteral("SmartCardPage"));
    addPage(pages, SmartCardPage, QStringLiteral("Smart Card"), QStringLiteral("Smart Card"));
    auto* outer = new QVBoxLayout(SmartCardPage);
    auto* tabs = new QTabWidget(SmartCardPage);
    tabs->setObjectName(QStringLiteral("SmartCardPages"));
    outer->addWidget(tabs);

    auto* setup = new QWidget(tabs);
    setup->setObjectName(QStringLiteral("WalletSetupPage"));
    tabs->addTab(setup, QStringLiteral("Wallet setup"));
    auto* setupColumn = new QVBoxLayout(setup);
    auto* who = new QFormLayout;
    // Makes a read-only box bound to one field of DataSource12. It takes the object name
    // separately from the field name, so "Volle voorname" can be shown by a widget called
    // WalletNames. The lambda captures by reference, which is fine because it is used only within
    // this method.
    const auto employeeField = [&](const QString& field, const char* name, int width) {
        auto* e = new TDBEdit(setup);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&module().DataSource12);
        e->SetDataField(field);
        e->SetReadOnly(true);
        e->setFixedWidth(width);
        return e;
    };
    who->addRow(QStringLiteral("Nommer"), employeeField(QStringLiteral("Nommer"), "WalletNommer", 80));
    who->addRow(QStringLiteral("Volle voorname"), employeeField(QStringLiteral("Volle voorname"), "WalletNames", 260));
    who->addRow(QStringLiteral("Handelsnaam"), employeeField(QStringLiteral("Handelsnaam"), "WalletTradeName", 260));
    setupColumn->addLayout(who);
    auto* lines = new QFormLayout;
    // The empty first entry matters because the lists below accept nothing but listed items:
    // without it, a deduction line that has a wallet could not be set back to none.
    QStringList choices{QString()};
    choices << output::walletNames();
    // Lines count from 1, as their captions do, while WalletBoxes counts from 0. WalletBoxes must
    // have room for output::WalletLines entries.
    for (int k = 1; k <= output::WalletLines; ++k) {
        auto* list = new TDBComboBox(setup);
        list->setObjectName(QStringLiteral("WalletBox%1").arg(k));
        list->SetItems(choices);
        list->SetStyle(TDBComboBox::csDropDownList);
        list->SetDataSource(&module().DataSource12);
        list->SetDataField(QStringLiteral("Verw%1").arg(10 + k));
        list->setFixedWidth(200);
        WalletBoxes[size_t(k - 1)] = list;
        lines->addRow(QStringLiteral("Deduction %1").arg(k), list);
    }
    setupColumn->addLayout(lines);
    auto* controls = new QHBoxLayout;
    WalletNavigator = new TDBNavigator(setup);
    WalletNavigator->setObjectName(QStringLiteral("WalletNavigator"));
    // The navigator moves through DataSource16, whereas the name boxes and wallet lists above show
    // the record of DataSource12. Only the previous and next buttons are offered, so records
    // cannot be added or deleted from here.
    WalletNavigator->SetDataSource(&module().DataSource16);
    WalletNavigator->SetVisibleButtons({TDBNavigator::nbPrior, TDBNavigator::nbNext});
    BitBtn26 = button(setup, "BitBtn26", QStringLiteral("Transfer current setup to all employees"));
    controls->addWidget(WalletNavigator);
    controls->addWidget(BitBtn26);
    controls->addStretch(1);
    setupColumn->addLayout(controls);
    setupColumn->addStretch(1);

    auto* exportPage = new QWidget(tabs);
    exportPage->setObjectName(QStringLiteral("SmartCardExportPage"));
    tabs->addTab(exportPage, QStringLiteral("Export"));
    auto* exportColumn = new QVBoxLayout(exportPage);
    auto* exportForm = new QFormLayout;
    Edit17 = box(exportPage, "Edit17", QStringLiteral("SmartCard"), 240);
    // The extension is for display only: it is held in a local variable, cannot be edited, and
    // BitBtn27Click() passes on just the name from Edit17.
    auto* extension = new QLineEdit(QStringLiteral("csv"), exportPage);
    extension->setReadOnly(true);
    extension->setFixedWidth(60);
    exportForm->addRow(QStringLiteral("Filename"), Edit17);
    exportForm->addRow(QStringLiteral("File extension"), extension);
    exportColumn->addLayout(exportForm);
    BitBtn27 = button(exportPage, "BitBtn27", QStringLiteral("Create Smart Card export file"));
    exportColumn->addWidget(BitBtn27, 0, Qt::AlignLeft);
    exportColumn->addStretch(1);
    connect(BitBtn26, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn26Click(); }); });
    connect(BitBtn27, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn27Click(); }); });
}

// Takes a snapshot of the page's boxes as they stand at the click. The values are matched to the
// fields of DomesticBoxes by position, and nearly all are strings, so swapping two of them would
// still compile but put a text in the wrong place. Nothing is checked or trimmed here.
output::DomesticBoxes TFormbstaat::domesticBoxes() const
{
    return {DateTimePicker10->date(), Edit68->text(), Edit69->text(),          Edit70->text(),
            Edit71->text(),           Edit74->text(), Edit75->text(),          Edit76->text(),
            ComboBox1->currentText(), Edit77->text(), ComboBox5->currentText(), Edit78->text()};
}

// Positional like domesticBoxes(): the order must follow the fields of CapitecBoxes. The first
// value keeps its time of day, the second is a plain date, and the cycle number is passed on as
// the text typed.
output::CapitecBoxes TFormbstaat::capitecBoxes() const
{
    return {DateTimePickers[3]->dateTime(), DateTimePickers[4]->date(), Edit45->text(), Edit46->text(),
            Edit48->text(),                 Edit49->text()};
}

// Does nothing unless paysheetSaved() returns true, a condition the other button handlers here
// share. The lambda receives the totals from createDomesticFile(); the amount arrives as ready
// text and is shown unchanged. If the lambda is not called, the two boxes keep the figures of an
// earlier run.
void TFormbstaat::BitBtn7Click()
{
    if (paysheetSaved())
        output::createDomesticFile(module(), domesticBoxes(), payrollFolder(), dialogs(),
                                   [this](int count, const QString& cents) {
                                       Edit72->setText(QString::number(count));
                                       Edit73->setText(cents);
                                   });
}

// Differs from BitBtn8Click() only in the AbsaFormat value. Both pass the statement description
// first and the file name second, and that order has to be kept because both are plain strings.
void TFormbstaat::BitBtn24Click()
{
    if (paysheetSaved())
        output::createAbsaFile(module(), output::AbsaFormat::Cashfocus, {Edit11->text(), LeerEdit->text()},
                               payrollFolder(), dialogs());
}

void TFormbstaat::BitBtn8Click()
{
    if (paysheetSaved())
        output::createAbsaFile(module(), output::AbsaFormat::BusinessIntegrator, {Edit11->text(), LeerEdit->text()},
                               payrollFolder(), dialogs());
}

// Shows the Cashfocus lines in the memo instead of going through createAbsaFile(), so the file
// name box plays no part. An unsaved paysheet returns before the memo is cleared, leaving the
// earlier lines in place.
void TFormbstaat::SpeedButton5Click()
{
    if (!paysheetSaved())
        return;
    Memo2->clear();
    ProgressBar3->SetMin(0);
    // The bar's full length is the record count of Table16 and each callback moves it by one. With
    // 40 records, 10 callbacks bring it to a quarter.
    ProgressBar3->SetMax(module().Table16.RecordCount());
    ProgressBar3->SetStep(1);
    ProgressBar3->SetPosition(0);
    // The range and position are set before the bar appears, so it does not come up showing the
    // end position of an earlier run.
    ProgressBar3->show();
    // The range expression is evaluated once, before the first pass of the loop. The step callback
    // is handed to that call, while the loop body only copies the resulting lines to the memo.
    for (const QString& line :
         output::cashfocusCheckLines(module(), Edit11->text(), dialogs(), [this] { ProgressBar3->StepIt(); }))
        Memo2->appendPlainText(line);
}

// The short counterpart of SpeedButton5Click(): it asks for the row lines alone, with no progress
// callback and no dialogs passed in.
void TFormbstaat::SpeedButton19Click()
{
    if (!paysheetSaved())
        return;
    Memo2->clear();
    for (const QString& line : output::cashfocusRowLines(module(), Edit11->text()))
        Memo2->appendPlainText(line);
}

void TFormbstaat::ButtonXClick()
{
    if (!paysheetSaved())
        return;
    // The lines are fetched before the memo is cleared, so if this call throws, the memo still
    // holds its earlier text.
    const QStringList lines = output::cashfocusRowLines(module(), Edit11->text());
    static const char* const marks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c"};
    Memo2->clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        dialogs().information(QLatin1String(marks[2 * i]));
        Memo2->appendPlainText(lines[i]);
        dialogs().information(QLatin1String(marks[2 * i + 1]));
    }
}

// Hands the totals to showBankTotals(), because this page has no result boxes of its own like
// Edit72 and Edit73 on the Domestic page.
void TFormbstaat::SpeedButton55Click()
{
    if (paysheetSaved())
        output::createCapitecFile(module(), capitecBoxes(), payrollFolder(), dialogs(),
                                  [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

void TFormbstaat::BitBtn26Click()
{
    // The wallet just chosen in a list is part of the setup transferred.
    TTable& employees = module().Table12;
    // The tests run from left to right and stop at the first failure. Pending edits are written
    // only once paysheetSaved() has returned true, and the transfer starts only if that write
    // succeeds. A closed employee table skips the write and goes straight on to the transfer.
    if (paysheetSaved() && (!employees.Active() || PendingEdit::writeAll(&employees)))
        output::transferWalletSetup(module(), dialogs());
}

// Passes the bare file name and the payroll folder separately, leaving it to createSmartCardFile()
// to put them together.
void TFormbstaat::BitBtn27Click()
{
    if (paysheetSaved())
        output::createSmartCardFile(module(), Edit17->text(), payrollFolder(), dialogs());
}
