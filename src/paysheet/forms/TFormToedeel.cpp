#include "TFormToedeel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "paysheet/costing.h"
#include "paysheet/run_screen_settings.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {

TFormdata& fd() { return *Formdata(); }

using Nav = TDBNavigator;
const QList<Nav::Button> Moving = {Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast};
const QList<Nav::Button> Editing = {Nav::nbFirst,  Nav::nbPrior, Nav::nbNext, Nav::nbLast,
                                    Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel};

TDBGrid* grid(TDataSource* source, const QList<TColumn>& columns, bool readOnly, const QString& name, QWidget* parent)
{
    auto* g = new TDBGrid(parent);
    g->setObjectName(name);
    g->SetDataSource(source);
    g->SetColumns(columns);
    if (readOnly) {
        g->SetReadOnly(true);
        g->SetOptions(g->GetOptions() | TDBGrid::dgRowSelect);
    }
    return g;
}

TDBNavigator* navigator(TDataSource* source, const QList<Nav::Button>& buttons, const QString& name, QWidget* parent)
{
    auto* n = new TDBNavigator(parent);
    n->setObjectName(name);
    n->SetDataSource(source);
    n->SetVisibleButtons(buttons);
    return n;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

TDBLookupComboBox* periodBox(const QString& field, const QString& name, QWidget* parent)
{
    auto* box = new TDBLookupComboBox(parent);
    box->setObjectName(name);
    box->SetDataSource(&fd().DataSource1);
    box->SetDataField(field);
    box->SetListSource(&fd().DataSource6);
    box->SetKeyField(QStringLiteral("Periodenr"));
    box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
    box->setMinimumWidth(120);
    return box;
}

TDBLookupComboBox* groupBox(const QString& field, const QString& name, QWidget* parent)
{
    auto* box = new TDBLookupComboBox(parent);
    box->setObjectName(name);
    box->SetDataSource(&fd().DataSource1);
    box->SetDataField(field);
    box->SetListSource(&fd().DataSource4);
    box->SetKeyField(QStringLiteral("Werkspan"));
    box->SetListField(QStringLiteral("Werkspan"));
    box->setMinimumWidth(140);
    return box;
}

void setTitles(TDBGrid* g, const QStringList& titles)
{
    for (int c = 0; c < titles.size() && c < g->ColumnCount(); ++c)
        g->SetColumnTitle(c, titles[c]);
}

QList<TTable*> ownTables()
{
    TFormdata& d = fd();
    return {&d.Table50, &d.Table51, &d.Table53, &d.Table52};
}

} // namespace

TFormToedeel::TFormToedeel(const QString& payrollFolder, QWidget* parent) : QDialog(parent), folder(payrollFolder)
{
    setObjectName(QStringLiteral("FormToedeel"));
    setWindowTitle(QStringLiteral("Toedelings"));
    auto* column = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(costingPage(), QStringLiteral("Arbeidtoedeling"));
    PageControl1->addTab(historyPage(), QStringLiteral("Toedeel Geskiedenis"));
    TFormdata& d = fd();
    PageControl1->addTab(listPage(DBGrid4, DBNavigator5, BitBtn6, &d.DataSource50,
                                  {QStringLiteral("Nr"), QStringLiteral("Projek"), QStringLiteral("Hoev"),
                                   QStringLiteral("Bedrag")},
                                  QStringLiteral("4")),
                         QStringLiteral("Projekte"));
    PageControl1->addTab(listPage(DBGrid5, DBNavigator6, BitBtn7, &d.DataSource51,
                                  {QStringLiteral("Nr"), QStringLiteral("Aktiwiteit"), QStringLiteral("Hoev"),
                                   QStringLiteral("Bedrag")},
                                  QStringLiteral("5")),
                         QStringLiteral("Aktiwiteite"));
    PageControl1->addTab(listPage(DBGrid6, DBNavigator7, BitBtn8, &d.DataSource9,
                                  {QStringLiteral("Departement"), QStringLiteral("Hoev"), QStringLiteral("Bedrag")},
                                  QStringLiteral("6")),
                         QStringLiteral("Departemente"));
    column->addWidget(PageControl1, 1);

    auto* bottom = new QHBoxLayout;
    Label8 = new QLabel(QStringLiteral("STEL EERS DIE PROJEKTE EN AKTIWITEITE OP - SIEN DIE TOEPASLIKE BLADSYE"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont bold = Label8->font();
    bold.setBold(true);
    Label8->setFont(bold);
    BitBtn9 = button(QStringLiteral("Voltooi"), QStringLiteral("BitBtn9"), this);
    bottom->addWidget(Label8, 1);
    bottom->addWidget(BitBtn9);
    column->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn4Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn5Click(); }); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { accept(); });

    if (MainForm()->Eng)
        ToEng();
    CheckBox1->setChecked(paysheet::readCostingCashOnly(folder));
    resize(980, 640);
}

