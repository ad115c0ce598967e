#pragma once
#include <functional>

#include <QString>

class TDataSet;
class TFormdata;
class TTable;

// The pay-item setup over the data module: Table1 (REKENING.DB) the item being set up, Tablemagt
// (FIRMA.DB) the company's overtime factors, Table16 (BSTAAT.DB) the paysheet that follows the
// item, Table43 (Kodes.db) the tax source codes. The dialog shows these and calls what follows.
namespace paysheet {

constexpr int TaxItem = 11;
constexpr int UifItem = 12;
inline const QString TaxItemCode = QStringLiteral("4101");

// What the dialog shows for an item; everything not named keeps the form's layout.
struct PayItemArrangement
{
    bool kodeReadOnly = false;
    bool belReadOnly = false;      // on a grey ground
    bool formulaGroup = true;
    bool formulaPercentages = true; // Rek14..Rek19 and their caption
    bool formulaLimits = true;      // floor and ceiling
    bool uifGroup = true;
    bool uifPercentage = true;      // the WVF edit
    bool uifPercentCaption = true;
    bool uifLimits = true;
    bool overtime1 = false;         // Oortydtarief1
    bool overtime2 = false;         // Oortydtarief2
    bool unitEdit = true;
    bool unitCaption = true;
    bool paymentKind = true;
    bool paymentKindCaption = true;
};
PayItemArrangement payItemArrangement(int item);

// The list index of ComboBox3 for a reset rule: Vaste itself for 0..6, -1 (nothing selected)
// for any other value.
int resetRuleIndex(int vaste);

// The opening: Table1 found on `item` (false when there is no such row), Tablemagt on its first
// record. Item 11 gets Kode "4101" when it holds another, then Bel 0; item 12 Bel 0; each posted
// at once.
bool openPayItem(TFormdata& d, int item);

// The lists' choices, into the item's edit buffer.
void chooseResetRule(TTable& items, int index);   // Vaste := index 0..6
void choosePaymentKind(TTable& items, int index); // Natura := 1, 0 or 2 for index 0, 1 or 2

// The code panel: the current code row's Kode, or its BuiteKode when `foreign`, with its
// description, into the item's edit buffer; "Herstel kode" empties both.
void takeItemCode(TTable& items, TDataSet& codes, bool foreign);
void clearItemCode(TTable& items);

// What the paysheet screen shows of a stored item; any part may be empty.
struct PayItemStoreScreen
{
    std::function<void(int maximum)> showProgress; // minimum 0, position 0, step 1
    std::function<void()> stepProgress;
    std::function<void()> hideProgress;
    // Line of `item` (1..20): its unit (items 1..10 only) and whether its kind marker is ticked.
    std::function<void(int item, const QString& unit, bool notInMoney)> showLine;
};

// "Stoor": posts the item and the company record, then copies the item's description, reset
// rule, tax code (and for an earning its indicator) into every paysheet row without a setup of
// its own, posting each row; the current row is edited and posted once more (its calculated
// fields follow the new item). All in one transaction of d.Session1: a refused row leaves the
// item, the company and every paysheet row as they were in the files, and the error is passed
// on. Either way the paysheet returns to the employee it was on.
void storePayItem(TFormdata& d, int item, const PayItemStoreScreen& screen = {});

// "Kanselleer": the item's and the company record's pending changes are dropped.
void cancelPayItem(TFormdata& d);

} // namespace paysheet
