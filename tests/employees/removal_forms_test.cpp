/*
 * Tests the employee search dialog and the removal dialog as windows, together with the employee
 * form's commands that open them. Each form is built inside withEmployeeTables and works on the
 * shared formdata.Table12, so a search shows as a move of that table's row, read with current().
 * Answers to questions are queued before the click that asks them, and what to do in a dialog
 * opened by a command is given to whenShown before the trigger. What a removal took away or left
 * is then read from the tables themselves with tablesHolding and numbersEverywhere.
 */
#include <functional>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "employees/employee_removal.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TNaamZoemForm.h"
#include "employees/forms/TUitwisForm.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "removal_fixture.h"
#include "when_shown.h"

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// Dialogs that let a test look at the windows each time a long loop lets them repaint.
class WatchingDialogs : public TestDialogs
{
  public:
    // Called after the base class has done its part; while it is empty the class behaves like
    // plain TestDialogs.
    std::function<void()> onPump;
    void processMessages() override
    {
        TestDialogs::processMessages();
        if (onPump)
            onPump();
    }
};

class SearchForm : public RemovalFixture
{
  protected:
    // The grid's cell texts of one column, top to bottom.
    static QStringList column(const TNaamZoemForm& f, int c)
    {
        QStringList out;
        // Reading through the model with data()'s default role gives the text the grid displays,
        // not the raw field value.
        const QAbstractItemModel* m = f.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
};

TEST_F(SearchForm, NumberAndNameSearchesFindTheFirstInNumberOrderOrStayPut)
{
    // From row 3, "an" fits 5, 7 and 9, and 5 wins. "j" fits both 7 and 9, so 7 becomes current
    // and stays so while "jo" and "jor" are typed. Text that finds nobody, is no whole number or
    // is empty leaves the row alone: "an" followed by "" ends on 5, and so does "5", "5a", "".
    const struct
    {
        const char* what;
        int start;
        bool byName;
        QStringList typed; // one text after another
        int expected;
    } cases[] = {
        // 5 "SWANEPOEL K" (inactive), 7 "Jordaan P", 9 "Anker J": the lowest number comes first,
        // not the alphabet nor the active persons.
        {"part of a name in any case", 3, true, {"an"}, 5},
        {"capitals typed", 3, true, {"ANK"}, 9},
        {"each letter searched again", 3, true, {"j", "jo", "jor"}, 7},
        {"a name of nobody", 7, true, {"xyz"}, 7},
        {"an emptied box", 7, true, {"an", ""}, 5},
        {"a number", 3, false, {"9"}, 9},
        {"a number of nobody", 7, false, {"4"}, 7},
        {"not a whole number", 7, false, {"5a"}, 7},
        {"a number typed digit by digit", 3, false, {"5", "5a", ""}, 5},
    };
    withEmployeeTables([&] {
        TNaamZoemForm f;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // One form serves all cases, so the boxes still hold the previous case's text. They
            // are emptied with their signals blocked so that clearing starts no search, and the
            // next setText then counts as a change even if it repeats the old text.
            for (QLineEdit* box : {f.Edit1, f.Edit2}) {
                const QSignalBlocker quiet(box);
                box->clear();
            }
            // The starting row is set after the boxes are cleared. A failed ASSERT inside this
            // lambda leaves the lambda, not the whole test.
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {c.start}));
            // setText emits textChanged but not textEdited, so the search has to react to the
            // former for these cases to work.
            for (const QString& text : c.typed)
                (c.byName ? f.Edit2 : f.Edit1)->setText(text);
            EXPECT_EQ(current(), c.expected);
            // The table's row is checked first; the controls then get a turn of the event loop
            // before the label bound to the name is read.
            QApplication::processEvents();
            EXPECT_EQ(f.DBText1->text(), formdata.Table12.FieldByName("Van & voorletters").AsString());
        }
    });
}

