#include "dialogs.h"

#include <stdexcept>

namespace {
Dialogs* current = nullptr;
}

Dialogs& dialogs()
{
    if (!current)
        throw std::logic_error("No dialogs installed");
    return *current;
}

void setDialogs(Dialogs* d) { current = d; }

Dialogs* installedDialogs() { return current; }

void showError(Dialogs& dialogs, const std::exception& e, const QString& lead)
{
    dialogs.error(lead + QString::fromUtf8(e.what()));
}

QString Dialogs::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QStringLiteral("Information");
    case Kind::Warning: return QStringLiteral("Warning");
    case Kind::Error: return QStringLiteral("Error");
    case Kind::Confirmation: return QStringLiteral("Confirmation");
    }
    return QString();
}

QString Dialogs::buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QStringLiteral("OK");
    case Buttons::YesNo: return QStringLiteral("Yes/No");
    case Buttons::OkCancel: return QStringLiteral("OK/Cancel");
    case Buttons::YesNoCancel: return QStringLiteral("Yes/No/Cancel");
    }
    return QString();
}

QString Dialogs::answerName(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    }
    return QString();
}
