#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "employees/evaluations.h"
#include "paysheet/forms/TFormbstaatRatings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

class RunScreenRatings : public RunScreenForm
{
  protected:
    // The rating of `field` stored for employee `number`.
    QString stored(int number, const QString& field) const
    {
        TTable t;
        open(t, "AANSTEL.DB");
        EXPECT_TRUE(t.FindKey({number}));
        return t.FieldByName(field).AsString();
    }
    // The selected item of each box, "-" for none.
    static QStringList selected(const TEvaluationRatings& r)
    {
        QStringList out;
        for (QListWidget* box : r.ListBoxes)
            out << (box->selectedItems().isEmpty() ? QStringLiteral("-") : box->selectedItems().first()->text());
        return out;
    }
    static void clickItem(QListWidget* box, int row)
    {
        const QRect at = box->visualItemRect(box->item(row));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at.center());
    }
};

TEST_F(RunScreenRatings, TheRatingsFollowThePaysheetRowAndAreStoredOnlyAfterRedigeer)
{
    addEmployee(5, "Plukker", "Vroulik");
    addEmployee(7, "Drywer", "Manlik");
    addPaysheet(5, "A Botha");
    addPaysheet(7, "B Smith");
    setTable("AANSTEL.DB", "Bekwaamheid", 3, 5);
    setTable("AANSTEL.DB", "Betroubaar", 7, 5); // out of range: nothing selected
    setTable("AANSTEL.DB", "Kwaliteit", 5, 7);
    setTable("AANSTEL.DB", "Gedrag", 1, 7);

    TFormbstaat& s = showScreen();
    TEvaluationRatings& r = *s.Ratings;
    QStringList labels;
    for (QLabel* l : r.Labels)
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Bekwaamheid", "Gedrag", "Houding", "Lojaliteit", "Fisieke toestand",
                                   "Geestes toestand", "Kwaliteit werk", "Werktempo", "Netheid", "Teenwoordigheid",
                                   "Betroubaarheid"}));
    EXPECT_EQ(r.AverageLabel->text(), "Gemiddeld - totaal uit 5");
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(r.ListBoxes[0]->item(row)->text(), employees::ratingItems().at(row));

    s.PageControl1->setCurrentWidget(r.parentWidget());
    ASSERT_EQ(current(), 5);
    const QString none = "Nog nie ge-evalueer";
    EXPECT_EQ(selected(r), (QStringList{"Gemiddeld", none, none, none, none, none, none, none, none, none, "-"}));
    EXPECT_EQ(r.EvalpuntEdit->text(), "0.9"); // (3 + 7) / 11
    renderToPng(*s.PageControl1, "run_screen_ratings.png");

    // Shut: a click stores nothing.
    for (QListWidget* box : r.ListBoxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    clickItem(r.ListBoxes[6], 4);
    r.ListBoxClick(7);
    EXPECT_EQ(stored(5, "Kwaliteit"), "");

    r.BitBtn29->click();
    for (QListWidget* box : r.ListBoxes) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    }
    clickItem(r.ListBoxes[6], 4); // "Bogemiddeld" for Kwaliteit
    EXPECT_EQ(stored(5, "Kwaliteit"), "4");
    clickItem(r.ListBoxes[10], 2);
    EXPECT_EQ(stored(5, "Betroubaar"), "2");
    EXPECT_EQ(r.EvalpuntEdit->text(), "0.8"); // (3 + 4 + 2) / 11
    EXPECT_FALSE(formdata.Table12.Editing());
    renderToPng(*s.PageControl1, "run_screen_ratings_editing.png");

    // The next paysheet row brings that employee's ratings.
    r.DBNavigator6->BtnClick(TDBNavigator::nbNext);
    EXPECT_EQ(current(), 7);
    EXPECT_EQ(selected(r), (QStringList{none, "Swak", none, none, none, none, "Goed", none, none, none, none}));
    // Moved by the paysheet's own navigator, the boxes follow as well.
    s.DBNavigator1->BtnClick(TDBNavigator::nbPrior);
    EXPECT_EQ(current(), 5);
    EXPECT_EQ(selected(r).at(6), "Bogemiddeld");

    // Leaving the tab shuts the boxes again.
    s.PageControl1->setCurrentIndex(0);
    for (QListWidget* box : r.ListBoxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    EXPECT_EQ(stored(7, "Kwaliteit"), "5");
    EXPECT_EQ(stored(7, "Gedrag"), "1");
}

TEST_F(RunScreenRatings, TheLabelsSpeakEnglishUnderEng)
{
    MainForm()->Eng = true;
    addEmployee(5, "Plukker", "Vroulik");
    addPaysheet(5, "A Botha");
    TFormbstaat& s = showScreen();
    QStringList labels;
    for (QLabel* l : s.Ratings->Labels)
        labels << l->text();
    EXPECT_EQ(labels, (QStringList{"Competent", "Conduct", "Attitude", "Loyalty", "Physique", "Emotional",
                                   "Work quality", "Work pace", "Neat and orderly", "Attendance", "Trustworthy"}));
    EXPECT_EQ(s.Ratings->AverageLabel->text(), "Rating - max = 5");
    EXPECT_EQ(s.PageControl1->tabText(s.PageControl1->indexOf(s.Ratings->parentWidget())), "Evaluation");
}

} // namespace
