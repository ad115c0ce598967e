#pragma once
#include <functional>

#include <QString>
#include <QStringList>

class Dialogs;
class TDataSet;
class TFormdata;
class TTable;

// What the employee form does to the employee table (the data module's Table12, AANSTEL.DB) and
// the tables beside it, without the window.
namespace employees {

// "Show only active employee's": the employee table filtered to Aktief = "Aktief", or unfiltered.
void showActiveOnly(TTable& employees, bool activeOnly);

// The "Search ID" of the name list: from the first employee, the first whose ID nommer equals
// `text`; without one the walk ends on the last employee.
void findIdExactly(TTable& employees, const QString& text);
// The "Search ID" of the personal page: the first employee whose ID nommer contains `text` in any
// case; without one the employee current before stays current.
void findIdContaining(TTable& employees, const QString& text);

// "Find duplicate IDno's": "IDCheck.txt" in `folder` made empty, then for every employee in the
// table's order with an ID nommer: a line of the file whose first 13 characters equal the whole
// number gives the message line + " / " + number + "," + Nommer; otherwise the line
// number + "," + Nommer is appended. Returns the messages, one per duplicate, after showing each.
QStringList findDuplicateIds(TTable& employees, const QString& folder, Dialogs& dialogs);
// "Find duplicate banking details": the same with "BankCheck.txt", Bankrekeningnr, and the part of
// each line before its first comma.
QStringList findDuplicateBankAccounts(TTable& employees, const QString& folder, Dialogs& dialogs);

// "Clear ID Numbers": after "Clear ID Numbers?" and "Are you sure?" (warning, Yes/No), every
// employee's ID nommer emptied, in one transaction; ends on the first row. False when answered No.
bool clearIdNumbers(TTable& employees, Dialogs& dialogs);
// "Remove Commas In Name": after "Remove commas in names?" (information, Yes/No), every "," taken
// out of Van & voorletters, in one transaction. False when answered No.
bool removeCommasInNames(TTable& employees, Dialogs& dialogs);

// The position chosen on the appointment page (the employee row's Posbenaming already holds it):
// the two questions in the user's language. Yes to the first: Werksure and Uurtarief from the
// position (POSNAAM.DB, Table10: Ure, Uurtarief; empty hours give 0), the employee row left in
// edit, and the paysheet row's Tarief1 (when the employee has one) stored. Yes to the second:
// the employee's PligVer.DB (Table56) duties replaced by the position's PosDet.DB (Table58)
// duties, the position's Voordele copied into the employee's, the employee row stored.
void positionChosen(TFormdata& d, Dialogs& dialogs);

// Showing: "Finger.ini" [FIND] DIR := `payroll` in `programFolder`; the first employee row
// removed when it has no number.
void prepareEmployeeForm(TFormdata& d, const QString& programFolder, const QString& payroll);

// The employees sorted: "Numeries", "Alfabeties" or "SNumeries".
void sortEmployees(TTable& employees, const QString& index);

} // namespace employees
