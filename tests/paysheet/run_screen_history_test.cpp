#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTabWidget>

#include "data/support_code.h"
#include "payrun/history_rebuild.h"
#include "payrun/tax_difference_posting.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Periods 1 (posted, with the history rows of employees 5 and 7) and 2, the current one, and the
// paysheets of 5 and 7.
class RunScreenHistory : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        addPeriod(1, QDate(2026, 5, 1), QDate(2026, 5, 31), "JA");
        addPeriod(2, QDate(2026, 6, 1), QDate(2026, 6, 30), "NEE");
        setCompany(QDate(2026, 5, 1), QDate(2026, 5, 31), 1);
        for (int no : {5, 7}) {
            TTable t;
            open(t, "BSTAAT1.DB");
            t.Append();
            t.FieldByName("Periode").SetAsInteger(1);
            t.FieldByName("Nommer").SetAsInteger(no);
            t.FieldByName("Betaal").SetAsString("Betaal");
            t.FieldByName("SDLAmount").SetAsFloat(no);
            t.Post();
        }
        addEmployee(5, "Plukker", "Vroulik");
        addEmployee(7, "Drywer", "Manlik");
        addPaysheet(5, "A Botha", {{"Bedrag1", 150}, {"ABeskr1", "PAYE"}});
        addPaysheet(7, "J Smith");
        MainForm()->SetGebruiker("Klerk");
    }
    void TearDown() override
    {
        MainForm()->SetGebruiker(QString());
        RunScreenForm::TearDown();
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
    // "Klok|Rekening|Periode|Verwysing" of every payment-history row.
    QStringList history() const
    {
        TTable t;
        open(t, "TRSAKSIE.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << QStringList{t.FieldByName("Klok").AsString(), t.FieldByName("Rekening").AsString(),
                               t.FieldByName("Periode").AsString(), t.FieldByName("Verwysing").AsString()}
                       .join('|');
        return out;
    }
    QAction* gridCommand(TFormbstaat& s) const
    {
        for (QAction* a : s.PeriodGridMenu->actions())
            if (a->text() == "Wysig syfers reeds gepos")
                return a;
        return nullptr;
    }
    // The colour the grid paints a cell of a row other than the current one in.
    QColor cellColour(TFormbstaat& s)
    {
        QCoreApplication::processEvents();
        const int row = formdata.Table6.RecNo() == 1 ? 1 : 0;
        const QRect cell = s.DBGrid8->visualRect(s.DBGrid8->model()->index(row, 4));
        const QImage image = s.DBGrid8->viewport()->grab().toImage();
        return image.pixelColor(cell.left() + 2, cell.top() + 2);
    }
    const ScriptedDialogs::Shown* lastPassword() const
    {
        const ScriptedDialogs::Shown* found = nullptr;
        for (const auto& m : dialogs.messages())
            if (m.prompt == ScriptedDialogs::Prompt::Password)
                found = &m;
        return found;
    }
    void setting(const QByteArray& ini) const { putBytes(QDir(dir.path()).filePath("Installation.ini"), ini); }
};

} // namespace

TEST_F(RunScreenHistory, TheCommandsSitInTheirMenus)
{
    TFormbstaat& s = showScreen();
    ASSERT_NE(s.Posbelastingverskilleallenliknadietransaksieler1, nullptr);
    ASSERT_NE(s.RebuildHistoryfromPaysheets1, nullptr);
    EXPECT_EQ(s.Posbelastingverskilleallenliknadietransaksieler1->text(),
              QString::fromUtf8("Pos belasting verskille alleenlik na die transaksie l\u00eaer"));
    auto* special = static_cast<QMenu*>(s.Posbelastingverskilleallenliknadietransaksieler1->parent());
    EXPECT_EQ(special->title(), "Spesiale formules en funksies");
    EXPECT_EQ(special->parent(), s.MenuMenu);
    auto* payments = static_cast<QMenu*>(s.RebuildHistoryfromPaysheets1->parent());
    EXPECT_EQ(payments->title(), "Payment History");
    EXPECT_EQ(payments->parent(), s.MenuMenu);
    EXPECT_EQ(s.RebuildHistoryfromPaysheets1->text(), "Rebuild History from Paysheets");
}

