#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QLabel>
#include <tuple>

#include "pay_run_fixture.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "payrun/forms/TVerwerkWizForm.h"
#include "payrun/run_wizard.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"

using payrun::WizardPage;

namespace {

// Employee 7 paid by bank transfer into "ABSA", employee 8 in cash, both in "Boord", under a
// company that pays out to the rand.
class Wizard : public PayRun
{
  protected:
    void SetUp() override
    {
        PayRun::SetUp();
        for (const char* table : {"WSPAN.DB", "PERIODES.DB", "KLEING.DB", "BANK.DB"})
            catalogue::createTable(folder, QLatin1String(table));
        ProgramFolder = folder;
        MainForm()->SetStelsel(QStringLiteral("PLAAS"));
        fd.Table26.Open();
        fd.Table26.Append();
        fd.Table26.FieldByName("Werkspan").SetAsString("Boord");
        fd.Table26.Post();
        fd.Table7.Open();
        for (const char* bank : {"ABSA", "Nedbank"}) {
            fd.Table7.Append();
            fd.Table7.FieldByName("Bank").SetAsString(QLatin1String(bank));
            fd.Table7.Post();
        }
        setField(fd.Tablemagt, "Afronding", QStringLiteral("R1"));
        setField(fd.Tablemagt, "Kleingeld_grootste", QStringLiteral("R200"));
        item(1, {{"WVF", 1}});
        item(12, {{"WVF", 1}, {"Plafon", 17712}});
        paysheet(7, {{"Werkspan", "Boord"}, {"Betaalmetode", "Bankoorplasing"}, {"WVF", "Geregistreer"},
                     {"Hoev1", 1}, {"Tarief1", 1000}});
        paysheet(8, {{"Werkspan", "Boord"}, {"Betaalmetode", "Kontantuitbetaling"}, {"Hoev1", 1}, {"Tarief1", 287.60}});
        employee(7, {{"Bank", "ABSA"}, {"Taknommer", "632005"}, {"Bankrekeningnr", "4071234567"}});
        fd.Table16.First();
    }
    void TearDown() override
    {
        wizard.reset();
        ProgramFolder.clear();
        PayRun::TearDown();
    }
    TVerwerkWizForm& open()
    {
        wizard = std::make_unique<TVerwerkWizForm>();
        wizard->preview = [this](const rpt::Document& doc) { shown.push_back(doc); };
        wizard->show();
        return *wizard;
    }
    void next() { wizard->NextButton->click(); }
    void back() { wizard->BackButton->click(); }

    TestDialogs dialogs;
    std::unique_ptr<TVerwerkWizForm> wizard;
    std::vector<rpt::Document> shown;
};

TEST_F(Wizard, ThePagesInTurnRunningTheCalculationOnEachArrival)
{
    TVerwerkWizForm& w = open();
    const char* names[] = {"opsies", "skills", "keuse", "bonus", "verwerk", "verslae"};
    w.BonusCheck->setChecked(true);
    for (int p = 0; p < 6; ++p) {
        ASSERT_EQ(int(w.currentPage()), p);
        renderToPng(w, QStringLiteral("pay_run_wizard_%1.png").arg(QLatin1String(names[p])));
        if (p < 4)
            next();
        if (p == 4)
            next();
    }
    EXPECT_EQ(w.runs(), 1);
    EXPECT_DOUBLE_EQ(money(7, "Bedrag2"), 10); // UIF preset by the registered paysheet
    EXPECT_TRUE(w.UifCheck->isChecked());
    EXPECT_FALSE(w.PayeCheck->isChecked());
    back(); // Bonus
    EXPECT_EQ(w.currentPage(), WizardPage::Bonus);
    next();
    EXPECT_EQ(w.runs(), 2);
    EXPECT_TRUE(w.NextButton->isEnabled());
    EXPECT_TRUE(w.BackButton->isEnabled());
}

TEST_F(Wizard, ABonusBoxThatIsNotANumberKeepsTheWizardOnItsPage)
{
    for (bool eng : {true, false}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        MainForm()->Eng = eng;
        TVerwerkWizForm& w = open();
        w.BonusCheck->setChecked(true);
        next();
        next();
        next();
        ASSERT_EQ(w.currentPage(), WizardPage::Bonus);
        w.FixedAmountEdit->setText("R50");
        next();
        EXPECT_EQ(w.currentPage(), WizardPage::Bonus);
        EXPECT_EQ(w.runs(), 0);
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).value(eng ? 0 : 1),
                  eng ? "R50 is not a valid amount" : "R50 is nie 'n geldige bedrag nie");
    }
}