TEST_F(SearchForm, OpenTheListIsInNumberOrderAndClosedInTheDefaultOrder)
{
    // Starting from three different indexes shows that the dialog sets its own order on opening
    // and leaves "Numeries" behind on closing, whatever was in use before. Sorted by name the rows
    // would read 9, 3, 7, 5, so the check below can tell the orders apart.
    for (const char* before : {"Numeries", "Alfabeties", "SNumeries"}) {
        SCOPED_TRACE(before);
        withEmployeeTables([&] {
            formdata.Table12.SetIndexName(QLatin1String(before));
            TNaamZoemForm f;
            f.show();
            EXPECT_EQ(column(f, 0), (QStringList{"3", "5", "7", "9"}));
            f.BitBtn1->click();
            EXPECT_FALSE(f.isVisible());
            // The form still exists here, so the index is put back by closing it, not by its
            // destructor.
            EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
        });
    }
}

TEST_F(SearchForm, CaptionsInBothLanguagesAndTheLayoutFollowsTheWidth)
{
    const struct
    {
        bool eng;
        QString caption, number, name, exit;
        QStringList titles;
    } cases[] = {
        {false,
         "Zoem name",
         "Soek nommer",
         "Soek naam",
         "Terug",
         {"Nommer", "Van & voorletters", "Werksure", "Uurtarief"}},
        {true,
         "Zoom Employee",
         "Search number",
         "Search name",
         "E&xit",
         {"No", "Surname & Initials", "Hours", "Uurtarief"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eng);
        // The language is set before the form is built, because the captions are checked straight
        // after construction, before it is shown.
        MainForm()->Eng = c.eng;
        withEmployeeTables([&] {
            TNaamZoemForm f;
            EXPECT_EQ(f.windowTitle(), c.caption);
            EXPECT_EQ(f.Label1->text(), c.number);
            EXPECT_EQ(f.Label2->text(), c.name);
            EXPECT_EQ(f.BitBtn1->text(), c.exit);
            EXPECT_EQ(f.BitBtn2->text(), "Multi Verwyder");
            EXPECT_TRUE(
                f.Label3->text().endsWith("DIE MULTI VERWYDER OPSIE VERWYDER ALLE L\u00eaERS PERMANENT VAN "
                                          "DIE GEMERKTE PERSONE"));
            // isHidden tells whether the label itself was hidden. isVisible would be false for
            // every control here, since the form has not been shown yet.
            EXPECT_TRUE(f.Label4->isHidden());
            // Of the 50 columns, the titles of the first four and the field of the last are
            // checked.
            ASSERT_EQ(f.DBGrid1->ColumnCount(), 50);
            QStringList titles;
            for (int i = 0; i < 4; ++i)
                titles << f.DBGrid1->ColumnTitle(i);
            EXPECT_EQ(titles, c.titles);
            EXPECT_EQ(f.DBGrid1->Columns().last().FieldName, "Alfanommer");
            EXPECT_TRUE(f.DBGrid1->ReadOnly());

            f.show();
            // Two widths show that the positions follow the window and are not fixed. The events
            // let the resize reach the controls before they are measured.
            for (int width : {700, 1000}) {
                f.resize(width, 520);
                QApplication::processEvents();
                const TDBGrid& g = *f.DBGrid1;
                // Column 1 takes the width that columns 0 and 2 leave, less 7 pixels. In a
                // viewport of 680 with those two at 80 and 60, it must be 680 - 80 - 60 - 7 = 533.
                EXPECT_EQ(g.columnWidth(1), g.viewport()->width() - g.columnWidth(0) - g.columnWidth(2) - 7)
                    << width;
                // right() is the last pixel inside a control, hence the extra 1. At width 700 it
                // must be 694, which leaves pixels 695 to 699 as a margin of 5.
                EXPECT_EQ(f.BitBtn1->geometry().right(), width - 1 - 5) << width;
                EXPECT_EQ(f.Edit1->geometry().right(), width - 1 - 5) << width;
                EXPECT_EQ(f.Edit2->geometry().right(), width - 1 - 5) << width;
            }
            // The picture is taken at one fixed size, under a name for each language so that the
            // second does not overwrite the first.
            f.resize(800, 520);
            QApplication::processEvents();
            renderToPng(f, c.eng ? "TNaamZoemForm-eng.png" : "TNaamZoemForm.png");
            f.close();
        });
    }
}

TEST_F(SearchForm, MultiVerwyderRemovesTheMarkedAndShowsItsProgressHere)
{
    WatchingDialogs watching;
    withEmployeeTables([&] {
        TNaamZoemForm f;
        f.show();
        // Marked out of number order on purpose, so that the order of the run below cannot come
        // from the order of marking.
        for (int n : {9, 5, 7}) {
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {n}));
            // Locate moves the table; the events let the grid follow before its current row is
            // marked.
            QApplication::processEvents();
            f.DBGrid1->SetCurrentRowSelected(true);
        }
        ASSERT_EQ(f.DBGrid1->SelectedRows().size(), 3);
        // The name beside the button whenever it changes, then each step shown under it.
        QStringList progress;
        QString name;
        // `name` starts empty, so the first person is recorded too. Each call also adds the step
        // label, and "(hidden)" would spoil the comparison if a repaint came while the label was
        // not showing.
        watching.onPump = [&] {
            if (f.DBText1->text() != name)
                progress << (name = f.DBText1->text());
            progress << (f.Label4->isHidden() ? QStringLiteral("(hidden)") : f.Label4->text());
        };
        // Both warnings must be answered with Yes, in this order. The click returns once the whole
        // run is over, so `progress` is complete after it.
        watching.expect(Kind::Warning, employees::RemoveMarkedQuestion, Answer::Yes);
        watching.expect(Kind::Warning, employees::RemoveMarkedLastWarning, Answer::Yes);
        f.BitBtn2->click();
        // The callback refers to `f` and to locals of this lambda, while `watching` outlives them,
        // so it is dropped before more events are processed.
        watching.onPump = nullptr;

        // One repaint is expected for each of these 13 steps, which with the name makes 14 entries
        // a person and 42 for the three.
        const QStringList steps = {"Paysheet",    "Paysheet History", "Dismissal",    "Leave",    "Letters",
                                   "Utilisation", "Courses",          "Promotions",   "Accounts", "Warnings",
                                   "Evaluations", "History",          "Personal file"};
        QStringList expected;
        // Marks go in the grid's order: by number.
        for (const char* name : {"SWANEPOEL K", "Jordaan P", "Anker J"}) {
            expected << QLatin1String(name);
            expected << steps;
        }
        EXPECT_EQ(progress, expected);
        EXPECT_TRUE(f.Label4->isHidden());
        EXPECT_EQ(watching.texts().last(), "Voltooi");
        EXPECT_FALSE(RemovingMarkedEmployees);
        QApplication::processEvents();
        EXPECT_EQ(column(f, 1), QStringList{"Botha P"});
        EXPECT_TRUE(f.isVisible());
        f.close();
    });
    // Employee 9 had no rows besides the employee record, so the grid check above covers that one.
    // For 5 and 7 just the two register tables keep their rows.
    for (int n : {5, 7})
        EXPECT_EQ(tablesHolding(n), (QStringList{"register.db", "klokdetail.db"}));
    // The person who was not marked still has rows in every table, so the run deleted by number
    // and did not empty whole tables.
    EXPECT_EQ(tablesHolding(3), allTables());
}

