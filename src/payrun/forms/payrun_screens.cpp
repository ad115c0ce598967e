#include "payrun_screens.h"

#include <QPointer>

#include "TJaarafsDlg.h"
#include "data/main_command.h"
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
