#include "payroll_builder.h"

#include <QDir>

#include "data/catalogue.h"
#include "platform/system/file_lookup.h"
#include "platform/table/table.h"

PayrollBuilder::PayrollBuilder(const QString& folder) : dir(folder)
{
    QDir().mkpath(folder);
}

PayrollBuilder& PayrollBuilder::table(const QString& name, const QList<Row>& rows, const QString& fileName)
{
    const QString file = fileName.isEmpty() ? catalogue::get(name).FileName : fileName;
    if (sys::findNoCase(dir, file).isEmpty())
        catalogue::createTable(dir, name, file);
    if (rows.isEmpty())
        return *this;
    TTable t;
    t.SetDatabaseName(dir);
    t.SetTableName(file);
    t.Open();
    for (const Row& row : rows) {
        t.Append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
    }
    return *this;
}
