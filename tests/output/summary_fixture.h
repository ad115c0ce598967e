#pragma once
#include <QDate>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "output/period_summary.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"

// The payroll "Plaas" with the template's twenty pay items, all paid in money, the company
// paying out to the cent and the data module's company, item, employee and paysheet tables open,
// the employee record following the paysheet row as on the run screen. Periods 1 to 6 of 2026
// run month by month from January.
class SummaryFixture : public PayrollFolderFixture
{
  protected:
    using Row = PayrollBuilder::Row;

    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        EmployeeFormFromPaysheet = false;
        MainForm()->SetStelsel(QStringLiteral("Plaas"));
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        QList<Row> periods;
        for (int p = 1; p <= 6; ++p)
            periods << Row{{"Periodenr", p},
                           {"Begindatum", QDate(2026, p, 1)},
                           {"Einddatum", QDate(2026, p, 1).addMonths(1).addDays(-1)}};
        PayrollBuilder(payroll()).table("PERIODES.DB", periods);
        setCompany({{"FirmaNaam", "Plaas Boerdery"}, {"Afronding", "01c"}, {"Afronding1", "Na Bo"}});
        for (int item = 1; item <= 20; ++item)
            setNatura(item, 1);
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12, &formdata.Table16})
            t->Open();
        AccountSetupCache.Fill(formdata.Table1);
        paysheet::followPaysheet(formdata.Table12, formdata.Table16, formdata.DataSource16);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        PeriodTotals = TPeriodTotals();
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
        if (formdata.Tablemagt.Active())
            formdata.Tablemagt.Refresh();
    }
    // The payment kind of a pay item: 1 in money, 0 in kind.
    void setNatura(int item, int natura)
    {
        TTable t;
        open(t, "REKENING.DB");
        ASSERT_TRUE(t.FindKey({item}));
        t.Edit();
        t.FieldByName("Natura").SetAsInteger(natura);
        t.Post();
        if (formdata.Table1.Active()) {
            formdata.Table1.Refresh();
            AccountSetupCache.Fill(formdata.Table1);
        }
    }
    // Employees as stored, each a number, a name and its fields.
    void employees(const QList<Row>& rows) { PayrollBuilder(payroll()).table("AANSTEL.DB", rows); }
    // Paysheet rows appended through the data module and its rules. An "earn" of x is one unit
    // of x on earning line 1.
    void paysheets(const QList<Row>& rows)
    {
        TTable& sheet = formdata.Table16;
        for (const Row& row : rows) {
            sheet.Append();
            for (auto it = row.begin(); it != row.end(); ++it) {
                if (it.key() == QLatin1String("earn")) {
                    sheet.FieldByName("Hoev1").SetAsFloat(1);
                    sheet.FieldByName("Tarief1").SetAsFloat(it.value().toDouble());
                } else {
                    sheet.FieldByName(it.key()).SetAsVariant(it.value());
                }
            }
            sheet.Post();
        }
        formdata.Table12.Refresh();
    }

    // Stored values, read from the files.
    static QString money(double v) { return FormatTwoDecimals(v); }
    QString company(const QString& field) const
    {
        TTable t;
        open(t, "FIRMA.DB");
        const TField& f = t.FieldByName(field);
        return f.DataType() == TFieldType::String ? f.AsString() : money(f.AsFloat());
    }
    // "item debit credit" of every pay item with an amount on either side.
    QStringList items() const
    {
        TTable t;
        open(t, "REKENING.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            const double debit = t.FieldByName("Debiet").AsFloat(),
                         credit = t.FieldByName("Krediet").AsFloat();
            if (debit != 0 || credit != 0)
                out << QStringLiteral("%1 %2 %3")
                           .arg(t.FieldByName("No").AsInteger())
                           .arg(money(debit), money(credit));
        }
        return out;
    }
    // "Nommer field" of every paysheet row in number order.
    QStringList sheetColumn(const QString& field) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        t.SetIndexName("Numeries");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Nommer").AsString() + ' ' + money(t.FieldByName(field).AsFloat());
        return out;
    }
};
