#pragma once
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "employees/employee_rules.h"
#include "output/cash_breakdown.h"
#include "payroll_builder.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "program_globals.h"
#include "test_dialogs.h"

// A payroll with the company record, the twenty pay items paid in money and an empty KLEING.DB;
// the company pays out to the cent, takes work groups "B" to "M" and employees 1 to 50, and
// breaks cash down from R100. The data module has the company and paysheet tables open, as the
// pay run has; a paysheet's NKleing is the paysheet's own arithmetic of one earning line.
class CashFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<PayrollBuilder::Row> items;
        for (int no = 1; no <= 20; ++no)
            items.append({{"No", no}, {"Natura", 1}});
        PayrollBuilder(dir.path())
            .table("FIRMA.DB", {{{"Kleingeld_grootste", "R100"},
                                 {"Afronding", "01c"},
                                 {"Afronding1", "Na Bo"},
                                 {"BWspan", "B"},
                                 {"EWspan", "M"},
                                 {"BKlok", 1},
                                 {"EKlok", 50}}})
            .table("REKENING.DB", items)
            .table("AANSTEL.DB")
            .table("BSTAAT.DB")
            .table("KLEING.DB");
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.setDatabaseName(dir.path());
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table16})
            t->Open();
        AccountSetupCache.Fill(fd.Table1);
    }
    void TearDown() override
    {
        fd.closeAll();
        AccountSetupCache.Clear();
    }

    struct Sheet
    {
        int number;
        double amount; // earning line 1, so NKleing
        QString group = QStringLiteral("C");
        QString method = QStringLiteral("Kontantuitbetaling");
        QString paid = QStringLiteral("Betaal");
    };
    void addSheets(const QList<Sheet>& sheets)
    {
        SessionTransaction tx(fd.Session1);
        for (const Sheet& s : sheets) {
            fd.Table16.Append();
            fd.Table16.FieldByName("Nommer").SetAsInteger(s.number);
            fd.Table16.FieldByName("Werkspan").SetAsString(s.group);
            fd.Table16.FieldByName("Betaalmetode").SetAsString(s.method);
            fd.Table16.FieldByName("Betaal").SetAsString(s.paid);
            fd.Table16.FieldByName("Hoev1").SetAsFloat(1);
            fd.Table16.FieldByName("Tarief1").SetAsFloat(s.amount);
            fd.Table16.Post();
        }
        tx.Commit();
    }
    void setCompany(const QString& field, const QVariant& value)
    {
        fd.Tablemagt.First();
        fd.Tablemagt.Edit();
        fd.Tablemagt.FieldByName(field).SetAsVariant(value);
        fd.Tablemagt.Post();
    }

    // KLEING.DB as a file holds it.
    struct Row
    {
        double bedrag;
        output::CoinCounts counts;
    };
    QList<Row> storedRows() const
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("KLEING.DB");
        t.Open();
        QList<Row> rows;
        for (t.First(); !t.Eof(); t.Next()) {
            Row r{t.FieldByName("Bedrag").AsFloat(), {}};
            for (size_t i = 0; i < output::Denominations.size(); ++i) {
                const TField& f = t.FieldByName(QLatin1String(output::Denominations[i].field));
                r.counts[i] = f.IsNull() ? -1 : int(f.AsFloat());
            }
            rows.append(r);
        }
        return rows;
    }
    // The company record as its file holds it.
    double companyValue(const QString& field) const
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("FIRMA.DB");
        t.Open();
        return t.FieldByName(field).AsFloat();
    }
    // The company's value in rands of each denomination: its total count times its face value.
    void expectCompanyValues(const output::CoinCounts& totals) const
    {
        for (size_t i = 0; i < output::Denominations.size(); ++i)
            EXPECT_DOUBLE_EQ(companyValue(QLatin1String(output::Denominations[i].caption)),
                             totals[i] * output::Denominations[i].cents / 100.0)
                << output::Denominations[i].caption;
    }

    QTemporaryDir dir;
    TFormdata fd;
    TestDialogs ui;
    ProgramGlobals globals;
};
