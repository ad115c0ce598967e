#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/account_setup_cache.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/report/document.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "test_files.h"
#include "uif_fixture.h"

namespace {

// The dialog in UIF mode over the payroll "Plaas": three employees, April and May 2026 posted.
class UifPage : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->Eng = false;
        SetFormdata(&formdata);
        employees::installRules(formdata);
        putBytes(dir.filePath("IRP5.hlp"), "Hulp\r\n");
        PayrollBuilder(payroll())
            .table("PERIODES.DB", {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 4, 1)}, {"Einddatum", QDate(2026, 4, 30)}},
                                   {{"Periodenr", 2}, {"Begindatum", QDate(2026, 5, 1)}, {"Einddatum", QDate(2026, 5, 31)}}})
            .table("AANSTEL.DB",
                   {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Handelsnaam", "Botha"}, {"WVF", "Geregistreer"},
                     {"Aktief", "Aktief"}},
                    {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}, {"Handelsnaam", "Dlamini"},
                     {"WVF", "Geregistreer"}, {"Aktief", "Aktief"}, {"Diensstatus", "06 = Resigned"}},
                    {{"Nommer", 3}, {"Van & voorletters", "Nel P"}, {"Handelsnaam", "Nel"}, {"WVF", "Ongeregistreer"},
                     {"Aktief", "Onaktief"}, {"Diensstatus", "06 = Resigned"}}})
            .table("Ontslag.db", {{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 3, 1)}},
                                  {{"Nommer", 3}, {"Indiensdatum", QDate(2018, 1, 1)}, {"Ontslagdatum", QDate(2026, 5, 10)}}})
            .table("TRSAKSIE.DB", {posted(1, 1, 1, 8000), posted(1, 1, 12, 80), posted(1, 2, 1, 8000),
                                   posted(1, 2, 12, 80), posted(2, 1, 1, 20000), posted(2, 1, 12, 177.12),
                                   posted(2, 2, 1, 20000), posted(2, 2, 12, 177.12), posted(3, 1, 1, 3000),
                                   posted(3, 1, 12, 30)});
    }
    void TearDown() override
    {
        SetFormdata(nullptr);
        MainForm()->SetStelsel("");
        ProgramFolder = savedFolder;
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    QVariant stored(int no, const char* field)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Nommer").AsInteger() == no)
                return t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
        return {};
    }
    QVariant company(const char* field)
    {
        TTable t;
        open(t, "FIRMA.DB");
        return t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
    }
    static void chooseMonth(TTabbedJoernaalDlg& d, int index)
    {
        d.ComboBox1->setCurrentIndex(index);
        emit d.ComboBox1->activated(index);
    }
    // The span through the two lookups: rows of PERIODES.DB from 0.
    static void chooseSpan(TTabbedJoernaalDlg& d, int first, int last)
    {
        d.DBLookupComboBox1->Choose(first);
        d.DBLookupComboBox2->Choose(last);
    }
    static QAction* menuItem(TTabbedJoernaalDlg& d, const char* name)
    {
        return d.NameListMenu->findChild<QAction*>(QLatin1String(name));
    }
    void selectRow(TTabbedJoernaalDlg& d, int no)
    {
        for (formdata.Table12.First(); !formdata.Table12.Eof(); formdata.Table12.Next())
            if (formdata.Table12.FieldByName("Nommer").AsInteger() == no)
                break;
        d.NameListGrid->syncFromDataSet();
    }

    QString savedFolder = ProgramFolder;
    sys::FixedClock today{QDate(2026, 6, 15)};
};

