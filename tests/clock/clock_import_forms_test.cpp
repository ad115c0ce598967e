#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "clock/forms/TForm5000A.h"
#include "clock/forms/TForm5000B.h"
#include "clock_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"

namespace {

class ClockImportForms : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        ClockPayroll::SetUp();
        PayrollBuilder(payroll())
            .table("FIRMA.DB", {{{"Periode", 1}, {"BPerDatum", QDate(2026, 5, 1)}, {"EPerDatum", QDate(2026, 5, 31)}}})
            .table("PERIODES.DB",
                   {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 7, 1)}, {"Einddatum", QDate(2026, 7, 31)}}});
        TIniFile(QDir(programFolder()).filePath("klok.ini")).WriteInteger("COUNTER", "TELLER", 6);
        goToEmployee(8);
        formdata.Table16.Edit();
        formdata.Table16.FieldByName("Magneetnr").SetAsString("101");
        formdata.Table16.Post();
        QFile f(terminalFile());
        f.open(QIODevice::WriteOnly);
        f.write("  101 2023-03-04 06:08:52   1\r\nCH\r\n  102 2023-03-04 17:01:00   0\r\n");
    }
    clocks::ClockFolders folders() const { return {programFolder(), payroll()}; }
    QString terminalFile() const { return dir.filePath("1_attlog.dat"); }
    QString teller() const
    {
        return TIniFile(QDir(programFolder()).filePath("klok.ini")).ReadString("COUNTER", "TELLER", "<none>");
    }
    QStringList clockRows(TTable& data)
    {
        QStringList rows;
        for (data.First(); !data.Eof(); data.Next())
            rows << data.FieldByName("Magneetnr").AsString() + ' ' + data.FieldByName("Status").AsString() + ' ' +
                        data.FieldByName("Naam").AsString();
        return rows;
    }
    bool copyExists(const char* name) const { return QFile::exists(QDir(programFolder()).filePath(name)); }

    TestDialogs dialogs;
    sys::FixedClock today{QDate(2023, 3, 4)};
};

TEST_F(ClockImportForms, ADownloadFromTheImportMenuCopiesImportsAndFillsNames)
{
    dialogs.expectOpenFile("Get 5000A Datafile", terminalFile());
    dialogs.expect(Dialogs::Kind::Information, "Fill in the names?", Dialogs::Answer::Yes);
    {
        TForm5000A form(formdata, dialogs, folders());
        form.show();
        EXPECT_EQ(form.Edit3->text(), "6");
        QStringList menu;
        for (QAction* a : form.PopupMenu4->actions())
            menu << (a->isSeparator() ? "-" : a->text());
        EXPECT_EQ(menu, (QStringList{"5000A : Download from flashdrive", "5000A : Download 2", "5000A : Download 3", "-",
                                     "Mobile Download", "Mobile Import", "-",
                                     "Load clockdata from harddisk, that is any data previously downloaded from "
                                     "flashdrive",
                                     "CSV Import", "Import FA7000", "Import FA7000 Update", "Download Coin system"}));
        form.PopupMenu4->actions().first()->trigger();
        EXPECT_EQ(form.Edit3->text(), "7");
        EXPECT_EQ(clockRows(form.Tablekdata), (QStringList{"101 OUT Werker 8", "102 IN ", "7  "}));
        form.PageControl1->setCurrentIndex(1);
        form.Resetthecounter1Click();
        EXPECT_FALSE(renderToPng(form, "TForm5000A_import.png").isEmpty());
        form.reject();
    }
    EXPECT_TRUE(copyExists("202334_7.dat"));
    EXPECT_EQ(teller(), "7");
    EXPECT_TRUE(dialogs.allUsed()) << dialogs.unused().join('\n').toStdString();
}

