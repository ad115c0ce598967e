#pragma once
#include <stdexcept>

#include <QString>

namespace sys {

// Failures of the system layer (files that cannot be read or written, tables in use).
// The message names the file concerned and may be shown to the user as it stands.
struct SysError : std::runtime_error
{
    explicit SysError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace sys
