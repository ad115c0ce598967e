/*
 * Connects the main window's commands to the statutory dialogs and runs each one modally from a
 * local variable, so a dialog lasts just as long as its call. registerScreens stores the password
 * check, which runIrp5Submissions reads later when its dialog asks for it.
 */
#include "statutory_screens.h"

#include "TFormETI.h"
#include "TTabbedJoernaalDlg.h"
#include "data/main_command.h"
#include "data/screens.h"
#include "statutory/eti_command.h"

namespace statutory {

namespace {
// A function-local static is built on first use, so registration does not depend on the start-up
// order of globals.
std::function<bool(QWidget*)>& passwordCheck()
{
    static std::function<bool(QWidget*)> check;
    return check;
}
} // namespace

void runIrp5Submissions(QWidget* parent)
{
    TTabbedJoernaalDlg dialog(parent);
    // The emptiness test comes first because calling an empty std::function throws; without a
    // check the answer is false.
    dialog.passwordAccepted = [&dialog] { return passwordCheck() && passwordCheck()(&dialog); };
    dialog.SetIrp5Mode();
    dialog.exec();
}

void runUifDeclaration(QWidget* parent)
{
    TTabbedJoernaalDlg dialog(parent);
    dialog.SetUifMode();
    dialog.exec();
}

void runMonthlyEtiForm(QWidget* parent)
{
    TFormETI form(parent);
    form.exec();
}

void registerScreens(ScreenRegistry& registry, std::function<bool(QWidget*)> passwordAccepted)
{
    passwordCheck() = std::move(passwordAccepted);
    registry.registerScreen(MainCommand::MonthlyEti,
                            preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) {
                                runMonthlyEti(d, show);
                            },
                                            runMonthlyEtiForm));
    registry.registerScreen(MainCommand::UifDeclaration, {{}, runUifDeclaration});
    registry.setForm(MainCommand::Irp5Submissions, runIrp5Submissions);
}

} // namespace statutory
