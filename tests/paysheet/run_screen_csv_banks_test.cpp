#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

// Employees 1 and 3 paid R1 000.00 and R250.50 by bank transfer, 2 in cash.
class RunScreenCsvBanks : public RunScreenForm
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
        } rows[] = {{1, "Botha J", "Bankoorplasing", 1000},
                    {2, "Dlamini S", "Kontantuitbetaling", 640},
                    {3, "Nel P", "Bankoorplasing", 250.5}};
        TTable employees;
        open(employees, "AANSTEL.DB");
        for (const auto& r : rows) {
            employees.Append();
            employees.FieldByName("Nommer").SetAsInteger(r.number);
            employees.FieldByName("Van & voorletters").SetAsString(r.name);
            employees.FieldByName("Taknommer").SetAsString("250655");
            employees.FieldByName("Bankrekeningnr").SetAsString(QStringLiteral("6200000000%1").arg(r.number));
            employees.Post();
            addPaysheet(r.number, r.name, {{"Betaalmetode", r.method}, {"Hoev1", 1}, {"Tarief1", r.pay}});
        }
    }
};

TEST_F(RunScreenCsvBanks, ThePagesStartWithTheirTextsAndWriteTheFilesOfThePayroll)
{
    TFormbstaat& s = showScreen();
    s.BankoorplasingsClick();
    QTabWidget* pages = s.OorplasingsPages;
    QStringList captions;
    for (QWidget* p : {s.PayAccSysPage, s.NedbankPage, s.ProcardPage, s.EwalletPage})
        captions << pages->tabText(pages->indexOf(p));
    EXPECT_EQ(captions, (QStringList{"PayAccSys", "Nedbank CSV", "Procard", "eWallet"}));
    EXPECT_EQ((QStringList{s.Edit50->text(), s.Edit61->text(), s.Edit62->text(), s.Edit63->text(),
                           s.Edit80->text(), s.Edit81->text(), s.Edit79->text(), s.Edit82->text(),
                           s.Edit83->text(), s.Edit84->text(), s.Edit86->text(), s.Edit87->text(),
                           s.Edit88->text()}),
              (QStringList{"January transfers", "Salary / Wage", "Edit19", "PayAccSys.csv", "", "Salary",
                           "Nedbank.csv", "", "WagesJul14.csv", "ProFile.csv", "WagesJul14.csv", "", ""}));
    EXPECT_EQ(s.ComboBox6->currentIndex(), -1);
    EXPECT_TRUE(s.Edit64->isReadOnly());
    EXPECT_EQ(s.Verw20Edit->DataField(), "Verw20");
    for (QWidget* p : {s.PayAccSysPage, s.NedbankPage, s.ProcardPage, s.EwalletPage}) {
        pages->setCurrentWidget(p);
        renderToPng(s, "run_screen_" + p->objectName() + ".png");
    }

    s.Laastewerknemer1Click();
    dialogs.expect(Dialogs::Kind::Confirmation, "PAYACCSYS", Dialogs::Answer::Yes);
    s.BitBtn17->click();
    EXPECT_EQ(dialogs.texts().last(), QString("L\u00eaer suksesvol geskep"));
    EXPECT_EQ(s.Edit64->text(), "2");
    EXPECT_EQ(s.Edit65->text(), "125050");
    EXPECT_EQ(payrollFile("PayAccSys.csv").count("\r\n"), 2);
    EXPECT_EQ(current(), 1) << "the paysheet back on its first row";

    dialogs.expect(Dialogs::Kind::Confirmation, "NEDBANK", Dialogs::Answer::Yes);
    s.BitBtn28->click();
    EXPECT_EQ(dialogs.texts().last(), "Inligting suksesvol uitgevoer");
    EXPECT_TRUE(payrollFile("Nedbank.csv").startsWith("62000000003,Plaas Boerdery"));

    dialogs.expect(Dialogs::Kind::Confirmation, "eWallet Payment", Dialogs::Answer::Yes);
    s.Button13->click();
    EXPECT_EQ(dialogs.texts().last(), "eWallet Payment File info succesfully created");
    EXPECT_TRUE(payrollFile("WagesJul14.csv").startsWith("BinSol - U ver 1.00\r\n2026/06/15\r\n62000000003\r\n"));
}

TEST_F(RunScreenCsvBanks, TheReconciliationButtonAndTheEtiListItemArePlaced)
{
    TFormbstaat& s = showScreen();
    EXPECT_EQ(s.BitBtn4->text(), "UIF SDL PAYE Reconsiliation");
    EXPECT_TRUE(s.TabSheet7->isAncestorOf(s.BitBtn4));
    auto* menu = s.findChild<QMenu*>("Verslaeslegsvirhuidigeperiode1");
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().last()->objectName(), "VoerETIlysuitnaExcel1");
    EXPECT_EQ(menu->actions().last()->text(), "Export ETI list to Excel");
}

} // namespace