TFormToedeel::~TFormToedeel()
{
    closeTables();
}

QWidget* TFormToedeel::costingPage()
{
    TFormdata& d = fd();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    DBGrid1 = grid(&d.DataSource16,
                   {{QStringLiteral("Nommer"), QStringLiteral("No"), 40},
                    {QStringLiteral("Werkspan"), QString(), 85},
                    {QStringLiteral("Naam"), QString(), 130},
                    {QStringLiteral("TotVerd"), QStringLiteral("Totale Verdienstes"), 110},
                    {QStringLiteral("Kontver"), QStringLiteral("CashPortion"), 85}},
                   true, QStringLiteral("DBGrid1"), page);
    DBNavigator1 = navigator(&d.DataSource16, Moving, QStringLiteral("DBNavigator1"), page);
    DBGrid2 = grid(&d.DataSource53,
                   {{QStringLiteral("Projek"), QString(), 110},
                    {QStringLiteral("Aktiwiteit"), QString(), 110},
                    {QStringLiteral("Hoev"), QString(), 50},
                    {QStringLiteral("Toegedeel"), QString(), 80, true}},
                   false, QStringLiteral("DBGrid2"), page);
    DBNavigator2 = navigator(&d.DataSource53, Editing, QStringLiteral("DBNavigator2"), page);

    auto* grids = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(DBNavigator1);
    left->addWidget(DBGrid1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(DBNavigator2);
    right->addWidget(DBGrid2, 1);
    grids->addLayout(left, 1);
    grids->addLayout(right, 1);
    column->addLayout(grids, 1);

    auto* lower = new QHBoxLayout;
    auto* commands = new QVBoxLayout;
    BitBtn1 = button(QStringLiteral("Reset"), QStringLiteral("BitBtn1"), page);
    BitBtn2 = button(QStringLiteral("Toedelings"), QStringLiteral("BitBtn2"), page);
    BitBtn3 = button(QStringLiteral("Opdateer"), QStringLiteral("BitBtn3"), page);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3})
        commands->addWidget(b);
    commands->addStretch(1);
    lower->addLayout(commands);

    GroupBox1 = new QGroupBox(QStringLiteral(" Spoed Indelings "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* speed = new QVBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(GroupBox1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Edit1 = new QLineEdit(QStringLiteral("0"), GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn4 = button(QStringLiteral("Verwerk"), QStringLiteral("BitBtn4"), GroupBox1);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Edit1, BitBtn4})
        speed->addWidget(w);
    speed->addStretch(1);
    lower->addWidget(GroupBox1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral(" Opsies "), page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* options = new QFormLayout(GroupBox2);
    DBEdit1 = new TDBEdit(GroupBox2);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->SetDataSource(&d.DataSource1);
    DBEdit1->SetDataField(QStringLiteral("Periode"));
    DBLookupComboBox1 = groupBox(QStringLiteral("BWspan"), QStringLiteral("DBLookupComboBox1"), GroupBox2);
    DBLookupComboBox2 = groupBox(QStringLiteral("EWspan"), QStringLiteral("DBLookupComboBox2"), GroupBox2);
    DBEdit2 = new TDBEdit(GroupBox2);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->SetDataSource(&d.DataSource1);
    DBEdit2->SetDataField(QStringLiteral("BKlok"));
    DBEdit3 = new TDBEdit(GroupBox2);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->SetDataSource(&d.DataSource1);
    DBEdit3->SetDataField(QStringLiteral("EKlok"));
    const std::pair<const char*, QWidget*> rows[] = {{"Periode", DBEdit1},
                                                     {"Begin Werkspan", DBLookupComboBox1},
                                                     {"Eind Werkspan", DBLookupComboBox2},
                                                     {"Begin Werknemer", DBEdit2},
                                                     {"Eind Werknemer", DBEdit3}};
    for (const auto& [caption, field] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), GroupBox2);
        label->setBuddy(field);
        OptionLabels << label;
        options->addRow(label, field);
    }
    DBNavigator3 = navigator(&d.DataSource1, {Nav::nbPost, Nav::nbCancel}, QStringLiteral("DBNavigator3"), GroupBox2);
    options->addRow(DBNavigator3);
    CheckBox1 = new QCheckBox(QStringLiteral("Allocate only cash earnings"), GroupBox2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    options->addRow(CheckBox1);
    lower->addWidget(GroupBox2, 1);
    column->addLayout(lower);
    return page;
}

QWidget* TFormToedeel::historyPage()
{
    TFormdata& d = fd();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    DBGrid3 = grid(&d.DataSource52,
                   {{QStringLiteral("Per"), QString(), 50},
                    {QStringLiteral("Dept"), QString(), 150},
                    {QStringLiteral("Site"), QStringLiteral("Projek"), 170},
                    {QStringLiteral("Akt"), QStringLiteral("Aktiwiteit"), 170},
                    {QStringLiteral("Hoev"), QString(), 80},
                    {QStringLiteral("Bedrag"), QString(), 100}},
                   false, QStringLiteral("DBGrid3"), page);
    DBNavigator4 = navigator(&d.DataSource52, Editing, QStringLiteral("DBNavigator4"), page);
    Label6 = new QLabel(QStringLiteral("Van Periode"), page);
    DBLookupComboBox3 = periodBox(QStringLiteral("BPeriode"), QStringLiteral("DBLookupComboBox3"), page);
    Label7 = new QLabel(QStringLiteral("Na Periode"), page);
    DBLookupComboBox4 = periodBox(QStringLiteral("EPeriode"), QStringLiteral("DBLookupComboBox4"), page);
    Label6->setBuddy(DBLookupComboBox3);
    Label7->setBuddy(DBLookupComboBox4);
    BitBtn5 = button(QStringLiteral("Genereer Verslae"), QStringLiteral("BitBtn5"), page);
    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator4);
    top->addSpacing(12);
    top->addWidget(Label6);
    top->addWidget(DBLookupComboBox3);
    top->addWidget(Label7);
    top->addWidget(DBLookupComboBox4);
    top->addWidget(BitBtn5);
    top->addStretch(1);
    column->addLayout(top);
    column->addWidget(DBGrid3, 1);
    return page;
}

