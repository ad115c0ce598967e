/*
 * Drives the blacklist dialog and the employee form's two blacklist commands through their
 * widgets, then checks the tables behind them. The first fixture writes a company record into a
 * temporary folder before it builds the dialog, so the bound boxes have a record to show. The
 * second prepares a payroll with one employee, installs the rules and the command hooks, and
 * triggers the menu actions. Both fix the clock and queue the answers beforehand, so dates and
 * message sequences can be compared exactly.
 */
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QAction>

#include "data/catalogue.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TFormSwartlys.h"
#include "employees/forms/employee_form_hooks.h"
#include "employees/forms/employee_screens.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/paysheet_rules.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// The dialog over a data folder whose company record is "Velder Sagteware".
class BlacklistForm : public ::testing::Test
{
  protected:
    // The company table has to be on disk before the form is built, since the first test reads the
    // company's name from a bound box straight after this setup.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PayrollBuilder(dir.path())
            .table("Firma.DB", {{{"FirmaNaam", "Velder Sagteware"},
                                 {"Telefoon", "021 555 1234"},
                                 {"Faks", "021 555 1235"},
                                 {"Epos", "info@velder.co.za"}}});
        form = std::make_unique<TFormSwartlys>(dir.path());
    }
    // Reads the name through a table of its own, so it gives what was posted to the file and not
    // an edit still pending in the form's table.
    QString companyName()
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("Firma.DB");
        t.Open();
        return t.FieldByName("FirmaNaam").AsString();
    }

    // Members are destroyed in reverse order, so the form goes first, while the dialogs, the
    // folder, the clock and the locale settings still exist.
    sys::ScopedLocaleSettings locale;
    sys::FixedClock clock{QDate(2026, 6, 15)};
    QTemporaryDir dir;
    TestDialogs dialogs;
    std::unique_ptr<TFormSwartlys> form;
};

TEST_F(BlacklistForm, ShowsItsThreePagesWithTheRequiredBoxesYellowAndTheCompanyBound)
{
    EXPECT_EQ(form->windowTitle(), "FormSwartlys");
    const QTabWidget& pages = *form->PageControl1;
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.tabText(0), "Invoer en Uitvoer");
    EXPECT_EQ(pages.tabText(1), "Lys");
    EXPECT_EQ(pages.tabText(2), "Toets of ID op lys verskyn");
    for (QWidget* w : std::initializer_list<QWidget*>{form->IDEdit, form->VanEdit, form->NaamEdit,
                                                      form->RedeEdit, form->DatumEdit, form->KontakEdit})
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::yellow)) << w->objectName().toStdString();
    EXPECT_EQ(form->FirmaNaamEdit->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(form->FirmaNaamEdit->text(), "Velder Sagteware");
    EXPECT_EQ(form->EposEdit->text(), "info@velder.co.za");
    EXPECT_EQ(form->DatumEdit->date(), QDate(2026, 6, 15));
    EXPECT_EQ(form->UitvoerButton->text(), QString::fromUtf8("Bou uitvoer lêer om per epos te versend"));

    form->resize(900, 560);
    for (int page = 0; page < 3; ++page) {
        form->PageControl1->setCurrentIndex(page);
        renderToPng(*form, QStringLiteral("blacklist_page%1.png").arg(page + 1));
    }
}

