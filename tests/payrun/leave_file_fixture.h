/*
 * Builds a small payroll on disk and opens the data module on it, so that leave tests can run the
 * real table links and rules. Set-up writes the tables first, then opens them, fills the account
 * cache and links the tables; tear-down undoes the global parts. The setters write through tables
 * of their own and then refresh the data module, because its open tables would otherwise keep
 * showing old values. The readers open the files afresh and turn rows into short strings, so a
 * test compares what is stored and not what the linked tables happen to show.
 */
#pragma once
#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "payrun/leave.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"

// The payroll "Plaas": employees 1 A Botha (work group "Bou"), 2 B Cele ("Plaas") and 3 C Dube
// ("Bou") on the paysheet, paid, and employee 9 without a paysheet row; the data module's company,
// employee, paysheet and leave tables open, the employee record following the paysheet row and
// the leave rows following the employee, as on the run screen. The company's period is June 2026
// and its employee range takes everyone.
class LeaveFileFixture : public PayrollFolderFixture
{
  protected:
    using Row = PayrollBuilder::Row;

    // The order counts: the rules are installed before the tables open, the files are written
    // before they are read, and the cache and the links need the open tables.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        MainForm()->SetStelsel(QStringLiteral("Plaas"));
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        // Tablemagt is still closed at this point, so setCompany skips its refresh. The ranges 0
        // to 9999 and "" to "zzz" let every employee and work group through.
        setCompany({{"FirmaNaam", "Plaas Boerdery"}, {"BKlok", 0}, {"EKlok", 9999}, {"BWspan", ""}, {"EWspan", "zzz"}});
        // Employees 3 and 9 start with totals that no leave row explains. A recalculation must
        // clear those of 3, who is on the paysheet, and leave the 7 of employee 9.
        PayrollBuilder(payroll())
            .table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Botha A"}, {"Departement", "Oes"},
                                   {"Verlofinkrement", 1.25}},
                                  {{"Nommer", 2}, {"Van & voorletters", "Cele B"}},
                                  {{"Nommer", 3}, {"Van & voorletters", "Dube C"}, {"Verlofopgehoop", 5}, {"BV", 1}},
                                  {{"Nommer", 9}, {"Van & voorletters", "Nel N"}, {"Verlofopgehoop", 7}}})
            .table("BSTAAT.DB", {{{"Nommer", 1}, {"Naam", "A Botha"}, {"Werkspan", "Bou"}, {"Betaal", "Betaal"}},
                                 {{"Nommer", 2}, {"Naam", "B Cele"}, {"Werkspan", "Plaas"}, {"Betaal", "Betaal"}},
                                 {{"Nommer", 3}, {"Naam", "C Dube"}, {"Werkspan", "Bou"}, {"Betaal", "Betaal"}}});
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12, &formdata.Table16,
                          &formdata.Table34})
            t->Open();
        AccountSetupCache.Fill(formdata.Table1);
        paysheet::followPaysheet(formdata.Table12, formdata.Table16, formdata.DataSource16);
    }
    // The data module pointer, the account cache and the chosen payroll outlive the fixture, so
    // they are reset here for the next test.
    void TearDown() override
    {
        SetFormdata(nullptr);
        AccountSetupCache.Clear();
        MainForm()->SetStelsel(QString());
        PayrollFolderFixture::TearDown();
    }

    void setCompany(const QVariantMap& fields)
    {
        TTable t;
        open(t, "FIRMA.DB");
        t.Edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
        // Brings the new values into the open company table, from which the code under test takes
        // its dates and ranges.
        if (formdata.Tablemagt.Active())
            formdata.Tablemagt.Refresh();
    }
    void setDates(const QDate& begin, const QDate& end)
    {
        setCompany({{"BPerDatum", begin}, {"EPerDatum", end}});
    }
    void setPaysheet(int number, const QVariantMap& fields)
    {
        TTable t;
        open(t, "BSTAAT.DB");
        // A failed ASSERT leaves this helper only; the calling test goes on, though it is marked
        // as failed.
        ASSERT_TRUE(t.Locate("Nommer", {number}));
        t.Edit();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
        formdata.Table16.Refresh();
    }
    // Rows appended as stored, outside the data module.
    void addLeave(const QList<Row>& rows)
    {
        PayrollBuilder(payroll()).table("LEAVE.DB", rows);
        // Without the refresh, the leave table that follows the employee would not show the rows
        // just written behind its back.
        formdata.Table34.Refresh();
    }
    static Row leave(int number, const QDate& begin, const QDate& end, const QVariantMap& amounts,
                     const QString& reason = QStringLiteral("Normale verlof inkrement"))
    {
        // The key fields are set after the copy and win over entries of the same name. Amounts
        // that are not given stay null, which leaveRows shows as blanks.
        Row r = amounts;
        r["KlokNr"] = number;
        r["BDatum"] = begin;
        r["EDatum"] = end;
        r["VerlofRede"] = reason;
        return r;
    }
    // Moving the paysheet row takes the employee record and the leave rows along through the links
    // made in SetUp.
    void onPaysheet(int number) { ASSERT_TRUE(paysheet::findByNumber(formdata.Table16, QString::number(number))); }

    // A null becomes an empty string and a zero becomes "0". That is how a row entered with some
    // amounts, "1.5///2//", is told from a consolidated one, "1.5/0/0/2/0/0".
    static QString text(const TField& f)
    {
        if (f.IsNull())
            return QString();
        if (f.DataType() == TFieldType::Date)
            return f.AsDate().toString("yyyy/MM/dd");
        if (f.DataType() == TFieldType::Float || f.DataType() == TFieldType::Currency)
            return QString::number(f.AsFloat());
        return f.AsString();
    }
    // Every leave row in stored order: "KlokNr BDatum-EDatum Inkrement/BV/OV/SV/MV/ASV reason".
    QStringList leaveRows() const
    {
        // A fresh table has no link to the current employee, so the rows of everyone are listed,
        // including employee 9.
        TTable t;
        open(t, "LEAVE.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList amounts;
            for (const char* f : {"Inkrement", "BV", "OV", "SV", "MV", "ASV"})
                amounts << text(t.FieldByName(f));
            rows << QStringLiteral("%1 %2-%3 %4 %5")
                        .arg(text(t.FieldByName("KlokNr")), text(t.FieldByName("BDatum")), text(t.FieldByName("EDatum")),
                             amounts.join('/'), text(t.FieldByName("VerlofRede")));
        }
        return rows;
    }
    // The employee's stored totals: "Verlofopgehoop/BV/OV/SV/MV/ASV".
    QString totals(int number) const
    {
        TTable t;
        open(t, "AANSTEL.DB");
        // The function returns a string, so it cannot use ASSERT; a missing employee is reported
        // and the reading goes on.
        EXPECT_TRUE(t.Locate("Nommer", {number}));
        QStringList amounts;
        for (const char* f : {"Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV"})
            amounts << QString::number(t.FieldByName(f).AsFloat());
        return amounts.join('/');
    }
    // Line `line` of every paysheet row: "Nommer:Hoev|Tarief|Beskr".
    QStringList paysheetLine(int line) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringLiteral("%1:%2|%3|%4")
                        .arg(t.FieldByName("Nommer").AsString(), text(t.FieldByName(QStringLiteral("Hoev%1").arg(line))),
                             text(t.FieldByName(QStringLiteral("Tarief%1").arg(line))),
                             t.FieldByName(QStringLiteral("Beskr%1").arg(line)).AsString());
        return rows;
    }
    QString companyDate(const char* field) const
    {
        // Reads the stored date, so a test sees whether dates changed for a report were really
        // written back.
        TTable t;
        open(t, "FIRMA.DB");
        return text(t.FieldByName(field));
    }
};
