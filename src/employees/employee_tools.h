#pragma once
#include <functional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The employee form's data tools: bulk changes to every employee, the merging of employees
// captured twice, and the tax-number and certificate-data files. They work on the data
// module's employee table (Table12, AANSTEL.DB) in its current order, active and inactive
// employees alike; each row is posted, so the employee record's rules run for it.
namespace employees {

// The tools that set fields of every employee, after their question.
enum class ForAllTool {
    WorkAddress,
    BoxOrBagAddress,
    ResidentialAddress,
    WorkTelephoneAndFax,
    PostalUnstructured,
    PostalPhysical,
    PostalIndicator,
    PostalCareOf,
    OverDeductionAndFixedRate,
    AccountTypeZero,
    SpacesInIdNumbers,
    SpacesInInitials,
    ReasonCode,
    CertificateItReg,
    NatureOfPerson,
    BankAccountType,
    HolderRelation,
    AllBankingDetails,
    AccountHolderFromName,
    SicCode,
    BirthDatesFromId,
    RemoveBirthDatesWithoutId,
};

// The question a tool asks (information, Yes/No).
QString forAllQuestion(ForAllTool tool);

// Runs `tool` over every employee after its question; No changes nothing. The copy tools take
// the values of the employee on which Table12 stands. All rows change in one transaction: a
// row that cannot be changed (an identity number whose first six characters are no date, a
// post that fails) stops the tool with a message naming the employee, and every employee keeps
// what they had. `today` gives the century rule of the birth dates. True when changed.
bool runForAllTool(TFormdata& d, Dialogs& dialogs, ForAllTool tool, QDate today);

// The birth date an identity number gives: its first six characters as YYMMDD when it has
// exactly 13 characters, in the 1900s when YY lies after the current year's two digits, else in
// the 2000s. Null when the length differs; `*valid` false when the six characters are no date.
QDate birthDateFromId(const QString& idNumber, QDate today, bool* valid = nullptr);

// Where "Consolidate workers with same ID" shows how far it is.
struct ConsolidationView
{
    std::function<void(int maximum)> startProgress;
    std::function<void()> stepProgress;
    std::function<void(int position)> counter; // the duplicate's place in number order, from 1
    std::function<void()> end;
};

inline constexpr int MaxEmployeesToConsolidate = 9999;
inline constexpr int FirstMovedNumber = 10000;

struct ConsolidationResult
{
    struct Move
    {
        int from = 0;
        int keeper = 0;
        int to = 0;
    };
    QList<Move> moved;
    QList<Move> untouched; // duplicates whose rows would clash with the keeper's (`to` unused)
};

// "Consolidate workers with same ID": after the two warnings, every employee whose ID nommer
// (its first 20 characters, not empty) equals that of an employee with a lower number gets
// every row of theirs moved to that keeper, and is renumbered from 10000 upwards with
// Krimrekord "Verskuif na " + the keeper and Aktief "Aktief". A duplicate that has a paysheet
// row while the keeper (or a duplicate moved before it) has one, or a ledger balance on an item
// the keeper has one on, is left as it is and named in the closing message. One transaction:
// a failure leaves every employee as before. More than 9999 employees stop it before any
// change. Table12 ends on "Numeries". Empty when answered No or stopped.
ConsolidationResult consolidateSameId(TFormdata& d, Dialogs& dialogs, const ConsolidationView& view = {});

inline const QString ConsolidatedMessage = QStringLiteral(
    "Afgehandel. Verwyder asb alle personeelleggers met nommers vanaf 10000 een vir een of met behulp van "
    "multiverwyder. Dit is die name met dubbel IDs. Sien die krimrekord veld om te sien waarheen die data "
    "verskuif is.");

// The comma-separated files, written to the payroll folder.
enum class EmployeeExport { TaxNumbers, Irp5Data, GeneralEquity };

inline const QString TaxNumbersFile = QStringLiteral("TaxNumbers.csv");
inline const QString Irp5DataFile = QStringLiteral("IRP5data.csv");
inline const QString GeneralEquityFile = QStringLiteral("General_equity.csv");

// The lines of an export, every employee in Table12's order; the cursor returns where it was.
// The general equity export first copies each employee's last employment period's dates into
// the record (in one transaction); its "Dismissed" column is the dismissal date from before.
QStringList exportLines(TFormdata& d, EmployeeExport which);

// Writes the export whole to `folder` (Windows-1252, CR LF) and returns its path.
QString writeExport(TFormdata& d, EmployeeExport which, const QString& folder);

// Writes the export, then shows it through `spreadsheetCommand` (workbook::openInSpreadsheet);
// a failure to start the program is shown after the file is written. False when the file could
// not be written (the failure shown).
bool exportAndOpen(TFormdata& d, Dialogs& dialogs, EmployeeExport which, const QString& folder,
                   const QString& spreadsheetCommand);

// "Import Tax numbers": after the question, the revenue service's file picked in an open
// dialog; each line with ",3160," (the employee number), ",3060," (13 characters of identity)
// and ",3100," (10 characters of tax number) sets Belasting nr of that employee when the
// employee's ID nommer is filled in and equal. One transaction: a tax number that is no number
// stops it with its line named and nothing changed. True when imported.
bool importRevenueTaxNumbers(TFormdata& d, Dialogs& dialogs, const QString& folder);

inline const QString RevenueFileTitle = QStringLiteral("SARS tax number file");

enum class Irp5Match {
    Number,        // "Import IRP5 data"
    NumberAndName, // "Import IRP5 data2": the name must match; identity, passport and tax numbers kept
};

// "Import IRP5 data": "IRP5data.csv" of `folder` read back onto the employees of its numbers.
// The whole file is checked first: a number that is not whole, or a line of more than 19
// fields, stops it with nothing changed. One transaction. No message when done. True when
// imported.
bool importIrp5Data(TFormdata& d, Dialogs& dialogs, const QString& folder, Irp5Match match);

inline const QString ImportFileNotFound = QStringLiteral("Import File not found!");
inline const QString InvalidEmployeeNumber = QStringLiteral("Ongeldige werknemer nommer, prosedure eindig!");

// The text of "Import/Export Format": the rules of the files and each file's fields with an
// example line.
QString importExportFormatText();

// "CountryOfIssue.pdf" in `programFolder`, whatever the case of its name.
QString countryCodesFile(const QString& programFolder);

} // namespace employees
