/*
 * Presses the two bundle buttons of the returns dialog over a payroll filled from the
 * nature_a_and_b case, and compares the files they write with the text the dialog shows. SetUp
 * fills the tables first and then points ProgramFolder and the main form at the same folder, so
 * that a dialog built afterwards finds that payroll. The button that needs a period is pressed
 * first and the older one second, which lets the second press show that it leaves the chosen
 * period alone.
 */
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/account_setup_cache.h"
#include "platform/system/clock.h"
#include "platform/ui/render.h"
#include "reconciliation_fixture.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"

namespace {

// The two bundle buttons of the "IRP5 / IT3(a)" page over a payroll of two employees.
class BundleButtons : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        payroll = std::make_unique<ReconciliationPayroll>(dir.path());
        const QDir c(QStringLiteral(VL_FIXTURES "/sars_registration/nature_a_and_b"));
        // value(0) gives an empty row when the case file is missing or empty; single() then still
        // posts a record but sets no field in it.
        payroll->single("FIRMA.DB", readRows(c.filePath("firma.rows")).value(0));
        payroll->single("Skepper.db", readRows(c.filePath("skepper.rows")).value(0));
        payroll->rows("AANSTEL.DB", readRows(c.filePath("aanstel.rows")));
        payroll->rows("BSTAAT.DB", readRows(c.filePath("bstaat.rows")));
        payroll->rows("Ontslag.db", readRows(c.filePath("ontslag.rows")));
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = true;
    }
    void TearDown() override
    {
        // The payroll goes first: its destructor closes the tables while the temporary folder, a
        // member that outlives this body, is still there.
        payroll.reset();
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        AccountSetupCache.Clear();
    }
    QString path(const QString& name) const { return QDir(payroll->folder()).filePath(name); }

    QTemporaryDir dir;
    ProgramGlobals globals;
    sys::FixedClock today{QDate(2026, 12, 28)};
    std::unique_ptr<ReconciliationPayroll> payroll;
    QString savedFolder = ProgramFolder;
};

TEST_F(BundleButtons, RegistrationWritesItsFileAndBundleOldLeavesThePeriodBox)
{
    TTabbedJoernaalDlg d;
    d.SetIrp5Mode();
    d.show();
    EXPECT_TRUE(d.BundleButton->isVisible());
    EXPECT_FALSE(d.BundleOldButton->isVisible());
    d.ComboBox3->setCurrentText("202402");
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, "Generate SARS file - Are you sure ?", Dialogs::Answer::Yes);
    d.BundleButton->click();
    EXPECT_EQ(payroll->dialogs.texts().last(), "Done");
    const QByteArray bytes = fileBytes(path("IRP5.15F"));
    // The memo lacks the file's last line end, so one is added before comparing.
    EXPECT_EQ(d.Memo2->toPlainText() + "\n", QString::fromLatin1(bytes).replace("\r\n", "\n"));
    renderToPng(d, "TTabbedJoernaalDlg_bundles.png");
    EXPECT_EQ(d.Memo1->toPlainText(), "");

    const int messages = int(payroll->dialogs.texts().size());
    payroll->dialogs.expect(Dialogs::Kind::Confirmation, "Generate Registration file - Are you sure ?",
                            Dialogs::Answer::Yes);
    d.BundleOldButton->click();
    EXPECT_EQ(payroll->dialogs.texts().size(), messages + 1); // the question only
    EXPECT_EQ(d.ComboBox3->currentText(), "202402");
    const QByteArray old = fileBytes(path("ITReg.txt"));
    EXPECT_TRUE(old.startsWith("2010,\"Plaas Boerdery\",2015,\"LIVE\","));
    EXPECT_TRUE(old.endsWith(",6030,0.00,9999"));
    // Nothing is added here: this file ends on its 9999 record without a line end.
    EXPECT_EQ(d.Memo2->toPlainText(), QString::fromLatin1(old).replace("\r\n", "\n"));
    d.reject();
}

} // namespace
