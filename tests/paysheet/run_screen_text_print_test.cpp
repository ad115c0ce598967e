// The run screen's text pay statements: the hidden print command and the reprint of stored sheets.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>

#include "output/forms/TBSOpsies.h"
#include "output/forms/THerdrukForm.h"
#include "output/text_print.h"
#include "platform/system/ini_file.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using K = Dialogs::Kind;
using A = Dialogs::Answer;

class RunScreenTextPrint : public RunScreenForm
{
  protected:
    // The actions of that object name, with the titles of the menus they stand in.
    QList<std::pair<QString, QAction*>> actions(TFormbstaat& s, const QString& name) const
    {
        QList<std::pair<QString, QAction*>> out;
        for (QMenu* m : s.MenuMenu->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName() == name)
                    out.append({m->title(), a});
        return out;
    }
};

TEST_F(RunScreenTextPrint, ThePrintCommandIsHiddenInBothWageMenusAndTheReprintShown)
{
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    const auto print = actions(s, "Drukloonkoevertebetaalstate1");
    ASSERT_EQ(print.size(), 2);
    EXPECT_EQ(print[0].first, "Basiese loon prosedures");
    EXPECT_EQ(print[0].second->text(), "Druk loonkoeverte / betaalstate");
    EXPECT_EQ(print[1].first, "Basic wage procedures");
    EXPECT_EQ(print[1].second->text(), "Print pay envelopes");
    EXPECT_FALSE(print[0].second->isVisible());
    EXPECT_FALSE(print[1].second->isVisible());
    const auto reprint = actions(s, "HerdrukvanA5Teksstate1");
    ASSERT_EQ(reprint.size(), 1);
    EXPECT_EQ(reprint[0].first, "Spesiale formules en funksies");
    EXPECT_TRUE(reprint[0].second->isVisible());
}

TEST_F(RunScreenTextPrint, ThePrintCommandWritesTheStatementsOfThePaidRowsAndTheReprintListsThem)
{
    addEmployee(1, "Herder", "M");
    addPaysheet(1, "A Botha", {{"Werkspan", "A"}});
    addPaysheet(2, "B Cele", {{"Werkspan", "A"}, {"Betaal", "Betaal nie"}});
    setTable("FIRMA.DB", "Koevert", "A5 Teksstaat");
    setTable("FIRMA.DB", "BWspan", "A");
    setTable("FIRMA.DB", "EWspan", "Z");
    setTable("FIRMA.DB", "BKlok", 0);
    setTable("FIRMA.DB", "EKlok", 9999);
    TIniFile(QDir(dir.path()).filePath("Tools.ini"))
        .WriteString("TextPrint", "Program", QDir(dir.path()).filePath("no-such-print"));
    TFormbstaat& s = showScreen();
    whenShown<TBSOpsies>([](TBSOpsies& options) { options.AcceptButton->click(); });
    dialogs.expect(K::Confirmation, "Druk betaalstate ?", A::Yes).expect(K::Confirmation, "Druk na LPT1 ?", A::Yes);
    actions(s, "Drukloonkoevertebetaalstate1")[0].second->trigger();
    const QString statements = QString::fromLatin1(payrollFile("TSTAAT.TXT"));
    EXPECT_TRUE(statements.contains("BETAALSTAAT")) << statements.toStdString();
    EXPECT_TRUE(statements.contains("A Botha"));
    EXPECT_FALSE(statements.contains("B Cele"));
    EXPECT_EQ(output::PrinterPort, "LPT1");
    EXPECT_FALSE(s.CDS_BSOpsies.Active());
    EXPECT_EQ(dialogs.texts(K::Error).size(), 1) << "the print command that cannot start is said";

    whenShown<THerdrukForm>([](THerdrukForm& form) {
        ASSERT_EQ(form.BSList->count(), 1);
        EXPECT_EQ(form.BSList->itemText(0), "202606151.bbs");
        form.BitBtn2->click();
    });
    actions(s, "HerdrukvanA5Teksstate1")[0].second->trigger();
}

} // namespace
