/*
 * Opens the tables an employee screen needs, runs the screen and puts the tables back. Each run
 * function keeps its clean-up in one `restore` lambda that serves two paths: the catch block calls
 * it when opening fails halfway, and showThen gets it together with the form. Opening is finished
 * before the form is handed over, so the form starts on open tables.
 */
#include "enrolment.h"

#include "data/formdata.h"
#include "data/globals.h"

namespace employees {

void runEmployeeForm(TFormdata& d, const Screen::Show& form)
{
    using namespace screens;
    const std::initializer_list<TDataSet*> tables = {
        &d.Table4,  &d.Table12, &d.Table45, &d.Table32, &d.Table33, &d.Table36,     &d.Table16,
        &d.Table10, &d.Table17, &d.Table8,  &d.Table9,  &d.Table7,  &d.Table13,     &d.Table14,
        &d.Table15, &d.Table56, &d.Table58, &d.Table1,  &d.Query5,  &d.TableOntslag};
    const auto restore = [&] {
        d.Table12.SetIndexName(QStringLiteral("Numeries"));
        d.Table16.SetIndexName(QStringLiteral("Numeries"));
        closeAll(tables);
        d.Tablemagt.Close();
    };
    EmployeeFormFromPaysheet = false;
    try {
        d.Tablemagt.Open();
        d.Tablemagt.First();
        employeesOnIndex(d.Table12, QStringLiteral("Numeries"));
        openAll(tables);
        d.Table12.Refresh();
        d.Table16.Refresh();
    } catch (...) {
        restore();
        throw;
    }
    showThen(form, restore);
}

QList<TDataSet*> personnelRecordTables(TFormdata& d)
{
    return {&d.Tablemagt, &d.Table12, &d.Table32, &d.Table33, &d.Table34, &d.Table35, &d.Table11};
}

void runPersonnelRecords(TFormdata& d, const Screen::Show& form)
{
    const QList<TDataSet*> tables = personnelRecordTables(d);
    const auto restore = [&] {
        // Runs backwards, so the table opened first is closed last. After a failure halfway some
        // tables were never held, so controls are enabled just where they are disabled.
        for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
            if ((*it)->ControlsDisabled())
                (*it)->EnableControls();
            (*it)->Close();
        }
    };
    try {
        screens::employeesOnIndex(d.Table12, QStringLiteral("Numeries"));
        for (TDataSet* t : tables) {
            t->Open();
            t->DisableControls();
        }
        d.Tablemagt.First();
    } catch (...) {
        restore();
        throw;
    }
    screens::showThen(form, restore);
}

} // namespace employees
