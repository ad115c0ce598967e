#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class Dialogs;
class TTable;

// The list of persons not to be employed again, "Blacklist.db" in the data folder, keyed on the
// identity number, and "Afkeur.lys", the file in which employers exchange it.
namespace employees {

// Opens `list` on "Blacklist.db" of `folder` in its "numeries" order; a missing list is made
// empty first.
void openBlacklist(TTable& list, const QString& folder);
bool isBlacklisted(TTable& list, const QString& idNumber);
// "Persoon is gelys" / "Persoon is nie gelys nie".
QString blacklistResult(bool listed);

// The listing company's details, from a company record's current row.
struct ListingCompany
{
    QString name, telephone, fax, email;
};
ListingCompany listingCompany(TTable& company);

// The person's boxes of the dialog's entry page and the contact's.
struct BlacklistEntry
{
    QString idNumber, surname, fullNames, reason;
    QString address1, address2, address3, postalCode;
    QDate date;
    QString contact, cellPhone;
};

// "Plaas op lys": asks, checks the boxes in order and appends the row. True when the person was
// listed; the caller then empties the person's boxes.
bool listPerson(TTable& list, const BlacklistEntry& entry, const ListingCompany& company, Dialogs& dialogs);

// The employee form's listing of its current employee (`employee`), the listing company taken
// from the open payroll's `company` record and the contact being `user`.
void listEmployee(TTable& employee, TTable& company, const QString& folder, const QString& user,
                  Dialogs& dialogs);
// The employee form's check of its current employee.
void checkEmployee(TTable& employee, const QString& folder, Dialogs& dialogs);

// The exchange lines of every row in key order: 15 fields joined by "," without quoting, as other
// installations read them (a comma or line break inside a field becomes a blank), the date in the
// user's short date format. For the spreadsheet (`forSpreadsheet`) text beginning with "=", "+",
// "-" or "@" also gets a leading apostrophe, which the import takes off again.
QStringList blacklistLines(TTable& list, bool forSpreadsheet = false);
// "Afkeur.lys" (or another name) in `folder`, whole or not at all, Windows-1252 with CR LF;
// shows the success message after the last row, or the failure.
void writeExchangeFile(TTable& list, const QString& folder, Dialogs& dialogs);
// "Afkeur.csv" in `folder` (UTF-8 after a byte-order mark), then opened through the spreadsheet
// setting of `folder`; a failure to open it is shown after the file was written.
void exportBlacklistToSpreadsheet(TTable& list, const QString& folder, Dialogs& dialogs);

// "Invoer": asks for the file and reads it, a row for each line whose key is not listed yet.
// An import that stops early (a file that cannot be read, a line of more than 15 fields, a 15th
// field that is no date) keeps the rows before it and says where it stopped.
void importExchangeFile(TTable& list, const QString& folder, Dialogs& dialogs);
// The reading itself, over the file chosen; the number of persons added.
struct ImportResult
{
    int added = 0;
    int stoppedAtLine = 0; // from 1; 0 when every line was read
};
ImportResult importLines(TTable& list, const QStringList& lines);

} // namespace employees
