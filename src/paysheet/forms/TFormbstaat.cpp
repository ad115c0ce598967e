#include "TFormbstaat.h"
#include "platform/ui/form_kit.h"
#include "TFRekOpstel.h"
#include "TTabbedSkuldDlg.h"

#include <optional>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/run_screen.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

using paysheet::GridBox;
using paysheet::GridColumn;

namespace {

TFormdata& module() { return *Formdata(); }

std::optional<paysheet::GridKey> gridKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return paysheet::GridKey::Left;
    case Qt::Key_Right:
        return paysheet::GridKey::Right;
    case Qt::Key_Up:
        return paysheet::GridKey::Up;
    case Qt::Key_Down:
        return paysheet::GridKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return paysheet::GridKey::Enter;
    case Qt::Key_PageUp:
        return paysheet::GridKey::PageUp;
    case Qt::Key_PageDown:
        return paysheet::GridKey::PageDown;
    default:
        return std::nullopt;
    }
}

} // namespace

TFormbstaat::TFormbstaat(const RunScreenRegistry& items, QWidget* parent) : QDialog(parent), registry(items)
{
    setObjectName(QStringLiteral("Formbstaat"));
    setWindowTitle(QStringLiteral("Doen Lone"));
    buildLayout();
    wireHandlers();
    wirePeriods();
    buildPayslipCommands();
    buildRegistered();
    resize(1280, 900);
    try {
        FormCreate();
    } catch (...) {
        // The prepared tables are closed however the creation ends.
        FormDestroy();
        throw;
    }
}

TFormbstaat::~TFormbstaat()
{
    paysheet::RunScreenProgress = {};
    FormDestroy();
}

void TFormbstaat::guarded(const std::function<void()>& work)
{
    // Coming back to the screen, or a command on it, after another computer closed the period:
    // the screen shows the new period first, and the command, meant for the old one, does not run.
    bool caughtUp = false;
    if (shown && !closed && !commandRunning)
        runShowingErrors([&] {
            caughtUp = paysheet::catchUpWithClosedPeriod(module(), dialogs(), PeriodEdit->text().toInt());
        });
    if (caughtUp)
        return;
    const bool outer = !commandRunning;
    commandRunning = true;
    const sys::ScopeExit done([&] {
        if (outer)
            commandRunning = false;
    });
    runShowingErrors(work);
}

QString TFormbstaat::payrollFolder() const { return ProgramFolder + QLatin1Char('/') + MainForm()->Stelsel(); }

