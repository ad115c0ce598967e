/*
 * Turns figures already stored on the company and employee tables into a text file of one creator
 * record, one record per registered employee and one employer record. buildDeclaration is the
 * entry: it has declarationRecords build the lines in memory, then writes the file, the fault
 * list, the record count and the spreadsheet copy. Checked fields pass through a FieldWriter,
 * which shapes them and gathers fault lines; the opening words of a fault line decide whether the
 * declaration counts as rejected. No amounts are calculated here, so the month's figures have to
 * be stored beforehand.
 */
#include "statutory/uif_declaration.h"

#include <cmath>

#include <QDir>

#include "data/formdata.h"
#include "output/bank_fields.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/table/dataset.h"
#include "platform/table/table.h"
#include "statutory/fault_list.h"
#include "statutory/returns_dialog.h"
#include "statutory/statutory_settings.h"
#include "statutory/uif_month.h"

namespace statutory::uif {

namespace {

// Accepts ASCII digits alone, without sign, point or space. An empty text passes, which is how
// TEKSGETAL lets an optional field stay empty.
bool onlyDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The wording of a fault decides how serious it is: labels starting with "Verwerp agv" and lines
// starting with "Aborted" match, in any letter case. Rewording such a label changes whether a
// fault rejects the declaration.
bool rejects(const QString& line)
{
    const QString upper = line.toUpper();
    return upper.startsWith(QLatin1String("VERWERP")) || upper.startsWith(QLatin1String("ABORT"));
}

QString text(TDataSet& ds, const char* field) { return ds.FieldByName(QLatin1String(field)).AsString(); }

QDate date(TDataSet& ds, const char* field)
{
    const TField& f = ds.FieldByName(QLatin1String(field));
    return f.IsNull() ? QDate() : f.AsDate();
}

QString amount(TDataSet& ds, const char* field)
{
    return output::AmountToText(ds.FieldByName(QLatin1String(field)).AsCurrency());
}

// A number field of the company as its plain number: no decimals, empty when there is none.
QString plainNumber(TDataSet& ds, const char* field)
{
    const TField& f = ds.FieldByName(QLatin1String(field));
    if (f.IsNull())
        return {};
    const double v = f.AsFloat();
    // A whole 123456 gives "123456". A value such as 12.5 keeps its point, so TEKSGETAL reports it
    // instead of a rounded number slipping through.
    return v == std::floor(v) ? QString::number(v, 'f', 0) : QString::number(v, 'g', 15);
}

// The identity number's digits; one without any digit names nobody and stays empty.
QString identity(int width, const QString& id)
{
    const QString padded = output::DigitsZeroPadded(width, id);
    // Looks at the original text, not the padded one. isDigit() also accepts digits of other
    // scripts, hence the limit to ASCII.
    for (const QChar c : id)
        if (c.isDigit() && c.unicode() < 128)
            return padded;
    return {};
}

} // namespace

void FieldWriter::fault(const QString& line)
{
    if (rejects(line))
        DeclarationRejected = true;
    faults << line;
}

// A mandatory value is trimmed before the test, so spaces alone count as empty; an optional one
// keeps its spaces. An empty value comes out without quotes, and a missing mandatory one is
// reported while the record goes on. The number in the fault line is the parameter, not the member
// `number`.
QString FieldWriter::TEKSSTRING(int width, int employeeNo, const QString& label, const QString& value, bool mandatory)
{
    QString v = value;
    if (mandatory) {
        v = v.trimmed();
        if (v.isEmpty())
            fault(label +
                  (eng ? QStringLiteral(" - Required field is empty or starts with a space")
                       : QStringLiteral(" - Verpligte veld is leeg of begin met 'n spasie")) +
                  QLatin1Char('/') + who + QLatin1Char('/') + QString::number(employeeNo));
    }
    if (v.isEmpty())
        return {};
    // Quotes delimit the field, so those inside are replaced first. The cut leaves the outer
    // quotes out of the count and raises no fault: at width 4, UICR takes six characters with its
    // quotes.
    v.replace(QLatin1Char('"'), QLatin1Char('\''));
    return QLatin1Char('"') + v.left(width) + QLatin1Char('"');
}

// Checks for empty, then for other characters, then for length. The first two give an empty field;
// an overlong value is reported and cut, so nine digits at width 8 lose the last one.
QString FieldWriter::TEKSGETAL(int width, const QString& label, const QString& value, bool mandatory)
{
    QString v = value;
    if (mandatory) {
        v = v.trimmed();
        if (v.isEmpty()) {
            fault(label +
                  (eng ? QStringLiteral(" - Required field is empty or starts with a space")
                       : QStringLiteral(" - Verpligte veld is leeg of begin met 'n spasie")) +
                  QLatin1Char('/') + who + QLatin1Char('/') + QString::number(number));
            return {};
        }
    }
    if (!onlyDigits(v)) {
        QString line = label + (eng ? QStringLiteral(" - Numeric field that has letters in it")
                                    : QStringLiteral(" - Numeriese veld maar bevat alfa karakters"));
        // In a mandatory field the rejecting word goes in front whatever the label says; in an
        // optional one the label leads and so decides.
        if (mandatory)
            line = (eng ? QStringLiteral("Aborted - ") : QStringLiteral("Verwerp agv alfakarakters - ")) + line +
                   QLatin1Char('/') + who;
        fault(line);
        return {};
    }
    if (v.size() > width) {
        fault(label +
              (eng ? QStringLiteral(" - Value is too long.  Please correct") : QStringLiteral(" - Getal is te lank. Stel reg")) +
              QLatin1Char('/') + who);
        return v.left(width);
    }
    return v;
}

QString accountTypeCode(const QString& type)
{
    QString code;
    // Slides a window of five characters over start positions 0 to 4, so up to four characters may
    // precede the word: "  Savings" matches SAVIN at position 2. The loop does not stop at a hit;
    // a later one replaces it.
    for (int start = 0; start < 5; ++start) {
        const QString five = type.mid(start, 5).toUpper();
        if (five == QLatin1String("LOPEN") || five == QLatin1String("CURRE"))
            code = QStringLiteral("01");
        else if (five == QLatin1String("SPAAR") || five == QLatin1String("SAVIN"))
            code = QStringLiteral("02");
        else if (five == QLatin1String("TRANS"))
            code = QStringLiteral("03");
        else if (five == QLatin1String("VERBA") || five == QLatin1String("BOND "))
            code = QStringLiteral("04");
        else if (five == QLatin1String("AANDE") || five == QLatin1String("SHARE"))
            code = QStringLiteral("06");
    }
    return code;
}

QString declarationDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

// List elements and chained << are evaluated left to right, so fault lines come in field order. An
// empty field still takes its place between separators, which keeps the columns in position.
Declaration declarationRecords(DeclarationFormat format, TDataSet& company, TDataSet& creator, TDataSet& employees,
                               const QString& reportMonth, bool eng)
{
    const bool uif = format == DeclarationFormat::Uif;
    const QString sep = uif ? QStringLiteral(",") : QStringLiteral("|");
    // Starts with an empty name and number 0 for the creator record. A report month such as "Meer
    // as een maand" is not all digits and rejects the declaration there.
    FieldWriter w(eng);
    Declaration out;
    const QString employer = text(company, "WVFNommer");
    const QString email = text(company, "Epos");

    // Creator record.
    out.lines << QStringList{
        w.TEKSSTRING(4, 0, QStringLiteral("Verwerp agv Rekord tipe"), uif ? QStringLiteral("UICR") : QStringLiteral("SSCR"), true),
        w.TEKSSTRING(2, 0, QStringLiteral("Verwerp agv Formaat tipe"), uif ? QStringLiteral("U2") : QStringLiteral("S1"), true),
        w.TEKSSTRING(3, 0, QStringLiteral("Verwerp agv Weergawe nr"), uif ? QStringLiteral("E03") : QStringLiteral("V01"), true),
        output::DigitsZeroPadded(9, employer),
        w.TEKSSTRING(4, 0, QStringLiteral("Verwerp agv Indikator"), text(creator, "Indikator"), true),
        w.TEKSSTRING(30, 0, QStringLiteral("Kontakpersoon"), text(creator, "Kontakpersoon"), true),
        w.TEKSSTRING(16, 0, QStringLiteral("Telefoon nommer"), text(creator, "Telefoon"), true),
        w.TEKSSTRING(50, 0, QStringLiteral("Epos adres"), email, false),
        w.TEKSGETAL(6, QStringLiteral("Verwerp agv Betaalmaand"), reportMonth, true),
    }.join(sep);

    for (employees.First(); !employees.Eof(); employees.Next()) {
        if (text(employees, "WVF") != Registered)
            continue;
        // Counted before the checks, so an employee with faults is included; the employer record
        // after the loop carries the total.
        ++out.count;
        const int no = employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // Set before the first field is written, because the fault lines take the employee from
        // here.
        w.who = text(employees, "Van & voorletters");
        w.number = no;
        const bool active = text(employees, "Aktief") == QLatin1String("Aktief");
        // The code is the first two characters of the stored text: "04 = Dismissed" gives "04".
        const QString status = text(employees, "Diensstatus").left(2);
        const QString reason = text(employees, "UIFRedekode").left(2);
        const bool contributor = reason == QLatin1String("00");
        QStringList f;
        if (uif) {
            f << w.TEKSSTRING(4, no, QStringLiteral("Verwerp agv Rekord tipe"), QStringLiteral("UIWK"), true)
              << output::DigitsZeroPadded(9, employer) << identity(13, text(employees, "ID nommer"))
              << w.TEKSSTRING(16, no, QStringLiteral("Paspoortnr"), text(employees, "Paspoortno"), false)
              << w.TEKSSTRING(25, no, QStringLiteral("Verwerp agv Rekenaar nommer"), QString::number(no), true)
              << w.TEKSSTRING(120, no, QStringLiteral("Van"), text(employees, "Handelsnaam"), true);
        } else {
            f << w.TEKSSTRING(4, no, QStringLiteral("SSCC"), QStringLiteral("SSCC"), true)
              << w.TEKSSTRING(8, no, QStringLiteral("SS Nommer Employer"), employer, true)
              << w.TEKSSTRING(8, no, QStringLiteral("SS Nommer Employee"), text(employees, "Magneetnr"), true)
              << identity(16, text(employees, "ID nommer"))
              << w.TEKSSTRING(25, no, QStringLiteral("Paspoortnr"), text(employees, "Paspoortno"), false)
              << w.TEKSSTRING(30, no, QStringLiteral("Van"), text(employees, "Handelsnaam"), true);
        }
        // An active employee's termination date is passed as empty and optional; anyone else needs
        // one, or the declaration is rejected. Status 00 is turned into empty so that the
        // mandatory check reports it. Reason 00 marks a contributor and leaves the field empty
        // without a fault, while another reason is mandatory.
        f << w.TEKSSTRING(90, no, QStringLiteral("Eerste twee name"), text(employees, "Volle voorname"), true)
          << w.TEKSGETAL(8, QStringLiteral("Geboortedatum"), declarationDate(date(employees, "Geboortedatum")), true)
          << w.TEKSGETAL(8, QStringLiteral("Datum indiens"), declarationDate(date(employees, "Datum indiens")), true)
          << (active ? w.TEKSGETAL(8, QStringLiteral("Ontslagdatum"), QString(), false)
                     : w.TEKSGETAL(8, QStringLiteral("Verwerp agv Ontslagdatum"),
                                   declarationDate(date(employees, "Datum ontslag")), true))
          << w.TEKSGETAL(2, QStringLiteral("Diensstatus"), status == QLatin1String("00") ? QString() : status, true)
          << w.TEKSGETAL(2, QStringLiteral("UIF Redekode"), contributor ? QString() : reason, !contributor)
          << amount(employees, "BBB") << amount(employees, "BUIF") << amount(employees, "UIF2")
          << w.TEKSGETAL(8, QStringLiteral("Taknommer"), text(employees, "Taknommer"), false)
          << w.TEKSGETAL(16, QStringLiteral("Bank rekeningnommer"), text(employees, "Bankrekeningnr"), false)
          << w.TEKSGETAL(2, QStringLiteral("Tipe rekening"), accountTypeCode(text(employees, "Tipe rekening")), false);
        out.lines << f.join(sep);
    }
    employees.First();

    // Employer record.
    w.who.clear();
    // Without this reset, faults of the employer record would name the last employee.
    w.number = 0;
    out.lines << QStringList{
        w.TEKSSTRING(4, 0, QStringLiteral("Verwerp agv Rekord tipe"), uif ? QStringLiteral("UIEM") : QStringLiteral("SSCM"), true),
        uif ? output::DigitsZeroPadded(9, employer) : w.TEKSSTRING(8, 0, QStringLiteral("SS Nommer Employer"), employer, true),
        w.TEKSGETAL(10, QStringLiteral("LBS nommer"), plainNumber(company, "LBSnommer"), false),
        amount(company, "TBBB"),
        amount(company, "TBUIF"),
        amount(company, "TUIF2"),
        w.TEKSGETAL(15, QStringLiteral("Aantal werknemers"), QString::number(out.count), true),
        w.TEKSSTRING(50, 0, QStringLiteral("Epos adres"), email, false),
    }.join(sep);

    out.faults = w.faults;
    out.rejected = w.DeclarationRejected;
    return out;
}

QString declarationCopyName(DeclarationFormat format)
{
    return format == DeclarationFormat::Uif ? QStringLiteral("wvfverslag.csv") : QStringLiteral("SSExcelReport.csv");
}

// A rejection does not stop the build: the files and the count are written all the same, and
// `rejected` tells the caller.
DeclarationFiles buildDeclaration(DeclarationFormat format, TFormdata& d, const QString& payrollFolder,
                                  const QString& suffix, const QString& reportMonth, bool eng)
{
    // Stored before the build starts, so the suffix is kept even when a later step fails.
    TIniFile(processIniPath(payrollFolder)).WriteString(QStringLiteral("WVF TEKSLEER"), QStringLiteral("AGTERVOEGSEL"), suffix);
    TTable& company = d.Tablemagt;
    TTable& creator = d.Table45;
    // The creator table is opened on demand; the company and employee tables are used as they are
    // and must be open already.
    if (!creator.Active())
        creator.Open();
    DeclarationFiles out;
    out.path = uifFilePath(payrollFolder, company.FieldByName(QStringLiteral("WVFNommer")).AsString(), suffix);
    const Declaration records = declarationRecords(format, company, creator, d.Table12, reportMonth, eng);
    const sys::Encoding encoding = format == DeclarationFormat::Uif ? sys::Encoding::Latin1 : sys::Encoding::Cp1252;
    FaultList faults(payrollFolder, eng);
    for (const QString& line : records.faults)
        faults.add(line);
    sys::writeTextFile(out.path, records.lines, encoding);
    faults.finish();
    company.Edit();
    company.FieldByName(QStringLiteral("Aantal")).SetAsInteger(records.count);
    company.Post();
    // The name depends on the format alone, so builds with different suffixes share one copy.
    sys::writeTextFile(QDir(payrollFolder).filePath(declarationCopyName(format)), records.lines, encoding);
    out.rejected = records.rejected;
    out.count = records.count;
    return out;
}

} // namespace statutory::uif