TEST_F(Wizard, TheReportsAfterTheRunAndTheSameSelectionWhenRunAgain)
{
    TVerwerkWizForm& w = open();
    w.OorplasingslysCheck->setChecked(true);
    w.EWalletCheck->setChecked(true);
    w.TjeklysCheck->setChecked(true);
    for (int i = 0; i < 4; ++i) // Skills, Keuse, Verwerk (runs), Verslae
        next();
    ASSERT_EQ(w.currentPage(), WizardPage::Verslae);
    next();
    EXPECT_EQ(w.NextButton->text(), "VOLTOOI");
    QStringList titles;
    for (const rpt::Document& doc : shown)
        titles << doc.title;
    EXPECT_EQ(titles, (QStringList{"WAGES COIN ANALYSIS", "PAY PERIOD SUMMARY", "eWALLET PAYMENTS",
                                   "CHEQUE PAYMENT LIST", "CASH PAYMENT LIST", "LIST OF BANK TRANSFERS",
                                   "LIST OF BANK TRANSFERS"}));
    ASSERT_EQ(shown.size(), 7u);
    for (int list : {2, 3}) {
        EXPECT_TRUE(shown[size_t(list)].texts(0).contains("Number of people : 0"));
        EXPECT_TRUE(shown[size_t(list)].texts(0).contains("Total payouts :"));
    }
    EXPECT_FALSE(fd.Query1.Active()); // the wizard closes the list it opened
    shown.erase(shown.begin() + 2, shown.begin() + 4);
    // Employee 8's 287.60 is paid out as 288.00 (R1 up).
    const QStringList coins = shown[0].texts(0);
    EXPECT_TRUE(coins.contains("288.00"));
    EXPECT_TRUE(coins.contains("200.00"));
    EXPECT_EQ(coins.filter("PLAAS").size(), 1);
    const QStringList summary = shown[1].texts(0);
    EXPECT_TRUE(summary.contains("Total gross earnings"));
    EXPECT_TRUE(summary.contains("1287.60"));
    EXPECT_TRUE(summary.contains("Nr of uif contributors"));
    const QStringList cash = shown[2].texts(0);
    EXPECT_TRUE(cash.contains("Number of people : 1"));
    EXPECT_TRUE(cash.contains("288.00"));
    const QStringList absa = shown[3].texts(0);
    EXPECT_TRUE(absa.contains("ABSA"));
    EXPECT_TRUE(absa.contains("4071234567"));
    EXPECT_TRUE(absa.contains("990.00"));
    EXPECT_TRUE(absa.contains("Number of people : 1"));
    const QStringList nedbank = shown[4].texts(0);
    EXPECT_TRUE(nedbank.contains("Nedbank"));
    EXPECT_TRUE(nedbank.contains("Number of people : 0"));

    // The run's selection is back: Back from the finish and to "Verwerk" runs over the same rows.
    const QString selection = fd.Table16.Filter();
    EXPECT_TRUE(fd.Table16.Filtered());
    EXPECT_TRUE(selection.contains("Betaal = 'Betaal'"));
    back();
    EXPECT_EQ(w.NextButton->text(), "Volgende >");
    back(); // Keuse
    next(); // Verwerk
    EXPECT_EQ(w.runs(), 2);
    EXPECT_EQ(fd.Table16.Filter(), selection);
    EXPECT_EQ(fd.Table16.RecordCount(), 2);
}

TEST_F(Wizard, AMissingTaxTableLibraryNamesTheSkippedEmployeesOncePerRun)
{
    library.loadable = false;
    paysheet(7, {{"LBS", "Geregistreer"}});
    TVerwerkWizForm& w = open();
    next();
    next();
    next(); // Verwerk
    ASSERT_EQ(w.runs(), 1);
    QStringList warnings = dialogs.texts(Dialogs::Kind::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("7  J Smith"));
    EXPECT_FALSE(warnings[0].contains("P Nel"));
    back();
    next();
    warnings = dialogs.texts(Dialogs::Kind::Warning);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[1], warnings[0]); // the same employee once, not twice
}

