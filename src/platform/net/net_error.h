#pragma once
#include <stdexcept>

#include <QString>

namespace net {

// A mail or FTP operation that failed. The message says what went wrong in words a user
// can act on, names the server and never holds a password.
struct NetError : std::runtime_error
{
    explicit NetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace net
