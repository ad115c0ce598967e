#pragma once
#include <array>

#include <QString>

class TDataSet;

// The in-memory copy of one pay item, as the paysheet and its screens read it.
struct TAccountSetup
{
    int CashFlag = 0;      // 1 when the item is paid in money (Natura 1), else 0
    int ResetRule = 0;     // Vaste
    QString Description;   // Beskrywing, at most 20 characters
    QString Unit;          // Eenh
    QString TaxCode;       // Kode
    double TaxablePercentage = 0; // Bel
    double UifPercentage = 0;     // WVF
};

// The twenty pay items, held so that the paysheet arithmetic reads no table per row.
class TAccountSetupCache
{
public:
    // Item 1..20; any other number reads as an empty item.
    const TAccountSetup& item(int no) const;
    int CashFlag(int no) const { return item(no).CashFlag; }

    // The one filling rule: from the first pay item in key order, item k from the k-th row; with
    // fewer than twenty rows the remaining items repeat the last one.
    void Fill(TDataSet& rekening);
    // A stored item's new payment kind.
    void SetCashFlag(int no, int natura);
    // An item's source code alone (the statutory dialog's refresh), cut to 20 characters.
    void SetTaxCode(int no, const QString& code);
    // Back to the state before the first filling: every flag 0, every text empty.
    void Clear();

    static int CashFlagOf(int natura) { return natura == 1 ? 1 : 0; }

private:
    std::array<TAccountSetup, 20> items{};
};

extern TAccountSetupCache AccountSetupCache;

// The quantities of a paysheet row that count as leave hours, a set of LeaveHoursSource bits.
// Empty: the hours worked count.
extern unsigned LeaveHoursSources;
enum LeaveHoursSource : unsigned {
    LeaveFromHoev1 = 1,
    LeaveFromHoev2 = 2,
    LeaveFromHoev3 = 4,
    LeaveFromPieceWork = 8, // the employee's piece-work hours (Verlofbegin)
    AllLeaveHoursSources = LeaveFromHoev1 | LeaveFromHoev2 | LeaveFromHoev3 | LeaveFromPieceWork,
};

// The set as "PieceWorkSetup.ini" of a payroll folder gives it (no file: the empty set).
unsigned LeaveHoursSourcesFromFile(const QString& iniPath);
// Derives LeaveHoursSources again from the payroll folder's "PieceWorkSetup.ini".
void LoadLeaveHoursSources(const QString& payrollFolder);
