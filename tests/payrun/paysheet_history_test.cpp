// The paysheet history viewer as the clerk uses it: its filter, the report dates, the summary,
// the export (golden cases in tests/fixtures/paysheet_export/: "rows.csv" of history rows and an
// optional "filter.txt", the expected file written by hand) and every way of closing it.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "csv_rows.h"
#include "data/catalogue.h"
#include "golden.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "payrun/forms/TFormPaysheet.h"
#include "payrun/paysheet_history.h"
#include "platform/report/pdf_export.h"
#include "platform/report/report.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "test_files.h"

using namespace payrun;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

const bool exportCases = golden::registerCases("paysheet_export", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    QTemporaryDir dir;
    const QString payroll = dir.filePath("Plaas");
    QDir().mkpath(payroll);
    catalogue::createTable(payroll, QStringLiteral("BSTAAT1.DB"));
    golden::Files out;
    {
        TFormdata d;
        d.setDatabaseName(payroll);
        d.Table25.Open();
        appendCsvRows(d.Table25, in.at("rows.csv"));
        if (in.count("filter.txt")) {
            d.Table25.SetFilter(QString::fromUtf8(in.at("filter.txt")).trimmed());
            d.Table25.SetFiltered(true);
        }
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, PaysheetExportQuestion, Answer::Yes);
        EXPECT_TRUE(exportPaysheetHistory(d, dialogs, dir.path()));
        EXPECT_TRUE(dialogs.texts(Kind::Information).isEmpty()) << "nothing is shown after the export";
        d.closeAll();
    }
    out[PaysheetExportFile] = fileBytes(QDir(dir.filePath("PAYROLL")).filePath(PaysheetExportFile));
    return out;
});

QString dateOf(TTable& t, const char* field) { return t.FieldByName(QLatin1String(field)).AsDate().toString("yyyy/MM/dd"); }

// Periods 1 (March 2023) and 2 (April 2023), the work groups A and B, and four posted rows:
// period 1 employee 1 (A), period 2 employees 1 (A), 2 (B) and 3 (A, not paid). The company's
// report dates are June 2026 and its current period 1.
class PaysheetHistoryViewer : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        SetFormdata(&formdata);
        ProgramFolder = dir.path();
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 1);
        PayrollBuilder(payroll())
            .table("PERIODES.DB", {{{"Periodenr", 1}, {"Begindatum", QDate(2023, 3, 1)}, {"Einddatum", QDate(2023, 3, 31)}},
                                   {{"Periodenr", 2}, {"Begindatum", QDate(2023, 4, 1)}, {"Einddatum", QDate(2023, 4, 30)}}})
            .table("WSPAN.DB", {{{"Werkspan", "B"}}, {{"Werkspan", "A"}}});
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        firma.FieldByName("FirmaNaam").SetAsString("Plaas Boerdery");
        firma.Post();
        firma.Close();
        TTable history;
        open(history, "BSTAAT1.DB");
        appendCsvRows(history,
                      "Periode,Nommer,Naam,Werkspan,Betaal,Beskr1,Beskr2,Beskr3,Beskr4,Beskr10,Bedr1,Bedr2,Bedr3,"
                      "Bedr10,Totverd,Kontver,Bedrag1,Bedrag2,SDLAmount\n"
                      "1,1,A Adams,A,Betaal,Basic,Overtime,Sunday,Loan,Travel,1000,150.5,,,1150.5,1150.5,10,11.51,11.51\n"
                      "2,1,A Adams,A,Betaal,Wage,Extra hours,Sunday,Loan,Transport,1100,,,25,1125,1100,12,11.25,11.25\n"
                      "2,2,B Botha,B,Betaal,Basic,Overtime,Sunday,Loan,Travel,900,,,,900,900,0,9,9\n"
                      "2,3,C Cele,A,Betaal nie,Basic,Overtime,Sunday,Loan,Travel,800,,40,,840,840,0,8.4,8.4\n");
    }
    void TearDown() override
    {
        form.reset();
        SetFormdata(nullptr);
        PayrollFolderFixture::TearDown();
    }
    TFormPaysheet& showForm()
    {
        form = std::make_unique<TFormPaysheet>();
        form->showReport = [this](const rpt::Document& doc) {
            if (reportFails)
                throw rpt::ReportError(QStringLiteral("The printer went away"));
            reports.push_back(doc);
        };
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    // The rows shown: period|number.
    QStringList shown()
    {
        QStringList out;
        TTable& h = formdata.Table25;
        for (h.First(); !h.Eof(); h.Next())
            out << QStringLiteral("%1|%2").arg(h.FieldByName("Periode").AsInteger()).arg(h.FieldByName("Nommer").AsInteger());
        h.First();
        return out;
    }
    QString reportDates() { return dateOf(formdata.Tablemagt, "BPerDatum") + " - " + dateOf(formdata.Tablemagt, "EPerDatum"); }
    // The company record as another reader finds it in the file.
    QString storedDates()
    {
        TTable firma;
        open(firma, "FIRMA.DB");
        return dateOf(firma, "BPerDatum") + " - " + dateOf(firma, "EPerDatum");
    }
    void choosePeriod(TFormPaysheet& f, int row) { f.DBLookupComboBox1->Choose(row); }
    void chooseGroup(TFormPaysheet& f, int row) { f.DBLookupComboBox2->Choose(row); }
    void click(QCheckBox* box) { box->click(); }

    std::unique_ptr<TFormPaysheet> form;
    std::vector<rpt::Document> reports;
    bool reportFails = false;
};

