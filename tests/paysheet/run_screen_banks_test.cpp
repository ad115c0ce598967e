#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// Employees 1 and 3 paid R1 000.00 and R250.50 by bank transfer, 2 in cash, as the paysheet's
// arithmetic works it out to the cent.
class RunScreenBanks : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        setTable("FIRMA.DB", "Afronding", "01c");
        setTable("FIRMA.DB", "FirmaNaam", "Plaas Boerdery");
        setTable("FIRMA.DB", "Banktak", "250655");
        setTable("FIRMA.DB", "Bankrek", "62000000003");
        const struct
        {
            int number;
            const char* name;
            const char* method;
            double pay;
            const char* branch;
            const char* account;
        } rows[] = {{1, "Botha J", "Bankoorplasing", 1000, "250655", "62000000001"},
                    {2, "Dlamini S", "Kontantuitbetaling", 640, "", ""},
                    {3, "Nel P", "Bankoorplasing", 250.5, "632005", "62000000002"}};
        TTable employees;
        open(employees, "AANSTEL.DB");
        for (const auto& r : rows) {
            employees.Append();
            employees.FieldByName("Nommer").SetAsInteger(r.number);
            employees.FieldByName("Van & voorletters").SetAsString(r.name);
            employees.FieldByName("Taknommer").SetAsString(r.branch);
            employees.FieldByName("Bankrekeningnr").SetAsString(r.account);
            employees.Post();
            addPaysheet(r.number, r.name, {{"Betaalmetode", r.method}, {"Hoev1", 1}, {"Tarief1", r.pay}});
        }
    }
    QStringList records(const QString& file) const
    {
        return QString::fromLatin1(payrollFile(file)).split("\r\n", Qt::SkipEmptyParts);
    }
};

