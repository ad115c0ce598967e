#pragma once
#include <functional>

class QEvent;
class QObject;

// Runs an action of a data-aware control: an error of the table engine or the program (a key
// violation, "Record locked by another user.", a range error, a check of an event handler) is
// shown through dialogs() as an error, EAbort cancels silently. True when the action finished.
bool runShowingErrors(const std::function<void()>& action);

// QApplication::notify with the same net around every event handler: an error that escapes a
// handler (a settings file that cannot be read, say) is shown instead of ending the program.
// For the program's application object, whose notify() calls this.
bool notifyShowingErrors(QObject* receiver, QEvent* event);
