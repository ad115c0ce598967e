#pragma once
#include <memory>

#include <QApplication>

#include "clock/forms/run_screen_clock.h"
#include "data/globals.h"
#include "data/run_screen_registry.h"
#include "employees/employee_rules.h"
#include "employees/forms/run_screen_employees.h"
#include "hours/forms/hours_screens.h"
#include "output/forms/run_screen_output.h"
#include "paysheet/forms/TFormbstaat.h"
#include "payrun/forms/run_screen_payrun.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"
#include "test_files.h"

// The screen over the payroll "Plaas" as the main window prepares it, with the subsystems' items
// the program start registers, today 15 June 2026 in the company's period of June.
class RunScreenForm : public PayrollFolderFixture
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
        employees::registerRunScreen(runScreenItems);
        payrun::registerRunScreen(runScreenItems);
        output::registerRunScreen(runScreenItems);
        hours::registerRunScreen(runScreenItems);
        clocks::registerRunScreen(runScreenItems);
    }
    void TearDown() override
    {
        screen.reset();
        PayrollFolderFixture::TearDown();
    }

    void addEmployee(int number, const QString& position, const QString& gender)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(number);
        t.FieldByName("Posbenaming").SetAsString(position);
        t.FieldByName("Geslag").SetAsString(gender);
        t.Post();
    }
    // A paysheet row as stored, without the paysheet's rules.
    void addPaysheet(const QVariant& number, const QString& name, const QVariantMap& fields = {})
    {
        TTable t;
        open(t, "BSTAAT.DB");
        t.Append();
        if (number.isValid())
            t.FieldByName("Nommer").SetAsVariant(number);
        t.FieldByName("Naam").SetAsString(name);
        t.FieldByName("Betaal").SetAsString("Betaal");
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
    }
    void setTable(const QString& file, const QString& field, const QVariant& value, int key = -1)
    {
        TTable t;
        open(t, file);
        if (key >= 0) {
            ASSERT_TRUE(t.FindKey({key}));
        }
        t.Edit();
        t.FieldByName(field).SetAsVariant(value);
        t.Post();
    }
    // "Nommer:field" for every paysheet row in number order.
    QStringList paysheetColumn(const QString& field) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Nommer").AsString() + ":" + t.FieldByName(field).AsString();
        return rows;
    }
    QString companyText(const QString& field) const
    {
        TTable t;
        open(t, "FIRMA.DB");
        return t.FieldByName(field).AsString();
    }
    void putFile(const QString& name, const QByteArray& bytes) const { putBytes(QDir(payroll()).filePath(name), bytes); }
    QByteArray payrollFile(const QString& name) const { return fileBytes(QDir(payroll()).filePath(name)); }

    // Prepared as the clock download does (no period messages), then created.
    TFormbstaat& create()
    {
        EXPECT_TRUE(paysheet::preparePayrollRun(formdata, dialogs, paysheet::RunScreen::ClockDownload, dir.path()));
        screen = std::make_unique<TFormbstaat>(runScreenItems);
        return *screen;
    }
    TFormbstaat& showScreen()
    {
        create();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QCoreApplication::processEvents();
        return *screen;
    }
    int current() { return formdata.Table16.FieldByName("Nommer").AsInteger(); }

    sys::FixedClock clock{QDate(2026, 6, 15)};
    RunScreenRegistry runScreenItems; // the tests stand in for the module forms here
    std::unique_ptr<TFormbstaat> screen;
};

