#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include "../payrun/fake_tax_tables.h"
#include "data/globals.h"
#include "data/support_code.h"
#include "paysheet/forms/TPeriodeVerwyderForm.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "platform/system/scope_exit.h"
#include "paysheet/period_removal.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// Three periods of 2026, the third the current one; the first two posted with the history rows
// of employees 5, 7 and 9.
class RunScreenPeriods : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addPeriod(1, QDate(2026, 4, 1), QDate(2026, 4, 30), "JA");
        addPeriod(2, QDate(2026, 5, 1), QDate(2026, 5, 31), "JA");
        addPeriod(3, QDate(2026, 6, 1), QDate(2026, 6, 30), "NEE");
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        addPosted(1, 5, "A Botha (April)");
        addPosted(1, 7, "J Smith (April)");
        addPosted(2, 7, "J Smith (Mei)");
        addPosted(2, 9, "P Naidoo (Mei)");
        addEmployee(5, "Plukker", "Vroulik");
        addEmployee(7, "Drywer", "Manlik");
        addPaysheet(5, "A Botha");
        addPaysheet(7, "J Smith", {{"6M", 8}});
    }
    void addPeriod(int number, const QDate& begin, const QDate& end, const QString& posted)
    {
        TTable t;
        open(t, "PERIODES.DB");
        t.Append();
        t.FieldByName("Periodenr").SetAsInteger(number);
        t.FieldByName("Begindatum").SetAsDate(begin);
        t.FieldByName("Einddatum").SetAsDate(end);
        t.FieldByName("Opdateer").SetAsString(posted);
        t.Post();
    }
    void addPosted(int period, int number, const QString& name)
    {
        TTable t;
        open(t, "BSTAAT1.DB");
        t.Append();
        t.FieldByName("Periode").SetAsInteger(period);
        t.FieldByName("Nommer").SetAsInteger(number);
        t.FieldByName("Naam").SetAsString(name);
        t.Post();
    }
    // What the screen shows: the name on the employee bar, and whether it is the history.
    QString shown() const { return screen->DBEditNaam->text() + (ShowingPostedPaysheets ? " [posted]" : ""); }
    bool pageVisible(const QString& caption) const
    {
        for (int i = 0; i < screen->PageControl1->count(); ++i)
            if (screen->PageControl1->tabText(i) == caption)
                return screen->PageControl1->isTabVisible(i);
        ADD_FAILURE() << "no page " << caption.toStdString();
        return false;
    }
};

TEST_F(RunScreenPeriods, LeafingBackAndForthThroughThePostedPaysheets)
{
    TFormbstaat& s = showScreen();
    s.Laastewerknemer1Click();
    ASSERT_EQ(shown(), "J Smith");
    EXPECT_EQ(s.Week6Edits[0]->text(), "8");

    s.SpeedButton36->click();
    EXPECT_EQ(shown(), "J Smith (Mei) [posted]");
    EXPECT_EQ(formdata.DataSource16.DataSet(), &formdata.Table3);
    EXPECT_TRUE(formdata.Table3.ReadOnly());
    EXPECT_FALSE(formdata.Table16.Active());
    EXPECT_EQ(s.Panel8->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_FALSE(pageVisible("Funksies"));
    EXPECT_FALSE(pageVisible("Opstelling"));
    EXPECT_TRUE(pageVisible("Admin"));
    EXPECT_FALSE(s.BitBtn1->isEnabled());
    EXPECT_FALSE(s.BP->isEnabled());
    EXPECT_FALSE(s.EXIT1->isEnabled());
    EXPECT_FALSE(s.DBText2->isVisible()) << "the difference from the personnel file is the paysheet's";
    EXPECT_FALSE(s.Week6Edits[0]->isEnabled());
    EXPECT_EQ(s.Week6Edits[0]->DataField(), "");
    EXPECT_EQ(s.RegistrationBoxes[0]->DataSource(), &formdata.DataSource16);

    s.VorigePeriode1Click();
    EXPECT_EQ(shown(), "J Smith (April) [posted]");
    s.SpeedButton36->click(); // the first period has none before it
    EXPECT_EQ(shown(), "J Smith (April) [posted]");
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 1);

    s.SpeedButton35->click();
    EXPECT_EQ(shown(), "J Smith (Mei) [posted]");
    s.VolgendePeriode1Click();
    EXPECT_EQ(shown(), "J Smith");
    EXPECT_EQ(formdata.DataSource16.DataSet(), &formdata.Table16);
    EXPECT_FALSE(formdata.Table3.Active());
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 7);
    EXPECT_TRUE(pageVisible("Funksies"));
    EXPECT_TRUE(s.BitBtn1->isEnabled());
    EXPECT_TRUE(s.DBText2->isVisible());
    EXPECT_EQ(s.DBText2->DataField(), "Totaal");
    EXPECT_EQ(s.Week6Edits[0]->DataField(), "6M");
    EXPECT_EQ(s.Week6Edits[0]->text(), "8");
    EXPECT_EQ(s.RegistrationBoxes[0]->DataSource(), &formdata.DataSource12);
    EXPECT_NE(s.Panel8->palette().color(QPalette::Window), QColor(Qt::red));
    s.SpeedButton35->click(); // forward on the paysheet does nothing
    EXPECT_EQ(shown(), "J Smith");
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