void TFormbstaat::wireHandlers()
{
    connect(NommerEdit, &QLineEdit::textChanged, this, [this] { guarded([this] { NommerEditChange(); }); });
    connect(NaamEdit, &QLineEdit::textChanged, this, [this] { guarded([this] { NaamEditChange(); }); });
    connect(TerugButton, &QPushButton::clicked, this, [this] { TerugButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn19, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn19Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { guarded([this] { Button6Click(); }); });
    connect(BitBtn15, &QPushButton::clicked, this, [this] { BitBtn15Click(); });
    connect(BitBtn45, &QPushButton::clicked, this, [this] { BitBtn45Click(); });
    connect(BP, &QToolButton::clicked, this, [this] { BPButtonClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    connect(PageControl4, &QTabWidget::currentChanged, this, [this] { PageControl4Change(); });
    connect(BinneRadio, &QRadioButton::toggled, this, [this] { BelCheckChange(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { DBGrid1DblClick(); }); });
    for (int line = 1; line <= 10; ++line)
        connect(DebtButtons[size_t(line - 1)], &QToolButton::clicked, this,
                [this, line] { guarded([this, line] { DebtButtonClick(line); }); });
    for (int k = 1; k <= 10; ++k) {
        connect(EarningCodeButtons[size_t(k - 1)], &QToolButton::clicked, this, [this, k] { CodeButtonClick(k); });
        connect(DeductionCodeButtons[size_t(k - 1)], &QToolButton::clicked, this,
                [this, k] { CodeButtonClick(10 + k); });
    }
    DBGrid1->OnDrawColumnCell = [this](TDBGrid&, TDrawCellArgs& cell) {
        if (cell.Column)
            cell.Option.backgroundBrush = codeColumnColour(cell.Column->FieldName);
        cell.DefaultDrawColumnCell();
    };

    for (int k = 1; k <= 10; ++k) {
        const size_t i = size_t(k - 1);
        gridOrder << GridBox{GridColumn::Quantity, k} << GridBox{GridColumn::Tariff, k}
                  << GridBox{GridColumn::Deduction, k};
        for (QWidget* w : {static_cast<QWidget*>(EditHoev[i]), static_cast<QWidget*>(EditTarief[i]),
                           static_cast<QWidget*>(EditBedrag[i]), static_cast<QWidget*>(EditBeskr[i]),
                           static_cast<QWidget*>(EditABeskr[i])})
            w->installEventFilter(this);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{NommerEdit, NaamEdit, DBImage1, DBCheckBox1})
        w->installEventFilter(this);
    for (TDBEdit* e : TotalEdits)
        e->installEventFilter(this);
    // The ledger's buttons need the ledger the program makes at start-up.
    for (QToolButton* b : DebtButtons)
        b->setEnabled(TabbedSkuldDlg != nullptr);
    // The ledger shows its long work on this screen's bar while the screen is open.
    paysheet::RunScreenProgress = {[this](int maximum) { startProgress(maximum); },
                                   [this] {
                                       ProgressBar1->StepIt();
                                       dialogs().processMessages();
                                   },
                                   [this] { ProgressBar1->hide(); }};
}

void TFormbstaat::startProgress(int maximum)
{
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(maximum);
    ProgressBar1->SetStep(1);
    ProgressBar1->SetPosition(0);
    ProgressBar1->show();
}

QWidget* TFormbstaat::gridBox(GridBox box) const
{
    const size_t i = size_t(box.line - 1);
    switch (box.column) {
    case GridColumn::Quantity:
        return EditHoev[i];
    case GridColumn::Tariff:
        return EditTarief[i];
    case GridColumn::Deduction:
        return EditBedrag[i];
    }
    return nullptr;
}

bool TFormbstaat::eventFilter(QObject* watched, QEvent* event)
{
    const auto lineOf = [watched](const auto& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == watched)
                return int(i) + 1;
        return 0;
    };
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const GridBox& box : gridOrder)
            if (gridBox(box) == watched) {
                guarded([&] { GridKeyDown(box, key); });
                return false; // the box still sees its key
            }
        guarded([&] { NaamEditKeyDown(key); });
        return false;
    }
    case QEvent::FocusOut: {
        // Only a move to another control leaves the box, not another window coming up.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (watched == DBGrid8) {
            guarded([this] { DBLookupComboBox2CloseUp(); });
            return false;
        }
        if (const int line = lineOf(EditBedrag))
            guarded([&] { EditBedragExit(line); });
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (const int line = lineOf(EditBeskr)) {
            guarded([&] { EditBeskrDblClick(line); });
            return true;
        }
        if (const int line = lineOf(EditABeskr)) {
            guarded([&] { EditABeskrDblClick(line); });
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- Opening and closing

void TFormbstaat::FormCreate()
{
    TFormdata& d = module();
    setWindowTitle(QStringLiteral("Velder Lone ") + VersionLabel);
    Table1.Name = QStringLiteral("Table1");
    Table1.SetSessionName(QStringLiteral("Session1_1"));
    for (TTable* t : {&d.Table1, &d.Table26, &d.TableOntslag})
        t->Open();
    EmployeeFormFromPaysheet = true;
    const QString folder = payrollFolder();
    ConvertEnvelopes = paysheet::readConvertEnvelopes(folder);

    const paysheet::ResetSettings reset = paysheet::readResetSettings(folder);
    Edit12->setText(reset.deeltal);
    clockCardText = reset.klokkaart;
    LeerEdit->setText(reset.leerNaam);
    Edit11->setText(reset.bankStaat);
    Edit55->setText(reset.clientCode);
    for (size_t i = 0; i < 10; ++i) {
        ClothingEdits[i]->setText(reset.clothing[i]);
        ToolEdits[i]->setText(reset.tools[i]);
    }
    KlereStoorButtonClick();
    ToolsStoorButtonClick();
    CheckBox11->setChecked(reset.clockingSystem());
    if (MainForm()->Eng)
        SetEnglishCaptions();
    ShowingPostedPaysheets = false;

    d.Tablemagt.First();
    d.Table1.First();
    AccountSetupCache.Fill(d.Table1);
    showAccountSetupCache();

    if (d.Table16.Active() && !d.Table16.IsEmpty()) {
        try {
            paysheet::storeCurrentRow(d.Table16);
        } catch (const EAbort&) {
            // A row without a number cannot be stored; showing the screen removes it.
        }
    }
    if (MainForm()->Eng)
        SetEnglishCaptions();
    BodyStack->setCurrentWidget(BetaalPanel);
    BP->setChecked(false);
    BPButtonClick();

    if (d.Table6.Active() && d.Tablemagt.Active() && !d.Tablemagt.IsEmpty())
        d.Table6.FindKey({d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsInteger()});

    if (d.Table16.Active()) {
        TProgressForm progress(this);
        progress.StatusLabel->setText(QStringLiteral("Ken volgnommers toe"));
        progress.Progress->SetMax(d.Table16.RecordCount());
        progress.Progress->SetStep(1);
        progress.show();
        ProgressForm = &progress;
        const sys::ScopeExit noProgress([] { ProgressForm = nullptr; });
        int steps = 0;
        paysheet::assignSequenceNumbers(d.Table16, d.Table12, [&] {
            progress.Progress->StepIt();
            if (++steps % 250 == 0)
                dialogs().processMessages();
        });
        paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
    }

    CDS_PayslipBalance.Close();
    CDS_PayslipBalance.FieldDefs.clear();
    for (int k = 1; k <= 10; ++k) {
        TFieldDef f;
        f.Name = QStringLiteral("CDS_PayslipBalanceField%1").arg(k);
        f.DataType = TFieldType::Boolean;
        CDS_PayslipBalance.FieldDefs << f;
    }
    CDS_PayslipBalance.CreateDataSet();
    CDS_PayslipBalance.Append();
    const std::array<bool, 10> balances = paysheet::readPayslipBalances(folder);
    for (int k = 1; k <= 10; ++k)
        CDS_PayslipBalance.FieldByName(QStringLiteral("CDS_PayslipBalanceField%1").arg(k))
            .SetAsBoolean(balances[size_t(k - 1)]);
    CDS_PayslipBalance.Post();

    const std::array<bool, 5> pieceWork = paysheet::readPieceWorkBoxes(folder);
    for (size_t i = 0; i < 5; ++i)
        PieceWorkBoxes[i]->setChecked(pieceWork[i]);
    LoadLeaveHoursSources(folder);

    // The drop-down lists of the worker setup.
    auto fillList = [this](const char* combo, TTable& table, const char* field) {
        auto* box = childOfType<TDBComboBox>(this, QLatin1String("Combo") + QLatin1String(combo));
        if (!box || !table.Active())
            return;
        QStringList items;
        for (table.First(); !table.Eof(); table.Next())
            items << table.FieldByName(QLatin1String(field)).AsString();
        box->SetItems(items);
    };
    fillList("Werkspan", d.Table4, "Werkspan");
    fillList("Koevert_boodskap", d.Table5, "Boodskap");

    if (d.Table16.Active())
        d.Table16.Refresh();
}

void TFormbstaat::FormActivate()
{
    TFormdata& d = module();
    // While posted paysheets are shown the paysheet and employee tables are closed.
    if (!d.Table16.Active() || ShowingPostedPaysheets)
        return;
    paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
    d.Tablemagt.First();
    d.Table1.First();
    AccountSetupCache.Fill(d.Table1);
    showAccountSetupCache();
}

void TFormbstaat::showAccountSetupCache()
{
    for (int k = 1; k <= 10; ++k) {
        const size_t i = size_t(k - 1);
        // Ticked: not paid in money. The boxes only show it.
        EarningKind[i]->setChecked(AccountSetupCache.CashFlag(k) != 1);
        DeductionKind[i]->setChecked(AccountSetupCache.CashFlag(10 + k) != 1);
        UnitEdits[i]->setText(AccountSetupCache.item(k).Unit);
    }
}

void TFormbstaat::FormShow()
{
    TFormdata& d = module();
    guarded([this] { Button1Click(); });
    const QDateTime now = sys::Clock::now();
    for (QDateTimeEdit* picker : DateTimePickers)
        picker->setDateTime(now);
    EditHoev[0]->setFocus();
    if (!d.Table16.Active())
        return;
    // A refused delete keeps the row; the rest of the opening still runs.
    paysheet::removeUnnumberedFirstRow(d.Table16, dialogs());

    TTable& firma = d.Tablemagt;
    firma.First();
    if (!firma.IsEmpty() &&
        paysheet::outsidePeriod(now, firma.FieldByName(QStringLiteral("BPerDatum")).AsDate(),
                                firma.FieldByName(QStringLiteral("EPerDatum")).AsDate()))
        dialogs().information(paysheet::PeriodDateWarning);
    paysheet::roundCashUpward(firma);
    guarded([this] { Button6Click(); });

    CDS_StelselInfo.Close();
    CDS_StelselInfo.FieldDefs.clear();
    TFieldDef name;
    name.Name = QStringLiteral("StalselNaam");
    name.DataType = TFieldType::String;
    name.Size = 60;
    CDS_StelselInfo.FieldDefs << name;
    CDS_StelselInfo.CreateDataSet();
    CDS_StelselInfo.Append();
    CDS_StelselInfo.FieldByName(QStringLiteral("StalselNaam")).SetAsString(MainForm()->Stelsel());
    CDS_StelselInfo.Post();
    PageControl7->setCurrentIndex(2);
}

paysheet::ResetSettings TFormbstaat::resetSettings() const
{
    paysheet::ResetSettings s;
    s.deeltal = Edit12->text();
    s.klokkaart = clockCardText;
    s.leerNaam = LeerEdit->text();
    s.bankStaat = Edit11->text();
    s.clientCode = Edit55->text();
    for (size_t i = 0; i < 10; ++i) {
        s.clothing[i] = ClothingEdits[i]->text();
        s.tools[i] = ToolEdits[i]->text();
    }
    return s;
}

void TFormbstaat::FormClose()
{
    TFormdata& d = module();
    const QString folder = payrollFolder();
    // Each step runs even when one before it failed: the files and the flags must be put back.
    guarded([&] {
        if (d.Table16.Active() && d.Table16.Editing()) {
            PendingEdit::writeAll(&d.Table16);
            d.Table16.Post();
        }
    });
    for (TTable* t : {&d.Table26, &d.TableOntslag, &d.Table1})
        t->Close();
    guarded([&] { paysheet::writeResetSettings(folder, resetSettings(), CheckBox11->isChecked()); });
    EmployeeFormFromPaysheet = false;
    d.Table3.Close();
    d.Table3.SetReadOnly(false); // as the browse of posted paysheets may have left it
    d.DataSource16.SetDataSet(&d.Table16);
    ShowingPostedPaysheets = false;
    for (TTable* t : {&d.Table16, &d.Table1, &d.Table12})
        t->Close();
    CDS_StelselInfo.Close();
    CDS_BSOpsies.Close();
    guarded([&] {
        std::array<bool, 10> balances{};
        if (CDS_PayslipBalance.Active()) {
            if (CDS_PayslipBalance.State() == TDataSetState::Edit)
                CDS_PayslipBalance.Post();
            for (int k = 1; k <= 10; ++k)
                balances[size_t(k - 1)] =
                    CDS_PayslipBalance.FieldByName(QStringLiteral("CDS_PayslipBalanceField%1").arg(k)).AsBoolean();
        }
        paysheet::writePayslipBalances(folder, balances);
    });
    guarded([&] {
        std::array<bool, 5> boxes{};
        for (size_t i = 0; i < 5; ++i)
            boxes[i] = PieceWorkBoxes[i]->isChecked();
        paysheet::writePieceWorkBoxes(folder, boxes);
    });
}

void TFormbstaat::FormDestroy()
{
    TFormdata* d = Formdata();
    if (!d)
        return;
    for (TDataSet* t : std::initializer_list<TDataSet*>{
             &d->Table1, &d->Table18, &d->Table29, &d->Table38, &d->Table36, &d->Table19, &d->Table16, &d->Table34,
             &d->Table8, &d->Table9, &d->Table10, &d->Table4, &d->Table12, &d->Table7, &d->Table6, &d->Table5,
             &d->Table57, &d->Tablemagt, &d->Table43, &d->Table27, &d->Table28, &d->Table39, &d->Table41,
             &d->Table42})
        t->Close();
    // What the creation opened, also when the screen was never shown and so never closed.
    d->Table26.Close();
    d->TableOntslag.Close();
}

void TFormbstaat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown && !event->spontaneous()) {
        shown = true;
        guarded([this] { FormShow(); });
    }
}

