/*
 * Shows manpower planning on three tabs, for activities, job titles and departments, all bound to
 * tables of the shared data module. The constructor only builds the pages; the tables open on the
 * first show and close when the dialog is done, with the destructor as a second chance. One flag,
 * opened, keeps these steps paired. Each tab's Σ button hands the data module to a planning
 * function and writes the returned totals into the labels below the grid. Nothing is recalculated
 * on a tab change or an edit, so totals date from the last click.
 */
#include "TTabbedBeplanDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/manpower_planning.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "record_widgets.h"

using namespace record_widgets;

namespace {

// Explains the column prefixes used on this tab and on the job title tab: B fields hold what was
// planned through the activities, W fields what the members in service really give. It also tells
// the user that these fields are calculated by the button and not typed.
const QString DepartmentHelp = QStringLiteral(
    "DEPARTEMENTE HULPSKERM\n\nDie velde word nie ingetik nie, maar bereken wanneer die sakrekenaar-ikoon geklik "
    "word.\n\nBManure = manure soos beplan in die aktiwiteite\nWManure = manure van die lede in diens\nBLede = lede "
    "bereken uit die aktiwiteite van die departement\nWLede = lede in diens\nBKoste = totale loonkoste bereken uit "
    "die aktiwiteite, breuke van persone ingesluit\nWKoste = loonkoste van die lede in diens\nBPersentasie en "
    "WPersentasie = die departement se deel van die maatskappy se beplande en werklike manure");

// Dereferences without a check, so the data module must outlive the dialog, whose destructor may
// still close tables in it.
TFormdata& fd() { return *Formdata(); }

// Makes an empty sunken panel for one total; the click handlers fill it later. The parent owns it.
// The fixed-pitch font keeps numbers padded by fixedWidth in line with each other, and the minimum
// width keeps the panel visible while it has no text.
QLabel* total(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    l->setFont(mono);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

TTabbedBeplanDlg::TTabbedBeplanDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabbedBeplanDlg"));
    setWindowTitle(QStringLiteral("Mannekrag Beplanning"));
    PageControl1 = pageControl(this);
    // The pages are created without a parent and become the tab widget's through addTab. Their
    // order is fixed by ToEng, which renames the tabs by index 0, 1 and 2.
    PageControl1->addTab(activityPage(), QStringLiteral("Aktiwiteite"));
    PageControl1->addTab(positionPage(), QStringLiteral("Posbeskrywings"));
    PageControl1->addTab(departmentPage(), QStringLiteral("Departemente"));
    OkButton = dialogFrame(this, PageControl1, QStringLiteral("OK"), QStringLiteral("OkButton")).close;
    // Only after the three pages exist, since ToEng writes to their grids and labels.
    if (MainForm()->Eng)
        ToEng();
    resize(920, 560);
}

// Normally done() has closed the tables already and this call returns at once. It matters when a
// shown dialog is destroyed without passing through done().
TTabbedBeplanDlg::~TTabbedBeplanDlg()
{
    closeTables();
}

QWidget* TTabbedBeplanDlg::activityPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The eight columns are matched by position with the English titles in ToEng; a column added
    // or moved here must be added or moved there too.
    ActivityGrid = grid(&fd().DataSource11,
                        {{QStringLiteral("Aktiwiteit"), QString(), 130},
                         {QStringLiteral("Pos"), QString(), 120},
                         {QStringLiteral("Dept"), QString(), 120},
                         {QStringLiteral("Posbeskrywing"), QStringLiteral("Beskrywing"), 200},
                         {QStringLiteral("Hoev"), QString(), 65},
                         {QStringLiteral("Tydsduur"), QString(), 65},
                         {QStringLiteral("Manuur"), QString(), 70, true},
                         {QStringLiteral("Pers"), QString(), 60, true}},
                        false, QStringLiteral("ActivityGrid"), page);
    ActivityNavigator = navigator(&fd().DataSource11, true, false, QStringLiteral("ActivityNavigator"), page);
    PosLabel = new QLabel(QStringLiteral("Posnaam"), page);
    // The data source and field say where the choice is stored, the list source and fields what is
    // offered. Key and list field are both Posbenaming, so the text picked is the text stored:
    // choosing "Drywer" puts "Drywer" in the activity's Pos. The list comes from the same source
    // as the job title grid on the second tab.
    PosBox = new TDBLookupComboBox(page);
    PosBox->setObjectName(QStringLiteral("PosBox"));
    PosBox->SetDataSource(&fd().DataSource11);
    PosBox->SetDataField(QStringLiteral("Pos"));
    PosBox->SetListSource(&fd().DataSource10);
    PosBox->SetKeyField(QStringLiteral("Posbenaming"));
    PosBox->SetListField(QStringLiteral("Posbenaming"));
    PosBox->setToolTip(QStringLiteral("Kies die \"POS\""));
    DeptLabel = new QLabel(QStringLiteral("Departement"), page);
    // Works like PosBox, with the department names of the third tab as the list and the activity's
    // Dept as the target.
    DeptBox = new TDBLookupComboBox(page);
    DeptBox->setObjectName(QStringLiteral("DeptBox"));
    DeptBox->SetDataSource(&fd().DataSource11);
    DeptBox->SetDataField(QStringLiteral("Dept"));
    DeptBox->SetListSource(&fd().DataSource9);
    DeptBox->SetKeyField(QStringLiteral("Departement"));
    DeptBox->SetListField(QStringLiteral("Departement"));
    DeptBox->setToolTip(QStringLiteral("Kies die \"DEPARTEMENT\""));
    for (TDBLookupComboBox* b : {PosBox, DeptBox})
        b->setMinimumWidth(150);
    PosLabel->setBuddy(PosBox);
    DeptLabel->setBuddy(DeptBox);
    SpeedButton1 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton1"), page);
    HoursCaption = new QLabel(QStringLiteral("Totale ure beplan"), page);
    HoursTotal = total(QStringLiteral("HoursTotal"), page);
    QPlainTextEdit* help = helpMemo(QString(), QStringLiteral("ActivityHelp"), page);
    helpMemos.append(help);

