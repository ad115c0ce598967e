#pragma once
#include <QString>

class TTable;

// The searches of the search dialog over the employee table (the data module's Table12).
namespace employees {

// "Soek nommer": `text` read as a whole number is looked up by key in the table's index (the
// dialog keeps it on "SNumeries"); the table moves there when found and stays put otherwise.
// Text that is not a whole number does nothing. True when found.
bool findEmployeeNumber(TTable& employees, const QString& text);

// "Soek naam": from the first row in the table's order, the first employee whose
// Van & voorletters contains `text`, both in capitals; the display is held while it looks. When
// no row matches (an empty text matches none) the table returns to the row it stood on.
// True when found.
bool findEmployeeName(TTable& employees, const QString& text);

} // namespace employees
