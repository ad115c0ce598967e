/*
 * Builds a modal dialog of five tab pages, the last holding two leave pages of its own, over one
 * shared data module. The employee page, the leave summary and the photo are bound to
 * DataSource12, so they follow one current employee. The tables must be open before the dialog is
 * shown; showEvent lets the controls follow them again and sets display formats, and closeTables,
 * reached from closeEvent, done and the destructor, closes them once. Calculations, removals and
 * date changes go to functions in the employees namespace, run inside runShowingErrors. The
 * constructor builds the pages, then connects the tab signals, then applies ToEng if English is
 * wanted.
 */
#include "TTabbedRekordsDlg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFormVerlofDet.h"
#include "TFormWerkspan.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/personnel_records.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "record_widgets.h"

using namespace record_widgets;

namespace {

const QString EmployeeHelp = QStringLiteral(
    "WERKNEMER HULPSKERM\n\nKies eers hier die werknemer voordat die ander blaaie bekyk word: die blaaie Benutting, "
    "Kursusse, Bevorderings en Verlof wys die rekords van die werknemer wat hier gekies is.\n\nDie sakrekenaar "
    "bereken die geskeduleerde benutting (ure per betaalperiode uit die pligte) en die persentasie van die "
    "werksure.\n\n\"Ontslag\" word slegs gebruik by ontslag van werknemers: dit verwyder die werknemer se "
    "bevorderings, kursusse, verlof en pligte.");
const QString UtilisationHelp = QStringLiteral(
    "BENUTTING HULPSKERM\n\nFREQ: hoeveel keer die aktiwiteit in een betaalperiode gedoen word.\nMINUTE: hoeveel "
    "minute een uitvoering van die aktiwiteit duur.\n\nSubTot = Freq x Minute, die minute per betaalperiode. Klik "
    "op die sakrekenaar op die blad Werknemer om die benutting te bereken.");
const QString CourseHelp = QStringLiteral(
    "KURSUSSE HULPSKERM\n\nTYDPERK: die normale duur van die kursus.\n%: die persentasie wat behaal is.\n"
    "TERUGWERK: die verpligting om die kursus terug te werk, indien enige.");
// The letters A and B in this text are the captions of SpeedButton16 and SpeedButton17, and the
// right-click it mentions is set up in summaryPage, so the text has to change along with those.
const QString SummaryHelp = QStringLiteral(
    "VERLOF OPSOMMING HULPSKERM\n\nDie beginsaldo word op die blad Detail ingelees.\n\nA: tel die verlof slegs "
    "tussen die begin- en einddatum op. Die datums kan verander word, of met die regter muisknoppie op vandag se "
    "datum gestel word.\n\nB: tel al die verlofrekords op. Doen dit voor die lone, sodat die saldo's die "
    "betaalstaat bereik.\n\nVerwyder geskiedenis: die rekords tussen die datums word verwyder en deur een "
    "gegenereerde rekord met hulle totale vervang.");
// The five abbreviations are also field names in LeaveGrid and SummaryGrid, so this text explains
// the columns of both.
const QString DetailHelp = QStringLiteral(
    "VERLOF DETAIL HULPSKERM\n\nKies eers die werknemer op die eerste blad.\n\nBV = Betaalde verlof\nOV = "
    "Onbetaalde verlof\nSV = Siek verlof\nMV = Menslikheidsverlof\nASV = Afwesig sonder verlof");

// The choices RoutineBox offers for the Roetine field, from yearly down to daily. They are data
// and not captions: ToEng leaves them alone, and a changed spelling would no longer match records
// that hold the old one.
const QStringList Routines = {QStringLiteral("Jaarliks"),      QStringLiteral("Kwartaalliks"),
                              QStringLiteral("Twee Maandeliks"), QStringLiteral("Maandeliks"),
                              QStringLiteral("Drie Weekliks"),  QStringLiteral("Twee Weekliks"),
                              QStringLiteral("Weekliks"),       QStringLiteral("Daagliks")};

// There is no null check, so the data module has to exist before the dialog is constructed and
// until it is destroyed.
TFormdata& fd() { return *Formdata(); }

// A page: the grid and its navigator, the help button and memo beside them.
QWidget* gridPage(TDBGrid* grid, TDBNavigator* nav, QPlainTextEdit* help, QPushButton* helpButton,
                  QList<QWidget*> extras, QWidget* page)
{
    // The navigator, the help memo and the help button may be null and are then left out; the grid
    // is added unchecked. Extras keep their given order after the navigator, and the stretch
    // behind them pushes the help button to the right edge.
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    if (nav)
        row->addWidget(nav);
    for (QWidget* w : extras)
        row->addWidget(w);
    row->addStretch(1);
    if (helpButton)
        row->addWidget(helpButton);
    column->addLayout(row);
    column->addWidget(grid, 1);
    if (help)
        column->addWidget(help);
    return page;
}

} // namespace

