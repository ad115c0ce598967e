#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "golden.h"
#include "paysheet/forms/TFormbstaatIssued.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "spreadsheet_reader.h"

namespace {

// Paysheet rows in work groups "10", "2", "9", "A" and none; employee 6 has no paysheet row.
class IssuedItems : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        const std::pair<int, const char*> rows[] = {{1, "10"}, {2, "2"}, {3, "9"}, {4, "A"}, {5, ""}};
        for (const auto& [number, group] : rows) {
            addEmployee(number, "Drywer", "Manlik");
            addPaysheet(number, QStringLiteral("Werker %1").arg(number), {{"Werkspan", group}});
        }
        addEmployee(6, "Drywer", "Vroulik");
        putBytes(QDir(dir.path()).filePath("Tools.ini"), "[Spreadsheet]\r\nProgram=true\r\n");
    }
    void setRange(const QString& first, const QString& last, int from, int to)
    {
        setTable("FIRMA.DB", "BWspan", first);
        setTable("FIRMA.DB", "EWspan", last);
        setTable("FIRMA.DB", "BKlok", from);
        setTable("FIRMA.DB", "EKlok", to);
    }
    // The employees whose flag is set, by number.
    QList<int> flagged(const QString& flag) const
    {
        TTable t;
        open(t, "AANSTEL.DB");
        QList<int> out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(flag).AsBoolean())
                out << t.FieldByName("Nommer").AsInteger();
        return out;
    }
    void setFlag(int number, const QString& flag) { setTable("AANSTEL.DB", flag, true, number); }
};

TEST_F(IssuedItems, NamesComeFromResetIniIntoTheCaptionsAndGoBackWhenTheScreenCloses)
{
    putFile("RESET.INI", "[KLERE]\r\nKlere1=Overall\r\nKlere0=Handskoene\r\n[TOOLS]\r\nTool0=Graaf\r\n");
    TFormbstaat& s = create();
    const auto captions = [](const TIssuedItemsPage& page) {
        QStringList c;
        for (const TDBCheckBox* b : page.Boxes)
            c << b->text();
        return c;
    };
    EXPECT_EQ(captions(*s.ClothingPage),
              QStringList({"Overall", "Werkskoene", "", "", "", "", "", "", "", "Handskoene"}));
    EXPECT_EQ(captions(*s.ToolsPage),
              QStringList({QString::fromUtf8("Snoeiskêr"), "", "", "", "", "", "", "", "", "Graaf"}));

    s.ClothingEdits[2]->setText("Helm");
    s.ToolEdits[0]->setText("Skopgraaf");
    EXPECT_EQ(s.ClothingPage->Boxes[2]->text(), "");
    s.KlereStoorButton->click();
    EXPECT_EQ(s.ClothingPage->Boxes[2]->text(), "Helm");
    EXPECT_EQ(s.ToolsPage->Boxes[0]->text(), QString::fromUtf8("Snoeiskêr"));
    s.ToolsStoorButton->click();
    EXPECT_EQ(s.ToolsPage->Boxes[0]->text(), "Skopgraaf");
    EXPECT_EQ(s.KlereStoorButton->text(), "&Stoor");
    EXPECT_EQ(s.ToolsStoorButton->text(), "S&toor");

    s.done(0);
    const QByteArray ini = payrollFile("RESET.INI");
    EXPECT_TRUE(ini.contains("Klere1=Overall\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Klere3=Helm\r\n"));
    EXPECT_TRUE(ini.contains("Klere0=Handskoene\r\n"));
    EXPECT_TRUE(ini.contains("Tool1=Skopgraaf\r\n"));
    EXPECT_TRUE(ini.contains("Tool0=Graaf\r\n"));
}

