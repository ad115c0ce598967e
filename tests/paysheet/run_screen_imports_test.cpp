#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "paysheet/forms/TFormImportFormat.h"
#include "paysheet/forms/TFormVelderBoerPiecework.h"
#include "paysheet/paysheet_imports.h"
#include "paysheet/piecework_exchange.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using RunScreenImports = RunScreenForm;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// The menu path's captions, from "MENU" down, each level a sub-menu's title.
QStringList menuPaths(QMenu* menu, const QString& path = "MENU")
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString here = path + " > " + a->text();
        if (a->menu())
            out << menuPaths(a->menu(), here);
        else
            out << here;
    }
    return out;
}

QAction* action(TFormbstaat& s, const QString& text)
{
    for (QAction* a : s.MainMenu->findChildren<QAction*>())
        if (a->text() == text && !a->menu())
            return a;
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

TEST_F(RunScreenImports, TheMenuHoldsTheImportsAndTheFarmExchange)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = create();
    const QStringList paths = menuPaths(s.MenuMenu);
    for (const char* wanted :
         {"MENU > Clock data processing > Import > Format of Imports", "MENU > Clock data processing > Import > Import Earnings",
          "MENU > Clock data processing > Import > Import Deductions", "MENU > Clock data processing > Import > Special Import",
          "MENU > Clock data processing > TOL3000 + MT3 + MT4 > Ure vanaf Week1",
          "MENU > Clock data processing > TOL3000 + MT3 + MT4 > Ure vanaf Week5", "MENU > Velder Boer",
          "MENU > Basiese loon prosedures > VelderBoer PieceWork Import > Import From File",
          "MENU > Basiese loon prosedures > VelderBoer PieceWork Import > Import From Cloud"})
        EXPECT_TRUE(paths.contains(wanted)) << wanted;
    // The piece-work import and the payslip commands share one submenu.
    int basic = 0;
    for (QAction* a : s.MenuMenu->actions())
        basic += a->menu() && a->text() == "Basiese loon prosedures";
    EXPECT_EQ(basic, 1);
    EXPECT_TRUE(paths.contains("MENU > Basiese loon prosedures > Payslip > Dot Matrix Payslip"));
}

TEST_F(RunScreenImports, ImportEarningsFromTheMenuChangesTheRowAndTheScreenShowsIt)
{
    addPaysheet(104, "Zulu P");
    addPaysheet(105, "Adams K");
    TFormbstaat& s = showScreen();
    putFile("ure.txt", "104,8.5,3,1\r\n");
    dialogs.expect(Kind::Warning, paysheet::ImportQuestion, Answer::Yes);
    dialogs.expectOpenFile("Open", QDir(payroll()).filePath("ure.txt"));
    action(s, "Import Earnings")->trigger();
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{paysheet::ImportTransferred});
    EXPECT_EQ(paysheetColumn("UreGewerk"), (QStringList{"104:12.5", "105:"}));
    EXPECT_EQ(current(), 104);
}

TEST_F(RunScreenImports, TheVelderBoerExportWritesIntoThePayrollFolder)
{
    addPaysheet(3, "Nkosi S", {{"Werkspan", "Span B"}, {"Tarief1", 30}});
    TFormbstaat& s = showScreen();
    dialogs.expect(Kind::Confirmation, paysheet::VelderBoerQuestion, Answer::Ok);
    action(s, "Velder Boer")->trigger();
    EXPECT_EQ(payrollFile("Workers.vb2"), "3,Nkosi S,Span B,30\r\n");
    EXPECT_EQ(dialogs.texts().last(), "Done");
}

TEST_F(RunScreenImports, TheFormatHelpShowsTheLayoutsAndOkayClosesIt)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    QString text;
    whenShown<TFormImportFormat>([&](TFormImportFormat& f) {
        EXPECT_EQ(f.windowTitle(), "Formats");
        EXPECT_TRUE(f.Memo1->isReadOnly());
        text = f.Memo1->toPlainText();
        renderToPng(f, "TFormImportFormat.png");
        f.Button1->click();
    });
    action(s, "Format of Imports")->trigger();
    EXPECT_TRUE(text.startsWith("This InfoBox shows the format of the import and export files.\n"));
    for (const char* line : {"104,8.5,3,1,4,,0,7,8,9,10", "105,6,6,7,7,5,6,7,8,8,5", "104,104.12,30,25.24,254,,0,54,58,5,68",
                             "Velder Lone,1,22.2,33.3,44.4,15,10,5,5,20,30,16,18,150", "Import Earnings",
                             "Import Deductions", "Special Import Format", "6. Do not put spaces between the lines"})
        EXPECT_TRUE(text.split('\n').contains(line)) << line;
}

TEST_F(RunScreenImports, ImportFromCloudOpensTheListOverTheScreen)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    whenShown<TFormVelderBoerPiecework>([&](TFormVelderBoerPiecework& f) {
        EXPECT_EQ(f.size(), QSize(353, 372));
        f.reject();
    });
    action(s, "Import From Cloud")->trigger();
    // No UploadFolder.txt in the data folder.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith("File ")) << dialogs.texts().first().toStdString();
}

} // namespace
