#pragma once
#include <functional>

// Runs an action of a data-aware control: an error of the table engine or the program (a key
// violation, "Record locked by another user.", a range error, a check of an event handler) is
// shown through dialogs() as an error, EAbort cancels silently. True when the action finished.
bool runShowingErrors(const std::function<void()>& action);
