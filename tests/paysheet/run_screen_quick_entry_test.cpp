// The quick-entry form over the run screen: its launchers, what it loads, its filter, keys and
// close, as the clerk sees them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "hours/day_calendar.h"
#include "hours/forms/TSpoedForm.h"
#include "hours/quick_entry.h"
#include "paysheet/account_setup_cache.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

class QuickEntryForm : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        const struct
        {
            int number;
            const char* name;
            const char* group;
            const char* gender;
        } people[] = {{3, "Cele C", "Span A", "Manlik"},
                      {1, "Botha B", "Span B", "Manlik"},
                      {4, "Adams A", "Span A", "Vroulik"},
                      {2, "Dube D", "Span A", "Manlik"}};
        {
            TTable groups;
            open(groups, "WSPAN.DB");
            for (const char* g : {"Span B", "Span A"}) {
                groups.Append();
                groups.FieldByName("Werkspan").SetAsString(g);
                groups.Post();
            }
        }
        for (const auto& p : people) {
            addEmployee(p.number, "Werker", p.gender);
            setTable("AANSTEL.DB", "Werkspan", p.group, p.number);
            setTable("AANSTEL.DB", "Van & voorletters", p.name, p.number);
            addPaysheet(p.number, p.name,
                        {{"Werkspan", p.group}, {"Geslag", p.gender}, {"Volgnr", 9}, {"Beskr1", "Basic"},
                         {"Beskr2", "Overtime"}, {"ABeskr3", "Loan"}, {"Abeskr8", "Union"}, {"BetaalGrp", p.number % 2}});
        }
    }
    // Shows the form from `launch` and runs `act` on it; the form is closed afterwards.
    void withForm(const std::function<void()>& launch, const std::function<void(TSpoedForm&)>& act)
    {
        bool shown = false;
        whenShown<TSpoedForm>([&](TSpoedForm& f) {
            shown = true;
            act(f);
            if (f.isVisible())
                f.VoltooiButton->click();
        });
        launch();
        EXPECT_TRUE(shown);
        EXPECT_EQ(SpoedForm, nullptr);
    }
    void quickEntry() { screen->Spoedinskrywing1Click(); }
    QString tab(TSpoedForm& f) { return f.PageControl1->tabText(f.PageControl1->currentIndex()); }
    QStringList titles(TDBGrid* g)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    int rows(TTable& t)
    {
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++n;
        return n;
    }
};

TEST_F(QuickEntryForm, EachLauncherOpensItsPage)
{
    TFormbstaat& s = showScreen();
    auto* menuItem = s.findChild<QAction*>("Spoedinskrywing1");
    auto* englishItem = s.findChild<QAction*>("Speedentries1");
    ASSERT_TRUE(menuItem && englishItem);
    EXPECT_EQ(menuItem->text(), "Spoed inskrywings = doen lone en verlof");
    EXPECT_EQ(englishItem->text(), "Speed entries and Leave");
    ASSERT_NE(s.BitBtn42, nullptr);
    EXPECT_EQ(s.BitBtn42->text(), "Enter Leave Taken");
    const struct
    {
        const char* name;
        std::function<void()> launch;
        const char* page;
    } launchers[] = {{"SPOED/SPEED", [&] { s.SPOEDSPEED1->trigger(); }, "Deductions"},
                     {"Enter Leave Taken", [&] { s.BitBtn42->click(); }, "Leave"},
                     {"Basiese loon prosedures", [&] { menuItem->trigger(); }, "Deductions"},
                     {"Basic wage procedures", [&] { englishItem->trigger(); }, "Deductions"}};
    for (const auto& l : launchers) {
        SCOPED_TRACE(l.name);
        QString page;
        withForm(l.launch, [&](TSpoedForm& f) {
            EXPECT_EQ(SpoedForm, &f);
            EXPECT_EQ(f.parentWidget(), &s);
            EXPECT_EQ(f.windowTitle(), "Spoed Inskrywings");
            page = tab(f);
        });
        EXPECT_EQ(page, l.page);
    }
}

