#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"
#include "program_globals.h"
#include "test_files.h"

// A payroll folder, made current, with the company, pay-item, employee and paysheet tables of
// the data module open: one company record, the twenty pay items, employee 7 and his paysheet.
// The paysheet's earning amounts (Bedr1..Bedr10) are the data module's own arithmetic of the
// quantities and tariffs a test puts on the lines; the employee's age (Ouderdom1) is the
// fixture's `age`, whatever the data module computes for it.
class PayrollFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        for (const char* table : {"FIRMA.DB", "REKENING.DB", "AANSTEL.DB", "BSTAAT.DB"})
            catalogue::createTable(folder, QLatin1String(table));
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        // The company record is stored as each test gives it.
        fd.Tablemagt.BeforePost = nullptr;

        if (!fd.Table12.FindField(QStringLiteral("Ouderdom1")))
            fd.Table12.AddCalculatedField(QStringLiteral("Ouderdom1"), TFieldType::Float);
        auto employeeCalc = fd.Table12.OnCalcFields;
        fd.Table12.OnCalcFields = [this, employeeCalc](TDataSet& ds) {
            if (employeeCalc)
                employeeCalc(ds);
            ds.FieldByName(QStringLiteral("Ouderdom1")).SetAsFloat(age);
        };

        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16})
            t->Open();
        SessionTransaction rows(fd.Session1); // one commit for the set-up rows
        fd.Tablemagt.Append();
        fd.Tablemagt.FieldByName("BetaalPeriode").SetAsString(QStringLiteral("Maandeliks"));
        fd.Tablemagt.FieldByName("BelastingTabelle").SetAsString(QStringLiteral("R.S.A."));
        fd.Tablemagt.FieldByName("Belastingjaar").SetAsFloat(2024);
        fd.Tablemagt.Post();
        for (int no = 1; no <= 20; ++no) {
            fd.Table1.Append();
            fd.Table1.FieldByName("No").SetAsInteger(no);
            fd.Table1.FieldByName("Beskrywing").SetAsString(QStringLiteral("Item %1").arg(no));
            fd.Table1.FieldByName("Bel").SetAsFloat(no <= 10 ? 100 : 0);
            fd.Table1.Post();
        }
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(7);
        fd.Table12.Post();
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(7);
        fd.Table16.FieldByName("Naam").SetAsString(QStringLiteral("J Smith"));
        fd.Table16.FieldByName("LBS").SetAsString(QStringLiteral("Geregistreer"));
        fd.Table16.FieldByName("A_Vas1").SetAsInteger(2);
        fd.Table16.Post();
        rows.Commit();

        QDir::setCurrent(folder);
    }
    void TearDown() override { fd.closeAll(); }

    // Earning line `line` at `quantity` times `tariff`, each kept as the double it is (as the
    // wage functions leave a tariff of the basic tariff times an overtime factor).
    void setLine(int line, double quantity, double tariff)
    {
        fd.Table16.Edit();
        fd.Table16.FieldByName(QStringLiteral("Hoev%1").arg(line)).SetAsFloat(quantity);
        fd.Table16.FieldByName(QStringLiteral("Tarief%1").arg(line)).SetAsFloat(tariff);
        fd.Table16.Post();
    }
    void setAge(double years)
    {
        age = years;
        fd.Table12.Refresh();
    }
    void setField(TDataSet& ds, const QString& field, const QVariant& value)
    {
        ds.Edit();
        ds.FieldByName(field).SetAsVariant(value);
        ds.Post();
    }
    double sheetMoney(const char* field) { return fd.Table16.FieldByName(QLatin1String(field)).AsFloat(); }
    QByteArray fileBytes(const QString& name) const { return ::fileBytes(QDir(folder).filePath(name)); }
    bool fileExists(const QString& name) const { return QFile::exists(QDir(folder).filePath(name)); }

    QTemporaryDir dir;
    QString folder;
    double age = 40;
    TFormdata fd;
    ProgramGlobals globals;
};
