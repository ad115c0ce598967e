#pragma once
#include <functional>

class TFormdata;

namespace statutory {

// "Monthly ETI": opens the tables the ETI form works on (the employees on "SNumeries"), runs
// `form`, then closes them and puts the employees back on "Numeries", also when `form` throws.
void runMonthlyEti(TFormdata& d, const std::function<void()>& form);

} // namespace statutory