TEST_F(QuickEntryForm, CreationWithoutTheSettingsFiles)
{
    showScreen();
    LeaveHoursSources = 15;
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        EXPECT_EQ(LeaveHoursSources, 0u);
        EXPECT_EQ(f.Edit2->text(), "9");
        EXPECT_TRUE(f.Memo1->toPlainText().isEmpty());
        EXPECT_FALSE(f.ProgressBar2->isVisible());
        EXPECT_EQ(f.DismissalDate->dateTime(), QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        EXPECT_EQ(f.PageControl1->count(), 13);
        QStringList pages;
        for (int i = 0; i < f.PageControl1->count(); ++i)
            pages << f.PageControl1->tabText(i);
        EXPECT_EQ(pages, (QStringList{"Register week 1 and 2", "Register week 3 and 4", "Register week 5 and setup",
                                      "Register week 6 and 7", "Register week 8", "PieceWork Hours", "Quantities",
                                      "Tariffs", "Earnings", "Deductions", "Summary", "Leave",
                                      "Pay groups and multi dismissal"}));
        EXPECT_EQ(f.VoltooiButton->text(), "&Uitgang");
        EXPECT_EQ(f.RekList->currentRow(), 0);
        EXPECT_GT(f.RekList->count(), 0);
    });
}

TEST_F(QuickEntryForm, CreationReadsTheSettingsFilesAndTitlesTheColumnsFromTheCurrentRow)
{
    putFile("PieceWorkSetup.ini", "[PieceWork]\r\n1=1\r\n2=0\r\n3=1\r\n5=1\r\n");
    putFile("RESET.INI", "[RESET]\r\nDEELTAL=7.5\r\n");
    putFile("BGroep.txt", "Groep 1: oes\n");
    showScreen();
    // A date another computer left stale comes again from the period list.
    formdata.Tablemagt.First();
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("EPerDatum").SetAsDate(QDate(2000, 1, 1));
    formdata.Tablemagt.Post();
    const int period = formdata.Tablemagt.FieldByName("Periode").AsInteger();
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        EXPECT_EQ(LeaveHoursSources, unsigned(LeaveFromHoev2 | LeaveFromPieceWork));
        EXPECT_EQ(f.Edit2->text(), "7.5");
        EXPECT_EQ(f.Memo1->toPlainText(), "Groep 1: oes\n");
        const QStringList quantities = titles(f.VGrid1);
        EXPECT_EQ(quantities.mid(0, 4), (QStringList{"Nommer", "Naam", "Basic", "Overtime"}));
        EXPECT_EQ(quantities.mid(12), (QStringList{"ETI Hrs", "LeaveHrs", "Hrs accum."}));
        EXPECT_EQ(titles(f.TGrid1).mid(0, 4), (QStringList{"Nommer", "Volgnr", "Naam", "Basic"}));
        const QStringList deductions = titles(f.AGrid1);
        EXPECT_EQ(deductions.at(4), "Loan");
        EXPECT_EQ(deductions.at(9), "Union"); // line 8 from Abeskr8
        EXPECT_EQ(deductions.last(), "Total deduct.");
        EXPECT_EQ(titles(f.AGrid2), (QStringList{"Nommer", "Volgnr", "Naam", "Tariff", "Qty", "Basic", "Overtime", "Bedr3",
                                                 "Loan", "Bedrag4", "Bedrag5", "Gross", "Deductions", "Nett"}));
        EXPECT_EQ(titles(f.DBGrid8), (QStringList{"Nommer", "Naam", "PieceWHrs"}));
        QStringList leave;
        for (const TColumn& c : f.DBGrid2->Columns())
            leave << c.Title + (c.Visible ? "" : " hidden");
        EXPECT_EQ(leave, (QStringList{"Number", "Name", "AWOL", "PL", "UL", "SL", "CL", "Remarks", "Inc hidden",
                                      "Balance"}));

        // The context menus' first and last record.
        for (TDBGrid* g : {f.VGrid1, f.TGrid1, f.VGrid2, f.AGrid1, f.AGrid2}) {
            ASSERT_GE(g->actions().size(), 2);
            g->actions().at(1)->trigger();
            EXPECT_EQ(current(), 4);
            EXPECT_EQ(g->actions().at(0)->text(), "First record");
            g->actions().at(0)->trigger();
            EXPECT_EQ(current(), 1);
        }
    });
    // The period's dates were brought into the company record from the period list.
    TTable periods;
    open(periods, "PERIODES.DB");
    ASSERT_TRUE(periods.FindKey({period}));
    EXPECT_EQ(companyText("EPerDatum"), periods.FieldByName("Einddatum").AsString());
    EXPECT_EQ(hours::PeriodEndDate, periods.FieldByName("Einddatum").AsDate());
}

