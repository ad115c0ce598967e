#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "paysheet/account_setup_cache.h"
#include "run_screen_fixture.h"
#include "paysheet/forms/TFormbstaat.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "test_files.h"

namespace {

TEST_F(RunScreenForm, WithoutResetIniTheScreenStartsOnTheDefaultsAndClosingWritesEveryKey)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = create();
    EXPECT_EQ(s.Edit12->text(), "9");
    EXPECT_FALSE(s.CheckBox11->isChecked());
    EXPECT_EQ(s.LeerEdit->text(), "Cashfocus.txt");
    EXPECT_EQ(s.Edit11->text(), "Salary/Wage");
    EXPECT_EQ(s.Edit55->text(), "4055");
    EXPECT_EQ(s.ClothingEdits[0]->text(), "Oorpak");
    EXPECT_EQ(s.ClothingEdits[1]->text(), "Werkskoene");
    EXPECT_EQ(s.ToolEdits[0]->text(), QString::fromUtf8("Snoeiskêr"));
    s.done(0);
    QByteArray expected = "[RESET]\r\nDEELTAL=9\r\nKLOKKAART=NEE\r\n[CASHFOCUS]\r\nLEERNAAM=Cashfocus.txt\r\n"
                          "BANKSTAAT=Salary/Wage\r\n[FNBCAPTURE]\r\nCLIENTCODE=4055\r\n[KLERE]\r\nKlere1=Oorpak\r\n"
                          "Klere2=Werkskoene\r\n";
    for (const char* k : {"3", "4", "5", "6", "7", "8", "9", "0"})
        expected += QByteArray("Klere") + k + "=\r\n";
    expected += "[TOOLS]\r\nTool1=Snoeisk\xea" "r\r\n";
    for (const char* k : {"2", "3", "4", "5", "6", "7", "8", "9", "0"})
        expected += QByteArray("Tool") + k + "=\r\n";
    EXPECT_EQ(payrollFile("RESET.INI"), expected);
}

TEST_F(RunScreenForm, SettingsFilesComeBackAsTheScreenLeftThem)
{
    addPaysheet(1, "A Botha");
    putFile("RESET.INI", "[RESET]\r\nDEELTAL=8\r\nKLOKKAART=xyz\r\n");
    putFile("PaySlipSettings.ini", "[Balance]\r\n3=1\r\n");
    putFile("PieceWorkSetup.ini", "[PieceWork]\r\n1=1\r\n2=0\r\n4=1\r\n");
    TFormbstaat& s = create();
    EXPECT_TRUE(s.CheckBox11->isChecked()) << "any text but NEE means a clock system";
    EXPECT_EQ(s.Edit12->text(), "8");
    EXPECT_TRUE(s.CDS_PayslipBalance.FieldByName("CDS_PayslipBalanceField3").AsBoolean());
    EXPECT_FALSE(s.CDS_PayslipBalance.FieldByName("CDS_PayslipBalanceField4").AsBoolean());
    QList<bool> boxes;
    for (QCheckBox* b : s.PieceWorkBoxes)
        boxes << b->isChecked();
    EXPECT_EQ(boxes, (QList<bool>{true, false, false, true, false}));
    EXPECT_EQ(LeaveHoursSources, unsigned(LeaveFromHoev3));

    s.CDS_PayslipBalance.Edit();
    s.CDS_PayslipBalance.FieldByName("CDS_PayslipBalanceField10").SetAsBoolean(true);
    s.PieceWorkBoxes[4]->setChecked(true);
    s.done(0);
    EXPECT_TRUE(payrollFile("RESET.INI").contains("KLOKKAART=JA\r\n"));
    EXPECT_TRUE(payrollFile("RESET.INI").startsWith("[RESET]\r\nDEELTAL=8\r\n"));
    EXPECT_EQ(payrollFile("PaySlipSettings.ini"),
              "[Balance]\r\n3=1\r\n1=0\r\n2=0\r\n4=0\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=1\r\n");
    EXPECT_EQ(payrollFile("PieceWorkSetup.ini"), "[PieceWork]\r\n1=1\r\n2=0\r\n4=1\r\n3=0\r\n5=1\r\n");
}

