/*
 * Runs the tabbed dialog for payment history, tax codes, creator details, certificates and the UIF
 * declaration, on tables it shares with the rest of the program through Formdata. The constructor
 * builds the pages and FormCreate reads the settings; the first show event runs FormShow, which
 * opens the tables, and only then do page changes and suffix edits take effect. Each later page
 * change lets the page link the shared tables its own way. Handlers mostly collect the texts of
 * the controls and pass them to functions in statutory and payrun. The flag closed sees to it that
 * the tables are closed once, whether by done, the destructor or a failed constructor.
 */
#include "TTabbedJoernaalDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "payrun/history_exports.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "statutory/fault_list.h"
#include "statutory/statutory_settings.h"

namespace {

// Formdata() is dereferenced without a check, so the data module must exist before the dialog is
// made and until it is gone.
TFormdata& fd() { return *Formdata(); }

// Worked out from today's date at each call. The year lists and the functions that change the
// dates take it from here, so they agree on the last year.
int lastYear() { return statutory::lastListedTaxYear(sys::Clock::today()); }

// The section of the process ini file that keeps the UIF file suffix and the previous month.
// FormCreate reads from it and ComboBox2Change writes the suffix back.
const QString WvfSection = QStringLiteral("WVF TEKSLEER");

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setMinimumHeight(26);
    return b;
}

// Binds the field in the order source, field, read-only. The edit writes straight into the record
// of source, so a change there is a change in the shared table.
TDBEdit* edit(TDataSource* source, const QString& field, QWidget* parent, bool readOnly = false)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(source);
    e->SetDataField(field);
    e->SetReadOnly(readOnly);
    return e;
}

TDBGrid* grid(TDataSource* source, const QList<TColumn>& columns, QWidget* parent, bool readOnly)
{
    auto* g = new TDBGrid(parent);
    g->SetDataSource(source);
    g->SetColumns(columns);
    g->SetReadOnly(readOnly);
    return g;
}

// Fills in the field names only; callers add titles or widths by position. The order given here is
// thus part of the agreement with ToEng and the title lists.
QList<TColumn> columns(std::initializer_list<const char*> fields)
{
    QList<TColumn> list;
    for (const char* f : fields) {
        TColumn c;
        c.FieldName = QString::fromUtf8(f);
        list << c;
    }
    return list;
}

// Grey while locked, white once it may be edited.
void paintGrid(TDBGrid* g, bool white)
{
    // Only the Base role, the background of the cells, is changed in a copy of the grid's own
    // palette; its other colours stay.
    QPalette p = g->palette();
    p.setColor(QPalette::Base, white ? QColor(Qt::white) : QColor(192, 192, 192));
    g->setPalette(p);
}

} // namespace

// Builds the pages first, then connects the page signal, then runs FormCreate. FormCreate writes
// into controls from several pages, such as MergeLabel on the history page, so it cannot come
// earlier.
TTabbedJoernaalDlg::TTabbedJoernaalDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabbedJoernaalDlg"));
    setWindowTitle(QStringLiteral("Joernale, Besigtig en Redigering van Geskiedenis"));
    resize(1000, 680);
    // Kept in a member so that it can be replaced; openProcedure checks that it is set before
    // calling it.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    auto* column = new QVBoxLayout(this);
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    column->addWidget(PageControl3, 1);
    // Takes the member pointer by reference and fills it in. The order of the calls below fixes
    // the tab numbers that SetIrp5Mode and SetUifMode use: TabSheet13 is 5 and TabSheet14 is 6. A
    // page put in between would shift them.
    const auto page = [this](QWidget*& sheet, const char* name, const QString& caption) {
        sheet = new QWidget(PageControl3);
        sheet->setObjectName(QString::fromLatin1(name));
        PageControl3->addTab(sheet, caption);
    };
    page(TabSheet9, "TabSheet9", QStringLiteral("IRP5 Procedure"));
    page(TabSheet17, "TabSheet17", QStringLiteral("Duplicate Payroll"));
    page(TabSheet10, "TabSheet10", QStringLiteral("Payment history"));
    page(TabSheet11, "TabSheet11", QStringLiteral("Tax codes"));
    page(TabSheet12, "TabSheet12", QStringLiteral("Creator info"));
    page(TabSheet13, "TabSheet13", QStringLiteral("IRP5 / IT3(a)"));
    page(TabSheet14, "TabSheet14", QStringLiteral("WVF / UIF"));
    page(TabSheet15, "TabSheet15", QStringLiteral("Warnings"));
    page(TabSheet16, "TabSheet16", QStringLiteral("IRP5 / UIF Text files"));
    buildProcedurePage();
    buildDuplicatePage();
    buildCreatorPage();
    buildCertificatePage();
    buildUifPage();
    buildTextFilesPage();
    buildHistoryPage();
    buildTaxCodesPage();

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    OKBtn = button(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    footer->addWidget(OKBtn);
    column->addLayout(footer);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index.
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int index) { pageShown(index); });

    try {
        FormCreate();
    } catch (...) {
        // No destructor runs for a dialog that was never made: the company table is closed here.
        closed = true;
        // A failure while closing is swallowed here, so that it does not replace the error that
        // stopped FormCreate.
        try {
            statutory::closeForClosing(fd(), own);
        } catch (...) {
        }
        // The inner handler has ended, so this passes on the exception from FormCreate to whoever
        // makes the dialog.
        throw;
    }
}

TTabbedJoernaalDlg::~TTabbedJoernaalDlg()
{
    // A dialog that goes without closing still closes its tables.
    if (closed)
        return;
    // Set before closing, so a failure halfway does not lead to a second attempt. Exceptions are
    // swallowed because one that leaves a destructor ends the program.
    closed = true;
    try {
        statutory::closeForClosing(fd(), own);
    } catch (...) {
    }
}

void TTabbedJoernaalDlg::buildProcedurePage()
{
    auto* column = new QVBoxLayout(TabSheet9);
    auto* buttons = new QGridLayout;
    int i = 0;
    for (const statutory::ProcedureDocument& doc : statutory::procedureDocuments()) {
        QPushButton* b = button(QString::fromUtf8(doc.caption), TabSheet9);
        // Copied into a QString that the lambda captures by value, as doc is only valid within
        // this turn of the loop.
        const QString document = QString::fromUtf8(doc.document);
        connect(b, &QPushButton::clicked, this, [this, document] { openProcedure(document); });
        procedureButtons << b;
        // Fills the columns from top to bottom, seven buttons each: button 9 goes to row 9 % 7 = 2
        // of column 9 / 7 = 1.
        buttons->addWidget(b, i % 7, i / 7);
        ++i;
    }
    column->addLayout(buttons);
    ProcedureNote = new QLabel(
        QStringLiteral("NOTE : If the buttons above do not open the requested file, please find the pdf version in "
                       "the Lone folder, example : c:\\payroll"),
        TabSheet9);
    ProcedureNote->setWordWrap(true);
    column->addWidget(ProcedureNote);
    RichEdit1 = new QTextEdit(TabSheet9);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->hide();
    column->addWidget(RichEdit1);
    column->addStretch(1);
}

// The two buttons differ only in the suffix their handlers pass to duplicate.
void TTabbedJoernaalDlg::buildDuplicatePage()
{
    auto* column = new QVBoxLayout(TabSheet17);
    Button14 = button(QStringLiteral("Make Duplicate Payroll for End of February"), TabSheet17);
    Button13 = button(QStringLiteral("Make Duplicate Payroll for End of August"), TabSheet17);
    for (QPushButton* b : {Button14, Button13}) {
        b->setFixedWidth(360);
        column->addWidget(b);
    }
    column->addStretch(1);
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
}

