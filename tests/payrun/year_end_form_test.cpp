/*
 * Drives the year end dialog through its widgets: its texts and blinking banner, the refusal of an
 * empty name, a complete run, and its opening from the screen registry. The fixture builds a
 * payroll "Wage2026" in a temporary program folder and points the program's globals at it, which
 * the dialog then reads. Questions are answered by a scripted TestDialogs, which must exist before
 * the button is clicked. The dialog frees itself when cancelled, so tests that do not cancel it
 * delete it themselves.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/command_access.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/screens.h"
#include "payroll_builder.h"
#include "payrun/forms/TJaarafsDlg.h"
#include "payrun/forms/payrun_screens.h"
#include "payrun/year_end.h"
#include "platform/system/text_file.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "when_shown.h"

namespace {

// Holds the temporary folder and the tables for one test. ProgramFolder, the Formdata pointer and
// the main form's state are global, so whatever SetUp changes there has to be put back in
// TearDown.
class YearEndForm : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedProgramFolder = ProgramFolder;
        ProgramFolder = dir.path();
        old = dir.filePath("Wage2026");
        // The year end starts some tables of the new set from empty templates in the program
        // folder, so these must be there before a run.
        for (const char* t : {"BSTAAT1", "PERIODES", "TRSAKSIE", "SKULD2", "MToedeel"})
            catalogue::writeTemplate(dir.path(), QLatin1String(t));
        PayrollBuilder(old)
            .table("FIRMA.DB", {{{"Periode", 1}, {"BPerDatum", QDate(2026, 3, 1)}, {"EPerDatum", QDate(2026, 3, 31)}}})
            .table("PERIODES.DB")
            .table("WAGWOORD.DB")
            .table("TOEGANG.DB")
            .table("SKULD2.DB");
        fd.setDatabaseName(old);
        SetFormdata(&fd);
        MainForm()->SetStelsel("Wage2026");
        MainForm()->Eng = false; // the program in Afrikaans
    }
    void TearDown() override
    {
        // The tables are closed while their folder still exists, and before the global pointer to
        // them is cleared.
        fd.closeAll();
        SetFormdata(nullptr);
        MainForm()->SetStelsel(QString());
        ProgramFolder = savedProgramFolder;
    }

    static QColor background(QWidget* w) { return w->palette().color(QPalette::Window); }
    static QColor text(QWidget* w) { return w->palette().color(QPalette::WindowText); }

    QTemporaryDir dir;
    QString old;
    QString savedProgramFolder;
    TFormdata fd;
};

TEST_F(YearEndForm, InEnglishWhileTheProgramRunsInAfrikaansAndTheBannerBlinks)
{
    auto* dialog = new TJaarafsDlg;
    // QPointer turns null when the dialog is destroyed, which lets the end of the test prove the
    // deletion without touching freed memory.
    QPointer<TJaarafsDlg> alive(dialog);
    EXPECT_EQ(dialog->windowTitle(), "Year End Procedure");
    EXPECT_EQ(dialog->Panel2->text(), "WARNING - YEAR END PROCEDURE");
    EXPECT_TRUE(dialog->Panel2->font().bold());
    EXPECT_EQ(dialog->L1->text(),
              "Year End creates a new year.  Do not use any commas, full stops or spaces in the new name.");
    EXPECT_EQ(dialog->Label1->text(), "Company Name of the current year (Example : Wage2003)");
    EXPECT_EQ(dialog->Label5->text(), "This set will remain unchanged for future reference");
    EXPECT_EQ(dialog->Label8->text(), "Company Name for the new year (Example : Wage2004)");
    EXPECT_EQ(dialog->Label4->text(), "A company or dataset by this name will be created for the new year");
    EXPECT_EQ(dialog->Label3->text(),
              "Click on the button below to start the year end. - Perform this operation only on the Main computer");
    EXPECT_EQ(dialog->BitBtn1->text(), "Proceed with Year End");
    EXPECT_EQ(dialog->Label2->text(), "Files not in use");
    EXPECT_EQ(dialog->CancelBtn->text(), "Cancel");
    EXPECT_EQ(dialog->Edit2->text(), "Wage2026");
    EXPECT_TRUE(dialog->Edit2->isReadOnly());
    EXPECT_TRUE(dialog->Edit1->text().isEmpty());
    EXPECT_TRUE(dialog->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(dialog->Memo1->isReadOnly());
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->Timer1->interval(), 300);
    EXPECT_TRUE(dialog->Timer1->isActive());

    EXPECT_EQ(background(dialog->Panel2), QColor(Qt::white));
    EXPECT_EQ(text(dialog->Panel2), QColor(Qt::red));
    renderToPng(*dialog, "year_end_dialog.png");
    // Each tick swaps the two colours: white with red text becomes red with white text, and the
    // next tick turns it back.
    dialog->Timer1Timer();
    EXPECT_EQ(background(dialog->Panel2), QColor(Qt::red));
    EXPECT_EQ(text(dialog->Panel2), QColor(Qt::white));
    renderToPng(*dialog, "year_end_dialog_red.png");
    dialog->Timer1Timer();
    EXPECT_EQ(background(dialog->Panel2), QColor(Qt::white));

    // Cancel closes it and it frees itself.
    dialog->show();
    dialog->CancelBtn->click();
    // No event loop is running here, so a deferred delete would stay in the queue unless it is
    // sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(YearEndForm, OnlyTheEmptyNameMessageFollowsTheLanguage)
{
    for (const bool eng : {false, true}) {
        MainForm()->Eng = eng;
        TestDialogs dialogs;
        // Only two answers are scripted, because the empty name is refused before the last warning
        // is reached.
        dialogs.expect(Dialogs::Kind::Warning, payrun::YearEndQuestion, Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, "Your next pay period", Dialogs::Answer::Yes);
        TJaarafsDlg* dialog = new TJaarafsDlg;
        dialog->BitBtn1->click();
        // The refusal is the last text shown, and it alone changes with Eng; the two questions
        // match the same English texts in both passes.
        EXPECT_EQ(dialogs.texts().last(), eng ? payrun::YearEndNameEmpty : payrun::YearEndNameEmptyAfr);
        EXPECT_TRUE(dialog->Memo1->toPlainText().isEmpty());
        delete dialog;
    }
}

TEST_F(YearEndForm, TheButtonRunsTheYearEndAndListsTheFilesNotInUse)
{
    TestDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning, payrun::YearEndQuestion, Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, "Your next pay period", Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Warning, payrun::YearEndLastWarning, Dialogs::Answer::Yes);
    TJaarafsDlg* dialog = new TJaarafsDlg;
    dialog->Edit1->setText("Wage2027");
    dialog->BitBtn1->click();
    EXPECT_TRUE(QDir(dir.filePath("Wage2027")).exists());
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information).first(), "Year End Done - In the future you must work on Wage2027");
    // The run writes this log into the old set's folder, and the memo must show the same lines.
    const QStringList lines = sys::readTextLines(old + "/Foute.txt");
    ASSERT_FALSE(lines.isEmpty());
    // The fixture makes no fingerprints table, so the copy finds none and has to list it.
    EXPECT_TRUE(lines.contains(QDir::toNativeSeparators(old + "/fingerprints.DB")));
    EXPECT_EQ(dialog->Memo1->toPlainText(), lines.join('\n'));
    // No override cursor may remain, or the whole program would keep showing it after the run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    renderToPng(*dialog, "year_end_dialog_done.png");
    delete dialog;
}

TEST_F(YearEndForm, TheMainWindowsCommandShowsTheDialogModally)
{
    ScreenRegistry registry;
    payrun::registerScreens(registry);
    const Screen* screen = registry.find(MainCommand::YearEnd);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(bool(screen->form));
    EXPECT_FALSE(bool(screen->prepare));
    QPointer<TJaarafsDlg> shown;
    // The callback is set up first because the call that opens the dialog returns only after it
    // has closed. Cancelling from inside is what lets the test go on.
    whenShown<TJaarafsDlg>([&](TJaarafsDlg& d) {
        shown = &d;
        EXPECT_EQ(d.Edit2->text(), "Wage2026");
        d.CancelBtn->click();
    });
    screen->form(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