TEST_F(PaysheetHistoryViewer, TheGridShowsEveryFieldReadOnlyUntilEdit)
{
    TFormPaysheet& f = showForm();
    EXPECT_EQ(f.windowTitle(), "Paysheet History");
    ASSERT_EQ(f.DBGrid1->ColumnCount(), 222);
    QStringList first, last;
    for (int i = 0; i < 24; ++i)
        first << f.DBGrid1->Columns()[i].FieldName;
    for (int i = 218; i < 222; ++i)
        last << f.DBGrid1->Columns()[i].FieldName;
    EXPECT_EQ(first, QStringList({"Periode", "Nommer", "Naam", "Werkspan", "Betaal", "UreGewerk", "Totverd", "Kontver",
                                  "Totaft", "Netto", "Nkleing", "Betaalmetode", "Bedr1", "Bedr2", "Bedr3", "Bedr4",
                                  "Bedr5", "Bedr6", "Bedr7", "Bedr8", "Bedr9", "Bedr10", "Nr", "Taal"}));
    EXPECT_EQ(f.DBGrid1->Columns()[24].FieldName, "Vas1");
    EXPECT_EQ(last, QStringList({"SDLAmount", "SDLCalcTot", "Medcapped", "ETI"}));
    EXPECT_EQ(f.DBGrid1->dataModel().rowCount(), 4);
    EXPECT_EQ(f.CheckBox1->text(), "Period");
    EXPECT_EQ(f.CheckBox2->text(), "Employee");
    EXPECT_EQ(f.CheckBox3->text(), "Workgroup");
    EXPECT_EQ(f.BitBtn1->text(), "\"Betaal\" Only");
    EXPECT_EQ(f.Button2->text(), "Export");
    EXPECT_TRUE(f.Button1->isHidden());
    EXPECT_EQ(f.DBEdit1->text(), "2023/03/01");
    EXPECT_EQ(f.DBEdit2->text(), "2023/04/30");
    renderToPng(f, "paysheet_history.png");

    EXPECT_TRUE(f.DBGrid1->ReadOnly());
    f.Button3->click();
    EXPECT_FALSE(f.DBGrid1->ReadOnly());
}

TEST_F(PaysheetHistoryViewer, TheReportDatesSpanAllPeriodsAtOpeningAndAfterPeriodIsUnticked)
{
    TFormPaysheet& f = showForm();
    EXPECT_EQ(reportDates(), "2023/03/01 - 2023/04/30");
    EXPECT_EQ(storedDates(), "2023/03/01 - 2023/04/30");
    choosePeriod(f, 1);
    click(f.CheckBox1);
    EXPECT_EQ(reportDates(), "2023/04/01 - 2023/04/30");
    EXPECT_EQ(storedDates(), "2023/04/01 - 2023/04/30");
    EXPECT_EQ(shown(), QStringList({"2|1", "2|2", "2|3"}));
    click(f.CheckBox1);
    EXPECT_EQ(reportDates(), "2023/03/01 - 2023/04/30");
    EXPECT_EQ(shown(), QStringList({"1|1", "2|1", "2|2", "2|3"}));
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("BPerDatum").SetAsDate(QDate(2020, 1, 1));
    formdata.Tablemagt.Post();
    f.Button1->click(); // "Datums"
    EXPECT_EQ(reportDates(), "2023/03/01 - 2023/04/30");
}

