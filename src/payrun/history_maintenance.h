#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;
class TTable;

// The clerk's corrections of the posted payment history (the data module's Table21) before the
// returns are made: its filter, the re-coding from the pay-item setup, the SDL and UIF entries,
// renumbering and deleting a period, clearing PAYE and merging another payroll's history.
// Every writing command runs whole or not at all: a failure leaves the history as it was, shown
// again, and is shown to the user.
namespace payrun {

// The four boxes of the history filter and the texts beside them.
struct HistoryFilterBoxes
{
    bool periode = false, nommer = false, rekening = false, kode = false;
    QString periodeText, nommerText, rekeningText, kodeText;
};

// The filter expression of the ticked boxes, all of which must hold; empty with none ticked.
// Periode, Klok and Rekening take whole numbers only (else the conversion error is thrown) and
// the code is quoted as a literal.
QString historyFilterText(const HistoryFilterBoxes& boxes);
// Sets the history's filter from the boxes (off with none ticked). A value that is no whole
// number is shown and the filter stays as it was. True when the filter was set.
bool applyHistoryFilter(TTable& history, const HistoryFilterBoxes& boxes, Dialogs& dialogs);

// The two bars of the page: the first counts rows or employees, the second periods.
struct MaintenanceProgress
{
    std::function<void(int bar, int position, int maximum)> set;
    void operator()(int bar, int position, int maximum) const
    {
        if (set)
            set(bar, position, maximum);
    }
};

inline const QString SdlDescription = QStringLiteral("SDL contribution");
inline const QString SdlCode = QStringLiteral("4142");
inline const QString UifDescription = QStringLiteral("UIF contribution");
inline const QString UifCode = QStringLiteral("4141");
inline const QString Account11Removed = QStringLiteral("Value removed - not a tax amount");
inline const QString OtherHistoryFile = QStringLiteral("trsaksie.db");
constexpr int UifLine = 12;
constexpr int PayeLine = 11;

// Lines 1 to 20 of the shown rows take Kode, Klaringno and Ind (from Indikator) of their
// REKENING.DB row, after the question (English or Afrikaans) and an accepted password.
bool recodeTaxCodes(TFormdata& d, Dialogs& dialogs, const std::function<bool()>& passwordAccepted,
                    const MaintenanceProgress& progress = {});

// The other payroll's history file below `programFolder`; empty when `payrollName` is no plain
// folder name (a separator, "." or "..", or nothing).
QString otherHistoryPath(const QString& programFolder, const QString& payrollName);
// "Add": every row of the other payroll's history, in its "perklokrek" order, appended.
bool mergeHistory(TFormdata& d, const QString& programFolder, const QString& payrollName, Dialogs& dialogs,
                  const MaintenanceProgress& progress = {});
// "Add Period": only the other payroll's rows of the period typed in `periodText`.
bool mergePeriod(TFormdata& d, const QString& programFolder, const QString& payrollName,
                 const QString& periodText, Dialogs& dialogs, const MaintenanceProgress& progress = {});

// Which entries the period walk appends.
enum class LevyEntry {
    Sdl,     // 1 % of the pair's earnings (Krediet of lines 1 to 10)
    SdlZero, // a zero SDL entry
};
// For each period from `fromText` to `toText` and each paysheet employee in the paysheet's
// order: one entry when the history holds a row of that pair. The history ends unfiltered.
bool addSdlEntries(TFormdata& d, const QString& fromText, const QString& toText, LevyEntry entry,
                   Dialogs& dialogs, const MaintenanceProgress& progress = {});
// The SDL entries for the employee numbers `fromWorker` to `toWorker` instead of the paysheet's.
bool addSdlEntriesForWorkers(TFormdata& d, const QString& fromText, const QString& toText,
                             const QString& fromWorker, const QString& toWorker, Dialogs& dialogs,
                             const MaintenanceProgress& progress = {});
// A zero UIF entry for each period and employee number in the ranges that has history rows.
bool addUifZeroEntries(TFormdata& d, const QString& fromText, const QString& toText, const QString& fromWorker,
                       const QString& toWorker, Dialogs& dialogs);

// Deletes the shown rows of code "4142", then of description "SDL contribution", then of line 21.
bool removeSdlEntries(TFormdata& d, Dialogs& dialogs, const MaintenanceProgress& progress = {});
// Gives every shown row, each once, the period number asked for. True when renumbered; the
// caller then unticks the "Periode" box and rebuilds the filter.
bool renumberPeriod(TFormdata& d, Dialogs& dialogs);
// Deletes every shown row (the whole history with no filter). The caller then unticks "Periode".
bool deletePeriod(TFormdata& d, Dialogs& dialogs);
// Shown rows of line 11: amounts, quantity and tariff 0, the description saying why.
bool removeAccount11Values(TFormdata& d, Dialogs& dialogs);

} // namespace payrun