    auto* top = new QHBoxLayout;
    top->addWidget(ActivityNavigator);
    top->addSpacing(10);
    top->addWidget(PosLabel);
    top->addWidget(PosBox);
    top->addWidget(DeptLabel);
    top->addWidget(DeptBox);
    top->addStretch(1);
    top->addWidget(helpButton(help, QStringLiteral("ActivityHelpButton"), page));
    column->addLayout(top);
    column->addWidget(ActivityGrid, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(SpeedButton1);
    totals->addWidget(HoursCaption);
    totals->addWidget(HoursTotal);
    totals->addStretch(1);
    column->addLayout(totals);
    column->addWidget(help);
    // The handler writes to HoursTotal, so the button is connected once the label exists.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    return page;
}

QWidget* TTabbedBeplanDlg::positionPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Eleven figures share one width and are added in a loop; the name column is then widened from
    // 110 to 130 and the description appended. That makes twelve columns, the number of titles
    // ToEng supplies for this grid.
    QList<TColumn> columns;
    for (const char* f : {"Posbenaming", "Uurtarief", "Ure", "BManure", "WManure", "BLede", "WLede", "BKoste",
                          "WKoste", "Bpers", "WPers"})
        columns.append({QString::fromLatin1(f), QString(), 110, true});
    columns.first().Width = 130;
    columns.append({QStringLiteral("Omskrywing"), QStringLiteral("Posomskrywing"), 200, true});
    PositionGrid = grid(&fd().DataSource10, columns, true, QStringLiteral("PositionGrid"), page);
    PositionNavigator = navigator(&fd().DataSource10, false, false, QStringLiteral("PositionNavigator"), page);
    SpeedButton3 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton3"), page);
    SpeedButton4 = iconButton(QStringLiteral("..."), QString(), QStringLiteral("SpeedButton4"), page);
    PlannedCostCaption = new QLabel(QStringLiteral("Totale Beplande Koste"), page);
    PlannedCostTotal = total(QStringLiteral("PlannedCostTotal"), page);
    PlannedMembersCaption = new QLabel(QStringLiteral("Lede Beplan"), page);
    PlannedMembersTotal = total(QStringLiteral("PlannedMembersTotal"), page);
    ActualCostCaption = new QLabel(QStringLiteral("Totale Koste Indiens"), page);
    ActualCostTotal = total(QStringLiteral("ActualCostTotal"), page);
    ActualMembersCaption = new QLabel(QStringLiteral("Lede Indiens"), page);
    ActualMembersTotal = total(QStringLiteral("ActualMembersTotal"), page);
    QPlainTextEdit* help = helpMemo(QString(), QStringLiteral("PositionHelp"), page);
    helpMemos.append(help);

