#pragma once

class TClientDataSet;
class TTable;

namespace employees {

// Creates `info` (CDS_EmployeeInfo, offered to the report designer as "Employee Info") and
// appends one row per employee record of `employeeTable`, inactive ones too, first to last in
// its current order, texts cut to their fields' sizes; the table is left on its first row.
void fillEmployeeInfo(TTable& employeeTable, TClientDataSet& info);

} // namespace employees