// The addTab order gives the page numbers that focusLeavePages and ToEng rely on: Werknemer is 0
// and Verlof is 4. The builders take the addresses of the data module's sources, so they need the
// module but no open table.
TTabbedRekordsDlg::TTabbedRekordsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TabbedRekordsDlg"));
    setWindowTitle(QStringLiteral("Personeel Rekords"));
    PageControl1 = pageControl(this);
    PageControl1->addTab(employeePage(), QStringLiteral("Werknemer"));
    PageControl1->addTab(utilisationPage(), QStringLiteral("Benutting"));
    PageControl1->addTab(coursePage(), QStringLiteral("Kursusse"));
    PageControl1->addTab(promotionPage(), QStringLiteral("Bevorderings"));
    PageControl1->addTab(leavePage(), QStringLiteral("Verlof"));
    // Starts on the leave page. The signal is connected further down, so this change does not
    // reach PageChange and the general window title stands until the user switches pages.
    PageControl1->setCurrentIndex(4);
    const DialogFrame frame = dialogFrame(this, PageControl1, QStringLiteral("&Voltooi"), QStringLiteral("DoneButton"),
                                          &fd().DataSource12);
    Photo = frame.photo;
    DoneButton = frame.close;

    // The outer tabs report a change of page, the inner ones a click. A click on the leave tab
    // already in front therefore renews the title too, while the setCurrentIndex calls on
    // LeaveTabs in focusLeavePages do not.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    connect(LeaveTabs, &QTabWidget::tabBarClicked, this, [this] { PageChange(); });
    // Has to follow the builders and dialogFrame, because ToEng writes through the grids, the
    // labels and DoneButton.
    if (MainForm()->Eng)
        ToEng();
    resize(900, 620);
}

// A fallback for a dialog destroyed without being closed; after done or closeEvent the closed flag
// turns it into an empty call.
TTabbedRekordsDlg::~TTabbedRekordsDlg()
{
    closeTables();
}

QWidget* TTabbedRekordsDlg::employeePage()
{
    auto* page = new QWidget;
    EmployeeGrid = grid(&fd().DataSource12,
                        {{QStringLiteral("Nommer"), QString(), 60, true},
                         {QStringLiteral("Van & voorletters"), QString(), 220, true},
                         {QStringLiteral("Werksure"), QString(), 70, true},
                         {QStringLiteral("Uurtarief"), QString(), 70, true},
                         {QStringLiteral("Benutting"), QString(), 80, true},
                         {QStringLiteral("Pers"), QString(), 80, true}},
                        true, QStringLiteral("EmployeeGrid"), page);
    EmployeeNavigator = navigator(&fd().DataSource12, false, true, QStringLiteral("EmployeeNavigator"), page);
    SpeedButton1 = iconButton(QStringLiteral("Σ"), QStringLiteral("Bereken die geskeduleerde benutting en persentasie benutting"),
                              QStringLiteral("SpeedButton1"), page);
    BitBtn2 = iconButton(QStringLiteral("Ontslag"), QStringLiteral("Word slegs gebruik by ontslag van werknemers"),
                         QStringLiteral("BitBtn2"), page);
    QPlainTextEdit* help = helpMemo(EmployeeHelp, QStringLiteral("EmployeeHelp"), page);
    // The memos join helpMemos in the order in which the constructor runs the builders: employee,
    // utilisation, courses, promotions, leave summary, leave detail.
    helpMemos.append(help);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    return gridPage(EmployeeGrid, EmployeeNavigator, help, helpButton(help, QStringLiteral("EmployeeHelpButton"), page),
                    {SpeedButton1, BitBtn2}, page);
}