    auto* top = new QHBoxLayout;
    top->addWidget(PositionNavigator);
    top->addStretch(1);
    top->addWidget(SpeedButton4);
    top->addWidget(helpButton(help, QStringLiteral("PositionHelpButton"), page));
    column->addLayout(top);
    column->addWidget(PositionGrid, 1);
    auto* totals = new QGridLayout;
    // Spans both rows because one click fills both: planned cost and members in row 0, those in
    // service in row 1.
    totals->addWidget(SpeedButton3, 0, 0, 2, 1);
    totals->addWidget(PlannedCostCaption, 0, 1);
    totals->addWidget(PlannedCostTotal, 0, 2);
    totals->addWidget(PlannedMembersCaption, 0, 3);
    totals->addWidget(PlannedMembersTotal, 0, 4);
    totals->addWidget(ActualCostCaption, 1, 1);
    totals->addWidget(ActualCostTotal, 1, 2);
    totals->addWidget(ActualMembersCaption, 1, 3);
    totals->addWidget(ActualMembersTotal, 1, 4);
    // Column 5 holds no widget and takes all spare width, so captions and totals stay together on
    // the left when the window is widened.
    totals->setColumnStretch(5, 1);
    column->addLayout(totals);
    column->addWidget(help);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    return page;
}

QWidget* TTabbedBeplanDlg::departmentPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Nine columns in the order ToEng relies on. Here the percentages come before the members,
    // while the job title grid has them after the costs, so the two title lists can't be
    // exchanged.
    QList<TColumn> columns;
    for (const char* f : {"Departement", "BManure", "WManure", "BPers", "Wpers", "BLede", "WLede", "BKoste", "WKoste"})
        columns.append({QString::fromLatin1(f), QString(), 110, true});
    columns.first().Width = 140;
    DepartmentGrid = grid(&fd().DataSource9, columns, true, QStringLiteral("DepartmentGrid"), page);
    DepartmentGrid->setToolTip(QStringLiteral("By omskrywing lees doelwit van die Departement in."));
    DepartmentNavigator = navigator(&fd().DataSource9, false, false, QStringLiteral("DepartmentNavigator"), page);
    SpeedButton5 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton5"), page);
    SpeedButton2 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton2"), page);
    SpeedButton6 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton6"), page);
    SpeedButton2->hide();
    SpeedButton6->hide();
    DeptPlannedCaption = new QLabel(QStringLiteral("Totale Koste Beplan"), page);
    DeptPlannedTotal = total(QStringLiteral("DeptPlannedTotal"), page);
    DeptActualCaption = new QLabel(QStringLiteral("Totale Koste Indiens"), page);
    DeptActualTotal = total(QStringLiteral("DeptActualTotal"), page);
    QPlainTextEdit* help = helpMemo(DepartmentHelp, QStringLiteral("DepartmentHelp"), page);
    helpMemos.append(help);

    auto* top = new QHBoxLayout;
    top->addWidget(DepartmentNavigator);
    top->addStretch(1);
    top->addWidget(helpButton(help, QStringLiteral("DepartmentHelpButton"), page));
    column->addLayout(top);
    column->addWidget(DepartmentGrid, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(SpeedButton5);
    totals->addWidget(SpeedButton2);
    totals->addWidget(SpeedButton6);
    totals->addWidget(DeptPlannedCaption);
    totals->addWidget(DeptPlannedTotal);
    totals->addSpacing(20);
    totals->addWidget(DeptActualCaption);
    totals->addWidget(DeptActualTotal);
    totals->addStretch(1);
    column->addLayout(totals);
    column->addWidget(help);
    // This one button fills both totals on the page, planned and in service, from a single
    // calculation.
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    return page;
}

void TTabbedBeplanDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Work Force Planning"));
    PageControl1->setTabText(0, QStringLiteral("Activities"));
    PageControl1->setTabText(1, QStringLiteral("Job Description"));
    PageControl1->setTabText(2, QStringLiteral("Departments"));
    // The titles in these three lists are positional: they must follow the columns built in
    // activityPage, positionPage and departmentPage, in number and order.
    setTitles(ActivityGrid, {"Activity", "Job Description", "Department", "Details", "Quantity", "Timespan",
                             "Man hours", "No"});
    setTitles(PositionGrid, {"Job Description", "Tariff", "Quantity", "Planned Man Hours", "Real Man Hours",
                             "Planned Members", "Real Members", "Planned Cost", "Real Cost", "Planned Percentage",
                             "Real Percentage", "Job Description"});
    setTitles(DepartmentGrid, {"Department", "Planned Man Hours", "Real Man Hours", "Planned Percentage",
                               "Real Percentage", "Planned Members", "Real Members", "Planned Cost", "Real Cost"});
    PosLabel->setText(QStringLiteral("Job Description"));
    DeptLabel->setText(QStringLiteral("Department"));
    HoursCaption->setText(QStringLiteral("Total hours planned"));
    PlannedCostCaption->setText(QStringLiteral("Total planned cost"));
    PlannedMembersCaption->setText(QStringLiteral("Members planned"));
    ActualCostCaption->setText(QStringLiteral("Total cost in service"));
    ActualMembersCaption->setText(QStringLiteral("Members in service"));
    DeptPlannedCaption->setText(QStringLiteral("Total Cost Planned"));
    DeptActualCaption->setText(QStringLiteral("Total Cost in Service"));
}

