#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "output/forms/TBSOpsies.h"
#include "output/forms/run_screen_output.h"
#include "paysheet/forms/TFormKoev.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

// Paysheets of employees 5 and 7 in period 3 of 2026; period 2 posted with employee 7's row.
class RunScreenPayslips : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        for (const auto& [number, begin] : {std::pair{2, QDate(2026, 5, 1)}, std::pair{3, QDate(2026, 6, 1)}}) {
            TTable t;
            open(t, "PERIODES.DB");
            t.Append();
            t.FieldByName("Periodenr").SetAsInteger(number);
            t.FieldByName("Begindatum").SetAsDate(begin);
            t.FieldByName("Einddatum").SetAsDate(begin.addMonths(1).addDays(-1));
            t.FieldByName("Opdateer").SetAsString(number == 2 ? "JA" : "NEE");
            t.Post();
        }
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        for (const auto& [field, value] :
             {std::pair<const char*, QVariant>{"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", 1}, {"EKlok", 99}})
            setTable("FIRMA.DB", field, value);
        TTable posted;
        open(posted, "BSTAAT1.DB");
        posted.Append();
        posted.FieldByName("Periode").SetAsInteger(2);
        posted.FieldByName("Nommer").SetAsInteger(7);
        posted.FieldByName("Naam").SetAsString("J Smith (Mei)");
        posted.FieldByName("Betaal").SetAsString("Betaal nie");
        posted.Post();
        addEmployee(5, "Plukker", "Vroulik");
        addEmployee(7, "Drywer", "Manlik");
        addPaysheet(5, "A Botha", {{"Werkspan", "Boord"}, {"ABeskr3", "Lening"}, {"Bedrag3", 100}, {"Bal1", 987.65},
                                   {"ABeskr1", "PAYE"}, {"ABeskr2", "UIF"}, {"Abeskr8", "Klere"}});
        addPaysheet(7, "J Smith", {{"Werkspan", "Boord"}});
    }
    // The command run through the options dialog, accepted or closed; the previewed document.
    std::optional<rpt::Document> printThroughOptions(const std::function<void()>& command, bool accept)
    {
        std::optional<rpt::Document> doc;
        whenShown<TBSOpsies>([&](TBSOpsies& options) {
            EXPECT_TRUE(options.PaySheetTypeGroup->isHidden());
            if (!accept) {
                options.close();
                return;
            }
            whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
                doc = preview.document();
                preview.close();
            });
            options.AcceptButton->click();
        });
        command();
        return doc;
    }
    QStringList payslipMenus() const
    {
        QStringList paths;
        for (QAction* top : screen->MainMenu->actions()) {
            std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
                for (QAction* a : m->actions()) {
                    if (a->menu())
                        walk(a->menu(), path + " > " + a->text());
                    else if (path.endsWith("Payslip"))
                        paths << path + " > " + a->text();
                }
            };
            if (top->menu())
                walk(top->menu(), top->text());
        }
        return paths;
    }
};

TEST_F(RunScreenPayslips, TheCommandsOnTheirThreeMenus)
{
    showScreen();
    const QStringList menus = payslipMenus();
    for (const char* command : {"One payslip per page", "Two payslips per page", "Dot Matrix Payslip"})
        for (const char* path : {"Report > Payslip", "MENU > Basiese loon prosedures > Payslip",
                                 "MENU > Basic wage procedures > Payslip"})
            EXPECT_TRUE(menus.contains(QStringLiteral("%1 > %2").arg(path, command))) << path << " " << command;
}

TEST_F(RunScreenPayslips, AcceptedOptionsPreviewThePaysheetsAndAClosedDialogPrintsNothing)
{
    TFormbstaat& s = showScreen();
    const auto doc = printThroughOptions(
        [&] { output::printPayslipsFromRunScreen(s, output::CurrentLayout::OnePerPage); }, true);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 2);
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_TRUE(!s.CDS_PayrolNature.Active() || s.CDS_PayrolNature.IsEmpty());
    EXPECT_FALSE(s.CDS_BSOpsies.Active());

    EXPECT_FALSE(printThroughOptions(
        [&] { output::printPayslipsFromRunScreen(s, output::CurrentLayout::TwoPerPage); }, false));
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
    EXPECT_FALSE(formdata.Table16.Filtered());
}

TEST_F(RunScreenPayslips, ThePayslipPrintingTab)
{
    TFormbstaat& s = showScreen();
    ASSERT_EQ(current(), 5);
    s.PageControl4->setCurrentWidget(s.PayslipPrintingPage);
    s.PageControl1->setCurrentWidget(s.PageControl4);
    QStringList captions;
    for (QCheckBox* box : s.PayslipBalanceBoxes)
        captions << box->objectName() + "=" + box->text();
    EXPECT_EQ(captions, (QStringList{"CheckBox22=PAYE", "CheckBox23=UIF", "CheckBox24=Lening", "CheckBox25=",
                                     "CheckBox26=", "CheckBox27=", "CheckBox28=", "CheckBox29=Klere",
                                     "CheckBox30=", "CheckBox31="}));
    renderToPng(*s.PayslipPrintingPage, "run_screen_payslip_printing.png");

    // A click is stored at once and reaches the next print.
    auto print = [&] {
        const auto doc = printThroughOptions(
            [&] { output::printPayslipsFromRunScreen(s, output::CurrentLayout::DotMatrix); }, true);
        return doc ? int(doc->find("987.65").size()) : -1;
    };
    EXPECT_EQ(print(), 0);
    s.PayslipBalanceBoxes[2]->click();
    EXPECT_FALSE(s.CDS_PayslipBalance.Editing());
    EXPECT_TRUE(s.CDS_PayslipBalance.FieldByName("CDS_PayslipBalanceField3").AsBoolean());
    EXPECT_EQ(print(), 1);
}

TEST_F(RunScreenPayslips, TheOldPayslipsButtonReprintsThePostedPeriod)
{
    TFormbstaat& s = showScreen();
    EXPECT_FALSE(s.BitBtn23->isEnabled());
    s.Laastewerknemer1Click();
    s.SpeedButton36->click();
    ASSERT_TRUE(ShowingPostedPaysheets);
    EXPECT_TRUE(s.BitBtn23->isEnabled());
    EXPECT_EQ(s.BitBtn23->toolTip(), "Print a payslip of a previous  period");

    dialogs.expect(Dialogs::Kind::Confirmation, "Print paysheet?", Dialogs::Answer::Yes);
    std::optional<rpt::Document> doc;
    whenShown<TFormKoev>([&](TFormKoev& envelope) {
        renderToPng(envelope, "envelope_dialog.png");
        const int chosen = envelope.EnvelopeBox->findText("2Koeverte op A4");
        envelope.EnvelopeBox->setCurrentIndex(chosen);
        emit envelope.EnvelopeBox->activated(chosen); // as the user's pick
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
            doc = preview.document();
            preview.close();
        });
        envelope.OKButton->click();
    });
    s.BitBtn23->click();
    EXPECT_EQ(companyText("Koevert"), "2Koeverte op A4");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->find("J Smith (Mei)").size(), 1u);
    EXPECT_EQ(doc->find("Avg Total").size(), 1u);
    formdata.Tablemagt.Refresh();
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BPerDatum").AsDateTime().date(), QDate(2026, 6, 1));
    EXPECT_FALSE(formdata.Table12.Active());

    s.SpeedButton35->click();
    EXPECT_FALSE(ShowingPostedPaysheets);
    EXPECT_FALSE(s.BitBtn23->isEnabled());
}

} // namespace
