#pragma once
#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "platform/table/table.h"
#include "program_globals.h"

// A payroll folder with what the UIF month figures read and write, open in a data module as the
// UIF page opens it: the employees on "SNumeries" with their employment history as a detail.
class UifPayroll
{
  public:
    using Rows = QList<PayrollBuilder::Row>;
    struct Data
    {
        Rows employees, employment, periods, history, items;
        int firstPeriod = 1;
        int lastPeriod = 1;
    };

    // `build` false: the folder as it is, only opened.
    UifPayroll(const QString& folder, const Data& data, bool build = true) : folder(folder)
    {
        if (build)
            PayrollBuilder(folder)
                .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"}, {"BPeriode", data.firstPeriod},
                                     {"EPeriode", data.lastPeriod}}})
                .table("AANSTEL.DB", data.employees)
                .table("Ontslag.db", data.employment)
                .table("PERIODES.DB", data.periods)
                .table("TRSAKSIE.DB", data.history)
                .table("REKENING.DB", data.items)
                .table("BSTAAT.DB");
        employees::installRules(fd);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        fd.Table12.SetIndexName(QStringLiteral("SNumeries"));
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table1, &fd.Table6, &fd.TableOntslag})
            t->Open();
    }
    ~UifPayroll()
    {
        fd.closeAll();
        SetFormdata(nullptr);
    }

    // A field of employee `no` as stored (null: an invalid variant).
    QVariant employee(int no, const char* field) const { return stored("AANSTEL.DB", "Nommer", no, field); }
    QVariant company(const char* field) const { return stored("FIRMA.DB", nullptr, 0, field); }

    QString folder;
    TFormdata fd;

  private:
    QVariant stored(const char* table, const char* key, int no, const char* field) const
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(table));
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (!key || t.FieldByName(QLatin1String(key)).AsInteger() == no) {
                const TField& f = t.FieldByName(QLatin1String(field));
                return f.IsNull() ? QVariant() : f.AsVariant();
            }
        return {};
    }
};

// Items 1 to 12: item 1 and 3 subject to UIF, item 2 at 0.01 (not subject), item 12 the UIF
// deduction with its ceiling and floor.
inline UifPayroll::Rows uifItems(double ceiling = 17712)
{
    UifPayroll::Rows items;
    for (int no = 1; no <= 12; ++no) {
        PayrollBuilder::Row r{{"No", no}, {"WVF", no == 2 ? 0.01 : (no <= 10 ? 1.0 : 0.0)}};
        if (no == 12) {
            r.insert("Plafon", ceiling);
            r.insert("Vloer", 10.0);
        }
        items << r;
    }
    return items;
}

// Period 1 March 2026, 2 April, 3 and 4 the two halves of May.
inline UifPayroll::Rows uifPeriods()
{
    const QList<std::pair<QDate, QDate>> spans = {{QDate(2026, 3, 1), QDate(2026, 3, 31)},
                                                  {QDate(2026, 4, 1), QDate(2026, 4, 30)},
                                                  {QDate(2026, 5, 1), QDate(2026, 5, 15)},
                                                  {QDate(2026, 5, 16), QDate(2026, 5, 31)}};
    UifPayroll::Rows out;
    int no = 1;
    for (const auto& [begin, end] : spans)
        out.append({{"Periodenr", no++}, {"Begindatum", begin}, {"Einddatum", end}, {"Opdateer", "JA"}});
    return out;
}

// A history row as the posting writes it: earnings in Krediet, deductions in Debiet; `reversal`
// puts the amount on the other side.
inline PayrollBuilder::Row posted(int klok, int period, int line, double amount, bool reversal = false)
{
    const bool credit = (line <= 10) != reversal;
    return {{"Klok", klok}, {"Periode", period}, {"Rekening", line}, {credit ? "Krediet" : "Debiet", amount}};
}
