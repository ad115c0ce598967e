#pragma once

// One period's income tax from the brackets built into the program, for the country of
// FIRMA.BelastingTabelle (Tablemagt), without the tax-table library. Only the single-person
// calculation of the payroll run screen uses it; the pay run asks the library.
// `result` is the tax rounded by RoundToCents. Without a country it is 0 and the user is told;
// with no periods in a year it is 0.
void ComputeTableTax(double& result, double amount, double age, double periodsPerYear);
