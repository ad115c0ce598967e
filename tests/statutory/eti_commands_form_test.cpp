/*
 * Drives the ETI form through its buttons and checks the dialogs, the month rows and the history
 * rows that result. The fixture prepares a payroll of two employees before each test but does not
 * calculate, so a test that needs ETI values clicks the calculation first. Expected dialogs are
 * queued with their answers before the click that raises them. The calculation fills ETI_m on the
 * month rows, and the posting commands turn those into history rows, counted against the number
 * before the click.
 */
#include <stdexcept>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "eti_fixture.h"
#include "platform/system/clock.h"
#include "platform/ui/render.h"
#include "statutory/forms/TFormETI.h"
#include "test_dialogs.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Employee 1 qualifies: 25, employed since June 2024, 4 000 in April 2025 over 170 hours.
EtiPayroll::Data commandPayroll()
{
    EtiPayroll::Data data;
    data.periods = monthlyPeriods(2025, 3, 3);
    data.items = {{{"No", 1}, {"ETI", 1}}};
    data.employees = {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Geboortedatum", QDate(2000, 1, 1)}},
                      {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}, {"Geboortedatum", QDate(2000, 1, 1)}}};
    data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2024, 6, 1)}},
                       {{"Nommer", 2}, {"Indiensdatum", QDate(2024, 6, 1)}}};
    // Period 2 is April 2025, so the amounts show up in month 4. Employee 2 has neither pay nor
    // hours, which tests what posting does with an employee without ETI.
    data.history = {{{"Klok", 1}, {"Periode", 2}, {"Rekening", 1}, {"Krediet", 4000}}};
    data.paysheets = {{{"Nommer", 1}, {"Periode", 2}, {"Betaal", "Betaal"}, {"UreGewerk", 170}}};
    return data;
}

class EtiCommandsForm : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The posted history rows carry this user name in Bygewerk.
        MainForm()->SetGebruiker(QStringLiteral("Klerk"));
        p.fd.Table21.Open();
        form.resize(1500, 650);
        form.show();
        // The form receives no state from the test, so the preparation goes into the program-wide
        // one instead of a local EtiState. The working tables have to exist before prepareEtiData
        // runs.
        statutory::eti::EtiState& state = statutory::eti::programState();
        statutory::eti::createWorkingTables(p.fd, state);
        statutory::eti::prepareEtiData(p.fd, state);
    }
    // The main form outlives the fixture, so the name would otherwise carry over into later tests.
    void TearDown() override { MainForm()->SetGebruiker(QString()); }
    int historyRows() { return p.rowCount("TRSAKSIE.DB"); }
    void boxes(const char* fromMonth, const char* toMonth, const char* fromEmployee, const char* toEmployee)
    {
        form.Edit3->setText(fromMonth);
        form.Edit4->setText(toMonth);
        form.Edit5->setText(fromEmployee);
        form.Edit6->setText(toEmployee);
    }
    // Queues a Yes to both questions in the order they appear. Whether "Done" follows is left to
    // the caller, since a failed posting must not show it.
    void bothQuestions()
    {
        dialogs.expect(Kind::Information, "Adjust ETI to the new calculated or edited ETI values for the selected "
                                          "months and selected employees?",
                       Answer::Yes);
        dialogs.expect(Kind::Information, "Final Warning - ETI values will be adjusted according to selection. "
                                          "Are you sure?",
                       Answer::Yes);
    }

    sys::FixedClock clock{QDate(2025, 6, 12)};
    // Members are built in this order and destroyed in reverse: the payroll needs the path of the
    // directory, and the form goes first while the payroll and the dialogs still exist.
    QTemporaryDir dir;
    EtiPayroll p{dir.path(), commandPayroll()};
    TestDialogs dialogs;
    TFormETI form;
};