TEST_F(PaysheetHistoryViewer, PeriodAndWorkgroupShowOnlyTheirRowsAndTheReportNamesTheGroup)
{
    TFormPaysheet& f = showForm();
    choosePeriod(f, 1);
    chooseGroup(f, 0);
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BWspan").AsString(), "A");
    click(f.CheckBox1);
    click(f.CheckBox3);
    EXPECT_EQ(shown(), QStringList({"2|1", "2|3"}));
    f.BitBtn1->click();
    ASSERT_EQ(reports.size(), 1u);
    const QStringList texts = reports[0].texts(0);
    EXPECT_TRUE(texts.contains("Workgroup : A")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("2023/04/01"));
    // A new choice counts only from the next click on a box.
    chooseGroup(f, 1);
    EXPECT_EQ(shown(), QStringList({"2|1", "2|3"}));
    click(f.CheckBox2); // "Employee" with an empty number
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"'' is not a valid integer value"});
    EXPECT_EQ(shown(), QStringList({"2|1", "2|3"}));
    f.Edit1->setText("2");
    click(f.CheckBox2);
    click(f.CheckBox2);
    EXPECT_EQ(shown(), QStringList({"2|2"}));
    click(f.CheckBox3);
    f.BitBtn1->click();
    ASSERT_EQ(reports.size(), 2u);
    for (const QString& t : reports[1].texts(0))
        EXPECT_FALSE(t.startsWith("Workgroup")) << t.toStdString();
}

TEST_F(PaysheetHistoryViewer, APeriodWithoutARowLeavesTheDatesAndANumberNotWholeIsReported)
{
    TFormPaysheet& f = showForm();
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("BPeriode").SetAsInteger(7);
    formdata.Tablemagt.Post();
    click(f.CheckBox1);
    EXPECT_EQ(reportDates(), "2023/03/01 - 2023/04/30");
    EXPECT_TRUE(shown().isEmpty());
    click(f.CheckBox1);

    f.Edit1->setText("12a");
    click(f.CheckBox2);
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"'12a' is not a valid integer value"});
    EXPECT_EQ(shown().size(), 4);
    f.Edit1->setText(" 1");
    click(f.CheckBox3);
    click(f.CheckBox3);
    EXPECT_EQ(shown(), QStringList({"1|1", "2|1"}));
}

TEST_F(PaysheetHistoryViewer, EveryWayOfClosingPutsTheDatesBackAndRemovesTheFilter)
{
    const std::function<void(TFormPaysheet&)> ways[] = {
        [](TFormPaysheet& f) { f.BitBtn2->click(); },
        [](TFormPaysheet& f) { f.reject(); },
        [](TFormPaysheet& f) { f.close(); },
        [this](TFormPaysheet& f) {
            reportFails = true;
            f.BitBtn1->click();
            EXPECT_EQ(dialogs.texts(Kind::Error).last(), "The printer went away");
            f.BitBtn2->click();
        },
        [this](TFormPaysheet&) { form.reset(); },
    };
    int way = 0;
    for (const auto& close : ways) {
        SCOPED_TRACE(way++);
        reportFails = false;
        TFormPaysheet& f = showForm();
        choosePeriod(f, 1);
        click(f.CheckBox1);
        f.Edit1->setText("1");
        click(f.CheckBox2);
        EXPECT_EQ(shown(), QStringList({"2|1"}));
        EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 2);
        chooseGroup(f, way % 2); // chosen, no box clicked since
        close(f);
        EXPECT_EQ(reportDates(), "2026/06/01 - 2026/06/30");
        EXPECT_EQ(storedDates(), "2026/06/01 - 2026/06/30");
        EXPECT_FALSE(formdata.Table25.Filtered());
        EXPECT_EQ(formdata.Table25.RecordCount(), 4);
        EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 1);
        if (form) {
            EXPECT_FALSE(form->CheckBox1->isChecked());
            EXPECT_FALSE(form->CheckBox2->isChecked());
        }
        form.reset();
        EXPECT_EQ(storedDates(), "2026/06/01 - 2026/06/30");
        TTable firma;
        open(firma, "FIRMA.DB");
        EXPECT_EQ(firma.FieldByName("BPeriode").AsInteger(), 2) << "the last choices stay";
        EXPECT_EQ(firma.FieldByName("BWspan").AsString(), way % 2 ? "B" : "A");
    }
}