void TFormbstaat::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && shown && !closed && isActiveWindow()) {
        if (!commandRunning)
            runShowingErrors([this] {
                paysheet::catchUpWithClosedPeriod(module(), dialogs(), PeriodEdit->text().toInt());
            });
        guarded([this] { FormActivate(); });
    }
}

void TFormbstaat::closeEvent(QCloseEvent* event) { QDialog::closeEvent(event); }

void TFormbstaat::done(int result)
{
    if (!closed) {
        closed = true;
        FormClose();
    }
    QDialog::done(result);
}

// ---- Finding and moving

void TFormbstaat::NommerEditChange()
{
    if (module().Table16.Active())
        paysheet::findByNumber(module().Table16, NommerEdit->text());
}

void TFormbstaat::NaamEditChange()
{
    if (!module().Table16.Active())
        return;
    PendingEdit::writeAll(&module().Table16);
    paysheet::findByName(module().Table16, NaamEdit->text());
}

namespace {
void moveTo(paysheet::RowMove how)
{
    TTable& sheet = module().Table16;
    if (!sheet.Active())
        return;
    PendingEdit::writeAll(&sheet);
    paysheet::moveRow(sheet, how);
}
} // namespace

void TFormbstaat::Vorigewerknemer1Click() { moveTo(paysheet::RowMove::Previous); }
void TFormbstaat::Volgendewerker1Click() { moveTo(paysheet::RowMove::Next); }
void TFormbstaat::Eerstewerknemer1Click() { moveTo(paysheet::RowMove::First); }
void TFormbstaat::Laastewerknemer1Click() { moveTo(paysheet::RowMove::Last); }

