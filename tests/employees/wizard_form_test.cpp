/*
 * Drives the wizard that adds employees through its own buttons, lists and edits, then reads the
 * tables to see what was written. The path runs over the pages Hoeveel, Werkspan, Geregistreer and
 * Pos to either Name, a list of people, or EnkelNaam, a single one, and writing starts from the
 * last page. The form is created inside withEmployeeTables, while the stored rows are read back
 * after it ends or between clicks. Messages are recorded by the fixture's `dialogs`, and
 * newMessages() hands them out step by step. Questions need their answers queued before the click
 * that raises them.
 */
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "employees/forms/TByvoegWizForm.h"
#include "new_employee_fixture.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// The helpers take the wizard as an argument because each test builds its own inside
// withEmployeeTables. What the tests share through the fixture is the clock, the message mark and
// the tables.
class WizardForm : public NewEmployeeFixture
{
  protected:
    // The messages shown since the last call, as "Kind: text".
    QStringList newMessages()
    {
        // Reading moves the mark, so each message is reported once. A test that has checked a
        // refusal can later ask for an empty list and mean "nothing since then".
        QStringList out;
        const auto& all = dialogs.messages();
        for (qsizetype i = seen; i < all.size(); ++i)
            out << Dialogs::kindName(all[i].kind) + ": " + all[i].text;
        seen = all.size();
        return out;
    }
    // The object name of the page on top, used for the expectations and for the picture names.
    static QString page(const TByvoegWizForm& w) { return w.Notebook1->currentWidget()->objectName(); }
    static QStringList items(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The name list as "No|Name".
    static QStringList names(const TByvoegWizForm& w)
    {
        // A line without a number gives an empty first part, as in "|Botha B".
        QStringList out;
        for (int i = 0; i < w.NaamList->topLevelItemCount(); ++i)
            out << w.NaamList->topLevelItem(i)->text(0) + "|" + w.NaamList->topLevelItem(i)->text(1);
        return out;
    }
    // Through the pages with the defaults, the first work group and the first position.
    static void toLastPage(TByvoegWizForm& w, bool many)
    {
        // Item 1 leads to the name list and item 0 to the single employee. The two list selections
        // are needed: without them Next stops on Werkspan or Pos with a warning, and the helper
        // would end on the wrong page.
        w.HoeveelGroup->SetItemIndex(many ? 1 : 0);
        w.VolgendeButton->click();
        w.WerkspanList->setCurrentRow(0);
        w.VolgendeButton->click();
        w.VolgendeButton->click();
        w.PosList->setCurrentRow(0);
        w.VolgendeButton->click();
    }
    static void addName(TByvoegWizForm& w, const QString& text)
    {
        // Setting the text is also what enables the button; a disabled one would ignore the click.
        w.NaamEdit->setText(text);
        w.AddButton->click();
    }

    // Holds today at 2 March 2026, so the date the wizard proposes and the one stored with the
    // employment period can be compared with a fixed value.
    const sys::FixedClock clock{QDate(2026, 3, 2)};
    // Index of the first message not yet handed out by newMessages().
    qsizetype seen = 0;
};

TEST_F(WizardForm, OpensInEnglishWithItsDefaultsAndTheListsInTableOrder)
{
    // The wizard's captions are expected in English although the language flag says otherwise.
    MainForm()->Eng = false;
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        EXPECT_EQ(w.windowTitle(), "Add employee");
        EXPECT_EQ(page(w), "Hoeveel");
        EXPECT_EQ(w.VorigeButton->text(), "< Back");
        EXPECT_FALSE(w.VorigeButton->isEnabled());
        EXPECT_EQ(w.VolgendeButton->text(), "Next >");
        EXPECT_EQ(w.Button2->text(), "Cancel");
        EXPECT_TRUE(w.ProgressBar1->isHidden());
        EXPECT_EQ(w.HoeveelGroup->Chosen(), "Single employee");
        EXPECT_EQ(items(w.WerkspanList), (QStringList{"Span A", "Span B"}));
        EXPECT_EQ(items(w.PosList), (QStringList{"Drywer", "Skoonmaker"}));
        // Title and choice are joined so that one comparison covers all four groups and shows
        // which one differs. The blanks around the titles are part of them.
        QStringList registrations;
        for (const ChoiceGroup* g : {w.LBSGroup, w.WVFGroup, w.FormuleGroup, w.SDLGroup})
            registrations << g->title() + "=" + g->Chosen();
        EXPECT_EQ(registrations, (QStringList{" PAYE =Registered", " UIF =Registered",
                                              " Deduct formula (See Help -->) =Not registered", " SDL =Registered"}));
        EXPECT_EQ(w.BetaalGroup->Chosen(), "Kontantuitbetaling");
        EXPECT_EQ(w.TaalGroup->Chosen(), "Afrikaans");
        EXPECT_EQ(w.DiensDatum->date(), QDate(2026, 3, 2));
        // Nothing is typed and no line is selected yet, so there is nothing to add or remove.
        EXPECT_FALSE(w.AddButton->isEnabled());
        EXPECT_FALSE(w.RemoveButton->isEnabled());
    });
    EXPECT_TRUE(newMessages().isEmpty());
}

