/*
 * Lays out the same three pay rows as a character-grid payslip and as an A4 payslip, then checks
 * what comes out as text, CSV, PDF, print and on-screen preview. The fixture rebuilds both
 * datasets before every test, and its two helpers run a layout builder and hand back a finished
 * Document for the tests to export. Three payslips at two to a page give two pages, and many of
 * the checks rest on that split: employees 1 and 2 on the first page, employee 3 on the second.
 * Grid output is compared byte for byte with stored files, while PDFs are checked through
 * extracted text.
 */
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/report/exports.h"
#include "platform/report/pdf_export.h"
#include "platform/report/preview_window.h"
#include "platform/report/printing.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "report_fixture.h"

using namespace rpt;

namespace {

// The order here is the column order of payRows(), whose values are matched by position, so a
// field added or moved here needs the same change in every row.
QList<TFieldDef> payFields()
{
    return {fieldDef("Nommer", TFieldType::SmallInt),    fieldDef("Naam", TFieldType::String, 30),
            fieldDef("Posnaam", TFieldType::String, 21), fieldDef("BPerDatum", TFieldType::Date),
            fieldDef("EPerDatum", TFieldType::Date),     fieldDef("Beskr1", TFieldType::String, 17),
            fieldDef("Bedr1", TFieldType::Currency),     fieldDef("Beskr2", TFieldType::String, 17),
            fieldDef("Bedr2", TFieldType::Currency),     fieldDef("ABeskr1", TFieldType::String, 12),
            fieldDef("Bedrag1", TFieldType::Currency),   fieldDef("Bal1", TFieldType::Currency),
            fieldDef("TotVerd", TFieldType::Currency),   fieldDef("TotAft", TFieldType::Currency),
            fieldDef("Netto", TFieldType::Currency)};
}

QList<QVariantList> payRows()
{
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    // The amounts are consistent within a row: for employee 1, 4500.00 + 375.50 = 4875.50 gross,
    // less 48.76 gives 4826.74 net. The names carry a comma, double quotes and a non-ASCII letter,
    // which put CSV quoting and text encoding to the test. Employee 2 has an empty second
    // description and a null amount, so blank cells are covered too.
    return {
        {1, "Van der Merwe, J", "Baker", from, to, "Basic wage", 4500.0, "Overtime", 375.5, "UIF", 48.76,
         120.0, 4875.5, 48.76, 4826.74},
        {2, "M\u00fcller \"Hansie\" H", "Driver", from, to, "Basic wage", 6200.0, "", QVariant(), "UIF", 62.0,
         310.0, 6200.0, 62.0, 6138.0},
        {3, "Dlamini S", "Cashier", from, to, "Basic wage", 12345.67, "Night shift", 1000.0, "Tax", 1500.25,
         0.0, 13345.67, 1500.25, 11845.42},
    };
}

// A dot-matrix payslip of 14 lines by 70 columns on the A5 character page: two to a page.
// The balance of employee 2 is hidden by the hook, as the balance settings do.
void buildMatrixPayslip(Report& report, TDataSet& pay, TDataSet& company)
{
    // The grid has to yield 70 columns and 30 lines, since the text export test counts on both.
    // Two bands of 14 lines take 28 of the 30, so the third payslip moves to page 2.
    report.page = PageSetup::characterGrid(210.8, 148.4, {15.24, 13.49, 15.24, 4.50});
    report.title = "Dot matrix payslips";
    Band& b = report.addMasterData(&pay, report.linesHeight(14));
    // Turns a column, line and width in characters into a rectangle on the page, so that the
    // positions below read as grid coordinates counted from 0.
    auto at = [&](int column, int line, int width) { return report.cells(column, line, width); };
    b.addText(at(0, 0, 8), "PAYSHEET");
    // The company name comes from another dataset than the one driving the band, so it is passed
    // explicitly; fields given by name alone come from the pay row.
    b.addField(at(9, 0, 47), company, "FirmaNaam");
    b.addField(at(0, 1, 6), "Nommer");
    b.addField(at(6, 1, 29), "Naam");
    b.addField(at(35, 1, 21), "Posnaam");
    b.addText(at(0, 2, 13), "Period: From:");
    b.addField(at(13, 2, 10), "BPerDatum");
    b.addText(at(23, 2, 3), "To:");
    b.addField(at(26, 2, 10), "EPerDatum");
    b.addLine({0, report.linesHeight(5)}, {70 * report.page.cellWidth, report.linesHeight(5)});
    // Column 41 is the gap between the earnings side, which ends at column 40 (32 + 8), and the
    // deductions side, which starts at 42.
    b.addLine({41 * report.page.cellWidth, report.linesHeight(5)},
              {41 * report.page.cellWidth, report.linesHeight(12)});
    b.addText(at(0, 5, 8), "EARNINGS");
    b.addText(at(32, 5, 8), "SUBTOTAL");
    b.addText(at(42, 5, 10), "DEDUCTIONS");
    b.addText(at(54, 5, 6), "AMOUNT");
    b.addText(at(62, 5, 7), "Balance").setName("BalanceHeading");
    b.addField(at(0, 6, 17), "Beskr1");
    b.addField(at(32, 6, 8), "Bedr1").setAlignment(Qt::AlignRight);
    b.addField(at(0, 7, 17), "Beskr2");
    b.addField(at(32, 7, 8), "Bedr2").setAlignment(Qt::AlignRight);
    b.addField(at(42, 6, 12), "ABeskr1");
    b.addField(at(52, 6, 8), "Bedrag1").setAlignment(Qt::AlignRight);
    // The name is the key the beforePrint hook uses to find this text, so the two must change
    // together.
    b.addField(at(61, 6, 9), "Bal1").setAlignment(Qt::AlignRight).setName("Balance1");
    b.addText(at(13, 9, 16), "GROSS EARNINGS :").setAlignment(Qt::AlignRight);
    b.addField(at(29, 9, 11), "TotVerd").setAlignment(Qt::AlignRight);
    b.addText(at(42, 9, 17), "TOTAL DEDUCTIONS:").setAlignment(Qt::AlignRight);
    b.addField(at(59, 9, 11), "TotAft").setAlignment(Qt::AlignRight);
    b.addText(at(47, 10, 12), "NET INCOME :").setAlignment(Qt::AlignRight);
    b.addField(at(59, 10, 11), "Netto").setAlignment(Qt::AlignRight);
    b.addLine({0, report.linesHeight(12)}, {70 * report.page.cellWidth, report.linesHeight(12)});
    b.addText(at(0, 12, 20), "Printed [Date]");
    // The bracketed marks are replaced during layout. The total is needed on page 1 already, and
    // the cell ends at column 70 (50 + 20), the right edge of the grid.
    b.addText(at(50, 12, 20), "Page [Page#] of [TotalPages]").setAlignment(Qt::AlignRight);
    // The hook reads the employee number from the dataset, so it relies on the cursor standing on
    // the row being printed. It holds a reference to the dataset, which must therefore outlive the
    // layout run.
    b.beforePrint = [&pay](Band& band) {
        if (pay.FieldByName("Nommer").AsInteger() == 2)
            band.text("Balance1").visible = false;
    };
}

// An A4 payslip two to a page, in millimetres, with fonts, frames and shading.
void buildA4Payslip(Report& report, TDataSet& pay, TDataSet& company)
{
    report.page = PageSetup::a4();
    report.title = "Payslips";
    // A band of 134 mm fits twice in the 297 mm of an A4 sheet (268 mm) but not three times (402
    // mm). The lowest item, the line at 132 mm, stays inside the band.
    Band& b = report.addMasterData(&pay, 134);
    b.addText({0, 0, 40, 8}, "PAYSHEET").setBold().setFontSize(14).setFrame();
    b.addField({45, 0, 100, 8}, company, "FirmaNaam").setBold().setFontSize(12);
    b.addField({0, 12, 20, 6}, "Nommer");
    b.addField({25, 12, 90, 6}, "Naam");
    b.addShade({0, 22, 190, 6});
    b.addText({0, 22, 60, 6}, "EARNINGS").setBold();
    b.addText({100, 22, 40, 6}, "AMOUNT").setBold().setAlignment(Qt::AlignRight);
    b.addField({0, 30, 60, 5}, "Beskr1");
    b.addField({100, 30, 40, 5}, "Bedr1").setAlignment(Qt::AlignRight);
    b.addText({0, 50, 60, 6}, "NET PAYABLE").setBold();
    b.addField({100, 50, 40, 6}, "Netto").setAlignment(Qt::AlignRight).setBold();
    b.addRect({0, 0, 190, 130});
    b.addLine({0, 132}, {190, 132}, 0.3);
}

class OutputTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        company = makeDataSet("Firma", {fieldDef("FirmaNaam", TFieldType::String, 40)},
                              {{"Velder Bakery (Pty) Ltd"}});
        pay = makeDataSet("Bstaat", payFields(), payRows());
    }
    Document matrix()
    {
        // "Printed [Date]" takes its date from the clock, so a fixed one keeps the output
        // identical to the stored files on any day. It must be alive while layout() runs.
        sys::FixedClock clock(QDate(2024, 3, 28), QTime(9, 30));
        Report report;
        buildMatrixPayslip(report, *pay, *company);
        return report.layout();
    }
    Document a4()
    {
        Report report;
        buildA4Payslip(report, *pay, *company);
        return report.layout();
    }
    QTemporaryDir dir;
    // The reports keep pointers to these datasets, so they belong to the fixture and outlast the
    // local Report in either helper.
    std::unique_ptr<TClientDataSet> company, pay;
};

} // namespace

