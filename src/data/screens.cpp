#include "screens.h"

#include "platform/table/table.h"

Screen preparingTables(TablePreparation prepare, Screen::Form form)
{
    return {[prepare = std::move(prepare)](const ScreenContext& c, const Screen::Show& show) {
                if (c.data)
                    prepare(*c.data, c, show);
            },
            std::move(form)};
}

void ScreenRegistry::registerScreen(MainCommand command, Screen screen)
{
    byCommand[command] = std::move(screen);
}

void ScreenRegistry::setForm(MainCommand command, Screen::Form form)
{
    byCommand[command].form = std::move(form);
}

const Screen* ScreenRegistry::find(MainCommand command) const
{
    const auto it = byCommand.find(command);
    return it == byCommand.end() ? nullptr : &it->second;
}

namespace screens {

void openAll(std::initializer_list<TDataSet*> sets)
{
    for (TDataSet* s : sets)
        s->Open();
}

void closeAll(std::initializer_list<TDataSet*> sets)
{
    for (TDataSet* s : sets)
        s->Close();
}

void showThen(const Screen::Show& show, const std::function<void()>& after)
{
    try {
        if (show)
            show();
    } catch (...) {
        after();
        throw;
    }
    after();
}

void employeesOnIndex(TTable& aanstel, const QString& index)
{
    aanstel.SetMasterSource(nullptr);
    aanstel.SetMasterFields(QString());
    aanstel.SetIndexName(index);
}

} // namespace screens