TEST_F(WizardForm, RendersItsPagesForReview)
{
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        // The page name goes into the file name, so each page gets its own picture.
        const auto render = [&w] { renderToPng(w, "TByvoegWizForm-" + page(w) + ".png"); };
        w.HoeveelGroup->SetItemIndex(1);
        render();
        w.VolgendeButton->click();
        w.WerkspanList->setCurrentRow(0);
        render();
        w.VolgendeButton->click();
        render();
        w.VolgendeButton->click();
        w.PosList->setCurrentRow(0);
        w.VerlofEdit->setText("1.25");
        render();
        w.VolgendeButton->click();
        addName(w, "12 Van der Merwe A");
        addName(w, "Nel K");
        render();
        // Back to Pos, where the choice from the first page is changed without returning there.
        // Next then leads to EnkelNaam, so the kind of last page is decided on leaving Pos.
        w.VorigeButton->click();
        w.HoeveelGroup->SetItemIndex(0);
        w.VolgendeButton->click();
        w.EnkelNaamEdit->setText("Nel K");
        render();
        EXPECT_EQ(page(w), "EnkelNaam");
    });
    EXPECT_TRUE(newMessages().isEmpty());
}

TEST_F(WizardForm, EachPageStopsOnItsCheckWithItsMessage)
{
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        // The steps run in order on one wizard, each starting from the page and the inputs the one
        // before left. Moving or dropping one changes what the later ones meet.
        const struct
        {
            const char* what;
            std::function<void()> act;
            // The page expected on top afterwards; on a refusal it is the one the step started
            // from.
            const char* page;
            QStringList messages;
        } steps[] = {
            {"next", [&] { w.VolgendeButton->click(); }, "Werkspan", {}},
            {"no work group", [&] { w.VolgendeButton->click(); }, "Werkspan", {"Warning: First select a work group"}},
            {"work group", [&] { w.WerkspanList->setCurrentRow(1); w.VolgendeButton->click(); }, "Geregistreer", {}},
            {"registrations", [&] { w.VolgendeButton->click(); }, "Pos", {}},
            {"no position", [&] { w.VolgendeButton->click(); }, "Pos", {"Warning: First select a position"}},
            {"no payment",
             [&] {
                 // Choosing the position fills in its hours and tariff, 40 and 30, which later
                 // steps overwrite one at a time.
                 w.PosList->setCurrentRow(1);
                 EXPECT_EQ(w.UreEdit->text() + "|" + w.TariefEdit->text(), "40|30") << "the position's figures";
                 // -1 takes the selection away, which leaves the group with no payment method
                 // chosen.
                 w.BetaalGroup->SetItemIndex(-1);
                 w.VolgendeButton->click();
             },
             "Pos",
             {"Warning: First select a method of payment"}},
            {"leave increment",
             [&] {
                 w.BetaalGroup->SetItemIndex(0);
                 // From here each step repairs the previous input and spoils the next one, so one
                 // message appears at a time. The figures are checked in the order leave, hours,
                 // tariff.
                 w.VerlofEdit->setText("1,25");
                 w.VolgendeButton->click();
             },
             "Pos",
             {"Error: '1,25' is not a valid leave increment"}},
            {"hours",
             [&] {
                 w.VerlofEdit->setText("0.29");
                 w.UreEdit->setText("veertig");
                 w.VolgendeButton->click();
             },
             "Pos",
             {"Error: 'veertig' is not a valid number of hours"}},
            {"tariff",
             [&] {
                 w.UreEdit->setText("40");
                 w.TariefEdit->setText("R30");
                 w.VolgendeButton->click();
             },
             "Pos",
             {"Error: 'R30' is not a valid tariff"}},
            {"single", [&] { w.TariefEdit->setText("30"); w.VolgendeButton->click(); }, "EnkelNaam", {}},
            {"back", [&] { w.VorigeButton->click(); }, "Pos", {}},
            {"back", [&] { w.VorigeButton->click(); }, "Geregistreer", {}},
            {"back", [&] { w.VorigeButton->click(); }, "Werkspan", {}},
            {"back", [&] { w.VorigeButton->click(); }, "Hoeveel", {}},
            {"many",
             [&] {
                 // Four clicks get from Hoeveel to Name without selecting anything again: the work
                 // group, the position and the figures are still there after going back. A lost
                 // selection would stop the run on an earlier page.
                 w.HoeveelGroup->SetItemIndex(1);
                 for (int i = 0; i < 4; ++i)
                     w.VolgendeButton->click();
             },
             "Name",
             {}},
            {"empty list", [&] { w.VolgendeButton->click(); }, "Name", {"Warning: Add names first"}},
        };
        // The page, messages and buttons are checked after every step, so a failure names the step
        // it belongs to. Next reads FINISH on either last page, and Back is disabled on the first
        // page alone.
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(page(w), s.page);
            EXPECT_EQ(newMessages(), s.messages);
            const bool last = page(w) == "Name" || page(w) == "EnkelNaam";
            EXPECT_EQ(w.VolgendeButton->text(), last ? "FINISH" : "Next >");
            EXPECT_EQ(w.VorigeButton->isEnabled(), page(w) != "Hoeveel");
        }
        EXPECT_EQ(w.result(), 0) << "still open";
    });
    // The whole walk, with its refusals and its unfinished last page, wrote no employee.
    EXPECT_TRUE(rows("AANSTEL.DB", {"Nommer"}).isEmpty());
}

