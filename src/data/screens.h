#pragma once
#include <functional>
#include <initializer_list>
#include <map>

#include <QString>

class Dialogs;
class QWidget;
class TDataSet;
class TFormdata;
class TTable;
enum class MainCommand; // data/main_command.h

// The screens of the main window's commands. Each subsystem's forms library registers the
// screens of its commands; the main window checks the user's access and runs the screen.

// What a screen's preparation works with.
struct ScreenContext
{
    TFormdata* data; // the data module; a screen that prepares its tables does nothing without one
    Dialogs& dialogs;
    QString dataFolder; // where the settings lie, and Kodes.db
};

// One command's screen. `prepare` opens what the module's form needs, calls `show` and closes
// what it opened on every way out, the form's exception going on to the caller; without a
// preparation the form is shown alone. `form` shows the module's form modally over `parent`; a
// module without its form yet has none, and its command only prepares.
struct Screen
{
    using Show = std::function<void()>;
    using Form = std::function<void(QWidget* parent)>;
    std::function<void(const ScreenContext&, const Show& show)> prepare;
    Form form;
};

// A screen that prepares the data module's tables: without the data module it does nothing.
using TablePreparation =
    std::function<void(TFormdata& data, const ScreenContext& context, const Screen::Show& show)>;
Screen preparingTables(TablePreparation prepare, Screen::Form form = {});

class ScreenRegistry
{
  public:
    void registerScreen(MainCommand command, Screen screen);
    // Another form for the command's screen, its preparation kept; a command without a screen
    // gets one that prepares nothing. Tests stand in for the module forms this way.
    void setForm(MainCommand command, Screen::Form form);
    // Null for a command without a screen.
    const Screen* find(MainCommand command) const;

  private:
    std::map<MainCommand, Screen> byCommand;
};

// What the preparations share.
namespace screens {

void openAll(std::initializer_list<TDataSet*> sets);
void closeAll(std::initializer_list<TDataSet*> sets);
// Runs `show`; `after` runs whether it returns or throws.
void showThen(const Screen::Show& show, const std::function<void()>& after);
// The employee master in its own order, unlinked, as the reports and the screens read it.
void employeesOnIndex(TTable& aanstel, const QString& index);

} // namespace screens
