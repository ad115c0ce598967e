/*
 * Sets up a payroll on disk, open in a data module, for tests that print payslips and check the
 * resulting documents. SetUp writes the tables, installs the rules, opens the data and creates the
 * in-memory record of balance settings. A test may then change company fields, balance settings or
 * print options, and calls print, which hands back the document and, if asked, the employee
 * numbers selected. showPosted switches the same data module to the posted paysheets. The helpers
 * work on open tables, so they are of use only after SetUp.
 */
#pragma once
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "output/payslip_reports.h"
#include "output/print_options.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "payroll_builder.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/client_dataset.h"
#include "program_globals.h"
#include "test_dialogs.h"

// A payroll in June 2026 (period 3) with three paysheets, employees 5, 10 and 30, all paid, and
// the posted period 2 (May) holding the rows of 5 (paid) and 10 (not paid). Earning items 1, 2
// and 3 have Natura 1, 0 and 2. Employee 5 has balances on deduction lines 2 (Bal10 123.45) and
// 3 (Bal1 987.65).
class PayslipFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and googletest then skips the test body.
        ASSERT_TRUE(dir.isValid());
        // Items 4 to 20 get Natura 1, the last branch of the nested choice, just like item 1.
        QList<PayrollBuilder::Row> items;
        for (int no = 1; no <= 20; ++no)
            items << PayrollBuilder::Row{{"No", no},
                                         {"Beskrywing", QStringLiteral("Item %1").arg(no)},
                                         {"Natura", no == 2 ? 0 : no == 3 ? 2 : 1}};
        // The company's Periode 3 and its dates match the second row of PERIODES.DB, and the fixed
        // clock, 15 June, falls inside it. Keep the three in step when changing dates.
        PayrollBuilder(dir.path())
            .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"},
                                 {"Adreslyn1", "Posbus 12"},
                                 {"Adreslyn2", "Hoofweg 3"},
                                 {"Adreslyn3", "Ceres"},
                                 {"Adreslyn4", "Wes-Kaap"},
                                 {"Poskode", "6835"},
                                 {"Telefoon", "023 312 0000"},
                                 {"Vraesteller", "M Botha"},
                                 {"WVFNommer", "U1234567"},
                                 {"BWspan", "A"},
                                 {"EWspan", "Z"},
                                 {"BKlok", 1},
                                 {"EKlok", 99},
                                 {"Periode", 3},
                                 {"Afronding", "01c"},
                                 {"Koevert", "A4 Betaalstaat"},
                                 {"BPerDatum", QDate(2026, 6, 1)},
                                 {"EPerDatum", QDate(2026, 6, 30)}}})
            .table("REKENING.DB", items)
            .table("PERIODES.DB", {{{"Periodenr", 2}, {"Begindatum", QDate(2026, 5, 1)}, {"Einddatum", QDate(2026, 5, 31)}},
                                   {{"Periodenr", 3}, {"Begindatum", QDate(2026, 6, 1)}, {"Einddatum", QDate(2026, 6, 30)}}})
            .table("AANSTEL.DB", {employee(5, "Picker", "7001015800081"), employee(10, "Tractor driver", "8002025800082"),
                                  employee(30, "Foreman", "6503035800083")})
            .table("BSTAAT.DB", {paysheet(5, "A Botha", "Boord", 1), paysheet(10, "J O'Neill", "O'Brien's team", 2),
                                 paysheet(30, "P Naidoo", "Wingerd", 3)})
            .table("BSTAAT1.DB", {posted(5, "A Botha (May)", "Betaal"), posted(10, "J O'Neill (May)", "Betaal nie")});
        // Rules go in before the tables open. The calculated fields are left to these rules, so
        // the current paysheets below give quantities and rates but no totals.
        paysheet::installRules(fd);
        fd.setDatabaseName(dir.path());
        SetFormdata(&fd);
        // Table3 is not in this list: it stays closed until showPosted opens it.
        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table6, &fd.Table12, &fd.Table16})
            t->Open();
        AccountSetupCache.Fill(fd.Table1);
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        // The fields must be defined before CreateDataSet builds the record from them. The
        // setBalances call then adds its single row with all ten settings off.
        for (int k = 1; k <= 10; ++k)
            balanceRecord.FieldDefs << TFieldDef{QStringLiteral("CDS_PayslipBalanceField%1").arg(k), TFieldType::Boolean};
        balanceRecord.CreateDataSet();
        setBalances({});
    }
    void TearDown() override
    {
        // Tables are closed first, then the setup cache, which is shared beyond this fixture, is
        // emptied for the next test.
        fd.closeAll();
        AccountSetupCache.Clear();
    }

    // Tax and bank numbers are derived from the employee number, so each slip can be told apart: 5
    // gives 1234567005 and "62005".
    static PayrollBuilder::Row employee(int number, const QString& position, const QString& id)
    {
        return {{"Nommer", number},
                {"Posbenaming", position},
                {"ID nommer", id},
                {"Belasting nr", 1234567000 + number},
                {"Datum indiens", QDate(2020, 3, 1)},
                {"Taknommer", "250655"},
                {"Bankrekeningnr", QStringLiteral("6200%1").arg(number)}};
    }
    // Earnings are 160 x 25 = 4000 and 1 x 300 = 300, deductions 250 + 40 + 100 = 390. Posnaam is
    // "Picker" on each paysheet while the employee records have different positions, so for 10 and
    // 30 the printed position shows its source.
    static PayrollBuilder::Row paysheet(int number, const QString& name, const QString& group, int payGroup)
    {
        return {{"Nommer", number},        {"Naam", name},
                {"Alfanommer", QStringLiteral("A%1").arg(number)},
                {"Werkspan", group},       {"Betaal", "Betaal"},
                {"BetaalGrp", payGroup},   {"Posnaam", "Picker"},
                {"Betaalmetode", "Cash"},  {"Beskr1", "Basic wage"},
                {"Hoev1", 160},            {"Tarief1", 25},
                {"Beskr2", "Rations"},     {"Hoev2", 1},
                {"Tarief2", 300},          {"ABeskr1", "PAYE"},
                {"Bedrag1", 250},          {"ABeskr2", "UIF"},
                {"Bedrag2", 40},           {"Bal10", number == 5 ? 123.45 : 0},
                {"ABeskr3", "Loan"},       {"Bedrag3", 100},
                {"Bal1", number == 5 ? 987.65 : 0},
                {"UreGewerk", 160},        {"Verlofbal", 12},
                {"Koevert_boodskap", "Happy holidays"}};
    }
    // Posted rows carry their totals ready made, and these must agree: 150 x 24 = 3600 earned,
    // less 200, leaves 3400. Amounts differ from the current paysheets, and SetUp adds "(May)" to
    // the names, so a slip from the wrong period is noticed.
    static PayrollBuilder::Row posted(int number, const QString& name, const QString& paid)
    {
        return {{"Periode", 2},          {"Nommer", number},     {"Naam", name},        {"Betaal", paid},
                {"Werkspan", "Boord"},   {"Beskr1", "Basic wage"}, {"Hoev1", 150},     {"Tarief1", 24},
                {"Bedr1", 3600},         {"Totverd", 3600},      {"Kontver", 3600},     {"ABeskr1", "PAYE"},
                {"Bedrag1", 200},        {"Totaft", 200},        {"Netto", 3400},       {"Nkleing", 3400},
                {"UreGewerk", 150}};
    }

    // Settings "1".."10" given on, the others off.
    void setBalances(const QList<int>& on)
    {
        // The record holds one row: the first call appends it and later calls edit it.
        if (balanceRecord.IsEmpty())
            balanceRecord.Append();
        else
            balanceRecord.Edit();
        // Each call sets all ten fields, so settings from an earlier call do not add up: {2} after
        // {3} leaves only 2 on. Numbers outside 1 to 10 have no effect.
        for (int k = 1; k <= 10; ++k)
            balanceRecord.FieldByName(QStringLiteral("CDS_PayslipBalanceField%1").arg(k)).SetAsBoolean(on.contains(k));
        balanceRecord.Post();
    }
    void setCompany(const QString& field, const QVariant& value)
    {
        // Changes the open company table directly, so call it before print for the report to see
        // the new value.
        fd.Tablemagt.First();
        fd.Tablemagt.Edit();
        fd.Tablemagt.FieldByName(field).SetAsVariant(value);
        fd.Tablemagt.Post();
    }
    // The options record as the accepted dialog leaves it.
    void acceptOptions(const output::OptionFlags& flags = {}, const output::PayGroupChoice& groups = {})
    {
        // The record is reset before it is filled, so nothing from an earlier call remains.
        output::resetOptionsRecord(options);
        output::fillOptionsRecord(options, flags, groups);
    }
    // The current period's print; `rows` gets the numbers of the rows selected.
    rpt::Document print(output::CurrentLayout layout, QStringList* rows = nullptr)
    {
        // Default options are used only if the test has not accepted its own. Once made, they also
        // serve later prints in the same test until acceptOptions is called again.
        if (!options.Active())
            acceptOptions();
        rpt::Document doc;
        output::printCurrentPayslips(fd, layout, {options, nature, prevPayslip, balanceRecord},
                                     [&](const rpt::Document& d) {
                                         // The document is copied out of the callback, as it is
                                         // passed only by reference. If the callback is not
                                         // called, print returns a default-constructed document.
                                         doc = d;
                                         if (rows) {
                                             // Read inside the callback, while the print's
                                             // selection is still in place, and through the data
                                             // source, so it lists whichever dataset that shows.
                                             // Numbers are appended, so pass an empty list.
                                             TDataSet& ds = *fd.DataSource16.DataSet();
                                             for (ds.First(); !ds.Eof(); ds.Next())
                                                 *rows << ds.FieldByName("Nommer").AsString();
                                         }
                                     });
        return doc;
    }
    // Into the posted paysheets of period 2, as the run screen's step back leaves them.
    void showPosted()
    {
        // The current tables are closed before the data source moves to Table3, and read-only is
        // set while Table3 is still closed. The flag comes last, once the posted rows are open.
        fd.Table6.First();
        fd.Table12.Close();
        fd.Table16.Close();
        fd.DataSource16.SetDataSet(&fd.Table3);
        fd.Table3.SetReadOnly(true);
        fd.Table3.Open();
        ShowingPostedPaysheets = true;
    }
    // Reads the table afresh on each call, so a test can compare a date before and after a print.
    // The time part is dropped.
    QDate companyDate(const char* field)
    {
        fd.Tablemagt.First();
        return fd.Tablemagt.FieldByName(QLatin1String(field)).AsDateTime().date();
    }
    static int count(const rpt::Document& doc, const QString& text) { return int(doc.find(text).size()); }

    sys::ScopedLocaleSettings locale;
    sys::FixedClock clock{QDate(2026, 6, 15)};
    // Declared before `fd`, so the folder is removed only after the data module using its files is
    // destroyed.
    QTemporaryDir dir;
    TFormdata fd;
    // Handed to the print together. SetUp creates only `balanceRecord`; `options` stays inactive
    // until acceptOptions fills it, which is what print tests for.
    TClientDataSet options, nature, prevPayslip, balanceRecord;
    TestDialogs dialogs;
    ProgramGlobals globals;
};
