/*
 * Builds a dataset copy of the employee table for reports, with its columns laid down in one
 * constant list. That list is walked once to define the columns and again for each record to
 * convert and store the values. Reading goes through a second cursor, yet the caller's table is
 * still moved at the end. Old rows and old columns of the target are dropped on each call.
 */
#include "employee_info.h"

#include "platform/system/locale_settings.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"

namespace employees {

namespace {

struct Copied
{
    const char* name;
    TFieldType type;
    int size;
    const char* from;
};

// The order here is the column order. Size matters for text only, so the other types carry 0. A
// type other than String, Integer or Date is copied as a float.
constexpr Copied fields[] = {
    {"Nr", TFieldType::Integer, 0, "Nommer"},
    {"Full Name", TFieldType::String, 120, "Van & voorletters"},
    {"ID Nr", TFieldType::String, 20, "ID nommer"},
    {"Pasport Nr", TFieldType::String, 20, "Paspoortno"},
    {"Workgroup", TFieldType::String, 20, "Werkspan"},
    {"Department", TFieldType::String, 20, "Departement"},
    {"Job Name", TFieldType::String, 20, "Posbenaming"},
    {"Active", TFieldType::String, 8, "Aktief"},
    {"Sex", TFieldType::String, 10, "Geslag"},
    {"Birth Date", TFieldType::Date, 0, "Geboortedatum"},
    {"Work Hours", TFieldType::Float, 0, "Werksure"},
    {"Tariff", TFieldType::Float, 0, "Uurtarief"},
    {"Grading", TFieldType::String, 20, "Gradering"},
    {"Bank Name", TFieldType::String, 30, "Bank"},
    {"Bank Acc Nr", TFieldType::String, 20, "Bankrekeningnr"},
    {"Acc Type", TFieldType::String, 20, "Tipe rekening"},
    {"Income Tax Nr", TFieldType::String, 20, "Belasting nr"},
};

} // namespace

void fillEmployeeInfo(TTable& employeeTable, TClientDataSet& info)
{
    // Read through a cursor of its own in the table's order, so that a filter (active employees
    // only) or a link to the paysheet leaves no employee out.
    TTable all;
    all.SetSessionName(employeeTable.SessionName());
    all.SetDatabaseName(employeeTable.DatabaseName());
    all.SetTableName(employeeTable.TableName());
    if (!employeeTable.IndexFieldNames().isEmpty())
        all.SetIndexFieldNames(employeeTable.IndexFieldNames());
    else
        all.SetIndexName(employeeTable.IndexName());
    all.Open();
    // Clearing the definitions keeps a second call from adding the same columns twice.
    // CreateDataSet builds the columns from the new list, so it must come after the loop and
    // before the first Append.
    info.Close();
    info.FieldDefs.clear();
    for (const Copied& f : fields)
        info.FieldDefs.append({QLatin1String(f.name), f.type, f.size});
    info.CreateDataSet();
    for (all.First(); !all.Eof(); all.Next()) {
        info.Append();
        for (const Copied& f : fields) {
            const TField& from = all.FieldByName(QLatin1String(f.from));
            TField& to = info.FieldByName(QLatin1String(f.name));
            // A null source leaves the new field unassigned, so a missing date or tariff stays
            // null instead of becoming zero.
            if (from.IsNull())
                continue;
            // Tested before the type, because this column is text while its source is read as a
            // number and then formatted.
            if (QLatin1String(f.name) == QLatin1String("Income Tax Nr"))
                to.SetAsString(sys::formatFloat(from.AsFloat()));
            else if (f.type == TFieldType::String)
                to.SetAsString(from.AsString()); // the field cuts it to its size
            else if (f.type == TFieldType::Integer)
                to.SetAsInteger(from.AsInteger());
            else if (f.type == TFieldType::Date)
                to.SetAsDate(from.AsDate());
            else
                to.SetAsFloat(from.AsFloat());
        }
        info.Post();
    }
    employeeTable.First();
    info.First();
}

} // namespace employees
