#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/employee_tools.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/employee_form_hooks.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// The employee form over the payroll "Plaas", with the data tools in its menus.
class EmployeeToolsForm : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        TTable t;
        open(t, "AANSTEL.DB");
        t.EmptyTable();
        for (int n : {4, 6}) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(n);
            t.FieldByName("Van & voorletters").SetAsString(QStringLiteral("Werknemer %1").arg(n));
            t.FieldByName("Aktief").SetAsString("Aktief");
            t.FieldByName("BusCity").SetAsString(QStringLiteral("Stad %1").arg(n));
            t.Post();
        }
    }
    void withForm(const std::function<void(TFormIndiens&)>& act)
    {
        employees::runEmployeeForm(formdata, [&] {
            TFormIndiens form;
            form.show();
            QCoreApplication::processEvents();
            act(form);
            form.close();
        });
    }
    static QMenu* menu(TFormIndiens& form, const QString& title)
    {
        for (QAction* a : form.MainMenu->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
    static QStringList captions(QMenu* m)
    {
        QStringList out;
        for (QAction* a : m->actions())
            out << a->text();
        return out;
    }
    static QAction* item(QMenu* m, const QString& caption)
    {
        for (QAction* a : m->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    TestDialogs dialogs;
};

TEST_F(EmployeeToolsForm, TheToolsSitInTheirMenusInOrderAndRun)
{
    withForm([&](TFormIndiens& form) {
        QMenu* group = menu(form, "Group");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(captions(group),
                  QStringList({"&Renumber all emplyees - make backup beforehand", "Remove inactive emplo&yees",
                               "&Sort", "Consolidate workers with same ID", "Copy addresses",
                               "Set OVER DEDUCTION  and FIXED RATE", "Reset Account type to \"0\" for all",
                               "Remove spaces in ID numbers", "Remove Commas In Name",
                               "Remove spaces and fullstops in Initials", "Reset Reason code ",
                               "Reset Certificate to ITReg",
                               "Set Nature of Person according to IDnrs and Passpnrs completed",
                               "Copy Banking Details", "Import/Export Format", "Export", "Import", "Copy SIC7 code",
                               "Enter DOB from IDno", "Remove DOB - RSA ID not available", "Clear ID Numbers"}));
        QMenu* addresses = item(group, "Copy addresses")->menu();
        EXPECT_EQ(captions(addresses),
                  QStringList({"Work Address", "Box or Bag Postal Address", "Residential Address",
                               "WorkTelephone and Fax", "Postal Unstructured ", "Postal Physical", "Postal Indicator",
                               "Postal Care of indicator"}));
        EXPECT_EQ(captions(item(group, "Copy Banking Details")->menu()),
                  QStringList({"Copy Bank Account Type", "Copy Account Holder Relationship",
                               "Copy All Banking Details", "Account Holder"}));
        QMenu* imports = item(group, "Import")->menu();
        EXPECT_EQ(captions(imports), QStringList({"Import Tax numbers", "Import IRP5 data", "Import IRP5 data2"}));
        EXPECT_EQ(item(imports, "Import IRP5 data2")->statusTip(), "Verify Employee no + Name");
        EXPECT_TRUE(captions(menu(form, "E&quity")).contains("General Report"));

        // The current employee's work address to everyone.
        ASSERT_TRUE(formdata.Table12.Locate("Nommer", {6}));
        dialogs.expect(Kind::Information, "Copy work address of current employee", Answer::Yes);
        item(addresses, "Work Address")->trigger();
        TTable t;
        open(t, "AANSTEL.DB");
        for (t.First(); !t.Eof(); t.Next())
            EXPECT_EQ(t.FieldByName("BusCity").AsString(), "Stad 6");

        // The general equity export is written and shown through the setting's program.
        putBytes(dir.filePath("Tools.ini"), "[Spreadsheet]\r\nProgram=true\r\n");
        item(menu(form, "E&quity"), "General Report")->trigger();
        EXPECT_TRUE(fileBytes(QDir(payroll()).filePath("General_equity.csv")).startsWith("\xEF\xBB\xBFGENERAL EQUITY\r\n"));
        EXPECT_TRUE(dialogs.texts(Kind::Error).isEmpty());
    });
}

TEST_F(EmployeeToolsForm, ConsolidationShowsItsProgressOnTheForm)
{
    {
        TTable t;
        open(t, "AANSTEL.DB");
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName("ID nommer").SetAsString("8001015009087");
            t.Post();
        }
    }
    withForm([&](TFormIndiens& form) {
        dialogs.expect(Kind::Warning, "must not exceed 9999", Answer::Yes);
        dialogs.expect(Kind::Warning, "made a backup", Answer::Yes);
        item(menu(form, "Group"), "Consolidate workers with same ID")->trigger();
        EXPECT_EQ(form.ProgressBar1->maximum(), 2);
        EXPECT_EQ(form.StatusLabel1->text(), "2");
        EXPECT_TRUE(form.StatusLabel1->isHidden());
        EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{employees::ConsolidatedMessage});
        EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
        EXPECT_TRUE(formdata.Table12.Locate("Nommer", {10000}));
        EXPECT_EQ(formdata.Table12.FieldByName("Krimrekord").AsString(), "Verskuif na 4");
    });
}

TEST_F(EmployeeToolsForm, TheFormatTextOnTheInformationPanel)
{
    withForm([&](TFormIndiens& form) {
        item(menu(form, "Group"), "Import/Export Format")->trigger();
        EXPECT_TRUE(form.InfoPanel->isVisible());
        EXPECT_TRUE(form.InfoText->isReadOnly());
        EXPECT_TRUE(form.InfoText->toPlainText().contains("no comma after the last field"));
        EXPECT_EQ(form.Button1->text(), "Okay");
        renderToPng(form, "employee_tools_format_panel.png");
        form.Button1->click();
        EXPECT_FALSE(form.InfoPanel->isVisible());
    });
}

TEST_F(EmployeeToolsForm, ScaleChangesFontsAndSizes)
{
    withForm([&](TFormIndiens& form) {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1000, 800);
        form.NommerEdit->setMinimumWidth(100);
        const double points = form.NommerEdit->font().pointSizeF();
        QMenu* scale = menu(form, "Scale");
        item(scale, "Increase")->trigger();
        EXPECT_DOUBLE_EQ(form.NommerEdit->font().pointSizeF(), points * 1.1);
        EXPECT_EQ(form.NommerEdit->minimumWidth(), 110);
        EXPECT_EQ(form.size(), QSize(1100, 880));
        item(scale, "Decrease")->trigger();
        EXPECT_DOUBLE_EQ(form.NommerEdit->font().pointSizeF(), points * 1.1 * 0.9);
        EXPECT_EQ(form.NommerEdit->minimumWidth(), 99);
        EXPECT_EQ(form.size(), QSize(990, 792));
    });
}

TEST_F(EmployeeToolsForm, CountryCodesOpensTheFileBesideTheProgram)
{
    withForm([&](TFormIndiens& form) {
        QStringList opened;
        form.openPage = [&](const QString& page) { opened << page; };
        ASSERT_NE(form.CountryCodesButton, nullptr);
        form.CountryCodesButton->click();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts()[0].contains("CountryOfIssue.pdf"));
        putBytes(dir.filePath("CountryOfIssue.pdf"), "%PDF-1.4\n");
        form.CountryCodesButton->click();
        EXPECT_EQ(opened, QStringList{dir.filePath("CountryOfIssue.pdf")});
        auto* page = qobject_cast<QScrollArea*>(form.CountryCodesButton->parentWidget()->parentWidget()->parentWidget());
        ASSERT_NE(page, nullptr);
        form.PageControl1->setCurrentWidget(page);
        page->ensureWidgetVisible(form.CountryCodesButton);
        renderToPng(form, "employee_tools_country_codes.png");
    });
}

} // namespace
