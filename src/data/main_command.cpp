#include "main_command.h"

const QList<MainCommand>& allMainCommands()
{
    static const QList<MainCommand> all = [] {
        QList<MainCommand> list;
        for (int i = 0; i <= static_cast<int>(MainCommand::Register); ++i)
            list.append(static_cast<MainCommand>(i));
        return list;
    }();
    return all;
}