bool TFormbstaat::NaamEditKeyDown(int key)
{
    if (key == Qt::Key_PageUp)
        moveTo(paysheet::RowMove::Previous);
    else if (key == Qt::Key_PageDown)
        moveTo(paysheet::RowMove::Next);
    else
        return false;
    return true;
}

bool TFormbstaat::GridKeyDown(GridBox box, int key)
{
    const std::optional<paysheet::GridKey> gridKey = gridKeyOf(key);
    if (!gridKey)
        return false;
    const paysheet::GridMove to = paysheet::gridMove(*gridKey, box);
    switch (to.kind) {
    case paysheet::GridMove::Focus:
        gridBox(to.target)->setFocus(Qt::OtherFocusReason);
        break;
    case paysheet::GridMove::PreviousRow:
        moveTo(paysheet::RowMove::Previous);
        break;
    case paysheet::GridMove::NextRow:
        moveTo(paysheet::RowMove::Next);
        break;
    }
    return true;
}

void TFormbstaat::EditBedragExit(int line)
{
    TTable& sheet = module().Table16;
    if (closed || !sheet.Active())
        return;
    // The typed amount first, so the refresh stores it and the balance moves at once.
    TDBEdit* box = EditBedrag[size_t(line - 1)];
    if (box->Modified() && !box->UpdateRecord())
        return;
    sheet.Refresh();
}