void TTabbedJoernaalDlg::buildCreatorPage()
{
    TFormdata& d = fd();
    // The page mixes two records: skepper for the creator and firma for the company.
    // CreatorNavigator is bound to skepper, so it does not post an edit made in a firma field.
    TDataSource* skepper = &d.DataSource45;
    TDataSource* firma = &d.DataSource1;
    auto* outer = new QVBoxLayout(TabSheet12);
    auto* columns2 = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns2->addLayout(left, 1);
    columns2->addSpacing(16);
    columns2->addLayout(right, 1);
    outer->addLayout(columns2);

    // Adds a labelled field and remembers the label in creatorCaptions. ToEng looks these labels
    // up by their text, so a caption changed here must be changed in its map as well.
    const auto row = [this](QFormLayout* form, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, TabSheet12);
        label->setBuddy(field);
        form->addRow(label, field);
        creatorCaptions << label;
        return field;
    };
    ContactEdit = edit(skepper, QStringLiteral("Kontakpersoon"), TabSheet12);
    row(left, QStringLiteral("2025 : Kontak persoon se naam"), ContactEdit);
    row(left, QStringLiteral("2036 : Kontak persoon se van"), edit(firma, QStringLiteral("Surname"), TabSheet12));
    row(left, QStringLiteral("2038 : Kontak persoon se posisie in firma"),
        edit(firma, QStringLiteral("Position"), TabSheet12));
    // Two fields differ by a few letters only: the cell number is bound to Fax, the office fax
    // below to Faks. Swapping them would mix up the two numbers.
    row(left, QStringLiteral("2040 :Kontak persoon se selnommer"), edit(firma, QStringLiteral("Fax"), TabSheet12));
    TelephoneEdit = edit(skepper, QStringLiteral("Telefoon"), TabSheet12);
    row(left, QStringLiteral("2026 :Kantoor Landlyn"), TelephoneEdit);
    row(left, QStringLiteral("2039 :Kantoor Fax"), edit(firma, QStringLiteral("Faks"), TabSheet12));
    row(left, QStringLiteral("2020 : PAYE number"), edit(firma, QStringLiteral("LBSnommer"), TabSheet12));
    row(left, QStringLiteral("2035 : Trade Classification"), edit(firma, QStringLiteral("TradeClass"), TabSheet12));
    row(left, QStringLiteral("2022 : SDL Reference number"), edit(firma, QStringLiteral("SDLRefNo"), TabSheet12));
    row(left, QStringLiteral("2024 : UIF Reference number"), edit(firma, QStringLiteral("UIFRefNo"), TabSheet12));

    CreatedEdit = edit(skepper, QStringLiteral("Datum"), TabSheet12, true);
    row(right, QStringLiteral("Datum waarop SARS lêer laaste geskep is"), CreatedEdit);
    GenerationEdit = edit(skepper, QStringLiteral("Generasie"), TabSheet12);
    row(right, QStringLiteral("Generasie nommer"), GenerationEdit);
    FirstDayEdit = edit(skepper, QStringLiteral("FindatumEerste"), TabSheet12, true);
    row(right, QStringLiteral("First day of tax period"), FirstDayEdit);
    LastDayEdit = edit(skepper, QStringLiteral("FindatumLaaste"), TabSheet12, true);
    row(right, QStringLiteral("Last day of tax period"), LastDayEdit);
    LastDayMenu = new QMenu(LastDayEdit);
    LastDayMenu->addAction(QStringLiteral("Set Period for Aug 2013"), this, [this] { SetPeriodforAug20131Click(); });
    // Replaces the usual menu of the line edit, so a right click offers the period command instead
    // of copy and paste.
    LastDayEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LastDayEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { LastDayMenu->popup(LastDayEdit->mapToGlobal(at)); });
    IndicatorBox = new TDBComboBox(TabSheet12);
    IndicatorBox->SetDataSource(skepper);
    IndicatorBox->SetDataField(QStringLiteral("Indikator"));
    IndicatorBox->SetItems({QStringLiteral("TEST"), QStringLiteral("LIVE")});
    row(right, QStringLiteral("Lewendige indikator :2015"), IndicatorBox);
    // Shows the same field as TaxYearBox below but cannot be edited; the year is chosen in the box
    // and carried through with Button1.
    TaxYearEdit = edit(firma, QStringLiteral("Belastingjaar"), TabSheet12, true);
    row(right, QStringLiteral("Belasting jaar"), TaxYearEdit);

    auto* yearRow = new QWidget(TabSheet12);
    auto* yearLayout = new QHBoxLayout(yearRow);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    TaxYearBox = new TDBComboBox(yearRow);
    TaxYearBox->SetDataSource(firma);
    TaxYearBox->SetDataField(QStringLiteral("Belastingjaar"));
    TaxYearBox->SetItems(statutory::taxYearChoices(lastYear()));
    Button1 = button(QStringLiteral("Change year"), yearRow);
    yearLayout->addWidget(TaxYearBox);
    yearLayout->addWidget(Button1);
    row(right, QStringLiteral("2030"), yearRow);
    Button7 = button(QStringLiteral("Set correct date for bi-annual return"), TabSheet12);
    right->addRow(QString(), Button7);

    Irp5NumberBox = new TDBComboBox(TabSheet12);
    Irp5NumberBox->SetDataSource(firma);
    Irp5NumberBox->SetDataField(QStringLiteral("IRP5NO"));
    QStringList numbers{QStringLiteral("00000001")};
    // Gives 01000001 to 09000001 after the plain 00000001. For i = 3 the parts 0, 3 and 000001
    // make 03000001, which keeps to the eight digits the tool tip asks for.
    for (int i = 1; i <= 9; ++i)
        numbers << QStringLiteral("0") + QString::number(i) + QStringLiteral("000001");
    Irp5NumberBox->SetItems(numbers);
    Irp5NumberBox->setToolTip(QStringLiteral("Die nommer MOET uit 8 syfers bestaan, bv 00000001"));
    row(right, QStringLiteral("IRP5/IT3(a) BEGIN NOMMER"), Irp5NumberBox);
    GenerationHistory = new TDBMemo(TabSheet12);
    GenerationHistory->SetDataSource(skepper);
    GenerationHistory->SetDataField(QStringLiteral("GenerasieRekord"));
    GenerationHistory->setFixedHeight(70);
    row(right, QStringLiteral("Generasie nommer Geskiedenis"), GenerationHistory);

    CreatorNavigator = new TDBNavigator(TabSheet12);
    CreatorNavigator->SetDataSource(skepper);
    outer->addWidget(CreatorNavigator, 0, Qt::AlignLeft);
    CreatorNotice = new QLabel(
        QStringLiteral("PLEASE SEE THE MENU OPTION : COMPANY INFORMATION + REGISTRATION OF EXTRA USERS  CLICK ON EXIT "
                       "AND THEN CLICK ON THE MENU ITEM \"COMPANY INFORMATION\" . THERE ARE A FEW FIELDS TO BE "
                       "COMPLETED FOR IRP5/IT3A"),
        TabSheet12);
    CreatorNotice->setWordWrap(true);
    CreatorNotice->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    outer->addWidget(CreatorNotice);
    outer->addStretch(1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
}

