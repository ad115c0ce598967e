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
        closeForClosing(formdata, own);
        PayrollFolderFixture::TearDown();
    }
    DialogTables own;
};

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
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "cp -t \"" + copies + "\"");
    putBytes(QDir(payroll()).filePath("IRP5CertData.csv"), "an earlier export that is longer than this one, by far");

    exportCertificateTotals(formdata, dialogs, payroll(), dir.path());

    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("IRP5CertData.csv")), Expected);
    EXPECT_EQ(dialogs.texts(), QStringList{"Filename: IRP5CertData.csv"});
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(copies + "/IRP5CertData.csv") && !deadline.hasExpired())
        QThread::msleep(10); // the detached program: poll for its result, bounded
    EXPECT_EQ(fileBytes(copies + "/IRP5CertData.csv"), Expected);
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 3);
}

TEST_F(CertificateExport, AProgramThatCannotStartIsReportedAfterTheFileIsWritten)
{
    TIniFile(QDir(dir.path()).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "/no/such/program");
    exportCertificateTotals(formdata, dialogs, payroll(), dir.path());
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("IRP5CertData.csv")), Expected);
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().first().contains("/no/such/program")) << dialogs.texts().first().toStdString();
    EXPECT_EQ(dialogs.texts().last(), "Filename: IRP5CertData.csv");
}

} // namespace
