/*
 * Drives the print options dialog against a temporary payroll and checks the three places it
 * writes to: the options record handed to the caller, the VERWERK.INI file and the company record.
 * Opening the dialog loads some settings from the file and empties the options record. Accepting
 * fills that record, while closing by the box leaves it empty but still saves the settings and the
 * company record. The tests share one data module, made current in SetUp and closed in TearDown.
 */
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "output/forms/TBSOpsies.h"
#include "output/print_options.h"
#include "payroll_builder.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"
#include "test_files.h"
#include "when_shown.h"

namespace {

// A payroll in its period 3 of 1 to 31 March 2026, whose company record holds other dates.
class PrintOptions : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The company dates are in January while period 3 runs through March, so a test can tell
        // whether the dialog replaced them.
        PayrollBuilder(dir.path())
            .table("FIRMA.DB", {{{"Periode", 3},
                                 {"BWspan", "A"},
                                 {"EWspan", "Z"},
                                 {"BKlok", 1},
                                 {"EKlok", 9},
                                 {"BPerDatum", QDate(2026, 1, 1)},
                                 {"EPerDatum", QDate(2026, 1, 31)}}})
            .table("PERIODES.DB", {{{"Periodenr", 3}, {"Begindatum", QDate(2026, 3, 1)}, {"Einddatum", QDate(2026, 3, 31)}}})
            .table("WSPAN.DB", {{{"Werkspan", "Wingerd"}}, {{"Werkspan", "Boord"}}})
            .table("BSTAAT.DB", {{{"Nommer", 4}, {"Naam", "A Botha"}}});
        fd.setDatabaseName(dir.path());
        SetFormdata(&fd);
    }
    void TearDown() override
    {
        // The tables have to be closed before the temporary folder that holds their files is
        // removed.
        fd.closeAll();
    }
    QByteArray ini() const { return fileBytes(QDir(dir.path()).filePath("VERWERK.INI")); }
    // Refreshes first, so that the date comes from the stored record and not from an older copy in
    // the table.
    QDate companyDate(const char* field)
    {
        fd.Tablemagt.Refresh();
        return fd.Tablemagt.FieldByName(QLatin1String(field)).AsDateTime().date();
    }

    // Declared first and so destroyed last, after the data module that works on files in this
    // folder.
    QTemporaryDir dir;
    TFormdata fd;
    TClientDataSet options;
    TestDialogs dialogs;
    ProgramGlobals globals;
};

// Without the file the dialog starts from its built-in defaults, and accepting it unchanged must
// write those out in full.
TEST_F(PrintOptions, AMissingFileGivesTheDefaultsAndClosingWritesEveryKey)
{
    TBSOpsies dialog(options);
    renderToPng(dialog, "print_options.png");
    EXPECT_TRUE(dialog.NetOnTopCheck->isChecked());
    EXPECT_FALSE(dialog.SignatureCheck->isChecked());
    EXPECT_EQ(dialog.SpacingEdit->text(), "22");
    EXPECT_FALSE(dialog.UsePayGroupsCheck->isChecked());
    EXPECT_FALSE(dialog.StartPayGroupEdit->isEnabled());
    // The constructor already opens the record but puts no row in it; the row comes with
    // acceptance.
    EXPECT_TRUE(options.Active());
    EXPECT_TRUE(options.IsEmpty());
    dialog.AcceptButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // With pay groups switched off the caller still gets limits, -9999 to 9999, wide enough to
    // serve as no restriction. The file keeps both limits blank.
    EXPECT_EQ(options.FieldByName("BeginBetaalGroep").AsInteger(), -9999);
    EXPECT_EQ(options.FieldByName("EindBetaalGroep").AsInteger(), 9999);
    EXPECT_TRUE(options.FieldByName("Twee").AsBoolean());
    EXPECT_FALSE(options.FieldByName("Een").AsBoolean());
    const QByteArray file = ini();
    for (const char* line : {"METODE=0", "BALANSE=0", "DELNETTO=1", "JTD=0", "2OPA4=22", "SIGNATURE=0"})
        EXPECT_TRUE(file.contains(line)) << line;
    EXPECT_TRUE(file.contains("[BETAALGROEP]\r\nGEBRUIK=0\r\nBEGIN=\r\nEIND=\r\n"));
    // The current period's dates, whatever the company record held.
    EXPECT_EQ(companyDate("BPerDatum"), QDate(2026, 3, 1));
    EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 3, 31));
}

// Covers a rejected entry, a second try in the same dialog, and which settings a later dialog
// takes over from the file.
TEST_F(PrintOptions, PayGroupsAsWholeNumbersAndNotLoadedAgain)
{
    {
        TBSOpsies dialog(options);
        dialog.SignatureCheck->setChecked(true);
        dialog.LeaveCheck->setChecked(true);
        dialog.UsePayGroupsCheck->click();
        EXPECT_TRUE(dialog.StartPayGroupEdit->isEnabled());
        dialog.StartPayGroupEdit->setText("2");
        dialog.EndPayGroupEdit->setText("x");
        dialog.AcceptButton->click();
        // A limit that is not a whole number keeps the dialog from being accepted and adds no row
        // to the record, not even for the valid limit 2.
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"'x' is not a valid integer value"});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(options.IsEmpty());
        dialog.EndPayGroupEdit->setText("5");
        dialog.AcceptButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(options.FieldByName("BeginBetaalGroep").AsInteger(), 2);
        EXPECT_EQ(options.FieldByName("EindBetaalGroep").AsInteger(), 5);
        EXPECT_TRUE(options.FieldByName("Een").AsBoolean());
        EXPECT_TRUE(options.FieldByName("Fier").AsBoolean());
        EXPECT_TRUE(ini().contains("[BETAALGROEP]\r\nGEBRUIK=1\r\nBEGIN=2\r\nEIND=5\r\n"));
    }
    // The file now says GEBRUIK=1 with limits 2 and 5, yet a new dialog starts with pay groups off
    // and the boxes blank. The signature setting does come back.
    TBSOpsies again(options);
    EXPECT_TRUE(again.SignatureCheck->isChecked()); // loaded
    EXPECT_FALSE(again.UsePayGroupsCheck->isChecked()); // not loaded
    EXPECT_FALSE(again.LeaveCheck->isChecked());
    EXPECT_TRUE(again.StartPayGroupEdit->text().isEmpty());
    EXPECT_TRUE(options.IsEmpty()); // the record emptied for this caller
}

// Cancelling affects just the caller's record. The settings and the ranges are kept either way.
TEST_F(PrintOptions, TheCloseBoxCancelsButStillSavesTheSettingsAndTheRanges)
{
    TBSOpsies dialog(options);
    dialog.show();
    // The edit is left open on purpose: closing the dialog has to post it, or the new range would
    // be lost.
    fd.Tablemagt.Edit();
    fd.Tablemagt.FieldByName("BWspan").SetAsString("Boord");
    dialog.SpacingEdit->setText("24");
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(options.IsEmpty());
    EXPECT_TRUE(ini().contains("2OPA4=24"));
    // After the refresh the value comes from the stored record, which shows that the pending edit
    // was posted and not merely held in the table.
    fd.Tablemagt.Refresh();
    EXPECT_FALSE(fd.Tablemagt.Editing());
    EXPECT_EQ(fd.Tablemagt.FieldByName("BWspan").AsString(), "Boord");
    EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 3, 31));
}

} // namespace
