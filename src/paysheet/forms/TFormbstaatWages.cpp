// The wage functions on the run screen: the tariff page, the two function pages, the statistics
// page and the menu of special functions.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/wage_functions.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {

TFormdata& module() { return *Formdata(); }

QLabel* noteLabel(const QString& text, QWidget* parent, bool red = false)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (red) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(p);
    }
    return label;
}

// The chosen item of a list of line numbers; 0 while none is chosen.
int chosenLine(const QComboBox* list) { return list->currentIndex() < 0 ? 0 : list->currentText().toInt(); }

} // namespace

paysheet::WageProgress TFormbstaat::progressOn(TProgressBar* bar)
{
    return {[bar](int maximum) {
                bar->SetMin(0);
                bar->SetMax(maximum);
                bar->SetStep(1);
                bar->SetPosition(0);
                bar->show();
            },
            [bar] {
                bar->StepIt();
                if (bar->Position() % 100 == 0)
                    dialogs().processMessages();
            },
            [bar] { bar->hide(); }};
}

void TFormbstaat::buildWagePages(QWidget* tariffs, QWidget* transfer, QWidget* addHours, QWidget* statistics)
{
    TFormdata& d = module();

    // "Tariewe": the divisor is already on the page.
    auto* tariffForm = static_cast<QFormLayout*>(tariffs->layout());
    const auto companyEdit = [&](const char* field) {
        auto* e = new TDBEdit(tariffs);
        e->setObjectName(QLatin1String("Edit_") + QLatin1String(field));
        e->SetDataSource(&d.DataSource1);
        e->SetDataField(QLatin1String(field));
        e->setFixedWidth(60);
        return e;
    };
    tariffForm->addRow(QStringLiteral("Normale oortydfaktor"), companyEdit("Oortydtarief1"));
    tariffForm->addRow(QStringLiteral("Sondag en vakansiedag Oortydfaktor"), companyEdit("Oortydtarief2"));
    BitBtn21 = new QPushButton(QStringLiteral("Ure na Dae omskakeling"), tariffs);
    BitBtn21->setObjectName(QStringLiteral("BitBtn21"));
    BitBtn21->setToolTip(QStringLiteral("Die deeltal word ge-ag as die aantal uur per dag"));
    BitBtn13 = captioned(new QPushButton(tariffs), QStringLiteral("Bereken Oortyd Tariewe"),
                         QStringLiteral("Calc overtime rates"));
    BitBtn13->setObjectName(QStringLiteral("BitBtn13"));
    Button4 = captioned(new QPushButton(tariffs), QStringLiteral("Tarief aanpassing"), QStringLiteral("Tariff adjustment"));
    Button4->setObjectName(QStringLiteral("Button4"));
    english([this](const QString& t) { BitBtn21->setText(t); }, QStringLiteral("Ure na Dae omskakeling"),
            QStringLiteral("Convert Hrs->Days"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn21, BitBtn13, Button4}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    tariffForm->addRow(buttons);
    ProgressBar2 = new TProgressBar(tariffs);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->hide();
    tariffForm->addRow(ProgressBar2);
    tariffForm->addRow(noteLabel(
        QStringLiteral("Die DEELTAL moet ingevul wees voordat tariewe aangepas word en is ook belangrik om oortyd "
                       "tariewe korrek te bereken. Indien die Basiese loon ( Rekening nr 1)  en Oortyd per uur betaal "
                       "word, is die DEELTAL = 1. Indien die Basiese loon per dag betaal word en oortyd per uur is die "
                       "DEELTAL = Aantal werksure per dag."),
        tariffs, true));
    tariffForm->addRow(noteLabel(QStringLiteral("Oortyd Tariewe word elke keer bereken wanneer daar VERWERK word."),
                                 tariffs));

    // "Oordra van ure gewerk in vorige periodes"
    auto* transferForm = new QFormLayout(transfer);
    const auto periodLookup = [&](const char* field, const char* name) {
        auto* box = new TDBLookupComboBox(transfer);
        box->setObjectName(QLatin1String(name));
        box->SetDataSource(&d.DataSource1);
        box->SetDataField(QLatin1String(field));
        box->SetListSource(&d.DataSource6);
        box->SetKeyField(QStringLiteral("Periodenr"));
        box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
        box->setMinimumWidth(120);
        return box;
    };
    transferForm->addRow(captioned(new QLabel(transfer), QStringLiteral("Begin periode"), QStringLiteral("Start Period")),
                         periodLookup("BPeriode", "BeginPeriode"));
    transferForm->addRow(captioned(new QLabel(transfer), QStringLiteral("Eind periode"), QStringLiteral("End Period")),
                         periodLookup("EPeriode", "EindPeriode"));
    BitBtn48 = captioned(new QPushButton(transfer), QStringLiteral("Ure Opgehoop"), QStringLiteral("Accum. Hours"));
    BitBtn48->setObjectName(QStringLiteral("BitBtn48"));
    ComboBox2 = new QComboBox(transfer);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (int k = 4; k <= 10; ++k)
        ComboBox2->addItem(QString::number(k));
    ComboBox2->setCurrentIndex(-1);
    BitBtn49 = captioned(new QPushButton(transfer), QStringLiteral("Dra oor na hoev"),
                         QStringLiteral("Carry over to QTY Column"));
    BitBtn49->setObjectName(QStringLiteral("BitBtn49"));
    transferForm->addRow(BitBtn48);
    transferForm->addRow(captioned(new QLabel(transfer), QStringLiteral("Verdienste rekeningnommer"),
                                   QStringLiteral("Earning Account")),
                         ComboBox2);
    transferForm->addRow(BitBtn49);
    for (const char* text :
         {"Hierdie opsie kan tuseen geselekteerde periodes ure gewerk sommeer en intrek na 'n verdienste hoeveelheid.",
          "Die uregewerk veld wat gebruik word is die \"Ure gewerk\" kolom by SPOED, en nie hoev1,2 en 3 nie.",
          "Akkumuleer ure gewerk kolom by SPOED en nie HOEV1 nie"})
        transferForm->addRow(noteLabel(QString::fromUtf8(text), transfer));

    // "Tel ure by op die bestaande ure"
    auto* addForm = new QFormLayout(addHours);
    Edit44 = new QLineEdit(QStringLiteral("0"), addHours);
    Edit44->setObjectName(QStringLiteral("Edit44"));
    Edit44->setFixedWidth(80);
    ComboBox3 = new QComboBox(addHours);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    for (int k = 1; k <= 10; ++k)
        ComboBox3->addItem(QString::number(k));
    ComboBox3->setCurrentIndex(-1);
    BitBtn50 = captioned(new QPushButton(addHours), QStringLiteral("Ure bytel"), QStringLiteral("Add to"));
    BitBtn50->setObjectName(QStringLiteral("BitBtn50"));
    addForm->addRow(captioned(new QLabel(addHours), QStringLiteral("Ure"), QStringLiteral("Hours")), Edit44);
    addForm->addRow(captioned(new QLabel(addHours), QStringLiteral("Reknr"), QStringLiteral("Account nr")), ComboBox3);
    addForm->addRow(BitBtn50);

    // "Statistiek"
    auto* statisticsColumn = new QVBoxLayout(statistics);
    auto* groups = new QHBoxLayout;
    WorkGroupGrid = new TDBGrid(statistics);
    WorkGroupGrid->setObjectName(QStringLiteral("WorkGroupGrid"));
    WorkGroupGrid->SetDataSource(&d.DSWerkspan);
    WorkGroupGrid->SetColumns({{QStringLiteral("Werkspan"), QStringLiteral("Werkspan"), 160},
                               {QStringLiteral("Mans"), QStringLiteral("Mans"), 60},
                               {QStringLiteral("Vroue"), QStringLiteral("Vroue"), 60}});
    WorkGroupGrid->SetReadOnly(true);
    const char* groupTitles[3][2] = {{"Werkspan", "Workgroup"}, {"Mans", "Male"}, {"Vroue", "Female"}};
    for (int c = 0; c < 3; ++c)
        english([this, c](const QString& t) { WorkGroupGrid->SetColumnTitle(c, t); },
                QLatin1String(groupTitles[c][0]), QLatin1String(groupTitles[c][1]));
    groups->addWidget(WorkGroupGrid, 1);
    auto* totals = new QFormLayout;
    SpeedButton37 = new QToolButton(statistics);
    SpeedButton37->setObjectName(QStringLiteral("SpeedButton37"));
    SpeedButton37->setText(QStringLiteral("\u03a3"));
    totals->addRow(SpeedButton37);
    for (auto& [box, af, en] : {std::tuple{&MenBox, "Mans", "Number of Males"},
                                std::tuple{&WomenBox, "Vroue", "Number of Females"},
                                std::tuple{&EmployeesBox, "Aantal Werknemers", "Number of Employees"}}) {
        *box = new QLineEdit(statistics);
        (*box)->setReadOnly(true);
        (*box)->setFixedWidth(70);
        totals->addRow(captioned(new QLabel(statistics), QLatin1String(af), QLatin1String(en)), *box);
    }
    groups->addLayout(totals);
    statisticsColumn->addLayout(groups, 1);
    statisticsColumn->addWidget(captioned(noteLabel(QString(), statistics),
                                          QStringLiteral("Indien geslag nie ingelees is nie sal diesulkes onder vroue "
                                                         "getel word."),
                                          QStringLiteral("If gender is not chosen employee will be counted as female")));
    statisticsColumn->addWidget(captioned(new QLabel(statistics),
                                          QStringLiteral("Kosteberekening per departement vir huidige periode"),
                                          QStringLiteral("Costing per department for current period")));
    paysheet::setUpDepartmentTable(DeptTable, d, payrollFolder());
    DeptGrid = new TDBGrid(statistics);
    DeptGrid->setObjectName(QStringLiteral("DeptGrid"));
    DeptGrid->SetDataSource(&DeptSource);
    DeptGrid->SetColumns({{QStringLiteral("Departement"), QStringLiteral("Departement"), 160},
                          {QStringLiteral("WLede"), QStringLiteral("Lede"), 70},
                          {QStringLiteral("BKoste"), QStringLiteral("BKoste"), 100},
                          {QStringLiteral("WKoste"), QStringLiteral("WKoste"), 100},
                          {QStringLiteral("Hoev"), QStringLiteral("Ure gewerk"), 90}});
    DeptGrid->SetReadOnly(true);
    const char* deptTitles[5][2] = {{"Departement", "Department"}, {"Lede", "Members"}, {"BKoste", "Planned costs"},
                                    {"WKoste", "Actual costs"},   {"Ure gewerk", "Hours worked"}};
    for (int c = 0; c < 5; ++c)
        english([this, c](const QString& t) { DeptGrid->SetColumnTitle(c, t); }, QLatin1String(deptTitles[c][0]),
                QLatin1String(deptTitles[c][1]));
    statisticsColumn->addWidget(DeptGrid, 1);

    connect(BitBtn13, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn13Click(); }); });
    connect(BitBtn21, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn21Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { guarded([this] { Button4Click(); }); });
    connect(BitBtn48, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn48Click(); }); });
    connect(BitBtn49, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn49Click(); }); });
    connect(BitBtn50, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn50Click(); }); });
    connect(SpeedButton37, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton37Click(); }); });
}