TEST_F(WizardForm, EmptyFiguresBecomeZeroOnThePage)
{
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        // The three clicks go from Hoeveel over Werkspan and Geregistreer to Pos. The row is
        // selected on every turn but needed just for the second click, which leaves Werkspan.
        for (int i = 0; i < 3; ++i) {
            w.WerkspanList->setCurrentRow(0);
            w.VolgendeButton->click();
        }
        // This fourth click is refused because no position is chosen, yet the three figures read 0
        // afterwards: filling them in does not wait for the page to pass.
        w.VolgendeButton->click();
        EXPECT_EQ(newMessages(), QStringList{"Warning: First select a position"});
        EXPECT_EQ(w.UreEdit->text() + "|" + w.TariefEdit->text() + "|" + w.VerlofEdit->text(), "0|0|0");
    });
}

TEST_F(WizardForm, TheNameListTakesNumbersBeforeNamesAndRefusesStoredOnes)
{
    employeesNumbered({7});
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        toLastPage(w, true);
        ASSERT_EQ(page(w), "Name");

        // Typed key by key, as a user would, to see the button become enabled by the input itself.
        QTest::keyClicks(w.NaamEdit, "7 Xaba X");
        EXPECT_TRUE(w.AddButton->isEnabled());
        w.AddButton->click();
        EXPECT_EQ(newMessages(), QStringList{"Warning: Nommer 7 bestaan reeds"});
        // Just the number is selected, not the name, so typing replaces the 7 and keeps the rest.
        EXPECT_EQ(w.NaamEdit->selectedText(), "7") << "the number is selected for correcting";
        EXPECT_TRUE(names(w).isEmpty());

        w.NaamEdit->setText("8 Nel K");
        QTest::keyClick(w.NaamEdit, Qt::Key_Return);
        EXPECT_EQ(names(w), QStringList{"8|Nel K"}) << "Enter adds";
        EXPECT_TRUE(w.NaamEdit->text().isEmpty());
        EXPECT_FALSE(w.AddButton->isEnabled());
        // Without a blank after the digit the whole text is a name. It gets no number and does not
        // clash with the stored 7.
        addName(w, "7Name");
        EXPECT_EQ(names(w), (QStringList{"8|Nel K", "|7Name"}));

        EXPECT_FALSE(w.RemoveButton->isEnabled());
        // The answers are used in this order. The question names the number if the line has one
        // and otherwise the name.
        dialogs.expect(Kind::Confirmation, "Verwyder '8' uit naamlys ?", Answer::No)
            .expect(Kind::Confirmation, "Verwyder '8' uit naamlys ?", Answer::Yes)
            .expect(Kind::Confirmation, "Verwyder '7Name' uit naamlys ?", Answer::Yes);
        w.NaamList->setCurrentItem(w.NaamList->topLevelItem(0));
        EXPECT_TRUE(w.RemoveButton->isEnabled());
        // Answered with No: both lines stay, and the line stays selected, so the next click asks
        // about the same one.
        w.RemoveButton->click();
        EXPECT_EQ(names(w).size(), 2);
        w.RemoveButton->click();
        EXPECT_EQ(names(w), QStringList{"|7Name"});
        // Selected anew, so that the last removal does not depend on where the selection went when
        // the line above disappeared.
        w.NaamList->setCurrentItem(w.NaamList->topLevelItem(0));
        w.RemoveButton->click();
        EXPECT_TRUE(names(w).isEmpty());
        EXPECT_FALSE(w.RemoveButton->isEnabled());
        w.hide();
    });
    // Building and clearing the list wrote nothing; the 7 is the employee stored at the start.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer"}), QStringList{"7"});
}

