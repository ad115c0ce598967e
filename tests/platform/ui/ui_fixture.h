#pragma once
#include "../table/table_fixture.h"
#include "platform/table/client_dataset.h"
#include "test_dialogs.h"

// Tables in a scratch folder with scripted dialogs: `emp` over AANSTEL.DB holding employees
// 3, 7, 9, 12 and 15, and its data source `src`.
class UiFixture : public TableFixture
{
protected:
    void SetUp() override
    {
        createEmployees();
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 3, "Drie", "A");
        addEmployee(emp, 7, "Sewe", "B");
        addEmployee(emp, 9, "Nege", "A", "Onaktief");
        addEmployee(emp, 12, "Twaalf", "A");
        addEmployee(emp, 15, "Vyftien", "B");
        emp.First();
    }

    // The value of a field of employee `nommer` as another reader of the file sees it.
    QString stored(int nommer, const QString& field)
    {
        TTable check;
        open(check, "AANSTEL.DB");
        return check.FindKey({nommer}) ? check.FieldByName(field).AsString() : QStringLiteral("<none>");
    }

    TestDialogs dlg;
    TTable emp;
    TDataSource src{&emp};
};