void TFormbstaat::buildWageMenu(QMenu* menu)
{
    QMenu* special = menu->addMenu(QStringLiteral("Spesiale formules en funksies"));
    special->setObjectName(QStringLiteral("Spesialeformulesenfunksies1"));
    runScreenOrder(special->menuAction(), 60);
    int order = 0;
    const auto item = [this, special, &order](const QString& caption, std::function<void()> handler) {
        QAction* a = special->addAction(caption);
        runScreenOrder(a, order += 10);
        connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return a;
    };
    item(QStringLiteral("Bereken oortyd tariewe"), [this] { BitBtn13Click(); });
    item(QStringLiteral("Skakel ure om na dae"), [this] { BitBtn21Click(); });
    item(QStringLiteral("Tarief aanpassing"), [this] { Button4Click(); });
    item(QStringLiteral("Pos aangepaste tariewe na personeel\u00eaer"),
         [this] { Posaangepastetariewenapersoneeler1Click(); });
    item(QStringLiteral("Convert Hours dot minutes to decimal hours for account1"),
         [this] { Hoursdotminutesconverttodecimalhoursforaccount11Click(); });
}

void TFormbstaat::BitBtn13Click()
{
    paysheet::computeOvertimeTariffs(module(), dialogs(), Edit12->text(), progressOn(ProgressBar2));
}

