#pragma once
// A benchmark's payroll, made by the tests' PayrollBuilder: each table as the catalogue declares
// it, empty, then the rows appended in one transaction (a commit for each row would time the disk).
#include <utility>

#include <QList>
#include <QString>

#include "payroll_builder.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace bench {

using Rows = QList<PayrollBuilder::Row>;

inline void buildPayroll(const QString& folder, const QList<std::pair<QString, Rows>>& tables)
{
    PayrollBuilder builder(folder);
    for (const auto& table : tables)
        builder.table(table.first);
    SessionTransaction tx(TSession::Default());
    for (const auto& table : tables)
        builder.table(table.first, table.second);
    tx.Commit();
}

// The template's company record (appended when the table is empty) with `fields` set.
inline void setCompany(const QString& folder, const PayrollBuilder::Row& fields)
{
    TTable firma;
    firma.SetDatabaseName(folder);
    firma.SetTableName(QStringLiteral("FIRMA.DB"));
    firma.Open();
    firma.IsEmpty() ? firma.Append() : firma.Edit();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        firma.FieldByName(it.key()).SetAsVariant(it.value());
    firma.Post();
}

} // namespace bench
