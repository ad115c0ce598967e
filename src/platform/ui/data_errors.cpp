#include "data_errors.h"

#include <QApplication>

#include "dialogs.h"
#include "scripted_dialogs.h"
#include "platform/system/errors.h"
#include "platform/table/errors.h"

bool runShowingErrors(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const UnexpectedDialog&) {
        throw; // a test's failure, not the user's
    } catch (const EDatabaseError& e) {
        dialogs().error(e.message());
    } catch (const sys::SysError& e) {
        dialogs().error(e.message());
    } catch (const std::exception& e) {
        dialogs().error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool notifyShowingErrors(QObject* receiver, QEvent* event)
{
    bool handled = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    runShowingErrors([&] {
        handled = app ? app->QApplication::notify(receiver, event)
                      : QCoreApplication::instance()->QCoreApplication::notify(receiver, event);
    });
    return handled;
}