QWidget* TFormToedeel::listPage(TDBGrid*& g, TDBNavigator*& n, QPushButton*& print, TDataSource* source,
                                const QStringList& fields, const QString& name)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    QList<TColumn> columns;
    for (const QString& f : fields)
        columns.append({f, QString(), f == QLatin1String("Nr") ? 50 : 150});
    g = grid(source, columns, false, QStringLiteral("DBGrid") + name, page);
    n = navigator(source, Editing, QStringLiteral("DBNavigator") + QString::number(name.toInt() + 1), page);
    print = button(QStringLiteral("Druk"), QStringLiteral("BitBtn") + QString::number(name.toInt() + 2), page);
    auto* top = new QHBoxLayout;
    top->addWidget(n);
    top->addStretch(1);
    top->addWidget(print);
    column->addLayout(top);
    column->addWidget(g, 1);
    return page;
}

void TFormToedeel::ToEng()
{
    setWindowTitle(QStringLiteral("Costing"));
    const QStringList pages = {QStringLiteral("Costing"), QStringLiteral("History"), QStringLiteral("Projects"),
                               QStringLiteral("Activities"), QStringLiteral("Departments")};
    for (int i = 0; i < pages.size(); ++i)
        PageControl1->setTabText(i, pages[i]);
    setTitles(DBGrid1, {"No", "Work group", "Name", "Total Earnings", "CashPortion"});
    setTitles(DBGrid2, {"Project", "Activity", "Qty", "Costed"});
    BitBtn2->setText(QStringLiteral("Costing"));
    BitBtn3->setText(QStringLiteral("Update"));
    GroupBox1->setTitle(QStringLiteral(" Speed entries "));
    BitBtn4->setText(QStringLiteral("Add"));
    GroupBox2->setTitle(QStringLiteral(" Options "));
    const QStringList options = {QStringLiteral("Period"), QStringLiteral("Start with work group"),
                                 QStringLiteral("End with work group"), QStringLiteral("First employee"),
                                 QStringLiteral("Last employee")};
    for (int i = 0; i < options.size(); ++i)
        OptionLabels[i]->setText(options[i]);
    setTitles(DBGrid3, {"Period", "Department", "Project", "Activity", "Qty", "Amount"});
    Label6->setText(QStringLiteral("From period"));
    Label7->setText(QStringLiteral("To period"));
    BitBtn5->setText(QStringLiteral("Generate reports"));
    setTitles(DBGrid4, {"Nr", "Project", "Qty", "Amount"});
    setTitles(DBGrid5, {"Nr", "Activity", "Qty", "Amount"});
    setTitles(DBGrid6, {"Department", "Qty", "Amount"});
    for (QPushButton* b : {BitBtn6, BitBtn7, BitBtn8})
        b->setText(QStringLiteral("Print"));
    BitBtn9->setText(QStringLiteral("Done"));
}

