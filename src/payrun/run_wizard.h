#pragma once
#include <QString>
#include <QStringList>

#include "pay_calculation.h"

class TFormdata;
class TTable;

// The pay-run wizard without its window: its settings in "VERWERK.INI", its page flow, the
// employee and work-group ranges it offers, and the selection of the paysheets to run.
namespace payrun {

// The wizard's keys of "VERWERK.INI" in the payroll folder. Positions in the lists are stored,
// not employee numbers or work-group names.
struct RunSettings
{
    int beginEmployee = 0;  // [OPSIES] BEGINKLOK
    int endEmployee = -1;   // [OPSIES] EINDKLOK; -1 until read: the last position
    int beginWorkGroup = 0; // [OPSIES] BEGINWERKSPAN
    int endWorkGroup = -1;  // [OPSIES] EINDWERKSPAN
    PayRunChoices choices;  // [KEUSE], [REGISTER], [BONUS]; the calculation choices other than
                            // bonus and leave come from the selection, not the file
    bool coinAnalysis = true; // [VERSLAE] KLEINGELD, written only
    bool summary = true;      // [VERSLAE] OPOMMING, written only
    bool eWalletList = false; // [VERSLAE] TJEKLYS
    bool chequeList = false;  // not stored
    bool cashList = true;     // [VERSLAE] KONTANTLYS, written only
    bool transferLists = false; // [VERSLAE] OORPLASINGSLYS
};

// The settings as stored, the four positions kept within lists of the given sizes (a position
// beyond the end, of an entry removed since, is the last one). The coin analysis, the summary
// and the cash list are set whatever the file says.
RunSettings readRunSettings(const QString& payrollFolder, int employeeEntries, int workGroupEntries);
// Every key; Booleans as 1 and 0.
void writeRunSettings(const QString& payrollFolder, const RunSettings& settings);

// The entries of the employee lists: "Nommer - Naam" of every paysheet in Nommer order.
QStringList employeeEntries(TTable& paysheets);
// The employee number of an entry: the text before its first " -"; 0 when it is not a number.
int employeeOfEntry(const QString& entry);
// The work groups of WSPAN.DB (Table26) in alphabetical order.
QStringList workGroupEntries(TFormdata& d);

enum class WizardPage { Opsies, Skills, Keuse, Bonus, Verwerk, Verslae };
QString pageName(WizardPage page); // also its Afrikaans title

struct WizardState
{
    WizardPage page = WizardPage::Opsies;
    bool finished = false; // the Next button reads "FINISH" / "VOLTOOI"
};

// What a button asks of the wizard, besides the page it goes to.
enum class WizardAction {
    None,
    Close,          // Next when finished
    LeaveOptions,   // from "Opsies": the ranges into the company record, then the selection
    CheckBonus,     // from "Bonus": its boxes must hold numbers, else the page stays
    PrintReports,   // from "Verslae": the reports, then the button reads "FINISH"
};

struct WizardMove
{
    WizardState to;
    WizardAction action = WizardAction::None;
    bool run = false; // arriving on "Verwerk" runs the calculation
};

WizardMove nextMove(const WizardState& from, bool bonusChosen);
WizardMove backMove(const WizardState& from, bool bonusChosen);
bool backEnabled(const WizardState& state);
QString nextCaption(const WizardState& state, bool eng);

// Leaving "Opsies": BKlok/EKlok from the chosen entries, BWspan/EWspan, and BPerDatum/EPerDatum
// from the PERIODES.DB row of FIRMA.Periode when there is one; the company record saved when it
// is being edited.
void storeRanges(TFormdata& d, const QString& beginEntry, const QString& endEntry, const QString& beginGroup,
                 const QString& endGroup);

// The paysheet filter of a run: paid rows within the numbers and the work groups, the names
// quoted with any quote inside doubled.
QString selectionFilter(int beginEmployee, int endEmployee, const QString& beginGroup, const QString& endGroup);

// Filters the paysheets (Table16) to the selection and presets the choices from it: UIF when any
// selected paysheet is registered for UIF or the union, PAYE when any is for PAYE, rounding down
// when the company rounds "Na Onder" (never cleared here). Ends on the first selected paysheet.
void ApplyRunSelection(TFormdata& d, PayRunChoices& choices, int beginEmployee, int endEmployee,
                       const QString& beginGroup, const QString& endGroup);

} // namespace payrun
