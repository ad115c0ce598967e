/*
 * Drives the employee form as a user would and checks its widgets, tables and files. A test
 * usually writes rows first and then calls withForm, where runEmployeeForm runs a callback that
 * builds and shows the form. Checks inside the callback see the live form; checks after it see
 * what closing left behind. Form and tests work on the same data module, formdata, so a test can
 * move the current employee under the form. The language flag, FormHooks and the expected dialog
 * answers are shared state and must be set before the step that uses them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TByvoegWizForm.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/employee_form_hooks.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/render.h"
#include "platform/system/scope_exit.h"
#include "test_files.h"
#include "when_shown.h"

namespace {

// The employee form over the payroll "Plaas" as the enrolment command opens it.
class EmployeeForm : public PayrollFolderFixture
{
  protected:
    // The base set-up runs first, then the global flags get known values, since a test may have
    // changed them: the language test ends with Eng true. With Eng false, messages such as the one
    // about missing positions come in Afrikaans.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        // Both rule sets are installed because the form saves employees and one of its menu
        // entries adds a row to the paysheet table.
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        // The constructor of TFormIndiens takes no data module, so the one the tests inspect is
        // registered here, before a form is made.
        SetFormdata(&formdata);
        AccessLevel = 5;
    }
    // Writes through a table of its own, not through formdata.Table12, so the data module's
    // refusal of a record without a number does not apply and a test can plant such a row.
    void addEmployee(const QVariant& number, const QString& name, const QString& active = "Aktief")
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.Append();
        // An invalid QVariant leaves Nommer as Append made it. That is how the row without a
        // number comes about; a 0 would count as a number.
        if (number.isValid())
            t.FieldByName("Nommer").SetAsVariant(number);
        t.FieldByName("Van & voorletters").SetAsString(name);
        t.FieldByName("Aktief").SetAsString(active);
        t.Post();
    }
    // The form shown over the tables the enrolment command opens; `act` runs while it is up.
    void withForm(const std::function<void(TFormIndiens&)>& act, std::function<bool()> confidential = {})
    {
        // The form is built inside this callback because Table12 is closed again once
        // runEmployeeForm returns. Being a local object, the form is destroyed before that
        // happens.
        employees::runEmployeeForm(formdata, [&] {
            TFormIndiens form(confidential);
            form.show();
            // Lets events queued by show() run, so that `act` finds the form as the user would.
            QCoreApplication::processEvents();
            act(form);
            // Reached even when an ASSERT inside `act` fails, since that returns from `act` alone.
            form.close();
        });
    }
    // The names the employee table shows, in its order.
    QStringList names()
    {
        // Walks formdata.Table12 itself, so the result reflects the filter and sort order the form
        // has set. The walk leaves the table at its end; a test that needs a certain current
        // employee must move there afterwards.
        QStringList n;
        TTable& t = formdata.Table12;
        for (t.First(); !t.Eof(); t.Next())
            n << t.FieldByName("Van & voorletters").AsString();
        return n;
    }
};

TEST_F(EmployeeForm, ShowingRemovesAnUnnumberedFirstRowAndNamesThePayrollForTheFingerprints)
{
    // The file starts with another payroll's name, so finding "Plaas" in it later proves that
    // showing the form rewrote the entry.
    putBytes(dir.filePath("Finger.ini"), "[FIND]\r\nDIR=Ander\r\n");
    addEmployee(QVariant(), "Sonder nommer");
    addEmployee(4, "Botha A");
    withForm([&](TFormIndiens& form) {
        EXPECT_EQ(names(), QStringList{"Botha A"});
        EXPECT_EQ(form.StelselLabel->text(), "Plaas");
        EXPECT_EQ(form.PageControl1->currentWidget(), form.NameListPage);
        EXPECT_TRUE(formdata.EmployeeFormRefresh) << "the after-save refresh is set while the form exists";
    });
    EXPECT_EQ(TIniFile(dir.filePath("Finger.ini")).ReadString("FIND", "DIR", ""), "Plaas");
    // The callback sits in the data module, which outlives the form. It has to be empty again
    // here, or the next save would still run it with no form there.
    EXPECT_FALSE(formdata.EmployeeFormRefresh);
    EXPECT_FALSE(formdata.Table12.Active());
}

TEST_F(EmployeeForm, TheActiveOnlyFilterAndTheSortOrders)
{
    // The numbers are chosen so that the orders differ: by number alone the list is 1, 2, 3
    // (Venter, Adams, Smit), while with inactive employees last it is 2, 3, 1 (Adams, Smit,
    // Venter).
    addEmployee(3, "Smit C");
    addEmployee(1, "Venter B", "Onaktief");
    addEmployee(2, "Adams D");
    withForm([&](TFormIndiens& form) {
        EXPECT_EQ(names(), (QStringList{"Adams D", "Smit C", "Venter B"})) << "inactive employees last";
        form.CheckBox1->click();
        EXPECT_EQ(names(), (QStringList{"Adams D", "Smit C"}));
        form.CheckBox1->click();
        EXPECT_EQ(names().size(), 3);
        form.SortItems[2]->trigger();
        EXPECT_EQ(names(), (QStringList{"Venter B", "Adams D", "Smit C"}));
        form.SortItems[1]->trigger();
        EXPECT_EQ(names(), (QStringList{"Adams D", "Smit C", "Venter B"}));
        // Switches the filter on once more and leaves it on, so that the check after the form is
        // gone tests the removal on closing and not an earlier click.
        form.CheckBox1->click();
    });
    // withForm leaves the table closed; it is opened again to see whether a filter comes back with
    // it.
    formdata.Table12.Open();
    EXPECT_FALSE(formdata.Table12.Filtered()) << "closing the form removes the filter";
}

TEST_F(EmployeeForm, TheConfidentialRecordsShowOnlyWhereTheLevelAllowsThem)
{
    addEmployee(1, "Adams D");
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        withForm(
            [&](TFormIndiens& form) {
                QStringList visible;
                // A hidden tab keeps its place and still counts in count(), so visibility is asked
                // index by index. Five tabs are expected without the permission and eight with it.
                for (int i = 0; i < form.HrPages->count(); ++i)
                    if (form.HrPages->isTabVisible(i))
                        visible << form.HrPages->tabText(i);
                // Built in tab order, because the lists are compared in order: the three
                // confidential pages stand between "Kursusse" and "Biometric".
                QStringList expected{"Ander", "Kontrakte", "Bevorderings", "Kursusse"};
                if (allowed)
                    expected << "Waarskuwings" << "Aanprysings" << "Nota's";
                expected << "Biometric";
                EXPECT_EQ(visible, expected);
            },
            [allowed] { return allowed; });
    }
}

TEST_F(EmployeeForm, TheMenuMakesAPaysheetRowAndRefusesASecondOne)
{
    addEmployee(4, "Botha A");
    addEmployee(5, "Cele B");
    {
        // The inner block ends the life of this table before the form opens the same file. The row
        // has a number but no name, which makes it recognisable later.
        TTable t;
        open(t, "BSTAAT.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(4);
        t.Post();
    }
    withForm([&](TFormIndiens& form) {
        // Employee 4 already has a paysheet row, so the first trigger must fail on the key.
        // Employee 5 has none, so the second trigger, after moving on, must succeed.
        formdata.Table12.First();
        form.Createanewpayfileforcurrentemployee1->trigger();
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1) << "the key violation is shown";
        formdata.Table12.Next();
        form.Createanewpayfileforcurrentemployee1->trigger();
    });
    TTable t;
    open(t, "BSTAAT.DB");
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next())
        rows << t.FieldByName("Nommer").AsString() + ":" + t.FieldByName("Naam").AsString();
    // "4:" still has no name, so the refused attempt did not overwrite the existing row; "5:Cele
    // B" shows that the new row takes the employee's name along.
    EXPECT_EQ(rows, (QStringList{"4:", "5:Cele B"}));
}

TEST_F(EmployeeForm, EveryMenuEntryAndPopupReachesItsHandler)
{
    addEmployee(4, "Botha A");
    QStringList reached;
    // Makes a hook that notes its own name. `what` is copied into the closure because the
    // parameter is gone by the time the hook runs, while `reached` is held by reference so that
    // all hooks write to one list.
    const auto record = [&](const QString& what) { return [&reached, what](TFormIndiens&) { reached << what; }; };
    employees::FormHooks.removeEmployee = record("remove");
    employees::FormHooks.blacklistEmployee = record("blacklist");
    employees::FormHooks.checkBlacklisted = record("check blacklist");
    employees::FormHooks.renumberEmployee = record("renumber");
    employees::FormHooks.renumberAll = record("renumber all");
    employees::FormHooks.nameSearch = record("search");
    employees::FormHooks.customReport = record("custom report");
    employees::FormHooks.availableNumbers = record("available numbers");
    // These two hooks serve several menu entries and receive an argument that tells them apart, so
    // the argument goes into the note: "Profile" must give "report Profile".
    employees::FormHooks.report = [&](TFormIndiens&, const QString& name) { reached << "report " + name; };
    employees::FormHooks.scale = [&](TFormIndiens&, bool up) { reached << (up ? "increase" : "decrease"); };
    // Declared after `reached` and therefore run before that list is destroyed: the global hooks
    // are emptied while what they refer to still exists, however the test ends.
    const sys::ScopeExit unhook([] { employees::FormHooks = {}; });
    withForm([&](TFormIndiens& form) {
        // Entry texts are compared literally, with their ampersands and spelling, so a changed
        // caption has to be changed here too. The same handler appears under different captions in
        // the main menu and the popups.
        const struct
        {
            QMenu* popup; // null: the main menu entry itself
            QString entry;
            QString expected;
        } cases[] = {
            {nullptr, "&Delete current employee", "remove"},
            {nullptr, "&Blacklist current employee", "blacklist"},
            {nullptr, "Check if current employee is black&listed", "check blacklist"},
            {nullptr, "Re&number current employee", "renumber"},
            {nullptr, "&Renumber all emplyees - make backup beforehand", "renumber all"},
            {nullptr, "&Zoom", "search"},
            {nullptr, "Profile", "report Profile"},
            {nullptr, "Start and Dismissal-Summary", "report Start and Dismissal-Summary"},
            {nullptr, "Custom Report", "custom report"},
            {nullptr, "Available Employee Numbers", "available numbers"},
            {nullptr, "Increase", "increase"},
            {nullptr, "Decrease", "decrease"},
            {form.NumberPopup, "&Renumber current employee", "renumber"},
            {form.NumberPopup, "&Search", "search"},
            {form.NumberPopup, "&Delete employee", "remove"},
            {form.NumberPopup, "&Blacklist employee", "blacklist"},
            {form.NumberPopup, "Check &if blacklisted", "check blacklist"},
            {form.NamePopup, "&Search", "search"},
            {form.NamePopup, "&Delete employee", "remove"},
            {form.NamePopup, "&Blacklist employee", "blacklist"},
            {form.NamePopup, "Check if black&listed", "check blacklist"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entry.toStdString());
            QAction* action = nullptr;
            // findChildren also searches the submenus of the main menu; for a popup its direct
            // actions are enough.
            const QList<QAction*> actions =
                c.popup ? c.popup->actions() : form.MainMenu->findChildren<QAction*>(QString());
            // An action that opens a submenu is passed over, since it can bear the text of an
            // entry but triggers no handler. If two entries match, the later one is used.
            for (QAction* a : actions)
                if (a->text() == c.entry && !a->menu())
                    action = a;
            ASSERT_NE(action, nullptr);
            // Emptied for each case, so the comparison also fails when one entry reaches two
            // handlers or the same one twice.
            reached.clear();
            action->trigger();
            EXPECT_EQ(reached, QStringList{c.expected});
        }

        // The state of employment becomes editable through "Edit"; "&Edit or rename" opens the name.
        form.StatusPopup->actions().at(0)->trigger();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.ServicePage);
        // isHidden() asks about the widget's own state; isVisible() would also depend on its page
        // and window being shown.
        EXPECT_FALSE(form.AktiefChoice->isHidden());
        form.NamePopup->actions().at(0)->trigger();
        EXPECT_FALSE(form.NaamEdit->ReadOnly());
        // The popup entries are addressed by position in this part, so an entry added at the end
        // of this popup would shift the check to another action.
        form.NumberPopup->actions().last()->trigger();
        EXPECT_EQ(form.PageControl1->currentWidget(), form.HrPages);
        // The equity marks: read-only until "edit", again after "protect".
        EXPECT_TRUE(form.EquityChoices[0]->ReadOnly());
        form.EquityPopup->actions().at(0)->trigger();
        EXPECT_FALSE(form.EquityChoices[0]->ReadOnly());
        form.EquityPopup->actions().at(1)->trigger();
        EXPECT_TRUE(form.EquityChoices[6]->ReadOnly());
    });
}

TEST_F(EmployeeForm, AddingAnEmployeeNeedsPositionsAndWorkGroups)
{
    addEmployee(4, "Botha A");
    withForm([&](TFormIndiens& form) {
        // No rows were put in WSPAN.DB or POSNAAM.DB, unlike in the next test, so the command must
        // stop at its message. The whole list of dialog texts is compared, which rules out a
        // second message.
        form.Adanemployee1->trigger();
        EXPECT_EQ(dialogs.texts(), QStringList{"Poste en / of werkspanne is nie opgestel nie."});
        EXPECT_TRUE(form.isVisible());
    });
}

TEST_F(EmployeeForm, TheWizardRunsWithTheFormOutOfTheWayAndTheEmployeesByNumber)
{
    addEmployee(4, "Botha A");
    {
        // One work group and one position are enough to get past the check that the previous test
        // runs into.
        TTable groups, positions;
        open(groups, "WSPAN.DB");
        groups.Append();
        groups.FieldByName("Werkspan").SetAsString("Plukkers");
        groups.Post();
        open(positions, "POSNAAM.DB");
        positions.Append();
        positions.FieldByName("Posbenaming").SetAsString("Plukker");
        positions.Post();
    }
    // Shown modally, as the enrolment command shows it: the wizard must not end the form.
    bool formHidden = false, stillOpen = false, restored = false;
    QString order;
    // withForm is not used because it calls show(), while this test needs exec().
    employees::runEmployeeForm(formdata, [&] {
        TFormIndiens form;
        // Registered before exec(), which does not return until the form is closed. The callback
        // for the wizard is likewise registered before the menu entry is triggered, because that
        // call returns only after the wizard has ended.
        whenShown<TFormIndiens>([&](TFormIndiens& shown) {
            whenShown<TByvoegWizForm>([&](TByvoegWizForm& wizard) {
                // Taken while the wizard is up; by the time the test can check them, the form has
                // been put back as it was.
                formHidden = shown.isMinimized();
                order = formdata.Table12.IndexName();
                // The answer must be waiting before the click, since the click itself raises the
                // question.
                dialogs.expect(Dialogs::Kind::Confirmation, "Leave wizard", Dialogs::Answer::Yes);
                wizard.Button2->click();
            });
            shown.Adanemployee1->trigger();
            stillOpen = shown.isVisible();
            // With the wizard gone, the form must be back from minimised and the order changed
            // from plain number order, "SNumeries", to "Numeries", which puts inactive employees
            // last.
            restored = !shown.isMinimized() && formdata.Table12.IndexName() == "Numeries";
            shown.close();
        });
        form.exec();
    });
    EXPECT_TRUE(formHidden);
    EXPECT_EQ(order, "SNumeries");
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(restored);
}

TEST_F(EmployeeForm, KeysMoveTheFocusAsTheKeyMapSaysAcrossPages)
{
    addEmployee(4, "Botha A");
    addEmployee(5, "Cele B");
    withForm([&](TFormIndiens& form) {
        form.activateWindow();
        // Qt gives the keyboard focus to widgets of the active window, and activateWindow() is a
        // mere request to the window system. Without this line focusWidget() could be null in the
        // checks below.
        QApplication::setActiveWindow(&form);
        // Edits are found by object name, which is "Field_" plus the field name as the table has
        // it, spaces included: "Field_Volle voorname".
        const auto edit = [&](const char* field) {
            return form.findChild<QWidget*>(QLatin1String("Field_") + QLatin1String(field));
        };
        // An edit on a page that is not in front cannot take the focus, so the page is chosen
        // first.
        form.PageControl1->setCurrentWidget(form.PersonalPage);
        edit("Handelsnaam")->setFocus();
        QTest::keyClick(edit("Handelsnaam"), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), edit("Voorletters"));
        QTest::keyClick(edit("Voorletters"), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), edit("Volle voorname"));
        QTest::keyClick(edit("Volle voorname"), Qt::Key_Left);
        EXPECT_EQ(QApplication::focusWidget(), form.FotoKlein);
        // The focus is on FotoKlein by now; the key goes straight to the named edit. Page Down
        // moves from employee 4 to 5, and Page Up from another edit moves back.
        QTest::keyClick(edit("Volle voorname"), Qt::Key_PageDown);
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 5);
        QTest::keyClick(edit("Handelsnaam"), Qt::Key_PageUp);
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 4);
        // From the postal page to the IRP5 page: the page comes to the front with its edit.
        QWidget* line1 = form.findChild<QWidget*>("Field_Posadreslyn1");
        // The page is found by climbing three parents from the edit. A container added or removed
        // in between makes indexOf return -1, and the page would not change.
        form.PageControl1->setCurrentIndex(form.PageControl1->indexOf(line1->parentWidget()->parentWidget()->parentWidget()));
        line1->setFocus();
        QTest::keyClick(line1, Qt::Key_Left);
        EXPECT_EQ(QApplication::focusWidget(), edit("Ooraftrekking"));
        EXPECT_EQ(form.PageControl1->currentWidget(), form.Irp5Page);
    });
}

TEST_F(EmployeeForm, TheIdentityWarningBlinks)
{
    addEmployee(4, "Botha A");
    withForm([&](TFormIndiens& form) {
        // The handler is called directly, so the test need not wait for the 400 ms timer. No
        // events are processed between the calls, so a real tick cannot slip in. Three calls show
        // a cycle of two colours: the third gives the first again.
        form.Timer1Timer();
        const QColor first = form.IDGeboreEdit->palette().color(QPalette::Text);
        form.Timer1Timer();
        const QColor second = form.IDGeboreEdit->palette().color(QPalette::Text);
        form.Timer1Timer();
        EXPECT_NE(first, second);
        EXPECT_EQ(form.IDGeboreEdit->palette().color(QPalette::Text), first);
        EXPECT_EQ(form.Timer1->interval(), 400);
        EXPECT_TRUE(form.Timer1->isActive());
    });
}

TEST_F(EmployeeForm, TheFormInBothLanguages)
{
    addEmployee(7, "Smith J");
    for (bool eng : {false, true}) {
        // Set before the form is made; each pass builds a new form, so texts assigned during
        // construction or showing follow the flag.
        MainForm()->Eng = eng;
        withForm([&](TFormIndiens& form) {
            EXPECT_EQ(form.windowTitle(),
                      eng ? "EMPLOYEE PERSONAL DETAILS" : "VELDER LONE - EMPLOYEE INFORMATION");
            EXPECT_EQ(form.BitBtn1->text(), eng ? "E&xit" : "");
            EXPECT_EQ(form.SetupPages->tabText(0), eng ? "Bankers" : "Banks");
            EXPECT_EQ(form.SetupPages->tabText(6), eng ? "Positions" : "Jobs");
            EXPECT_EQ(form.HrPages->tabText(0), eng ? "Other" : "Ander");
            EXPECT_EQ(form.HrPages->tabText(1), eng ? "Service Contracts" : "Kontrakte");
            // The pictures are for looking at and are not compared. The language is part of the
            // file name, so the second pass does not overwrite the first.
            renderToPng(form, eng ? "employee_form_english.png" : "employee_form_afrikaans.png");
            form.PageControl1->setCurrentWidget(form.AppointmentPage);
            renderToPng(form, eng ? "employee_form_appointment_english.png"
                                  : "employee_form_appointment_afrikaans.png");
        });
    }
}

} // namespace

// The clerk adds a bank on the setup page with "+" and types its name with the keyboard, then
// stores it with the navigator's tick: the name typed is stored, with no message.
TEST_F(EmployeeForm, ABankTypedAfterPlusIsStoredAsTyped)
{
    addEmployee(7, "Smith J");
    withForm([&](TFormIndiens& form) {
        form.PageControl1->setCurrentWidget(form.SetupPages);
        form.SetupPages->setCurrentIndex(0);
        QWidget* page = form.SetupPages->widget(0);
        form.activateWindow();
        auto* nav = childOfType<TDBNavigator>(page);
        auto* grid = childOfType<TDBGrid>(page);
        // Leaves the callback before a null navigator or grid is used.
        ASSERT_TRUE(nav && grid);
        int added = 0;
        for (const QString& bank : {QStringLiteral("Nedbank"), QStringLiteral("Capitec Bank"), QStringLiteral("Investec Bank")}) {
            QTest::mouseClick(nav->button(TDBNavigator::nbInsert), Qt::LeftButton);
            QApplication::processEvents();
            grid->setFocus();
            // The counter is compared before it is raised, so the values are 0, 1 and 2, and the
            // third bank is the one that takes the extra mouse click.
            if (added++ == 2) {
                // Into the new row with the mouse first.
                const QModelIndex row = grid->currentIndex();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(row).center());
                QApplication::processEvents();
            }
            // The receiver is looked up again for every character, because the first one may open
            // an editor in the cell that takes the focus. Sending the whole text to the grid would
            // not follow that change.
            for (const QChar c : bank)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            // The tick is clicked right after the last character, without Enter or a move to
            // another cell, so text still in an open editor has to reach the record.
            QTest::mouseClick(nav->button(TDBNavigator::nbPost), Qt::LeftButton);
            QApplication::processEvents();
        }
    });
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
    // Read through a new table after the form has closed, so the check sees what was stored and
    // not what the grid displayed.
    TTable banks;
    open(banks, "BANK.DB");
    QStringList stored;
    for (banks.First(); !banks.Eof(); banks.Next())
        stored << banks.FieldByName("Bank").AsString();
    EXPECT_TRUE(stored.contains("Nedbank")) << stored.join(",").toStdString();
    EXPECT_TRUE(stored.contains("Capitec Bank")) << stored.join(",").toStdString();
    EXPECT_TRUE(stored.contains("Investec Bank")) << stored.join(",").toStdString();
    EXPECT_FALSE(stored.contains("")) << "no empty bank";
}
