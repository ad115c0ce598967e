/*
 * Clicks the buttons of the clock report forms and checks both what appears and what is stored:
 * the week table, the company record, the PDF and the history file. SetUp builds the payroll
 * tables before the forms use them, and each test makes its form on the shared formdata. Windows
 * that open during a click are handled by whenShown callbacks and questions by answers queued in
 * dialogs, so both must be in place before the click that needs them.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "clock/forms/TForm5000A.h"
#include "clock/forms/TForm5000B.h"
#include "clock/forms/TFormAttendanceOptions.h"
#include "clock_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "when_shown.h"

namespace {

class ClockReportForms : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        ClockPayroll::SetUp();
        // The company record starts with March 2023 while period 1 lies in July 2026, so a date in
        // a result tells which of the two was used. "Old row" marks week table content that a new
        // fill must remove.
        PayrollBuilder(payroll())
            .table("FIRMA.DB", {{{"Periode", 1},
                                 {"FirmaNaam", "Plaas Boerdery"},
                                 {"BPerDatum", QDate(2023, 3, 1)},
                                 {"EPerDatum", QDate(2023, 3, 31)}}})
            .table("PERIODES.DB",
                   {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 7, 1)}, {"Einddatum", QDate(2026, 7, 28)}}})
            .table("Name.DB", {{{"No", 99}, {"Naam", "Old row"}}});
        formdata.Table27.Open();
    }
    clocks::ClockFolders folders() const { return {programFolder(), payroll()}; }
    QString weekTable() const { return dump(payroll(), QStringLiteral("name.db")); }
    // Rewrites the whole Tools.ini, so the last call alone decides the command.
    void spreadsheetProgram(const QString& command)
    {
        QFile f(QDir(programFolder()).filePath("Tools.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Spreadsheet]\r\nProgram=" + command.toUtf8() + "\r\n");
    }
    TestDialogs dialogs;
};

TEST_F(ClockReportForms, FirstFormPrintFillsTheWeekTableAndPreviewsTheSheet)
{
    TForm5000A form(formdata, dialogs, folders());
    form.ComboBox2->setCurrentIndex(1);
    QStringList texts;
    // The callback runs while click() below is still in progress, so texts is filled by the time
    // click() returns.
    whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& p) {
        texts = p.document().texts(0);
        p.resize(1100, 800);
        renderToPng(p, "clock_week_sheet.png");
        p.close();
    });
    form.Print->click();
    // 1 July 2026 is the calendar's "1W": week 2 runs from 8 to 14 July, Wednesday first.
    for (const char* t : {"REPORT : WORKING HOURS CLOCKED", "Plaas Boerdery", "2026/07/08", "2026/07/14",
                          "All workgroups", "Wed", "Tue", "Werker 8"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    EXPECT_EQ(texts.indexOf("Wed") < texts.indexOf("Thu"), true);
    const QString table = weekTable();
    EXPECT_FALSE(table.contains("Old row"));
    EXPECT_TRUE(table.contains("Werker 9")) << table.toStdString();
    form.reject();
}

TEST_F(ClockReportForms, SecondFormPrintAsksForThePrinterAndShowsNothing)
{
    TForm5000B form(formdata, dialogs, folders());
    const QString before = weekTable();
    // The printer question comes before the fill, so declining it leaves the old week table in
    // place.
    dialogs.expectPrint("", false);
    form.Print->click();
    EXPECT_EQ(weekTable(), before);
    dialogs.expectPrint("", true);
    form.Print->click();
    // The accepted print fills the table without leaving a modal window, such as a preview, open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString after = weekTable();
    EXPECT_FALSE(after.contains("Old row"));
    EXPECT_TRUE(after.contains("Werker 7")) << after.toStdString();
    form.reject();
}

TEST_F(ClockReportForms, DetailPreviewsTheStoredRangeAndLeavesThePaysheetUnfiltered)
{
    TForm5000A form(formdata, dialogs, folders());
    // Employee 8 is the only one in this work group, so the first and the last entry of the lookup
    // lists are the same person.
    formdata.Table16.SetFilter("Werkspan = 'B'");
    formdata.Table16.SetFiltered(true);
    whenShown<TFormAttendanceOptions>([&](TFormAttendanceOptions& o) {
        o.DBLookupComboBox1->Choose(0); // the list: the paysheet as filtered (8 only) or not
        o.DBLookupComboBox2->Choose(o.DBLookupComboBox2->listDataModel().rowCount() - 1);
        QStringList texts;
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& p) {
            const QStringList t = p.document().texts(0);
            EXPECT_TRUE(t.contains("REPORT -  CLOCK TIMES :"));
            // One employee in the range means one block, with four IN texts and one Holiday.
            EXPECT_EQ(t.count("IN"), 4 * t.count("Holiday"));
            EXPECT_EQ(t.count("Holiday"), 1);
            EXPECT_TRUE(t.contains("Werker 8"));
            EXPECT_FALSE(t.contains("Werker 7"));
            p.resize(1100, 800);
            renderToPng(p, "clock_times_preview.png");
            p.close();
        });
        o.close(); // the close box, not OK
    });
    form.BitBtn12->click();
    // The click removes the caller's filter and leaves no range filter behind: all three employees
    // are listed again.
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_TRUE(formdata.Table16.Filter().isEmpty());
    EXPECT_EQ(formdata.Table16.RecordCount(), 3);
    // Reads the range back from the company record, which shows that it was stored although the
    // options window was closed without OK.
    TTable firma;
    firma.SetDatabaseName(payroll());
    firma.SetTableName("FIRMA.DB");
    firma.Open();
    // The list held the filtered paysheet: employee 8 alone.
    EXPECT_EQ(firma.FieldByName("BKlok").AsInteger(), 8);
    EXPECT_EQ(firma.FieldByName("EKlok").AsInteger(), 8);
    form.reject();
}

TEST_F(ClockReportForms, SaveClockEditsAsksThenWritesThePdfAndSaysDone)
{
    TForm5000A form(formdata, dialogs, folders());
    // The form dated the company record from the period when it was made.
    const QString pdf = QDir(payroll()).filePath("PDFKlokDetail/Clk_20260701_20260728.pdf");
    dialogs.expect(Dialogs::Kind::Confirmation, "Save Clock Detail?", Dialogs::Answer::No);
    form.Button7->click();
    EXPECT_FALSE(QFile::exists(pdf));
    dialogs.expect(Dialogs::Kind::Confirmation, "Save Clock Detail?", Dialogs::Answer::Yes);
    form.Button7->click();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information), QStringList{"Done"});

    // A folder that cannot be made (a file has its name): the error, and no second "Done".
    ASSERT_TRUE(QFile::remove(pdf));
    ASSERT_TRUE(QDir(payroll()).rmdir("PDFKlokDetail"));
    QFile block(QDir(payroll()).filePath("PDFKlokDetail"));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    dialogs.expect(Dialogs::Kind::Confirmation, "Save Clock Detail?", Dialogs::Answer::Yes);
    form.Button7->click();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    // The dialogs keep earlier messages; this one "Done" is from the save that succeeded.
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information), QStringList{"Done"});
    form.reject();
}

TEST_F(ClockReportForms, HistoryExportRemovesTheFilterOnlyWhenTheFileWasOpened)
{
    // The failing opener goes first because dialogs collects over both passes: its single error is
    // still the total after the second pass, which must add none.
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "opener runs" : "opener missing");
        // "true" is the standard command that ends at once with success, so it can be started
        // without opening a window.
        spreadsheetProgram(opens ? "true" : "no-such-spreadsheet-program");
        TForm5000A form(formdata, dialogs, folders());
        form.Tablekdata.SetFilter("Magneetnr = '7'");
        form.Tablekdata.SetFiltered(true);
        form.Button1->click();
        EXPECT_TRUE(QFile::exists(QDir(payroll()).filePath("Klok_geskiedenis.csv")));
        // When the start fails the filter stays as the user set it; when it succeeds, both the
        // flag and the text are cleared.
        EXPECT_EQ(form.Tablekdata.Filtered(), !opens);
        EXPECT_EQ(form.Tablekdata.Filter().isEmpty(), opens);
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
        form.reject();
    }
}

} // namespace