// While posted paysheets are shown only looking and moving are left: the pay run, the posting and
// close, the wage functions and every other command that changes paysheets are unavailable from
// the menu and by their keys; Escape leaves the mode, not the screen; and leaving gives back
// exactly the commands the mode took.
TEST_F(RunScreenPeriods, PostedPaysheetsOfferNothingThatChangesOrPostsThem)
{
    // The debt buttons need the ledger dialog of the program's start.
    const std::unique_ptr<TTabbedSkuldDlg> ledger = std::make_unique<TTabbedSkuldDlg>();
    TabbedSkuldDlg = ledger.get();
    const sys::ScopeExit noLedger([this] {
        screen.reset();
        TabbedSkuldDlg = nullptr;
    });
    TFormbstaat& s = showScreen();
    s.Laastewerknemer1Click();
    auto action = [&](const QString& text) -> QAction* {
        for (QAction* a : s.findChildren<QAction*>())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no command " << text.toStdString();
        return nullptr;
    };
    const QStringList commands = {
        "Verwerk en druk opsommings", "Pos = sluit periode af", "Pos aangepaste tariewe na personeel\u00eaer",
        "Bereken oortyd tariewe", "Skakel ure om na dae", "Tarief aanpassing",
        "Convert Hours dot minutes to decimal hours for account1", "&Ontslag - staan eers op die betrokke koevert",
        "Vorige gewerkte ure oordra na betaallegger", "Tel ure by bestaande ure", "EXIT", "SETUP",
        "SPOED/SPEED", "VERWERK/PROCESS", "Redigeer"};
    for (const QString& c : commands)
        ASSERT_TRUE(action(c) && action(c)->isEnabled()) << c.toStdString();
    ASSERT_FALSE(action("Belasting kodes")->isEnabled()) << "disabled in the design";
    for (QToolButton* b : s.DebtButtons)
        ASSERT_TRUE(b->isEnabled());

    s.SpeedButton36->click();
    ASSERT_TRUE(ShowingPostedPaysheets);
    for (const QString& c : commands) {
        SCOPED_TRACE(c.toStdString());
        QAction* a = action(c);
        EXPECT_FALSE(a->isEnabled());
        a->trigger(); // a disabled command runs nothing, by menu or by key
    }
    EXPECT_FALSE(s.MenuMenu->menuAction()->isEnabled());
    for (QToolButton* b : s.DebtButtons)
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(s.isVisible());
    EXPECT_TRUE(ShowingPostedPaysheets) << "nothing ran";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();

    // Escape goes back to the employee's paysheet; the screen stays.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible());
    EXPECT_FALSE(ShowingPostedPaysheets);
    EXPECT_EQ(shown(), "J Smith");
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
    for (const QString& c : commands)
        EXPECT_TRUE(action(c)->isEnabled()) << c.toStdString();
    EXPECT_TRUE(s.MenuMenu->menuAction()->isEnabled());
    EXPECT_FALSE(action("Belasting kodes")->isEnabled()) << "still as designed";
    for (QToolButton* b : s.DebtButtons)
        EXPECT_TRUE(b->isEnabled());

    // On the paysheet Escape closes the screen.
    QTest::keyClick(&s, Qt::Key_Escape);
    EXPECT_FALSE(s.isVisible());
}

