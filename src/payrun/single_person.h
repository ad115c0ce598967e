#pragma once

class TFormdata;

// The calculations of the current paysheet row (Table16) alone: the formula deductions and UIF by
// the pay run's own rule (CalcUifAndFormulas, the UIF rounded as the pay run rounds it), PAYE
// from the brackets built into the program (ComputeTableTax) on the taxable amount of the lines
// as they then stand, and the employee's debt balances recomputed into the paysheet. One
// transaction of d.Session1: a failure leaves the row as it was and goes to the caller. Nothing
// happens without a current paysheet row.
void CalculateSinglePerson(TFormdata& d);
