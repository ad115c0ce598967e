/*
 * Exports the PAYE, UIF and SDL totals of three employees to a CSV file and compares it byte for
 * byte. The fixture stores finished tax lines directly in Tax.db, so no certificate run is needed
 * before exportCertificateTotals. That call writes the file into the payroll folder, starts the
 * program named in Tools.ini with it and then shows the file name. Each test therefore sets the
 * program first: one that copies the file, one that does nothing, or one that does not exist.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "statutory/certificate_export.h"
#include "statutory/returns_dialog.h"
#include "platform/system/locale_settings.h"
#include "spreadsheet_reader.h"
#include "test_files.h"

namespace {

using namespace statutory;

class CertificateExport : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        PayrollBuilder b(payroll());
        // Employee 3 has no tax lines, and the other two names hold a comma and quotation marks,
        // so blank columns and CSV quoting are both exercised.
        b.table("BSTAAT.DB", {{{"Nommer", 3}, {"Naam", "Leeg"}},
                              {{"Nommer", 5}, {"Naam", "Botha, J"}},
                              {{"Nommer", 6}, {"Naam", QString::fromUtf8("Müller \"Piet\"")}}});
        // An early year's certificate of SITE 3060 and PAYE 1940; the other the later form.
        b.table("Tax.db", {{{"Nommer", 5}, {"Kode", "3601"}, {"Bedrag", 60000}},
                           {{"Nommer", 5}, {"Kode", "4101"}, {"Bedrag", 3060}},
                           {{"Nommer", 5}, {"Kode", "4102"}, {"Bedrag", 1940}},
                           {{"Nommer", 5}, {"Kode", "4141"}, {"Bedrag", 297.44}},
                           {{"Nommer", 5}, {"Kode", "4142"}, {"Bedrag", 100.46}},
                           {{"Nommer", 6}, {"Kode", "4102"}, {"Bedrag", 250.5}},
                           {{"Nommer", 6}, {"Kode", "4141"}, {"Bedrag", 100}}});
        openForShowing(formdata, own, dir.path(), payroll());
        employeesFollowPaysheet(formdata);
    }
    void TearDown() override
    {
        // The tables are closed before the base class takes down the payroll they belong to.
        closeForClosing(formdata, own);
        PayrollFolderFixture::TearDown();
    }
    DialogTables own;
};

// The bytes are Latin-1: \xfc is ü, and the escape ends there because l is no hexadecimal digit.
// Codes 4101 and 4102 are added into PAYE, 3060 + 1940 = 5000, and the totals row gives 5000 +
// 250.5 = 5250.5. A code without a line leaves its column blank.
const QByteArray Expected = "IRP5 Certificate Data\r\n"
                            "Number,Name,PAYE,UIF,SDL\r\n"
                            "3,Leeg,,,\r\n"
                            "5,\"Botha, J\",5000,297.44,100.46\r\n"
                            "6,\"M\xfcller \"\"Piet\"\"\",250.5,100,\r\n"
                            "Totale: R,,5250.5,397.44,100.46\r\n";

TEST_F(CertificateExport, WritesTheFileWholeAndOpensIt)
{
    const QString copies = dir.filePath("copies");
    QDir().mkpath(copies);
    // With cp as the spreadsheet, the copy that appears proves that the program was started with
    // the exported file as its argument.
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "cp -t \"" + copies + "\"");
    // The older content is longer than the new, so bytes left behind by an overwrite without
    // truncation would show in the comparison.
    putBytes(QDir(payroll()).filePath("IRP5CertData.csv"), "an earlier export that is longer than this one, by far");

    exportCertificateTotals(formdata, dialogs, payroll(), dir.path());

    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("IRP5CertData.csv")), Expected);
    EXPECT_EQ(dialogs.texts(), QStringList{"Filename: IRP5CertData.csv"});
    // The program runs as a separate process, so its copy may appear only after the export has
    // returned; hence the waiting read.
    EXPECT_EQ(awaitFileBytes(copies + "/IRP5CertData.csv", Expected), Expected);
    // The export walks the employees, yet the cursor must stand on the first one afterwards.
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 3);
}

// The file as a spreadsheet reads it, with the user's decimal point or decimal comma: an amount
// with a comma is quoted, so every row keeps its five columns.
TEST_F(CertificateExport, ASpreadsheetReadsTheColumnsWithEitherDecimalSeparator)
{
    // The command true exits at once without touching the file, which leaves only the text and its
    // parsing to check.
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");
    const struct
    {
        // Used both for formatting the amounts and as the trace label of a failing case.
        char separator;
        QByteArray bytes;
        QList<QStringList> rows;
    } cases[] = {
        {'.', Expected,
         {{"IRP5 Certificate Data"},
          {"Number", "Name", "PAYE", "UIF", "SDL"},
          {"3", "Leeg", "", "", ""},
          {"5", "Botha, J", "5000", "297.44", "100.46"},
          {"6", QString::fromUtf8("Müller \"Piet\""), "250.5", "100", ""},
          {"Totale: R", "", "5250.5", "397.44", "100.46"}}},
        {',',
         "IRP5 Certificate Data\r\n"
         "Number,Name,PAYE,UIF,SDL\r\n"
         "3,Leeg,,,\r\n"
         "5,\"Botha, J\",5000,\"297,44\",\"100,46\"\r\n"
         "6,\"M\xfcller \"\"Piet\"\"\",\"250,5\",100,\r\n"
         "Totale: R,,\"5250,5\",\"397,44\",\"100,46\"\r\n",
         {{"IRP5 Certificate Data"},
          {"Number", "Name", "PAYE", "UIF", "SDL"},
          {"3", "Leeg", "", "", ""},
          {"5", "Botha, J", "5000", "297,44", "100,46"},
          {"6", QString::fromUtf8("Müller \"Piet\""), "250,5", "100", ""},
          {"Totale: R", "", "5250,5", "397,44", "100,46"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator);
        // Declared inside the loop so that the earlier separator comes back at the end of each
        // pass, even after a failure.
        sys::ScopedLocaleSettings keep;
        sys::setDecimalSeparator(QLatin1Char(c.separator));
        exportCertificateTotals(formdata, dialogs, payroll(), dir.path());
        const QString file = QDir(payroll()).filePath("IRP5CertData.csv");
        EXPECT_EQ(fileBytes(file), c.bytes);
        EXPECT_EQ(spreadsheetRows(file), c.rows);
    }
}

TEST_F(CertificateExport, AProgramThatCannotStartIsReportedAfterTheFileIsWritten)
{
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "/no/such/program");
    exportCertificateTotals(formdata, dialogs, payroll(), dir.path());
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("IRP5CertData.csv")), Expected);
    // The failed start must not stop the export: its message comes first and the usual file name
    // still follows.
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().first().contains("/no/such/program")) << dialogs.texts().first().toStdString();
    EXPECT_EQ(dialogs.texts().last(), "Filename: IRP5CertData.csv");
}

} // namespace
