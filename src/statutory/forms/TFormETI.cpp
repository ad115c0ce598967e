/*
 * Builds the maximised dialog in which monthly ETI is prepared, calculated, summarised and posted,
 * and turns its buttons into calls to the statutory::eti functions. The constructor lays out the
 * pages, binds the grids to the data module and connects the slots; the first show then loads
 * settings through FormShow. Work normally runs from prepare through runRegime and BitBtn5Click to
 * BitBtn3Click, the order given on the Procedure page. Table creation and preparation share
 * programState() with FormShow and report progress through step. Slots that call the ETI functions
 * catch exceptions and show them, so none escapes into Qt's event loop.
 */
#include "TFormETI.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "statutory/eti_calculation.h"
#include "statutory/eti_posting.h"
#include "statutory/eti_tables.h"

using namespace statutory::eti;

namespace {

// Zero-based, while the month numbers in this form run from 1, so month m has its name at m - 1.
// The same texts fill FromBox and ToBox and reach copyMarks as they stand, so changing a spelling
// here also changes what copyMarks receives.
const QStringList MonthBoxes = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Any answer but Yes counts as a refusal. Callers ask before they touch data or switch pages, so
// declining leaves everything as it was.
bool ask(const QString& question, Dialogs::Kind kind = Dialogs::Kind::Information)
{
    return dialogs().message(kind, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

// The parent owns the grid through Qt, so nobody deletes it. `readOnly` is set for the grid as a
// whole, next to the ReadOnly flag that col() gives each column; a grid with editable columns is
// therefore made with false here.
TDBGrid* grid(QWidget* parent, TDataSource* source, const QList<TColumn>& columns, bool readOnly)
{
    auto* g = new TDBGrid(parent);
    g->SetDataSource(source);
    g->SetColumns(columns);
    g->SetReadOnly(readOnly);
    return g;
}

// Columns shown in a colour of their own.
void colour(TDBGrid* g, const QMap<QString, QColor>& colours)
{
    // The map is captured by value because the handler outlives this call, and some callers pass a
    // temporary.
    g->OnDrawColumnCell = [colours](TDBGrid&, TDrawCellArgs& a) {
        // A selected cell keeps its selection colour, and a column without an entry in the map
        // gets no fill.
        if (a.Column && colours.contains(a.Column->FieldName) && !a.Selected)
            a.Canvas->fillRect(a.Rect, colours.value(a.Column->FieldName));
        // Must come after the fill, which would otherwise paint over the cell's text. It runs for
        // every cell, coloured or not, since this handler takes over the drawing.
        a.DefaultDrawColumnCell();
    };
}

// Columns are read-only unless the caller says otherwise, so an editable one stands out in the
// lists below: col("ETI_m", nullptr, false) can be typed in, col("ETI") cannot. Without a title
// the column keeps TColumn's own default. Field names pass through QLatin1String and must stay
// within Latin-1.
TColumn col(const char* field, const char* title = nullptr, bool readOnly = true, int width = 0)
{
    TColumn c;
    c.Width = width;
    c.FieldName = QLatin1String(field);
    if (title)
        c.Title = QLatin1String(title);
    c.ReadOnly = readOnly;
    return c;
}

QPlainTextEdit* text(QWidget* parent, const QString& body)
{
    auto* t = new QPlainTextEdit(body, parent);
    t->setReadOnly(true);
    return t;
}

QLineEdit* totalEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// Binds `d` to the object Formdata() points at, so the data module must exist before the form is
// made. The widget pointers have no initial value; each is assigned here before the line that uses
// it, so moving a block can leave a later line with a wild pointer.
TFormETI::TFormETI(QWidget* parent) : QDialog(parent), d(*Formdata())
{
    setWindowTitle(QStringLiteral("ETI Monthly distribution"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);

    MainMenu1 = new QMenuBar(this);
    for (const char* m : {"Prepare ETI", "Process ETI", "Update ETI", "Reports"})
        MainMenu1->addMenu(QLatin1String(m));
    MainMenu1->setVisible(false);

    auto* top = new QHBoxLayout;
    Button15 = new QPushButton(QStringLiteral("Disable ETI for workers with no ID"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Prepare ETI data"), this);
    BitBtn7 = new QPushButton(QStringLiteral("Process ETI from Mar 2022"), this);
    DBNavigator1 = new TDBNavigator(this);
    // The navigator, the number and name boxes, EmployeeGrid and PersonalEmployees share
    // DataSource12, so they follow one current employee. The two boxes are read-only because they
    // just show which employee that is.
    DBNavigator1->SetDataSource(&d.DataSource12);
    NumberEdit = new TDBEdit(this);
    NumberEdit->SetDataSource(&d.DataSource12);
    NumberEdit->SetDataField(QStringLiteral("Nommer"));
    NumberEdit->setReadOnly(true);
    NumberEdit->setMaximumWidth(60);
    NameEdit = new TDBEdit(this);
    NameEdit->SetDataSource(&d.DataSource12);
    NameEdit->SetDataField(QStringLiteral("Van & voorletters"));
    NameEdit->setReadOnly(true);
    NameEdit->setMinimumWidth(160);
    ProgressBar1 = new QProgressBar(this);
    Label3 = new QLabel(this);
    // Bar and caption stay out of sight until withProgress shows them for the length of a long
    // step.
    ProgressBar1->setVisible(false);
    Label3->setVisible(false);
    BitBtn1 = new QPushButton(QStringLiteral("Help file"), this);
    Button2 = new QPushButton(QStringLiteral("Ignore Working Hrs"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Reset"), this);
    BitBtn4->setToolTip(QStringLiteral("Create new working tables"));
    // The casts give the braced list one element type; with mixed pointer types the loop would not
    // compile. The order of the list is the order of the controls from left to right.
    for (QWidget* w : {static_cast<QWidget*>(Button15), static_cast<QWidget*>(BitBtn2), static_cast<QWidget*>(BitBtn7),
                       static_cast<QWidget*>(DBNavigator1), static_cast<QWidget*>(NumberEdit),
                       static_cast<QWidget*>(NameEdit), static_cast<QWidget*>(ProgressBar1),
                       static_cast<QWidget*>(Label3), static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(BitBtn4)})
        top->addWidget(w);
    // Hidden widgets take no room in the row, but they exist and are connected below, so their
    // slots work as soon as one is made visible.
    BitBtn1->setVisible(false);
    Button2->setVisible(false);
    BitBtn4->setVisible(false);
    top->addStretch();
    layout->addLayout(top);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(QStringLiteral("Make Start Date the First Employment Date"), this,
                          &TFormETI::MakeStartDatetheFirstEMploymentDate1Click);
    PopupMenu1->addAction(QStringLiteral("Make Start Date the Last Employment Date"), this,
                          &TFormETI::MakeStartDatetheLastEmploymentDate1Click);
    PopupMenu1->addAction(QStringLiteral("Make Start Date the First Employment Date after 1 Oct 2013"), this,
                          &TFormETI::MakeStartDatetheFirstEmploymentDateafter1Oct20131Click);

    PageControl1 = new QTabWidget(this);
    layout->addWidget(PageControl1, 1);
    // Adds a tab at the end and returns its empty page, so the order of the page() calls is the
    // order of the tabs. Each page gets its own layout afterwards.
    const auto page = [this](const QString& caption) {
        auto* w = new QWidget(PageControl1);
        PageControl1->addTab(w, caption);
        return w;
    };

    ProcedurePage = page(QStringLiteral("Procedure / Prosedure vir die Covid19 Periode"));
    auto* procedure = new QVBoxLayout(ProcedurePage);
    procedure->addWidget(text(ProcedurePage,
                         QStringLiteral("1. Close and post every pay period of the month in the payroll.\n"
                                        "2. Disable ETI for workers with no ID.\n"
                                        "3. Prepare ETI data.\n"
                                        "4. Process ETI from Mar 2022.\n"
                                        "5. Summarize, and check the yellow figures.\n"
                                        "6. Post or Adjust ETI for employees and months selected.\n"
                                        "7. GENERATE REPORT and PRINT REPORT.\n\n"
                                        "After a posting, prepare the ETI data again before any further posting "
                                        "or difference report.")));
    {
        // These four switches calculate nothing; each enables one button on the Summary page.
        // Button13 enables BitBtn13, Button12 enables Button8, Button11 enables Button6 and
        // Button10 enables Button9.
        auto* old = new QGroupBox(QStringLiteral("Only for old ETI calculations of previous years"), ProcedurePage);
        auto* row = new QHBoxLayout(old);
        Button13 = new QPushButton(QStringLiteral("PREVIOUS YEAR 2021- PROCESS ETI"), old);
        Button12 = new QPushButton(QStringLiteral("THREE YEARS AGO - Enable ETI limit R6000"), old);
        Button11 = new QPushButton(QStringLiteral("TWO YEARS AGO -Enable Covid Relief ETI"), old);
        Button10 = new QPushButton(QStringLiteral("PREVIOUS YEAR - Enable  Emergency Covid"), old);
        for (QPushButton* b : {Button13, Button12, Button11, Button10})
            row->addWidget(b);
        row->addStretch();
        procedure->addWidget(old);
    }

    AccountPage = page(QStringLiteral("ETI Account Setup"));
    AccountGrid = grid(AccountPage, &d.DataSource2, {col("No"), col("Beskrywing"), col("ETI")}, true);
    (new QVBoxLayout(AccountPage))->addWidget(AccountGrid);

    PeriodsPage = page(QStringLiteral("Pay Periods"));
    PeriodGrid = grid(PeriodsPage, &d.DataSource6,
                      {col("Periodenr"), col("Begindatum"), col("Einddatum"), col("Opdateer")}, true);
    (new QVBoxLayout(PeriodsPage))->addWidget(PeriodGrid);

    EmployeesPage = page(QStringLiteral("Employees"));
    {
        QList<TColumn> columns = {col("Nommer"), col("Van & voorletters", nullptr, true, 160),
                                  col("Posbenaming", nullptr, true, 100),
                                  col("Aktief"),        col("Ouderdom1"),         col("Datum indiens"),
                                  col("Datum ontslag"), col("Bklere9", "1Oct13")};
        QMap<QString, QColor> colours;
        // monthMarkField counts months from 1 and MonthBoxes from 0: for m = 3 the column shows
        // monthMarkField(3) under the title MonthBoxes[2], "Mar". The column is built by hand
        // because col() takes a plain C string and would make it read-only by default. The same
        // field name keys the yellow fill, so both must come from one call.
        for (int m = 1; m <= 12; ++m) {
            const QString field = monthMarkField(m);
            TColumn c;
            c.FieldName = field;
            c.Title = MonthBoxes[m - 1];
            c.Width = 36;
            columns.append(c);
            colours.insert(field, Qt::yellow);
        }
        // These two columns are editable. Their field names say nothing of their use here; the
        // titles EMonth and PartTime do, and PartTime is the mark the notice page tells the user
        // to set.
        columns.append(col("Oorpakgrootte", "EMonth", false));
        columns.append(col("Bklere0", "PartTime", false));
        colours.insert(QStringLiteral("Bklere0"), Qt::cyan);
        EmployeeGrid = grid(EmployeesPage, &d.DataSource12, columns, false);
        colour(EmployeeGrid, colours);
        auto* v = new QVBoxLayout(EmployeesPage);
        auto* row = new QHBoxLayout;
        BitBtn12 = new QPushButton(QStringLiteral("RESET"), EmployeesPage);
        BitBtn6 = new QPushButton(QStringLiteral("COPY"), EmployeesPage);
        FromBox = new QComboBox(EmployeesPage);
        ToBox = new QComboBox(EmployeesPage);
        FromBox->addItems(MonthBoxes);
        ToBox->addItems(MonthBoxes);
        // Adding items to an empty box selects the first one. Clearing the selection keeps "Jan"
        // from being taken as a choice the user never made; until something is picked,
        // currentText() is empty.
        FromBox->setCurrentIndex(-1);
        ToBox->setCurrentIndex(-1);
        Button4 = new QPushButton(QStringLiteral("Calc EMonth"), EmployeesPage);
        Button4->setEnabled(false);
        Button7 = new QPushButton(EmployeesPage);
        Button7->setVisible(false);
        row->addWidget(BitBtn12);
        row->addWidget(new QLabel(QStringLiteral("From"), EmployeesPage));
        row->addWidget(FromBox);
        row->addWidget(new QLabel(QStringLiteral("To"), EmployeesPage));
        row->addWidget(ToBox);
        row->addWidget(BitBtn6);
        row->addWidget(Button4);
        row->addWidget(new QLabel(QStringLiteral("(no longer needed)"), EmployeesPage));
        row->addWidget(Button7);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(EmployeeGrid);
    }

    PerPeriodPage = page(QStringLiteral("Per Period Information"));
    PeriodRowGrid = grid(PerPeriodPage, &d.DSEti,
                         {col("Klok"), col("Periode"), col("BeginDatum"), col("EindDatum"), col("ETI"), col("Gross"),
                          col("HrsWorked"), col("FullHours")},
                         true);
    (new QVBoxLayout(PerPeriodPage))->addWidget(PeriodRowGrid);

    PersonalPage = page(QStringLiteral("Personal file summary"));
    {
        auto* split = new QSplitter(PersonalPage);
        PersonalEmployees =
            grid(split, &d.DataSource12, {col("Nommer"), col("Van & voorletters", nullptr, true, 160)}, true);
        // The grid itself is not read-only because DisQ, MNo, Hrs, FullHrs (shown as "Dismissed")
        // and ETI_m can be edited. ETI_m, in yellow, holds the calculated monthly figure, and a
        // value typed over it is what the posting question calls an edited ETI value.
        PersonalMonths = grid(split, &d.DS_ETI_pers,
                              {col("Month"), col("Minimum"), col("StartPer"), col("EndPer"), col("PerEndDate"),
                               col("StartDate"), col("DisQ", nullptr, false), col("MNo", nullptr, false),
                               col("Hrs", nullptr, false), col("FullHrs", "Dismissed", false), col("Gross"),
                               col("Gross_m"), col("ETI"), col("ETI_m", nullptr, false), col("Difference")},
                              false);
        colour(PersonalMonths, {{QStringLiteral("ETI_m"), Qt::yellow}});
        split->addWidget(PersonalEmployees);
        split->addWidget(PersonalMonths);
        // Index 1 is PersonalMonths because it was added second; swapping the two addWidget calls
        // would give the extra width to the employee list instead.
        split->setStretchFactor(1, 3);
        (new QVBoxLayout(PersonalPage))->addWidget(split);
    }

    PaysheetPage = page(QStringLiteral("Paysheet file summary"));
    {
        auto* split = new QSplitter(PaysheetPage);
        PaysheetGrid = grid(split, &d.DataSource16, {col("Nommer"), col("Naam")}, true);
        PaysheetMonths = grid(split, &d.DS_ETI,
                              {col("Month"), col("Gross"), col("ETI"), col("ETI_m"), col("Difference")}, true);
        split->addWidget(PaysheetGrid);
        split->addWidget(PaysheetMonths);
        (new QVBoxLayout(PaysheetPage))->addWidget(split);
    }

    SummaryPage = page(QStringLiteral("Summary all Employees"));
    {
        SummaryGrid = grid(SummaryPage, &d.DS_ETIsummary,
                           {col("Nommer"), col("Maand"), col("BPer"), col("EPer"), col("ETI_per", "ETI"),
                            col("ETI_m", "ETI_new"), col("Difference")},
                           true);
        // The colours separate the two figures being compared: green for ETI_per, yellow for
        // ETI_m. The Procedure page sends the user to "the yellow figures", so its text depends on
        // this choice.
        colour(SummaryGrid, {{QStringLiteral("ETI_per"), Qt::green}, {QStringLiteral("ETI_m"), Qt::yellow}});
        BitBtn5 = new QPushButton(QStringLiteral("Summarize"), SummaryPage);
        Button1 = new QPushButton(QStringLiteral("CALC2"), SummaryPage);
        // The first three boxes are filled by BitBtn5Click and the last two by Button1Click. They
        // are kept apart so that the results of summarize and checkTotals can be compared on
        // screen.
        PostedTotal = totalEdit(SummaryPage);
        CalculatedTotal = totalEdit(SummaryPage);
        DifferenceTotal = totalEdit(SummaryPage);
        CheckPosted = totalEdit(SummaryPage);
        CheckCalculated = totalEdit(SummaryPage);
        auto* g = new QGridLayout;
        g->addWidget(BitBtn5, 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Total ETI Pay Period based"), SummaryPage), 1, 0);
        g->addWidget(PostedTotal, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Total ETI Monthly based"), SummaryPage), 2, 0);
        g->addWidget(CalculatedTotal, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Difference"), SummaryPage), 3, 0);
        g->addWidget(DifferenceTotal, 3, 1);
        g->addWidget(new QLabel(QStringLiteral("Dubbel check"), SummaryPage), 4, 0);
        g->addWidget(Button1, 4, 1);
        g->addWidget(CheckPosted, 5, 0);
        g->addWidget(CheckCalculated, 5, 1);
        BitBtn13 = new QPushButton(QStringLiteral("Process ETI "), SummaryPage);
        Button8 = new QPushButton(QStringLiteral("ETI Calc R6000 Limit"), SummaryPage);
        Button6 = new QPushButton(QStringLiteral("ONLY FOR COVID RELIEF  : Process ETI Apr2020-Jul2020"), SummaryPage);
        Button9 = new QPushButton(QStringLiteral("ONLY FOR COVID RELIEF  : Process ETI Aug2021-Nov2021"), SummaryPage);
        g->addWidget(new QLabel(QStringLiteral("Only for old ETI calculations of previous years"), SummaryPage), 6, 0,
                     1, 2);
        // Row 6 holds the heading, so the buttons start at row 7 and take rows 7 to 10. `at` ends
        // at 11, the empty row that gets the stretch and pushes everything above it to the top.
        int at = 7;
        for (QPushButton* b : {BitBtn13, Button8, Button6, Button9}) {
            // Stays disabled until its switch on the Procedure page is clicked, so a calculation
            // for an earlier year takes two deliberate steps.
            b->setEnabled(false);
            g->addWidget(b, at++, 0, 1, 2);
        }
        g->setRowStretch(at, 1);
        auto* h = new QHBoxLayout(SummaryPage);
        h->addWidget(SummaryGrid, 1);
        h->addLayout(g);
    }

    PostPage = page(QStringLiteral("ETI Corrections and POST ETI"));
    {
        auto* v = new QVBoxLayout(PostPage);
        auto* panel = new QGroupBox(QStringLiteral("ETI Corrections / ETI Update"), PostPage);
        auto* g = new QGridLayout(panel);
        // Puts a caption and its edit in one row of the grid and returns the edit. The field
        // starts at "0", so an untouched one still gives wholeNumber a number to read; what a 0
        // selects is up to postEti.
        const auto box = [panel](const char* caption, QGridLayout* grid, int row) {
            auto* e = new QLineEdit(QStringLiteral("0"), panel);
            e->setMaximumWidth(80);
            grid->addWidget(new QLabel(QLatin1String(caption), panel), row, 0);
            grid->addWidget(e, row, 1);
            return e;
        };
        Edit3 = box("From Month (1-12) :", g, 0);
        Edit4 = box("To Month (1-12):", g, 1);
        g->addWidget(new QLabel(QStringLiteral("Month 1 = Jan ; 2 = Feb etc"), panel), 2, 0, 1, 2);
        Edit5 = box("From Employee :", g, 3);
        Edit6 = box("To Employee :", g, 4);
        auto* action = new QGroupBox(QStringLiteral("Action"), panel);
        auto* a = new QVBoxLayout(action);
        // Both buttons have `action` as parent, which makes them exclude each other. One is
        // checked from the start, so there is a posting option even if the user never touches
        // them.
        RadioButton1 = new QRadioButton(QStringLiteral("New month ETI Update"), action);
        RadioButton2 = new QRadioButton(QStringLiteral("Correction on ETI"), action);
        RadioButton1->setChecked(true);
        a->addWidget(RadioButton1);
        a->addWidget(RadioButton2);
        g->addWidget(action, 5, 0, 1, 2);
        BitBtn3 = new QPushButton(QStringLiteral("Post or Adjust  ETI  for employees and months selected above"), panel);
        QFont bold = BitBtn3->font();
        bold.setBold(true);
        BitBtn3->setFont(bold);
        BitBtn3->setStyleSheet(QStringLiteral("color: red"));
        g->addWidget(BitBtn3, 6, 0, 1, 2);
        g->setColumnStretch(2, 1);
        v->addWidget(panel);

        Panel6 = new QWidget(PostPage);
        auto* h = new QHBoxLayout(Panel6);
        h->addWidget(new QLabel(QStringLiteral("Select Month"), Panel6));
        ComboBox2 = new QComboBox(Panel6);
        for (int m = 1; m <= 12; ++m)
            ComboBox2->addItem(QString::number(m));
        // No month is preselected, so BitBtn14Click passes an empty text on until the user picks
        // one.
        ComboBox2->setCurrentIndex(-1);
        h->addWidget(ComboBox2);
        BitBtn14 = new QPushButton(QStringLiteral("Post ETI"), Panel6);
        h->addWidget(BitBtn14);
        Panel6->setVisible(false);
        v->addWidget(Panel6);
        v->addStretch();
    }
    ReportPage = page(QStringLiteral("Report"));
    // Needs ReportPage, so it has to follow the page() call that makes it.
    buildReportPage();
    NoticePage = page(QStringLiteral("PART TIME ETI NOTICE / COVID19 RELIEF NOTICE"));
    (new QVBoxLayout(NoticePage))
        ->addWidget(text(NoticePage, QStringLiteral("Part time employees: mark PartTime on the Employees page. "
                                                    "Seasonal workers who work full days are not part time.")));
    // Tabs are hidden by position, and indexOf looks the position up, so adding or moving pages
    // does not hide the wrong one. The pages and their grids still exist and stay bound to their
    // data sources.
    PageControl1->setTabVisible(PageControl1->indexOf(PerPeriodPage), false);
    PageControl1->setTabVisible(PageControl1->indexOf(PaysheetPage), false);

    connect(Button15, &QPushButton::clicked, this, &TFormETI::Button15Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormETI::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormETI::BitBtn4Click);
    connect(BitBtn12, &QPushButton::clicked, this, &TFormETI::BitBtn12Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormETI::BitBtn6Click);
    connect(Button4, &QPushButton::clicked, this, &TFormETI::Button4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormETI::BitBtn5Click);
    connect(Button1, &QPushButton::clicked, this, &TFormETI::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormETI::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormETI::BitBtn1Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormETI::BitBtn7Click);
    connect(BitBtn13, &QPushButton::clicked, this, &TFormETI::BitBtn13Click);
    connect(Button8, &QPushButton::clicked, this, &TFormETI::Button8Click);
    connect(Button6, &QPushButton::clicked, this, &TFormETI::Button6Click);
    connect(Button9, &QPushButton::clicked, this, &TFormETI::Button9Click);
    connect(Button13, &QPushButton::clicked, this, &TFormETI::Button13Click);
    connect(Button12, &QPushButton::clicked, this, &TFormETI::Button12Click);
    connect(Button11, &QPushButton::clicked, this, &TFormETI::Button11Click);
    connect(Button10, &QPushButton::clicked, this, &TFormETI::Button10Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormETI::BitBtn3Click);
    connect(BitBtn14, &QPushButton::clicked, this, &TFormETI::BitBtn14Click);
}

// Runs FormShow once in the life of the form. Spontaneous events come from the window system, for
// example when a minimised window is restored, and must not load everything again.
void TFormETI::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous() && !shown) {
        // Set before the call, so a failing FormShow is not repeated at the next show, and a show
        // event arriving while it runs does not start it a second time.
        shown = true;
        try {
            FormShow();
        } catch (const std::exception& e) {
            showError(dialogs(), e);
        }
    }
}

// Fills the shared state that createWorkingTables and prepareEtiData are later given: first the
// account flags, then the hours per day. The Procedure page is selected last, so if a step throws,
// the Pay Periods page stays in front and showEvent shows the error.
void TFormETI::FormShow()
{
    EtiState& state = programState();
    loadAccountFlags(d, state);
    PageControl1->setCurrentWidget(PeriodsPage);
    state.hoursPerDay = readHoursPerDay(d.Tablemagt.DatabaseName());
    refreshEmploymentDates(d);
    fillEmptyMonthSummary(d);
    // Starts the employee controls at the first record, wherever the steps above left the table.
    d.Table12.First();
    PageControl1->setCurrentWidget(ProcedurePage);
}

// The callback that long steps use to report their progress.
void TFormETI::step(const QString& caption, int position, int maximum)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: with 10 left
    // over from an earlier step, position 50 of 200 would be dropped if it were set before the new
    // maximum.
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(position);
    Label3->setText(caption);
    // The work runs on this same thread, so pending events are handled here to let the bar and
    // caption repaint.
    dialogs().processMessages();
}

// Hides the bar and caption on both ways out. An exception is passed on after that, so the
// caller's error message appears with the progress display already gone.
void TFormETI::withProgress(const std::function<void()>& work)
{
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    Label3->setVisible(true);
    try {
        work();
    } catch (...) {
        ProgressBar1->setVisible(false);
        Label3->setVisible(false);
        throw;
    }
    ProgressBar1->setVisible(false);
    Label3->setVisible(false);
}

// False means just that the user said No. A failure leaves as an exception, which both callers,
// BitBtn4Click and prepare, turn into a message.
bool TFormETI::createTables()
{
    if (!ask(QStringLiteral("Create new working tables?")))
        return false;
    withProgress([&] {
        createWorkingTables(d, programState(), [this](const QString& c, int p, int m) { step(c, p, m); });
    });
    return true;
}

void TFormETI::BitBtn4Click()
{
    try {
        createTables();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn2Click() { prepare(); }

// True means the first question was answered with Yes, not that the preparation worked: an error
// is shown here and true is still returned.
bool TFormETI::prepare()
{
    if (!ask(QStringLiteral("Prepare ETI data from Period based to Monthly based?")))
        return false;
    try {
        // The result is ignored on purpose of the flow: answering No keeps the existing working
        // tables and the preparation goes on with them. An exception, on the other hand, skips the
        // preparation altogether.
        createTables();
        PageControl1->setCurrentWidget(AccountPage);
        withProgress([&] {
            prepareEtiData(d, programState(), [this](const QString& c, int p, int m) { step(c, p, m); });
        });
        // Reached only on success; after an error the Account page stays in front.
        PageControl1->setCurrentWidget(PersonalPage);
        dialogs().information(QStringLiteral("Preparation completed"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    return true;
}

void TFormETI::Button15Click()
{
    try {
        disableWithoutId(d);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn12Click()
{
    if (!ask(QStringLiteral(
            "Set all employees for all months to be qualified for ETI - should be done only once initially?")))
        return;
    try {
        // An employee without marks counts as qualified, going by the question above, so
        // qualifying everybody comes down to clearing the marks. Marks set by hand are lost, hence
        // the question's warning to do it once.
        clearAllMarks(d);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn6Click()
{
    if (!ask(QStringLiteral("Copy the setup to the following month?")))
        return;
    try {
        // NotFollowing is the one result that is reported; after any other the slot ends without a
        // message.
        if (copyMarks(d, FromBox->currentText(), ToBox->currentText()) == CopyResult::NotFollowing)
            dialogs().information(QStringLiteral("Not a following month"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::Button4Click()
{
    if (!ask(QStringLiteral("Calculate EMonth - Number of ETI claims in previous pay periods"),
             Dialogs::Kind::Warning))
        return;
    try {
        calculateEarlierMonths(d);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn5Click()
{
    if (!ask(QStringLiteral("Summarize all employees?")))
        return;
    try {
        // Both totals come from one call, and the boxes are filled after it returns. If summarize
        // throws, they keep the figures of the previous run.
        const Totals t = summarize(d);
        PostedTotal->setText(totalText(t.posted));
        CalculatedTotal->setText(totalText(t.calculated));
        // Posted minus calculated, so the sign matters: 1000 posted against 1200 calculated shows
        // a difference of -200, meaning more was calculated than posted.
        DifferenceTotal->setText(totalText(t.posted - t.calculated));
        dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Asks nothing and draws no conclusion; it puts the two totals of checkTotals beside those of
// summarize for the user to compare.
void TFormETI::Button1Click()
{
    try {
        const Totals t = checkTotals(d);
        CheckPosted->setText(totalText(t.posted));
        CheckCalculated->setText(totalText(t.calculated));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::Button2Click()
{
    if (!ask(QStringLiteral("Ignore the hrs worked  ?")))
        return;
    try {
        PageControl1->setCurrentWidget(AccountPage);
        ignoreWorkingHours(d);
        PageControl1->setCurrentWidget(PersonalPage);
        dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn1Click()
{
    const QUrl url = QUrl::fromLocalFile(QDir(ProgramFolder).filePath(QStringLiteral("ETIMonthBased.pdf")));
    // A set openUrl replaces the desktop call completely. The result of either is ignored, so a
    // help file that does not open gives no message from here.
    if (openUrl)
        openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// The three start-date slots differ in their question and in the StartDateRule they hand to
// setStartDates; a change to the flow of one belongs in all three.
void TFormETI::MakeStartDatetheFirstEMploymentDate1Click()
{
    if (!ask(QStringLiteral("Set Start date to the very first employment date?")))
        return;
    try {
        setStartDates(d, StartDateRule::FirstEmployment);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::MakeStartDatetheLastEmploymentDate1Click()
{
    if (!ask(QStringLiteral("Set Start date to the start date of the last employment period?")))
        return;
    try {
        setStartDates(d, StartDateRule::LastEmployment);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::MakeStartDatetheFirstEmploymentDateafter1Oct20131Click()
{
    if (!ask(QStringLiteral("If exist, set the Start date to the first employment date after 1 Oct 2013?")))
        return;
    try {
        setStartDates(d, StartDateRule::FirstAfterEtiStart);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Closing and opening a table makes it read its rows again. A table that is not active is left
// closed, so the call never opens one that its owner keeps shut.
void TFormETI::reopenPaysheetMonths()
{
    for (TTable* t : {&d.Table_ETI, &d.Table16})
        if (t->Active()) {
            t->Close();
            t->Open();
        }
}

// The common path of the five calculation buttons. `covid` does not affect the calculation; it
// just picks the page shown meanwhile, Personal for true and Account for false. The rules applied
// come from `regime` alone.
void TFormETI::runRegime(Regime regime, const QString& question, bool covid)
{
    if (!ask(question))
        return;
    try {
        PageControl1->setCurrentWidget(covid ? PersonalPage : AccountPage);
        calculateEti(d, regime);
        // Has to follow calculateEti, so that the open tables are read again after the
        // calculation. If calculateEti throws, this and the steps below are skipped and the page
        // chosen above stays in front.
        reopenPaysheetMonths();
        PageControl1->setCurrentWidget(PersonalPage);
        d.Table12.First();
        dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The one calculation button that needs no switch; the other four start disabled.
void TFormETI::BitBtn7Click() { runRegime(Regime::FromMarch2022, QStringLiteral("Determine ETI values ?"), false); }

void TFormETI::BitBtn13Click() { runRegime(Regime::Before2022, QStringLiteral("Determine ETI values ?"), false); }

void TFormETI::Button8Click()
{
    runRegime(Regime::Limit6000, QStringLiteral("Determine prior 2020 ETI values ?"), false);
}

void TFormETI::Button6Click()
{
    runRegime(Regime::CovidAprilToJuly, QStringLiteral("Determine ETI values for April to Jul 2020?"), true);
}

void TFormETI::Button9Click()
{
    runRegime(Regime::CovidAugustToNovember, QStringLiteral("Determine ETI values for August 2021 up to Oct 2021?"),
              true);
}

// This and the next three slots just unlock a button on the Summary page. The calculation waits
// for a click there and for the question runRegime asks.
void TFormETI::Button13Click() { BitBtn13->setEnabled(true); }

void TFormETI::Button12Click() { Button8->setEnabled(true); }

void TFormETI::Button11Click() { Button6->setEnabled(true); }

void TFormETI::Button10Click() { Button9->setEnabled(true); }

// Asks twice because posting changes ETI values; a No to either question ends the slot before the
// selection is read.
void TFormETI::BitBtn3Click()
{
    if (!ask(QStringLiteral("Adjust ETI to the new calculated or edited ETI values for the selected months and "
                            "selected employees?")))
        return;
    if (!ask(QStringLiteral("Final Warning - ETI values will be adjusted according to selection. Are you sure?")))
        return;
    try {
        // The whole selection is read inside the try and before postEti, so an exception while
        // reading a field is shown and nothing has been posted yet. Entering 3, 4, 10 and 20 gives
        // months 3 to 4, March to April, and employees 10 to 20.
        PostingSelection s;
        s.firstMonth = wholeNumber(Edit3->text());
        s.lastMonth = wholeNumber(Edit4->text());
        s.firstEmployee = wholeNumber(Edit5->text());
        s.lastEmployee = wholeNumber(Edit6->text());
        // Only RadioButton2 is looked at; whenever it is not checked, the posting is for a new
        // month.
        s.option = RadioButton2->isChecked() ? PostingOption::Correction : PostingOption::NewMonth;
        // Nothing here prepares the data again afterwards. The Procedure page leaves that to the
        // user, before any further posting or difference report.
        postEti(d, s);
        dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormETI::BitBtn14Click()
{
    if (!ask(QStringLiteral("Post ETI values for the SELECTED MONTH?")))
        return;
    try {
        // Done before posting, the reverse of runRegime, so that open tables are freshly read when
        // postMonthEti starts. The month goes on as text, "1" to "12".
        reopenPaysheetMonths();
        postMonthEti(d, ComboBox2->currentText());
        dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}
