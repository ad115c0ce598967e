// The run screen's two ways to the leave file: the button on the lower page "Leave This Period"
// (the frame's own, opening the dialog registered here) and the menu item "Verlof". Both open it
// on the current row's employee.
#include "TFormVerlof.h"
#include "data/formdata.h"
#include "data/run_screen_registry.h"
#include "paysheet/forms/TFormbstaat.h"
#include "run_screen_payrun.h"

namespace payrun {

namespace {

// The current paysheet row's number as text; empty without a row.
QString currentNumber()
{
    TTable& sheet = Formdata()->Table16;
    if (!sheet.Active() || sheet.IsEmpty())
        return QString();
    return sheet.FieldByName(QStringLiteral("Nommer")).AsString();
}

} // namespace

void openLeaveFileFromRunScreen(TFormbstaat& screen)
{
    TFormVerlof leaveFile(screen.CDS_BSOpsies, &screen);
    leaveFile.BStaatNommer = currentNumber();
    leaveFile.exec();
}

void registerLeaveFile(RunScreenRegistry& items)
{
    items.setDialog(RunScreenDialog::LeaveFile, [](TFormbstaat& screen) {
        openLeaveFileFromRunScreen(screen);
        return true;
    });
    items.addItem({"MENU", 135, "Verlof1", "Verlof", "", openLeaveFileFromRunScreen});
}

} // namespace payrun