TEST_F(RunScreenHistory, TheTaxDifferencesFromTheMenu)
{
    TFormbstaat& s = showScreen();
    dialogs.expect(Kind::Warning, payrun::TaxDifferenceQuestion, Answer::Yes);
    dialogs.expect(Kind::Warning, payrun::TaxDifferencePeriodQuestion, Answer::Yes);
    s.Posbelastingverskilleallenliknadietransaksieler1->trigger();
    EXPECT_EQ(dialogs.texts().last(), "Done!");
    EXPECT_EQ(history(), QStringList{"5|11|1|BELASTING "});
}

// The rebuild of the period chosen in the grid, under the screen's progress bar.
TEST_F(RunScreenHistory, TheRebuildOfTheChosenPeriodFromTheMenu)
{
    TFormbstaat& s = showScreen();
    ASSERT_TRUE(formdata.Table6.FindKey({1}));
    int maximum = -1;
    bool barShown = false;
    dialogs.expectPassword(payrun::SupportCodePrompt, QString::fromLatin1(ShippedSupportAccessCode));
    dialogs.expect(Kind::Information, payrun::RebuildQuestion, Answer::Yes);
    QObject::connect(s.ProgressBar1, &QProgressBar::valueChanged, [&] {
        maximum = s.ProgressBar1->maximum();
        barShown = barShown || s.ProgressBar1->isVisible();
    });
    s.RebuildHistoryfromPaysheets1->trigger();
    EXPECT_EQ(dialogs.texts().last(), payrun::RebuildDone);
    EXPECT_EQ(history(), (QStringList{"5|21|1|Generated ", "7|21|1|Generated "}));
    EXPECT_EQ(maximum, 2);
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(s.ProgressBar1->isVisible());
}

// The posted figures: read-only and silver, white and open to typing with the code (the
// installation's own when it has one), locked again by a page change and still locked on coming
// back; a wrong code leaves it locked.
TEST_F(RunScreenHistory, ThePeriodGridOpensWithTheCodeUntilThePageChanges)
{
    TFormbstaat& s = showScreen();
    s.Setup1Click();
    QCoreApplication::processEvents();
    const int periodsPage = s.PageControl4->currentIndex();
    QAction* command = gridCommand(s);
    ASSERT_NE(command, nullptr);
    const QColor silver(192, 192, 192);
    EXPECT_TRUE(s.DBGrid8->ReadOnly());
    EXPECT_EQ(cellColour(s), silver);

    setting("[Passwords]\r\nSupportAccessCode=4242\r\n");
    dialogs.expectPassword(payrun::SupportCodePrompt, QString::fromLatin1(ShippedSupportAccessCode));
    command->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Invalid code!"});
    EXPECT_TRUE(s.DBGrid8->ReadOnly());
    EXPECT_EQ(cellColour(s), silver);
    ASSERT_NE(lastPassword(), nullptr);
    EXPECT_EQ(lastPassword()->caption, "Authorization Code to edit values of Period table");
    EXPECT_EQ(lastPassword()->answer, "*") << "the code is not shown";

    dialogs.expectPassword(payrun::SupportCodePrompt, QString());
    command->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 2) << "an empty code is wrong too";
    EXPECT_TRUE(s.DBGrid8->ReadOnly());

    dialogs.expectPassword(payrun::SupportCodePrompt, QStringLiteral("4242"));
    command->trigger();
    EXPECT_FALSE(s.DBGrid8->ReadOnly());
    EXPECT_EQ(cellColour(s), QColor(Qt::white));
    renderToPng(s, "run_screen_period_grid_unlocked.png");
    renderToPng(*s.DBGrid8, "period_grid_unlocked.png");

    s.PageControl4->setCurrentIndex(periodsPage == 0 ? 1 : 0);
    s.PageControl4->setCurrentIndex(periodsPage);
    EXPECT_TRUE(s.DBGrid8->ReadOnly());
    EXPECT_EQ(cellColour(s), silver);
    renderToPng(*s.DBGrid8, "period_grid_locked_again.png");
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 2);
}
