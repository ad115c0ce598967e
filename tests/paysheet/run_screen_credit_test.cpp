#include <QApplication>
#include <QTest>

#include "platform/ui/db_controls.h"
#include "platform/ui/form_kit.h"
#include "run_screen_fixture.h"

// The medical scheme fees credit is a money amount the clerk types on the run screen, in the box
// "Med Tax Credit"; the other totals stay read only.
TEST_F(RunScreenForm, TheMedicalCreditIsTypedInItsBoxAndStored)
{
    addPaysheet(7, "Ouer C");
    TFormbstaat& form = showScreen();
    TDBEdit* credit = childOfType<TDBEdit>(&form, QStringLiteral("TotalMedcapped"));
    ASSERT_NE(credit, nullptr);
    EXPECT_FALSE(credit->isReadOnly());
    for (const char* other : {"TotalTotVerd", "TotalNetto", "TotalBelasbareBedr"}) {
        TDBEdit* e = childOfType<TDBEdit>(&form, QLatin1String(other));
        ASSERT_NE(e, nullptr) << other;
        EXPECT_TRUE(e->isReadOnly()) << other;
    }
    QTest::mouseClick(credit, Qt::LeftButton);
    credit->selectAll();
    QTest::keyClicks(credit, "364");
    QTest::keyClick(credit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    if (formdata.Table16.Editing())
        formdata.Table16.Post();
    EXPECT_EQ(paysheetColumn("Medcapped"), QStringList{"7:364"});
}