// Two columns of the duty grid can also be filled from the boxes above it. Both boxes are bound to
// DataSource35 like the grid, so a choice made in a box goes to the duty selected in the grid.
QWidget* TTabbedRekordsDlg::utilisationPage()
{
    auto* page = new QWidget;
    DutyGrid = grid(&fd().DataSource35,
                    {{QStringLiteral("Beskrywing"), QString(), 220},
                     {QStringLiteral("Roetine"), QString(), 110},
                     {QStringLiteral("Aktiwiteit"), QString(), 130},
                     {QStringLiteral("Freq"), QString(), 60},
                     {QStringLiteral("Minute"), QString(), 60},
                     {QStringLiteral("Subtot"), QString(), 70, true},
                     {QStringLiteral("KlokNr"), QStringLiteral("Nommer"), 60, true}},
                    false, QStringLiteral("DutyGrid"), page);
    DutyNavigator = navigator(&fd().DataSource35, true, true, QStringLiteral("DutyNavigator"), page);
    RoutineBox = new TDBComboBox(page);
    RoutineBox->setObjectName(QStringLiteral("RoutineBox"));
    // A drop-down list takes no typed text, so this box can put nothing in the field but one of
    // the Routines.
    RoutineBox->SetStyle(TDBComboBox::csDropDownList);
    RoutineBox->SetItems(Routines);
    RoutineBox->SetDataSource(&fd().DataSource35);
    RoutineBox->SetDataField(QStringLiteral("Roetine"));
    RoutineBox->setMinimumWidth(140);
    ActivityBox = new TDBLookupComboBox(page);
    ActivityBox->setObjectName(QStringLiteral("ActivityBox"));
    // Reads its choices from DataSource11 and stores the pick in DataSource35. Key field and list
    // field are the same column, so what is stored in the duty is the activity's text itself and
    // not a separate code.
    ActivityBox->SetDataSource(&fd().DataSource35);
    ActivityBox->SetDataField(QStringLiteral("Aktiwiteit"));
    ActivityBox->SetListSource(&fd().DataSource11);
    ActivityBox->SetKeyField(QStringLiteral("Aktiwiteit"));
    ActivityBox->SetListField(QStringLiteral("Aktiwiteit"));
    ActivityBox->setMinimumWidth(160);
    QPlainTextEdit* help = helpMemo(UtilisationHelp, QStringLiteral("UtilisationHelp"), page);
    helpMemos.append(help);
    RoutineLabel = new QLabel(QStringLiteral("Roetine"), page);
    RoutineLabel->setBuddy(RoutineBox);
    ActivityLabel = new QLabel(QStringLiteral("Aktiwiteit"), page);
    ActivityLabel->setBuddy(ActivityBox);
    return gridPage(DutyGrid, DutyNavigator, help, helpButton(help, QStringLiteral("UtilisationHelpButton"), page),
                    {RoutineLabel, RoutineBox, ActivityLabel, ActivityBox}, page);
}

// The empty extras list leaves just the navigator and the help button in the row above the grid.
QWidget* TTabbedRekordsDlg::coursePage()
{
    auto* page = new QWidget;
    CourseGrid = grid(&fd().DataSource33,
                      {{QStringLiteral("Kursusbeskrywing"), QString(), 220},
                       {QStringLiteral("Datum"), QString(), 90},
                       {QStringLiteral("Tydperk"), QString(), 110},
                       {QStringLiteral("%"), QString(), 50},
                       {QStringLiteral("Terugwerk"), QString(), 200},
                       {QStringLiteral("KlokNr"), QString(), 60, true}},
                      false, QStringLiteral("CourseGrid"), page);
    CourseNavigator = navigator(&fd().DataSource33, true, true, QStringLiteral("CourseNavigator"), page);
    QPlainTextEdit* help = helpMemo(CourseHelp, QStringLiteral("CourseHelp"), page);
    helpMemos.append(help);
    return gridPage(CourseGrid, CourseNavigator, help, helpButton(help, QStringLiteral("CourseHelpButton"), page), {},
                    page);
}

