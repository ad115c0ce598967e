#pragma once
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "payroll_builder.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "statutory/eti_tables.h"

// A payroll folder with the tables the monthly ETI reads and keeps, made from the rows a test
// gives, open in a data module as the "Monthly ETI" command opens them.
class EtiPayroll
{
  public:
    using Rows = QList<PayrollBuilder::Row>;
    struct Data
    {
        Rows employees, employment, periods, history, paysheets, items, summary;
    };

    // `build` false: the folder as it is, only opened.
    EtiPayroll(const QString& folder, const Data& data, bool build = true) : folder(folder)
    {
        if (build)
            PayrollBuilder(folder)
                .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"}}})
                .table("AANSTEL.DB", data.employees)
                .table("Ontslag.db", data.employment)
                .table("PERIODES.DB", data.periods)
                .table("TRSAKSIE.DB", data.history)
                .table("BSTAAT1.DB", data.paysheets)
                .table("REKENING.DB", data.items)
                .table("ETI_split.db")
                .table("ETIReport.db")
                .table("ETImaand.db", data.summary);
        statutory::eti::installRules(fd);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        fd.Table12.SetIndexName(QStringLiteral("SNumeries"));
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table1, &fd.Table6, &fd.TableOntslag, &fd.TableEti,
                          &fd.TableETI_pers, &fd.Table_ETIsummary})
            t->Open();
    }
    ~EtiPayroll()
    {
        fd.closeAll();
        SetFormdata(nullptr);
    }

    // The month rows of employee `no`, month 1 to 12, field by field.
    QVariant month(int no, int m, const char* field)
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QStringLiteral("ETIReport.db"));
        t.Open();
        QVariant out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("No").AsInteger() == no && t.FieldByName("Month").AsInteger() == m) {
                const TField& f = t.FieldByName(QLatin1String(field));
                out = f.IsNull() ? QVariant() : f.AsVariant();
            }
        return out;
    }
    int rowCount(const QString& table)
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(table);
        t.Open();
        return t.RecordCount();
    }
    QVariant employee(int no, const char* field)
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QStringLiteral("AANSTEL.DB"));
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Nommer").AsInteger() == no) {
                const TField& f = t.FieldByName(QLatin1String(field));
                return f.IsNull() ? QVariant() : f.AsVariant();
            }
        return {};
    }

    QString folder;
    TFormdata fd;
};

// Pay periods `first`.. in one row each, their end dates given.
inline EtiPayroll::Rows periodRows(const QList<std::pair<QDate, QDate>>& spans, int first = 1, int posted = -1)
{
    EtiPayroll::Rows out;
    int no = first;
    for (const auto& [begin, end] : spans) {
        out.append({{"Periodenr", no}, {"Begindatum", begin}, {"Einddatum", end},
                    {"Opdateer", no <= posted ? "JA" : "NEE"}});
        ++no;
    }
    return out;
}

// Monthly periods from March of `year`, `count` of them.
inline EtiPayroll::Rows monthlyPeriods(int year, int count, int posted = -1)
{
    QList<std::pair<QDate, QDate>> spans;
    QDate start(year, 3, 1);
    for (int i = 0; i < count; ++i) {
        spans.append({start, start.addMonths(1).addDays(-1)});
        start = start.addMonths(1);
    }
    return periodRows(spans, 1, posted);
}