TEST_F(QuickEntryForm, TheFilterOnBothTablesAndThePayGroupChecks)
{
    showScreen();
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        TTable& sheet = formdata.Table16;
        TTable& employees = formdata.Table12;
        QStringList groups;
        for (int i = 0; i < f.ComboBox4->count(); ++i)
            groups << f.ComboBox4->itemText(i);
        EXPECT_EQ(groups, (QStringList{"Span A", "Span B"})); // in the alphabetical index
        f.ComboBox4->setCurrentText("Span A");
        f.CheckBox1->click();
        f.ComboBox1->setCurrentText("Manlik");
        f.CheckBox3->click();
        EXPECT_EQ(sheet.Filter(), "(Werkspan = 'Span A')AND(Geslag = 'Manlik')");
        EXPECT_EQ(employees.Filter(), "(Werkspan = 'Span A')AND(Geslag = 'Manlik')");
        EXPECT_TRUE(sheet.Filtered() && employees.Filtered());
        // Span A alone numbered 2, 3, 4 as 1, 2, 3; with Manlik only 2 and 3 are numbered again;
        // 1 keeps the run screen's number.
        EXPECT_EQ(paysheetColumn("Volgnr"), (QStringList{"1:1", "2:1", "3:2", "4:3"}));
        EXPECT_EQ(current(), 2);

        f.CheckBox1->click();
        f.CheckBox3->click();
        EXPECT_FALSE(sheet.Filtered() || employees.Filtered());
        EXPECT_EQ(rows(sheet), 4);

        f.Edit1->setText("1");
        f.CheckBox2->click();
        EXPECT_EQ(sheet.Filter(), "(BetaalGrp = 1)");
        EXPECT_EQ(employees.Filter(), ""); // lets every record through
        EXPECT_EQ(rows(sheet), 2);

        f.CheckBox2->click();
        f.Edit1->setText("abc");
        f.CheckBox2->click();
        EXPECT_FALSE(f.CheckBox2->isChecked());
        EXPECT_FALSE(sheet.Filtered());
        EXPECT_EQ(dialogs.texts().last(), "Ongeldige heelgetal");

        // Every key that is not a digit warns; the key is still typed.
        f.Edit1->clear();
        f.Edit1->setFocus();
        const int before = dialogs.texts().size();
        QTest::keyClicks(f.Edit1, "4x");
        QTest::keyClick(f.Edit1, Qt::Key_Backspace);
        EXPECT_EQ(dialogs.texts().mid(before), (QStringList{"Ongeldige heelgetal", "Ongeldige heelgetal"}));
        EXPECT_EQ(f.Edit1->text(), "4");
    });
}

TEST_F(QuickEntryForm, TheKeys)
{
    showScreen();
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        f.PageControl1->setCurrentIndex(0);
        QTest::keyClick(f.TGrid2, Qt::Key_F5);
        EXPECT_EQ(f.PageControl1->currentIndex(), 12);
        QTest::keyClick(f.DBGrid1, Qt::Key_F6);
        EXPECT_EQ(f.PageControl1->currentIndex(), 0);

        // F4 orders by name and renumbers, F3 by number.
        QTest::keyClick(f.VoltooiButton, Qt::Key_F4);
        EXPECT_EQ(paysheetColumn("Volgnr"), (QStringList{"1:2", "2:4", "3:3", "4:1"}));
        EXPECT_EQ(current(), 4);
        QTest::keyClick(f.RekList, Qt::Key_F3);
        EXPECT_EQ(paysheetColumn("Volgnr"), (QStringList{"1:1", "2:2", "3:3", "4:4"}));

        const struct
        {
            const char* name;
            std::optional<QString> answer;
            int at;
            bool warned;
        } searches[] = {{"found", "3", 3, false},
                        {"abc", "abc", 1, true},
                        {"cancel", std::nullopt, 1, false},
                        {"missing stays", "77", 4, false}};
        for (const auto& c : searches) {
            SCOPED_TRACE(c.name);
            formdata.Table16.Last();
            dialogs.expectInput("Verlangde no", c.answer);
            const int before = dialogs.texts().size();
            QTest::keyClick(f.VGrid1, Qt::Key_F7);
            EXPECT_EQ(current(), c.at);
            EXPECT_EQ(dialogs.texts().mid(before).contains("Ongeldige nommer"), c.warned);
        }
        EXPECT_EQ(formdata.Table16.IndexName(), "Numeries");
    });
}

