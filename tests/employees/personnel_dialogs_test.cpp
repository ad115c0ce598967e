/*
 * Runs the personnel records, planning and interview dialogs against a payroll folder on disk.
 * Rows are written with PayrollBuilder, the language is set through MainForm()->Eng, and then a
 * dialog is built and its buttons, menus and tabs are worked as a user would. Results are read
 * from the widgets, from the shared data module formdata, and from the stored files through a
 * separate TTable, which shows whether a change was really posted. Because the dialogs work on the
 * shared formdata, the tests also check when its tables are open and closed. Rows and language
 * have to be in place before the dialog is built.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/forms/TFormVerlofDet.h"
#include "employees/forms/TFormWerkspan.h"
#include "employees/forms/TOnderhoud.h"
#include "employees/forms/TTabbedBeplanDlg.h"
#include "employees/forms/TTabbedRekordsDlg.h"
#include "employees/manpower_planning.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/render.h"
#include "when_shown.h"

using Row = PayrollBuilder::Row;

namespace {

// Goes through the columns in grid order, so comparing the list checks the order and the number of
// columns as well as their wording.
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

// Employees 1 "Botha J" and 2 "Cele B", a work group, a job title with questions; the current
// directory is the payroll, as while a payroll is open.
class PersonnelDialogs : public PayrollFolderFixture
{
  protected:
    // The base fixture comes first because payroll() is used from here on. The data module is
    // registered and given its rules before a test opens a table or builds a dialog.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        SetFormdata(&formdata);
        employees::installRules(formdata);
        saved = QDir::currentPath();
        QDir::setCurrent(payroll());
        // These files are emptied so that the rows added below, or by a test, are the ones the
        // dialogs find. Choose(0) and Choose(1) and the planning totals depend on that.
        for (const char* file : {"AANSTEL.DB", "WSPAN.DB", "POSNAAM.DB", "VRAELYS.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        PayrollBuilder(payroll())
            .table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Werksure", 40.0}},
                                  {{"Nommer", 2}, {"Van & voorletters", "Cele B"}, {"Werksure", 45.0}}})
            .table("WSPAN.DB", {{{"Werkspan", "Dagskof"}}, {{"Werkspan", "Nagskof"}}})
            .table("LEAVE.DB", {{{"KlokNr", 1}, {"BDatum", QDate(2026, 6, 3)}, {"EDatum", QDate(2026, 6, 4)},
                                 {"BV", 2.0}, {"VerlofRede", "Troue"}}});
    }
    void TearDown() override
    {
        // Closes the data module's tables while the payroll folder is still set up; the base
        // fixture's teardown comes after.
        formdata.closeAll();
        PayrollFolderFixture::TearDown();
    }
    // As the main window's command leaves them for the dialog: open and held still.
    QList<TDataSet*> openRecordTables()
    {
        const QList<TDataSet*> tables = {&formdata.Tablemagt, &formdata.Table12, &formdata.Table32,
                                         &formdata.Table33,   &formdata.Table34, &formdata.Table35,
                                         &formdata.Table11};
        for (TDataSet* t : tables) {
            // DisableControls is called once for a table, and the records dialog is expected to
            // undo it: the first test checks ControlsDisabled() after show() and Active() after
            // accept().
            t->Open();
            t->DisableControls();
        }
        return tables;
    }
    // Reads through its own TTable, so an edit still pending in formdata.Tablemagt does not show
    // here. A match means that the value was posted to the file.
    QString storedCompany(const char* field)
    {
        TTable t;
        open(t, "FIRMA.DB");
        return t.FieldByName(field).DisplayText();
    }
    QString saved;
};

} // namespace

TEST_F(PersonnelDialogs, TheRecordsDialogShowsItsPagesInBothLanguages)
{
    // The tables are opened again in both passes, because accept() at the end of a pass closes
    // them. Eng is set before the dialog is built, so the captions are already in that language
    // when they are checked.
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        const QList<TDataSet*> tables = openRecordTables();
        TTabbedRekordsDlg dialog;
        dialog.show();
        // Once the dialog is shown, the hold placed by openRecordTables() must be gone, or the
        // grids would not follow their tables.
        for (TDataSet* t : tables)
            EXPECT_FALSE(t->ControlsDisabled()) << t->Name.toStdString();
        // Pages count from 0, so 4 is the fifth page, "Leave" or "Verlof".
        EXPECT_EQ(dialog.PageControl1->currentIndex(), 4);
        if (eng) {
            EXPECT_EQ(dialog.windowTitle(), "Employee records");
            EXPECT_EQ(tabs(dialog.PageControl1),
                      (QStringList{"Employee", "Utilisation", "Courses", "Promotions", "Leave"}));
            EXPECT_EQ(tabs(dialog.LeaveTabs), (QStringList{"Summary", "Detail"}));
            EXPECT_EQ(titles(dialog.SummaryGrid), (QStringList{"Number", "Surname and initials", "Balance", "Accum",
                                                               "PL", "UL", "ML", "HL", "AWOL", "Avail", "Increment"}));
            EXPECT_EQ(titles(dialog.LeaveGrid), (QStringList{"BDate", "EDate", "Increment", "PL", "UL", "ML", "HL",
                                                             "AWOL", "Reason for leave", "Number"}));
            EXPECT_EQ(dialog.SummaryHeading->text(), "LEAVE SUMMARY");
            EXPECT_EQ(dialog.DoneButton->text(), "Done");
            EXPECT_EQ(dialog.BitBtn2->text(), "Remove");
        } else {
            EXPECT_EQ(dialog.windowTitle(), "Personeel Rekords");
            EXPECT_EQ(tabs(dialog.PageControl1),
                      (QStringList{"Werknemer", "Benutting", "Kursusse", "Bevorderings", "Verlof"}));
            EXPECT_EQ(tabs(dialog.LeaveTabs), (QStringList{"Opsomming", "Detail"}));
            EXPECT_EQ(dialog.DoneButton->text(), "&Voltooi");
            EXPECT_EQ(dialog.BitBtn1->text(), "Verwyder geskiedenis tussen datums hieronder.");
        }
        EXPECT_EQ(titles(dialog.DutyGrid).last(), eng ? "Number" : "Nommer");
        // Stands outside the language branch because this tooltip and the navigator hint below are
        // Afrikaans in both languages.
        EXPECT_EQ(dialog.SpeedButton16->toolTip(), "Verlof syfers soos bereken tussen datums");
        EXPECT_EQ(dialog.EmployeeNavigator->Hint(TDBNavigator::nbFirst), "Eerste inskrywing");
        renderToPng(dialog, eng ? "TTabbedRekordsDlg_english.png" : "TTabbedRekordsDlg.png");
        // The tab is changed before the picture is taken, so that the detail grid is drawn; page 1
        // below does the same for the duties.
        dialog.LeaveTabs->setCurrentIndex(1);
        renderToPng(dialog, eng ? "TTabbedRekordsDlg_detail_english.png" : "TTabbedRekordsDlg_detail.png");
        dialog.PageControl1->setCurrentIndex(1);
        renderToPng(dialog, eng ? "TTabbedRekordsDlg_duties_english.png" : "TTabbedRekordsDlg_duties.png");
        // Accepting the dialog closes the seven tables that openRecordTables() opened before it
        // was built.
        dialog.accept();
        for (TDataSet* t : tables)
            EXPECT_FALSE(t->Active()) << t->Name.toStdString();
    }
}

TEST_F(PersonnelDialogs, TheRecordsDialogsButtonsRunTheirCalculationsAndTheCaptionFollowsTheEmployee)
{
    MainForm()->Eng = false;
    openRecordTables();
    TTabbedRekordsDlg dialog;
    dialog.show();
    // Moving to the second employee and changing the page puts the name in the caption.
    formdata.Table12.Next();
    // QTabWidget signals a change only when the index really differs. The dialog opens on page 4,
    // so going to 0 and later to 1 are both real changes, and the caption is renewed each time.
    dialog.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(dialog.windowTitle(), "Cele B");
    formdata.Table12.First();
    dialog.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(dialog.windowTitle(), "Botha J");

    // "B" totals the leave and ends on the summary page.
    dialog.PageControl1->setCurrentIndex(0);
    // The click starts from page 0, so finding page 4 afterwards shows that the button itself
    // changed the page.
    dialog.SpeedButton17->click();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 4);
    EXPECT_EQ(dialog.LeaveTabs->currentIndex(), 0);
    // Goes back to employee 1 before reading, so the check does not depend on where the
    // calculation left the cursor. The 2 is the BV of the leave row that SetUp adds for 3 to 4
    // June.
    formdata.Table12.First();
    EXPECT_DOUBLE_EQ(formdata.Table12.FieldByName("BV").AsFloat(), 2);

    // The today items write the program's date.
    const sys::FixedClock clock(QDate(2026, 7, 15));
    // With the clock fixed at 15 July 2026, both items must write that date, whatever day the test
    // runs.
    dialog.BeginDateMenu->actions().first()->trigger();
    EXPECT_EQ(dialog.BeginDateMenu->actions().first()->text(), "Begindatum is vandag se datum");
    EXPECT_EQ(dialog.EndDateMenu->actions().first()->text(), "Einddatum is vandag se datum");
    dialog.EndDateMenu->actions().first()->trigger();
    // Both dates are read back from the file. They are equal only if both items posted their own
    // field.
    EXPECT_EQ(storedCompany("BPerDatum"), storedCompany("EPerDatum"));
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BPerDatum").AsDate(), QDate(2026, 7, 15));
    // Compares with the field's display text instead of a written-out date, so the check holds for
    // whatever date format the field uses.
    EXPECT_EQ(dialog.BeginDateEdit->text(), formdata.Tablemagt.FieldByName("BPerDatum").DisplayText());

    // "Verlofaansoek" does nothing.
    dialog.ApplicationButton->click();
    // An empty list means that the click brought up no message.
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

TEST_F(PersonnelDialogs, TheOptionDialogsOnlyRecordTheirChoiceInTheCompanyRecord)
{
    MainForm()->Eng = false;
    openRecordTables();
    TTabbedRekordsDlg dialog;
    dialog.show();
    // "Verlofstaat": a work group, kept by OK, dropped by Cancel.
    for (bool ok : {false, true}) {
        // The callback is set up before the click, because the options dialog appears and is
        // answered while click() is still running. Table4 is open inside the callback and closed
        // again on the line after the click.
        whenShown<TFormWerkspan>([&](TFormWerkspan& options) {
            EXPECT_EQ(options.windowTitle(), "Opsies - Options");
            EXPECT_TRUE(formdata.Table4.Active());
            // Index 1 is the second work group, "Nagskof". It is chosen in both passes, so only
            // the button pressed makes the difference.
            options.WorkGroupBox->Choose(1);
            if (ok)
                renderToPng(options, "TFormWerkspan.png");
            (ok ? options.OkButton : options.CancelButton)->click();
        });
        dialog.StatementButton->click();
        EXPECT_FALSE(formdata.Table4.Active());
        // Cancel is tried first, while the field is still empty. After an OK, "Nagskof" would
        // already be stored and a Cancel that wrongly saved it could not be told apart.
        EXPECT_EQ(storedCompany("BWspan"), ok ? "Nagskof" : "");
    }
    // "Verlofdetail": a range of persons, shown without waiting; its own button does nothing.
    dialog.DetailButton->click();
    // The click returns with the range dialog still open as a child of the records dialog, so it
    // is looked up there. The assertion stops the test before a null pointer is used.
    auto* range = childOfType<TFormVerlofDet>(&dialog);
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->isVisible());
    EXPECT_EQ(range->windowTitle(), "OPSIES VIR DIE UITDRUK VAN VERLOF DETAIL");
    // Indexes 0 and 1 are employees 1 and 2, the source of the "1-2" checked at the end.
    range->FromBox->Choose(0);
    range->ToBox->Choose(1);
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 1); // the dialog's employee stays
    range->DetailButton->click();
    EXPECT_EQ(dialogs.texts(), QStringList{});
    renderToPng(*range, "TFormVerlofDet.png");
    range->CancelButton->click();
    // Qt's deleteLater() only posts an event, and no event loop runs here to deliver it. Sending
    // the deferred deletes by hand makes the closed dialog really go before it is looked for
    // again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(childOfType<TFormVerlofDet>(&dialog), nullptr);
    // Unlike the work group, the range stays recorded although the dialog was left with Cancel.
    EXPECT_EQ(storedCompany("BKlok") + "-" + storedCompany("EKlok"), "1-2");
}

// One activity of 3 times 10 hours, for a position of 20 hours at a rate of 60, yields the totals.
// Rows are added once, before the loop, so the English pass calculates on tables that the first
// pass has already worked through and must reach the same figures.
TEST_F(PersonnelDialogs, ThePlanningDialogOpensItsTablesAndShowsItsTotalsInTheirWidths)
{
    PayrollBuilder(payroll())
        .table("AKTIWIT.DB", {{{"Aktiwiteit", "Aflewer"}, {"Pos", "Drywer"}, {"Dept", "Vervoer"}, {"Hoev", 3.0},
                               {"Tydsduur", 10.0}}})
        .table("POSNAAM.DB", {{{"Posbenaming", "Drywer"}, {"Ure", 20.0}, {"Uurtarief", 60.0}}})
        .table("DEPT.DB", {{{"Departement", "Vervoer"}}});
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        TTabbedBeplanDlg dialog;
        // Building the dialog leaves the tables closed; it is show() that opens them.
        EXPECT_FALSE(formdata.Table11.Active());
        dialog.show();
        for (TDataSet* t : {&formdata.Table11, &formdata.Table10, &formdata.Table9, &formdata.Table12,
                            &formdata.Tablemagt})
            EXPECT_TRUE(t->Active()) << t->Name.toStdString();
        EXPECT_EQ(dialog.windowTitle(), eng ? "Work Force Planning" : "Mannekrag Beplanning");
        const QStringList pages = eng ? QStringList{"Activities", "Job Description", "Departments"}
                                      : QStringList{"Aktiwiteite", "Posbeskrywings", "Departemente"};
        EXPECT_EQ(tabs(dialog.PageControl1), pages);
        EXPECT_EQ(titles(dialog.ActivityGrid).at(3), eng ? "Details" : "Beskrywing");
        EXPECT_EQ(dialog.PosBox->toolTip(), "Kies die \"POS\"");
        EXPECT_FALSE(dialog.SpeedButton2->isVisible());
        EXPECT_FALSE(dialog.SpeedButton6->isVisible());
        dialog.SpeedButton1->click();
        // 3 times 10 hours is 30.0, padded on the left to 8 characters. The spaces are part of
        // what is checked.
        EXPECT_EQ(dialog.HoursTotal->text(), "    30.0");
        EXPECT_EQ(dialog.ActivityGrid->model()->index(0, 7).data().toString(), "100.00");
        dialog.SpeedButton3->click();
        // 30 hours at 20 hours a person is 1.5, which is rounded up to 2 members, and 2 times 20
        // times 60 is 2400. Costs are padded to 12 characters and member counts to 8.
        EXPECT_EQ(dialog.PlannedCostTotal->text(), "     2400.00");
        EXPECT_EQ(dialog.PlannedMembersTotal->text(), "    2.00");
        // The two employees from SetUp are given no position, so the actual figures stay 0.
        EXPECT_EQ(dialog.ActualCostTotal->text(), "        0.00");
        EXPECT_EQ(dialog.ActualMembersTotal->text(), "    0.00");
        // The departments page has to be in front: a widget on a hidden tab page reports
        // isVisible() as false, and the help memo is tested for that below.
        dialog.PageControl1->setCurrentIndex(2);
        dialog.SpeedButton5->click();
        // The department is charged for the hours themselves, 30 times 60, and not for whole
        // members as in the 2400 above.
        EXPECT_EQ(dialog.DeptPlannedTotal->text(), "     1800.00");
        // Only the departments' help has text.
        EXPECT_TRUE(dialog.helpMemos[0]->toPlainText().isEmpty());
        EXPECT_TRUE(dialog.helpMemos[2]->toPlainText().startsWith("DEPARTEMENTE HULPSKERM"));
        childOfType<QPushButton>(&dialog, "DepartmentHelpButton")->click();
        EXPECT_TRUE(dialog.helpMemos[2]->isVisible());
        renderToPng(dialog, eng ? "TTabbedBeplanDlg_departments_english.png" : "TTabbedBeplanDlg_departments.png");
        dialog.PageControl1->setCurrentIndex(1);
        renderToPng(dialog, eng ? "TTabbedBeplanDlg_positions_english.png" : "TTabbedBeplanDlg_positions.png");
        dialog.PageControl1->setCurrentIndex(0);
        renderToPng(dialog, eng ? "TTabbedBeplanDlg_english.png" : "TTabbedBeplanDlg.png");
        // Accepting closes the five tables again, which the loop below confirms and which the next
        // pass expects when it starts.
        dialog.accept();
        EXPECT_EQ(dialogs.texts(), QStringList{});
        for (TDataSet* t : {&formdata.Table11, &formdata.Table10, &formdata.Table9, &formdata.Table12,
                            &formdata.Tablemagt})
            EXPECT_FALSE(t->Active()) << t->Name.toStdString();
    }
}

// The score is the sum of mark times weight, divided by the sum of the weights, and times 10,
// since a full mark is 10. For marks 8 and 6 weighing 3 and 1 that is 30 / 4 = 7.5, or 75. A
// weight total of 0 gives a score of 0.
TEST_F(PersonnelDialogs, TheInterviewScoreIsTheWeightedMarkAsAPercentageInTheCompanyRecord)
{
    const struct
    {
        const char* what;
        // The mark comes first and the weight second, as the binding in the loop takes them apart.
        QList<std::pair<double, double>> marksAndWeights;
        double score;
        const char* weightTotal;
    } cases[] = {
        {"equal weights", {{8, 1}, {6, 1}}, 70, "      2.00"},
        {"the first weighs three times", {{8, 3}, {6, 1}}, 75, "      4.00"},
        {"no questions", {}, 0, "      0.00"},
        {"every weight 0", {{8, 0}, {6, 0}}, 0, "      0.00"},
    };
    MainForm()->Eng = false;
    PayrollBuilder(payroll()).table("POSNAAM.DB", {{{"Posbenaming", "Klerk"}, {"Uurtarief", 50.0}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TTable t;
            // The questions of the previous case are removed first, as they would count in this
            // one. The inner scope ends the table's life before PayrollBuilder writes to the same
            // file.
            open(t, "VRAELYS.DB");
            t.EmptyTable();
        }
        QList<Row> questions;
        for (const auto& [mark, weight] : c.marksAndWeights)
            questions << Row{{"Pos", "Klerk"}, {"Eienskap", "Netheid"}, {"Gewig", weight}, {"Punt", mark}};
        PayrollBuilder(payroll()).table("VRAELYS.DB", questions);
        TOnderhoud dialog;
        // "Klerk" is the only job title, so the dialog stands on it at once and Table2 holds
        // exactly this case's questions.
        EXPECT_EQ(dialog.Table2.RecordCount(), c.marksAndWeights.size());
        // The dialog has opened Tablemagt by now. The edit is deliberately left without a Post:
        // the button below has to store the applicant's name together with the score.
        formdata.Tablemagt.Edit();
        formdata.Tablemagt.FieldByName("Aansoeker").SetAsString(c.what);
        dialog.SpeedButton2->click();
        EXPECT_EQ(dialog.WeightTotal->text(), c.weightTotal);
        TTable company;
        // A second table on the file sees what was posted, not what is still in the edit buffer of
        // Tablemagt.
        open(company, "FIRMA.DB");
        EXPECT_DOUBLE_EQ(company.FieldByName("AansoekerPunt").AsFloat(), c.score);
        EXPECT_EQ(company.FieldByName("Aansoeker").AsString(), c.what);
    }
}

TEST_F(PersonnelDialogs, TheInterviewDialogsOwnTablesAndCaptions)
{
    PayrollBuilder(payroll())
        .table("POSNAAM.DB", {{{"Posbenaming", "Drywer"}, {"Uurtarief", 60.0}},
                              {{"Posbenaming", "Klerk"}, {"Uurtarief", 50.0}}})
        .table("VRAELYS.DB", {{{"Pos", "Klerk"}, {"Eienskap", "Netheid"}, {"Toetsvraag", "Hoe lyk jou lessenaar?"},
                               {"Gewig", 1.0}, {"Punt", 8.0}}});
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        TOnderhoud dialog;
        EXPECT_EQ(dialog.Table1.SessionName(), "Session1_1");
        // Here the constructor already opens the company table; show() is not called until further
        // down.
        EXPECT_TRUE(formdata.Tablemagt.Active());
        EXPECT_EQ(dialog.windowTitle(), eng ? "Interview" : "Onderhoud Voering");
        const QStringList columns = eng ? QStringList{"Quality", "Test Question", "Weight", "Mark", "Comment"}
                                        : QStringList{"Eienskap", "Toetsvraag", "Gewig", "Punt", "Opmerking"};
        EXPECT_EQ(titles(dialog.QuestionGrid), columns);
        EXPECT_EQ(dialog.WeightCaption->text(), eng ? "Weight Total" : "Gewig Totaal");
        // Row 1, column 1 is the rate of "Klerk", shown with two decimals.
        EXPECT_EQ(dialog.PositionGrid->model()->index(1, 1).data().toString(), "50.00");
        // The first job title has no questions; the second shows its own.
        EXPECT_EQ(dialog.Table2.RecordCount(), 0);
        // Moving to "Klerk" in Table1 makes Table2 follow, from no questions to one.
        dialog.Table1.Next();
        EXPECT_EQ(dialog.Table2.RecordCount(), 1);
        // "Vandag se datum" writes today; the next post keeps it.
        const sys::FixedClock clock(QDate(2026, 7, 15));
        dialog.DateMenu->actions().first()->trigger();
        EXPECT_EQ(dialog.DateMenu->actions().first()->text(), "Vandag se datum");
        // The score button posts the company record, and the date set just before must survive
        // that. It is compared both in the file and in the open table.
        dialog.SpeedButton2->click();
        EXPECT_EQ(storedCompany("Verslagdatum"), formdata.Tablemagt.FieldByName("Verslagdatum").DisplayText());
        EXPECT_EQ(formdata.Tablemagt.FieldByName("Verslagdatum").AsDate(), QDate(2026, 7, 15));
        dialog.SpeedButton1->click();
        // The help is switched on before the dialog is shown, but isVisible() can be true only
        // once its window is. So show() has to come before the check.
        dialog.show();
        EXPECT_TRUE(dialog.HelpMemo->isVisible());
        EXPECT_TRUE(dialog.HelpMemo->toPlainText().contains("LET WEL : Vol punte is 10."));
        dialog.SpeedButton1->click();
        renderToPng(dialog, eng ? "TOnderhoud_english.png" : "TOnderhoud.png");
    }
    // Neither pass accepts the dialog, so going out of scope is enough to close the company table.
    EXPECT_FALSE(formdata.Tablemagt.Active());
}
