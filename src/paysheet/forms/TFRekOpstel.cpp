#include "TFRekOpstel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/pay_item_setup.h"
#include "paysheet/paysheet_lines.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/progress_form.h"

namespace {

const QString FormulaNote = QStringLiteral(
    "Wanneer 'n rekening op die formule gestel is, word die persentasie teen elke rekening hier\n"
    "van die huidige verdienste van daardie rekening geneem,\n"
    "beperk deur die vloer en die plafon.");
const QString UifNote = QStringLiteral(
    "Die plafon is maandeliks, wat ook al die betaalinterval is.\n"
    "Dit is 'n bruto bedrag.\n"
    "WVF word slegs bereken vir persone wat vir WVF geregistreer is.\n"
    "Die WVF rekening moet\n"
    "'n belasting kode van\n"
    "4141 kry vanaf 2010");
const QString TaxNote = QStringLiteral(
    "Verdienste is gewoonlik 100 % belasbaar.\n"
    "'n Aftrekking wat voor belasting aftrekbaar is, kry 100 en het 'n belasting kode nodig.\n"
    "Belasting word slegs bereken vir persone wat geregistreer is.\n"
    "Die kode vir Belasting (Rekening 11) 4101.\n"
    "Die kode vir UIF (Rekening 12) moet 4141 wees");
const QString ExplanationText = QStringLiteral(
    "Elke persoon se rekeninge kan verskil van die algemene opstelling. Dit word op die betaalstaat\n"
    "gemerk met \"Rekening opstelling verskil van die normaal\".\n\n"
    "Nuwe werknemers kry die algemene opstelling.\n\n"
    "Aftrekkings met 'n fondsnommer het die Klaringnr van elke persoon nodig vir die\n"
    "IRP5/IT3(a) sertifikate.");

void setGround(QLineEdit* edit, bool grey)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, grey ? edit->palette().color(QPalette::Button) : QColor(Qt::white));
    edit->setPalette(p);
}

QPushButton* helpButton(QWidget* parent, QLabel* note)
{
    auto* button = new QPushButton(QStringLiteral("?"), parent);
    button->setFixedWidth(28);
    QObject::connect(button, &QPushButton::clicked, note, [note] { note->setVisible(!note->isVisible()); });
    return button;
}

QLabel* note(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    label->setPalette(p);
    label->hide();
    return label;
}

} // namespace

