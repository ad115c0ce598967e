#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class TDataSet;
class TFormdata;

// The monthly declaration files from the stored UIF figures: the UIF declaration (records UICR,
// UIWK, UIEM, fields between ",") and the Namibian social security declaration (SSCR, SSCC, SSCM,
// fields between "|"), each record checked field by field into the fault list.
namespace statutory::uif {

// The field writers of one build: they add their fault lines and set the rejection flag.
class FieldWriter
{
  public:
    explicit FieldWriter(bool eng) : eng(eng) {}

    // The record being written, for the fault lines: the employee's name and number (empty and 0
    // for the creator and employer records).
    QString who;
    int number = 0;

    // A text field: quoted, cut to `width`; empty gives nothing. A double quote in the value
    // becomes a single one.
    QString TEKSSTRING(int width, int employeeNo, const QString& label, const QString& value, bool mandatory);
    // A number field: digits only, cut to `width`; empty when it holds anything else.
    QString TEKSGETAL(int width, const QString& label, const QString& value, bool mandatory);

    bool DeclarationRejected = false;
    QStringList faults;

  private:
    void fault(const QString& line);
    bool eng;
};

// The account type code of `Tipe rekening`: "01" current, "02" savings, "03" transmission, "04"
// bond, "06" share; empty for any other.
QString accountTypeCode(const QString& type);
// YYYYMMDD, empty for an invalid date.
QString declarationDate(const QDate& date);

enum class DeclarationFormat { Uif, SocialSecurity };

struct Declaration
{
    QStringList lines;
    QStringList faults;
    bool rejected = false;
    int count = 0; // employee records
};

// The records of the file: the company record, the creator record (Skepper.db), every registered
// employee of `employees` from its first row, and the month as the report month box shows it.
// `employees` is back on its first row.
Declaration declarationRecords(DeclarationFormat format, TDataSet& company, TDataSet& creator, TDataSet& employees,
                               const QString& reportMonth, bool eng);

struct DeclarationFiles
{
    QString path; // the declaration file
    bool rejected = false;
    int count = 0;
};

// The build over the data module's company (Tablemagt), creator (Table45) and employee (Table12)
// tables: the file named after the employer's number and `suffix` in the payroll folder (the UIF
// file in ISO-8859-1, the social security file in Windows-1252, both CR LF), FOUTE.TXT, the
// spreadsheet copy ("wvfverslag.csv" or "SSExcelReport.csv"), FIRMA.Aantal, and the suffix in
// VERWERK.INI [WVF TEKSLEER] AGTERVOEGSEL.
DeclarationFiles buildDeclaration(DeclarationFormat format, TFormdata& data, const QString& payrollFolder,
                                  const QString& suffix, const QString& reportMonth, bool eng);

// The spreadsheet copy's name in the payroll folder.
QString declarationCopyName(DeclarationFormat format);

} // namespace statutory::uif
