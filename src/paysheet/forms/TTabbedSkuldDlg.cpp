#include "TTabbedSkuldDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TSkuldUitwisForm.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {
TFormdata& module() { return *Formdata(); }

const QList<TDBNavigator::Button> EditButtons = {TDBNavigator::nbFirst,  TDBNavigator::nbPrior,
                                                 TDBNavigator::nbNext,   TDBNavigator::nbLast,
                                                 TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                                 TDBNavigator::nbPost,   TDBNavigator::nbCancel};
} // namespace

TTabbedSkuldDlg::TTabbedSkuldDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabbedSkuldDlg"));
    // No close box: "Done" (also Escape) leaves it.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    TFormdata& d = module();
    PageControl1 = new QTabWidget(this);

    RekeningePage = new QWidget(PageControl1);
    auto* accounts = new QVBoxLayout(RekeningePage);
    accounts->addWidget(numberAndName(RekeningePage));
    auto* grids = new QHBoxLayout;
    ItemGrid = new TDBGrid(RekeningePage);
    ItemGrid->setObjectName(QStringLiteral("ItemGrid"));
    ItemGrid->SetDataSource(&d.DataSource2);
    ItemGrid->SetColumns({{QStringLiteral("No"), QStringLiteral("No"), 40},
                          {QStringLiteral("Beskrywing"), QStringLiteral("Description"), 160}});
    ItemGrid->SetReadOnly(true);
    auto* balances = new QVBoxLayout;
    BalanceNavigator = new TDBNavigator(RekeningePage);
    BalanceNavigator->SetDataSource(&d.DataSource18);
    BalanceNavigator->SetVisibleButtons(EditButtons);
    BalanceGrid = new TDBGrid(RekeningePage);
    BalanceGrid->setObjectName(QStringLiteral("BalanceGrid"));
    BalanceGrid->SetDataSource(&d.DataSource18);
    BalanceGrid->SetColumns({{QStringLiteral("Klok"), QStringLiteral("No"), 50},
                             {QStringLiteral("Balans"), QStringLiteral("Balance"), 90},
                             {QStringLiteral("Rekening"), QStringLiteral("Account"), 60}});
    balances->addWidget(BalanceNavigator);
    balances->addWidget(BalanceGrid, 1);
    grids->addWidget(ItemGrid, 1);
    grids->addLayout(balances, 1);
    accounts->addLayout(grids, 1);
    auto* commands = new QHBoxLayout;
    RecomputeButton = new QToolButton(RekeningePage);
    RecomputeButton->setObjectName(QStringLiteral("RecomputeButton"));
    RecomputeButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    RecomputeButton->setToolTip(QStringLiteral("Druk eenkeer om almal se skuldbalanse te herbereken"));
    ConsolidateButton = new QPushButton(QStringLiteral("Remove/Reconsolidate transactions"), RekeningePage);
    commands->addWidget(RecomputeButton);
    commands->addWidget(ConsolidateButton);
    commands->addStretch(1);
    accounts->addLayout(commands);
    PageControl1->addTab(RekeningePage, QStringLiteral("Rekeninge"));

    TransaksiesPage = new QWidget(PageControl1);
    auto* entries = new QVBoxLayout(TransaksiesPage);
    entries->addWidget(numberAndName(TransaksiesPage));
    EntryNavigator = new TDBNavigator(TransaksiesPage);
    EntryNavigator->SetDataSource(&d.DataSource19);
    EntryNavigator->SetVisibleButtons(EditButtons);
    EntryGrid = new TDBGrid(TransaksiesPage);
    EntryGrid->setObjectName(QStringLiteral("EntryGrid"));
    EntryGrid->SetDataSource(&d.DataSource19);
    EntryGrid->SetColumns({{QStringLiteral("Datum"), QStringLiteral("Date"), 90},
                           {QStringLiteral("Verw"), QStringLiteral("Reference"), 80},
                           {QStringLiteral("Besonderhede"), QStringLiteral("Description"), 220},
                           {QStringLiteral("Debiet"), QStringLiteral("Debit"), 90},
                           {QStringLiteral("Krediet"), QStringLiteral("Credit"), 90},
                           {QStringLiteral("Balans"), QStringLiteral("Balance"), 90},
                           {QStringLiteral("Bygewerk"), QStringLiteral("Entry by"), 100},
                           {QStringLiteral("Rekening"), QStringLiteral("Account"), 60},
                           {QStringLiteral("Klok"), QStringLiteral("No"), 50}});
    entries->addWidget(EntryNavigator);
    entries->addWidget(EntryGrid, 1);
    PageControl1->addTab(TransaksiesPage, QStringLiteral("Transaksies"));

    OKBtn = new QPushButton(QStringLiteral("Done"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    auto* column = new QVBoxLayout(this);
    column->addWidget(PageControl1, 1);
    column->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] { reject(); });
    connect(RecomputeButton, &QToolButton::clicked, this,
            [this] { runShowingErrors([this] { RecomputeButtonClick(); }); });
    connect(ConsolidateButton, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { ConsolidateButtonClick(); }); });
    resize(820, 520);
    FormCreate();
}

QWidget* TTabbedSkuldDlg::numberAndName(QWidget* parent)
{
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Number/Name"), strip));
    for (const auto& [field, width] : {std::pair{"Nommer", 60}, std::pair{"Van & voorletters", 260}}) {
        auto* e = new TDBEdit(strip);
        e->SetDataSource(&module().dsrek);
        e->SetDataField(QLatin1String(field));
        e->SetReadOnly(true);
        e->setFixedWidth(width);
        row->addWidget(e);
    }
    row->addStretch(1);
    return strip;
}

void TTabbedSkuldDlg::FormCreate() { setWindowTitle(QStringLiteral("Accounts")); }

void TTabbedSkuldDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        closing = false;
        runShowingErrors([this] { FormShow(); });
    }
}

void TTabbedSkuldDlg::FormShow()
{
    PageControl1->setCurrentWidget(TransaksiesPage);
    const paysheet::LedgerShowing what = paysheet::ledgerShowing(LedgerAccountType);
    if (what.action == paysheet::LedgerShowing::Action::RecomputeAll)
        PageControl1->setCurrentWidget(RekeningePage);
    paysheet::showLedger(module(), dialogs(), LedgerAccountType, paysheet::RunScreenProgress);
}

void TTabbedSkuldDlg::OKBtnClick() { paysheet::finishLedger(module()); }

void TTabbedSkuldDlg::reject()
{
    // "Done" does its work first; a failure keeps the dialog open with the message.
    if (!runShowingErrors([this] { OKBtnClick(); }))
        return;
    QDialog::reject();
}

void TTabbedSkuldDlg::done(int result)
{
    if (!closing) {
        closing = true;
        runShowingErrors([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TTabbedSkuldDlg::FormClose() { paysheet::closeLedger(module()); }

void TTabbedSkuldDlg::RecomputeButtonClick() { paysheet::recomputeAllBalances(module()); }

void TTabbedSkuldDlg::ConsolidateButtonClick()
{
    // Out of the way while the removal runs, back again however it ends; then every balance anew.
    const Qt::WindowStates was = windowState();
    setWindowState(was | Qt::WindowMinimized);
    {
        const sys::ScopeExit back([&] { setWindowState(was); });
        TSkuldUitwisForm removal(this);
        removal.exec();
    }
    paysheet::recomputeAllBalances(module());
}