void TFormbstaat::BitBtn21Click()
{
    paysheet::convertHoursToDays(module(), dialogs(), Edit12->text(), progressOn(ProgressBar1));
}

void TFormbstaat::Button4Click()
{
    IncreaseOnPaysheet = true;
    runDialog(RunScreenDialog::TariffAdjustment);
    BitBtn13Click();
}

void TFormbstaat::Posaangepastetariewenapersoneeler1Click()
{
    paysheet::postTariffsToEmployees(module(), progressOn(ProgressBar1));
}

void TFormbstaat::Hoursdotminutesconverttodecimalhoursforaccount11Click()
{
    paysheet::convertHoursMinutes(module(), dialogs(), progressOn(ProgressBar1));
}

void TFormbstaat::BitBtn48Click() { paysheet::accumulateHours(module()); }

void TFormbstaat::BitBtn49Click() { paysheet::carryOverAccumulatedHours(module(), dialogs(), chosenLine(ComboBox2)); }

void TFormbstaat::BitBtn50Click()
{
    // The print options dialog chooses the ranges once it exists; until then the ranges stored
    // with the company serve.
    paysheet::addHours(module(), dialogs(), Edit44->text(), chosenLine(ComboBox3),
                       [this]() -> std::optional<paysheet::AddHoursSelection> {
                           const bool accepted = runDialog(RunScreenDialog::PrintOptions);
                           CDS_BSOpsies.Close();
                           if (!accepted)
                               return std::nullopt;
                           return paysheet::storedAddHoursSelection(module(), payrollFolder());
                       });
}

void TFormbstaat::SpeedButton37Click()
{
    const paysheet::StatisticsTotals totals = paysheet::computeStatistics(module(), DeptTable);
    MenBox->setText(QString::number(totals.men));
    WomenBox->setText(QString::number(totals.women));
    EmployeesBox->setText(QString::number(totals.employees()));
    DeptTable.Open();
}