TFRekOpstel::TFRekOpstel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRekOpstel"));
    setWindowTitle(QStringLiteral("REKENING OPSTELLING"));
    // No close box: the dialog ends through its two buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    TFormdata& d = *Formdata();
    TDataSource* item = &d.DataSource2;
    TDataSource* firma = &d.DataSource1;
    const auto edit = [](TDataSource* source, const char* field, const char* name, QWidget* parent) {
        TDBEdit* e = dbEdit(source, QLatin1String(field), parent);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto label = [](const QString& caption, const char* name, QWidget* parent) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // The item
    auto* itemGroup = new QGroupBox(QStringLiteral("Rekening"), this);
    itemGroup->setObjectName(QStringLiteral("ItemGroup"));
    auto* itemForm = new QFormLayout(itemGroup);
    NoEdit = edit(item, "No", "NoEdit", itemGroup);
    SoortEdit = edit(item, "Soort", "SoortEdit", itemGroup);
    for (TDBEdit* e : {NoEdit, SoortEdit}) {
        e->SetReadOnly(true);
        setGround(e, true);
    }
    addLabelledRow(itemForm, QStringLiteral("Nommer"), NoEdit);
    addLabelledRow(itemForm, QStringLiteral("Soort"), SoortEdit);
    BeskrywingEdit = edit(item, "Beskrywing", "BeskrywingEdit", itemGroup);
    addLabelledRow(itemForm, QStringLiteral("Beskrywing"), BeskrywingEdit);
    EenhEdit = edit(item, "Eenh", "EenhEdit", itemGroup);
    EenhLabel = addLabelledRow(itemForm, QStringLiteral("Eenheid"), EenhEdit);
    EenhLabel->setObjectName(QStringLiteral("EenhLabel"));
    ComboBox3 = new QComboBox(itemGroup);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    for (int vaste = 0; vaste <= 6; ++vaste)
        ComboBox3->addItem(paysheet::resetRuleText(vaste));
    addLabelledRow(itemForm, QStringLiteral("Na betaling"), ComboBox3);
    ComboBox4 = new QComboBox(itemGroup);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    for (int i = 0; i < 3; ++i)
        ComboBox4->addItem(paysheet::paymentKindText(i));
    PaymentKindLabel = addLabelledRow(itemForm, QStringLiteral("Die rekening word vergoed soos volg:"), ComboBox4);
    PaymentKindLabel->setObjectName(QStringLiteral("PaymentKindLabel"));
    // The retirement-fund indicator is not edited here: its list stays hidden, and the walk copies
    // whatever the item holds.
    IndikatorBox = new TDBComboBox(itemGroup);
    IndikatorBox->setObjectName(QStringLiteral("IndikatorBox"));
    IndikatorBox->SetItems({QString(), QStringLiteral("J")});
    IndikatorBox->SetStyle(TDBComboBox::csDropDownList);
    IndikatorBox->SetDataSource(item);
    IndikatorBox->SetDataField(QStringLiteral("Indikator"));
    IndikatorBox->hide();
    VakbEdit = edit(item, "Vakb", "VakbEdit", itemGroup);
    addLabelledRow(itemForm, QStringLiteral("Vakbond"), VakbEdit);
    Overtime1Edit = edit(firma, "Oortydtarief1", "Overtime1Edit", itemGroup);
    Overtime1Label = addLabelledRow(itemForm, QStringLiteral("Normale oortyd faktor"), Overtime1Edit);
    Overtime1Label->setObjectName(QStringLiteral("Overtime1Label"));
    Overtime2Edit = edit(firma, "Oortydtarief2", "Overtime2Edit", itemGroup);
    Overtime2Label = addLabelledRow(itemForm, QStringLiteral("Sondae en vakansie oortyd faktor"), Overtime2Edit);
    Overtime2Label->setObjectName(QStringLiteral("Overtime2Label"));

    // Tax
    TaxGroup = new QGroupBox(QStringLiteral("Belasting"), this);
    TaxGroup->setObjectName(QStringLiteral("TaxGroup"));
    auto* taxForm = new QFormLayout(TaxGroup);
    KodeEdit = edit(item, "Kode", "KodeEdit", TaxGroup);
    BitBtn2 = new QPushButton(QStringLiteral("&Zoem"), TaxGroup);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(KodeEdit);
    codeRow->addWidget(BitBtn2);
    taxForm->addRow(QStringLiteral("Belasting kode"), codeRow);
    KodeBeskrywingEdit = edit(item, "KodeBeskrywing", "KodeBeskrywingEdit", TaxGroup);
    taxForm->addRow(KodeBeskrywingEdit);
    BelEdit = edit(item, "Bel", "BelEdit", TaxGroup);
    addLabelledRow(taxForm, QStringLiteral("Belasbaar %"), BelEdit);
    EtiEdit = edit(item, "ETI", "EtiEdit", TaxGroup);
    addLabelledRow(taxForm, QStringLiteral("ETI (1 or 0)"), EtiEdit);
    taxForm->addRow(new QLabel(QStringLiteral("1 = Tax Incentive"), TaxGroup));
    TaxHelp = note(TaxNote, "TaxHelp", TaxGroup);
    TaxHelpButton = helpButton(TaxGroup, TaxHelp);
    TaxHelpButton->setObjectName(QStringLiteral("TaxHelpButton"));
    taxForm->addRow(TaxHelpButton);
    taxForm->addRow(TaxHelp);

    // The formula
    FormulaGroup = new QGroupBox(QStringLiteral("Formule"), this);
    FormulaGroup->setObjectName(QStringLiteral("FormulaGroup"));
    auto* formulaGrid = new QGridLayout(FormulaGroup);
    PercentagesLabel = label(QStringLiteral("Persentasie wat afgetrek moet word vir die volgende rekeninge :"),
                             "PercentagesLabel", FormulaGroup);
    formulaGrid->addWidget(PercentagesLabel, 0, 0, 1, 4);
    for (int i = 0; i < 6; ++i) {
        const QString field = QStringLiteral("Rek%1").arg(14 + i);
        RekLabels[i] = new QLabel(field, FormulaGroup);
        RekLabels[i]->setObjectName(field + QStringLiteral("Label"));
        RekEdits[i] = dbEdit(item, field, FormulaGroup);
        RekEdits[i]->setObjectName(field + QStringLiteral("Edit"));
        formulaGrid->addWidget(RekLabels[i], 1 + i / 2, (i % 2) * 2);
        formulaGrid->addWidget(RekEdits[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    FormulaVloerLabel = label(QStringLiteral("Vloer"), "FormulaVloerLabel", FormulaGroup);
    FormulaVloerEdit = edit(item, "Vloer", "FormulaVloerEdit", FormulaGroup);
    FormulaPlafonLabel = label(QStringLiteral("Plafon"), "FormulaPlafonLabel", FormulaGroup);
    FormulaPlafonEdit = edit(item, "Plafon", "FormulaPlafonEdit", FormulaGroup);
    // Alone in the group for item 13, where no percentage row gives the column its width.
    FormulaVloerEdit->setMinimumWidth(100);
    FormulaPlafonEdit->setMinimumWidth(100);
    formulaGrid->addWidget(FormulaVloerLabel, 4, 0);
    formulaGrid->addWidget(FormulaVloerEdit, 4, 1);
    formulaGrid->addWidget(FormulaPlafonLabel, 4, 2);
    formulaGrid->addWidget(FormulaPlafonEdit, 4, 3);
    FormulaHelp = note(FormulaNote, "FormulaHelp", FormulaGroup);
    FormulaHelpButton = helpButton(FormulaGroup, FormulaHelp);
    FormulaHelpButton->setObjectName(QStringLiteral("FormulaHelpButton"));
    formulaGrid->addWidget(FormulaHelpButton, 5, 0);
    formulaGrid->addWidget(FormulaHelp, 6, 0, 1, 4);

    // UIF
    UifGroup = new QGroupBox(QStringLiteral("WVF"), this);
    UifGroup->setObjectName(QStringLiteral("UifGroup"));
    auto* uifGrid = new QGridLayout(UifGroup);
    UifPercentLabel = label(QStringLiteral("%"), "UifPercentLabel", UifGroup);
    WvfEdit = edit(item, "WVF", "WvfEdit", UifGroup);
    UifVloerLabel = label(QStringLiteral("Vloer"), "UifVloerLabel", UifGroup);
    UifVloerEdit = edit(item, "Vloer", "UifVloerEdit", UifGroup);
    UifPlafonLabel = label(QStringLiteral("Plafon"), "UifPlafonLabel", UifGroup);
    UifPlafonEdit = edit(item, "Plafon", "UifPlafonEdit", UifGroup);
    uifGrid->addWidget(UifPercentLabel, 0, 0);
    uifGrid->addWidget(WvfEdit, 0, 1);
    uifGrid->addWidget(UifVloerLabel, 1, 0);
    uifGrid->addWidget(UifVloerEdit, 1, 1);
    uifGrid->addWidget(UifPlafonLabel, 2, 0);
    uifGrid->addWidget(UifPlafonEdit, 2, 1);
    UifHelp = note(UifNote, "UifHelp", UifGroup);
    UifHelpButton = helpButton(UifGroup, UifHelp);
    UifHelpButton->setObjectName(QStringLiteral("UifHelpButton"));
    uifGrid->addWidget(UifHelpButton, 3, 0);
    uifGrid->addWidget(UifHelp, 4, 0, 1, 2);

    // The explanation on the right
    ExplanationGroup = new QGroupBox(QStringLiteral("OPSTELLINGS WAT VERSKIL VAN DIE NORMAAL , en Klaringnr"), this);
    ExplanationGroup->setObjectName(QStringLiteral("ExplanationGroup"));
    auto* explanation = new QVBoxLayout(ExplanationGroup);
    explanation->addWidget(new QLabel(ExplanationText, ExplanationGroup));
    ExplanationCheck = new QCheckBox(QStringLiteral("Rekening opstelling verskil van die normaal"), ExplanationGroup);
    ExplanationCheck->setObjectName(QStringLiteral("ExplanationCheck"));
    explanation->addWidget(ExplanationCheck);
    explanation->addStretch(1);

    ReservedLabel = label(QString(), "ReservedLabel", this);
    BitBtn3 = new QPushButton(QStringLiteral("Stoor en &Uitgang"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("&Kanselleer en &Uitgang"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(itemGroup, 0, 0);
    grid->addWidget(TaxGroup, 1, 0);
    grid->addWidget(FormulaGroup, 0, 1);
    grid->addWidget(UifGroup, 1, 1);
    grid->addWidget(ExplanationGroup, 0, 2, 2, 1);
    grid->addWidget(ReservedLabel, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setRowStretch(1, 1);
    setScreenFooter(*this, buttons); // the two exits stay in sight on a small screen

    // The code panel, in front of everything while shown
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Panel3);
    auto* panelNote = new QLabel(QStringLiteral("Selekteer of dit 'n binne- of buitelandse kode is en dubbelkliek "
                                                "dan op die ooreenstemmende rekord in die tabel"),
                                 Panel3);
    panelNote->setWordWrap(true);
    panel->addWidget(panelNote);
    auto* choices = new QHBoxLayout;
    BinneRadio = new QRadioButton(QStringLiteral("Binnelandse kode"), Panel3);
    BinneRadio->setObjectName(QStringLiteral("BinneRadio"));
    BuiteRadio = new QRadioButton(QStringLiteral("Buitelandse kode"), Panel3);
    BuiteRadio->setObjectName(QStringLiteral("BuiteRadio"));
    BinneRadio->setChecked(true);
    BitBtn7 = new QPushButton(QStringLiteral("Herstel kode"), Panel3);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn6 = new QPushButton(QStringLiteral("Kanselleer"), Panel3);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    choices->addWidget(BinneRadio);
    choices->addWidget(BuiteRadio);
    choices->addStretch(1);
    choices->addWidget(BitBtn7);
    choices->addWidget(BitBtn6);
    panel->addLayout(choices);
    DBGrid9 = new TDBGrid(Panel3);
    DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
    DBGrid9->SetDataSource(&d.DataSource43);
    DBGrid9->SetOptions((TDBGrid::DefaultOptions & ~TDBGrid::dgEditing) | TDBGrid::dgRowSelect |
                        TDBGrid::dgAlwaysShowSelection);
    DBGrid9->SetReadOnly(true);
    DBGrid9->SetColumns({{QStringLiteral("Kode"), QStringLiteral("Kode"), 60},
                         {QStringLiteral("BuiteKode"), QStringLiteral("BuiteKode"), 70},
                         {QStringLiteral("Beskrywing"), QStringLiteral("Beskrywing"), 380},
                         {QStringLiteral("Grp"), QStringLiteral("Grp"), 40},
                         {QStringLiteral("GrpBeskrywing"), QStringLiteral("GrpBeskrywing"), 200}});
    DBGrid9->OnDrawColumnCell = [this](TDBGrid&, TDrawCellArgs& cell) {
        if (cell.Column)
            cell.Option.backgroundBrush = codeColumnColour(cell.Column->FieldName);
        cell.DefaultDrawColumnCell();
    };
    panel->addWidget(DBGrid9, 1);
    Panel3->hide();

    connect(ComboBox3, &QComboBox::activated, this, [this](int i) { runShowingErrors([&] { ComboBox3Click(i); }); });
    connect(ComboBox4, &QComboBox::activated, this, [this](int i) { runShowingErrors([&] { ComboBox4Click(i); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(DBGrid9, &QAbstractItemView::doubleClicked, this, [this] { runShowingErrors([this] { DBGrid9DblClick(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn7Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    for (QRadioButton* r : {BinneRadio, BuiteRadio})
        connect(r, &QRadioButton::toggled, this, [this] { DBGrid9->viewport()->update(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // FormCreate
    Item = LedgerAccountType;
    TField& factor1 = d.Tablemagt.FieldByName(QStringLiteral("Oortydtarief1"));
    TField& factor2 = d.Tablemagt.FieldByName(QStringLiteral("Oortydtarief2"));
    savedFormat1 = factor1.DisplayFormat;
    savedFormat2 = factor2.DisplayFormat;
    factor1.DisplayFormat = factor2.DisplayFormat = QStringLiteral("#0.00");
    runShowingErrors([&] { paysheet::openPayItem(d, Item); });
    arrange();
    ComboBox3->setCurrentIndex(paysheet::resetRuleIndex(d.Table1.FieldByName(QStringLiteral("Vaste")).AsInteger()));
    ComboBox4->setCurrentIndex(paysheet::paymentKindOfNatura(d.Table1.FieldByName(QStringLiteral("Natura")).AsInteger()));
    ReservedLabel->setText(paysheet::reservedItemText(Item));
}

TFRekOpstel::~TFRekOpstel()
{
    if (TFormdata* d = Formdata(); d && d->Tablemagt.FindField(QStringLiteral("Oortydtarief1"))) {
        d->Tablemagt.FieldByName(QStringLiteral("Oortydtarief1")).DisplayFormat = savedFormat1;
        d->Tablemagt.FieldByName(QStringLiteral("Oortydtarief2")).DisplayFormat = savedFormat2;
    }
}

void TFRekOpstel::arrange()
{
    const paysheet::PayItemArrangement a = paysheet::payItemArrangement(Item);
    KodeEdit->SetReadOnly(a.kodeReadOnly);
    BelEdit->SetReadOnly(a.belReadOnly);
    setGround(BelEdit, a.belReadOnly);
    FormulaGroup->setVisible(a.formulaGroup);
    PercentagesLabel->setVisible(a.formulaPercentages);
    for (int i = 0; i < 6; ++i) {
        RekLabels[i]->setVisible(a.formulaPercentages);
        RekEdits[i]->setVisible(a.formulaPercentages);
    }
    for (QWidget* w : {static_cast<QWidget*>(FormulaVloerLabel), static_cast<QWidget*>(FormulaVloerEdit),
                       static_cast<QWidget*>(FormulaPlafonLabel), static_cast<QWidget*>(FormulaPlafonEdit)})
        w->setVisible(a.formulaLimits);
    UifGroup->setVisible(a.uifGroup);
    UifPercentLabel->setVisible(a.uifPercentCaption);
    WvfEdit->setVisible(a.uifPercentage);
    for (QWidget* w : {static_cast<QWidget*>(UifVloerLabel), static_cast<QWidget*>(UifVloerEdit),
                       static_cast<QWidget*>(UifPlafonLabel), static_cast<QWidget*>(UifPlafonEdit)})
        w->setVisible(a.uifLimits);
    setGround(UifPlafonEdit, false);
    Overtime1Label->setVisible(a.overtime1);
    Overtime1Edit->setVisible(a.overtime1);
    Overtime2Label->setVisible(a.overtime2);
    Overtime2Edit->setVisible(a.overtime2);
    EenhEdit->setVisible(a.unitEdit);
    EenhLabel->setVisible(a.unitCaption);
    ComboBox4->setVisible(a.paymentKind);
    PaymentKindLabel->setVisible(a.paymentKindCaption);
}

void TFRekOpstel::ComboBox3Click(int index) { paysheet::chooseResetRule(Formdata()->Table1, index); }

void TFRekOpstel::ComboBox4Click(int index) { paysheet::choosePaymentKind(Formdata()->Table1, index); }

void TFRekOpstel::BitBtn2Click()
{
    Panel3->setGeometry(rect());
    Panel3->show();
    Panel3->raise();
}

QColor TFRekOpstel::codeColumnColour(const QString& field) const
{
    const QString taken = BuiteRadio->isChecked() ? QStringLiteral("BuiteKode") : QStringLiteral("Kode");
    return palette().color(field == taken ? QPalette::ToolTipBase : QPalette::Base);
}

void TFRekOpstel::hidePanel()
{
    Panel3->hide();
    Panel3->lower();
}

void TFRekOpstel::DBGrid9DblClick()
{
    TFormdata& d = *Formdata();
    paysheet::takeItemCode(d.Table1, d.Table43, BuiteRadio->isChecked());
    hidePanel();
}

void TFRekOpstel::BitBtn7Click()
{
    paysheet::clearItemCode(Formdata()->Table1);
    hidePanel();
}

void TFRekOpstel::BitBtn6Click() { hidePanel(); }

void TFRekOpstel::BitBtn3Click()
{
    store = true;
    FormClose();
    ending = true;
    accept();
}

void TFRekOpstel::BitBtn1Click()
{
    store = false;
    // Left in edit, the changes would be stored by whatever posts the item next.
    runShowingErrors([] { paysheet::cancelPayItem(*Formdata()); });
    ending = true;
    reject();
}

void TFRekOpstel::FormClose()
{
    if (!store)
        return;
    // A typed value not yet taken by its edit goes with the rest.
    for (TDBEdit* e : childrenOfType<TDBEdit>(this))
        if (e->Modified())
            e->UpdateRecord();
    auto* screen = dynamic_cast<TFormbstaat*>(parentWidget());
    paysheet::PayItemStoreScreen shown;
    if (screen) {
        TProgressBar* bar = screen->ProgressBar1;
        shown.showProgress = [bar](int maximum) {
            bar->SetMin(0);
            bar->SetMax(maximum);
            bar->SetPosition(0);
            bar->SetStep(1);
            bar->show();
        };
        shown.stepProgress = [bar] { bar->StepIt(); };
        shown.hideProgress = [bar] { bar->hide(); };
        shown.showLine = [screen](int item, const QString& unit, bool notInMoney) {
            if (item <= paysheet::LineCount) {
                screen->UnitEdits[size_t(item - 1)]->setText(unit);
                screen->EarningKind[size_t(item - 1)]->setChecked(notInMoney);
            } else {
                screen->DeductionKind[size_t(paysheet::deductionLineOfItem(item) - 1)]->setChecked(notInMoney);
            }
        };
    }
    runShowingErrors([&] { paysheet::storePayItem(*Formdata(), Item, shown); });
}

void TFRekOpstel::closeEvent(QCloseEvent* event)
{
    if (ending)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFRekOpstel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFRekOpstel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (Panel3->isVisible())
        Panel3->setGeometry(rect());
}
