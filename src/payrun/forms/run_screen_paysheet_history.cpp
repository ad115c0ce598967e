// The run screen's opener of the paysheet history viewer.
#include "TFormPaysheet.h"
#include "data/run_screen_registry.h"
#include "paysheet/forms/TFormbstaat.h"
#include "run_screen_payrun.h"

namespace payrun {

void registerPaysheetHistory(RunScreenRegistry& items)
{
    items.addItem({"MENU/PaymentHistory1", 5, "PaysheetHistoryReport1", "Paysheet History Report", "",
                   [](TFormbstaat& screen) {
                       TFormPaysheet form(&screen);
                       form.exec();
                   }});
}

} // namespace payrun