TEST_F(IssuedItems, ThePagesAreHiddenAndTheBoxesReadOnlyUntilRedigeerAndAgainAfterAPageChange)
{
    setRange("", "zzzz", 0, 32767);
    TFormbstaat& s = showScreen();
    QTabWidget& admin = *s.AdminPages;
    for (const char* page : {"Klerasie uitgereik", "Gereedskap uitgereik", "Opstelling"}) {
        int index = -1;
        for (int i = 0; i < admin.count(); ++i)
            if (admin.tabText(i) == page)
                index = i;
        ASSERT_GE(index, 0) << page;
        EXPECT_FALSE(admin.isTabVisible(index)) << page;
    }
    EXPECT_EQ(admin.tabText(admin.currentIndex()), "Briewe");

    TIssuedItemsPage& clothing = *s.ClothingPage;
    TIssuedItemsPage& tools = *s.ToolsPage;
    EXPECT_FALSE(clothing.boxesEditable());
    EXPECT_FALSE(tools.boxesEditable());
    clothing.RedigeerButton->click();
    EXPECT_TRUE(clothing.boxesEditable());
    EXPECT_FALSE(tools.boxesEditable());
    tools.RedigeerButton->click();
    admin.setCurrentIndex(admin.count() - 1);
    EXPECT_FALSE(clothing.boxesEditable());
    EXPECT_FALSE(tools.boxesEditable());

    EXPECT_EQ(clothing.Boxes[4]->toolTip(), "Sien regskliek menu");
    // The right-click menu of a box works on that box's item.
    emit clothing.Boxes[4]->customContextMenuRequested(QPoint(2, 2));
    clothing.ItemMenu->hide();
    clothing.TickAction->trigger();
    EXPECT_EQ(flagged("Bklere5"), (QList<int>{1, 2, 3, 4, 5}));
    emit tools.Boxes[9]->customContextMenuRequested(QPoint(2, 2));
    tools.ItemMenu->hide();
    tools.TickAction->trigger();
    EXPECT_EQ(flagged("Tool0"), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(flagged("Bklere0"), QList<int>{});
    EXPECT_EQ(clothing.TickAction->text(), "Tick according options");
    EXPECT_EQ(clothing.UntickAction->text(), "Untick according options");
    EXPECT_EQ(clothing.ExcelButton->text(), "Klerasie na Excel");
    EXPECT_EQ(tools.ExcelButton->text(), "Gereedskap na Excel");
    EXPECT_EQ(clothing.NaamEdit->text(), "Werker 1");
    EXPECT_EQ(tools.EmployeeNavigator, nullptr);

    // Shown for the picture only.
    for (const auto& [page, png] :
         {std::pair{1, "run_screen_clothing_issued.png"}, std::pair{2, "run_screen_tools_issued.png"},
          std::pair{3, "run_screen_issued_setup.png"}}) {
        s.Panel1->show();
        s.PageControl1->setCurrentWidget(&admin);
        admin.setTabVisible(page, true);
        admin.setCurrentIndex(page);
        QCoreApplication::processEvents();
        renderToPng(*s.Panel1, png);
        admin.setTabVisible(page, false);
    }
}

TEST_F(IssuedItems, TheBulkCommandsReachThePaysheetRowsInTheCompanysRange)
{
    struct Case
    {
        const char* what;
        QString firstGroup, lastGroup;
        int from, to;
        bool tick;
        QList<int> flagged; // afterwards
    };
    const Case cases[] = {
        {"the widest range ticks every employee with a paysheet row",
         "",
         "zzzz",
         0,
         32767,
         true,
         {1, 2, 3, 4, 5}},
        {"a first group after the last selects nobody", "9", "10", 0, 32767, true, {}},
        {"\"10\" sorts before \"9\", and \"2\" between", "10", "9", 0, 32767, true, {1, 2, 3}},
        {"a number range leaves some out", "", "zzzz", 2, 4, true, {2, 3, 4}},
        {"untick in range, the rest stays ticked", "", "A", 3, 5, false, {1, 2, 6}},
    };
    TFormbstaat& s = showScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (TIssuedItemsPage* page : {s.ClothingPage, s.ToolsPage}) {
            const QString flag = employees::issuedFlagField(page->Kind, page == s.ClothingPage ? 1 : 10);
            {
                // Everyone starts the other way.
                TTable t;
                open(t, "AANSTEL.DB");
                for (t.First(); !t.Eof(); t.Next()) {
                    t.Edit();
                    t.FieldByName(flag).SetAsBoolean(!c.tick);
                    t.Post();
                }
            }
            formdata.Table12.Refresh();
            formdata.Tablemagt.Edit();
            formdata.Tablemagt.FieldByName("BWspan").SetAsString(c.firstGroup);
            formdata.Tablemagt.FieldByName("EWspan").SetAsString(c.lastGroup);
            formdata.Tablemagt.FieldByName("BKlok").SetAsInteger(c.from);
            formdata.Tablemagt.FieldByName("EKlok").SetAsInteger(c.to);
            formdata.Tablemagt.Post();
            const int at = current();
            if (c.tick)
                page->TickAccordingOptions(page == s.ClothingPage ? 1 : 10);
            else
                page->UntickAccordingOptions(page == s.ClothingPage ? 1 : 10);
            EXPECT_EQ(flagged(flag), c.flagged) << flag.toStdString();
            EXPECT_EQ(current(), at);
        }
    }
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join("; ").toStdString();
}