TEST_F(RunScreenForm, OpeningNumbersTheRowsAndTakesPositionAndGenderFromTheEmployees)
{
    addEmployee(30, "Trekkerdrywer", "Manlik");
    addEmployee(5, "Plukker", "Vroulik");
    addPaysheet(30, "C Nel", {{"Posnaam", "Oud"}});
    addPaysheet(5, "A Botha");
    addPaysheet(12, "B Smith", {{"Posnaam", "Eie pos"}, {"Geslag", "Manlik"}});
    setTable("FIRMA.DB", "Afronding1", "Na Onder");
    setTable("REKENING.DB", "Natura", 0, 3);
    setTable("REKENING.DB", "Natura", 0, 14);
    setTable("REKENING.DB", "Eenh", "Uur", 1);

    TFormbstaat& s = showScreen();
    EXPECT_TRUE(EmployeeFormFromPaysheet);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(s.UnitEdits[0]->text(), "Uur");
    EXPECT_TRUE(s.EarningKind[2]->isChecked());
    EXPECT_FALSE(s.EarningKind[2]->isEnabled());
    EXPECT_FALSE(s.EarningKind[1]->isChecked());
    EXPECT_TRUE(s.DeductionKind[3]->isChecked());
    EXPECT_EQ(s.PageControl7->currentIndex(), 2);
    EXPECT_EQ(s.CDS_StelselInfo.FieldByName("StalselNaam").AsString(), "Plaas");

    // The employee record follows the paysheet row.
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 5);
    s.Laastewerknemer1Click();
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 30);
    s.FormActivate(); // as on return from a dialog
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 30);

    formdata.DataSource16.SetDataSet(&formdata.Table3); // as the history browse leaves it
    ShowingPostedPaysheets = true;
    s.close();
    EXPECT_EQ(formdata.DataSource16.DataSet(), &formdata.Table16);
    EXPECT_FALSE(EmployeeFormFromPaysheet);
    EXPECT_FALSE(ShowingPostedPaysheets);

    EXPECT_EQ(paysheetColumn("Volgnr"), (QStringList{"5:1", "12:2", "30:3"}));
    EXPECT_EQ(paysheetColumn("Posnaam"), (QStringList{"5:Plukker", "12:Eie pos", "30:Trekkerdrywer"}));
    EXPECT_EQ(paysheetColumn("Geslag"), (QStringList{"5:Vroulik", "12:Manlik", "30:Manlik"}));
    EXPECT_EQ(companyText("Afronding1"), "Na Bo");
}

