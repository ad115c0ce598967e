// The bank-file sub-tabs of the run screen's "Oorplasings" page and their buttons; the files
// themselves are written by the output logic.
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "output/acb_file.h"
#include "output/cats_file.h"
#include "output/fnb_enterprise_files.h"
#include "output/namibian_bank_files.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

#include "bank_page_controls.h"

namespace {

using bank_pages::box;
using bank_pages::button;
using bank_pages::module;
using bank_pages::paysheetSaved;

} // namespace

// Builds the bank sub-tabs and connects their buttons. The pages reach addPage in a fixed order:
// CATS, domestic, Cashfocus, FNB, Capitec, smart card, the CSV pages and Windhoek; the helper
// calls in between keep that sequence. It has to run before a click handler or one of the
// ...Boxes() readers, because those dereference the widget members without a null check. The pages
// are children of the tab widget and the fields are created under their page, so Qt deletes them
// and the members are only pointers for later access.
void TFormbstaat::buildBankPages(QTabWidget* pages)
{
    CatsPage = new QWidget(pages);
    CatsPage->setObjectName(QStringLiteral("CatsPage"));
    addPage(pages, CatsPage, QStringLiteral("Std Bank - CATS / NAMPAY"),
            QStringLiteral("Std Bank - CATS / NAMPAY"));
    auto* catsRow = new QHBoxLayout(CatsPage);
    auto* catsForm = new QFormLayout;
    // Element 0 is the action date that catsBoxes() reads. Only its date part is handed on, so the
    // time in the picker has no effect on the export.
    DateTimePickers[0] = new QDateTimeEdit(CatsPage);
    DateTimePickers[0]->setCalendarPopup(true);
    Edit16 = box(CatsPage, "Edit16", QStringLiteral("January transfers"), 240);
    Edit18 = box(CatsPage, "Edit18", QStringLiteral("Salary / Wage"), 240);
    Edit19 = box(CatsPage, "Edit19", QString(), 240);
    Edit21 = box(CatsPage, "Edit21", QStringLiteral("Cats.txt"), 240);
    catsForm->addRow(QStringLiteral("Action date"), DateTimePickers[0]);
    catsForm->addRow(QStringLiteral("Batch description"), Edit16);
    catsForm->addRow(QStringLiteral("Employee Statement reference"), Edit18);
    catsForm->addRow(QStringLiteral("Company Statement Reference"), Edit19);
    catsForm->addRow(QStringLiteral("File name"), Edit21);
    // These three boxes matter only to the NAMPAY export: nampayBoxes() collects them for
    // BitBtn20Click, while the other four buttons on this page pass catsBoxes() alone. The # in
    // their labels marks that difference for the user.
    Edit91 = box(CatsPage, "Edit91", QStringLiteral("XX"), 60);
    Edit92 = box(CatsPage, "Edit92", QStringLiteral("SHORTN"), 100);
    Edit93 = box(CatsPage, "Edit93", QStringLiteral("01"), 60);
    catsForm->addRow(QStringLiteral("#PISP Code"), Edit91);
    catsForm->addRow(QStringLiteral("#Registered Short Name"), Edit92);
    catsForm->addRow(QStringLiteral("#Tracking Period (01 - 14)"), Edit93);
    catsForm->addRow(new QLabel(QStringLiteral("# - Required for NAMPAY"), CatsPage));
    catsRow->addLayout(catsForm);

    auto* catsButtons = new QVBoxLayout;
    BitBtn25 = button(CatsPage, "BitBtn25", QStringLiteral("Create Cats file"));
    BitBtn11 = button(CatsPage, "BitBtn11", QStringLiteral("Create Master File"));
    BitBtn12 = button(CatsPage, "BitBtn12", QStringLiteral("Add Company "));
    BitBtn14 = button(CatsPage, "BitBtn14", QStringLiteral("Add Company + Finalize Batch"));
    BitBtn20 = button(CatsPage, "BitBtn20", QStringLiteral("Create NAMPAY SSVS"));
    // The order in this list is the order of the buttons from top to bottom.
    for (QPushButton* b : {BitBtn25, BitBtn11, BitBtn12, BitBtn14, BitBtn20})
        catsButtons->addWidget(b);
    auto* results = new QFormLayout;
    // Output boxes, read-only because showBankTotals() fills them once an export reports its count
    // and amount.
    Edit20 = box(CatsPage, "Edit20", QString(), 120);
    Edit22 = box(CatsPage, "Edit22", QString(), 120);
    for (QLineEdit* e : {Edit20, Edit22})
        e->setReadOnly(true);
    results->addRow(QStringLiteral("Number of transactions"), Edit20);
    results->addRow(QStringLiteral("Amount in cent"), Edit22);
    catsButtons->addLayout(results);
    catsButtons->addStretch(1);
    catsRow->addSpacing(24);
    catsRow->addLayout(catsButtons);
    catsRow->addStretch(1);
    buildDomesticPage(pages);
    buildCashfocusPage(pages);

    FnbPage = new QWidget(pages);
    FnbPage->setObjectName(QStringLiteral("FnbPage"));
    addPage(pages, FnbPage, QStringLiteral("FNB"), QStringLiteral("FNB"));
    auto* fnbColumn = new QVBoxLayout(FnbPage);
    fnbColumn->addWidget(new QLabel(
        QStringLiteral("The file can be imported from : Online Banking or CAMS or PACS"), FnbPage));
    auto* fnbForm = new QFormLayout;
    // The numbers do not follow the meaning here: Edit59 holds the first action date and Edit57
    // the last. acbBoxes() keeps the same order as the rows on screen, creation, first, last.
    Edit55 = box(FnbPage, "Edit55", QString(), 60);
    Edit56 = box(FnbPage, "Edit56", QStringLiteral("yymmdd"), 80);
    Edit59 = box(FnbPage, "Edit59", QStringLiteral("yymmdd"), 80);
    Edit57 = box(FnbPage, "Edit57", QStringLiteral("yymmdd"), 80);
    Edit58 = box(FnbPage, "Edit58", QStringLiteral("0001"), 60);
    Edit60 = box(FnbPage, "Edit60", QString(), 40);
    ComboBox4 = new QComboBox(FnbPage);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    // Every entry is padded with spaces to ten characters, for example SAMEDAY with three and
    // REAL_TIME with one. acbBoxes() passes the text on as it stands, so trimming an entry would
    // change the width the output logic receives.
    ComboBox4->addItems({QStringLiteral("SAMEDAY   "), QStringLiteral("ONE_DAY   "),
                         QStringLiteral("TWO_DAY   "), QStringLiteral("FIVE_DAY  "),
                         QStringLiteral("REAL_TIME "), QStringLiteral("CORP_SSV  ")});
    // Qt selects the first entry when items are added to an empty combo box, so the selection is
    // cleared after addItems. Until the user chooses, currentText() is empty and the export gets
    // an empty service type instead of a silent SAMEDAY.
    ComboBox4->setCurrentIndex(-1);
    ComboBox4->setFixedWidth(120);
    Edit52 = box(FnbPage, "Edit52", QString(), 240);
    Edit54 = box(FnbPage, "Edit54", QStringLiteral("FNB_salaries.txt"), 240);
    fnbForm->addRow(QStringLiteral("Clients User Code (4 characters): "), Edit55);
    fnbForm->addRow(QStringLiteral("Creation date (yymmdd) :"), Edit56);
    fnbForm->addRow(QStringLiteral("First action date (yymmdd) :"), Edit59);
    fnbForm->addRow(QStringLiteral("Last action date (yymmdd) :"), Edit57);
    fnbForm->addRow(QStringLiteral("Generation nr (0001 to 9999 or TEST) :"), Edit58);
    // One box serves two layouts with different lengths, two characters for Enterprise and one for
    // ACB. All three FNB buttons read it through acbBoxes(), so the note stands beside it to tell
    // the user which length applies.
    auto* entryClass = new QHBoxLayout;
    entryClass->addWidget(Edit60);
    auto* notes = new QLabel(
        QStringLiteral("Only 2 characters for Enterprise, ie : 21\nOnly 1 Character for ACB Layout"),
        FnbPage);
    entryClass->addWidget(notes);
    entryClass->addStretch(1);
    fnbForm->addRow(QStringLiteral("AccountType /\nEntry class :"), entryClass);
    fnbForm->addRow(QStringLiteral("Type of service :"), ComboBox4);
    fnbForm->addRow(QStringLiteral("Own Reference :"), Edit52);
    // The reference stands on every employee's statement, so it starts empty.
    Edit53 = box(FnbPage, "Edit53", QString(), 240);
    fnbForm->addRow(QStringLiteral("Recipient Reference :"), Edit53);
    DateTimePicker6 = new QDateTimeEdit(FnbPage);
    DateTimePicker6->setObjectName(QStringLiteral("DateTimePicker6"));
    DateTimePicker6->setCalendarPopup(true);
    DateTimePicker6->setFixedWidth(240);
    fnbForm->addRow(QStringLiteral("Date :"), DateTimePicker6);
    fnbForm->addRow(QStringLiteral("File name :"), Edit54);
    fnbColumn->addLayout(fnbForm);
    SpeedButton20 = new QToolButton(FnbPage);
    SpeedButton20->setObjectName(QStringLiteral("SpeedButton20"));
    SpeedButton20->setText(QStringLiteral("Create FNB offline capture Import file  in PACS"));
    BitBtn46 =
        button(FnbPage, "BitBtn46", QStringLiteral("Create FNB offline capture Import file - Enterprise"));
    BitBtn6 = button(FnbPage, "BitBtn6", QStringLiteral("ACB File - Online Banking Enterprise"));
    auto* fnbButtons = new QHBoxLayout;
    fnbButtons->addWidget(SpeedButton20);
    fnbButtons->addWidget(BitBtn46);
    fnbButtons->addWidget(BitBtn6);
    fnbButtons->addStretch(1);
    fnbColumn->addLayout(fnbButtons);
    fnbColumn->addStretch(1);
    buildCapitecPage(pages);
    buildSmartCardPage(pages);
    buildCsvPaymentPages(pages);

    WindhoekPage = new QWidget(pages);
    WindhoekPage->setObjectName(QStringLiteral("WindhoekPage"));
    addPage(pages, WindhoekPage, QStringLiteral("Bank Windhoek"), QStringLiteral("Bank Windhoek"));
    auto* windhoekColumn = new QVBoxLayout(WindhoekPage);
    windhoekColumn->addWidget(
        new QLabel(QStringLiteral("Bureau Version 3 - Can be uploaded with EPac"), WindhoekPage));
    auto* windhoekForm = new QFormLayout;
    Edit66 = box(WindhoekPage, "Edit66", QStringLiteral("7000"), 60);
    DateTimePicker8 = new QDateTimeEdit(WindhoekPage);
    DateTimePicker8->setObjectName(QStringLiteral("DateTimePicker8"));
    DateTimePicker9 = new QDateTimeEdit(WindhoekPage);
    DateTimePicker9->setObjectName(QStringLiteral("DateTimePicker9"));
    // Both dates get the same popup and width; epacBoxes() reads them as creation date first, then
    // payment date.
    for (QDateTimeEdit* picker : {DateTimePicker8, DateTimePicker9}) {
        picker->setCalendarPopup(true);
        picker->setFixedWidth(240);
    }
    Edit67 = box(WindhoekPage, "Edit67", QString(), 240);
    Edit90 = box(WindhoekPage, "Edit90", QString(), 240);
    windhoekForm->addRow(QStringLiteral("User Code"), Edit66);
    windhoekForm->addRow(QStringLiteral("Creation Date"), DateTimePicker8);
    windhoekForm->addRow(QStringLiteral("Payment Date"), DateTimePicker9);
    windhoekForm->addRow(QStringLiteral("Reference on Worker Statement"), Edit67);
    windhoekForm->addRow(QStringLiteral("Filename : eg SalaryAug2019"), Edit90);
    windhoekColumn->addLayout(windhoekForm);
    BitBtn18 = button(WindhoekPage, "BitBtn18", QStringLiteral("Create EPAC import file"));
    auto* windhoekButtons = new QHBoxLayout;
    windhoekButtons->addWidget(BitBtn18);
    windhoekButtons->addStretch(1);
    windhoekColumn->addLayout(windhoekButtons);
    windhoekColumn->addStretch(1);

    // Connects a signal to a member handler and runs the handler inside guarded(). Sender and
    // signal are generic because push buttons, a tool button and a menu action all pass through
    // here. The handler pointer is captured by value, since wire has long returned when the click
    // comes. Using this as the context object makes Qt drop the connection when the form is
    // destroyed.
    const auto wire = [this](auto* sender, auto signal, void (TFormbstaat::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    wire(BitBtn25, &QPushButton::clicked, &TFormbstaat::BitBtn25Click);
    wire(BitBtn11, &QPushButton::clicked, &TFormbstaat::BitBtn11Click);
    wire(BitBtn12, &QPushButton::clicked, &TFormbstaat::BitBtn12Click);
    wire(BitBtn14, &QPushButton::clicked, &TFormbstaat::BitBtn14Click);
    wire(SpeedButton20, &QToolButton::clicked, &TFormbstaat::SpeedButton20Click);
    wire(BitBtn46, &QPushButton::clicked, &TFormbstaat::BitBtn46Click);
    wire(BitBtn6, &QPushButton::clicked, &TFormbstaat::BitBtn6Click);
    wire(BitBtn18, &QPushButton::clicked, &TFormbstaat::BitBtn18Click);
    wire(BitBtn20, &QPushButton::clicked, &TFormbstaat::BitBtn20Click);
    // Redigeer1 is a menu action that this method does not create, so it must already exist at
    // this point; Qt makes no connection for a null sender.
    wire(Redigeer1, &QAction::triggered, &TFormbstaat::Redigeer1Click);
}

// Gathers the CATS page at the moment of the click, so the latest edits count. The values are
// matched by position: after the date come batch description, employee reference, company
// reference and file name. These are four strings in a row, so two of them swapped would still
// compile and put the wrong text in the file.
output::CatsBoxes TFormbstaat::catsBoxes() const
{
    return {DateTimePickers[0]->date(), Edit16->text(), Edit18->text(), Edit19->text(), Edit21->text()};
}

// Nine values matched by position, shared by the three FNB exports. The recipient reference in
// Edit53 is not among them; the two handlers that need it pass it as a separate argument.
output::AcbBoxes TFormbstaat::acbBoxes() const
{
    return {Edit55->text(), Edit56->text(),           Edit59->text(), Edit57->text(), Edit58->text(),
            Edit60->text(), ComboBox4->currentText(), Edit52->text(), Edit54->text()};
}

// The two dates stand next to each other and have the same type, so their order, creation before
// payment, is not checked by the compiler.
output::EpacBoxes TFormbstaat::epacBoxes() const
{
    return {Edit66->text(), DateTimePicker8->date(), DateTimePicker9->date(), Edit67->text(), Edit90->text()};
}

output::NampayBoxes TFormbstaat::nampayBoxes() const
{
    return {Edit91->text(), Edit92->text(), Edit93->text()};
}

// Receives the result of the CATS, master batch, NAMPAY and EPAC exports, whose handlers pass it
// in a callback. The amount arrives as text and is shown unchanged, so no rounding or formatting
// happens here.
void TFormbstaat::showBankTotals(int count, const QString& cents)
{
    Edit20->setText(QString::number(count));
    Edit22->setText(cents);
}

// Does nothing unless paysheetSaved() returns true, a check that every export handler makes first.
// The callback captures this, so the totals land on the form that started the export.
void TFormbstaat::BitBtn25Click()
{
    if (paysheetSaved())
        output::createCatsFile(module(), catsBoxes(), payrollFolder(), dialogs(),
                               [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// The master batch takes the program folder together with Stelsel() where the single CATS file
// takes payrollFolder(). Both add handlers pass the same pair, and the three must stay alike to
// work on the same batch.
void TFormbstaat::BitBtn11Click()
{
    if (paysheetSaved())
        output::createMasterBatch(module(), catsBoxes(), {ProgramFolder, MainForm()->Stelsel()}, dialogs(),
                                  [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// The false flag adds a company without finalizing the batch, so more can follow. Going by the
// captions, a batch starts with BitBtn11, takes further companies here and ends with BitBtn14.
void TFormbstaat::BitBtn12Click()
{
    if (paysheetSaved())
        output::addToMasterBatch(module(), catsBoxes(), {ProgramFolder, MainForm()->Stelsel()}, false,
                                 dialogs(),
                                 [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// Makes the same call as BitBtn12Click except for the true flag, which also finalizes the batch;
// it is meant for the last company.
void TFormbstaat::BitBtn14Click()
{
    if (paysheetSaved())
        output::addToMasterBatch(module(), catsBoxes(), {ProgramFolder, MainForm()->Stelsel()}, true,
                                 dialogs(),
                                 [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// The ACB export takes no totals callback, so the count and amount boxes keep whatever an earlier
// export left there. The recipient reference is not passed either.
void TFormbstaat::SpeedButton20Click()
{
    if (paysheetSaved())
        output::createAcbFile(module(), acbBoxes(), payrollFolder(), dialogs());
}

// Takes the same boxes as the ACB export plus the recipient reference from Edit53, as BitBtn6Click
// does for the online file.
void TFormbstaat::BitBtn46Click()
{
    if (paysheetSaved())
        output::createFnbEnterpriseFile(module(), acbBoxes(), Edit53->text(), payrollFolder(), dialogs());
}

void TFormbstaat::BitBtn6Click()
{
    if (paysheetSaved())
        output::createFnbOnlineFile(module(), acbBoxes(), Edit53->text(), payrollFolder(), dialogs());
}

void TFormbstaat::BitBtn18Click()
{
    if (paysheetSaved())
        output::createEpacFile(module(), epacBoxes(), payrollFolder(), dialogs(),
                               [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// Needs both sets of boxes: the date, references and file name shared with CATS, and the three
// fields marked #.
void TFormbstaat::BitBtn20Click()
{
    if (paysheetSaved())
        output::createNampayFile(module(), catsBoxes(), nampayBoxes(), payrollFolder(), dialogs(),
                                 [this](int count, const QString& cents) { showBankTotals(count, cents); });
}

// Opens the name field for typing and turns its background white to show it. The palette is
// copied, changed and set again because palette() returns a const reference; only the Base role
// changes, so the text colour stays as it was.
void TFormbstaat::Redigeer1Click()
{
    DBEditNaam->SetReadOnly(false);
    QPalette white = DBEditNaam->palette();
    white.setColor(QPalette::Base, QColor(Qt::white));
    DBEditNaam->setPalette(white);
}