// Puts the commands on the left and the employee, certificate and tax tables on the right. The
// certificate grids are bound to data sources of the data module, so they follow whatever record
// those tables stand on.
void TTabbedJoernaalDlg::buildCertificatePage()
{
    TFormdata& d = fd();
    auto* outer = new QHBoxLayout(TabSheet13);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left, 2);
    outer->addLayout(right, 3);

    SequenceLabel = new QLabel(QStringLiteral("Volgorde van uitvoering is belangrik"), TabSheet13);
    SequenceLabel->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
    left->addWidget(SequenceLabel);
    auto* recon = new QHBoxLayout;
    ReconLabel = new QLabel(QStringLiteral("2031 : Period of Reconsiliation"), TabSheet13);
    ComboBox3 = new QComboBox(TabSheet13);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    recon->addWidget(ReconLabel);
    recon->addWidget(ComboBox3);
    left->addLayout(recon);
    BitBtn1 = button(QStringLiteral("Verwerk betaal geskiedenis"), TabSheet13);
    BitBtn2 = button(QStringLiteral("Skep SARS lêer"), TabSheet13);
    SpeedButton5 = button(QStringLiteral("Rekonsiliasie"), TabSheet13);
    HiddenProcess = button(QStringLiteral("Verwerk betaal geskiedenis"), TabSheet13);
    SpeedButton3 = button(QStringLiteral("Druk sertifikate"), TabSheet13);
    SpeedButton9 = button(QStringLiteral("Besigtig sertifikate"), TabSheet13);
    for (QPushButton* b : {BitBtn1, BitBtn2, SpeedButton5, HiddenProcess, SpeedButton3, SpeedButton9})
        left->addWidget(b);
    HiddenProcess->hide();
    // The print and view buttons start hidden and disabled, so both states must be lifted before
    // one can be used.
    for (QPushButton* b : {SpeedButton3, SpeedButton9}) {
        b->hide();
        b->setEnabled(false);
    }
    auto* files = new QFormLayout;
    Edit15 = new QLineEdit(QStringLiteral("2000.00"), TabSheet13);
    Edit16 = new QLineEdit(QStringLiteral("IRP5.23F"), TabSheet13);
    files->addRow(QStringLiteral("Minimum Wage pm"), Edit15);
    files->addRow(new QLabel(QStringLiteral("IRP5 Filename (to distuinguish from other IRP5 files)"), TabSheet13));
    files->addRow(Edit16);
    left->addLayout(files);

    OptionsGroup = new QGroupBox(QStringLiteral(" Opsies "), TabSheet13);
    auto* options = new QFormLayout(OptionsGroup);
    // Pairs each caption with its field in the company record. ToEng replaces the captions by
    // position, so a row added or moved here needs the same change in its list.
    const std::pair<const char*, const char*> ranges[] = {{"Begin werkspan (leeg)", "BWspan"},
                                                          {"Eind werkspan (zzZZ)", "EWspan"},
                                                          {"Begin werknemer(1)", "BKlok"},
                                                          {"Eind werknemer(9999)", "EKlok"}};
    for (const auto& [caption, field] : ranges) {
        auto* label = new QLabel(QString::fromUtf8(caption), OptionsGroup);
        optionLabels << label;
        options->addRow(label, edit(&d.DataSource1, QString::fromLatin1(field), OptionsGroup));
    }
    auto* firmaNavigator = new TDBNavigator(OptionsGroup);
    firmaNavigator->SetDataSource(&d.DataSource1);
    options->addRow(firmaNavigator);
    left->addWidget(OptionsGroup);

    auto* bundles = new QGridLayout;
    BundleButton = button(QStringLiteral("Bundle Registration"), TabSheet13);
    BundleOldButton = button(QStringLiteral("Bundle Old"), TabSheet13);
    BundleOldButton->hide();
    Button11 = button(QStringLiteral("Namibia IRP5"), TabSheet13);
    NamProcessButton = button(QStringLiteral("NAM Verwerk"), TabSheet13);
    bundles->addWidget(BundleButton, 0, 0);
    bundles->addWidget(BundleOldButton, 0, 1);
    bundles->addWidget(Button11, 1, 0);
    bundles->addWidget(NamProcessButton, 1, 1);
    left->addLayout(bundles);
    left->addStretch(1);
    connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton9, &QPushButton::clicked, this, [this] { SpeedButton9Click(); });

    auto* top = new QHBoxLayout;
    // Read-only, and its navigator has only the four moving buttons: the grid serves to choose a
    // person, not to change one.
    PaysheetGrid = grid(&d.DataSource16, columns({"Nommer", "Naam", "Werkspan"}), TabSheet13, true);
    PaysheetGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    PaysheetMenu = new QMenu(PaysheetGrid);
    PaysheetMenu->addAction(QStringLiteral("Export"));
    connect(PaysheetGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PaysheetMenu->popup(PaysheetGrid->viewport()->mapToGlobal(at)); });
    top->addWidget(PaysheetGrid, 1);
    ExportHint = new QLabel(QStringLiteral("Right Click on table to the left to Export  Certificate PAYE UIF SDL"),
                            TabSheet13);
    ExportHint->setWordWrap(true);
    ExportHint->setFixedWidth(150);
    top->addWidget(ExportHint, 0, Qt::AlignTop);
    right->addLayout(top, 3);
    PaysheetNavigator = new TDBNavigator(TabSheet13);
    PaysheetNavigator->SetDataSource(&d.DataSource16);
    PaysheetNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    right->addWidget(PaysheetNavigator, 0, Qt::AlignLeft);
    // Editable, unlike the grid above it. The eleven columns get their English titles by position
    // in ToEng, so the two lists must keep the same order.
    CertificateFieldsGrid =
        grid(&d.DataSource12,
             columns({"LBS", "Betaalpergewerk", "IRP5", "Belasting nr", "AardPersoon", "Handelsnaam", "Ooraftrekking",
                      "Betaalper", "Vastekoers", "Aanwysingsnommer", "RedeKode"}),
             TabSheet13, false);
    right->addWidget(CertificateFieldsGrid, 2);

    CertificateTabs = new QTabWidget(TabSheet13);
    auto* certificate = new QWidget(CertificateTabs);
    auto* certificateColumn = new QVBoxLayout(certificate);
    CertificateGrid =
        grid(&d.DataSource44, columns({"Kode", "Bedrag", "IndKlaring", "Grp", "Beskrywing"}), certificate, false);
    auto* taxNavigator = new TDBNavigator(certificate);
    taxNavigator->SetDataSource(&d.DataSource44);
    certificateColumn->addWidget(CertificateGrid, 1);
    certificateColumn->addWidget(taxNavigator, 0, Qt::AlignLeft);
    CertificateTabs->addTab(certificate, QStringLiteral("Certificate"));
    EtiGrid = grid(&d.DS_ETI, columns({"No", "Month", "Gross", "Minimum", "ETI", "StartPer", "EndPer", "DisQ", "MNo"}),
                   CertificateTabs, true);
    EtiGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    EtiMenu = new QMenu(EtiGrid);
    CertificateTabs->addTab(EtiGrid, QStringLiteral("ETI"));
    CertificateTabs->addTab(buildNamibiaTab(CertificateTabs), QStringLiteral("Namibia"));
    right->addWidget(CertificateTabs, 4);
    // Comes last, when the buttons, grids and menus created above exist.
    connectCertificateCommands();
}

