/*
 * Works the evaluation dialog and the dialog with confidential information as a user would, over a
 * payroll with two employees. The evaluation dialog brings its own tables, which live as long as
 * it does; the confidential dialog opens four tables of the shared data module when shown and
 * closes them when accepted. The tests cover the captions in both languages, the lists that follow
 * the chosen employee, the calculated marks, the removal questions and the printed reports.
 * Answers to message boxes are lined up before the click that raises them, and results are read
 * from the table files, the datasets or the previewed document.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/evaluations.h"
#include "employees/forms/TTabbedKrimDlg.h"
#include "employees/forms/TTabbedevalueerDlg.h"
#include "employees/notes_report.h"
#include "employees/personnel_records.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "when_shown.h"

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

QStringList titles(const TDBGrid* grid)
{
    QStringList out;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        out << grid->ColumnTitle(c);
    return out;
}

QStringList tabs(const QTabWidget* tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// Employees 1 "Adams A" and 2 "Botha B" of the open payroll "Plaas", each with a project, a
// warning, a commendation and a note.
class EvaluationDialogs : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        // The dialogs are built without arguments, so the folder, the payroll name and the data
        // module have to be in place before a test creates one.
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        SetFormdata(&formdata);
        employees::installRules(formdata);
        // The tests compare whole tables, so a row already present in these files would upset
        // them.
        for (const char* file : {"AANSTEL.DB", "PROJEKTE.DB", "EIENSKAP.DB", "PROJLYS.DB", "EIENSLYS.DB",
                                 "WAARSKU.DB", "AANPRYS.DB", "PERSOPM.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        // The two projects cover both ways to a mark: that of employee 1 has Calc 1, no mark of
        // its own and two weighted qualities, while that of employee 2 has Calc 0 and a mark of
        // 4.0 entered directly. The warnings, commendations and notes differ for each employee, so
        // a list or report that shows the wrong person is noticed.
        PayrollBuilder(payroll())
            .table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Aktief", "Aktief"}},
                                  {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Aktief", "Aktief"}}})
            .table("PROJLYS.DB", {{{"Projek", "Veiligheid"}}, {{"Projek", "Orde"}}})
            .table("EIENSLYS.DB", {{{"Eienskappe", "Spoed"}}, {{"Eienskappe", "Sorg"}}})
            .table("PROJEKTE.DB", {{{"Persoon", 1}, {"Projek", "Veiligheid"}, {"Calc", 1}, {"Gewig", 1.0}},
                                   {{"Persoon", 2}, {"Projek", "Orde"}, {"Calc", 0}, {"Gewig", 1.0}, {"Punt", 4.0}}})
            .table("EIENSKAP.DB", {{{"Persoon", 1}, {"Projek", "Veiligheid"}, {"Eienskap", "Spoed"},
                                    {"Gewig", 1.0}, {"Punt", 8.0}},
                                   {{"Persoon", 1}, {"Projek", "Veiligheid"}, {"Eienskap", "Sorg"},
                                    {"Gewig", 3.0}, {"Punt", 6.0}}})
            .table("WAARSKU.DB", {{{"KlokNr", 1}, {"Datum", QDate(2026, 3, 2)}, {"Opmerking", "Laat vir werk"},
                                   {"Oortreding", "Drie keer laat"}},
                                  {{"KlokNr", 2}, {"Datum", QDate(2026, 4, 9)}, {"Opmerking", "Dronk op diens"},
                                   {"Oortreding", "Drank by die hek"}}})
            .table("AANPRYS.DB", {{{"KlokNr", 1}, {"Datum", QDate(2026, 5, 1)}, {"Prys", "Werker van die maand"}},
                                  {{"KlokNr", 2}, {"Datum", QDate(2026, 5, 2)}, {"Prys", "Netjiese werk"}}})
            .table("PERSOPM.DB", {{{"KlokNr", 1}, {"Datum", QDate(2026, 6, 1)}, {"Debiete", "Swak werk gelewer"},
                                   {"Krediete", "Het oortyd gehelp"}},
                                  {{"KlokNr", 2}, {"Datum", QDate(2026, 6, 2)}, {"Debiete", "Het die bakkie geskraap"},
                                   {"Krediete", "Altyd stiptelik"}}});
    }
    void TearDown() override
    {
        // The tables are closed while the folder fixture is still in place.
        formdata.closeAll();
        PayrollFolderFixture::TearDown();
    }
    QStringList rows(const QString& file, const QStringList& fields) const
    {
        // A separate table reads what has reached the file and leaves the position of the dialog's
        // own tables alone. Each record becomes one text with its fields joined by a slash, such
        // as "1/65".
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << t.FieldByName(f).AsString();
            out << cells.join('/');
        }
        return out;
    }
    // The column `field` of the rows `ds` shows now.
    static QStringList shown(TDataSet& ds, const QString& field)
    {
        QStringList out;
        // The walk moves the dataset that the dialog itself is using. Without the bookmark the
        // current record would change, and with it the lists that follow it.
        const TBookmark at = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            out << ds.FieldByName(field).AsString();
        ds.GotoBookmark(at);
        return out;
    }
    // The preview `act` opens, closed again; nothing when none came within a moment.
    std::optional<rpt::Document> previewOf(const std::function<void()>& act, const QString& png)
    {
        std::optional<rpt::Document> doc;
        // This has to be set up before act() runs, because the click does not return while the
        // preview is open and nothing after it could close the window.
        whenShown<rpt::PreviewWindow>(
            [&](rpt::PreviewWindow& preview) {
                // The document is copied out before the window that holds it is closed.
                doc = preview.document();
                renderToPng(preview, png);
                preview.close();
            },
            3000);
        act();
        return doc;
    }
};

TEST_F(EvaluationDialogs, TheEvaluationDialogShowsItsPagesInBothLanguagesAndHoldsItsTablesWhileItLives)
{
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        // The language must be set before the dialog is built, as the captions are checked before
        // it is shown.
        MainForm()->Eng = eng;
        auto dialog = std::make_unique<TTabbedevalueerDlg>();
        // The reference points into the dialog, so it must not be used after the reset() at the
        // end of the pass.
        employees::EvaluationTables& t = *dialog->tables;
        for (TTable* table : {&t.Employees, &t.Projects, &t.Qualities, &t.ProjectList, &t.QualityList})
            EXPECT_TRUE(table->Active()) << table->TableName().toStdString();
        // The same name is expected on both passes, so the number must not grow from one dialog to
        // the next.
        EXPECT_EQ(t.Employees.SessionName(), "Session1_1");
        EXPECT_EQ(QDir(t.Employees.DatabaseName()), QDir(payroll()));
        EXPECT_EQ(dialog->PageControl1->currentIndex(), 0);
        // The projects were written as Veiligheid, Orde; the list shows them in alphabetical
        // order.
        EXPECT_EQ(shown(t.ProjectList, "Projek"), (QStringList{"Orde", "Veiligheid"}));
        if (eng) {
            EXPECT_EQ(dialog->windowTitle(), "Evaluation of employees");
            EXPECT_EQ(tabs(dialog->PageControl1), (QStringList{"Setup", "Evaluation"}));
            EXPECT_EQ(titles(dialog->ProjectListGrid), QStringList{"Project"});
            EXPECT_EQ(titles(dialog->QualityListGrid), QStringList{"Qualities"});
            EXPECT_EQ(titles(dialog->EmployeeGrid), (QStringList{"Number", "Surname and Initials", "Mark"}));
            EXPECT_EQ(titles(dialog->ProjectGrid),
                      (QStringList{"Project", "Details", "Weight", "Calc", "Mark", "Remarks"}));
            EXPECT_EQ(titles(dialog->QualityGrid), (QStringList{"Quality", "Weight", "Mark", "Remark"}));
            EXPECT_EQ(dialog->ProjectsLabel->text(), "Projects");
            EXPECT_EQ(dialog->QualitiesLabel->text(), "Qualities");
            EXPECT_EQ(dialog->BitBtn1->text(), "Remove");
        } else {
            EXPECT_EQ(dialog->windowTitle(), "Evaluering van Personeel");
            EXPECT_EQ(tabs(dialog->PageControl1), (QStringList{"Opstelling", "Evaluering"}));
            EXPECT_EQ(dialog->BitBtn1->text(), "Ontslag");
        }
        dialog->show();
        renderToPng(*dialog, eng ? "evaluation_setup_eng.png" : "evaluation_setup.png");
        dialog->PageControl1->setCurrentIndex(1);
        // The project and quality grids follow the employee and the project.
        t.Employees.First();
        // Both qualities hang on the project of employee 1, so the move to the first employee must
        // pass through the projects to reach them. They appear in the order written, not sorted by
        // name.
        EXPECT_EQ(shown(t.Qualities, "Eienskap"), (QStringList{"Spoed", "Sorg"}));
        // In Qt a widget counts as visible only when its parents are visible too, so the dialog
        // has to be shown and the page chosen before these checks mean anything.
        EXPECT_FALSE(dialog->HelpMemo->isVisible());
        dialog->SpeedButton1->click();
        EXPECT_TRUE(dialog->HelpMemo->isVisible());
        renderToPng(*dialog, eng ? "evaluation_marks_eng.png" : "evaluation_marks.png");
        dialog->SpeedButton1->click();
        EXPECT_FALSE(dialog->HelpMemo->isVisible());
        // Destroying the dialog here ends its hold on the tables before the next pass builds
        // another.
        dialog.reset(); // its tables go with it
    }
}

TEST_F(EvaluationDialogs, TheMarksButtonFillsThePercentagesAndRemoveTakesTheCurrentEmployeesProjects)
{
    TTabbedevalueerDlg dialog;
    dialog.show();
    dialog.PageControl1->setCurrentIndex(1);
    dialog.SpeedButton2->click();
    employees::EvaluationTables& t = *dialog.tables;
    // Employee 1 gets the weighted mean of the qualities, (1 x 8 + 3 x 6) / 4 = 6.5, and as a
    // percentage 65. Employee 2 keeps the entered mark of 4.0, which gives 40.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Punt"}), (QStringList{"1/65", "2/40"}));
    // This also decides whose projects the Remove button takes further down.
    t.Employees.First();
    // The tables of the dialog must show the new figures as well, with two decimals. The project
    // of employee 1 had no mark before the click and now carries the calculated 6.50.
    EXPECT_EQ(t.Employees.FieldByName("Punt").DisplayText(), "65.00");
    EXPECT_EQ(t.Projects.FieldByName("Punt").DisplayText(), "6.50");

    // The button asks two questions one after the other, and both answers must be waiting before
    // the click.
    dialogs.expect(Kind::Warning, employees::RemoveQuestionAfrikaans, Answer::Yes)
        .expect(Kind::Warning, employees::RemoveLastWarningAfrikaans, Answer::Yes);
    dialog.BitBtn1->click();
    // The project of employee 2 stays. The qualities end up empty because the fixture wrote them
    // for employee 1 only.
    EXPECT_EQ(rows("PROJEKTE.DB", {"Persoon", "Projek"}), QStringList{"2/Orde"});
    EXPECT_EQ(rows("EIENSKAP.DB", {"Persoon"}), QStringList{});
    // The employees themselves remain, and so does the mark of 65, although the project it came
    // from is gone.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Punt"}), (QStringList{"1/65", "2/40"}));
    EXPECT_TRUE(t.Projects.IsEmpty());
}

TEST_F(EvaluationDialogs, TheConfidentialPagesFollowTheEmployeeChosenOnTheFirstPage)
{
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        TTabbedKrimDlg dialog;
        // Building the dialog opens nothing; the tables are opened by show(). On the second pass
        // this also proves that the first dialog closed them.
        EXPECT_FALSE(formdata.Table12.Active());
        dialog.show();
        for (TDataSet* t : {&formdata.Table12, &formdata.Table13, &formdata.Table14, &formdata.Table15})
            EXPECT_TRUE(t->Active()) << t->Name.toStdString();
        // The dialog opens on the warnings, not on the page where the employee is chosen.
        EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
        if (eng) {
            EXPECT_EQ(dialog.windowTitle(), "Confidential information about employees");
            EXPECT_EQ(tabs(dialog.PageControl1), (QStringList{"Employees", "Warnings", "Rewards", "Debits/Credits"}));
            EXPECT_EQ(titles(dialog.EmployeeGrid), (QStringList{"Number", "Last name and initials"}));
            EXPECT_EQ(titles(dialog.WarningGrid), (QStringList{"Date", "Remarks", "Number"}));
            EXPECT_EQ(titles(dialog.RewardGrid), (QStringList{"Date", "Reward", "Number"}));
            EXPECT_EQ(titles(dialog.NoteGrid), (QStringList{"Number", "Date"}));
            EXPECT_EQ(dialog.OffenceLabel->text(), "Wrong doing");
            EXPECT_EQ(dialog.PrintAllButton->text(), "Print all");
        } else {
            EXPECT_EQ(dialog.windowTitle(), "VERTROULIKE INLIGTING TOV WERKNEMERS");
            EXPECT_EQ(tabs(dialog.PageControl1),
                      (QStringList{"Werknemers", "Waarskuwings", "Aanprysings", "Debiete/Krediete"}));
            EXPECT_EQ(titles(dialog.WarningGrid), (QStringList{"Datum", "Opmerkings", "Nommer"}));
            EXPECT_EQ(dialog.StepsLabel->text(), "Dissiplinêre Stappe ");
            EXPECT_EQ(dialog.WarningGrid->toolTip(), "Meld o.a. die persoon  wat die verhoor gedoen het.");
        }
        const QString suffix = eng ? "_eng.png" : ".png";
        const char* pages[] = {"confidential_employees", "confidential_warnings", "confidential_rewards",
                               "confidential_notes"};
        for (int page = 0; page < 4; ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            renderToPng(dialog, pages[page] + suffix);
        }
        for (auto [number, warning, reward, debit] :
             {std::tuple{1, "Laat vir werk", "Werker van die maand", "Swak werk gelewer"},
              std::tuple{2, "Dronk op diens", "Netjiese werk", "Het die bakkie geskraap"}}) {
            SCOPED_TRACE(number);
            dialog.PageControl1->setCurrentIndex(0);
            // The navigator button is used so that the move takes the same way as a user's click.
            // The step to employee 2 relies on the pass before having stopped at employee 1.
            dialog.EmployeeNavigator->BtnClick(number == 1 ? TDBNavigator::nbFirst : TDBNavigator::nbNext);
            // Each employee has one record in each table, so a list that did not follow the choice
            // would show two texts or the wrong one.
            EXPECT_EQ(shown(formdata.Table13, "Opmerking"), QStringList{warning});
            EXPECT_EQ(shown(formdata.Table14, "Prys"), QStringList{reward});
            EXPECT_EQ(shown(formdata.Table15, "Debiete"), QStringList{debit});
            // Ten characters fit a date with a two-digit day and month and a four-digit year.
            EXPECT_EQ(formdata.Table13.FieldByName("Datum").DisplayText().size(), 10);
        }
        // Accepting the dialog is what closes the four tables, which the next pass needs.
        dialog.accept();
        for (TDataSet* t : {&formdata.Table12, &formdata.Table13, &formdata.Table14, &formdata.Table15})
            EXPECT_FALSE(t->Active()) << t->Name.toStdString();
    }
}

TEST_F(EvaluationDialogs, TheConfidentialRemovalAsksTwiceInAfrikaansAndLeavesTheOtherEmployees)
{
    MainForm()->Eng = true; // the questions stay Afrikaans
    const QStringList both = {"1", "2"};
    // The order matters, as the cases share one set of files: the two that end in a No change
    // nothing, and the one that deletes has to come last.
    const struct
    {
        QList<Answer> answers;
        QStringList left;
    } cases[] = {
        {{Answer::No}, both},
        {{Answer::Yes, Answer::No}, both},
        {{Answer::Yes, Answer::Yes}, {"1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.size());
        // Each case lines up only the questions it should meet. After a first No there is just
        // one, so a second question would find no answer waiting.
        TestDialogs asked;
        const QString questions[] = {employees::RemoveQuestionAfrikaans, employees::RemoveLastWarningAfrikaans};
        for (int i = 0; i < c.answers.size(); ++i)
            asked.expect(Kind::Warning, questions[i], c.answers[i]);
        TTabbedKrimDlg dialog;
        dialog.show();
        // The last employee is number 2, which is why only "1" is left after two times Yes.
        formdata.Table12.Last();
        dialog.BitBtn1->click();
        // The warnings shown are those of the current employee, so they are empty only in the case
        // that removed them.
        EXPECT_EQ(formdata.Table13.IsEmpty(), c.left.size() == 1);
        dialog.accept();
        for (const char* file : {"WAARSKU.DB", "AANPRYS.DB", "PERSOPM.DB"})
            EXPECT_EQ(rows(file, {"KlokNr"}), c.left) << file;
        // The removal takes the three kinds of records but leaves the employee in place.
        EXPECT_EQ(rows("AANSTEL.DB", {"Nommer"}), both);
    }
}

TEST_F(EvaluationDialogs, ThePrintButtonsReachTheWarningsAndNotesReports)
{
    TTabbedKrimDlg dialog;
    dialog.show();
    // The button for the current employee prints the one chosen here, Adams A.
    formdata.Table12.First();
    const struct
    {
        QPushButton* button;
        std::optional<Answer> printAll; // the notes buttons ask first
        QString title;
        QStringList printed;
        // Texts that must be missing from the page: the other employee for the button that prints
        // one person, and the opposite kind of remark for the two notes reports.
        QStringList left;
    } cases[] = {
        {dialog.PrintCurrentButton, {}, "Warning", {"Adams A", "Laat vir werk"}, {"Botha B", "Dronk op diens"}},
        {dialog.PrintAllButton, {}, "Warning", {"Adams A", "Botha B", "Laat vir werk", "Dronk op diens"}, {}},
        {dialog.SpeedButton2, Answer::Yes, employees::notesReportTitle(employees::NoteKind::Unacceptable),
         {"Adams A", "Botha B", "Swak werk gelewer", "Het die bakkie geskraap"}, {"Altyd stiptelik"}},
        {dialog.SpeedButton3, Answer::Yes, employees::notesReportTitle(employees::NoteKind::Good),
         {"Adams A", "Botha B", "Het oortyd gehelp", "Altyd stiptelik"}, {"Swak werk gelewer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        // The question comes up during the click, so its answer is lined up first.
        if (c.printAll)
            dialogs.expect(Kind::Information, employees::PrintAllQuestion, *c.printAll);
        const std::optional<rpt::Document> doc =
            previewOf([&] { c.button->click(); }, "confidential_" + c.button->objectName() + ".png");
        // Without a preview there is no document to look into, so the test stops here.
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(doc->title, c.title);
        const QStringList texts = doc->texts(0);
        // The texts are searched for in the joined page, so a name may be printed as part of a
        // longer text.
        for (const QString& text : c.printed)
            EXPECT_TRUE(texts.join('\n').contains(text)) << text.toStdString();
        for (const QString& text : c.left)
            EXPECT_FALSE(texts.join('\n').contains(text)) << text.toStdString();
    }
    // No to "Druk almal uit ?" prints nothing.
    dialogs.expect(Kind::Information, employees::PrintAllQuestion, Answer::No);
    bool previewed = false;
    QTimer closer;
    // A preview that should not be there would block the click below until someone closed it. The
    // timer keeps running inside such a window, so it notes the preview and closes it, and the
    // test fails instead of hanging.
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The cast gives null both when no window is open and when the open one is not a preview,
        // and then nothing is noted.
        if (auto* w = dynamic_cast<rpt::PreviewWindow*>(QApplication::activeModalWidget())) {
            previewed = true;
            w->close();
        }
    });
    closer.start();
    dialog.SpeedButton2->click();
    closer.stop();
    EXPECT_FALSE(previewed);
}

} // namespace
