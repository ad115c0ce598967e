#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "output/forms/TEMailPayslips.h"
#include "output/forms/run_screen_output.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

// One paid paysheet, employee 5, in period 3 of 2026.
class RunScreenPdfPayslips : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        TTable periods;
        open(periods, "PERIODES.DB");
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(3);
        periods.FieldByName("Begindatum").SetAsDate(QDate(2026, 6, 1));
        periods.FieldByName("Einddatum").SetAsDate(QDate(2026, 6, 30));
        periods.FieldByName("Opdateer").SetAsString("NEE");
        periods.Post();
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        for (const auto& [field, value] :
             {std::pair<const char*, QVariant>{"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", 1}, {"EKlok", 99}})
            setTable("FIRMA.DB", field, value);
        addEmployee(5, "Plukker", "Vroulik");
        setTable("AANSTEL.DB", "Van & voorletters", "Botha A", 5);
        addPaysheet(5, "A Botha", {{"Werkspan", "Boord"}});
    }
    QStringList commands(const QString& caption) const
    {
        QStringList paths;
        std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
            for (QAction* a : m->actions()) {
                if (a->menu())
                    walk(a->menu(), path + " > " + a->text());
                else if (a->text() == caption)
                    paths << path;
            }
        };
        for (QAction* top : screen->MainMenu->actions())
            if (top->menu())
                walk(top->menu(), top->text());
        return paths;
    }
};

TEST_F(RunScreenPdfPayslips, TheTwoCommandsOnTheirThreeMenus)
{
    showScreen();
    for (const char* command : {"E-Mail Paysheets", "Create PDF Paysheets"})
        EXPECT_EQ(commands(command),
                  (QStringList{"MENU > Basiese loon prosedures", "MENU > Basic wage procedures", "Report"}))
            << command;
}

TEST_F(RunScreenPdfPayslips, TheCommandsOpenTheFormInTheirMode)
{
    TFormbstaat& s = showScreen();
    QList<QUrl> opened;
    whenShown<TEMailPayslips>([&](TEMailPayslips& f) {
        EXPECT_TRUE(s.Email);
        EXPECT_EQ(f.windowTitle(), "Email PDF Payslips");
        f.CancelButton->click();
    });
    output::pdfPayslipsFromRunScreen(s, true);

    whenShown<TEMailPayslips>([&](TEMailPayslips& f) {
        EXPECT_FALSE(s.Email);
        EXPECT_EQ(f.windowTitle(), "Create PDF Payslips");
        f.openFolder = [&](const QUrl& url) { opened << url; };
        f.MainButton->click();
    });
    output::pdfPayslipsFromRunScreen(s, false);
    const QString folder = QDir(payroll()).filePath("PDFPayslips");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Botha A_3.pdf"});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    EXPECT_EQ(dialogs.texts().last(), "Done creating the PDF files.");
    EXPECT_FALSE(formdata.Table16.Filtered());
}

} // namespace
