#pragma once
#include <stdexcept>
#include <string>

#include <QString>

// Errors of the table engine. Messages are shown to the user as they stand.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message) : std::runtime_error(message.toStdString()), msg(message) {}
    QString message() const { return msg; }

private:
    QString msg;
};

class EKeyViolation : public EDatabaseError
{
public:
    explicit EKeyViolation(const QString& message = QStringLiteral("Key violation.")) : EDatabaseError(message) {}
};

class ERecordLocked : public EDatabaseError
{
public:
    explicit ERecordLocked(const QString& message = QStringLiteral("Record locked by another user."))
        : EDatabaseError(message)
    {
    }
};

// The file is no table file or its pages or indexes are damaged, as the engine found while
// reading or writing it; other failures (a lock, a read-only folder, a full disk) are not this.
class ETableDamaged : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

class ERangeError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// Thrown by an event handler to cancel the operation without any message.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
