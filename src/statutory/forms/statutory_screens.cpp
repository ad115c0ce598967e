#include "statutory_screens.h"

#include "TTabbedJoernaalDlg.h"
#include "app/command_access.h" // the command names only
#include "data/screens.h"

namespace statutory {

void runIrp5Submissions(QWidget* parent)
{
    TTabbedJoernaalDlg dialog(parent);
    dialog.SetIrp5Mode();
    dialog.exec();
}

void runUifDeclaration(QWidget* parent)
{
    TTabbedJoernaalDlg dialog(parent);
    dialog.SetUifMode();
    dialog.exec();
}

void registerScreens(ScreenRegistry& registry)
{
    registry.registerScreen(MainCommand::UifDeclaration, {{}, runUifDeclaration});
    registry.setForm(MainCommand::Irp5Submissions, runIrp5Submissions);
}

} // namespace statutory