TEST_F(ClockImportForms, ACancelledDialogWritesNothingAndStillAsksForNames)
{
    dialogs.expectOpenFile("Get 5000A Datafile", "");
    dialogs.expect(Dialogs::Kind::Information, "Fill in the names?", Dialogs::Answer::No);
    dialogs.expectOpenFile("Get Backup Datafile", "");
    dialogs.expect(Dialogs::Kind::Information, "Fill in the names?", Dialogs::Answer::No);
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    form.BitBtn15Click();
    form.BitBtn11Click();
    EXPECT_EQ(form.Edit3->text(), "6");
    EXPECT_EQ(clockRows(form.Tablekdata), QStringList{"7  "});
    EXPECT_TRUE(QDir(programFolder()).entryList({"*_*.dat"}).isEmpty());
    EXPECT_TRUE(dialogs.allUsed()) << dialogs.unused().join('\n').toStdString();
    form.reject();
}

TEST_F(ClockImportForms, ARefusedFileAsksNoNamesAndKeepsTheCounter)
{
    QFile f(terminalFile());
    f.open(QIODevice::WriteOnly);
    f.write("  101 2023-13-04 06:08:52   1\r\n");
    f.close();
    dialogs.expectOpenFile("Get 5000A Datafile", terminalFile());
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    form.BitBtn16Click(); // layout 3 reads the month at 16-17
    EXPECT_EQ(form.Edit3->text(), "6");
    EXPECT_FALSE(dialogs.texts().join('\n').contains("Fill in the names?"));
    EXPECT_EQ(clockRows(form.Tablekdata), QStringList{"7  "});
    form.reject();
}

TEST_F(ClockImportForms, TheCounterResetAsksAndOnlyYesSetsOne)
{
    dialogs.expect(Dialogs::Kind::Information, "Reset the backup counter?", Dialogs::Answer::No);
    dialogs.expect(Dialogs::Kind::Information, "Reset the backup counter?", Dialogs::Answer::Yes);
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    EXPECT_TRUE(form.BitBtn8->isHidden());
    EXPECT_EQ(form.BitBtn8->toolTip(), "Reset only once a year");
    form.Resetthecounter1Click();
    EXPECT_FALSE(form.BitBtn8->isHidden());
    form.BitBtn8Click();
    EXPECT_EQ(form.Edit3->text(), "6");
    EXPECT_EQ(form.Counter, 6);
    form.BitBtn8Click();
    EXPECT_EQ(form.Edit3->text(), "1");
    form.reject();
    EXPECT_EQ(teller(), "1");
}

TEST_F(ClockImportForms, TheSecondFormReadsEveryLineAndSharesTheCounter)
{
    QFile f(terminalFile());
    f.open(QIODevice::WriteOnly);
    f.write("CH  7 2023-03-04 06:08:52   0\r\n  101 2023-03-04 06:09:00   1\r\n");
    f.close();
    dialogs.expectOpenFile("Get 5000A Datafile", terminalFile());
    dialogs.expect(Dialogs::Kind::Information, "Fill in the names?", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "Reset the backup counter?", Dialogs::Answer::Yes);
    {
        TForm5000B form(formdata, dialogs, folders());
        form.show();
        form.BitBtn1Click();
        EXPECT_EQ(form.Edit3->text(), "7");
        EXPECT_EQ(clockRows(form.Tablekdata), (QStringList{"CH  7 IN ", "101 OUT Werker 8", "7  "}));
        form.Resetthecounter1Click();
        EXPECT_FALSE(renderToPng(form, "TForm5000B_import.png").isEmpty());
        form.BitBtn8Click();
        EXPECT_EQ(form.Edit3->text(), "1");
        form.reject();
    }
    QFile copy(QDir(programFolder()).filePath("202334_7.dat"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "CH  7 2023-03-04 06:08:52   0\r\n  101 2023-03-04 06:09:00   1\r\n");
    EXPECT_EQ(teller(), "1");
    EXPECT_TRUE(dialogs.allUsed()) << dialogs.unused().join('\n').toStdString();
}

} // namespace