TEST_F(Wizard, TheSettingsComeBackAtTheNextOpening)
{
    {
        TVerwerkWizForm& w = open();
        w.BeginEmployee->setCurrentIndex(1);
        w.CheckBox1->click();
        w.LeaveFactorEdit->setText("20");
        next();
        wizard.reset();
    }
    TVerwerkWizForm& w = open();
    EXPECT_EQ(w.BeginEmployee->currentIndex(), 1);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox4->isEnabled());
    EXPECT_EQ(w.LeaveFactorEdit->text(), "20");
    EXPECT_TRUE(w.KleingeldCheck->isChecked());
}

TEST_F(Wizard, TheTaxYearsRunFromTheFirstToTheLatestTheLibraryHolds)
{
    for (const auto& [tools, first, last] :
         {std::tuple<QByteArray, QString, QString>{"", "2022", "2026"},
          {"[TaxTables]\r\nLastYear=2028\r\n", "2022", "2028"},
          {"[TaxTables]\r\nFirstYear=2024\r\nLastYear=2027\r\n", "2024", "2027"}}) {
        if (!tools.isEmpty()) {
            QFile f(QDir(folder).filePath("Tools.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(tools);
        }
        TVerwerkWizForm& w = open();
        const QStringList years = w.TaxYearCombo->Items();
        EXPECT_EQ(years.first(), first);
        EXPECT_EQ(years.last(), last);
        wizard.reset();
    }
}

// A stored year the library does not hold shows as such beside the list; the run asks whether
// to use the latest held year for this run and computes nothing without a Yes.
TEST_F(Wizard, AYearTheLibraryDoesNotHoldIsNamedAndUsedOnlyWhenTheClerkChoosesTheLatest)
{
    MainForm()->Eng = true;
    setField(fd.Tablemagt, "Belastingjaar", 2027);
    paysheet(7, {{"LBS", "Geregistreer"}, {"A_Vas1", 2}});
    TVerwerkWizForm& w = open();
    EXPECT_FALSE(w.TaxYearNote->isHidden());
    EXPECT_EQ(w.TaxYearNote->text(), "The tax tables do not hold the tax year 2027; they hold the tax years 2022 - 2026.");
    next();
    next(); // Keuse, where the year is chosen
    renderToPng(w, "verwerk_wizard_year_not_held.png");
    back();
    back();
    const QString question = "Calculate the PAYE of this pay run with the tables of 2026?";
    dialogs.expect(Dialogs::Kind::Warning, question, Dialogs::Answer::No);
    next();
    next();
    next(); // Verwerk
    EXPECT_EQ(w.runs(), 0);
    EXPECT_TRUE(library.questions.isEmpty());
    EXPECT_EQ(money(7, "Bedrag1"), 0);
    back();
    dialogs.expect(Dialogs::Kind::Warning, question, Dialogs::Answer::Yes);
    next();
    EXPECT_EQ(w.runs(), 1);
    ASSERT_FALSE(library.questions.isEmpty());
    EXPECT_EQ(library.questions[0].split('\n').value(3).trimmed(), "2026");
    EXPECT_EQ(money(7, "Bedrag1"), 250);
    EXPECT_EQ(qRound(fd.Tablemagt.FieldByName("Belastingjaar").AsFloat()), 2027) << "the payroll's year stays";

    // A year held shows no note.
    wizard.reset();
    setField(fd.Tablemagt, "Belastingjaar", 2026);
    TVerwerkWizForm& again = open();
    EXPECT_TRUE(again.TaxYearNote->isHidden());
}

TEST_F(Wizard, CancelAsksFirst)
{
    TVerwerkWizForm& w = open();
    dialogs.expect(Dialogs::Kind::Confirmation, "Is u seker u wil die verwerking verlaat ?", Dialogs::Answer::No);
    w.CancelButton->click();
    EXPECT_TRUE(w.isVisible());
    dialogs.expect(Dialogs::Kind::Confirmation, "Is u seker", Dialogs::Answer::Yes);
    w.CancelButton->click();
    EXPECT_FALSE(w.isVisible());
}

} // namespace
