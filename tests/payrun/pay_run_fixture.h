/*
 * Builds a payroll folder in which a test can arrange two employees, run the pay calculation and
 * read the outcome. The paysheet row leads: the helpers for an employee first move to that
 * paysheet, and the linked employee and leave tables follow it. A test changes items, paysheets,
 * employees or leave rows, calls run(), then reads fields back with value() or money(). Pay items
 * also sit in a shared cache, which item() refills after a change and TearDown() empties.
 */
#pragma once
#include "fake_tax_tables.h"
#include "payroll_fixture.h"
#include "data/catalogue.h"
#include "payrun/leave.h"
#include "payrun/pay_calculation.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/run_screen_rows.h"

using Values = QList<std::pair<const char*, QVariant>>;

// Employees 7 and 8, each with a paid paysheet, every pay item paid in money, the employee record
// and its leave rows following the paysheet as on the run screen. The tax-table library answers
// 250.00 unless a test says otherwise.
class PayRun : public PayrollFixture
{
  public:
    // The arrangements of the case tables use them too.
    using PayrollFixture::fd;
    using PayrollFixture::setField;

    void SetUp() override
    {
        PayrollFixture::SetUp();
        catalogue::createTable(folder, QStringLiteral("LEAVE.DB"));
        fd.Table34.Open();
        for (int no = 1; no <= 20; ++no)
            item(no, {{"Natura", 1}});
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(8);
        fd.Table12.Post();
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(8);
        fd.Table16.FieldByName("Naam").SetAsString(QStringLiteral("P Nel"));
        fd.Table16.Post();
        for (int no : {7, 8})
            paysheet(no, {{"Betaal", "Betaal"}, {"LBS", ""}});
        // Linked once employee 8 is in both tables. From here on Table12 shows the employee of the
        // current paysheet, and employee() relies on that to edit the right record.
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        AccountSetupCache.Fill(fd.Table1);
        library.answer = QByteArray("250");
        onPaysheet(7);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        PayrollFixture::TearDown();
    }

    void set(TDataSet& ds, const Values& values)
    {
        ds.Edit();
        for (const auto& [field, v] : values)
            ds.FieldByName(QLatin1String(field)).SetAsVariant(v);
        ds.Post();
    }
    void item(int no, const Values& values)
    {
        ASSERT_TRUE(fd.Table1.Locate(QStringLiteral("No"), {no}));
        set(fd.Table1, values);
        // Refilled after the post, so that code reading the cache sees the item as it was just
        // set.
        AccountSetupCache.Fill(fd.Table1);
    }
    void onPaysheet(int no) { ASSERT_TRUE(fd.Table16.Locate(QStringLiteral("Nommer"), {no})); }
    void paysheet(int no, const Values& values)
    {
        onPaysheet(no);
        set(fd.Table16, values);
    }
    void employee(int no, const Values& values)
    {
        onPaysheet(no);
        set(fd.Table12, values);
    }
    void leaveRow(int no, double inkrement, double bv, double sv = 0)
    {
        onPaysheet(no); // the row takes the employee's number
        fd.Table34.Append();
        fd.Table34.FieldByName("Inkrement").SetAsFloat(inkrement);
        fd.Table34.FieldByName("BV").SetAsFloat(bv);
        fd.Table34.FieldByName("SV").SetAsFloat(sv);
        fd.Table34.FieldByName("VerlofRede").SetAsString(LeaveIncrementReason);
        fd.Table34.Post();
    }
    // Leaves the paysheet cursor on this employee, so a later step that works on the current row
    // starts there.
    QVariant value(int no, const char* field)
    {
        onPaysheet(no);
        return fd.Table16.FieldByName(QLatin1String(field)).AsVariant();
    }
    double money(int no, const char* field) { return value(no, field).toDouble(); }
    void run() { RunPayCalculation(fd, choices); }

    FakeTaxTables library;
    // Declared after library, so it is built after it and destroyed before it.
    ScopedTaxTables useLibrary{library};
    PayRunChoices choices;
};
