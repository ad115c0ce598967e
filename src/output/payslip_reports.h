#pragma once
#include <array>
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/report/document.h"

class Dialogs;
class TClientDataSet;
class TDataSet;
class TFormdata;

// The payslips of the run screen: the current period's in three layouts (one per A4 page, two per
// A4 page, and a character page for dot-matrix printers) over the paysheets the screen shows, and
// an earlier period's again from its history rows in the layout of the company's envelope type.
namespace output {

// Whether the balance of deduction line k (index k - 1) prints.
using BalanceSettings = std::array<bool, 10>;
inline constexpr BalanceSettings AllBalances = {true, true, true, true, true, true, true, true, true, true};

// The run screen's balance record: Booleans CDS_PayslipBalanceField1..10.
BalanceSettings balanceSettings(TDataSet& payslipBalance);
// The paysheet field of deduction line k's balance: lines 1 and 2 (items 11 and 12) keep theirs in
// Bal9 and Bal10, lines 3 to 10 in Bal1 to Bal8.
QString balanceField(int line);
// ABeskr k; line 8 is spelled Abeskr8.
QString deductionField(int line);

// The marker of an earning line under the column heading "N" (a blank for a line paid in money,
// Natura 1, else "#") or "C" (the other way round).
enum class MarkerRule { N, C };
QString earningMarker(int natura, MarkerRule rule);
// The markers of earning lines 1 to 10 from the first ten pay items (REKENING.DB in number order)
// of the payroll in `folder`; a line without its item stays blank.
std::array<QString, 10> earningMarkers(const QString& folder, MarkerRule rule);

// An in-memory record of ten two- or twenty-character texts a layout prints as the markers.
struct MarkerRecord
{
    TDataSet* record = nullptr;
    QStringList fields; // of earning lines 1 to 10
};
// CDS_PayrolNature (N1..N10) and CDS_PrevPayslip (Label18..Label27): made when they are not open,
// one record appended with the markers.
MarkerRecord fillNatureRecord(TClientDataSet& nature, const std::array<QString, 10>& markers);
MarkerRecord fillPrevPayslipRecord(TClientDataSet& prevPayslip, const std::array<QString, 10>& markers);
// The marker record's record deleted again.
void clearMarkerRecord(TClientDataSet& record);

// The current period's selection over the company's work-group and employee ranges, the options
// record's pay groups (unless BeginBetaalGroep is -9999) and the paid rows. `withPayGroups` false
// leaves the pay groups out whatever the options say (the history rows have none).
QString paysheetSelection(TDataSet& company, TDataSet& options, bool withPayGroups = true);
// An earlier period's rows within the company's employee range, paid or not.
QString historySelection(TDataSet& company);

// What a payslip layout prints from.
struct PayslipSources
{
    TDataSet* paysheets = nullptr; // the rows, one payslip each (FRDS_Table16 / FRDS_Table3)
    TDataSet* company = nullptr;   // FIRMA.DB, on its record (FRDS_Table1)
    TDataSet* employee = nullptr;  // AANSTEL.DB following the row (Dataset12)
    MarkerRecord markers;          // none: blank markers
    TDataSet* options = nullptr;   // the print options record (FRDS_BSOpsies), may be none or empty
    BalanceSettings balances = AllBalances;
    // One payslip of the paysheets' current row instead of one for each row.
    bool currentRowOnly = false;
};

// FR_A4Paysheet: A4, one payslip per page.
rpt::Document onePerPagePayslips(const PayslipSources& sources);
// FR_DoublePaysheet: two payslips per A4 page; the options' Twee hides the net at the top and
// Fier the available leave.
rpt::Document twoPerPagePayslips(const PayslipSources& sources);
// FR_A5MatrixPayslip: a character page of 70 columns, 28 lines a payslip, without markers.
rpt::Document dotMatrixPayslips(const PayslipSources& sources);

enum class CurrentLayout { OnePerPage, TwoPerPage, DotMatrix };

// The run screen's records the prints fill and read.
struct PayslipRecords
{
    TClientDataSet& options;     // CDS_BSOpsies, as the accepted print options dialog left it
    TClientDataSet& nature;      // CDS_PayrolNature
    TClientDataSet& prevPayslip; // CDS_PrevPayslip
    TDataSet& balances;          // CDS_PayslipBalance
};
using Preview = std::function<void(const rpt::Document&)>;

// After the print options were accepted: the markers, the selection on the paysheets the screen
// shows (DataSource16's), the preview, then the selection, the markers and the options record
// cleared again on every way out.
void printCurrentPayslips(TFormdata& d, CurrentLayout layout, const PayslipRecords& records, const Preview& preview);

// The earlier-period layouts by the company's envelope type.
enum class PreviousLayout {
    Betaalstaat, // "A4 Betaalstaat": FR_PrevPayslip
    Loonstaat,   // "A4 Loonstaat": FR_PrevPayslip1
    Loonkoevert, // "A4 Loonkoevert": FR_PrevPayslip2
    TwoOnA4,     // "2Koeverte op A4": FR_PrevPayslip3
    A5,          // any other: FR_PrevPayslip4
};
PreviousLayout previousLayoutFor(const QString& envelopeType);
MarkerRule markerRuleOf(PreviousLayout layout);
rpt::Document previousPayslips(PreviousLayout layout, const PayslipSources& sources);

inline const QString PrintPaysheetQuestion = QStringLiteral("Print paysheet?");
inline const QString InvalidPeriodMessage = QStringLiteral("Period number and dates are invalid.");

// The payslips of the earlier period the screen shows, again: the question, `envelopeDialog`
// (where the user sets the envelope type and the employee range), the period's dates in the
// company record for the print, the layout over the period's rows in the range, and the company's
// own dates back on every way out. False when nothing was laid out.
bool printPreviousPayslips(TFormdata& d, Dialogs& dialogs, TClientDataSet& prevPayslip,
                           const std::function<void()>& envelopeDialog, const Preview& preview);

} // namespace output