TEST_F(RunScreenForm, TheDateWarningComesOnlyOutsideThePeriod)
{
    addPaysheet(1, "A Botha");
    const struct
    {
        QDateTime now;
        bool warned;
    } cases[] = {
        {QDateTime(QDate(2026, 5, 31), QTime(23, 59)), true},
        {QDateTime(QDate(2026, 6, 1), QTime(8, 0)), false},
        {QDateTime(QDate(2026, 6, 30), QTime(17, 0)), false},
        {QDateTime(QDate(2026, 7, 1), QTime(9, 0)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        sys::FixedClock now(c.now);
        TestDialogs shown;
        showScreen();
        EXPECT_EQ(shown.texts(), c.warned ? QStringList{paysheet::PeriodDateWarning} : QStringList{});
        EXPECT_EQ(screen->DateTimePickers[4]->dateTime(), c.now);
        screen->close();
        screen.reset();
        formdata.closeAll();
    }
}

TEST_F(RunScreenForm, AnUnnumberedFirstRowTheUserMayNotDeleteStaysAndTheOpeningGoesOn)
{
    addPaysheet(QVariant(), "Sonder nommer");
    addPaysheet(4, "D Dlamini");
    setTable("FIRMA.DB", "Afronding1", "Na Onder");
    AccessLevel = 1;
    TFormbstaat& s = showScreen();
    EXPECT_EQ(dialogs.texts(), QStringList{"Ongemagtigde operasie - te lae wagwoord"});
    EXPECT_EQ(formdata.Table16.RecordCount(), 2);
    EXPECT_EQ(s.CDS_StelselInfo.FieldByName("StalselNaam").AsString(), "Plaas");
    EXPECT_EQ(s.PageControl7->currentIndex(), 2);
    s.close();
    EXPECT_EQ(companyText("Afronding1"), "Na Bo");
    EXPECT_EQ(paysheetColumn("Naam"), (QStringList{":Sonder nommer", "4:D Dlamini"}));
}

TEST_F(RunScreenForm, AnUnnumberedFirstRowIsRemovedForAUserWhoMayDelete)
{
    addPaysheet(QVariant(), "Sonder nommer");
    addPaysheet(4, "D Dlamini");
    showScreen().close();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(paysheetColumn("Naam"), QStringList{"4:D Dlamini"});
}

TEST_F(RunScreenForm, FindingAndMovingBetweenEmployees)
{
    for (const auto& [number, name] : {std::pair{3, "J Smith"}, std::pair{8, "P Naidoo"}, std::pair{12, "K Smithers"}})
        addPaysheet(number, name);
    TFormbstaat& s = showScreen();
    s.NommerEdit->setText("8");
    EXPECT_EQ(current(), 8);
    s.NommerEdit->setText("12a");
    EXPECT_EQ(current(), 8);
    s.NommerEdit->setText("99");
    EXPECT_EQ(current(), 8);
    s.NommerEdit->setText("12");
    EXPECT_EQ(current(), 12);

    s.NaamEdit->setText("ITH");
    EXPECT_EQ(current(), 3);
    s.NaamEdit->setText("naid");
    EXPECT_EQ(current(), 8);
    s.NaamEdit->setText("");
    EXPECT_EQ(current(), 3);

    QTest::keyClick(s.NaamEdit, Qt::Key_PageDown);
    EXPECT_EQ(current(), 8);
    QTest::keyClick(s.EditBeskr[4], Qt::Key_PageDown);
    QTest::keyClick(s.TotalEdits[0], Qt::Key_PageDown);
    EXPECT_EQ(current(), 12) << "Page Down on the last row stays there";
    QTest::keyClick(s.DBCheckBox1, Qt::Key_PageUp);
    EXPECT_EQ(current(), 8);
    s.Eerstewerknemer1Click();
    s.Vorigewerknemer1Click();
    EXPECT_EQ(current(), 3);
    s.Volgendewerker1Click();
    EXPECT_EQ(current(), 8);
}

TEST_F(RunScreenForm, KeysMoveThroughTheGridAndPageThroughTheRows)
{
    addPaysheet(1, "A Botha");
    addPaysheet(2, "B Botha");
    TFormbstaat& s = showScreen();
    s.activateWindow();
    using paysheet::GridBox;
    using paysheet::GridColumn;
    s.EditTarief[9]->setFocus();
    QTest::keyClick(s.EditTarief[9], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.EditBedrag[0]);
    QTest::keyClick(s.EditBedrag[3], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), s.EditHoev[4]);
    QTest::keyClick(s.EditHoev[0], Qt::Key_PageDown);
    EXPECT_EQ(current(), 2);
    QTest::keyClick(s.EditHoev[0], Qt::Key_PageDown);
    EXPECT_EQ(current(), 2);
}

TEST_F(RunScreenForm, LeavingADeductionShowsItsNewBalanceAndTotalsAtOnce)
{
    // Deduction line 3 keeps its balance in Bal1.
    addPaysheet(1, "A Botha", {{"Hoev1", 10}, {"Tarief1", 100}, {"Bedrag3", 100}, {"Bal1", 500}});
    setTable("REKENING.DB", "Natura", 1, 13); // paid in money
    TFormbstaat& s = showScreen();
    s.activateWindow();
    TDBEdit* amount = s.EditBedrag[2];
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, "150");
    s.EditHoev[0]->setFocus();
    EXPECT_EQ(s.EditBalans[2]->text(), "450.00");
    EXPECT_EQ(formdata.Table16.FieldByName("Bal1").AsFloat(), 450);
    EXPECT_EQ(formdata.Table16.FieldByName("TotAft").AsFloat(), 150);
    EXPECT_EQ(s.TotalEdits[2]->text(), formdata.Table16.FieldByName("TotAft").DisplayText());
    EXPECT_EQ(formdata.Table16.State(), TDataSetState::Browse) << "the row is stored";
}

TEST_F(RunScreenForm, TheCodeLookupStoresTheChosenKindOfCodeInTheSelectedLine)
{
    addPaysheet(1, "A Botha", {{"Kode01", "3601"}});
    {
        TTable codes;
        codes.SetDatabaseName(dir.path());
        codes.SetTableName("Kodes.db");
        codes.Open();
        for (const char* code : {"3601", "3605"}) {
            codes.Append();
            codes.FieldByName("Grp").SetAsInteger(1);
            codes.FieldByName("Kode").SetAsString(code);
            codes.Post();
        }
    }
    TFormbstaat& s = showScreen();
    TTable& codes = formdata.Table43;

    s.DBGrid1DblClick(); // no line chosen yet
    EXPECT_EQ(formdata.Table16.FieldByName("Kode01").AsString(), "3601");

    s.EarningCodeButtons[1]->click();
    EXPECT_EQ(s.BodyStack->currentWidget(), s.Panel4);
    EXPECT_EQ(s.SelectedCodeLine, 2);
    s.BuiteRadio->setChecked(true);
    EXPECT_EQ(s.codeColumnColour("BuiteKode"), s.palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(s.codeColumnColour("Kode"), s.palette().color(QPalette::Base));
    ASSERT_TRUE(codes.Locate("Kode", {"3605"}));
    emit s.DBGrid1->doubleClicked(s.DBGrid1->currentIndex());
    EXPECT_EQ(formdata.Table16.FieldByName("Kode02").AsString(), "3655");
    EXPECT_EQ(s.BodyStack->currentWidget(), s.BetaalPanel);

    s.DeductionCodeButtons[9]->click();
    EXPECT_EQ(s.SelectedCodeLine, 20);
    s.BinneRadio->setChecked(true);
    s.DBGrid1DblClick();
    EXPECT_EQ(formdata.Table16.FieldByName("Kode20").AsString(), "3605");

    s.EarningCodeButtons[0]->click();
    s.TerugButton->click();
    EXPECT_EQ(s.BodyStack->currentWidget(), s.BetaalPanel);
    EXPECT_EQ(formdata.Table16.FieldByName("Kode01").AsString(), "3601");
}

TEST_F(RunScreenForm, ADoubleClickOnADescriptionOpensThatItemsSetup)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    QList<int> opened;
    runScreenItems.setDialog(RunScreenDialog::PayItemSetup, [&](TFormbstaat&) {
        opened << LedgerAccountType;
        return true;
    });
    QTest::mouseDClick(s.EditABeskr[7], Qt::LeftButton);
    QTest::mouseDClick(s.EditBeskr[2], Qt::LeftButton);
    EXPECT_EQ(opened, (QList<int>{18, 3}));
}

