#pragma once

class RunScreenRegistry;
class TFormbstaat;

namespace payrun {

// The pay run's items on the run screen: "Verwerk en druk opsommings" and "VERWERK/PROCESS",
// "Pos = sluit periode af" (also the screen's "<== Update period") and the backup reminder.
void registerRunScreen(RunScreenRegistry& items);

// The pay run from the screen: the checks before it, then the pay-run wizard over the hidden
// screen.
void processFromRunScreen(TFormbstaat& screen);
// The period close from the screen: the posting, then every paysheet reset and the screen closed.
void closePeriodFromRunScreen(TFormbstaat& screen);

// "Belasting aanpassing" / "Tax adjustments" (run_screen_tax_adjustment.cpp).
void registerTaxAdjustment(RunScreenRegistry& items);
void adjustTaxFromRunScreen(TFormbstaat& screen);
// The leave file from "Verlof" and from the lower page's button (run_screen_leave_file.cpp).
void registerLeaveFile(RunScreenRegistry& items);
void openLeaveFileFromRunScreen(TFormbstaat& screen);
// The tax differences alone, and "Payment History" with the rebuild from posted paysheets
// (run_screen_history.cpp).
void registerHistoryCommands(RunScreenRegistry& items);
// "Paysheet History Report", first in "Payment History" (run_screen_paysheet_history.cpp).
void registerPaysheetHistory(RunScreenRegistry& items);

} // namespace payrun
