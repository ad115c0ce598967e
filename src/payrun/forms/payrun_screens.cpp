#include "payrun_screens.h"

#include <QPointer>

#include "TJaarafsDlg.h"
#include "app/command_access.h" // the command names only
#include "data/screens.h"

namespace payrun {

void registerScreens(ScreenRegistry& registry)
{
    // The dialog frees itself when it closes.
    registry.registerScreen(MainCommand::YearEnd, {{}, [](QWidget* parent) {
                                                       QPointer<TJaarafsDlg> dialog = new TJaarafsDlg(parent);
                                                       dialog->exec();
                                                   }});
}

} // namespace payrun