TEST_F(RunScreenForm, TheTaxCodeSwitchShowsOneViewOfTheLinesAtATime)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    const auto views = [&] {
        return QList<bool>{s.VerdienstePanel1->isVisible(), s.VerdienstePanel2->isVisible(),
                           s.AftrekkingsPanel1->isVisible(), s.AftrekkingsPanel2->isVisible()};
    };
    const QList<bool> entry{true, false, true, false}, codes{false, true, false, true};
    EXPECT_EQ(views(), entry);
    s.BP->click();
    EXPECT_EQ(views(), codes);
    // The descriptions reach the view beside them.
    EXPECT_LE(s.VerdienstePanel->geometry().right(), s.VerdienstePanel2->geometry().left());
    EXPECT_GT(s.VerdienstePanel->geometry().right() + 10, s.VerdienstePanel2->geometry().left());
    s.Belastingkodes1Click();
    EXPECT_EQ(views(), codes);
    s.BP->click();
    EXPECT_EQ(views(), entry);
    EXPECT_TRUE(s.VerdienstePanel->isVisible());
}

TEST_F(RunScreenForm, CommandsShowTheirPagesAndTheHelpToggles)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    EXPECT_FALSE(s.Panel1->isVisible());
    s.Setup1Click();
    EXPECT_TRUE(s.Panel1->isVisible());
    EXPECT_EQ(s.PageControl1->currentWidget(), s.PageControl4);
    EXPECT_EQ(s.PageControl4->tabText(s.PageControl4->currentIndex()), "Periodes");
    s.BankoorplasingsClick();
    EXPECT_EQ(s.PageControl1->currentWidget(), s.OorplasingsPages);
    s.Telurebybestaandeure1Click();
    EXPECT_EQ(s.PageControl1->currentWidget(), s.FunksiesPages);
    EXPECT_EQ(s.FunksiesPages->currentIndex(), 1);

    s.PageControl7->setCurrentIndex(0);
    EXPECT_FALSE(s.HoursHelp->isVisible());
    s.BitBtn15->click();
    EXPECT_TRUE(s.HoursHelp->isVisible());
    s.BitBtn15->click();
    EXPECT_FALSE(s.HoursHelp->isVisible());
    s.BitBtn1->click();
    EXPECT_FALSE(s.isVisible());
}

TEST_F(RunScreenForm, TheScreenInBothLanguages)
{
    addEmployee(7, "Plukker", "Vroulik");
    addPaysheet(7, "J Smith", {{"Beskr1", "Basiese loon"}, {"Hoev1", 173.33}, {"Tarief1", 25.5},
                               {"ABeskr1", "Lening"}, {"Bedrag1", 200}, {"Bal9", 800}});
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        MainForm()->Eng = eng;
        TFormbstaat& s = showScreen();
        EXPECT_EQ(s.windowTitle(), eng ? QString("Do Wages") : QString("Velder Lone ") + VersionLabel);
        EXPECT_EQ(s.VerdiensteHeading->text(), eng ? "Earnings" : "Verdienstes");
        EXPECT_EQ(s.CheckBox11->text(), eng ? "Clocking system present" : "Klokkaart word gebruik");
        EXPECT_EQ(s.PageControl1->tabText(0), eng ? "Functions" : "Funksies");
        EXPECT_EQ(s.TerugButton->text(), eng ? "Cancel" : "Terug");
        s.Edit51->setText("Plaas");
        renderToPng(s, eng ? "run_screen_english.png" : "run_screen_afrikaans.png");
        s.BP->click();
        renderToPng(s, eng ? "run_screen_tax_codes_english.png" : "run_screen_tax_codes_afrikaans.png");
        s.Setup1Click();
        QCoreApplication::processEvents();
        renderToPng(s, eng ? "run_screen_setup_english.png" : "run_screen_setup_afrikaans.png");
        s.close();
        screen.reset();
        formdata.closeAll();
    }
}

} // namespace