// Fills two tabs: the UIF declaration with its name list, and the Warnings page with Memo1, where
// showFaultList puts its lines.
void TTabbedJoernaalDlg::buildUifPage()
{
    auto* outer = new QVBoxLayout(TabSheet14);
    UifPages = new QTabWidget(TabSheet14);
    UifPages->setObjectName(QStringLiteral("UifPages"));
    DeclarationSheet = new QWidget(UifPages);
    NameListSheet = new QWidget(UifPages);
    UifPages->addTab(DeclarationSheet, QStringLiteral("Elektroniese Deklarasie"));
    UifPages->addTab(NameListSheet, QStringLiteral("Naamlys"));
    outer->addWidget(UifPages);
    QWidget* sheet = DeclarationSheet;
    auto* column = new QVBoxLayout(sheet);
    auto* form = new QFormLayout;
    auto* top = new QHBoxLayout;
    top->addLayout(form, 3);
    column->addLayout(top);
    ComboBox2 = new QComboBox(sheet);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Editable, so a suffix outside the list can be typed, and a stored one can be put back by
    // setCurrentText even when no item equals it.
    ComboBox2->setEditable(true);
    // Pads the number to three digits: 1 becomes 001 and 20 becomes 020, the form in which
    // FormCreate's default 001 is written too.
    for (int i = 1; i <= 20; ++i)
        ComboBox2->addItem(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    form->addRow(QStringLiteral("Agtervoegsel vir hierdie loonstelsel."), ComboBox2);
    Edit1 = new QLineEdit(sheet);
    Edit1->setReadOnly(true);
    form->addRow(new QLabel(QStringLiteral("UIF lêer naam (Onderstaande lêer moet op die epos \"attach\" word)"),
                            sheet));
    form->addRow(Edit1);
    PreviousMonthEdit = new QLineEdit(sheet);
    PreviousMonthEdit->setReadOnly(true);
    form->addRow(QStringLiteral("Vorige opgawe"), PreviousMonthEdit);
    Edit2 = new QLineEdit(sheet);
    Edit2->setReadOnly(true);
    form->addRow(QStringLiteral("WVF Plafon (moet korrek wees)"), Edit2);
    UI19DatePicker1 = new QDateEdit(sheet);
    UI19DatePicker2 = new QDateEdit(sheet);
    for (QDateEdit* e : {UI19DatePicker1, UI19DatePicker2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(UI19DatePicker1);
    dates->addWidget(UI19DatePicker2);
    dates->addStretch(1);
    form->addRow(QStringLiteral("UI19"), dates);
    Edit19 = new QLineEdit(sheet);
    Edit19->setObjectName(QStringLiteral("Edit19"));
    form->addRow(QStringLiteral("ID No Employer :"), Edit19);
    // Filling the box changes its text before the tables are open. Until FormShow has set shown
    // such changes are ignored, because ComboBox2Change reads Tablemagt and writes the ini file.
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this] {
        if (shown)
            ComboBox2Change();
    });
    buildUifMonthControls(column, top);
    buildNameListPage();

    auto* warnings = new QVBoxLayout(TabSheet15);
    Memo1 = new QPlainTextEdit(TabSheet15);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    warnings->addWidget(Memo1);
}

void TTabbedJoernaalDlg::buildTextFilesPage()
{
    auto* column = new QVBoxLayout(TabSheet16);
    auto* row = new QHBoxLayout;
    FileNameLabel = new QLabel(QStringLiteral("Lêernaam"), TabSheet16);
    Edit3 = new QLineEdit(TabSheet16);
    BitBtn8 = button(QStringLiteral("Besigtig IRP5 lêer"), TabSheet16);
    BitBtn10 = button(QStringLiteral("Besigtig WVF /  UIF lêer"), TabSheet16);
    row->addWidget(FileNameLabel);
    row->addWidget(Edit3, 1);
    row->addWidget(BitBtn8);
    row->addWidget(BitBtn10);
    column->addLayout(row);
    Memo2 = new QPlainTextEdit(TabSheet16);
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(Memo2, 1);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { BitBtn8Click(); });
    // BitBtn8Click catches its own errors; for BitBtn10Click the try stands here, so that an
    // exception does not escape into Qt.
    connect(BitBtn10, &QPushButton::clicked, this, [this] {
        try {
            BitBtn10Click();
        } catch (const std::exception& e) {
            showError(dialogs(), e);
        }
    });
}

// Joins the current payroll to the program folder at each call: /prog and Lone give /prog/Lone.
// The ini file, the UIF file and the exports are found through it, so they follow the payroll that
// MainForm names.
QString TTabbedJoernaalDlg::payrollFolder() const { return QDir(ProgramFolder).filePath(MainForm()->Stelsel()); }

// Hides the UIF page and brings the IRP5 / IT3(a) page to the front. The numbers are tab positions
// from the constructor; hiding a tab does not renumber the others.
void TTabbedJoernaalDlg::SetIrp5Mode()
{
    PageControl3->setTabVisible(6, false);
    PageControl3->setCurrentIndex(5);
}

void TTabbedJoernaalDlg::SetUifMode()
{
    // Chosen before the other tabs are hidden. Hiding the current tab would make the widget move
    // to a neighbour, with a page change for each step.
    PageControl3->setCurrentIndex(6);
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8})
        PageControl3->setTabVisible(i, false);
    setWindowTitle(QStringLiteral("UIF Declaration"));
}

// Reads the settings and fills the controls before the dialog is seen. An exception from here
// reaches the constructor, which closes the tables and passes it on.
void TTabbedJoernaalDlg::FormCreate()
{
    MainForm()->ExitPayRoll = false;
    TFormdata& d = fd();
    d.Table45.Close();
    UI19DatePicker1->setDate(sys::Clock::today());
    UI19DatePicker2->setDate(sys::Clock::today());
    UifMultiMonthMode = false;

    RichEdit1->clear();
    const QString help = sys::findNoCase(ProgramFolder, QStringLiteral("IRP5.hlp"));
    QFile file(help);
    // A help text that cannot be found or read is only reported; the dialog opens without it.
    if (help.isEmpty() || !file.open(QIODevice::ReadOnly))
        dialogs().error(QStringLiteral("Hulplêer kan nie gevind word nie!"));
    else
        RichEdit1->setPlainText(QString::fromLatin1(file.readAll()));

    Edit3->clear();
    MergeLabel->setText(ProgramFolder + QDir::separator());
    // Must be open before WVFNommer is read for the file name further down.
    d.Tablemagt.Open();

    TIniFile ini(statutory::processIniPath(payrollFolder()));
    const QString suffix = ini.ReadString(WvfSection, QStringLiteral("AGTERVOEGSEL"), QStringLiteral("001"));
    {
        // Keeps the box from announcing the stored suffix as a change. The braces end the blocking
        // at once, so later edits by the user are announced again.
        const QSignalBlocker block(ComboBox2);
        ComboBox2->setCurrentText(suffix);
    }
    const QString recon = ini.ReadString(QString::fromLatin1(statutory::Section),
                                         QString::fromLatin1(statutory::ReconKey),
                                         QString::fromLatin1(statutory::ReconDefault));
    PreviousMonthEdit->setText(ini.ReadString(WvfSection, QStringLiteral("VORIGEMAAND"), QStringLiteral("GEEN")));
    ComboBox3->addItems(statutory::reconciliationPeriods(lastYear()));
    ComboBox3->setCurrentIndex(ComboBox3->findText(recon)); // none equal: the box stays empty
    statutory::writeCreationKeys(ini, lastYear());

    // Uses the suffix just read, so the name shown agrees with ComboBox2 although ComboBox2Change
    // has not run yet.
    Edit1->setText(statutory::uifFilePath(payrollFolder(), d.Tablemagt.FieldByName(QStringLiteral("WVFNommer")).AsString(),
                                          suffix));
    // Runs after the pages are built, as it replaces texts on labels, buttons and grids that must
    // exist.
    if (MainForm()->Eng)
        ToEng();
    Edit19->setText(statutory::readEmployerId(payrollFolder()));
}

