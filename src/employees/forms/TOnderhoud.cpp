/*
 * Runs a modal interview form: the job titles in one grid drive the question list in a second, and
 * the applicant's details below are edited in the data module's company table. The constructor
 * opens the dialog's own two tables and the shared Tablemagt, then builds the widgets on them; the
 * destructor closes all three. Between those points the table links and bound controls carry the
 * data, and code steps in only for the Σ button, which scores the answers, and the date menu. Both
 * work on the same open tables that the controls show.
 */
#include "TOnderhoud.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/interview_score.h"
#include "employees/manpower_planning.h"
#include "platform/system/clock.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "record_widgets.h"

using namespace record_widgets;

namespace {

// Text of the memo that the "?" button shows and hides. It states two rules the data relies on: a
// mark is out of 10, and one applicant's answers are stored at a time, so they are to be printed
// before the next interview.
const QString InterviewHelp = QStringLiteral(
    "ONDERHOUDVOERING HULPSKERM\n\nStel vooraf vir elke pos die eienskappe en toetsvrae op wat tydens die onderhoud "
    "gevra sal word.\n\nTik tydens die onderhoud die aansoeker se antwoorde in by Opmerking.\n\nGee na die onderhoud "
    "vir elke eienskap of vraag 'n punt uit 10. LET WEL : Vol punte is 10.\n\nMet die gewigte tel een vraag meer as "
    "'n ander, soos die punte van 'n eksamenvraestel.\n\nKlik op die sakrekenaar om die aansoeker se persentasie te "
    "sien.\n\nDruk die vraelys voordat die volgende aansoeker se onderhoud gevoer word: slegs een aansoeker se "
    "inligting word gestoor.");

// Dereferences without a check: the data module must exist before the dialog is constructed and
// until its destructor has run.
TFormdata& fd() { return *Formdata(); }

} // namespace