// Uurtarief is here a field of the promotion record, read through DataSource32. The column of the
// same name in EmployeeGrid comes from the employee record, so the two can differ.
QWidget* TTabbedRekordsDlg::promotionPage()
{
    auto* page = new QWidget;
    PromotionGrid = grid(&fd().DataSource32,
                         {{QStringLiteral("Datum"), QString(), 90},
                          {QStringLiteral("Posnaam"), QString(), 130},
                          {QStringLiteral("Gradering"), QString(), 110},
                          {QStringLiteral("Departement"), QString(), 130},
                          {QStringLiteral("Uurtarief"), QString(), 80},
                          {QStringLiteral("Opmerking"), QString(), 220},
                          {QStringLiteral("KlokNr"), QString(), 60, true}},
                         false, QStringLiteral("PromotionGrid"), page);
    PromotionNavigator = navigator(&fd().DataSource32, true, true, QStringLiteral("PromotionNavigator"), page);
    // The fourth page's help: the page tells what it holds.
    QPlainTextEdit* help = helpMemo(
        QStringLiteral("BEVORDERINGS HULPSKERM\n\nKies eers die werknemer op die eerste blad. Lees elke bevordering "
                       "in met sy datum, nuwe pos, gradering, departement en uurtarief."),
        QStringLiteral("PromotionHelp"), page);
    helpMemos.append(help);
    return gridPage(PromotionGrid, PromotionNavigator, help,
                    helpButton(help, QStringLiteral("PromotionHelpButton"), page), {}, page);
}

// Builds both inner pages, so LeaveTabs, SummaryGrid and LeaveGrid exist by the time the
// constructor connects the tab signal. Position 0 is the summary and 1 the detail; focusLeavePages
// and ToEng depend on those numbers.
QWidget* TTabbedRekordsDlg::leavePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    LeaveTabs = new QTabWidget(page);
    LeaveTabs->setObjectName(QStringLiteral("LeaveTabs"));
    LeaveTabs->setTabPosition(QTabWidget::South);
    LeaveTabs->addTab(summaryPage(), QStringLiteral("Opsomming"));
    LeaveTabs->addTab(detailPage(), QStringLiteral("Detail"));
    column->addWidget(LeaveTabs);
    return page;
}