// Replaces the captions in one direction only. There is no way back to the first language within
// the same dialog, because the old texts are the keys and are gone after the first run.
void TTabbedJoernaalDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Journals, Viewing and editing of payment history"));
    // The keys must equal the captions in buildCreatorPage letter for letter, spaces and colons
    // included. A difference raises no error; the label just keeps its text.
    const QMap<QString, QString> captions = {
        {QStringLiteral("2025 : Kontak persoon se naam"), QStringLiteral("Contact person")},
        {QStringLiteral("2026 :Kantoor Landlyn"), QStringLiteral("Contact telephone")},
        {QStringLiteral("Datum waarop SARS lêer laaste geskep is"), QStringLiteral("Date of creation of file")},
        {QStringLiteral("Generasie nommer"), QStringLiteral("Generation number")},
        {QStringLiteral("First day of tax period"), QStringLiteral("First day of financial year")},
        {QStringLiteral("Last day of tax period"), QStringLiteral("Last day of financial year")},
        {QStringLiteral("Lewendige indikator :2015"), QStringLiteral("Test for live indicator")},
        {QStringLiteral("Belasting jaar"), QStringLiteral("Tax year")},
        {QStringLiteral("Generasie nommer Geskiedenis"), QStringLiteral("Generation number history")},
        {QStringLiteral("IRP5/IT3(a) BEGIN NOMMER"), QStringLiteral("IRP5/IT3(a) Starting number")},
    };
    // The label's own text is the fallback, so a caption without an entry stays: Generasie nommer
    // becomes Generation number, while 2035 : Trade Classification is left alone.
    for (QLabel* label : creatorCaptions)
        label->setText(captions.value(label->text(), label->text()));
    OptionsGroup->setTitle(QStringLiteral(" OPTIONS "));
    MergeCaption->setText(QStringLiteral("Merge company :"));
    const QStringList options = {QStringLiteral("Starting group"), QStringLiteral("Ending group"),
                                 QStringLiteral("Starting employee"), QStringLiteral("Ending employee")};
    // Goes by position and is bounded by the labels, not by the texts; options needs at least as
    // many entries as buildCertificatePage adds rows.
    for (int i = 0; i < optionLabels.size(); ++i)
        optionLabels[i]->setText(options[i]);
    SequenceLabel->setText(QStringLiteral("Sequence is important - top button first"));
    HiddenProcess->setText(QStringLiteral("Process payment history"));
    BitBtn2->setText(QStringLiteral("Create SARS files"));
    SpeedButton9->setText(QStringLiteral("View certificates"));
    SpeedButton3->setText(QStringLiteral("Print certificates"));
    const auto titles = [](TDBGrid* g, const QStringList& texts) {
        // Stops at the shorter of the two, so a grid with fewer columns than titles is not
        // addressed beyond its last column.
        for (int i = 0; i < texts.size() && i < g->ColumnCount(); ++i)
            g->SetColumnTitle(i, texts[i]);
    };
    titles(PaysheetGrid, {QStringLiteral("Number"), QStringLiteral("Name"), QStringLiteral("Work group")});
    // Title i belongs to column i: position 6 turns Ooraftrekking into Overdeduction.
    titles(CertificateFieldsGrid,
           {QStringLiteral("PAYE"), QStringLiteral("Pay periods worked"), QStringLiteral("IRP5"),
            QStringLiteral("Tax nr"), QStringLiteral("Nature"), QStringLiteral("Trading Name"),
            QStringLiteral("Overdeduction"), QStringLiteral("Pay periods"), QStringLiteral("Fixed Rate"),
            QStringLiteral("Ref No"), QStringLiteral("Reason")});
    titles(CertificateGrid, {QStringLiteral("Code"), QStringLiteral("Amount"), QStringLiteral("RF/Clearance"),
                             QStringLiteral("Grp"), QStringLiteral("Description")});
}