TOnderhoud::TOnderhoud(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Onderhoud"));
    setWindowTitle(QStringLiteral("Onderhoud Voering"));
    // Read once, so both tables stay in the directory that was current at construction, even if
    // the current directory changes while the dialog is open.
    const QString folder = QDir::currentPath();
    Table1.Name = QStringLiteral("Table1");
    Table2.Name = QStringLiteral("Table2");
    for (auto [t, file] : {std::pair{&Table1, "POSNAAM.DB"}, std::pair{&Table2, "VRAELYS.DB"}}) {
        t->SetSessionName(QStringLiteral("Session1_1"));
        t->SetDatabaseName(folder);
        t->SetTableName(QString::fromLatin1(file));
    }
    // Links the questions to the chosen job title: Pos in the detail is matched with Posbenaming
    // in the master's current row. With "Drywer" current in the upper grid, the lower one lists
    // the rows whose Pos is "Drywer". The index has to be on the linked field.
    Table2.SetIndexFieldNames(QStringLiteral("Pos"));
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(QStringLiteral("Posbenaming"));
    // Set before Open() below, so the first opening already formats the tariff: 1234.5 shows as
    // 1,234.50.
    Table1.AfterOpen = [](TDataSet& ds) { showFieldsAs(ds, {"Uurtarief"}, QStringLiteral("#,##0.00")); };
    // The master opens before its detail, which needs a current row to follow. A failure skips the
    // opens after it, but the constructor carries on and the dialog still appears.
    runShowingErrors([this] {
        Table1.Open();
        Table2.Open();
        fd().Tablemagt.Open();
    });

    auto* column = new QVBoxLayout(this);
    PositionGrid = grid(&DataSource1,
                        {{QStringLiteral("Posbenaming"), QString(), 150, true},
                         {QStringLiteral("Uurtarief"), QString(), 80, true},
                         {QStringLiteral("Omskrywing"), QString(), 300, true}},
                        true, QStringLiteral("PositionGrid"), this);
    PositionGrid->setMaximumHeight(140);
    QuestionGrid = grid(&DataSource2,
                        {{QStringLiteral("Eienskap"), QString(), 130},
                         {QStringLiteral("Toetsvraag"), QString(), 260},
                         {QStringLiteral("Gewig"), QString(), 55},
                         {QStringLiteral("Punt"), QString(), 55},
                         {QStringLiteral("Opmerking"), QString(), 240}},
                        false, QStringLiteral("QuestionGrid"), this);
    QuestionNavigator = navigator(&DataSource2, true, false, QStringLiteral("QuestionNavigator"), this);

    // The data module's DataSource1, not this dialog's member of the same name, which serves the
    // job titles. Mixing them up would look for the applicant's fields in POSNAAM.DB.
    TDataSource* company = &fd().DataSource1;
    auto edit = [&](const char* field, const char* name) {
        auto* e = new TDBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(company);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    ApplicantEdit = edit("Aansoeker", "ApplicantEdit");
    InterviewerEdit = edit("Vraesteller", "InterviewerEdit");
    DateEdit = edit("Verslagdatum", "DateEdit");
    ScoreEdit = edit("AansoekerPunt", "ScoreEdit");
    DateEdit->setFixedWidth(100);
    ScoreEdit->setFixedWidth(100);
    DateMenu = new QMenu(this);
    DateMenu->setObjectName(QStringLiteral("DateMenu"));
    DateMenu->addAction(QStringLiteral("Vandag se datum"), this, [this] { DateTodayClick(); });
    // Replaces the edit's standard cut and paste menu with DateMenu. The signal gives the point in
    // the edit's own coordinates, while popup() wants screen coordinates, hence the mapping.
    DateEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DateEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { DateMenu->popup(DateEdit->mapToGlobal(at)); });
    CommentsMemo = new TDBMemo(this);
    CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
    CommentsMemo->SetDataSource(company);
    CommentsMemo->SetDataField(QStringLiteral("Aansoekeropm"));
    CommentsMemo->setMaximumHeight(90);
    ApplicantLabel = new QLabel(QStringLiteral("Naam van Aansoeker"), this);
    InterviewerLabel = new QLabel(QStringLiteral("Naam van Vraesteller"), this);
    DateLabel = new QLabel(QStringLiteral("Datum van onderhoud"), this);
    ScoreLabel = new QLabel(QStringLiteral("% Punt"), this);
    CommentsLabel = new QLabel(QStringLiteral("Algemene Indrukke"), this);
    WeightCaption = new QLabel(QStringLiteral("Gewig Totaal"), this);
    WeightTotal = new QLabel(this);
    WeightTotal->setObjectName(QStringLiteral("WeightTotal"));
    QFont mono(QStringLiteral("monospace"));
    // If no family called "monospace" is installed, the hint still leads Qt to a fixed-pitch font,
    // which the padded total needs to stay aligned.
    mono.setStyleHint(QFont::TypeWriter);
    WeightTotal->setFont(mono);
    WeightTotal->setFrameShape(QFrame::Panel);
    WeightTotal->setFrameShadow(QFrame::Sunken);
    WeightTotal->setMinimumWidth(100);
    SpeedButton2 = iconButton(QStringLiteral("Σ"), QString(), QStringLiteral("SpeedButton2"), this);
    SpeedButton1 = iconButton(QStringLiteral("?"), QStringLiteral("Klik om help op te roep en klik om help af te haal."),
                              QStringLiteral("SpeedButton1"), this);
    SpeedButton3 = iconButton(QStringLiteral("..."), QString(), QStringLiteral("SpeedButton3"), this);
    HelpMemo = helpMemo(InterviewHelp, QStringLiteral("HelpMemo"), this);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { HelpMemo->setVisible(!HelpMemo->isVisible()); });
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // Push buttons in a QDialog are auto-default; without this, Enter in one of the edits could
    // press OK and close the form in mid-interview.
    OkButton->setAutoDefault(false);

    column->addWidget(PositionGrid);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(QuestionNavigator);
    navRow->addStretch(1);
    navRow->addWidget(SpeedButton3);
    navRow->addWidget(SpeedButton1);
    column->addLayout(navRow);
    column->addWidget(QuestionGrid, 1);
    column->addWidget(HelpMemo);
    auto* lower = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->addRow(ApplicantLabel, ApplicantEdit);
    form->addRow(InterviewerLabel, InterviewerEdit);
    form->addRow(DateLabel, DateEdit);
    form->addRow(ScoreLabel, ScoreEdit);
    lower->addLayout(form, 1);
    auto* comments = new QVBoxLayout;
    comments->addWidget(CommentsLabel);
    comments->addWidget(CommentsMemo);
    lower->addLayout(comments, 1);
    column->addLayout(lower);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButton2);
    bottom->addWidget(WeightCaption);
    bottom->addWidget(WeightTotal);
    bottom->addStretch(1);
    bottom->addWidget(OkButton);
    column->addLayout(bottom);

    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    // runInterviewDialog ignores the dialog's result, so OK and the window's close button end the
    // same way.
    connect(OkButton, &QPushButton::clicked, this, [this] { accept(); });
    // Has to come after all widgets are made, as ToEng writes through their pointers.
    if (MainForm()->Eng)
        ToEng();
    resize(820, 600);
}

