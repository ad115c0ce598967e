#pragma once
#include "output/payslip_reports.h"

class RunScreenRegistry;
class TFormbstaat;

namespace output {

// The output's items on the run screen: the payslip prints and the PDF payslips on "Report",
// "Basiese loon prosedures" and "Basic wage procedures", the print options of "Verslae slegs vir
// huidige periode", and the print options dialog the screen's "Ure bytel" asks.
void registerRunScreen(RunScreenRegistry& items);
// The current period's reports of "Verslae slegs vir huidige periode" and the page "Rekening
// uitdrukke" (run_screen_current_period.cpp).
void registerCurrentPeriodReports(RunScreenRegistry& items);
// The text pay statements behind two hidden items, and the reprint of stored pay sheets
// (run_screen_text_print.cpp).
void registerTextPrint(RunScreenRegistry& items);

// The current period's payslips in `layout`, after the print options.
void printPayslipsFromRunScreen(TFormbstaat& screen, CurrentLayout layout);
// The PDF payslips made, and e-mailed when `email`.
void pdfPayslipsFromRunScreen(TFormbstaat& screen, bool email);
// "Opsies - kies eers en voltooi": the print options, the screen back on its employee after.
void printOptionsFromRunScreen(TFormbstaat& screen);
// "Export ETI list to Excel": LoneETI.csv written in the payroll folder and shown in the
// spreadsheet program of the settings.
void etiListFromRunScreen(TFormbstaat& screen);

} // namespace output