// Adds nothing to the fixture; it gives the removal dialog's tests a suite of their own.
class RemovalForm : public RemovalFixture
{
};

TEST_F(RemovalForm, ItsTextsInBothLanguagesEveryGroupTickedAndTheWarningBlinks)
{
    const struct
    {
        bool eng;
        // In the order in which the check below collects them: window title, three labels, group
        // title, list heading, two buttons and the warning panel.
        QStringList texts;
    } cases[] = {
        {false,
         {"Werknemer uitwis", "Moenie hierdie opsie gebruik om 'n persoon te ontslaan nie.",
          "Hierdie opsie verwyder alle info van die betrokke persoon en behoort net gebruik te word na "
          "jaarafsluiting "
          "op die nuwe jaar se loonstelsel SLEGS indien die persoon nie meer indiens is nie.",
          "Die persoon se info moet dus nog beskikbaar wees op die vorige jaar se loonstelsel.", "Werknemer",
          "Le\u00ears", "Verwyder", "Kanselleer", "WAARSKUWING"}},
        {true,
         {"Remove employees", "Do not use this option to dismiss an employee. See DISMISSAL PAGE.",
          "Remove employees after year end on the new year set for those who are not in service.",
          "Before removal , make sure the person's records is available on the previous year set.",
          "Employee", "Files", "Remove", "Cancel", "WARNING"}},
    };
    // Kept outside the cases because the same text is expected in both languages.
    const QString registerNote =
        "Register en klokdetail nie hierbo ingesluit nie aangesien die leggers outomaties "
        "gereset word tydens download";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eng);
        MainForm()->Eng = c.eng;
        withEmployeeTables([&] {
            // The dialog shows the person the table stands on, so the row is chosen before it is
            // built.
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {7}));
            TUitwisForm f;
            f.show();
            QApplication::processEvents();
            EXPECT_EQ((QStringList{f.windowTitle(), f.Label1->text(), f.Label2->text(), f.Label3->text(),
                                   f.GroupBox1->title(), f.CheckListBox1->headerItem()->text(0),
                                   f.BitBtn1->text(), f.BitBtn2->text(), f.Panel1->text()}),
                      c.texts);
            EXPECT_EQ(f.Label4->text(), registerNote);
            EXPECT_TRUE(f.Label5->isHidden());
            EXPECT_EQ(f.DBEdit1->text(), "7");
            EXPECT_EQ(f.DBEdit2->text(), "Jordaan P");
            EXPECT_TRUE(f.DBEdit1->ReadOnly() && f.DBEdit2->ReadOnly());
            QStringList items;
            for (int i = 0; i < f.CheckListBox1->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = f.CheckListBox1->topLevelItem(i);
                items << item->text(0);
                EXPECT_EQ(item->checkState(0), Qt::Checked) << i;
                // The boxes are drawn ticked, but the list's own toggling is off. The tests below
                // change a tick through SetChecked, which also applies the rule about the personal
                // file.
                EXPECT_FALSE(item->flags() & Qt::ItemIsUserCheckable) << i;
            }
            EXPECT_EQ(items, employees::removalGroupCaptions());
            // The captions come from the removal code itself, so the fixed count catches a group
            // lost from both places.
            EXPECT_EQ(items.size(), 8);
            EXPECT_EQ(f.Timer1->interval(), 400);
            EXPECT_TRUE(f.Timer1->isActive());
            QStringList colours;
            // The handler is called by hand, so there is no wait for the 400 ms interval, and no
            // events run in the loop that could let the real timer add a tick. The colours are
            // read before each call: first the starting pair, then the pair swapped by one tick.
            for (int tick = 0; tick < 2; ++tick) {
                const QPalette p = f.Panel1->palette();
                colours << p.color(QPalette::WindowText).name() + " on " + p.color(QPalette::Window).name();
                f.Timer1Timer();
            }
            EXPECT_EQ(colours, (QStringList{"#ff0000 on #ffffff", "#ffffff on #ff0000"}));
            renderToPng(f, c.eng ? "TUitwisForm-eng.png" : "TUitwisForm.png");
            f.close();
        });
    }
}

