#pragma once
#include <QStringList>

class TTable;

namespace catalogue {
// "March" to "February": the month rows of Rekon.DB, in the tax year's order.
QStringList reconMonthNames();
// Appends the twelve month rows, their periods empty, to `rekon` (an open Rekon.DB).
void writeReconMonths(TTable& rekon);
} // namespace catalogue