TEST_F(QuickEntryForm, TheCloseRenumbersEveryRowAndLinksTheEmployeesAgain)
{
    showScreen();
    putFile("RESET.INI", "[RESET]\r\nDEELTAL=9\r\n");
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        QTest::keyClick(f.VGrid1, Qt::Key_F4); // by name
        f.ComboBox4->setCurrentText("Span A");
        f.CheckBox1->click();
        f.PageControl1->setCurrentWidget(f.TabSheet13);
        EXPECT_EQ(formdata.Table12.MasterSource(), nullptr);
        EXPECT_EQ(rows(formdata.Table12), 3); // the employee filter still holds
        f.Edit2->setText("abc");
    });
    EXPECT_EQ(formdata.Table12.MasterSource(), &formdata.DataSource16);
    EXPECT_EQ(formdata.Table12.MasterFields(), "Nommer");
    EXPECT_FALSE(formdata.Table16.Filtered() || formdata.Table12.Filtered());
    EXPECT_EQ(formdata.Table16.IndexName(), "Numeries");
    EXPECT_EQ(paysheetColumn("Volgnr"), (QStringList{"1:1", "2:2", "3:3", "4:4"}));
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(payrollFile("RESET.INI").contains("DEELTAL=abc"));
    EXPECT_FALSE(formdata.TableBSUre.Active());
}

TEST_F(QuickEntryForm, TheRegisterGridsTheirColumnsColoursAndLegend)
{
    showScreen();
    withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
        f.resize(1280, 720);
        f.PageControl1->setCurrentIndex(TSpoedForm::RegisterWeeks12);
        QCoreApplication::processEvents();
        TDBGrid& g = *f.TGrid2;
        QStringList columns;
        for (const TColumn& c : g.Columns())
            columns << c.FieldName + (c.ReadOnly ? " ro" : "");
        EXPECT_EQ(columns.mid(0, 13), (QStringList{"Nommer ro", "Naam ro", "1M", "1T", "1W", "1Th", "1F", "1S", "1Su",
                                                   "W1tot", "W1N", "W1O1", "W1O2"}));
        EXPECT_EQ(columns.mid(13, 2), (QStringList{"2M", "2T"}));
        EXPECT_EQ(columns.size(), 24);
        EXPECT_TRUE(f.RegisterLegend->text().startsWith("1 = Week 1   2 = Week 2       W1TOT = Week 1 total hrs"));
        const std::pair<int, QColor> cells[] = {{1, QColor(192, 192, 192)}, {2, QColor(0, 255, 255)},
                                                {9, QColor(192, 192, 192)}, {14, QColor(255, 255, 0)}};
        for (const auto& [column, colour] : cells) {
            SCOPED_TRACE(column);
            const QModelIndex at = g.model()->index(2, column);
            g.scrollTo(at);
            QCoreApplication::processEvents();
            const QRect r = g.visualRect(at);
            const QImage image = g.viewport()->grab().toImage();
            EXPECT_EQ(QColor(image.pixel(r.right() - 3, r.center().y())), colour);
        }
        g.scrollTo(g.model()->index(0, 0));
        QCoreApplication::processEvents();
        renderToPng(f, "quick_entry_register_week_1_and_2.png");
    });
}

TEST_F(QuickEntryForm, TwoPagesInEachLanguage)
{
    for (bool eng : {false, true}) {
        MainForm()->Eng = eng;
        showScreen();
        withForm([&] { quickEntry(); }, [&](TSpoedForm& f) {
            f.resize(1280, 720);
            EXPECT_EQ(f.VoltooiButton->text(), eng ? "Exit" : "&Uitgang");
            EXPECT_EQ(f.VoltooiButton->x(), f.Panel1->width() - 85);
            EXPECT_EQ(f.PageControl1->tabText(TSpoedForm::Quantities), "Quantities");
            for (int page : {int(TSpoedForm::Quantities), int(TSpoedForm::RegisterWeek5Setup)}) {
                f.PageControl1->setCurrentIndex(page);
                QCoreApplication::processEvents();
                renderToPng(f, QStringLiteral("quick_entry_%1_%2.png").arg(page).arg(eng ? "en" : "af"));
            }
        });
        screen.reset();
    }
    MainForm()->Eng = false;
}

} // namespace