TEST_F(RemovalForm, UntickingAnyOtherGroupUnticksThePersonalFile)
{
    withEmployeeTables([&] {
        for (int i = 1; i < employees::RemovalGroupCount; ++i) {
            SCOPED_TRACE(i);
            // A new dialog each time starts with every group ticked, so the difference comes from
            // group i alone. With i = 3, group 3 and the personal file must be off and the rest
            // still on.
            TUitwisForm f;
            f.SetChecked(i, false);
            employees::RemovalGroups expected = employees::EveryRemovalGroup;
            expected[size_t(i)] = false;
            expected[employees::PersonalFileGroup] = false;
            EXPECT_EQ(f.Groups(), expected);
            // Ticked again, the group does not bring the personal file back.
            f.SetChecked(i, true);
            EXPECT_FALSE(f.Checked(employees::PersonalFileGroup));
        }
    });
}

TEST_F(RemovalForm, TheEmployeeFormsCommandsOpenTheDialogs)
{
    withEmployeeTables([&] {
        TFormIndiens form;
        ASSERT_TRUE(formdata.Table12.Locate("Nommer", {5}));

        // "&Delete current employee": the dialog on the current person, the marked run's flag cleared;
        // "Verwyder" with the ledger unticked removes the rest and closes it.
        RemovingMarkedEmployees = true;
        // The flag can be looked at only while the dialog is open, so the callback notes it here.
        // Starting as false, it also makes the test fail if the dialog never appears.
        bool flagCleared = false;
        whenShown<TUitwisForm>([&](TUitwisForm& d) {
            flagCleared = !RemovingMarkedEmployees;
            EXPECT_EQ(d.DBEdit2->text(), "SWANEPOEL K");
            // This takes the tick off the personal file as well, which is why AANSTEL.DB is among
            // the tables that keep their rows below, along with SKULD1.DB and SKULD2.DB.
            d.SetChecked(employees::AccountsGroup, false);
            dialogs.expect(Kind::Warning, employees::RemoveEmployeeQuestion, Answer::Yes);
            d.BitBtn1->click();
        });
        form.Removeanemployee1->trigger();
        EXPECT_TRUE(flagCleared);
        // Of the 35 tables 21 still hold employee 5. Unlike the marked run above, this removal
        // leaves tables such as TAX.DB and Ure.DB alone.
        EXPECT_EQ(tablesHolding(5),
                  (QStringList{"AANSTEL.DB", "AANSTEL1.DB", "PligVer.DB", "SKULD1.DB", "SKULD2.DB",
                               "fingerprints.db", "TAX.DB", "ETI_split.db", "ETIReport.db", "ETIReport1.db", "JOERNAAL.DB", "BuiteBondel.DB", "ToeDet.DB", "Klokops.db", "Klokdops.db", "RegInlees.db", "Ure.DB", "REPDET1.DB", "REPDET2.DB", "register.db", "klokdetail.db"}));

        // "Kanselleer" leaves everything as it is.
        const auto before = numbersEverywhere();
        whenShown<TUitwisForm>([&](TUitwisForm& d) { d.BitBtn2->click(); });
        // Picked by position, so a new item placed before the fourth one in the popup would make
        // this trigger another command. The snapshot was taken after the removal above and already
        // lacks the rows deleted there.
        form.NamePopup->actions().at(3)->trigger(); // "&Delete employee"
        EXPECT_EQ(numbersEverywhere(), before);

        // "&Zoom": the search dialog moves the employee form's table.
        whenShown<TNaamZoemForm>([&](TNaamZoemForm& d) {
            EXPECT_EQ(formdata.Table12.IndexName(), "SNumeries");
            // "jord" fits "Jordaan P" alone, so the shared table moves from 5 to 7 while the
            // dialog is open.
            d.Edit2->setText("jord");
            d.BitBtn1->click();
        });
        form.Zoom1->trigger();
        // The person found stays current although closing the dialog switches the index from
        // "SNumeries" back to "Numeries".
        EXPECT_EQ(current(), 7);
        EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
    });
}

} // namespace
