/*
 * Builds the modal dialog in which employees are marked on weighted projects and qualities. The
 * constructor creates the tables object for the payroll's folder, builds the two pages with
 * controls bound to its data sources, and only then calls FormCreate, which opens the tables and
 * sets the language. The buttons for the marks and for the removal pass that same tables object to
 * functions in employees, so the grids and the calculations work on the same data. The destructor
 * closes the tables.
 */
#include "TTabbedevalueerDlg.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/main_state.h"
#include "employees/evaluations.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "record_widgets.h"

using namespace record_widgets;

namespace {

// Tells the user how the CALC column chooses the method: with 0 the project's mark out of 10 is
// typed, with 1 it is worked out from its qualities. The calculation is in
// employees::computeEvaluationMarks, so a change of method there needs a change of this text.
const QString EvaluationHelp = QStringLiteral(
    "EVALUERING HULPSKERM\n\nStel eers op die blad \"Opstelling\" die name van die projekte en van die eienskappe "
    "op waarop werknemers ge-evalueer word.\n\nMetode 1 : Die werkgewer gee vir die projek self 'n punt uit 10 en "
    "tik \"0\" in die CALC kolom.\n\nMetode 2 : Die werkgewer gee vir elke eienskap van die projek 'n punt uit 10 "
    "en tik \"1\" in die CALC kolom; die projek se punt word dan uit die eienskappe bereken.\n\nMet die gewigte tel "
    "een projek of eienskap meer as 'n ander.\n\nKlik op die sakrekenaar om die punte van al die werknemers te "
    "bereken: die werknemer se punt is 'n persentasie.");

// The closing stretch takes up the spare width and keeps the widgets together at the left. The
// layout is returned without a parent; addLayout in evaluationPage hands it to the page's column,
// which then owns it.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    r->addStretch(1);
    return r;
}

} // namespace

// The tables object must exist before the body runs, because the page methods take the addresses
// of its data sources. The folder is worked out once, here: a ProgramFolder of C:/Prog and a
// Stelsel() of A give C:/Prog/A.
TTabbedevalueerDlg::TTabbedevalueerDlg(QWidget* parent)
    : QDialog(parent),
      tables(std::make_unique<employees::EvaluationTables>(QDir(ProgramFolder).filePath(MainForm()->Stelsel())))
{
    setObjectName(QStringLiteral("TabbedevalueerDlg"));
    setWindowTitle(QStringLiteral("Evaluering van Personeel"));
    PageControl1 = pageControl(this);
    // The order of the two addTab calls fixes the tab numbers on which FormCreate and ToEng rely:
    // 0 for the setup, 1 for the evaluation.
    PageControl1->addTab(setupPage(), QStringLiteral("Opstelling"));
    PageControl1->addTab(evaluationPage(), QStringLiteral("Evaluering"));
    OkButton = dialogFrame(this, PageControl1, QStringLiteral("OK"), QStringLiteral("OkButton")).close;
    resize(940, 620);
    // Has to come last, since ToEng writes to tabs, grids, labels and buttons that the page
    // methods create.
    FormCreate();
}

// Defined here because the header only declares EvaluationTables, and destroying the unique_ptr
// needs the complete type. The body runs before any member is destroyed, so the tables can still
// be closed.
TTabbedevalueerDlg::~TTabbedevalueerDlg()
{
    FormDestroy();
}

QWidget* TTabbedevalueerDlg::setupPage()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    // Makes one column with the navigator above its grid. The name is the stem of both object
    // names: ProjectList gives ProjectListGrid and ProjectListNavigator. The pair is returned as
    // grid, navigator, and the std::tie calls below must name the members in that order.
    auto list = [&](TDataSource* source, const QString& field, const QString& name) {
        auto* column = new QVBoxLayout;
        TDBGrid* g = grid(source, {{field, QString(), 230}}, false, name + "Grid", page);
        TDBNavigator* n = navigator(source, true, false, name + "Navigator", page);
        column->addWidget(n, 0, Qt::AlignLeft);
        column->addWidget(g, 1);
        columns->addLayout(column);
        return std::pair{g, n};
    };
    std::tie(ProjectListGrid, ProjectListNavigator) =
        list(&tables->ProjectListSource, QStringLiteral("Projek"), QStringLiteral("ProjectList"));
    std::tie(QualityListGrid, QualityListNavigator) =
        list(&tables->QualityListSource, QStringLiteral("Eienskappe"), QStringLiteral("QualityList"));
    columns->addStretch(1);
    return page;
}

