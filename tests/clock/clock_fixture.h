#pragma once
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "clock/clock_tables.h"
#include "crash_vfs.h"
#include "data/formdata.h"
#include "payroll_builder.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/table.h"

// A program folder with the raw clockings, and the payroll "Plaas" below it: employees 7, 8 and
// 9 (work groups A, B, A) with hours in their day grids and their registers and clock detail,
// and a day calendar of four weeks from Monday 29 June 2026 (weekdays 9 hours, Saturdays 5,
// Sundays 0; Wednesday 15 July a holiday). The data module points at the payroll with the
// paysheet and the first form's register rules installed.
class ClockPayroll : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<PayrollBuilder::Row> sheets;
        for (const auto& [no, group] : {std::pair{7, "A"}, std::pair{8, "B"}, std::pair{9, "A"}})
            sheets << PayrollBuilder::Row{{"Nommer", no},      {"Naam", QStringLiteral("Werker %1").arg(no)},
                                          {"Werkspan", group}, {"1M", no + 0.5},
                                          {"5Su", 3},          {"W1tot", 8},
                                          {"W5O2", 2},         {"6M", 4},
                                          {"8Su", 6},          {"Hoev1", 160}};
        QList<PayrollBuilder::Row> days;
        const char* letters[] = {"M", "T", "W", "Th", "F", "S", "Su"};
        const double normal[] = {9, 9, 9, 9, 9, 5, 0};
        for (int i = 0; i < 28; ++i)
            days << PayrollBuilder::Row{{"Day", QString::number(i / 7 + 1) + letters[i % 7]},
                                        {"Date", QDate(2026, 6, 29).addDays(i)},
                                        {"Nhrs", normal[i % 7]},
                                        {"Holiday", i == 16}};
        QList<PayrollBuilder::Row> registers, details;
        for (const int no : {7, 8, 9}) {
            registers << PayrollBuilder::Row{{"No", no},
                                             {"Date", QDate(2026, 6, 1)},
                                             {"In0", QTime(8, 0)},
                                             {"Out0", QTime(12, 0)},
                                             {"Dagno", "1M"}}
                      << PayrollBuilder::Row{{"No", no}, {"Date", QDate(2026, 6, 2)}, {"Dagno", "1T"}};
            details << PayrollBuilder::Row{{"No", no},
                                           {"Datum", QDate(2026, 6, 1)},
                                           {"Tyd", QTime(8, 0)},
                                           {"Clockno", QString::number(no)},
                                           {"Status", "IN"}};
        }
        PayrollBuilder(payroll())
            .table("BSTAAT.DB", sheets)
            .table("BSUre.db", days)
            .table("register.db", registers)
            .table("klokdetail.db", details)
            .table("Register1.db")
            .table("Klokdetail1.db")
            .table("register2.DB", {{{"No", 7}, {"Date", QDate(2026, 6, 1)}}})
            .table("Register3.db");
        PayrollBuilder(programFolder())
            .table("Data.db", {{{"Datum", QDate(2026, 6, 1)}, {"Tyd", QTime(8, 0)}, {"Magneetnr", "7"}}})
            .table("Data1.db");
        paysheet::installRules(formdata);
        clocks::installRules(formdata);
        formdata.setDatabaseName(payroll());
        for (TTable* t :
             {&formdata.Table16, &formdata.TableRegister, &formdata.Tableklokdetail, &formdata.TableBSUre})
            t->Open();
    }
    void TearDown() override { formdata.closeAll(); }

    QString programFolder() const { return dir.filePath("prog"); }
    QString payroll() const { return dir.filePath("prog/Plaas"); }

    clocks::RegisterTables tables(const QDate& start, const QDate& end)
    {
        return {formdata.Session1,
                formdata.Table16,
                formdata.TableRegister,
                formdata.Tableklokdetail,
                formdata.TableBSUre,
                start,
                end};
    }
    // A table file as another program reads it.
    QString dump(const QString& folder, const QString& file) const
    {
        return crashvfs::tableDump(QDir(folder).filePath(file));
    }
    QString payrollDump() const
    {
        QString all;
        for (const char* f : {"BSTAAT.DB", "register.db", "klokdetail.db"})
            all += dump(payroll(), QLatin1String(f)) + "--\n";
        return all;
    }
    void goToEmployee(int no) { ASSERT_TRUE(formdata.Table16.Locate("Nommer", {no})); }

    QTemporaryDir dir;
    TFormdata formdata;
};
