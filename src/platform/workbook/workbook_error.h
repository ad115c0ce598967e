#pragma once
#include <stdexcept>

#include <QString>

namespace workbook {

// A workbook or sheet file that cannot be written or read. The message names the file
// and, where it matters, the sheet or cell.
struct WorkbookError : std::runtime_error
{
    explicit WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace workbook