TEST_F(WizardForm, FinishWritesTheListWithTheDefaultRegistrationsAndCloses)
{
    employeesNumbered({1});
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        w.HoeveelGroup->SetItemIndex(1);
        w.VolgendeButton->click();
        w.WerkspanList->setCurrentRow(0);
        w.VolgendeButton->click();
        w.VolgendeButton->click();
        w.PosList->setCurrentRow(0);
        // Cleared after the position filled them in, so the zeros in the stored rows come from the
        // empty fields and not from the position.
        w.UreEdit->clear();
        w.TariefEdit->clear();
        w.VolgendeButton->click();
        addName(w, "5 Adams A");
        // The list accepts a second 5, as adding compares with stored numbers. Duplicates within
        // the list come to light at FINISH, before the first row is written.
        addName(w, "5 Botha B");
        w.VolgendeButton->click();
        EXPECT_EQ(newMessages(), QStringList{"Warning: Number 5 occurs more than once in the list"});
        EXPECT_EQ(rows("AANSTEL.DB", {"Nommer"}), QStringList{"1"}) << "nothing written";

        dialogs.expect(Kind::Confirmation, "Verwyder '5'", Answer::Yes);
        w.NaamList->setCurrentItem(w.NaamList->topLevelItem(1));
        w.RemoveButton->click();
        addName(w, "Botha B");
        w.VolgendeButton->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(w.ProgressBar1->isHidden());
        // For two names the bar ends at 1 of 1 and is hidden again by the time the wizard closes.
        EXPECT_EQ(w.ProgressBar1->Max(), 1);
        EXPECT_EQ(w.ProgressBar1->Position(), 1);
    });
    EXPECT_EQ(newMessages(), QStringList{"Confirmation: Verwyder '5' uit naamlys ?"});
    QStringList added = rows("AANSTEL.DB", {"Nommer", "Van & voorletters", "Werkspan", "Posbenaming", "Werksure",
                                            "Uurtarief", "LBS", "WVF", "Vakbond", "SkillsDev", "Taalvoorkeur",
                                            "Betaalmetode"});
    // What remains is the pair just written.
    added.removeFirst(); // employee 1, there before
    // Botha gets 2, the first free number after 1, and is listed before Adams with 5 although
    // Adams came first in the list. The registrations were not touched, so these are the defaults
    // the wizard opens with.
    EXPECT_EQ(added,
              (QStringList{"2|Botha B|Span A|Drywer|0|0|Geregistreer|Geregistreer|Ongeregistreer|Geregistreer|Afrikaans|"
                           "Kontantuitbetaling",
                           "5|Adams A|Span A|Drywer|0|0|Geregistreer|Geregistreer|Ongeregistreer|Geregistreer|Afrikaans|"
                           "Kontantuitbetaling"}));
    // The date was not touched either; it is the day of the fixed clock. Each new employee also
    // has an employment period and a paysheet row.
    EXPECT_EQ(rows("Ontslag.db", {"Nommer", "Indiensdatum"}), (QStringList{"2|2026-03-02", "5|2026-03-02"}));
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer", "Hoev1", "Tarief1"}), (QStringList{"2|0|0", "5|0|0"}));
}

