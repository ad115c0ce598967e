/*
 * Wraps a form in table handling: the tables are opened before it, and one shared cleanup closes
 * them whether the opening fails or the form ends.
 */
#include "statutory/eti_command.h"

#include <initializer_list>

#include "data/formdata.h"
#include "data/screens.h"

namespace statutory {

void runMonthlyEti(TFormdata& d, const std::function<void()>& form)
{
    const std::initializer_list<TDataSet*> tables = {
        &d.Table12,   &d.Table16,           &d.Table21,          &d.Table1,          &d.TableEti,
        &d.Table_ETI, &d.Table_ETIsummary,  &d.TableETI_pers,    &d.Table_etirep1,   &d.Tablemagt,
        &d.Table6,    &d.table_bstaat1_nuut, &d.TableOntslag};
    const auto restore = [&] {
        screens::closeAll(tables);
        d.Table12.SetIndexName(QStringLiteral("Numeries"));
    };
    try {
        screens::employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
        screens::openAll(tables);
    } catch (...) {
        // An opening that stops halfway would leave tables open, so the cleanup runs before the
        // error goes on to the caller.
        restore();
        throw;
    }
    screens::showThen(form, restore);
}

} // namespace statutory
