#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The ACB file of 180-character records for FNB's offline capture (PACS): transmission header
// 02, user header 04, a credit 10 per employee, the contra 12 that debits the company, user
// trailer 92 and transmission trailer 94. The sub-tab speaks English only.
namespace output {

// The boxes of the sub-tab "FNB" that the file reads; the user code, dates, generation number
// and entry class go in as their first 4, 6, 4 and 2 characters without surrounding blanks, the
// type of service as chosen.
struct AcbBoxes
{
    QString userCode;        // "Clients User Code (4 characters): " (Edit55)
    QString creationDate;    // "Creation date (yymmdd) :" (Edit56)
    QString firstActionDate; // "First action date (yymmdd) :" (Edit59)
    QString lastActionDate;  // "Last action date (yymmdd) :" (Edit57)
    QString generation;      // "Generation nr (0001 to 9999 or TEST) :" (Edit58)
    QString entryClass;      // "AccountType /" "Entry class :" (Edit60)
    QString service;         // "Type of service :" (ComboBox4), empty when none is chosen
    QString ownReference;    // "Own Reference :" (Edit52)
    QString fileName;        // "File name :" (Edit54)
};

// A date box of the sub-tab "FNB" and its caption.
struct DateBox
{
    QString caption;
    QString text;
};

// Whether every box holds a date as six digits yymmdd; otherwise one message names each box
// that does not, and false.
bool datesTyped(const QList<DateBox>& boxes, Dialogs& dialogs);

// "Create FNB offline capture Import file  in PACS": asks, requires the file name, the user
// code, generation number and entry class at their full widths, a type of service and the three
// dates as six digits yymmdd, refuses details that do not fit, writes the file named in
// "File name :" from the open payroll and says so. True when the file was written; a file that
// cannot be written is thrown, for the screen to show.
bool createAcbFile(TFormdata& d, const AcbBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs);

} // namespace output