// A dialog can get several show events, for instance when it is restored after being minimised;
// the flag lets only the first one open the tables. After done() the flag is down again, so
// showing the same dialog once more reopens them. Opening comes before the base call, so the grids
// have their rows when the window appears.
void TTabbedBeplanDlg::showEvent(QShowEvent* e)
{
    if (!opened) {
        // Raised before the opens, not after. If the third table fails, the first two are open
        // already, and closeTables would skip them if the flag were still down.
        opened = true;
        TFormdata& d = fd();
        runShowingErrors([&] {
            // An exception ends the loop, so the tables after the failing one stay closed and the
            // number format below isn't set. The dialog is shown all the same.
            for (TDataSet* t : {static_cast<TDataSet*>(&d.Table11), static_cast<TDataSet*>(&d.Table10),
                                static_cast<TDataSet*>(&d.Table9), static_cast<TDataSet*>(&d.Table12),
                                static_cast<TDataSet*>(&d.Tablemagt)})
                t->Open();
            // Placed after the opens because the format is put on the fields of an open table.
            // With it 7.5 hours reads 7.50; this concerns the display, not the stored value.
            showFieldsAs(d.Table11, {"Hoev", "Tydsduur", "Manuur", "Pers"}, QStringLiteral("0.00"));
        });
    }
    QDialog::showEvent(e);
}

// OK, Esc and the window's close button all end up here. The base call hides the dialog first, so
// the user doesn't see the grids go empty as the tables close.
void TTabbedBeplanDlg::done(int r)
{
    QDialog::done(r);
    closeTables();
}

// Does nothing unless showEvent has run since the last close, so it can be called from both done()
// and the destructor, and a dialog that was never shown leaves the shared tables alone.
void TTabbedBeplanDlg::closeTables()
{
    if (!opened)
        return;
    // Lowered before the work, so that a second call returns at once.
    opened = false;
    TFormdata& d = fd();
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Table11), static_cast<TDataSet*>(&d.Table10),
                        static_cast<TDataSet*>(&d.Table9), static_cast<TDataSet*>(&d.Table12),
                        static_cast<TDataSet*>(&d.Tablemagt)}) {
        // One try for each table: a failing close must not keep the rest open, and as the
        // destructor also calls this, an exception getting out would terminate the program.
        try {
            t->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
}

// planActivities works through the data module and returns the planned hours for the label. If it
// throws, setText isn't reached and the previous total stays.
void TTabbedBeplanDlg::SpeedButton1Click()
{
    runShowingErrors([this] { HoursTotal->setText(employees::fixedWidth(employees::planActivities(fd()), 8, 1)); });
}

void TTabbedBeplanDlg::SpeedButton3Click()
{
    runShowingErrors([this] {
        // Calculated once and kept, so the four labels always belong to the same run. If the
        // calculation throws, none of them changes. Members are shown with two decimals like the
        // costs, so a part of a person isn't rounded away.
        const employees::JobTitleTotals t = employees::planJobTitles(fd());
        PlannedCostTotal->setText(employees::fixedWidth(t.plannedCost, 12, 2));
        ActualCostTotal->setText(employees::fixedWidth(t.actualCost, 12, 2));
        PlannedMembersTotal->setText(employees::fixedWidth(t.plannedMembers, 8, 2));
        ActualMembersTotal->setText(employees::fixedWidth(t.actualMembers, 8, 2));
    });
}

void TTabbedBeplanDlg::SpeedButton5Click()
{
    runShowingErrors([this] {
        // Unlike the other two calculations, this one is also handed the dialog service and the
        // language flag. The totals are written only after it returns, both from the same result.
        const employees::DepartmentTotals t = employees::planDepartments(fd(), dialogs(), MainForm()->Eng);
        DeptPlannedTotal->setText(employees::fixedWidth(t.plannedCost, 12, 2));
        DeptActualTotal->setText(employees::fixedWidth(t.actualCost, 12, 2));
    });
}

namespace employees {

// Returns when the user has closed the dialog. Being a local object it is destroyed here, and by
// then the data module's tables are closed.
void runManpowerPlanningDialog(QWidget* parent)
{
    TTabbedBeplanDlg dialog(parent);
    dialog.exec();
}

} // namespace employees
