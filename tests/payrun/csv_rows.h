#pragma once
#include <QByteArray>
#include <QDate>
#include <QStringList>

#include "platform/report/csv.h"
#include "platform/table/table.h"

// The rows of a small CSV (a head line of field names) appended to a table: dates as
// yyyy/MM/dd, numbers with a point; an empty cell stays null.
inline void appendCsvRows(TTable& t, const QByteArray& csv)
{
    const QList<QStringList> records = rpt::parseCsv(QString::fromUtf8(csv));
    if (records.isEmpty())
        return;
    const QStringList names = records.first();
    for (qsizetype r = 1; r < records.size(); ++r) {
        t.Append();
        for (qsizetype i = 0; i < names.size() && i < records[r].size(); ++i) {
            const QString v = records[r][i];
            if (v.isEmpty())
                continue;
            TField& f = t.FieldByName(names[i]);
            if (f.DataType() == TFieldType::Date)
                f.SetAsDate(QDate::fromString(v, QStringLiteral("yyyy/MM/dd")));
            else if (f.DataType() == TFieldType::String)
                f.SetAsString(v);
            else
                f.SetAsFloat(v.toDouble());
        }
        t.Post();
    }
}