QWidget* TTabbedevalueerDlg::evaluationPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    EmployeeGrid = grid(&tables->EmployeeSource,
                        {{QStringLiteral("Nommer"), QString(), 70, true},
                         {QStringLiteral("Van & voorletters"), QString(), 220, true},
                         {QStringLiteral("Punt"), QString(), 70, true}},
                        true, QStringLiteral("EmployeeGrid"), page);
    EmployeeGrid->setMaximumHeight(160);
    EmployeeNavigator = navigator(&tables->EmployeeSource, false, false, QStringLiteral("EmployeeNavigator"), page);
    SpeedButton1 = iconButton(QStringLiteral("?"), QStringLiteral("Klik om help op te roep en klik om help af te haal."),
                              QStringLiteral("SpeedButton1"), page);
    SpeedButton2 = iconButton(QStringLiteral("Σ"), QStringLiteral("Bereken punte"), QStringLiteral("SpeedButton2"), page);
    BitBtn1 = new QPushButton(QStringLiteral("Ontslag"), page);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press the
    // removal button.
    BitBtn1->setAutoDefault(false);
    HelpMemo = helpMemo(EvaluationHelp, QStringLiteral("HelpMemo"), page);

    auto lookup = [&](TDataSource* source, const QString& field, TDataSource* list, const QString& listField,
                      const QString& name) {
        auto* b = new TDBLookupComboBox(page);
        b->setObjectName(name);
        b->SetDataSource(source);
        b->SetDataField(field);
        b->SetListSource(list);
        // Key and list field are the same, so the record gets the chosen name itself and not a
        // separate code. The two field names may differ: the quality box fills Eienskap from
        // Eienskappe.
        b->SetKeyField(listField);
        b->SetListField(listField);
        b->setMinimumWidth(180);
        return b;
    };
    ProjectsLabel = new QLabel(QStringLiteral("Projekte"), page);
    ProjectGrid = grid(&tables->ProjectSource,
                       {{QStringLiteral("Projek"), QString(), 140},
                        {QStringLiteral("Besonderhede"), QString(), 220},
                        {QStringLiteral("Gewig"), QString(), 60},
                        {QStringLiteral("Calc"), QString(), 50},
                        {QStringLiteral("Punt"), QString(), 60},
                        {QStringLiteral("Opmerking"), QString(), 240}},
                       false, QStringLiteral("ProjectGrid"), page);
    ProjectNavigator = navigator(&tables->ProjectSource, true, false, QStringLiteral("ProjectNavigator"), page);
    ProjectBox = lookup(&tables->ProjectSource, QStringLiteral("Projek"), &tables->ProjectListSource,
                        QStringLiteral("Projek"), QStringLiteral("ProjectBox"));
    QualitiesLabel = new QLabel(QStringLiteral("Eienskappe"), page);
    QualityGrid = grid(&tables->QualitySource,
                       {{QStringLiteral("Eienskap"), QString(), 180},
                        {QStringLiteral("Gewig"), QString(), 60},
                        {QStringLiteral("Punt"), QString(), 60},
                        {QStringLiteral("Opmerking"), QString(), 300}},
                       false, QStringLiteral("QualityGrid"), page);
    QualityNavigator = navigator(&tables->QualitySource, true, false, QStringLiteral("QualityNavigator"), page);
    QualityBox = lookup(&tables->QualitySource, QStringLiteral("Eienskap"), &tables->QualityListSource,
                        QStringLiteral("Eienskappe"), QStringLiteral("QualityBox"));

    column->addLayout(row({EmployeeNavigator, SpeedButton2, BitBtn1, SpeedButton1}));
    column->addWidget(EmployeeGrid);
    column->addLayout(row({ProjectsLabel, ProjectNavigator, ProjectBox}));
    column->addWidget(ProjectGrid, 1);
    column->addLayout(row({QualitiesLabel, QualityNavigator, QualityBox}));
    column->addWidget(QualityGrid, 1);
    column->addWidget(HelpMemo);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    return page;
}

void TTabbedevalueerDlg::FormCreate()
{
    runShowingErrors([this] { tables->open(); });
    PageControl1->setCurrentIndex(0);
    if (MainForm()->Eng)
        ToEng();
}

void TTabbedevalueerDlg::FormDestroy()
{
    tables->close();
}

// Replaces the Afrikaans captions that the constructor set; nothing here turns them back. The
// titles follow the order in which the page methods list the columns, so a column added or moved
// there must be added or moved here too.
void TTabbedevalueerDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Evaluation of employees"));
    PageControl1->setTabText(0, QStringLiteral("Setup"));
    PageControl1->setTabText(1, QStringLiteral("Evaluation"));
    setTitles(ProjectListGrid, {"Project"});
    setTitles(QualityListGrid, {"Qualities"});
    setTitles(EmployeeGrid, {"Number", "Surname and Initials", "Mark"});
    setTitles(ProjectGrid, {"Project", "Details", "Weight", "Calc", "Mark", "Remarks"});
    setTitles(QualityGrid, {"Quality", "Weight", "Mark", "Remark"});
    ProjectsLabel->setText(QStringLiteral("Projects"));
    QualitiesLabel->setText(QStringLiteral("Qualities"));
    BitBtn1->setText(QStringLiteral("Remove"));
}

void TTabbedevalueerDlg::SpeedButton1Click()
{
    // Each click turns the help on or off. isHidden looks at the memo's own state, whereas
    // isVisible would also depend on the page and dialog around it.
    HelpMemo->setVisible(HelpMemo->isHidden());
}

void TTabbedevalueerDlg::SpeedButton2Click()
{
    runShowingErrors([this] { employees::computeEvaluationMarks(*tables); });
}

void TTabbedevalueerDlg::BitBtn1Click()
{
    // The language is read again at each click, unlike the captions, which are settled when the
    // dialog is created.
    runShowingErrors([this] { employees::removeEvaluations(*tables, dialogs(), MainForm()->Eng); });
}

namespace employees {

void runEvaluationDialog(QWidget* parent)
{
    TTabbedevalueerDlg dialog(parent);
    dialog.exec();
}

} // namespace employees
