#pragma once
#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payrun/paye.h"
#include "payrun/payrun_rules.h"
#include "payrun/tax_adjustment.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "payroll_builder.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"
#include "test_files.h"

// A payroll for the tax adjustment, its tables given as rows (as the golden cases give them in
// small CSV files): the company, the periods, employees with their ages, paysheets, employment
// periods and posted history. Pay items 1 to 10 are taxable in full and 11 to 20 not, unless the
// rows of REKENING.DB say otherwise. The data module is open on it as on the run screen, the
// employee record following the paysheet.
class TaxAdjustmentPayroll
{
  public:
    using Row = PayrollBuilder::Row;
    using Rows = QList<Row>;

    explicit TaxAdjustmentPayroll(const std::map<QString, Rows>& tables)
    {
        folder = dir.path();
        PayrollBuilder build(folder);
        Rows items;
        for (int no = 1; no <= 20; ++no)
            items << Row{{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Bel", no <= 10 ? 100 : 0}};
        if (const auto it = tables.find(QStringLiteral("REKENING.DB")); it != tables.end())
            for (const Row& r : it->second)
                for (auto f = r.constBegin(); f != r.constEnd(); ++f)
                    items[r.value("No").toInt() - 1][f.key()] = f.value();
        build.table("REKENING.DB", items);
        for (const char* name : {"FIRMA.DB", "PERIODES.DB", "AANSTEL.DB", "BSTAAT.DB", "Ontslag.db", "TRSAKSIE.DB"}) {
            Rows rows;
            if (const auto it = tables.find(QLatin1String(name)); it != tables.end())
                rows = it->second;
            if (QLatin1String(name) == QLatin1String("AANSTEL.DB"))
                for (Row& r : rows)
                    ages[r.value("Nommer").toInt()] = r.take("Ouderdom1").toDouble();
            build.table(QLatin1String(name), rows);
        }
        // Trsaksie.DB is the history's spelling in the data module.
        employees::installRules(fd);
        paysheet::installRules(fd);
        payrun::installRules(fd);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        fd.Tablemagt.BeforePost = nullptr;
        auto employeeCalc = fd.Table12.OnCalcFields;
        fd.Table12.OnCalcFields = [this, employeeCalc](TDataSet& ds) {
            if (employeeCalc)
                employeeCalc(ds);
            ds.FieldByName(QStringLiteral("Ouderdom1"))
                .SetAsFloat(ages[ds.FieldByName(QStringLiteral("Nommer")).AsInteger()]);
        };
        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table6, &fd.Table12, &fd.Table16, &fd.TableOntslag})
            t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        QDir::setCurrent(folder);
    }
    ~TaxAdjustmentPayroll()
    {
        QDir::setCurrent(savedCurrent);
        fd.closeAll();
        SetFormdata(nullptr);
    }

    // One run answered Yes.
    bool run(payrun::TaxAdjustmentRun kind, TaxTablesLibrary& library)
    {
        dialogs.expect(Dialogs::Kind::Confirmation,
                       kind == payrun::TaxAdjustmentRun::CurrentPeriod ? "Doen belasting aanpassing ?"
                                                                        : "Bepaal belasting tekorte/oorskotte ?",
                       Dialogs::Answer::Yes);
        return payrun::runTaxAdjustment(fd, dialogs, library, kind);
    }

    QByteArray report() const { return fileBytes(QDir(folder).filePath(payrun::TaxAdjustmentReportFile)); }
    // The report's lines, each ended by CR LF.
    QStringList reportLines() const
    {
        QStringList lines = QString::fromLatin1(report()).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Bedrag1 of every paysheet, by number, as stored.
    std::map<int, double> paye()
    {
        std::map<int, double> out;
        TTable rows;
        rows.SetSessionName(fd.Session1.SessionName());
        rows.SetDatabaseName(folder);
        rows.SetTableName(QStringLiteral("BSTAAT.DB"));
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next())
            out[rows.FieldByName("Nommer").AsInteger()] = rows.FieldByName("Bedrag1").AsFloat();
        return out;
    }

    QString savedCurrent = QDir::currentPath();
    QTemporaryDir dir;
    QString folder;
    std::map<int, double> ages;
    TFormdata fd;
    ScriptedDialogs dialogs;
};
