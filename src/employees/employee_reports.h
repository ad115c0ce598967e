#pragma once
#include <functional>
#include <optional>
#include <utility>

#include <QString>

#include "platform/report/document.h"

class Dialogs;
class TClientDataSet;
class TDataSet;
class TFormdata;

// The employee form's own printouts: the tariff lists, the general profile, the start and
// dismissal summary, the notes and the warnings. Each is laid out over the data module's tables
// (the employee table `Table12` in the form's order, its notes, warnings and employment periods),
// the company record and the payroll's name, and handed to `show` (the preview).
namespace employees {

using ShowReport = std::function<void(const rpt::Document&)>;

inline const QString TariffsTitle = QStringLiteral("Tariffs - Confidential");
inline const QString ProfileTitle = QStringLiteral("EMPLOYEES GENERAL PERSONAL INFO");
inline const QString StartDismissalTitle = QStringLiteral("Start and Dismissal Dates - Summary");

// CDS_Tarrif1 and CDS_StartDis, created and open.
void createTariffList(TClientDataSet& list);
void createStartDismissal(TClientDataSet& list);

// One row per employee of `employees` (from its first row); a dismissal date before the start
// date is left empty.
void fillTariffList(TClientDataSet& list, TDataSet& employees);
// One row per employee of `employees`: the identity number ("ID:"), else the passport number
// ("Passport NR:"), else nothing.
void fillStartDismissal(TClientDataSet& list, TDataSet& employees);

// "Tariff" (the active employees of the data module's query) or "Tariffs inactive included"
// (every row of AANSTEL.DB); the list is emptied after the preview.
void printTariffs(TFormdata& d, TClientDataSet& list, bool activeOnly, const ShowReport& show);
// Asks for the first and the last employee number; cancel stops, other text than a whole number
// is refused. The employee table is restricted to the range while the report shows.
void printProfile(TFormdata& d, Dialogs& dialogs, const ShowReport& show);
// Proposes the lowest and the highest employee number; the list follows the current employee
// while the report shows and is emptied after it.
void printStartDismissal(TFormdata& d, TClientDataSet& list, Dialogs& dialogs, const ShowReport& show);
// The notes (AANSTEL1.DB) and the warnings (WAARSKU.DB) of every employee or of the current one.
void printNotes(TFormdata& d, bool everyone, const ShowReport& show);
void printWarnings(TFormdata& d, bool everyone, const ShowReport& show);

// The two answers of a range prompt as whole numbers; nothing when cancelled (with `cancelStops`)
// or refused with "Invalid number!". A cancelled prompt keeps its proposal otherwise.
std::optional<std::pair<int, int>> askNumberRange(Dialogs& dialogs, const QString& caption, const QString& fromPrompt,
                                                  const QString& toPrompt, const QString& fromProposal,
                                                  const QString& toProposal, bool cancelStops);

} // namespace employees
