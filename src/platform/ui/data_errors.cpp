/*
 * Catches what an action throws and turns it into a dialog, or into nothing for EAbort, with false
 * as the result; event delivery goes through the same function.
 */
#include "data_errors.h"

#include <QApplication>

#include "dialogs.h"
#include "platform/table/errors.h"

bool runShowingErrors(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    return false;
}

bool notifyShowingErrors(QObject* receiver, QEvent* event)
{
    bool handled = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    runShowingErrors([&] {
        // The qualified call bypasses the virtual notify(), which leads here and would recurse
        // without end.
        handled = app ? app->QApplication::notify(receiver, event)
                      : QCoreApplication::instance()->QCoreApplication::notify(receiver, event);
    });
    return handled;
}