// Uses DataSource12 again, so choosing an employee in this grid also moves EmployeeGrid and the
// photo. The page is laid out by hand, since gridPage has no place for a row of buttons beneath
// the grid.
QWidget* TTabbedRekordsDlg::summaryPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    SummaryHeading = new QLabel(QStringLiteral("VERLOF OPSOMMING"), page);
    SummaryHeading->setObjectName(QStringLiteral("SummaryHeading"));
    QFont bold = SummaryHeading->font();
    bold.setBold(true);
    SummaryHeading->setFont(bold);
    SummaryGrid = grid(&fd().DataSource12,
                       {{QStringLiteral("Nommer"), QString(), 55, true},
                        {QStringLiteral("Van & voorletters"), QString(), 180, true},
                        {QStringLiteral("Verlofbegin"), QString(), 85, true},
                        {QStringLiteral("Verlofopgehoop"), QString(), 85, true},
                        {QStringLiteral("BV"), QString(), 50, true},
                        {QStringLiteral("OV"), QString(), 50, true},
                        {QStringLiteral("SV"), QString(), 50, true},
                        {QStringLiteral("MV"), QString(), 50, true},
                        {QStringLiteral("ASV"), QString(), 50, true},
                        {QStringLiteral("Beskikb"), QString(), 60, true},
                        {QStringLiteral("Verlofinkrement"), QString(), 85, true}},
                       true, QStringLiteral("SummaryGrid"), page);
    SummaryNavigator = navigator(&fd().DataSource12, false, true, QStringLiteral("SummaryNavigator"), page);

    // The two dates bound the period for button A and for the removal of history. They are bound
    // to fields through DataSource1, so the period is kept in a record and not in the dialog.
    BeginLabel = new QLabel(QStringLiteral("Begin datum"), page);
    BeginDateEdit = new TDBEdit(page);
    BeginDateEdit->setObjectName(QStringLiteral("BeginDateEdit"));
    EndLabel = new QLabel(QStringLiteral("Eind datum"), page);
    EndDateEdit = new TDBEdit(page);
    EndDateEdit->setObjectName(QStringLiteral("EndDateEdit"));
    BeginDateMenu = new QMenu(page);
    BeginDateMenu->setObjectName(QStringLiteral("BeginDateMenu"));
    BeginDateMenu->addAction(QStringLiteral("Begindatum is vandag se datum"), this, [this] { BeginDateTodayClick(); });
    EndDateMenu = new QMenu(page);
    EndDateMenu->setObjectName(QStringLiteral("EndDateMenu"));
    EndDateMenu->addAction(QStringLiteral("Einddatum is vandag se datum"), this, [this] { EndDateTodayClick(); });
    // Both edits get the same set-up; a tuple holds an edit together with its own field and menu,
    // so BeginDateEdit goes with BPerDatum and EndDateEdit with EPerDatum.
    for (auto [edit, field, menu] : {std::tuple{BeginDateEdit, "BPerDatum", BeginDateMenu},
                                     std::tuple{EndDateEdit, "EPerDatum", EndDateMenu}}) {
        edit->SetDataSource(&fd().DataSource1);
        edit->SetDataField(QString::fromLatin1(field));
        edit->setFixedWidth(100);
        // Replaces the edit's standard right-click menu by a signal, which the connect below
        // answers with the menu that sets today's date.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        // Copied into plain pointers because a C++17 lambda cannot capture structured bindings.
        // The lambda takes the copies by value, so they stay valid after the loop has moved on.
        QMenu* m = menu;
        TDBEdit* e = edit;
        // The signal gives a point within the edit, while popup wants one on the screen. For an
        // edit whose corner is at (300, 400), a right-click at (5, 5) opens the menu at (305,
        // 405).
        connect(edit, &QWidget::customContextMenuRequested, this, [m, e](const QPoint& at) { m->popup(e->mapToGlobal(at)); });
    }
    BeginLabel->setBuddy(BeginDateEdit);
    EndLabel->setBuddy(EndDateEdit);

    SpeedButton16 = iconButton(QStringLiteral("A"), QStringLiteral("Verlof syfers soos bereken tussen datums"),
                               QStringLiteral("SpeedButton16"), page);
    SpeedButton17 = iconButton(QStringLiteral("B"), QStringLiteral("Verlofsyfers word bereken vanaf alle beskikbare rekords."),
                               QStringLiteral("SpeedButton17"), page);
    BitBtn1 = iconButton(QStringLiteral("Verwyder geskiedenis tussen datums hieronder."), QString(),
                         QStringLiteral("BitBtn1"), page);
    StatementButton = iconButton(QStringLiteral("Verlofstaat"), QString(), QStringLiteral("StatementButton"), page);
    DetailButton = iconButton(QStringLiteral("Verlofdetail"), QString(), QStringLiteral("DetailButton"), page);
    ApplicationButton = iconButton(QStringLiteral("Verlofaansoek"), QString(), QStringLiteral("ApplicationButton"), page);
    QPlainTextEdit* help = helpMemo(SummaryHelp, QStringLiteral("SummaryHelp"), page);
    helpMemos.append(help);

    auto* top = new QHBoxLayout;
    top->addWidget(SummaryHeading);
    top->addStretch(1);
    top->addWidget(SummaryNavigator);
    top->addWidget(helpButton(help, QStringLiteral("SummaryHelpButton"), page));
    column->addLayout(top);
    column->addWidget(SummaryGrid, 1);
    auto* dates = new QGridLayout;
    // Spans the four columns that the next row fills with label, edit, label and edit, so the
    // removal button stands over the dates it works with.
    dates->addWidget(BitBtn1, 0, 0, 1, 4);
    dates->addWidget(BeginLabel, 1, 0);
    dates->addWidget(BeginDateEdit, 1, 1);
    dates->addWidget(EndLabel, 1, 2);
    dates->addWidget(EndDateEdit, 1, 3);
    auto* actions = new QHBoxLayout;
    actions->addLayout(dates);
    actions->addSpacing(20);
    for (QPushButton* b : {SpeedButton16, SpeedButton17})
        b->setFixedWidth(36);
    actions->addWidget(SpeedButton16);
    actions->addWidget(SpeedButton17);
    actions->addStretch(1);
    actions->addWidget(StatementButton);
    actions->addWidget(DetailButton);
    actions->addWidget(ApplicationButton);
    column->addLayout(actions);
    column->addWidget(help);

    connect(SpeedButton16, &QPushButton::clicked, this, [this] { SpeedButton16Click(); });
    connect(SpeedButton17, &QPushButton::clicked, this, [this] { SpeedButton17Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(StatementButton, &QPushButton::clicked, this, [this] { StatementButtonClick(); });
    connect(DetailButton, &QPushButton::clicked, this, [this] { DetailButtonClick(); });
    return page;
}

// The fields BV to ASV belong here to single leave entries. The same names in SummaryGrid are
// fields of the employee record, which SummaryHelp describes as the totals of these entries.
QWidget* TTabbedRekordsDlg::detailPage()
{
    auto* page = new QWidget;
    LeaveGrid = grid(&fd().DataSource34,
                     {{QStringLiteral("BDatum"), QString(), 85},
                      {QStringLiteral("EDatum"), QString(), 85},
                      {QStringLiteral("Inkrement"), QString(), 65},
                      {QStringLiteral("BV"), QString(), 50},
                      {QStringLiteral("OV"), QString(), 50},
                      {QStringLiteral("SV"), QString(), 50},
                      {QStringLiteral("MV"), QString(), 50},
                      {QStringLiteral("ASV"), QString(), 50},
                      {QStringLiteral("VerlofRede"), QString(), 200},
                      {QStringLiteral("KlokNr"), QStringLiteral("Nommer"), 60, true}},
                     false, QStringLiteral("LeaveGrid"), page);
    LeaveNavigator = navigator(&fd().DataSource34, true, true, QStringLiteral("LeaveNavigator"), page);
    QPlainTextEdit* help = helpMemo(DetailHelp, QStringLiteral("DetailHelp"), page);
    helpMemos.append(help);
    return gridPage(LeaveGrid, LeaveNavigator, help, helpButton(help, QStringLiteral("DetailHelpButton"), page), {},
                    page);
}

// Replaces captions by position and leaves field names, bindings and the Routines texts untouched,
// so the stored data is the same in both languages. A column added to a grid needs its title at
// the same place in the list here.
void TTabbedRekordsDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Employee records"));
    // Stands in addTab order. The loop bound of 5 has to change together with this array and the
    // number of outer pages.
    const char* pages[] = {"Employee", "Utilisation", "Courses", "Promotions", "Leave"};
    for (int i = 0; i < 5; ++i)
        PageControl1->setTabText(i, QString::fromLatin1(pages[i]));
    LeaveTabs->setTabText(0, QStringLiteral("Summary"));
    LeaveTabs->setTabText(1, QStringLiteral("Detail"));
    setTitles(EmployeeGrid, {"Number", "Surname and initials", "Hours", "Tariff", "Utilisation", "Percentage"});
    setTitles(DutyGrid, {"Description", "Routine", "Activity", "Frequency", "Minutes", "SubTot", "Number"});
    setTitles(CourseGrid, {"Description", "Date", "Time frame", "%", "Return work", "Number"});
    setTitles(PromotionGrid, {"Date", "Position", "Grade", "Department", "Tariff", "Remarks", "Number"});
    // Titles three to eleven follow the leave columns: BV becomes PL, OV becomes UL, SV becomes
    // ML, MV becomes HL and ASV becomes AWOL. LeaveGrid uses the same five pairs, so change both
    // lists together.
    setTitles(SummaryGrid, {"Number", "Surname and initials", "Balance", "Accum", "PL", "UL", "ML", "HL", "AWOL",
                            "Avail", "Increment"});
    setTitles(LeaveGrid,
              {"BDate", "EDate", "Increment", "PL", "UL", "ML", "HL", "AWOL", "Reason for leave", "Number"});
    SummaryHeading->setText(QStringLiteral("LEAVE SUMMARY"));
    RoutineLabel->setText(QStringLiteral("Routine"));
    ActivityLabel->setText(QStringLiteral("Activity"));
    BeginLabel->setText(QStringLiteral("Begin date"));
    EndLabel->setText(QStringLiteral("End date"));
    BitBtn1->setText(QStringLiteral("Remove history between dates"));
    BitBtn2->setText(QStringLiteral("Remove"));
    StatementButton->setText(QStringLiteral("Leave statement"));
    DoneButton->setText(QStringLiteral("Done"));
}