TEST_F(EtiCommandsForm, EachSwitchEnablesItsRegimeWhileTheFormIsOpen)
{
    // The four arrays run in parallel: the switch at an index enables the regime button at the
    // same index. BitBtn7 has no switch and is available from the start.
    QPushButton* const regimes[] = {form.BitBtn13, form.Button8, form.Button6, form.Button9};
    QPushButton* const switches[] = {form.Button13, form.Button12, form.Button11, form.Button10};
    const char* const captions[] = {"Process ETI ", "ETI Calc R6000 Limit",
                                    "ONLY FOR COVID RELIEF  : Process ETI Apr2020-Jul2020",
                                    "ONLY FOR COVID RELIEF  : Process ETI Aug2021-Nov2021"};
    const char* const switchCaptions[] = {"PREVIOUS YEAR 2021- PROCESS ETI", "THREE YEARS AGO - Enable ETI limit R6000",
                                          "TWO YEARS AGO -Enable Covid Relief ETI",
                                          "PREVIOUS YEAR - Enable  Emergency Covid"};
    EXPECT_TRUE(form.BitBtn7->isEnabled());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(regimes[i]->text(), captions[i]);
        EXPECT_EQ(switches[i]->text(), switchCaptions[i]);
        EXPECT_FALSE(regimes[i]->isEnabled());
        switches[i]->click();
        EXPECT_TRUE(regimes[i]->isEnabled());
        // Only the later buttons are checked, because the earlier ones were enabled by their own
        // switches in previous rounds.
        for (int j = i + 1; j < 4; ++j)
            EXPECT_FALSE(regimes[j]->isEnabled());
    }
    form.PageControl1->setCurrentWidget(form.ProcedurePage);
    renderToPng(form, "TFormETI_procedure_switches.png");
    // Opened while the first form still has all four enabled: the switches act on their own form
    // and leave nothing behind for the next one.
    TFormETI again;
    for (QPushButton* b : {again.BitBtn13, again.Button8, again.Button6, again.Button9})
        EXPECT_FALSE(b->isEnabled());
}

TEST_F(EtiCommandsForm, TheRegimesAskThenCalculateAndEndOnTheMonthRows)
{
    dialogs.expect(Kind::Information, "Determine ETI values ?", Answer::No);
    form.BitBtn7->click();
    // Refusing leaves the field without a value, not at zero, so a posted or shown zero can be
    // told from a month that was never calculated.
    EXPECT_FALSE(p.month(1, 4, "ETI_m").isValid());

    dialogs.expect(Kind::Information, "Determine ETI values ?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn7->click();
    // 4000 lies on the flat part of the April 2025 bands, between 2500 and 5500, and the 170 hours
    // of a full-time employee do not reduce it.
    EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI_m").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(p.month(1, 4, "Gross_m").toDouble(), 4000);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.PersonalPage);
    EXPECT_EQ(p.fd.Table12.FieldByName("Nommer").AsInteger(), 1);
    renderToPng(form, "TFormETI_calculated.png");

    struct Step
    {
        QPushButton* enable;
        QPushButton* run;
        const char* question;
        double april;
    };
    // 4 000 in the first year: 1 000 before 2022, 1 000 - 0.5 x 0 with the R6 000 limit, then the
    // relief on top of the last normal figure.
    const Step steps[] = {
        {form.Button13, form.BitBtn13, "Determine ETI values ?", 1000},
        {form.Button12, form.Button8, "Determine prior 2020 ETI values ?", 1000},
        {form.Button11, form.Button6, "Determine ETI values for April to Jul 2020?", 1750},
        {form.Button10, form.Button9, "Determine ETI values for August 2021 up to Oct 2021?", 1750},
    };
    // The order matters for the last step: April lies outside the August to November window, so
    // its 1750 is the figure left by the step before, not a new result.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.question);
        // Has to come before the run click, since click() does nothing on a disabled button.
        s.enable->click();
        dialogs.expect(Kind::Information, s.question, Answer::Yes);
        dialogs.expect(Kind::Information, "Done", Answer::Ok);
        s.run->click();
        EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI_m").toDouble(), s.april);
        EXPECT_EQ(form.PageControl1->currentWidget(), form.PersonalPage);
    }
}