void TFormToedeel::showEvent(QShowEvent* event)
{
    if (!opened) {
        opened = true;
        runShowingErrors([] {
            for (TTable* t : ownTables())
                if (!t->Active())
                    t->Open();
            fd().Table52.SetFiltered(true);
            for (TTable* t : {&fd().Table50, &fd().Table51})
                t->FieldByName("Hoev").DisplayFormat = QStringLiteral("#0.000");
        });
        FormActivate();
    }
    QDialog::showEvent(event);
}

void TFormToedeel::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && opened)
        FormActivate();
}

void TFormToedeel::FormActivate()
{
    PageControl1->setCurrentIndex(0);
    runShowingErrors([this] {
        const QStringList projects = paysheet::projectNames(fd());
        const QStringList activities = paysheet::activityNames(fd());
        ComboBox1->clear();
        ComboBox1->addItems(projects);
        ComboBox2->clear();
        ComboBox2->addItems(activities);
        DBGrid2->SetColumnPickList(0, projects);
        DBGrid2->SetColumnPickList(1, activities);
    });
}

void TFormToedeel::BitBtn1Click() { paysheet::resetAllocations(fd(), dialogs()); }

void TFormToedeel::BitBtn2Click() { paysheet::allocateCosts(fd(), dialogs(), CheckBox1->isChecked()); }

void TFormToedeel::BitBtn3Click() { paysheet::updateCostingHistory(fd(), dialogs()); }

void TFormToedeel::BitBtn4Click()
{
    paysheet::addSpeedEntries(fd(), dialogs(), ComboBox1->currentText(), ComboBox2->currentText(), Edit1->text());
}

void TFormToedeel::BitBtn5Click() { paysheet::totalsFromHistory(fd()); }

void TFormToedeel::done(int result)
{
    QDialog::done(result);
    closeTables();
}

void TFormToedeel::closeTables()
{
    if (!opened)
        return;
    opened = false;
    for (TTable* t : {&fd().Table52, &fd().Table53, &fd().Table51, &fd().Table50}) {
        try {
            t->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
    runShowingErrors([this] { paysheet::writeCostingCashOnly(folder, CheckBox1->isChecked()); });
}
