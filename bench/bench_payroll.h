#pragma once
// A benchmark's payroll, made by the tests' PayrollBuilder: each table as the catalogue declares
// it, empty, then the rows appended in one transaction (a commit for each row would time the disk).
#include <utility>

#include <QList>
#include <QString>

#include "payroll_builder.h"
#include "platform/table/session.h"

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

} // namespace bench