TEST_F(IssuedItems, ARefusedPostStopsTheTickWithItsMessageAndTheRowsBeforeKeepIt)
{
    setRange("", "zzzz", 0, 32767);
    TFormbstaat& s = showScreen();
    const auto rules = formdata.Table12.BeforePost;
    formdata.Table12.BeforePost = [rules](TDataSet& t) {
        if (rules)
            rules(t);
        if (t.FieldByName("Nommer").AsInteger() == 3)
            throw std::runtime_error("Werker 3 se rekord word geweier");
    };
    s.ToolsPage->TickAccordingOptions(4);
    formdata.Table12.BeforePost = rules;
    EXPECT_EQ(flagged("Tool4"), (QList<int>{1, 2}));
    EXPECT_EQ(dialogs.texts(), QStringList({"Werker 3 se rekord word geweier"}));
}

TEST_F(IssuedItems, TheExportsAreWrittenByteForByteInThePayrollFolder)
{
    setRange("", "A", 0, 4);
    putFile("RESET.INI", "[KLERE]\r\nKlere3=Helm, wit\r\n[TOOLS]\r\nTool1=Snoeisk\xea"
                         "r\r\nTool2=Graaf\r\n");
    setFlag(1, "BKlere1");
    setFlag(1, "Bklere0");
    setFlag(3, "Bklere2");
    setFlag(2, "Tool1");
    setFlag(3, "Tool0");
    setTable("AANSTEL.DB", "Oorpakgrootte", "L", 1);
    setTable("AANSTEL.DB", "Skoengrootte", "9", 1);
    setTable("AANSTEL.DB", "Oorpakgrootte", "XL", 3);
    TFormbstaat& s = showScreen();
    s.ClothingPage->ExcelButton->click();
    s.ToolsPage->ExcelButton->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join("; ").toStdString();

    const QDir expected(QStringLiteral(VL_FIXTURES "/issued_items/run_screen"));
    const golden::Files produced{{"Klerasie.csv", payrollFile("Klerasie.csv")},
                                 {"Tools.csv", payrollFile("Tools.csv")}};
    if (golden::regenerating())
        golden::writeExpected(expected, produced);
    EXPECT_TRUE(golden::matchesExpected(expected, produced));
}

TEST_F(IssuedItems, HostileNamesReadBackOneRowPerEmployeeEachFieldInItsColumn)
{
    const QStringList names = {"Botha, J \"Kobus\"", "Dlamini\nS", "=HYPERLINK(\"x.test\",\"k\")",
                               "+27 12 345", "Nguy\u1EC5n V\u0103n An"};
    for (int n = 1; n <= 5; ++n)
        setTable("BSTAAT.DB", "Naam", names[n - 1], n);
    setTable("AANSTEL.DB", "Oorpakgrootte", "-XL", 2);
    setRange("", "zzzz", 0, 32767);
    putFile("RESET.INI", "[KLERE]\r\nKlere1=@Helm\r\nKlere2=Helm, wit\r\n[TOOLS]\r\nTool1=\"Graaf\"\r\n");
    TFormbstaat& s = showScreen();
    s.ClothingPage->ExcelButton->click();
    s.ToolsPage->ExcelButton->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join("; ").toStdString();

    for (const auto& [file, columns] : {std::pair{"Klerasie.csv", 14}, std::pair{"Tools.csv", 12}}) {
        SCOPED_TRACE(file);
        const QList<QStringList> rows = spreadsheetRows(QDir(payroll()).filePath(file));
        ASSERT_EQ(rows.size(), 6);
        for (const QStringList& row : rows) {
            EXPECT_EQ(row.size(), columns) << row.join('|').toStdString();
            for (const QString& cell : row)
                EXPECT_FALSE(isFormulaCell(cell)) << cell.toStdString();
        }
        QStringList shownNames;
        for (const QStringList& row : rows.mid(1))
            shownNames << row[1];
        EXPECT_EQ(shownNames, QStringList({names[0], names[1], "'" + names[2], "'" + names[3], names[4]}));
    }
    const QList<QStringList> clothing = spreadsheetRows(QDir(payroll()).filePath("Klerasie.csv"));
    EXPECT_EQ(clothing[0].mid(4, 2), QStringList({"'@Helm", "Helm, wit"}));
    EXPECT_EQ(clothing[2][2], "'-XL");
    EXPECT_EQ(spreadsheetRows(QDir(payroll()).filePath("Tools.csv"))[0][2], "\"Graaf\"");
}

} // namespace