TEST_F(UifPage, TheButtonsFollowTheReportMonth)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    EXPECT_EQ(d.UifPages->tabText(0), "Elektroniese Deklarasie");
    EXPECT_EQ(d.UifPages->tabText(1), "Naamlys");
    ASSERT_EQ(d.ComboBox1->count(), 2 + 112);
    EXPECT_EQ(d.ComboBox1->itemText(0), "Meer as een maand");
    EXPECT_EQ(d.ComboBox1->itemText(1), "More than one month");
    EXPECT_EQ(d.ComboBox1->itemText(2), "201703");
    EXPECT_EQ(d.ComboBox1->itemText(d.ComboBox1->count() - 1), "202606");
    for (QPushButton* b : {d.BitBtn6, d.BitBtn13, d.BitBtn24, d.BitBtn9, d.BitBtn14})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_FALSE(d.UifMultiMonthMode);
    renderToPng(d, "TTabbedJoernaalDlg_uif_declaration.png");

    struct Step
    {
        int index;
        bool multi;
    };
    for (const Step s : {Step{0, true}, Step{75, false}, Step{1, true}, Step{d.ComboBox1->count() - 1, false}}) {
        SCOPED_TRACE(s.index);
        chooseMonth(d, s.index);
        EXPECT_EQ(d.UifMultiMonthMode, s.multi);
        EXPECT_EQ(d.BitBtn13->isEnabled(), s.multi);
        EXPECT_EQ(d.BitBtn6->isEnabled(), !s.multi);
        EXPECT_EQ(d.BitBtn24->isEnabled(), !s.multi);
        EXPECT_FALSE(d.BitBtn9->isEnabled());
    }
    d.OKBtn->click();
}

TEST_F(UifPage, ProcessingAMonthAfterItsQuestionStoresTheFiguresAndTotals)
{
    for (const bool eng : {false, true}) {
        SCOPED_TRACE(eng ? "English" : "Afrikaans");
        MainForm()->Eng = eng;
        const QString question =
            eng ? "Process UIF declaration ?" : "Verkwerk betaalgeskiedenis vir WVF deklarasie ?";
        TTabbedJoernaalDlg d;
        d.SetUifMode();
        d.show();
        chooseMonth(d, d.ComboBox1->findText("202605"));
        chooseSpan(d, 1, 1);
        dialogs.expect(Dialogs::Kind::Confirmation, question, Dialogs::Answer::No);
        d.BitBtn6->click();
        if (!eng) {
            EXPECT_FALSE(stored(1, "BBB").isValid());
        }
        EXPECT_FALSE(d.BitBtn9->isEnabled());

        dialogs.expect(Dialogs::Kind::Confirmation, question, Dialogs::Answer::Yes);
        d.BitBtn6->click();
        EXPECT_TRUE(d.BitBtn9->isEnabled());
        EXPECT_EQ(d.Edit2->text(), "17712");
        EXPECT_DOUBLE_EQ(stored(1, "BUIF").toDouble(), 8000);
        EXPECT_DOUBLE_EQ(stored(2, "BBB").toDouble(), 20000);
        EXPECT_DOUBLE_EQ(stored(2, "BUIF").toDouble(), 17712);
        EXPECT_EQ(stored(2, "Diensstatus").toString(), "01 = Aktief");
        EXPECT_FALSE(stored(3, "BBB").isValid()); // unregistered
        EXPECT_EQ(company("BPeriode").toInt(), 2);
        EXPECT_EQ(company("EPeriode").toInt(), 2);
        EXPECT_DOUBLE_EQ(company("TBUIF").toDouble(), 25712);
        EXPECT_DOUBLE_EQ(company("TUIF2").toDouble(), 514.24);
        EXPECT_EQ(d.totalEdits[1]->text(), "25,712.00");
        if (!eng)
            renderToPng(d, "TTabbedJoernaalDlg_uif_processed.png");
        d.OKBtn->click();
    }
}

TEST_F(UifPage, MoreThanOneMonthCapsEachMonthAndCountsEveryEmployee)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    chooseMonth(d, 0);
    chooseSpan(d, 0, 1);
    d.BitBtn13->click();
    EXPECT_TRUE(d.BitBtn14->isEnabled());
    EXPECT_DOUBLE_EQ(stored(2, "BUIF").toDouble(), 2 * 17712.0);
    EXPECT_DOUBLE_EQ(stored(3, "BUIF").toDouble(), 3000);
    EXPECT_EQ(stored(3, "Diensstatus").toString(), "06 = Resigned");
    EXPECT_EQ(stored(3, "Datum ontslag").toDate(), QDate(2026, 5, 10));
    EXPECT_DOUBLE_EQ(company("TBUIF").toDouble(), 16000 + 35424 + 3000);
    d.OKBtn->click();
}

