#include "employee_search.h"

#include "platform/system/scope_exit.h"
#include "platform/table/table.h"

namespace employees {

bool findEmployeeNumber(TTable& employees, const QString& text)
{
    bool whole = false;
    const int nommer = text.toInt(&whole);
    if (!whole)
        return false;
    return employees.FindKey({nommer});
}

bool findEmployeeName(TTable& employees, const QString& text)
{
    const TBookmark start = employees.GetBookmark();
    const QString wanted = text.toUpper();
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    if (!wanted.isEmpty()) {
        for (employees.First(); !employees.Eof(); employees.Next())
            if (employees.FieldByName(QStringLiteral("Van & voorletters"))
                    .AsString()
                    .toUpper()
                    .contains(wanted))
                return true;
    }
    if (start != 0 && employees.BookmarkValid(start))
        employees.GotoBookmark(start);
    return false;
}

} // namespace employees
