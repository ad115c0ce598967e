#pragma once
#include <QString>

class TFormdata;

// The steps of the pay calculation, each on the current paysheet row (Table16) with the pay items
// (Table1) and the company record (Tablemagt); each saves the row itself.

// Turns item 12's monthly UIF ceiling into one pay period's, by FIRMA.BetaalPeriode (exact text);
// 0 for a frequency it does not know.
double UifCeilingFactor(const QString& betaalPeriode);

// UIF into deduction line 2 and, for a union member, the formula deductions of items 13 to 19 into
// lines 3 to 9. The UIF is left unrounded for the run's final rounding.
void CalcUifAndFormulas(TFormdata& d);