TEST_F(UifPage, TheMenuMarksRowsAfterItsWarning)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    d.UifPages->setCurrentWidget(d.NameListSheet);
    ASSERT_EQ(d.NameListGrid->ColumnCount(), 22);
    EXPECT_EQ(d.NameListGrid->Columns().last().FieldName, "Aktief");
    EXPECT_EQ(d.nameListNotes[2]->text(), "Moenie op 'n gemerkte lyn regskliek nie.");
    const QList<QAction*> menus = d.NameListMenu->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "Verander Diensstatus van die gemerkte name na :");
    EXPECT_EQ(menus[0]->menu()->actions().size(), 19);
    EXPECT_EQ(menus[1]->menu()->actions().size(), 11);
    EXPECT_EQ(menus[2]->menu()->actions().size(), 2);
    EXPECT_EQ(menuItem(d, "N10Siekteverlof1")->text(), "10 = Illness/Medical boarded");

    // Two marked rows.
    selectRow(d, 1);
    d.NameListGrid->SetCurrentRowSelected(true);
    selectRow(d, 3);
    d.NameListGrid->SetCurrentRowSelected(true);
    renderToPng(d, "TTabbedJoernaalDlg_uif_namelist.png");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se diensstatus word verstel!", Dialogs::Answer::No);
    menuItem(d, "N10Siekteverlof1")->trigger();
    EXPECT_EQ(stored(1, "Diensstatus").toString(), "");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se diensstatus word verstel!", Dialogs::Answer::Yes);
    menuItem(d, "N10Siekteverlof1")->trigger();
    for (int no : {1, 3})
        EXPECT_EQ(stored(no, "Diensstatus").toString(), "10 = Illness/Medical boarded ") << no;
    EXPECT_EQ(stored(2, "Diensstatus").toString(), "06 = Resigned");
    dialogs.expect(Dialogs::Kind::Warning, "Die gemerkte persone se redekode word verstel?", Dialogs::Answer::Yes);
    menuItem(d, "N04Eindevandienskontrak1")->trigger();
    for (int no : {1, 3})
        EXPECT_EQ(stored(no, "UIFRedekode").toString(), "04 = Teruggestuur aan die einde van dienskontrak") << no;

    // Nobody marked: the current row only, saved at once.
    d.NameListGrid->ClearSelectedRows();
    selectRow(d, 2);
    dialogs.expect(Dialogs::Kind::Warning, "Dit beteken hulle vorm nie meer deel van die verslag nie.",
                   Dialogs::Answer::Yes);
    menuItem(d, "NaOngeregistreer1")->trigger();
    EXPECT_FALSE(formdata.Table12.Editing());
    EXPECT_EQ(stored(2, "WVF").toString(), "Ongeregistreer");
    EXPECT_EQ(stored(1, "WVF").toString(), "Geregistreer");
    dialogs.expect(Dialogs::Kind::Warning, "geregistreer gestel", Dialogs::Answer::Yes);
    menuItem(d, "NaGeregistreer1")->trigger();
    EXPECT_EQ(stored(2, "WVF").toString(), "Geregistreer");
    d.OKBtn->click();
}

TEST_F(UifPage, TheNameListsPreviewTheirOwnFiguresAndTheModeFollowsTheMonthBoxAgain)
{
    TTabbedJoernaalDlg d;
    d.SetUifMode();
    d.show();
    QList<QStringList> shown;
    bool modeWhileShown = false;
    d.showReport = [&](const rpt::Document& doc) {
        modeWhileShown = d.UifMultiMonthMode;
        for (const rpt::DataRow& r : doc.dataRows)
            shown << r.cells;
    };
    chooseMonth(d, d.ComboBox1->findText("202605"));
    chooseSpan(d, 0, 1);
    d.BitBtn17->click();
    EXPECT_TRUE(modeWhileShown);
    EXPECT_FALSE(d.UifMultiMonthMode);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].mid(0, 2), (QStringList{"2", "Dlamini"}));
    EXPECT_EQ(shown[1].mid(6), (QStringList{"01 = Aktief", "40,000.00", "35,424.00", "708.48"}));
    shown.clear();
    d.BitBtn15->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], (QStringList{"3", "Nel", "", "", "2018/01/01", "2026/05/10", "06 = Resigned", "3,000.00",
                                     "3,000.00", "60.00"}));
    // Nothing stored by either list.
    for (int no : {1, 2, 3})
        EXPECT_FALSE(stored(no, "BBB").isValid()) << no;
    EXPECT_FALSE(company("TBBB").isValid());
    d.OKBtn->click();
}

} // namespace
