#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "test_files.h"

namespace {

// The employee form over the payroll "Plaas" as the enrolment command opens it.
class EmployeeForm : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        AccessLevel = 5;
    }
    void TearDown() override
    {
        SetFormdata(nullptr);
        ProgramFolder = savedFolder;
        MainForm()->SetStelsel(QString());
        AccessLevel = 0;
        PayrollFolderFixture::TearDown();
    }
    void addEmployee(const QVariant& number, const QString& name, const QString& active = "Aktief")
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.Append();
        if (number.isValid())
            t.FieldByName("Nommer").SetAsVariant(number);
        t.FieldByName("Van & voorletters").SetAsString(name);
        t.FieldByName("Aktief").SetAsString(active);
        t.Post();
    }
    // The form shown over the tables the enrolment command opens; `act` runs while it is up.
    void withForm(const std::function<void(TFormIndiens&)>& act, std::function<bool()> confidential = {})
    {
        employees::runEmployeeForm(formdata, [&] {
            TFormIndiens form(confidential);
            form.show();
            QCoreApplication::processEvents();
            act(form);
            form.close();
        });
    }
    // The names the employee table shows, in its order.
    QStringList names()
    {
        QStringList n;
        TTable& t = formdata.Table12;
        for (t.First(); !t.Eof(); t.Next())
            n << t.FieldByName("Van & voorletters").AsString();
        return n;
    }
    QString savedFolder = ProgramFolder;
};

TEST_F(EmployeeForm, ShowingRemovesAnUnnumberedFirstRowAndNamesThePayrollForTheFingerprints)
{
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
    EXPECT_FALSE(formdata.EmployeeFormRefresh);
    EXPECT_FALSE(formdata.Table12.Active());
}

TEST_F(EmployeeForm, TheActiveOnlyFilterAndTheSortOrders)
{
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
        form.CheckBox1->click();
    });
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
                for (int i = 0; i < form.HrPages->count(); ++i)
                    if (form.HrPages->isTabVisible(i))
                        visible << form.HrPages->tabText(i);
                QStringList expected{"Ander", "Kontrakte", "Bevorderings", "Kursusse"};
                if (allowed)
                    expected << "Waarskuwings" << "Aanprysings" << "Nota's";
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
        TTable t;
        open(t, "BSTAAT.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(4);
        t.Post();
    }
    withForm([&](TFormIndiens& form) {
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
    EXPECT_EQ(rows, (QStringList{"4:", "5:Cele B"}));
}

TEST_F(EmployeeForm, TheFormInBothLanguages)
{
    addEmployee(7, "Smith J");
    for (bool eng : {false, true}) {
        MainForm()->Eng = eng;
        withForm([&](TFormIndiens& form) {
            EXPECT_EQ(form.windowTitle(),
                      eng ? "EMPLOYEE PERSONAL DETAILS" : "VELDER LONE - EMPLOYEE INFORMATION");
            EXPECT_EQ(form.BitBtn1->text(), eng ? "E&xit" : "");
            renderToPng(form, eng ? "employee_form_english.png" : "employee_form_afrikaans.png");
            form.PageControl1->setCurrentWidget(form.AppointmentPage);
            renderToPng(form, eng ? "employee_form_appointment_english.png"
                                  : "employee_form_appointment_afrikaans.png");
        });
    }
}

} // namespace