TEST_F(PaysheetHistoryViewer, TheSummaryTakesItsHeadsFromTheFirstRowShownAndSumsTheRows)
{
    showForm();
    const rpt::Document doc = earningsSummary(formdata, QString());
    QDir().mkpath(VL_ARTIFACTS);
    rpt::writePdf(doc, QStringLiteral(VL_ARTIFACTS "/paysheet_history_summary.pdf")); // for a reviewer
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.texts(0);
    for (const char* t : {"REPORT : SUMMARY EARNINGS", "Plaas Boerdery", "Period Nr :", "2023/03/01", "To",
                          "2023/04/30", "Page : 1", "Totals", "Nagtarief", "Crates", "Cash Portion"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    // The heads: the first row's descriptions, "OT2" in line 3's place; the last head of the
    // totals band is line 10's description too.
    const qsizetype nr = texts.indexOf("Nr");
    ASSERT_GE(nr, 0);
    EXPECT_EQ(texts.mid(nr, 9),
              QStringList({"Nr", "Name", "Basic", "Overtime", "OT2", "Loan", "Travel", "Gross", "Cash Portion"}));
    EXPECT_FALSE(texts.contains("Sunday"));
    EXPECT_FALSE(texts.contains("Wage"));
    EXPECT_EQ(doc.find("Travel").size(), 2u);
    ASSERT_EQ(doc.dataRows.size(), 4u);
    EXPECT_EQ(doc.dataRows[1].cells, QStringList({"1", "A Adams", "1,100.00", "", "", "", "", "", "", "", "", "25.00",
                                                  "1,125.00", "1,100.00"}));
    const qsizetype totals = texts.indexOf("Totals");
    EXPECT_EQ(texts.mid(totals + 1, 24),
              QStringList({"Basic", "3,800.00", "Overtime", "150.50", "OT2", "40.00", "Loan", "0.00", "Extra", "0.00",
                           "Bonus", "0.00", "Spray", "0.00", "Nagtarief", "0.00", "Crates", "0.00", "Travel", "25.00",
                           "Gross", "4,015.50", "Cash Portion", "3,990.50"}));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Printed : "); }));
}

TEST_F(PaysheetHistoryViewer, TheExportAsksMakesItsFolderAndWritesTheRowsShown)
{
    TFormPaysheet& f = showForm();
    const QString file = QDir(dir.filePath("PAYROLL")).filePath(PaysheetExportFile);
    dialogs.expect(Kind::Warning, PaysheetExportQuestion, Answer::No);
    f.Button2->click();
    EXPECT_FALSE(QFile::exists(file));

    f.Edit1->setText("2");
    click(f.CheckBox2);
    dialogs.expect(Kind::Warning, PaysheetExportQuestion, Answer::Yes);
    f.Button2->click();
    EXPECT_EQ(fileBytes(file), "EXPORT DATA FROM VELDER LONE\r\nPeriod,Number,Name,Surname,Gross,UIF,PAYE,SDL\r\n"
                               "2,2,B Botha,B Botha,    900.00,      9.00,      0.00,      9.00\r\n");

    // A file the folder's place holds: the folder cannot be made and the export says so.
    QFile::remove(file);
    QDir(dir.filePath("PAYROLL")).removeRecursively();
    putBytes(dir.filePath("PAYROLL"), "a file");
    dialogs.expect(Kind::Warning, PaysheetExportQuestion, Answer::Yes);
    f.Button2->click();
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error).first().contains("PAYROLL")) << dialogs.texts(Kind::Error).first().toStdString();
}

} // namespace