TEST_F(BlacklistForm, AListedPersonTakesTheFolderCompanyAndOnlyThePersonsBoxesAreEmptied)
{
    form->IDEdit->setText("8001015009087");
    form->VanEdit->setText("Botha");
    form->NaamEdit->setText("Jan Hendrik");
    form->RedeEdit->setText("Diefstal");
    form->Adres1Edit->setText("Posbus 12");
    form->Adres2Edit->setText("Brits");
    form->Adres3Edit->setText("Noordwes");
    form->PoskodeEdit->setText("0250");
    form->KontakEdit->setText("Marie");
    form->SelfoonEdit->setText("0821234567");
    // The answer is queued before the click because the question is asked while click() runs.
    dialogs.expect(Kind::Information, "SWARTLYS", Answer::Yes);
    form->PlaasButton->click();

    TTable& list = form->Blacklist;
    ASSERT_EQ(list.RecordCount(), 1);
    list.First();
    // Name, telephone, fax and e-mail come from the folder's company record; the contact comes
    // from its box, and the date from the date box, which starts at the fixed clock's day.
    EXPECT_EQ(list.FieldByName("LysMaatskappy").AsString(), "Velder Sagteware");
    EXPECT_EQ(list.FieldByName("Telefoon").AsString(), "021 555 1234");
    EXPECT_EQ(list.FieldByName("Faksimilie").AsString(), "021 555 1235");
    EXPECT_EQ(list.FieldByName("Epos").AsString(), "info@velder.co.za");
    EXPECT_EQ(list.FieldByName("Kontak").AsString(), "Marie");
    EXPECT_EQ(list.FieldByName("DatumGelys").AsDate(), QDate(2026, 6, 15));
    for (QLineEdit* e : {form->IDEdit, form->VanEdit, form->NaamEdit, form->RedeEdit, form->Adres1Edit,
                         form->Adres2Edit, form->Adres3Edit, form->PoskodeEdit})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(form->KontakEdit->text(), "Marie");
    EXPECT_EQ(form->SelfoonEdit->text(), "0821234567");
    EXPECT_EQ(form->DatumEdit->date(), QDate(2026, 6, 15));
    EXPECT_EQ(dialogs.texts().size(), 1); // the question only

    // A refused entry keeps every box.
    form->VanEdit->setText("Nel");
    // The first listing emptied the number box, so this entry has 0 characters there and fails on
    // the number, although the names and the reason are empty too.
    dialogs.expect(Kind::Information, "SWARTLYS", Answer::Yes);
    form->PlaasButton->click();
    EXPECT_EQ(dialogs.texts().last(), "ID nommer se aantal syfers is verkeerd!");
    EXPECT_EQ(form->VanEdit->text(), "Nel");

    form->ToetsIDEdit->setText("8001015009087");
    form->CheckButton->click();
    EXPECT_EQ(form->UitslagEdit->text(), "Persoon is gelys");
    // The listed number without its last digit: 12 matching characters out of 13 do not count as
    // listed.
    form->ToetsIDEdit->setText("800101500908");
    form->CheckButton->click();
    EXPECT_EQ(form->UitslagEdit->text(), "Persoon is nie gelys nie");
}

TEST_F(BlacklistForm, LeavingPostsTheCompanyBeingEditedAndClosesBothTables)
{
    // The edit is left open without a Post, so the new name reaches the file only if leaving the
    // form posts it before the tables close.
    form->Firma.Edit();
    form->Firma.FieldByName("FirmaNaam").SetAsString("Velder Lone");
    form->UitgangButton->click();
    EXPECT_FALSE(form->Blacklist.Active());
    EXPECT_FALSE(form->Firma.Active());
    EXPECT_EQ(companyName(), "Velder Lone");
}

// The employee form's two commands over its current employee, as the program installs them.
class BlacklistOnTheEmployeeForm : public PayrollFolderFixture
{
  protected:
    // The base setup runs first because the folder and the payroll used below come from it. The
    // company record is changed in place, not appended, and its new name must later appear in the
    // listing.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        MainForm()->SetGebruiker("Marie");
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        AccessLevel = 5;
        employees::installBlacklistHooks();
        PayrollBuilder(payroll()).table("AANSTEL.DB", {{{"Nommer", 7},
                                                        {"Van & voorletters", "Botha JH"},
                                                        {"ID nommer", "8001015009087"},
                                                        {"Aktief", "Aktief"}}});
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        firma.FieldByName("FirmaNaam").SetAsString("Plaas Boerdery");
        firma.Post();
    }
    void TearDown() override
    {
        // The hooks are global, so they are emptied here to keep later tests from running with the
        // blacklist commands installed.
        employees::FormHooks = {};
        PayrollFolderFixture::TearDown();
    }
    sys::FixedClock clock{QDate(2026, 6, 15)};
};

TEST_F(BlacklistOnTheEmployeeForm, ListsAndChecksTheCurrentEmployee)
{
    // The order of the triggers gives the five texts compared below: a check that finds nothing,
    // the question, the reason, the confirmation, and a second check that finds the person.
    employees::runEmployeeForm(formdata, [&] {
        TFormIndiens form;
        form.show();
        QCoreApplication::processEvents();
        form.Testifblacklisted1->trigger();
        dialogs.expect(Kind::Information, "Plaas Botha JH op die Swart lys ?", Answer::Yes);
        dialogs.expectInput("Rede vir Swartlys plasing? ", QString("Diefstal"));
        form.N1->trigger();
        form.Testifblacklisted1->trigger();
        form.close();
    });
    EXPECT_EQ(dialogs.texts(),
              QStringList({"Persoon is nie gelys nie", "Plaas Botha JH op die Swart lys ?",
                           "Rede vir Swartlys plasing? ", "Die persoon is gelys", "Persoon is gelys"}));
    // A separate table object reads the list from the folder, which shows that the row was stored
    // there, with the user name set in SetUp as its contact.
    TTable list;
    employees::openBlacklist(list, dir.path());
    ASSERT_EQ(list.RecordCount(), 1);
    EXPECT_EQ(list.FieldByName("LysMaatskappy").AsString(), "Plaas Boerdery");
    EXPECT_EQ(list.FieldByName("Kontak").AsString(), "Marie");
    EXPECT_EQ(list.FieldByName("DatumGelys").AsDate(), QDate(2026, 6, 15));
}

} // namespace