// The history row shown never moves the employee record a calculation reads: with employee 5
// (77) shown from April, employee 7's PAYE is asked with his own age, 36.
TEST_F(RunScreenPeriods, ACalculationReadsItsOwnEmployeesAgeWhateverHistoryRowIsShown)
{
    const QDate today = sys::Clock::today();
    setTable("AANSTEL.DB", "Geboortedatum", today.addYears(-77).addMonths(-1), 5);
    setTable("AANSTEL.DB", "Geboortedatum", today.addYears(-36).addMonths(-1), 7);
    setTable("BSTAAT.DB", "LBS", "Geregistreer", 7);
    TFormbstaat& s = showScreen();
    s.Laastewerknemer1Click();
    s.SpeedButton36->click();
    s.SpeedButton36->click();
    formdata.Table3.First();
    ASSERT_EQ(shown(), "A Botha (April) [posted]");

    // What a calculation over the paysheet does: it opens the paysheet and the employee record.
    FakeTaxTables library;
    const ScopedTaxTables use(library);
    formdata.Table12.Open();
    formdata.Table16.Open();
    ASSERT_TRUE(formdata.Table16.Locate("Nommer", {7}));
    CalcPaye();
    ASSERT_EQ(library.questions.size(), 1);
    const QStringList question = QString::fromLatin1(library.questions[0]).split(QRegularExpression("\\r?\\n"));
    ASSERT_GE(question.size(), 2);
    const double age = QString(question[1]).replace(',', '.').toDouble();
    EXPECT_GE(age, 36);
    EXPECT_LT(age, 37);
}

// A pending change the row rules refuse keeps the paysheet shown, its week-6 days still bound.
TEST_F(RunScreenPeriods, ARefusedStepBackKeepsTheWeekSixDays)
{
    TFormbstaat& s = showScreen();
    s.Laastewerknemer1Click();
    ASSERT_EQ(s.Week6Edits[0]->text(), "8");
    auto rule = formdata.Table16.BeforePost;
    formdata.Table16.BeforePost = [rule](TDataSet& ds) {
        if (rule)
            rule(ds);
        throw EDatabaseError(QStringLiteral("Ongeldige waarde"));
    };
    formdata.Table16.Edit();
    formdata.Table16.FieldByName("Hoev1").SetAsFloat(3);
    s.SpeedButton36->click();
    formdata.Table16.BeforePost = rule;
    EXPECT_FALSE(ShowingPostedPaysheets);
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"Ongeldige waarde"});
    EXPECT_EQ(s.Week6Edits[0]->DataField(), "6M");
    EXPECT_TRUE(s.Week6Edits[0]->isEnabled());
    formdata.Table16.Cancel();
    EXPECT_EQ(s.Week6Edits[0]->text(), "8");
}

TEST_F(RunScreenPeriods, AnEmployeeWithoutAPostedRowSeesThePeriodsFirstRow)
{
    TFormbstaat& s = showScreen();
    s.Eerstewerknemer1Click();
    ASSERT_EQ(shown(), "A Botha");
    s.SpeedButton36->click();
    EXPECT_EQ(shown(), "J Smith (Mei) [posted]");
    s.close(); // closing from the history leaves the tables as the next screen expects them
    EXPECT_FALSE(ShowingPostedPaysheets);
    formdata.Table3.Open();
    EXPECT_FALSE(formdata.Table3.ReadOnly()) << "the history opens for writing again";
    EXPECT_EQ(formdata.DataSource16.DataSet(), &formdata.Table16);
}

TEST_F(RunScreenPeriods, TheFirstPeriodHasNoEarlierPaysheets)
{
    setCompany(QDate(2026, 4, 1), QDate(2026, 4, 30), 1);
    TFormbstaat& s = showScreen();
    s.SpeedButton36->click();
    EXPECT_EQ(shown(), "A Botha");
    EXPECT_TRUE(formdata.Table16.Active());
}

TEST_F(RunScreenPeriods, EditOpensTheDatesAndAnotherSetupPageLocksThemAgain)
{
    TFormbstaat& s = showScreen();
    s.Setup1Click();
    EXPECT_TRUE(formdata.DataSource6.DataSet()->Active());
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
    EXPECT_FALSE(s.DateTimePickers[1]->isEnabled());
    EXPECT_FALSE(s.Button3->isEnabled());
    EXPECT_TRUE(s.DBComboBox11->ReadOnly());
    s.BitBtn36->click();
    EXPECT_TRUE(s.DateTimePickers[1]->isEnabled());
    EXPECT_TRUE(s.Button3->isEnabled());
    EXPECT_TRUE(s.periodDatesEditable());
    EXPECT_FALSE(s.DBComboBox11->ReadOnly());
    EXPECT_TRUE(s.DBGrid8->ReadOnly()) << "the grid itself stays read-only";

    // A date picked for the current period goes into the company's copy as well.
    s.DateTimePickers[2]->setDate(QDate(2026, 6, 29));
    s.DateTimePicker3CloseUp();
    EXPECT_EQ(formdata.Tablemagt.FieldByName("EPerDatum").AsDate(), QDate(2026, 6, 29));

    // Leaving the page puts the periods back on the current one.
    formdata.Table6.First();
    s.PageControl4->setCurrentIndex(2);
    EXPECT_FALSE(s.periodDatesEditable());
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
}

