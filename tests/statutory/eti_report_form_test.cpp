/*
 * Drives the ETI form through its buttons, with a scripted set of dialog answers, and checks what
 * reaches the memo, the report table and the exported files. A temporary payroll with one
 * qualifying employee feeds the tests. The report must be built before it can be printed or
 * exported, and the summary must be made before the printed heading shows the payroll's own year.
 * Expected dialogs are queued before the click that raises them.
 */
#include <optional>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "data/globals.h"
#include "eti_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "platform/ui/render.h"
#include "statutory/eti_reports.h"
#include "statutory/forms/TFormETI.h"
#include "test_dialogs.h"
#include "test_files.h"
#include "when_shown.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// April 2022's ETI of 1500 posted for Botha, who worked no hours that the paysheets show.
EtiPayroll::Data reportPayroll()
{
    EtiPayroll::Data data;
    data.periods = monthlyPeriods(2022, 2, 2);
    data.items = {{{"No", 1}, {"Beskrywing", "Salaris"}, {"ETI", 1}}};
    // Dlamini has neither employment nor history, so the report is expected to hold Botha's row
    // alone. Botha has no birth date, which leaves that CSV field empty.
    data.employees = {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"ID nommer", "9001015800085"}},
                      {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}}};
    data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2021, 6, 1)}}};
    // The credit of 4000 on account 1 comes out as Gross and the debit of 1500 on account 24 as
    // ETI.
    data.history = {{{"Klok", 1}, {"Periode", 2}, {"Rekening", 1}, {"Krediet", 4000}},
                    {{"Klok", 1}, {"Periode", 2}, {"Rekening", 24}, {"Debiet", 1500}}};
    return data;
}

class EtiReportForm : public ::testing::Test
{
  protected:
    // The order matters: ETIReport1.db has to exist in the folder before Table_etirep1 is opened.
    // The spreadsheet program is set to "true", a command that exits at once, so an export starts
    // no real program.
    EtiReportForm()
    {
        ProgramFolder = dir.path();
        MainForm()->Eng = true;
        TIniFile(dir.filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");
        PayrollBuilder(dir.filePath("pay")).table("ETIReport1.db");
        p.emplace(dir.filePath("pay"), reportPayroll());
        p->fd.Table_etirep1.Open();
    }
    ~EtiReportForm() override
    {
        // The payroll is destroyed while ProgramFolder still names the test's folder. Both globals
        // are then put back, as they outlive the fixture.
        p.reset();
        ProgramFolder = saved;
        MainForm()->Eng = false;
    }
    // Queues the three dialogs of a full preparation in the order they appear; call it before each
    // BitBtn9 click that is to prepare the data.
    void prepareAnswers()
    {
        dialogs.expect(Kind::Information, "Prepare ETI data from Period based to Monthly based?", Answer::Yes);
        dialogs.expect(Kind::Information, "Create new working tables?", Answer::Yes);
        dialogs.expect(Kind::Information, "Preparation completed", Answer::Ok);
    }
    QString file(const QString& name) const { return QDir(dir.filePath("pay")).filePath(name); }

    // Member initialisers run before the constructor's body, so this keeps the folder from before
    // the test changed it.
    QString saved = ProgramFolder;
    sys::FixedClock clock{QDate(2026, 1, 14)};
    QTemporaryDir dir;
    std::optional<EtiPayroll> p;
    TestDialogs dialogs;
};

TEST_F(EtiReportForm, GenerateShowsTheRowsAndNotesAndTheSecondButtonFollowsThePopup)
{
    TFormETI form;
    form.resize(1500, 700);
    form.show();
    EXPECT_EQ(form.ComboBox1->count(), 12);
    EXPECT_EQ(form.ComboBox1->currentText(), "");
    EXPECT_FALSE(form.Button3->isEnabled());
    EXPECT_EQ(form.Button3->toolTip(), "Prepared but did not post or have any corrections");
    ASSERT_EQ(form.PopupMenu2->actions().size(), 2);
    EXPECT_EQ(form.PopupMenu2->actions()[0]->text(), "EnableReport");
    EXPECT_EQ(form.PopupMenu2->actions()[1]->text(), "DisableReport");

    // BitBtn9 replaces the memo's text, so this note must be gone after the click.
    form.Memo3->setPlainText("an earlier note");
    form.ComboBox1->setCurrentText("4");
    prepareAnswers();
    form.BitBtn9->click();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.ReportPage);
    // Gross is 4000, yet the note appears: with no hours worked there is no rate that could bring
    // the pay to R2000 for 160 hours.
    EXPECT_EQ(form.Memo3->toPlainText(), "Botha J gross is less than R2000");
    EXPECT_EQ(p->rowCount("ETIReport1.db"), 1);
    EXPECT_EQ(p->fd.Table_etirep1.FieldByName("ETI").AsCurrency(), 1500);
    EXPECT_EQ(p->fd.Table_etirep1.FieldByName("HrsWorked").DisplayText(), "0.0");
    EXPECT_EQ(p->fd.Table_etirep1.FieldByName("FullHours").DisplayText(), "0.0");
    renderToPng(form, "TFormETI_report.png");

