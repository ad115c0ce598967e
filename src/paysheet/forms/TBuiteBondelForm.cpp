#include "TBuiteBondelForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "paysheet/outside_batch.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {

QComboBox* valueList(const QStringList& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(entries);
    box->setMinimumWidth(140);
    return box;
}

} // namespace

TBuiteBondelForm::TBuiteBondelForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BuiteBondelForm"));
    setWindowTitle(QStringLiteral("External transactions"));
    TFormdata& d = *Formdata();
    work = std::make_unique<paysheet::OutsideBatch>(d);
    linesSource.SetDataSet(&work->lines());

    ItemNavigator = new TDBNavigator(this);
    ItemNavigator->SetDataSource(&d.DataSource2);
    ItemNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    ItemGrid = new TDBGrid(this);
    ItemGrid->setObjectName(QStringLiteral("ItemGrid"));
    ItemGrid->SetDataSource(&d.DataSource2);
    ItemGrid->SetColumns({{QStringLiteral("Beskrywing"), QStringLiteral("Account"), 180}});
    ItemGrid->SetReadOnly(true);

    LineNavigator = new TDBNavigator(this);
    LineNavigator->SetDataSource(&linesSource);
    LineNavigator->SetVisibleButtons({TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbInsert,
                                      TDBNavigator::nbDelete, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    LineGrid = new TDBGrid(this);
    LineGrid->setObjectName(QStringLiteral("LineGrid"));
    LineGrid->SetDataSource(&linesSource);
    LineGrid->SetColumns({{QStringLiteral("Nommer"), QStringLiteral("No"), 50},
                          {QStringLiteral("Naam"), QStringLiteral("Name"), 170, true},
                          {QStringLiteral("Datum"), QStringLiteral("Date"), 85},
                          {QStringLiteral("Debiet"), QStringLiteral("Debit"), 80},
                          {QStringLiteral("Krediet"), QStringLiteral("Credit"), 80},
                          {QStringLiteral("Verw"), QStringLiteral("Ref"), 70},
                          {QStringLiteral("Beskrywing"), QStringLiteral("Description"), 200}});

    auto* panel = new QGroupBox(this);
    auto* criteria = new QGridLayout(panel);
    FilterNote = new QLabel(QStringLiteral("Name word ingetrek volgens die filter op die paneel gekies"), panel);
    FilterNote->setWordWrap(true);
    criteria->addWidget(FilterNote, 0, 0, 1, 2);
    WerkspanCheck = new QCheckBox(QStringLiteral("Werkspan"), panel);
    WerkspanBox = valueList(work->workGroups(), panel);
    BetaalGrpCheck = new QCheckBox(QStringLiteral("BetaalGrp"), panel);
    BetaalGrpEdit = new QLineEdit(panel);
    GeslagCheck = new QCheckBox(QStringLiteral("Geslag"), panel);
    GeslagBox = valueList({QStringLiteral("Manlik"), QStringLiteral("Vroulik")}, panel);
    PosnaamCheck = new QCheckBox(QStringLiteral("Posnaam"), panel);
    PosnaamBox = valueList(work->jobTitles(), panel);
    BetaalCheck = new QCheckBox(QStringLiteral("Betaal"), panel);
    BetaalBox = valueList({QStringLiteral("Betaal"), QStringLiteral("Betaal nie")}, panel);
    const std::pair<QCheckBox*, QWidget*> rows[] = {{WerkspanCheck, WerkspanBox},
                                                    {BetaalGrpCheck, BetaalGrpEdit},
                                                    {GeslagCheck, GeslagBox},
                                                    {PosnaamCheck, PosnaamBox},
                                                    {BetaalCheck, BetaalBox}};
    int line = 1;
    for (const auto& [check, value] : rows) {
        criteria->addWidget(check, line, 0);
        criteria->addWidget(value, line, 1);
        ++line;
        connect(check, &QCheckBox::clicked, this, [this] { runShowingErrors([this] { FilterChange(); }); });
    }
    criteria->setRowStretch(line, 1);
    for (QComboBox* box : {WerkspanBox, GeslagBox, PosnaamBox, BetaalBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { runShowingErrors([this] { FilterChange(); }); });
    connect(BetaalGrpEdit, &QLineEdit::editingFinished, this,
            [this] { runShowingErrors([this] { FilterChange(); }); });

    BitBtn2 = new QPushButton(QStringLiteral("Add names"), this);
    BitBtn4 = new QPushButton(QStringLiteral("with balances"), this);
    BitBtn1 = new QPushButton(QStringLiteral("Post to account"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Vee bondel uit"), this);
    VoltooiButton = new QPushButton(QStringLiteral("Done"), this);
    for (QPushButton* b : {BitBtn2, BitBtn4, BitBtn1, BitBtn3, VoltooiButton})
        b->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn2Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn4Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn1Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn3Click(); }); });
    connect(VoltooiButton, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { VoltooiButtonClick(); }); });

    auto* items = new QVBoxLayout;
    items->addWidget(ItemNavigator);
    items->addWidget(ItemGrid, 1);
    auto* lines = new QVBoxLayout;
    lines->addWidget(LineNavigator);
    lines->addWidget(LineGrid, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(items);
    top->addLayout(lines, 1);
    top->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, BitBtn4, BitBtn1, BitBtn3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(VoltooiButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addLayout(buttons);
    resize(1220, 460);
}

TBuiteBondelForm::~TBuiteBondelForm() = default;

paysheet::OutsideFilter TBuiteBondelForm::panelFilter() const
{
    paysheet::OutsideFilter f;
    f.workGroup = WerkspanCheck->isChecked();
    f.workGroupValue = WerkspanBox->currentText();
    f.payGroup = BetaalGrpCheck->isChecked();
    f.payGroupText = BetaalGrpEdit->text();
    f.sex = GeslagCheck->isChecked();
    f.sexValue = GeslagBox->currentText();
    f.jobTitle = PosnaamCheck->isChecked();
    f.jobTitleValue = PosnaamBox->currentText();
    f.paid = BetaalCheck->isChecked();
    f.paidValue = BetaalBox->currentText();
    return f;
}

void TBuiteBondelForm::FilterChange() { work->applyFilter(panelFilter()); }

void TBuiteBondelForm::addNames(bool withBalances)
{
    paysheet::BatchProgress progress;
    progress.show = [this](int maximum) {
        ProgressForm = new TProgressForm(this);
        ProgressForm->Progress->SetMax(maximum);
        ProgressForm->Progress->SetStep(1);
        ProgressForm->show();
    };
    progress.step = [] {
        if (ProgressForm)
            ProgressForm->Progress->StepIt();
    };
    progress.hide = [] {
        delete ProgressForm;
        ProgressForm = nullptr;
    };
    work->addNames(dialogs(), withBalances, progress);
}

void TBuiteBondelForm::BitBtn2Click() { addNames(false); }

void TBuiteBondelForm::BitBtn4Click() { addNames(true); }

void TBuiteBondelForm::BitBtn1Click() { work->post(dialogs()); }

void TBuiteBondelForm::BitBtn3Click() { work->wipe(dialogs()); }

void TBuiteBondelForm::VoltooiButtonClick()
{
    if (work->mayClose(dialogs()))
        accept();
}
