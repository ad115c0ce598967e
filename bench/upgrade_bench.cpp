// The conversion of an original payment-history table of 250,000 rows against appending the same
// rows from memory through the table engine in one transaction; the conversion must stay within
// three times the append.
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bench_check.h"
#include "app/data_upgrade.h"
#include "data/catalogue.h"
#include "paradox_writer.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

const int Rows = bench::size(250'000, 2'000);
constexpr double Limit = 3.0;

TTableStructure payments() { return catalogue::get("TRSAKSIE.DB").Structure; }

pxwrite::FieldSpec original(const TFieldDef& f)
{
    using paradox::FieldType;
    switch (f.DataType) {
    case TFieldType::String: return {f.Name, FieldType::Alpha, f.Size};
    case TFieldType::SmallInt: return {f.Name, FieldType::Short};
    case TFieldType::AutoInc: return {f.Name, FieldType::AutoInc};
    case TFieldType::Date: return {f.Name, FieldType::Date};
    case TFieldType::Currency: return {f.Name, FieldType::Currency};
    default: return {f.Name, FieldType::Number};
    }
}

paradox::Value sample(const TFieldDef& f, int row)
{
    switch (f.DataType) {
    case TFieldType::AutoInc: return qint64(row + 1);
    case TFieldType::SmallInt: return qint64(row % 300);
    case TFieldType::Date: return QDate(2013, 3, 1).addDays(row % 365);
    case TFieldType::String: return QStringLiteral("R%1").arg(row % 997).left(f.Size);
    default: return row * 0.25;
    }
}

Value ours(const TFieldDef& f, const paradox::Value& v)
{
    if (auto* i = std::get_if<qint64>(&v))
        return *i;
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* s = std::get_if<QString>(&v))
        return *s;
    if (auto* date = std::get_if<QDate>(&v))
        return tablevalues::dateToDays(*date);
    Q_UNUSED(f);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const TTableStructure s = payments();

    pxwrite::TableLayout layout;
    layout.keyFields = 1;
    for (const TFieldDef& f : s.Fields)
        layout.fields << original(f);
    QList<QList<Value>> memory;
    for (int r = 0; r < Rows; ++r) {
        QList<paradox::Value> row;
        QList<Value> mine;
        for (const TFieldDef& f : s.Fields) {
            row << sample(f, r);
            mine << ours(f, row.last());
        }
        layout.rows << row;
        memory << mine;
    }
    const QString source = dir.filePath("SOURCE.DB");
    pxwrite::write(source, layout);
    layout.rows.clear();

    // Appending from memory.
    QElapsedTimer timer;
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("APPEND.DB");
        t.FieldDefs = s.Fields;
        t.IndexDefinitions = s.Indexes;
        t.CreateTable();
        t.Open();
        QList<TField*> fields;
        for (const TFieldDef& f : s.Fields)
            fields << &t.FieldByName(f.Name);
        timer.start();
        SessionTransaction tx(TSession::Default());
        for (const QList<Value>& row : memory) {
            t.Append();
            for (int i = 0; i < fields.size(); ++i)
                fields[i]->setValue(row[i]);
            t.Post();
        }
        tx.Commit();
    }
    const double append = timer.nsecsElapsed() / 1e6;

    timer.start();
    QStringList report;
    upgrade::convertTable(source, dir.filePath("TRSAKSIE.DB"), catalogue::find("TRSAKSIE.DB"), 1252, report);
    const double convert = timer.nsecsElapsed() / 1e6;

    const double ratio = convert / append;
    std::printf("upgrade: %d payment-history rows: append from memory %.0f ms, conversion %.0f ms, ratio %.2f (limit %.1f)\n",
                Rows, append, convert, ratio, Limit);
    return bench::inTime(ratio <= Limit) ? 0 : 1;
}