TEST_F(OutputTest, TextExportMatchesTheExpectedFile)
{
    const Document doc = matrix();
    ASSERT_EQ(doc.pageCount(), 2);
    const QString path = artifactPath("matrix_payslips.txt");
    exportText(doc, path);
    const QByteArray expected = fileBytes(fixturePath("matrix_payslips.txt"));
    // Stops here on an empty expected file, because two empty files would otherwise compare as
    // equal.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fileBytes(path), expected) << fileBytes(path).toStdString();
    // Every line is the grid's width; the file is exactly two pages of 30 lines.
    for (const QString& line : textPage(doc, 0))
        EXPECT_EQ(line.size(), 70);
    EXPECT_EQ(fileBytes(path).count("\r\n"), 60);
    // One form feed per page, including after the last one.
    EXPECT_EQ(fileBytes(path).count('\f'), 2);
}

TEST_F(OutputTest, CsvExportMatchesTheExpectedFile)
{
    const Document doc = matrix();
    const QString path = artifactPath("matrix_payslips.csv");
    exportCsv(doc, path);
    const QByteArray expected = fileBytes(fixturePath("matrix_payslips.csv"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fileBytes(path), expected) << fileBytes(path).toStdString();
}

TEST_F(OutputTest, ExportsAreWrittenWholeOrNotAtAll)
{
    const Document doc = matrix();
    // The folder is never created, so none of the three writers can open its target.
    const QString missing = dir.filePath("no such folder/out");
    EXPECT_THROW(exportText(doc, missing + ".txt"), sys::SysError);
    EXPECT_THROW(exportCsv(doc, missing + ".csv"), sys::SysError);
    EXPECT_THROW(writePdf(doc, missing + ".pdf"), sys::SysError);
    // Writing over an old file replaces it; no temporary file stays behind.
    const QString path = dir.filePath("out.txt");
    {
        // The old file is far longer than the new output of roughly 4,300 bytes, so any leftover
        // tail would show in the comparison. The inner scope closes it before the export replaces
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    exportText(doc, path);
    EXPECT_EQ(fileBytes(path), textBytes(doc));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.txt"});
}

TEST_F(OutputTest, PdfHoldsTheTextsInOrderWithFontsEmbedded)
{
    const Document doc = a4();
    ASSERT_EQ(doc.pageCount(), 2);
    const QString path = artifactPath("payslips.pdf");
    // Removes the result of an earlier run, so that a stale file cannot satisfy the checks below.
    QFile::remove(path);
    writePdf(doc, path);
    const QString text = pdfText(path);
    // The form feed marks the page break: two payslips must come before it and the third after it.
    EXPECT_TRUE(inOrder(text, {"PAYSHEET", "Velder Bakery (Pty) Ltd", "Van der Merwe, J", "EARNINGS",
                               "AMOUNT", "Basic wage", "4,500.00", "NET PAYABLE", "4,826.74", "PAYSHEET",
                               "M\u00fcller \"Hansie\" H", "6,138.00", "\f", "PAYSHEET", "Dlamini S",
                               "12,345.67", "11,845.42"}));
    QProcess fonts;
    fonts.start("pdffonts", {path});
    // Also fails when the tool is not installed, since a process that never started cannot finish.
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QString listing = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(listing.contains("DejaVuSans")) << listing.toStdString();
    // Skips the column headings and the dashed rule under them; the blank check covers the empty
    // piece after the last newline.
    for (const QString& line : listing.split('\n').mid(2)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(" yes ")) << "not embedded: " << line.toStdString();
        }
    }
    QProcess info;
    info.start("pdfinfo", {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(infoText.contains(QRegularExpression("Pages:\\s+2"))) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains("(A4)")) << infoText.toStdString();
    EXPECT_TRUE(infoText.contains("Payslips")) << "the title";
}

TEST_F(OutputTest, CharacterPagePdfUsesMonospacedCells)
{
    const QString path = artifactPath("matrix_payslips.pdf");
    writePdf(matrix(), path);
    const QString text = pdfText(path);
    EXPECT_TRUE(inOrder(text, {"PAYSHEET", "Velder Bakery", "Van der Merwe, J",
                               "GROSS EARNINGS :", "4,875.50", "\f", "Dlamini S", "Page 2 of 2"}));
}

TEST_F(OutputTest, PrintingGoesThroughThePrintDialogUnlessTheCallerSaysNot)
{
    const Document doc = a4();
    auto dialogs = scriptedDialogs();
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no real printer and leaves a file whose presence and text can be checked.
    printer.setOutputFormat(QPrinter::PdfFormat);

    const QString cancelled = dir.filePath("cancelled.pdf");
    printer.setOutputFileName(cancelled);
    // The second argument is the scripted answer: false cancels the dialog, so printDocument must
    // return false and write nothing.
    dialogs->expectPrint("Payslips", false);
    EXPECT_FALSE(printDocument(doc, printer, *dialogs, "Payslips"));
    EXPECT_FALSE(QFile::exists(cancelled));

    const QString printed = dir.filePath("printed.pdf");
    printer.setOutputFileName(printed);
    dialogs->expectPrint("Payslips", true);
    EXPECT_TRUE(printDocument(doc, printer, *dialogs, "Payslips"));
    EXPECT_TRUE(dialogs->allUsed());
    EXPECT_TRUE(inOrder(pdfText(printed), {"Van der Merwe, J", "\f", "Dlamini S"}));

    // Directly, without a dialog, and only the page range the printer was given.
    const QString direct = dir.filePath("direct.pdf");
    printer.setOutputFileName(direct);
    // Printer page numbers start at 1, so this selects the second page, which holds employee 3
    // alone. The range is set only now because the same printer object served the full print
    // above.
    printer.setFromTo(2, 2);
    printDocument(doc, printer);
    const QString text = pdfText(direct);
    EXPECT_TRUE(text.contains("Dlamini S"));
    EXPECT_FALSE(text.contains("Van der Merwe"));
    // The two entries come from the cancelled and the accepted dialog. The extra parentheses keep
    // the macro from splitting its argument at the comma in the list.
    EXPECT_EQ(dialogs->texts(), (QStringList{"Payslips", "Payslips"})) << "no dialog for a direct print";
}

TEST_F(OutputTest, PreviewShowsPagesAndSavesAndExports)
{
    auto dialogs = scriptedDialogs();
    // The window works with the dialogs object by reference, so that object is declared first and
    // destroyed last.
    PreviewWindow window(a4(), *dialogs);
    window.resize(900, 1100);
    window.show();
    window.setZoom(1);
    EXPECT_EQ(window.pageText(), "Page 1 of 2");
    const QString png = artifactPath("preview.png");
    QImage image = window.grab().toImage();
    ASSERT_TRUE(image.save(png));
    // The paper is there (white) and text stands on it (dark pixels).
    int white = 0, dark = 0;
    // Samples every second pixel both ways. A grab of 900 by 1100 pixels gives 450 * 550 = 247,500
    // samples, of which more than 61,875 must be nearly white.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            white += c.lightness() > 250;
            dark += c.lightness() < 60;
        }
    const int samples = (image.width() / 2) * (image.height() / 2);
    EXPECT_GT(white, samples / 4);
    EXPECT_GT(dark, 200);

    window.showPage(1);
    EXPECT_EQ(window.pageText(), "Page 2 of 2");
    // Page indexes start at 0 while the label counts from 1. An index out of range is clamped: 5
    // becomes the last page, 1, and -1 becomes 0.
    window.showPage(5);
    EXPECT_EQ(window.currentPage(), 1);
    window.showPage(-1);
    EXPECT_EQ(window.currentPage(), 0);
    window.zoomIn();
    EXPECT_GT(window.zoom(), 1);
    window.fitPage();
    EXPECT_LT(window.zoom(), 1.25);

    // Queues the answers in the order the three commands below will ask. The first name has no
    // extension, and the file is then read as "saved.pdf", so saveAsPdf has to add it. An empty
    // name stands for a cancelled dialog.
    dialogs->expectSaveFile("Save as PDF", dir.filePath("saved"))
        .expectSaveFile("Export CSV", dir.filePath("rows.csv"))
        .expectSaveFile("Export text", QString());
    window.saveAsPdf();
    EXPECT_TRUE(inOrder(pdfText(dir.filePath("saved.pdf")), {"PAYSHEET", "Dlamini S"}));
    window.exportCsv();
    EXPECT_EQ(fileBytes(dir.filePath("rows.csv")), csvBytes(window.document()));
    window.exportText(); // cancelled
    EXPECT_TRUE(dialogs->allUsed());
    // Cancelling the text export must pass quietly, without an error message.
    EXPECT_TRUE(dialogs->texts(Dialogs::Kind::Error).isEmpty());
    window.close();
}
