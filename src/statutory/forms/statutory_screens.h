#pragma once
#include <functional>

class QWidget;
class ScreenRegistry;

namespace statutory {

// The statutory returns dialog on the main window's commands: "&UIF Declaration" in UIF mode,
// and "&IRP5 / IT3a Submissions" in IRP5 mode under the shell's own preparation (which closes
// the payroll when the dialog duplicated it).
// `passwordAccepted` runs the login dialog over the window it is given (the payment-history
// commands' confirmation); without one no password is ever accepted.
void registerScreens(ScreenRegistry& registry, std::function<bool(QWidget*)> passwordAccepted = {});

// The dialog in each mode, shown modally over `parent`.
void runIrp5Submissions(QWidget* parent);
void runUifDeclaration(QWidget* parent);
// The monthly ETI form over the tables "Monthly ETI" opened.
void runMonthlyEtiForm(QWidget* parent);

} // namespace statutory