TEST_F(WizardForm, TheSingleEmployeePageChecksTheNumberTyped)
{
    employeesNumbered({1});
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        toLastPage(w, false);
        ASSERT_EQ(page(w), "EnkelNaam");
        // Each entry passes the checks before its own and fails the next: a missing name, a number
        // that is no number, one above 32767, and one already stored.
        const struct
        {
            const char* name;
            const char* number;
            const char* message;
        } refused[] = {
            {"", "", "Warning: Enter the name of the employee first"},
            {"Nel K", "vyf", "Error: vyf is not a valid number"},
            {"Nel K", "40000", "Error: Number 40000 cannot be used: employee numbers go from 1 to 32767"},
            {"Nel K", "1", "Warning: Number 1 already exists"},
        };
        for (const auto& c : refused) {
            w.EnkelNaamEdit->setText(c.name);
            w.EnkelNommerEdit->setText(c.number);
            w.VolgendeButton->click();
            EXPECT_EQ(newMessages(), QStringList{c.message});
            // A refusal keeps the page, so the next pair can be typed over the last.
            EXPECT_EQ(page(w), "EnkelNaam");
        }
        EXPECT_EQ(rows("AANSTEL.DB", {"Nommer"}), QStringList{"1"});
        // The name is still "Nel K" from the last refused entry. An empty number is allowed and
        // means the first free one, here 2 because 1 is stored.
        w.EnkelNommerEdit->clear();
        w.VolgendeButton->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(newMessages().isEmpty());
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Van & voorletters"}), (QStringList{"1|Werknemer 1", "2|Nel K"}));
}

TEST_F(WizardForm, CancelAndEscapeAskBeforeLeavingAndWriteNothing)
{
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        w.show();
        QApplication::setActiveWindow(&w);
        toLastPage(w, false);
        w.EnkelNaamEdit->setText("Nel K");
        // The first answer is for the button and the second for the Escape key; both ways out ask
        // the same question.
        dialogs.expect(Kind::Confirmation, "Leave wizard ?", Answer::No)
            .expect(Kind::Confirmation, "Leave wizard ?", Answer::Yes);
        w.Button2->click();
        EXPECT_TRUE(w.isVisible());
        // Escape is sent to the edit field and still reaches the dialog, where the Yes closes it
        // as rejected.
        QTest::keyClick(w.EnkelNaamEdit, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    });
    EXPECT_EQ(newMessages(), (QStringList{"Confirmation: Leave wizard ?", "Confirmation: Leave wizard ?"}));
    EXPECT_TRUE(rows("AANSTEL.DB", {"Nommer"}).isEmpty());
}

TEST_F(WizardForm, AFailedEmployeeIsReportedAndOnlyTheUnwrittenStayOnTheList)
{
    // Counts the periods being saved so that the second one fails: Adams goes through and Botha is
    // stopped partway. On the retry the count reaches 3 and nothing is thrown.
    int periodsSaved = 0;
    formdata.TableOntslag.BeforePost = [&](TDataSet&) {
        if (++periodsSaved == 2)
            throw EDatabaseError("Disk full");
    };
    withEmployeeTables([&] {
        TByvoegWizForm w(nullptr);
        toLastPage(w, true);
        addName(w, "Adams A");
        addName(w, "Botha B");
        w.VolgendeButton->click();
        EXPECT_EQ(newMessages(), QStringList{"Error: The employee 'Botha B' could not be added. The employees added "
                                             "before it stay added and are taken off the list.\nDisk full"});
        // Adams is stored and off the list, so clicking FINISH again cannot add him twice.
        EXPECT_EQ(names(w), QStringList{"|Botha B"});
        EXPECT_EQ(page(w), "Name");
        EXPECT_EQ(w.result(), 0) << "still open";
        EXPECT_TRUE(w.ProgressBar1->isHidden());
        // The flag must be true again after a failure as well, or later paysheet messages would
        // stay suppressed.
        EXPECT_TRUE(employees::PaysheetMessagesAllowed);

        // Once the cause is gone the rest is finished.
        w.VolgendeButton->click();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });
    // Botha appears once and with number 2, so the failed attempt left no row behind that would
    // have taken that number. His period and paysheet row are there once too.
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Van & voorletters"}), (QStringList{"1|Adams A", "2|Botha B"}));
    EXPECT_EQ(rows("Ontslag.db", {"Nommer"}), (QStringList{"1", "2"}));
    EXPECT_EQ(rows("BSTAAT.DB", {"Nommer"}), (QStringList{"1", "2"}));
}

} // namespace