// ---- Panels and pages

void TFormbstaat::TerugButtonClick() { BodyStack->setCurrentWidget(BetaalPanel); }
void TFormbstaat::BitBtn1Click() { close(); }
void TFormbstaat::EXIT1Click() { close(); }

void TFormbstaat::showPageArea(QWidget* page)
{
    Panel1->show();
    QWidget* child = page;
    // Every page control on the way up shows the page that holds it.
    while (child && child != Panel1) {
        if (auto* pages = qobject_cast<QTabWidget*>(child->parentWidget() ? child->parentWidget()->parentWidget()
                                                                          : nullptr)) {
            const int index = pages->indexOf(child);
            if (index >= 0)
                pages->setCurrentIndex(index);
        }
        child = child->parentWidget();
    }
}

void TFormbstaat::BankoorplasingsClick() { showPageArea(OorplasingsPages); }

void TFormbstaat::Stats1Click()
{
    showPageArea(PageControl1->findChild<QWidget*>(QStringLiteral("Statistiek")));
    SpeedButton37Click();
}

void TFormbstaat::Vorigegewerkteureoordranabetaallegger1Click() { showPageArea(FunksiesPages->widget(0)); }

void TFormbstaat::Telurebybestaandeure1Click() { showPageArea(FunksiesPages->widget(1)); }

