#pragma once
#include "data/screens.h"

class TFormdata;

namespace employees {

// "&Enrolment + Personal Data": the company record and the employee tables opened, the employee
// form (`form`) run with EmployeeFormFromPaysheet cleared, the tables closed and the employee
// master and the paysheet back on "Numeries". A form that throws still finds its tables closed
// afterwards; the exception goes on to the caller.
void runEmployeeForm(TFormdata& d, const Screen::Show& form);

} // namespace employees
