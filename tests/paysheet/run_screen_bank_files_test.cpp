#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "platform/ui/db_controls.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// Employees 1 and 3 paid R1 000.00 and R250.50 by bank transfer, 2 in cash, 4 R300.00 by
// Smart Card with a fuel wallet on deduction line 1.
class RunScreenBankFiles : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        setTable("FIRMA.DB", "Afronding", "01c");
        setTable("FIRMA.DB", "FirmaNaam", "Plaas Boerdery");
        setTable("FIRMA.DB", "Banktak", "250655");
        setTable("FIRMA.DB", "Bankrek", "1111111111");
        const struct
        {
            int number;
            const char* name;
            const char* method;
            double pay;
            const char* branch;
            const char* account;
            const char* wallet;
        } rows[] = {{1, "Botha J", "Bankoorplasing", 1000, "470010", "1234567890", ""},
                    {2, "Dlamini S", "Kontantuitbetaling", 640, "", "", ""},
                    {3, "Nel P", "Bankoorplasing", 250.5, "470010", "1000000000", ""},
                    {4, "Fourie A", "Smart Card", 300, "", "5000111122223333", "Fuel Wallet"}};
        TTable employees;
        open(employees, "AANSTEL.DB");
        for (const auto& r : rows) {
            employees.Append();
            employees.FieldByName("Nommer").SetAsInteger(r.number);
            employees.FieldByName("Van & voorletters").SetAsString(r.name);
            employees.FieldByName("Volle voorname").SetAsString(r.name);
            employees.FieldByName("Taknommer").SetAsString(r.branch);
            employees.FieldByName("Bankrekeningnr").SetAsString(r.account);
            employees.FieldByName("Verw11").SetAsString(r.wallet);
            employees.Post();
            addPaysheet(r.number, r.name, {{"Betaalmetode", r.method}, {"Hoev1", 1}, {"Tarief1", r.pay}});
        }
    }
    QStringList records(const QString& file) const
    {
        return QString::fromLatin1(payrollFile(file)).split("\r\n", Qt::SkipEmptyParts);
    }
};

TEST_F(RunScreenBankFiles, TheSubTabsStartWithTheirTextsAndTheirButtonsWriteTheFiles)
{
    TFormbstaat& s = showScreen();
    s.BankoorplasingsClick();
    QTabWidget* pages = s.OorplasingsPages;
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    EXPECT_EQ(tabs.mid(tabs.indexOf("Std Bank - CATS / NAMPAY")),
              (QStringList{"Std Bank - CATS / NAMPAY", "Standard BankDomestic", "ABSA Bank - Cashfocus", "FNB",
                           "Capitec Bank", "Smart Card", "PayAccSys", "Nedbank CSV", "Procard", "eWallet",
                           "Bank Windhoek"}));
    EXPECT_EQ(s.DateTimePicker10->date(), QDate(2026, 6, 15));
    EXPECT_EQ((QStringList{s.Edit68->text(), s.Edit69->text(), s.Edit70->text(), s.Edit71->text(), s.Edit74->text(),
                           s.Edit75->text(), s.Edit76->text(), s.Edit77->text(), s.ComboBox5->currentText(),
                           s.Edit78->text()}),
              (QStringList{"January transfers", "Salary / Wage", "", "Domestic.txt", "ABCD", "01", "01", "1", "",
                           "1"}));
    EXPECT_EQ(s.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(s.LeerEdit->parentWidget(), s.CashfocusPage);
    EXPECT_EQ(s.DateTimePickers[3]->parentWidget(), s.CapitecPage);
    EXPECT_EQ((QStringList{s.Edit45->text(), s.Edit46->text(), s.Edit48->text(), s.Edit49->text(), s.Edit17->text()}),
              (QStringList{"1", "SALARY", "MAY SALARIES", "Capitec.txt", "SmartCard"}));
    for (QWidget* page : {s.DomesticPage, s.CashfocusPage, s.CapitecPage, s.SmartCardPage}) {
        pages->setCurrentWidget(page);
        renderToPng(s, QStringLiteral("run_screen_%1.png").arg(page->objectName()));
    }

    s.Laastewerknemer1Click();
    s.Edit70->setText("Plaas salarisse");
    s.ComboBox1->setCurrentIndex(1);
    s.ComboBox5->setEditText(" ");
    dialogs.expect(Dialogs::Kind::Confirmation, "Domestic", Dialogs::Answer::Yes);
    s.BitBtn7->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    EXPECT_EQ(s.Edit72->text() + " " + s.Edit73->text(), "2 125050");
    const QStringList domestic = records("Domestic.txt");
    ASSERT_EQ(domestic.size(), 4);
    for (const QString& r : domestic)
        EXPECT_EQ(r.size(), 96);
    EXPECT_EQ(current(), 1);

    dialogs.expect(Dialogs::Kind::Confirmation, "CAPITEC", Dialogs::Answer::Yes);
    s.SpeedButton55->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    EXPECT_EQ(s.Edit20->text() + " " + s.Edit22->text(), "3 125050") << "in the CATS sub-tab's boxes";
    EXPECT_EQ(records("Capitec.txt").value(4).mid(38, 12), "003345679001");

    dialogs.expect(Dialogs::Kind::Information, "Smart Card", Dialogs::Answer::Yes);
    s.BitBtn27->click();
    // The fuel wallet's line 1 holds nothing this period and still gets its line.
    EXPECT_EQ(records("SmartCard.csv"),
              (QStringList{"4,0,Fourie A,,5000111122223333,1", "4,300,Fourie A,,5000111122223333,0"}));
}

TEST_F(RunScreenBankFiles, TheCheckCommandsShowTheCashfocusLinesInTheMemo)
{
    TFormbstaat& s = showScreen();
    s.BankoorplasingsClick();
    s.OorplasingsPages->setCurrentWidget(s.CashfocusPage);
    EXPECT_FALSE(s.ProgressBar3->isVisible());
    dialogs.expect(Dialogs::Kind::Confirmation, "CASHFOCUS", Dialogs::Answer::Yes);
    s.BitBtn24->click();
    EXPECT_EQ(dialogs.texts().last(), "Inligting suksesvol uitgevoer");
    const QStringList file = records("Cashfocus.txt");
    ASSERT_EQ(file.size(), 2);

    s.Laastewerknemer1Click();
    s.SpeedButton5->click();
    EXPECT_EQ(s.Memo2->toPlainText().split('\n'), file);
    EXPECT_TRUE(s.ProgressBar3->isVisible()) << "the bar stays";
    EXPECT_EQ(s.ProgressBar3->Position(), 4);
    EXPECT_EQ(current(), 1);

    s.Volgendewerker1Click(); // 2, in cash
    s.SpeedButton19->click();
    const QStringList six = s.Memo2->toPlainText().split('\n');
    ASSERT_EQ(six.size(), 6);
    EXPECT_EQ(six[0], "BankRekeningNr : 0000000000000000");
    EXPECT_EQ(six[4], "Bedrag :       64000");

    const qsizetype before = dialogs.texts().size();
    s.ButtonX->click();
    EXPECT_EQ(dialogs.texts().mid(before),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b", "c"}));
    EXPECT_EQ(s.Memo2->toPlainText().split('\n'), six);
}

} // namespace
