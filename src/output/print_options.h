#pragma once
#include <QString>

class TClientDataSet;
class TFormdata;

// The print options the run screen asks for before its payslip prints and several other commands
// over the current paysheets: the options in "VERWERK.INI" of the payroll folder, and the
// one-record options dataset the caller and the payslip layouts read.
namespace output {

// The keys read when the dialog opens, with their defaults.
struct PrintOptionSettings
{
    bool directToPrinter = false;   // [TEKSSTAAT] METODE
    bool a5Balances = false;        // [TEKSSTAAT] BALANSE
    bool deleteSignature = false;   // [A4STAAT] SIGNATURE
    bool deleteNetOnTop = true;     // [TEKSSTAAT] DELNETTO
    bool noTaxUifToDate = false;    // [TEKSSTAAT] JTD
    QString twoOnA4Spacing = QStringLiteral("22"); // [TEKSSTAAT] 2OPA4
};

// The pay groups of the selection as the dialog's boxes hold them; not loaded when it opens.
struct PayGroupChoice
{
    bool use = false;   // [BETAALGROEP] GEBRUIK
    QString begin;      // [BETAALGROEP] BEGIN, as typed
    QString end;        // [BETAALGROEP] EIND
};

PrintOptionSettings readPrintOptions(const QString& payrollFolder);
// Every key of both, Booleans as 1 and 0.
void writePrintOptions(const QString& payrollFolder, const PrintOptionSettings& settings, const PayGroupChoice& payGroups);

// The options record's fields: Een, Twee, Drie, Fier (Booleans), BeginBetaalGroep and
// EindBetaalGroep (integers). Empties it and opens it without a record.
void resetOptionsRecord(TClientDataSet& options);

struct OptionFlags
{
    bool een = false;  // "Delete signature on A4 payslip"
    bool twee = false; // "Delete Net Earning on top - 2 Payslips/A4"
    bool drie = false; // "Do not show Tax+UIF JTD values"
    bool fier = false; // "Do not show avl leave"
};

// "Accept": the one record, appended when there is none. With pay groups the two boxes as whole
// numbers (a box that is not one throws sys::SysError with the conversion message, the record
// left unsaved), else -9999 and 9999.
void fillOptionsRecord(TClientDataSet& options, const OptionFlags& flags, const PayGroupChoice& payGroups);

// Closing: the company record (Tablemagt) takes BPerDatum and EPerDatum of period `period` when
// PERIODES.DB (Table6) has it, and is saved when it is being edited.
void storePeriodDates(TFormdata& d, int period);

} // namespace output
