/*
 * Runs the duplicate-payroll command from the main window through its dialog and checks which
 * payroll, panel and tables are left open afterwards. The fixture builds a payroll folder in a
 * temporary directory and points the program's global state at it. Each test queues the answers it
 * expects, then presses the button through one shared helper. One test lets the copy succeed, the
 * other makes it fail, and they look for opposite end states.
 */
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/forms/TMainForm.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_dialogs.h"
#include "test_files.h"
#include "when_shown.h"

namespace {

// The main window over the open payroll "FARM", its IRP5 command opening the real dialog.
class Irp5Duplicate : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ProgramFolder = dir.path();
        QDir().mkpath(farm());
        catalogue::writeMissingTemplates(farm());
        catalogue::createTable(dir.path(), "KODES.DB", "Kodes.db");
        formdata.setDatabaseName(farm());
        SetFormdata(&formdata);
        form = std::make_unique<TMainForm>(QStringList{"/ENG"});
        form->dataFolder = dir.path();
        form->secretKeyFile = dir.filePath("config/secret.key");
        form->showPayrollPanel("Farm Boerdery");
        MainForm()->SetStelsel("FARM");
        AccessLevel = 3;
    }
    void TearDown() override
    {
        // The window goes first, while the tables and the global pointer to them are still in
        // place.
        form.reset();
        SetFormdata(nullptr);
        formdata.closeAll();
        QDir::setCurrent(savedCurrent); // closing the payroll went to the program folder
        ProgramFolder = savedFolder;
        MainForm()->Eng = false;
        MainForm()->ExitPayRoll = false;
        MainForm()->SetStelsel("");
        AccessLevel = 0;
    }
    QString farm() const { return dir.filePath("FARM"); }
    // Runs the IRP5 command and presses the February duplicate on the dialog.
    void duplicateFebruary()
    {
        // The handler is registered before the click below, because that click is what brings up
        // the dialog. A dialog still visible after the button press is reported and rejected, so
        // it does not linger into the test's own checks.
        whenShown<TTabbedJoernaalDlg>([](TTabbedJoernaalDlg& d) {
            d.PageControl3->setCurrentWidget(d.TabSheet17);
            d.Button14->click();
            if (d.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                d.reject();
            }
        });
        form->moduleButton(MainCommand::Irp5Submissions)->click();
    }

    // These two initialisers run when the fixture is constructed, before SetUp changes the
    // globals, so they hold the values TearDown puts back.
    QString savedFolder = ProgramFolder;
    QString savedCurrent = QDir::currentPath();
    QTemporaryDir dir;
    TFormdata formdata;
    TestDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

TEST_F(Irp5Duplicate, ASuccessEndsOnTheStartPanelWithNoPayrollOpen)
{
    dialogs.expect(Dialogs::Kind::Information, "Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?",
                   Dialogs::Answer::Yes);
    duplicateFebruary();
    EXPECT_TRUE(dialogs.texts().contains("Close this payroll and open " + dir.filePath("FARM_IRP5FEB") +
                                         " just created to run the IRP5 reconciliation!"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("FARM_IRP5FEB/FIRMA.DB")));
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_FALSE(MainForm()->ExitPayRoll);
    for (TTable* t : formdata.tables())
        EXPECT_FALSE(t->Active()) << t->Name.toStdString();
}

TEST_F(Irp5Duplicate, AFailedCopyLeavesThePayrollOpen)
{
    // The link's target is never created, so the payroll folder holds one entry that cannot be
    // copied. The checks below want no half-made duplicate folder left and FARM still the open
    // payroll.
    ASSERT_TRUE(QFile::link(dir.filePath("weg.pdf"), QDir(farm()).filePath("weg.pdf")));
    dialogs.expect(Dialogs::Kind::Information, "are you sure?", Dialogs::Answer::Yes);
    duplicateFebruary();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).filter("Incorrect"),
              QStringList{"Incorrect source path or destination path"});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("FARM_IRP5FEB")));
    EXPECT_TRUE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(MainForm()->Stelsel(), "FARM");
}

} // namespace