// Starts FormShow at the first showing only. Spontaneous events come from the window system, such
// as a restored window, and must not open the tables again.
void TTabbedJoernaalDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || shown)
        return;
    try {
        FormShow();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::FormShow()
{
    // Set first, because pageShown returns at once while it is false. It also means that a failure
    // below is not tried again at the next show event.
    shown = true;
    const std::optional<double> ceiling =
        statutory::openForShowing(fd(), own, ProgramFolder, payrollFolder());
    // Without a value the ceiling field stays as it is, so a missing figure is not shown as zero.
    if (ceiling)
        Edit2->setText(sys::formatFloat(*ceiling));
    // Page changes before this point were ignored, so the page in front gets its handler now.
    pageShown(PageControl3->currentIndex());
    // Repeats the file name now that the tables have been opened for showing, and stores the
    // suffix in the ini file.
    ComboBox2Change();
}

// Compares with indexOf instead of fixed numbers, so it keeps working when pages are moved. Pages
// without a branch need no preparation.
void TTabbedJoernaalDlg::pageShown(int index)
{
    if (!shown)
        return;
    try {
        if (index == PageControl3->indexOf(TabSheet10))
            TabSheet10Show();
        else if (index == PageControl3->indexOf(TabSheet13))
            TabSheet13Show();
        else if (index == PageControl3->indexOf(TabSheet14))
            TabSheet14Show();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Set again at each visit, since TabSheet14Show and TabSheet10Show may have left the shared tables
// linked for their own pages.
void TTabbedJoernaalDlg::TabSheet13Show() { statutory::employeesFollowPaysheet(fd()); }

void TTabbedJoernaalDlg::TabSheet14Show() { statutory::employeesOnTheirOwn(fd()); }

// accept() and reject() both come through here, so OK and Escape close the tables alike. A failure
// in FormClose is shown, but the dialog still ends.
void TTabbedJoernaalDlg::done(int result)
{
    try {
        FormClose();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    QDialog::done(result);
}

// Returns at once on a second call, so the settings are saved and the tables closed a single time.
void TTabbedJoernaalDlg::FormClose()
{
    if (closed)
        return;
    closed = true;
    TFormdata& d = fd();
    // Closes the tables when the function is left, after the settings are written, and also when
    // one of those writes throws.
    sys::ScopeExit closeTables([&] { statutory::closeForClosing(d, own); });
    // Both grids go back to read-only, so editing allowed during this session ends with it.
    lockHistoryGrid();
    TaxCodeGrid->SetReadOnly(true);
    paintGrid(TaxCodeGrid, false);
    // No choice is stored as an empty text. findText then finds no equal item at the next opening,
    // and ComboBox3 stays empty instead of jumping to a period.
    TIniFile(statutory::processIniPath(payrollFolder()))
        .WriteString(QString::fromLatin1(statutory::Section), QString::fromLatin1(statutory::ReconKey),
                     ComboBox3->currentIndex() < 0 ? QString() : ComboBox3->currentText());
    statutory::writeEmployerId(payrollFolder(), Edit19->text());
}

// Leads through done, which runs FormClose before the dialog is hidden.
void TTabbedJoernaalDlg::OKBtnClick() { accept(); }

void TTabbedJoernaalDlg::Button1Click()
{
    TFormdata& d = fd();
    try {
        TIniFile ini(statutory::processIniPath(payrollFolder()));
        // The year picked in TaxYearBox stays pending in the company record until it is posted.
        // Posting first stores it before changeYear works on the ini file and Table45.
        if (d.Tablemagt.Editing())
            d.Tablemagt.Post();
        statutory::changeYear(ini, d.Table45, d.Tablemagt.FieldByName(QStringLiteral("Belastingjaar")).AsString(),
                              lastYear());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::Button7Click()
{
    try {
        // Takes the year from the text of the box and not from the company record, so a choice
        // that has not been posted counts too.
        statutory::setBiAnnualDate(fd().Table45, TaxYearBox->currentText(), lastYear());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::SetPeriodforAug20131Click()
{
    try {
        statutory::setPeriodAug2013(fd().Table45);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Serves both duplicate buttons; the user's answers are asked through dialogs() within the call.
void TTabbedJoernaalDlg::duplicate(const QString& suffix)
{
    using statutory::DuplicateOutcome;
    const DuplicateOutcome outcome =
        statutory::duplicateForSubmission(fd(), ProgramFolder, MainForm()->Stelsel(), suffix, dialogs());
    // Closes the dialog after a copy and after a failed one. With another outcome it stays open,
    // so the user can go on or try again.
    if (outcome == DuplicateOutcome::Copied || outcome == DuplicateOutcome::Failed)
        accept();
}

void TTabbedJoernaalDlg::Button14Click() { duplicate(QStringLiteral("_IRP5FEB")); }

void TTabbedJoernaalDlg::Button13Click() { duplicate(QStringLiteral("_IRP5AUG")); }

void TTabbedJoernaalDlg::BitBtn8Click()
{
    // Emptied first, so a file that cannot be read does not leave the previous one on the page
    // under a new name.
    Memo2->clear();
    const QString name = Edit3->text();
    // A full path is used as typed; a bare name such as IRP5.23F is looked for in the payroll
    // folder.
    const QString path = QDir::isAbsolutePath(name) ? name : sys::resolveNoCase(payrollFolder(), name);
    try {
        Memo2->setPlainText(sys::readTextLines(path).join(QLatin1Char('\n')));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Shares its function with SpeedButton9Click: true is passed by the print button, false by the
// view button.
void TTabbedJoernaalDlg::SpeedButton3Click() { statutory::ShowCertificates(fd(), dialogs(), true); }

void TTabbedJoernaalDlg::SpeedButton9Click() { statutory::ShowCertificates(fd(), dialogs(), false); }

void TTabbedJoernaalDlg::Button11Click()
{
    // The Namibian certificate form has nothing to show: made and let go at once.
}

// Runs on each change of the text, thus on each key typed into the box, and once from FormShow.
// The shown file name and the stored suffix are renewed together, so the next FormCreate starts
// with the same name.
void TTabbedJoernaalDlg::ComboBox2Change()
{
    const QString suffix = ComboBox2->currentText();
    Edit1->setText(statutory::uifFilePath(payrollFolder(),
                                          fd().Tablemagt.FieldByName(QStringLiteral("WVFNommer")).AsString(), suffix));
    try {
        TIniFile(statutory::processIniPath(payrollFolder())).WriteString(WvfSection, QStringLiteral("AGTERVOEGSEL"), suffix);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::openProcedure(const QString& document)
{
    // A document that is missing says nothing: the page's note tells where to look.
    const QString path = sys::findNoCase(ProgramFolder, document);
    // An empty path means that the document was not found. openUrl may be empty as well, and
    // calling it then would throw.
    if (!path.isEmpty() && openUrl)
        openUrl(QUrl::fromLocalFile(path));
}

void TTabbedJoernaalDlg::showFaultList()
{
    // Reads the list anew from the payroll folder and replaces the text, so lines of an earlier
    // run do not pile up.
    Memo1->setPlainText(statutory::readFaultList(payrollFolder()).join(QLatin1Char('\n')));
}

// Builds the page that shows Table21's history and the commands that change it in bulk. The
// commands read their periods, workers and merge folder from the small edits made here.
void TTabbedJoernaalDlg::buildHistoryPage()
{
    TFormdata& d = fd();
    auto* column = new QVBoxLayout(TabSheet10);
    QList<TColumn> cols =
        columns({"Periode", "Klok", "Rekening", "Datum", "Verwysing", "Hoev", "Tarief", "Debiet", "Krediet",
                 "Beskrywing", "Bygewerk", "Kode", "Ind", "Klaringno"});
    // Runs parallel to the field list above with fourteen entries each; the loop below takes
    // titles[i] for every column, so a field added above needs a title here.
    const QStringList titles = {"Per",     "No",         "Rek",      "Datum", "Verw", "Hoev", "Tarief",
                                "Debiet", "Krediet", "Beskrywing", "Bygewerk", "Kode", "Ind",  "Klaringno"};
    for (int i = 0; i < cols.size(); ++i)
        cols[i].Title = titles[i];
    HistoryGrid = grid(&d.DataSource21, cols, TabSheet10, true);
    HistoryGrid->setObjectName(QStringLiteral("HistoryGrid"));
    HistoryGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    HistoryMenu = new QMenu(HistoryGrid);
    // The menu works on the same history as the buttons: the first item removes values, the other
    // three export one kind of deduction per employee.
    connect(HistoryMenu->addAction(QStringLiteral("Remove values of Account 11")), &QAction::triggered, this,
            [this] { RemovevaluesofAccount111Click(); });
    connect(HistoryMenu->addAction(QStringLiteral("Export PAYE per employee")), &QAction::triggered, this,
            [this] { ExportPAYEUIFSDLperemploye1Click(); });
    connect(HistoryMenu->addAction(QStringLiteral("Export UIF per employee")), &QAction::triggered, this,
            [this] { ExportUIFperemployee1Click(); });
    connect(HistoryMenu->addAction(QStringLiteral("Export SDL per employee")), &QAction::triggered, this,
            [this] { ExportSDLperemployee1Click(); });
    connect(HistoryGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { HistoryMenu->popup(HistoryGrid->viewport()->mapToGlobal(at)); });
    column->addWidget(HistoryGrid, 1);

    auto* navigators = new QHBoxLayout;
    // Two navigators on the same data take turns: this one only moves through the rows, the full
    // one is shown while the grid may be edited. lockHistoryGrid and BitBtn2Click swap them and
    // must keep just one visible.
    HistoryNavigator = new TDBNavigator(TabSheet10);
    HistoryNavigator->SetDataSource(&d.DataSource21);
    HistoryNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    HistoryFullNavigator = new TDBNavigator(TabSheet10);
    HistoryFullNavigator->SetDataSource(&d.DataSource21);
    HistoryFullNavigator->hide();
    navigators->addWidget(HistoryNavigator);
    navigators->addWidget(HistoryFullNavigator);
    HistoryEditBtn = button(QStringLiteral("Redigeer"), TabSheet10);
    HistoryEditBtn->setToolTip(QStringLiteral("Redigeer data wat reeds bygewerk is."));
    navigators->addWidget(HistoryEditBtn);
    SpeedButton1 = button(QStringLiteral("Herkodeer belastingkodes volgens OPSTELLING"), TabSheet10);
    navigators->addWidget(SpeedButton1);
    BitBtn21 = button(QStringLiteral("Export Pastel"), TabSheet10);
    BitBtn32 = button(QStringLiteral("Export History"), TabSheet10);
    navigators->addWidget(BitBtn21);
    navigators->addWidget(BitBtn32);
    navigators->addStretch(1);
    column->addLayout(navigators);

    auto* lower = new QHBoxLayout;
    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Filters"), TabSheet10), 0, 0, 1, 2);
    // Fills the two members through references, so each filter row takes one call. The row numbers
    // start at 1 because the heading takes row 0.
    const auto filterRow = [&](QCheckBox*& box, QLineEdit*& value, const char* caption, int row) {
        box = new QCheckBox(QString::fromLatin1(caption), TabSheet10);
        value = new QLineEdit(TabSheet10);
        value->setFixedWidth(80);
        filters->addWidget(box, row, 0);
        filters->addWidget(value, row, 1);
        // clicked comes only from the user and not from setChecked. Code that unticks a box must
        // therefore call CheckBox2Click itself, as Button5Click and Button8Click do.
        connect(box, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    };
    filterRow(CheckBox2, Edit4, "Periode", 1);
    filterRow(CheckBox3, Edit5, "Nommer", 2);
    filterRow(CheckBox4, Edit6, "Rekening", 3);
    filterRow(CheckBox5, Edit7, "Kode", 4);
    auto* untick = new QLabel(QStringLiteral("Untick all the  filter boxes when finished"), TabSheet10);
    untick->setWordWrap(true);
    untick->setFixedWidth(170);
    filters->addWidget(untick, 5, 0, 1, 2);
    filters->setRowStretch(6, 1);
    lower->addLayout(filters);

    auto* work = new QGridLayout;
    const auto small = [this](const QString& text) {
        auto* e = new QLineEdit(text, TabSheet10);
        e->setFixedWidth(60);
        return e;
    };
    auto* mergeRow = new QHBoxLayout;
    MergeCaption = new QLabel(QStringLiteral("Konsolideer met :"), TabSheet10);
    MergeLabel = new QLabel(TabSheet10);
    // Names the payroll to merge from, used by both Add and Add Period; Edit9 matters to Add
    // Period only.
    Edit8 = new QLineEdit(QStringLiteral("Lone2011"), TabSheet10);
    Edit8->setFixedWidth(110);
    mergeRow->addWidget(MergeCaption);
    mergeRow->addWidget(MergeLabel);
    mergeRow->addWidget(Edit8);
    mergeRow->addWidget(new QLabel(QStringLiteral("\\trsaksie.db"), TabSheet10));
    SpeedButton7 = button(QStringLiteral("Add"), TabSheet10);
    mergeRow->addWidget(SpeedButton7);
    mergeRow->addWidget(new QLabel(QStringLiteral("Period nr"), TabSheet10));
    Edit9 = small(QStringLiteral("99"));
    mergeRow->addWidget(Edit9);
    SpeedButton8 = button(QStringLiteral("Add Period"), TabSheet10);
    mergeRow->addWidget(SpeedButton8);
    mergeRow->addStretch(1);
    work->addLayout(mergeRow, 0, 0, 1, 4);

    auto* periods = new QGridLayout;
    // Edit10 to Edit13 are shared by the levy commands. As they start, they cover periods 1 to 12
    // but only worker 1 to worker 1, so the last one must be raised to reach more people.
    Edit10 = small(QStringLiteral("1"));
    Edit11 = small(QStringLiteral("12"));
    Edit12 = small(QStringLiteral("1"));
    Edit13 = small(QStringLiteral("1"));
    periods->addWidget(new QLabel(QStringLiteral("From Period"), TabSheet10), 0, 0);
    periods->addWidget(Edit10, 0, 1);
    periods->addWidget(new QLabel(QStringLiteral("To Period"), TabSheet10), 1, 0);
    periods->addWidget(Edit11, 1, 1);
    periods->addWidget(new QLabel(QStringLiteral("From worker"), TabSheet10), 2, 0);
    periods->addWidget(Edit12, 2, 1);
    periods->addWidget(new QLabel(QStringLiteral("To worker"), TabSheet10), 3, 0);
    periods->addWidget(Edit13, 3, 1);
    periods->setRowStretch(4, 1);
    work->addLayout(periods, 1, 0);

    auto* levies = new QGridLayout;
    BitBtn11 = button(QStringLiteral("Bring SDL payments into account"), TabSheet10);
    levies->addWidget(new QLabel(QStringLiteral("SDL 1% "), TabSheet10), 0, 0);
    levies->addWidget(BitBtn11, 0, 1);
    auto* actual = new QLabel(QStringLiteral("Include all the actual pay periods of the company"), TabSheet10);
    actual->setWordWrap(true);
    levies->addWidget(actual, 0, 2);
    BitBtn18 = button(QStringLiteral("SDL --> 0.00"), TabSheet10);
    levies->addWidget(new QLabel(QStringLiteral("SDL 0% "), TabSheet10), 1, 0);
    levies->addWidget(BitBtn18, 1, 1);
    BitBtn19 = button(QStringLiteral("UIF --> 0.00"), TabSheet10);
    levies->addWidget(BitBtn19, 2, 1);
    auto* uif = new QLabel(
        QStringLiteral("Use only for selected persons  over 65 and not paying UIF.  Complete also the pay periods to your left."),
        TabSheet10);
    uif->setWordWrap(true);
    levies->addWidget(uif, 2, 2);
    BitBtn16 = button(QStringLiteral("Remove all SDL entries"), TabSheet10);
    levies->addWidget(BitBtn16, 3, 1);
    Button4 = button(QStringLiteral("Word nie gebruik - haal uit"), TabSheet10);
    Button4->hide();
    levies->setColumnStretch(2, 1);
    work->addLayout(levies, 1, 1);

    auto* periodCommands = new QVBoxLayout;
    Button5 = button(QStringLiteral("Renumber a period - filter first"), TabSheet10);
    Button5->setToolTip(QStringLiteral("Filter the period first"));
    Button8 = button(QStringLiteral("Delete a period - filter first"), TabSheet10);
    Button8->setToolTip(QStringLiteral("Filter the period first"));
    periodCommands->addWidget(Button5);
    periodCommands->addWidget(Button8);
    periodCommands->addStretch(1);
    work->addLayout(periodCommands, 1, 2);

    ProgressBar1 = new QProgressBar(TabSheet10);
    ProgressBar2 = new QProgressBar(TabSheet10);
    // Used by the longer commands through progress(); the percentage is left out, so only the
    // filling of the bar shows.
    for (QProgressBar* bar : {ProgressBar1, ProgressBar2}) {
        bar->setValue(0);
        bar->setTextVisible(false);
    }
    work->addWidget(ProgressBar1, 2, 0, 1, 3);
    work->addWidget(ProgressBar2, 3, 0, 1, 3);
    lower->addLayout(work, 1);
    column->addLayout(lower);

    // BitBtn2Click answers the edit button of this page. The BitBtn2 made in buildCertificatePage
    // is a different button and is not connected to it here.
    connect(HistoryEditBtn, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn21, &QPushButton::clicked, this, [this] { BitBtn21Click(); });
    connect(BitBtn32, &QPushButton::clicked, this, [this] { BitBtn32Click(); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { SpeedButton7Click(); });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] { BitBtn11Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { BitBtn18Click(); });
    connect(BitBtn19, &QPushButton::clicked, this, [this] { BitBtn19Click(); });
    connect(BitBtn16, &QPushButton::clicked, this, [this] { BitBtn16Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    // Needs the grid and both navigators, so it closes the page's construction; it sets the grey,
    // read-only state in which the page starts.
    lockHistoryGrid();
}

// Starts locked: the grid is read-only and grey until Redigeer1Click opens it, and the navigator
// offers moving only.
void TTabbedJoernaalDlg::buildTaxCodesPage()
{
    TFormdata& d = fd();
    auto* column = new QVBoxLayout(TabSheet11);
    QList<TColumn> codeColumns = columns({"Grp", "Kode", "Beskrywing", "GrpBeskrywing"});
    // Positions 2 and 3 are the two descriptions in the list above; moving a field there would
    // give the width to another column.
    codeColumns[2].Width = 420;
    codeColumns[3].Width = 200;
    TaxCodeGrid = grid(&d.DataSource43, codeColumns, TabSheet11, true);
    TaxCodeGrid->setObjectName(QStringLiteral("TaxCodeGrid"));
    TaxCodeGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    TaxCodeMenu = new QMenu(TaxCodeGrid);
    connect(TaxCodeMenu->addAction(QStringLiteral("Redigeer")), &QAction::triggered, this,
            [this] { Redigeer1Click(); });
    connect(TaxCodeGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { TaxCodeMenu->popup(TaxCodeGrid->viewport()->mapToGlobal(at)); });
    column->addWidget(TaxCodeGrid, 1);
    TaxCodeNavigator = new TDBNavigator(TabSheet11);
    TaxCodeNavigator->SetDataSource(&d.DataSource43);
    TaxCodeNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    column->addWidget(TaxCodeNavigator, 0, Qt::AlignLeft);
    paintGrid(TaxCodeGrid, false);
}

// Brings grid, colour and navigators back to the locked state together. Called at the end of
// buildHistoryPage and again by FormClose.
void TTabbedJoernaalDlg::lockHistoryGrid()
{
    HistoryGrid->SetReadOnly(true);
    paintGrid(HistoryGrid, false);
    HistoryFullNavigator->hide();
    HistoryNavigator->show();
}

// Makes the callback through which the payrun functions move the two bars. It captures this, so it
// must not be kept or called after the dialog is gone.
payrun::MaintenanceProgress TTabbedJoernaalDlg::progress()
{
    return {[this](int bar, int position, int maximum) {
        // Number 0 is the upper bar; any other number goes to the lower one.
        QProgressBar* b = bar == 0 ? ProgressBar1 : ProgressBar2;
        // A range of 0 to 0 would make Qt show a moving busy bar. With nothing to do, maximum 0
        // becomes 1 and position 0 leaves the bar empty.
        b->setMaximum(std::max(maximum, 1));
        b->setValue(position);
    }};
}

// Links the tables for the history page each time it is shown, because the certificate and UIF
// pages set the employee table up in their own way.
void TTabbedJoernaalDlg::TabSheet10Show()
{
    TFormdata& d = fd();
    paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
}

// Handles the four filter boxes alike: it gathers all ticks and texts and passes them on together,
// so each click sets the filter from the full state. Editing a text alone changes nothing until a
// box is clicked.
void TTabbedJoernaalDlg::CheckBox2Click()
{
    payrun::HistoryFilterBoxes b;
    b.periode = CheckBox2->isChecked();
    b.nommer = CheckBox3->isChecked();
    b.rekening = CheckBox4->isChecked();
    b.kode = CheckBox5->isChecked();
    b.periodeText = Edit4->text();
    b.nommerText = Edit5->text();
    b.rekeningText = Edit6->text();
    b.kodeText = Edit7->text();
    try {
        payrun::applyHistoryFilter(fd().Table21, b, dialogs());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::BitBtn2Click()
{
    // Without a password callback the condition is false and the grid stays read-only, so whoever
    // opens the dialog must set passwordAccepted to allow editing.
    if (passwordAccepted && passwordAccepted()) {
        HistoryGrid->SetReadOnly(false);
        HistoryNavigator->hide();
        HistoryFullNavigator->show();
    }
    paintGrid(HistoryGrid, true);
}

void TTabbedJoernaalDlg::SpeedButton1Click()
{
    // The callback itself is handed over, not an answer, so the question is left to
    // recodeTaxCodes.
    payrun::recodeTaxCodes(fd(), dialogs(), passwordAccepted, progress());
}

void TTabbedJoernaalDlg::SpeedButton7Click()
{
    // Takes the whole history of the payroll in Edit8; SpeedButton8Click limits it to the period
    // in Edit9.
    payrun::mergeHistory(fd(), ProgramFolder, Edit8->text(), dialogs(), progress());
}

void TTabbedJoernaalDlg::SpeedButton8Click()
{
    payrun::mergePeriod(fd(), ProgramFolder, Edit8->text(), Edit9->text(), dialogs(), progress());
}

// Differs from BitBtn18Click only in the kind of entry, Sdl here and SdlZero there; both use the
// period range of Edit10 and Edit11 and leave the worker range aside.
void TTabbedJoernaalDlg::BitBtn11Click()
{
    payrun::addSdlEntries(fd(), Edit10->text(), Edit11->text(), payrun::LevyEntry::Sdl, dialogs(), progress());
}

void TTabbedJoernaalDlg::Button4Click()
{
    payrun::addSdlEntriesForWorkers(fd(), Edit10->text(), Edit11->text(), Edit12->text(), Edit13->text(), dialogs(),
                                    progress());
}

void TTabbedJoernaalDlg::BitBtn18Click()
{
    payrun::addSdlEntries(fd(), Edit10->text(), Edit11->text(), payrun::LevyEntry::SdlZero, dialogs(), progress());
}

// Passes the worker range as well as the periods, since these entries are meant for selected
// persons. With the starting values it covers worker 1 alone, for periods 1 to 12.
void TTabbedJoernaalDlg::BitBtn19Click()
{
    payrun::addUifZeroEntries(fd(), Edit10->text(), Edit11->text(), Edit12->text(), Edit13->text(), dialogs());
}

void TTabbedJoernaalDlg::BitBtn16Click() { payrun::removeSdlEntries(fd(), dialogs(), progress()); }

void TTabbedJoernaalDlg::Button5Click()
{
    // Only after a real renumbering is the period filter lifted: with the box still ticked for
    // period 5, rows moved to period 6 would vanish from the grid.
    if (payrun::renumberPeriod(fd(), dialogs())) {
        CheckBox2->setChecked(false);
        // setChecked does not emit clicked, so the filter must be applied by hand; ticks in the
        // other three boxes stay in force.
        CheckBox2Click();
    }
}

void TTabbedJoernaalDlg::Button8Click()
{
    // After a deletion the filtered period has no rows left, so its filter is lifted to bring the
    // remaining history back. A refused or failed deletion keeps the filter.
    if (payrun::deletePeriod(fd(), dialogs())) {
        CheckBox2->setChecked(false);
        CheckBox2Click();
    }
}

void TTabbedJoernaalDlg::RemovevaluesofAccount111Click() { payrun::removeAccount11Values(fd(), dialogs()); }

void TTabbedJoernaalDlg::BitBtn21Click()
{
    payrun::exportPastel(fd().Table21, dialogs(), payrollFolder(), ProgramFolder);
}

void TTabbedJoernaalDlg::BitBtn32Click()
{
    payrun::exportHistory(fd().Table21, dialogs(), payrollFolder(), ProgramFolder);
}

// Exports PAYE only, whatever its name suggests; UIF and SDL have their own menu items and
// handlers below.
void TTabbedJoernaalDlg::ExportPAYEUIFSDLperemploye1Click()
{
    payrun::exportPerEmployee(fd().Table21, payrun::PerEmployee::Paye, dialogs(), payrollFolder(), ProgramFolder);
}

void TTabbedJoernaalDlg::ExportUIFperemployee1Click()
{
    payrun::exportPerEmployee(fd().Table21, payrun::PerEmployee::Uif, dialogs(), payrollFolder(), ProgramFolder);
}

void TTabbedJoernaalDlg::ExportSDLperemployee1Click()
{
    payrun::exportPerEmployee(fd().Table21, payrun::PerEmployee::Sdl, dialogs(), payrollFolder(), ProgramFolder);
}

// Opens the tax code grid without a password, unlike the history grid. White shows that it can be
// edited, until FormClose locks it again.
void TTabbedJoernaalDlg::Redigeer1Click()
{
    TaxCodeGrid->SetReadOnly(false);
    paintGrid(TaxCodeGrid, true);
}