TOnderhoud::~TOnderhoud()
{
    // Detail before master, the reverse of opening. Each close has its own try, so one failure
    // doesn't leave the others open, and no exception gets out of the destructor, which would
    // terminate the program.
    for (TDataSet* t : {static_cast<TDataSet*>(&fd().Tablemagt), static_cast<TDataSet*>(&Table2),
                        static_cast<TDataSet*>(&Table1)}) {
        try {
            t->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
}

void TOnderhoud::ToEng()
{
    setWindowTitle(QStringLiteral("Interview"));
    // Titles go by position: they must keep the number and order of the columns given to grid() in
    // the constructor.
    setTitles(PositionGrid, {"Job Description", "Tariff", "Details"});
    setTitles(QuestionGrid, {"Quality", "Test Question", "Weight", "Mark", "Comment"});
    ApplicantLabel->setText(QStringLiteral("Name of applicant"));
    InterviewerLabel->setText(QStringLiteral("Name of interviewer"));
    DateLabel->setText(QStringLiteral("Date of interview"));
    ScoreLabel->setText(QStringLiteral("Percentage"));
    CommentsLabel->setText(QStringLiteral("General Comments"));
    WeightCaption->setText(QStringLiteral("Weight Total"));
}

// Scores the questions of the current job title, as Table2 is limited to those. Only the sum of
// the weights comes back here; the percentage has its own field, AansoekerPunt, shown by
// ScoreEdit. The label is written nowhere else, so it keeps the last sum when another job title is
// chosen or when scoring throws.
void TOnderhoud::SpeedButton2Click()
{
    runShowingErrors([this] {
        const double weights = employees::scoreApplicant(Table2, fd().Tablemagt);
        WeightTotal->setText(employees::fixedWidth(weights, 10, 2));
    });
}

void TOnderhoud::DateTodayClick()
{
    runShowingErrors([] {
        TTable& company = fd().Tablemagt;
        // Edit mode is entered only if the record isn't in it yet, so the date joins changes
        // already being typed. The record is left in edit mode afterwards; nothing is posted here.
        if (!company.Editing())
            company.Edit();
        company.FieldByName("Verslagdatum").SetAsDate(sys::Clock::today());
    });
}

namespace employees {

// Blocks until the dialog is closed. The dialog lives on the stack, so its destructor has closed
// the tables by the time the caller continues.
void runInterviewDialog(QWidget* parent)
{
    TOnderhoud dialog(parent);
    dialog.exec();
}

} // namespace employees