TEST_F(EtiCommandsForm, ThePostingPanelAndItsCommand)
{
    EXPECT_EQ(form.Edit3->text(), "0");
    EXPECT_EQ(form.Edit4->text(), "0");
    EXPECT_EQ(form.Edit5->text(), "0");
    EXPECT_EQ(form.Edit6->text(), "0");
    EXPECT_TRUE(form.RadioButton1->isChecked());
    EXPECT_EQ(form.RadioButton1->text(), "New month ETI Update");
    EXPECT_EQ(form.RadioButton2->text(), "Correction on ETI");
    EXPECT_EQ(form.BitBtn3->text(), "Post or Adjust  ETI  for employees and months selected above");
    EXPECT_TRUE(form.BitBtn3->font().bold());
    QStringList labels;
    for (const QLabel* l : form.PostPage->findChildren<QLabel*>())
        labels << l->text();
    for (const char* l : {"From Month (1-12) :", "To Month (1-12):", "From Employee :", "To Employee :",
                          "Month 1 = Jan ; 2 = Feb etc"})
        EXPECT_TRUE(labels.contains(l)) << l;
    EXPECT_FALSE(form.Panel6->isVisible());
    EXPECT_EQ(form.ComboBox2->count(), 12);
    form.PageControl1->setCurrentWidget(form.PostPage);
    renderToPng(form, "TFormETI_post.png");

    // The baseline for all the counts below; the refused, empty and failed attempts must leave it
    // unchanged.
    const int was = historyRows();
    // No to either question: nothing.
    dialogs.expect(Kind::Information, "Adjust ETI", Answer::No);
    form.BitBtn3->click();
    dialogs.expect(Kind::Information, "Adjust ETI", Answer::Yes);
    dialogs.expect(Kind::Information, "Final Warning", Answer::No);
    form.BitBtn3->click();
    // The start values select nothing.
    bothQuestions();
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    // With zeros in all boxes the command still runs to its end and reports "Done", only without a
    // row.
    form.BitBtn3->click();
    EXPECT_EQ(historyRows(), was);
    // A box that holds no whole number: the conversion error, nothing written, no "Done".
    boxes("4", "4", "x", "2");
    bothQuestions();
    // The boxes are read after both questions have been answered, so the error comes third and not
    // in place of the first question.
    form.BitBtn3->click();
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(historyRows(), was);

    // April for both employees as a correction.
    dialogs.expect(Kind::Information, "Determine ETI values ?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    // Posting takes its amounts from the month rows, so without this calculation there would be no
    // 1500 to post.
    form.BitBtn7->click();
    boxes("4", "4", "1", "2");
    form.RadioButton2->setChecked(true);
    bothQuestions();
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn3->click();
    // One row for each employee in the range: employee 2 gets one as well, although there was no
    // pay in April.
    EXPECT_EQ(historyRows(), was + 2);
    TTable& h = p.fd.Table21;
    // Rows are added in employee order, so the last is employee 2 and the one before it employee
    // 1.
    h.Last();
    EXPECT_EQ(h.FieldByName("Klok").AsInteger(), 2);
    h.Prior();
    EXPECT_EQ(h.FieldByName("Klok").AsInteger(), 1);
    // The box held month 4, but history is kept by period number, and April is period 2.
    EXPECT_EQ(h.FieldByName("Periode").AsInteger(), 2);
    // Pay is booked as a credit on this payroll, the ETI as a debit.
    EXPECT_DOUBLE_EQ(h.FieldByName("Debiet").AsFloat(), 1500);
    EXPECT_EQ(h.FieldByName("Verwysing").AsString(), "Correction");
    EXPECT_EQ(h.FieldByName("Beskrywing").AsString(), "ETI correction");
    EXPECT_EQ(h.FieldByName("Bygewerk").AsString(), "Klerk");
}

TEST_F(EtiCommandsForm, AnEngineErrorIsShownAndNoDone)
{
    const int was = historyRows();
    // Makes the first attempt to post a history row fail, standing in for an error from the
    // database engine. The message has to reach the user word for word.
    p.fd.Table21.BeforePost = [](TDataSet&) { throw std::runtime_error("Record locked by another user"); };
    boxes("3", "5", "1", "2");
    bothQuestions();
    form.BitBtn3->click();
    // Removed before the checks so that nothing later in the fixture's life runs into the
    // exception.
    p.fd.Table21.BeforePost = nullptr;
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Record locked by another user"});
    EXPECT_EQ(historyRows(), was);
}

TEST_F(EtiCommandsForm, TheHiddenMonthPosting)
{
    // The table has to be written before the opens below. It lists employee 1 only.
    PayrollBuilder(dir.path()).table("BSTAAT.DB", {{{"Nommer", 1}, {"Betaal", "Betaal"}}});
    p.fd.Table16.Open();
    p.fd.Table_ETI.Open();
    dialogs.expect(Kind::Information, "Determine ETI values ?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn7->click();
    const int was = historyRows();
    dialogs.expect(Kind::Information, "Post ETI values for the SELECTED MONTH?", Answer::No);
    // The button can be clicked without showing its panel, because click() asks only whether the
    // button is enabled.
    form.BitBtn14->click();
    form.ComboBox2->setCurrentText("4");
    dialogs.expect(Kind::Information, "Post ETI values for the SELECTED MONTH?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn14->click();
    // One row, not two: employee 2 is in the payroll but not in BSTAAT.DB.
    EXPECT_EQ(historyRows(), was + 1);
    EXPECT_FALSE(form.Panel6->isVisible());
}

} // namespace
