#include "run_screen_registry.h"

void RunScreenRegistry::addItem(Item item)
{
    itemList.push_back(std::move(item));
}

void RunScreenRegistry::addMenu(Menu menu)
{
    menuList.push_back(std::move(menu));
}

void RunScreenRegistry::addPage(Page page)
{
    pageList.push_back(std::move(page));
}

void RunScreenRegistry::addKey(Key key)
{
    keyList.push_back(std::move(key));
}

void RunScreenRegistry::setDialog(RunScreenDialog dialog, Dialog run)
{
    dialogs[dialog] = std::move(run);
}

void RunScreenRegistry::setRun(const QString& name, Run run)
{
    for (Item& item : itemList)
        if (item.name == name)
            item.run = run;
    for (Key& key : keyList)
        if (key.name == name)
            key.run = run;
}

const RunScreenRegistry::Dialog* RunScreenRegistry::dialog(RunScreenDialog which) const
{
    const auto it = dialogs.find(which);
    return it == dialogs.end() || !it->second ? nullptr : &it->second;
}