// Expects open tables, because showFieldsAs works on their fields and no method of this class
// opens them. It may run again on a later show event: EnableControls is called just for a table
// whose controls are still disabled, and the formats are simply set to the same values.
void TTabbedRekordsDlg::showEvent(QShowEvent* e)
{
    // The command held the tables still while it opened them; the grids follow them from now on.
    for (TDataSet* t : {static_cast<TDataSet*>(&fd().Table12), static_cast<TDataSet*>(&fd().Table34),
                        static_cast<TDataSet*>(&fd().Table35), static_cast<TDataSet*>(&fd().Table33),
                        static_cast<TDataSet*>(&fd().Table32), static_cast<TDataSet*>(&fd().Tablemagt),
                        static_cast<TDataSet*>(&fd().Table11)})
        if (t->ControlsDisabled())
            t->EnableControls();
    TFormdata& d = fd();
    const QString date = QStringLiteral("yyyy/mm/dd");
    showFieldsAs(d.Table34, {"BDatum", "EDatum"}, date);
    // Keeps at least one digit before the point and two after it, so 0.5 shows as 0.50 and 12 as
    // 12.00. The stored amounts do not change.
    showFieldsAs(d.Table34, {"Inkrement", "BV", "OV", "SV", "MV", "ASV"}, QStringLiteral("#0.00"));
    showFieldsAs(d.Table33, {"Datum"}, date);
    showFieldsAs(d.Table32, {"Datum"}, date);
    showFieldsAs(d.Tablemagt, {"BPerDatum", "EPerDatum"}, date);
    QDialog::showEvent(e);
}