// "Wysig syfers reeds gepos" opens the whole grid to typing, white, only with the support access
// code, until the page changes.
TEST_F(RunScreenPeriods, PostedFiguresOpenOnlyWithTheSupportCodeUntilThePageChanges)
{
    TFormbstaat& s = showScreen();
    s.Setup1Click();
    QAction* command = nullptr;
    for (QAction* a : s.PeriodGridMenu->actions())
        if (a->text() == "Wysig syfers reeds gepos")
            command = a;
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(s.DBGrid8->ReadOnly());

    dialogs.expectPassword("Please submit authorization code", QStringLiteral("1234"));
    command->trigger();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"Invalid code!"});
    EXPECT_TRUE(s.DBGrid8->ReadOnly());
    EXPECT_FALSE(s.periodFiguresEditable());

    dialogs.expectPassword("Please submit authorization code", std::nullopt);
    command->trigger();
    EXPECT_TRUE(s.DBGrid8->ReadOnly());

    dialogs.expectPassword("Please submit authorization code", QString::fromLatin1(ShippedSupportAccessCode));
    command->trigger();
    EXPECT_FALSE(s.DBGrid8->ReadOnly());
    EXPECT_TRUE(s.periodFiguresEditable());
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    renderToPng(s, "run_screen_period_figures.png");

    s.PageControl4->setCurrentIndex(2);
    EXPECT_TRUE(s.DBGrid8->ReadOnly());
    EXPECT_FALSE(s.periodFiguresEditable());
}

TEST_F(RunScreenPeriods, TheRepeatUpdatePageRefusesAPeriodThatIsNotTheCompanys)
{
    TFormbstaat& s = showScreen();
    formdata.Table6.First();
    s.DBLookupComboBox7CloseUp();
    EXPECT_EQ(dialogs.texts(), QStringList{"Fout met die datums?"});
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BPerDatum").AsDate(), QDate(2026, 6, 1));
}

TEST_F(RunScreenPeriods, TheRemovalDialogListsThePeriodsAndRemovesTheChosenOne)
{
    showScreen();
    TPeriodeVerwyderForm removal(payroll());
    ASSERT_EQ(removal.PeriodeCombo->count(), 3);
    EXPECT_EQ(removal.PeriodeCombo->currentIndex(), 2) << "the last period is chosen";
    EXPECT_TRUE(removal.PeriodeCombo->currentText().startsWith("3 - "));
    EXPECT_TRUE(removal.TransaksiesCheck->isChecked() && removal.GeskiedenisCheck->isChecked() &&
                removal.VerlofCheck->isChecked());
    renderToPng(removal, "period_removal.png");

    auto historyNames = [this] {
        TTable history;
        open(history, "BSTAAT1.DB");
        QStringList names;
        for (history.First(); !history.Eof(); history.Next())
            names << history.FieldByName("Naam").AsString();
        return names;
    };
    auto periodNumbers = [this] {
        TTable periods;
        open(periods, "PERIODES.DB");
        QStringList numbers;
        for (periods.First(); !periods.Eof(); periods.Next())
            numbers << periods.FieldByName("Periodenr").AsString();
        return numbers;
    };
    const QStringList allHistory = historyNames();
    ASSERT_EQ(allHistory.size(), 4);

    // "No" keeps the period, its posted paysheets and the dialog.
    removal.PeriodeCombo->setCurrentIndex(1);
    dialogs.expect(Dialogs::Kind::Warning, paysheet::RemovePeriodQuestion, Dialogs::Answer::No);
    removal.BitBtn1->click();
    EXPECT_EQ(historyNames(), allHistory);
    EXPECT_EQ(periodNumbers(), (QStringList{"1", "2", "3"}));
    EXPECT_NE(removal.result(), QDialog::Accepted);

    dialogs.expect(Dialogs::Kind::Warning, paysheet::RemovePeriodQuestion, Dialogs::Answer::Yes);
    removal.BitBtn1->click();
    EXPECT_EQ(removal.result(), QDialog::Accepted);
    EXPECT_EQ(historyNames(), (QStringList{"A Botha (April)", "J Smith (April)"}));
    EXPECT_EQ(periodNumbers(), (QStringList{"1", "3"}));
    EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
}

TEST_F(RunScreenPeriods, AnEmptyPeriodListHasNoPeriodToRemove)
{
    {
        TTable t;
        open(t, "PERIODES.DB");
        t.EmptyTable();
    }
    TPeriodeVerwyderForm removal(payroll());
    EXPECT_EQ(removal.PeriodeCombo->count(), 0);
    dialogs.expect(Dialogs::Kind::Warning, paysheet::RemovePeriodQuestion, Dialogs::Answer::Yes);
    removal.BitBtn1->click();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{paysheet::InvalidPeriodNumber});
}

} // namespace