void TFormbstaat::Setup1Click() { showPageArea(PageControl4->widget(1)); }

void TFormbstaat::PageControl1Change()
{
    // The page area never hides the paysheet body or the code lookup.
    BodyStack->show();
    if (PageControl1->currentWidget() != PageControl4 && PageControl4->currentWidget() == TabSheet7)
        guarded([this] { TabSheet7Exit(); });
}

void TFormbstaat::PageControl4Change()
{
    lockPeriodGrid();
    const int page = PageControl4->currentIndex();
    if (lastSetupPage == PageControl4->indexOf(TabSheet7) && page != lastSetupPage)
        guarded([this] { TabSheet7Exit(); });
    lastSetupPage = page;
}

void TFormbstaat::BitBtn15Click() { HoursHelp->setVisible(HoursHelp->isHidden()); }
void TFormbstaat::BitBtn45Click() { LeaveHelp->setVisible(LeaveHelp->isHidden()); }

void TFormbstaat::DebtButtonClick(int line)
{
    TFormdata& d = module();
    const std::initializer_list<TDataSet*> ledgerTables{&d.Table1, &d.Table18, &d.Table19};
    for (TDataSet* t : ledgerTables)
        t->DisableControls();
    const sys::ScopeExit enable([&] {
        for (TDataSet* t : ledgerTables)
            t->EnableControls();
    });
    LedgerAccountType = paysheet::debtButtonValue(line);
    if (TabbedSkuldDlg)
        TabbedSkuldDlg->exec();
}

// ---- The lines

void TFormbstaat::openPayItemSetup()
{
    if (registry.dialog(RunScreenDialog::PayItemSetup)) {
        runDialog(RunScreenDialog::PayItemSetup);
        return;
    }
    TFRekOpstel setup(this);
    setup.exec();
}

void TFormbstaat::EditBeskrDblClick(int line)
{
    LedgerAccountType = line;
    openPayItemSetup();
}

void TFormbstaat::EditABeskrDblClick(int line)
{
    LedgerAccountType = 10 + line;
    openPayItemSetup();
}

void TFormbstaat::VerdienstePanelResize()
{
    // The heading and the ten descriptions fill the panel's width through its layout.
    VerdienstePanel->layout()->activate();
}

void TFormbstaat::AftrekkingsPanelResize() { AftrekkingsPanel->layout()->activate(); }

void TFormbstaat::BPButtonClick()
{
    const bool codes = BP->isChecked();
    VerdienstePanel2->setVisible(codes);
    AftrekkingsPanel2->setVisible(codes);
    VerdienstePanel1->setVisible(!codes);
    AftrekkingsPanel1->setVisible(!codes);
    // The description panels widen to reach the view beside them.
    VerdienstePanel->show();
    AftrekkingsPanel->show();
    BetaalPanel->layout()->activate();
}

void TFormbstaat::Belastingkodes1Click() { BPButtonClick(); }

void TFormbstaat::CodeButtonClick(int codeLine)
{
    SelectedCodeLine = codeLine;
    BodyStack->setCurrentWidget(Panel4);
}

QColor TFormbstaat::codeColumnColour(const QString& field) const
{
    const QString taken = BuiteRadio->isChecked() ? QStringLiteral("BuiteKode") : QStringLiteral("Kode");
    if (field == taken)
        return palette().color(QPalette::ToolTipBase); // the info background
    return palette().color(QPalette::Base);
}

void TFormbstaat::BelCheckChange() { DBGrid1->viewport()->update(); }

void TFormbstaat::DBGrid1DblClick()
{
    TFormdata& d = module();
    if (d.Table43.Active() && !d.Table43.IsEmpty())
        paysheet::storeTaxCode(d.Table16, d.Table43, SelectedCodeLine, BuiteRadio->isChecked());
    BodyStack->setCurrentWidget(BetaalPanel);
}
