/*
 * Clicks a navigator bar through BtnClick and checks the table's position, its state and the set
 * of enabled buttons. A click acts on the data set behind the data source given in SetUp, and the
 * new position or state comes back as buttons switched on or off. The tests start on the first of
 * the fixture's five records. Questions and errors go to scripted dialogs, so a dialog has to be
 * scripted before the click that raises it.
 */
#include <QToolButton>

#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "ui_fixture.h"

using Nav = TDBNavigator;

class DBNavigatorTest : public UiFixture
{
protected:
    void SetUp() override
    {
        // The base class opens and fills `emp`, so it has to run before the navigator is attached.
        UiFixture::SetUp();
        nav.SetDataSource(&src);
    }
    // The enabled buttons by their initials in button order:
    // First Prior Next Last Insert Delete Edit pOst Cancel Refresh.
    QString enabled() const
    {
        // Indexed by the button's value: the letters must keep the order of Nav::Button, and their
        // number must match ButtonCount.
        const char* letters = "FPNLIDEOCR";
        QString s;
        for (int b = 0; b < Nav::ButtonCount; ++b)
            if (nav.button(Nav::Button(b))->isEnabled())
                s += QLatin1Char(letters[b]);
        return s;
    }
    TDBNavigator nav;
};

TEST_F(DBNavigatorTest, ButtonsAreEnabledByTheDataSetsPositionAndState)
{
    EXPECT_EQ(enabled(), "NLIDER") << "at the first record";
    nav.BtnClick(Nav::nbNext);
    EXPECT_EQ(emp.RecNo(), 2);
    EXPECT_EQ(enabled(), "FPNLIDER");
    nav.BtnClick(Nav::nbLast);
    EXPECT_EQ(emp.RecNo(), 5);
    EXPECT_EQ(enabled(), "FPIDER");
    nav.BtnClick(Nav::nbEdit);
    EXPECT_EQ(emp.State(), TDataSetState::Edit);
    // Editing swaps Edit and Refresh for Post and Cancel; Next and Last stay off because record 5
    // is still the last.
    EXPECT_EQ(enabled(), "FPIDOC");
    nav.BtnClick(Nav::nbCancel);
    nav.BtnClick(Nav::nbFirst);
    EXPECT_EQ(emp.RecNo(), 1);
    nav.BtnClick(Nav::nbInsert);
    EXPECT_EQ(emp.State(), TDataSetState::Insert);
    EXPECT_EQ(enabled(), "FPNLIDOC");
    nav.BtnClick(Nav::nbCancel);

    TTable ro;
    ro.SetReadOnly(true);
    open(ro, "AANSTEL.DB");
    TDataSource s(&ro);
    nav.SetDataSource(&s);
    EXPECT_EQ(enabled(), "NLR") << "a read-only table only moves";
    // Closing the table alone must reach the buttons, with no call on the navigator in between.
    ro.Close();
    EXPECT_EQ(enabled(), "");
}

TEST_F(DBNavigatorTest, DeleteAsksFirstAndPostShowsTheEnginesError)
{
    // Two answers for two clicks: Cancel keeps all 5 records, Ok then removes employee 3.
    dlg.expect(Dialogs::Kind::Confirmation, "Delete record?", Dialogs::Answer::Cancel);
    dlg.expect(Dialogs::Kind::Confirmation, "Delete record?", Dialogs::Answer::Ok);
    nav.BtnClick(Nav::nbDelete);
    EXPECT_EQ(emp.RecordCount(), 5);
    nav.BtnClick(Nav::nbDelete);
    EXPECT_EQ(emp.RecordCount(), 4);
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 7) << "the next record is current";
    nav.ConfirmDelete = false;
    nav.BtnClick(Nav::nbDelete);
    EXPECT_EQ(emp.RecordCount(), 3);

    dlg.expect(Dialogs::Kind::Error, "Key violation", Dialogs::Answer::Ok);
    nav.BtnClick(Nav::nbInsert);
    // Employees 3 and 7 are gone by now but 12 is still stored, so posting a second 12 breaks the
    // key.
    emp.FieldByName("Nommer").SetAsInteger(12);
    nav.BtnClick(Nav::nbPost);
    EXPECT_EQ(emp.State(), TDataSetState::Insert) << "nothing stored; the record stays to correct";
    EXPECT_EQ(enabled(), "FPNLIDOC");
}

TEST_F(DBNavigatorTest, ChosenButtonsHintsAndTheClickHandler)
{
    nav.SetVisibleButtons({Nav::nbFirst, Nav::nbPost, Nav::nbCancel});
    EXPECT_EQ(nav.VisibleButtons(), QList<Nav::Button>({Nav::nbFirst, Nav::nbPost, Nav::nbCancel}));
    EXPECT_TRUE(nav.button(Nav::nbNext)->isHidden());
    EXPECT_FALSE(nav.button(Nav::nbPost)->isHidden());
    // One entry for each button by its value; an entry left empty keeps the built-in hint, as
    // First shows below.
    QStringList hints(10);
    hints[Nav::nbPost] = "Pos inskrywing";
    hints[Nav::nbCancel] = "Kanselleer inskrywing";
    nav.SetHints(hints);
    EXPECT_EQ(nav.Hint(Nav::nbPost), "Pos inskrywing");
    EXPECT_EQ(nav.button(Nav::nbCancel)->toolTip(), "Kanselleer inskrywing");
    EXPECT_EQ(nav.Hint(Nav::nbFirst), "First record");

    QList<Nav::Button> clicked;
    nav.OnClick = [&](TDBNavigator&, Nav::Button b) { clicked << b; };
    // On the first record the First button is disabled and its click would not reach the handler.
    emp.Next();
    nav.BtnClick(Nav::nbFirst);
    nav.BtnClick(Nav::nbPost); // disabled: nothing happens
    EXPECT_EQ(clicked, QList<Nav::Button>{Nav::nbFirst});
}

TEST_F(DBNavigatorTest, IsRenderedForAReviewer)
{
    emp.Next();
    emp.Edit();
    EXPECT_EQ(nav.size(), QSize(240, 25));
    const QImage png(renderToPng(nav, "TDBNavigator-editing.png"));
    EXPECT_EQ(png.size(), QSize(240, 25));
    emp.Cancel();
}