// For a visible dialog the base call rejects it, which leads through done to closeTables, and the
// call below then finds the flag set. The call does the work itself when the dialog was hidden
// before it was closed.
void TTabbedRekordsDlg::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    closeTables();
}

// Accept and reject both end here. The base call comes first, so the dialog is hidden before the
// tables under its grids close.
void TTabbedRekordsDlg::done(int r)
{
    QDialog::done(r);
    closeTables();
}

// The flag is set before the first Close, so a later call returns at once whichever of the three
// callers comes next. Nothing here clears it again: one dialog object serves one showing.
void TTabbedRekordsDlg::closeTables()
{
    if (closed)
        return;
    closed = true;
    TFormdata& d = fd();
    // Duties, promotions, courses and leave close before Table12, the employees they belong to,
    // and Table11 comes last, after the duties that take their activities from it. The casts give
    // the braced list a single element type, which the loop needs.
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Tablemagt), static_cast<TDataSet*>(&d.Table35),
                        static_cast<TDataSet*>(&d.Table32), static_cast<TDataSet*>(&d.Table33),
                        static_cast<TDataSet*>(&d.Table34), static_cast<TDataSet*>(&d.Table12),
                        static_cast<TDataSet*>(&d.Table11)}) {
        // Inside the loop, so a table that fails to close does not keep the following ones open.
        try {
            t->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
}

// Puts the current employee's name in the title bar. With the employee table closed or empty the
// title stays as it was. The tab signals set this off, so moving to another employee in a grid
// leaves the old name standing until the next change of page.
void TTabbedRekordsDlg::PageChange()
{
    TDataSet& employees = fd().Table12;
    if (employees.Active() && !employees.IsEmpty())
        setWindowTitle(employees.FieldByName("Van & voorletters").AsString());
}

// Visits both leave grids and ends on the summary. A grid on a hidden tab cannot take the focus,
// hence the switch of tab before each setFocus. On the way the focus leaves the control that held
// it, a date edit for instance, before the totalling starts.
void TTabbedRekordsDlg::focusLeavePages()
{
    PageControl1->setCurrentIndex(4);
    LeaveTabs->setCurrentIndex(0);
    SummaryGrid->setFocus();
    LeaveTabs->setCurrentIndex(1);
    LeaveGrid->setFocus();
    LeaveTabs->setCurrentIndex(0);
}

// No employee is passed: computeUtilisation gets the whole data module and decides itself which
// records it works through.
void TTabbedRekordsDlg::SpeedButton1Click()
{
    runShowingErrors([] { employees::computeUtilisation(fd()); });
}

// The true limits the totals to the period between the two dates. With a period of 1 to 31 March,
// an entry in February is left out here but counted by SpeedButton17Click.
void TTabbedRekordsDlg::SpeedButton16Click()
{
    focusLeavePages();
    runShowingErrors([] { employees::totalLeave(fd(), true); });
}

// The false counts all leave entries, whatever the date edits say. SummaryHelp tells the user to
// run this one before the wages, so that the balances reach the pay sheet.
void TTabbedRekordsDlg::SpeedButton17Click()
{
    focusLeavePages();
    runShowingErrors([] { employees::totalLeave(fd(), false); });
}

// No dates are passed either: consolidateLeave gets the data module, where the two date edits keep
// the period. Eng is read at the click, so it is the language in force at that moment.
void TTabbedRekordsDlg::BitBtn1Click()
{
    runShowingErrors([] { employees::consolidateLeave(fd(), dialogs(), MainForm()->Eng); });
}

// According to EmployeeHelp this removes promotions, courses, leave and duties. Warnings, rewards
// and notes have their own removal in TTabbedKrimDlg.
void TTabbedRekordsDlg::BitBtn2Click()
{
    runShowingErrors([] { employees::removeEmployeeRecords(fd(), dialogs(), MainForm()->Eng); });
}

// exec holds this handler until the options are closed, so the form can live on the stack.
void TTabbedRekordsDlg::StatementButtonClick()
{
    TFormWerkspan options(this);
    options.exec();
}

// show returns at once, so the form has to be on the heap and delete itself when closed. As its
// parent, this dialog frees it if it is still open at the end, and lets it take input although the
// dialog itself runs modally. A further click creates another form.
void TTabbedRekordsDlg::DetailButtonClick()
{
    auto* options = new TFormVerlofDet(this);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->show();
}

// Sets the table's field and not the text in the edit; BeginDateEdit is bound to the same field
// name.
void TTabbedRekordsDlg::BeginDateTodayClick()
{
    runShowingErrors([] { employees::setCompanyDateToday(fd().Tablemagt, QStringLiteral("BPerDatum")); });
}

// Differs from the begin date in the field name alone, which must stay the one that summaryPage
// binds to EndDateEdit.
void TTabbedRekordsDlg::EndDateTodayClick()
{
    runShowingErrors([] { employees::setCompanyDateToday(fd().Tablemagt, QStringLiteral("EPerDatum")); });
}

namespace employees {

// The caller has to open the tables first and may leave their controls disabled, since showEvent
// enables them again. When exec returns they are closed, so they must be opened anew before the
// next call.
void runPersonnelRecordsDialog(QWidget* parent)
{
    TTabbedRekordsDlg dialog(parent);
    dialog.exec();
}

} // namespace employees
