#pragma once

class TDataSet;
class TFormdata;

namespace paysheet {

// The paysheet's rules on the data module, whichever screen edits a row: Table16 ("BSTAAT.DB")
// gets its calculated fields and display formats, new rows their defaults, a changed deduction
// its balance moved, a deletion its access check and the clock card given back; Table1
// ("REKENING.DB") keeps the in-memory pay items in step. Installed once at start-up.
void installRules(TFormdata& d);

// Table16's calculated fields: line amounts, totals, net pay, the amount paid out, leave and
// absence figures (paysheet_arithmetic.cpp).
void Table16CalcFields(TFormdata& d, TDataSet& ds);

} // namespace paysheet