TEST_F(RunScreenBanks, TheSubTabsStartWithTheirTextsAndWriteTheFilesOfThePayroll)
{
    putFile("RESET.INI", "[FNBCAPTURE]\r\nCLIENTCODE=7788\r\n");
    TFormbstaat& s = showScreen();
    s.BankoorplasingsClick();
    QTabWidget* pages = s.OorplasingsPages;
    EXPECT_EQ(pages->tabText(pages->indexOf(s.CatsPage)), "Std Bank - CATS / NAMPAY");
    EXPECT_EQ(pages->tabText(pages->indexOf(s.FnbPage)), "FNB");
    EXPECT_EQ(s.DateTimePickers[0]->dateTime(), QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    EXPECT_EQ((QStringList{s.Edit16->text(), s.Edit18->text(), s.Edit19->text(), s.Edit21->text()}),
              (QStringList{"January transfers", "Salary / Wage", "", "Cats.txt"}));
    EXPECT_TRUE(s.Edit20->isReadOnly());
    EXPECT_TRUE(s.Edit22->isReadOnly());
    EXPECT_EQ((QStringList{s.Edit55->text(), s.Edit56->text(), s.Edit59->text(), s.Edit57->text(),
                           s.Edit58->text(), s.Edit60->text(), s.Edit52->text(), s.Edit54->text()}),
              (QStringList{"7788", "yymmdd", "yymmdd", "yymmdd", "0001", "", "", "FNB_salaries.txt"}));
    EXPECT_EQ(s.ComboBox4->currentIndex(), -1);
    EXPECT_EQ(s.ComboBox4->count(), 6);
    pages->setCurrentWidget(s.CatsPage);
    renderToPng(s, "run_screen_cats.png");
    pages->setCurrentWidget(s.FnbPage);
    renderToPng(s, "run_screen_fnb.png");

    s.Laastewerknemer1Click();
    s.Edit19->setText("Plaas salarisse");
    dialogs.expect(Dialogs::Kind::Confirmation, "CATS", Dialogs::Answer::Yes);
    s.BitBtn25->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    EXPECT_EQ(s.Edit20->text(), "2");
    EXPECT_EQ(s.Edit22->text(), "125050");
    const QStringList cats = records("Cats.txt");
    ASSERT_EQ(cats.size(), 5);
    EXPECT_EQ(cats[0].left(18), "SB20260615January ");
    EXPECT_EQ(cats[2].mid(15, 20) + cats[2].mid(81, 15), "C6320050062000000002000000000025050");
    EXPECT_EQ(current(), 1) << "the paysheet back on its first row";

    s.Edit56->setText("260615");
    s.Edit59->setText("260616");
    s.Edit57->setText("260617");
    s.Edit60->setText("21");
    s.ComboBox4->setCurrentIndex(0);
    dialogs.expect(Dialogs::Kind::Confirmation, "FNB", Dialogs::Answer::Yes);
    s.SpeedButton20->click();
    EXPECT_EQ(dialogs.texts().last(), "Inligting suksesvol uitgevoer");
    const QStringList acb = records("FNB_salaries.txt");
    ASSERT_EQ(acb.size(), 7);
    EXPECT_EQ(acb[1].mid(36, 14), "0001SAMEDAY   ");
    EXPECT_EQ(acb[5].mid(72, 12), "186000000006");

    // The master batch lies in the program folder; the payroll it holds is not added again.
    dialogs.expect(Dialogs::Kind::Confirmation, "meester", Dialogs::Answer::Yes);
    s.BitBtn11->click();
    EXPECT_EQ(dialogs.texts().last(), "Master Batch file is created suc.");
    EXPECT_EQ(fileBytes(dir.filePath("BankTransfer.txt")).count("\r\n"), 3);
    for (QPushButton* add : {s.BitBtn12, s.BitBtn14}) {
        dialogs.expect(Dialogs::Kind::Confirmation, "meester", Dialogs::Answer::Yes);
        add->click();
        EXPECT_TRUE(
            dialogs.texts(Dialogs::Kind::Warning).last().startsWith("Die stelsel \"Plaas\" is reeds"));
    }
    EXPECT_EQ(fileBytes(dir.filePath("BankTransfer.txt")).count("\r\n"), 3);

    s.Edit55->setText("9911");
    s.close();
    EXPECT_TRUE(payrollFile("RESET.INI").contains("[FNBCAPTURE]\r\nCLIENTCODE=9911\r\n"));
}

TEST_F(RunScreenBanks, TheFnbEnterpriseAndNamibianButtonsWriteTheirFilesFromTheBoxes)
{
    // Ten digits: the most EPAC takes for the company.
    setTable("FIRMA.DB", "Bankrek", "6200000003");
    TFormbstaat& s = showScreen();
    s.BankoorplasingsClick();
    QTabWidget* pages = s.OorplasingsPages;
    EXPECT_EQ(pages->tabText(pages->indexOf(s.WindhoekPage)), "Bank Windhoek");
    EXPECT_EQ(s.Edit53->text(), "");
    EXPECT_EQ((QStringList{s.Edit66->text(), s.Edit67->text(), s.Edit90->text(), s.Edit91->text(),
                           s.Edit92->text(), s.Edit93->text()}),
              (QStringList{"7000", "", "", "XX", "SHORTN", "01"}));
    for (QDateTimeEdit* picker : {s.DateTimePicker6, s.DateTimePicker8, s.DateTimePicker9})
        EXPECT_EQ(picker->date(), QDate(2026, 6, 15));
    EXPECT_EQ(s.BitBtn46->text(), "Create FNB offline capture Import file - Enterprise");
    EXPECT_EQ(s.BitBtn6->text(), "ACB File - Online Banking Enterprise");
    EXPECT_EQ(s.BitBtn18->text(), "Create EPAC import file");
    EXPECT_EQ(s.BitBtn20->text(), "Create NAMPAY SSVS");
    pages->setCurrentWidget(s.FnbPage);
    renderToPng(s, "run_screen_fnb_enterprise.png");
    pages->setCurrentWidget(s.WindhoekPage);
    renderToPng(s, "run_screen_bank_windhoek.png");
    pages->setCurrentWidget(s.CatsPage);
    renderToPng(s, "run_screen_nampay.png");

    s.Edit56->setText("260615");
    s.Edit59->setText("260616");
    s.Edit57->setText("260617");
    s.Edit60->setText("21");
    s.Edit53->setText("Salary");
    dialogs.expect(Dialogs::Kind::Confirmation, "OFFLINE CAPTURE", Dialogs::Answer::Yes);
    s.BitBtn46->click();
    EXPECT_EQ(dialogs.texts().last(), "Inligting suksesvol uitgevoer");
    QStringList fnb = records("FNB_salaries.txt");
    ASSERT_EQ(fnb.size(), 7);
    EXPECT_EQ(fnb[3].mid(23, 6) + fnb[3].mid(47, 11) + fnb[3].mid(70, 6), "000003      25050SALARY");
    dialogs.expect(Dialogs::Kind::Confirmation, "Online Banking", Dialogs::Answer::Yes);
    s.BitBtn6->click();
    EXPECT_EQ(dialogs.texts().last(), "Inligting suksesvol uitgevoer");
    fnb = records("FNB_salaries.txt");
    ASSERT_EQ(fnb.size(), 7);
    EXPECT_EQ(fnb[5].mid(72, 12), "      125050");

    s.Edit67->setText("Salary");
    s.Edit90->setText("SalaryJun2026");
    dialogs.expect(Dialogs::Kind::Confirmation, "EPAC", Dialogs::Answer::Yes);
    s.BitBtn18->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    const QStringList epac = records("SalaryJun2026");
    ASSERT_EQ(epac.size(), 4);
    EXPECT_EQ(epac[0].left(7) + epac[0].mid(41, 8), "HDR700020260615");
    EXPECT_EQ(epac[3].left(20), "ZZZ00000200000125050");
    EXPECT_EQ(s.Edit20->text(), "2");
    EXPECT_EQ(s.Edit22->text(), "125050");

    s.Edit19->setText("Plaas salarisse");
    s.Edit92->setText("PLAAS");
    dialogs.expect(Dialogs::Kind::Confirmation, "NAMPAY", Dialogs::Answer::Yes);
    s.BitBtn20->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    const QStringList nampay = records("Cats.txt");
    ASSERT_EQ(nampay.size(), 5);
    EXPECT_EQ(nampay[2].size(), 213);
    EXPECT_EQ(nampay[2].mid(96, 10), "SBXXPLAAS ");
    EXPECT_EQ(nampay[4].left(16), "ST00000010000002");
    EXPECT_EQ(s.Edit20->text(), "2");
    EXPECT_EQ(current(), 1) << "the paysheet back on its first row";
}

TEST_F(RunScreenBanks, RedigeerOpensTheAquaNameBox)
{
    TFormbstaat& s = showScreen();
    EXPECT_TRUE(s.DBEditNaam->isReadOnly());
    EXPECT_EQ(s.DBEditNaam->palette().color(QPalette::Base), QColor(Qt::cyan));
    EXPECT_EQ(s.DBEditNaam->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(s.DBEditNaam->actions(), QList<QAction*>{s.Redigeer1});
    EXPECT_EQ(s.Redigeer1->text(), "Redigeer");
    s.Redigeer1->trigger();
    EXPECT_FALSE(s.DBEditNaam->isReadOnly());
    EXPECT_EQ(s.DBEditNaam->palette().color(QPalette::Base), QColor(Qt::white));
}

} // namespace
