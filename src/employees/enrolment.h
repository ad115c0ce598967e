#pragma once
#include <QList>

#include "data/screens.h"

class TDataSet;
class TFormdata;

namespace employees {

// "&Enrolment + Personal Data": the company record and the employee tables opened, the employee
// form (`form`) run with EmployeeFormFromPaysheet cleared, the tables closed and the employee
// master and the paysheet back on "Numeries". A form that throws still finds its tables closed
// afterwards; the exception goes on to the caller.
void runEmployeeForm(TFormdata& d, const Screen::Show& form);

// "&Personeel rekords": the company record, the employee master (on "Numeries", unlinked), its
// promotions, courses, leave and duties and the activities opened, their controls held until the
// dialog shows; afterwards released and closed, also when the form fails.
void runPersonnelRecords(TFormdata& d, const Screen::Show& form);
// The tables runPersonnelRecords opens.
QList<TDataSet*> personnelRecordTables(TFormdata& d);

} // namespace employees