    // Declining the preparation builds from the month rows as they are.
    dialogs.expect(Kind::Information, "Prepare ETI data from Period based to Monthly based?", Answer::No);
    form.BitBtn9->click();
    EXPECT_EQ(form.Memo3->toPlainText(), "Botha J gross is less than R2000");
    EXPECT_EQ(p->rowCount("ETIReport1.db"), 1);

    form.PopupMenu2->actions()[0]->trigger();
    EXPECT_TRUE(form.Button3->isEnabled());
    // Button3 must leave this page in front, whereas BitBtn9 switches to the report page.
    form.PageControl1->setCurrentWidget(form.PersonalPage);
    form.Button3->click();
    form.Button3->click();
    // Button3 adds its notes to the memo: one line from BitBtn9 and one from each of two clicks
    // make three. The table is still rebuilt, so it keeps one row.
    EXPECT_EQ(form.Memo3->toPlainText(), "Botha J gross is less than R2000\nBotha J gross is less than R2000\n"
                                         "Botha J gross is less than R2000");
    EXPECT_EQ(p->rowCount("ETIReport1.db"), 1);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.PersonalPage);
    form.PopupMenu2->actions()[1]->trigger();
    EXPECT_FALSE(form.Button3->isEnabled());
}

TEST_F(EtiReportForm, PrintExportAndTheQueryWorkbook)
{
    TFormETI form;
    form.resize(1500, 700);
    form.show();

    // Nothing built yet: the workbook has nothing to show.
    form.Button14->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"No information in the table to export"});
    EXPECT_FALSE(QFile::exists(file("ETI DATA QUERY SHEET.xlsx")));

    form.BitBtn8->click();
    EXPECT_EQ(dialogs.texts().last(), "Choose the month number of the report first.");

    form.ComboBox1->setCurrentText("4");
    prepareAnswers();
    form.BitBtn9->click();
    // Until the summary has the month's last period, the label takes today's year.
    EXPECT_EQ(statutory::eti::periodLabel(p->fd, 4), "APRIL 2026");
    // The summary supplies the month's last period, which turns the heading's year from 2026 into
    // 2022.
    dialogs.expect(Kind::Information, "Summarize all employees?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn5->click();

    std::optional<rpt::Document> doc;
    // The handler is set before the click that opens the preview. It copies the document out
    // before closing the window, and an empty doc afterwards means no preview came up.
    whenShown<rpt::PreviewWindow>(
        [&](rpt::PreviewWindow& preview) {
            doc = preview.document();
            preview.resize(1400, 1000);
            renderToPng(preview, "FR_ETIRep.png");
            preview.close();
        },
        3000);
    form.BitBtn8->click();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->texts(0).first(), "ETI REPORT - BASED ON MONTHLY CACULATIONS   Period : APRIL 2022");

    form.Button5->click();
    EXPECT_EQ(dialogs.texts().last(), "Data will be exported to file ETICSV.csv");
    EXPECT_EQ(fileBytes(file("ETICSV.csv")),
              "ETI CSV FILE\r\nNumber,Name,IDNumber,StartDate,BirthDate,Month,Gross,ETI,HrsWorked\r\n"
              "1,Botha J,9001015800085,2021/06/01,,4,4000,1500,0\r\n");

    form.Button14->click();
    EXPECT_EQ(dialogs.texts().last(), "Export Complete");
    EXPECT_FALSE(form.ProgressBar2->isVisible());
    EXPECT_TRUE(QFile::exists(file("ETI DATA QUERY SHEET.xlsx")));

    // A workbook that fails shows its own text and no "Export Complete".
    TTable& rows = p->fd.Table_etirep1;
    rows.Edit();
    // Month 0 makes the otherwise good row fail in the workbook.
    rows.FieldByName("Month").SetAsInteger(0);
    rows.Post();
    const qsizetype shown = dialogs.texts().size();
    form.Button14->click();
    // Exactly one more dialog proves that the error text is not followed by a second message.
    ASSERT_EQ(dialogs.texts().size(), shown + 1);
    EXPECT_EQ(dialogs.texts().last(), "The report row's month 0 is not 1 to 12");
    EXPECT_FALSE(form.ProgressBar2->isVisible());
}

} // namespace
