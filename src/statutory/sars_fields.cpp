/*
 * Formats coded fields for the revenue service's files and checks the numbers that go into them. A
 * writer method looks up the code's description, repairs or clears a bad value, reports it to the
 * FaultList and still returns a field, so a run goes on to collect its other faults. The check
 * methods return nothing and only report, using the three validators, which share one digit test
 * and mostly one check sum. The employee set last with setEmployee is the shared state: it has to
 * be set before the fields of that employee's certificate are written, or the faults name someone
 * else.
 */
#include "statutory/sars_fields.h"

#include <QHash>

#include "statutory/fault_list.h"

namespace statutory {

namespace {

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Codes are text keys, not numbers.
const QHash<QString, QString>& descriptions()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t = {
            {"2010", "Trading name of employer / Besigheid of Boerdery se naam"},
            {"2015", "TEST or LIVE submission indicator"},
            {"2020", "The reference number of the employer"},
            {"2022", "Skills Development Levy reference number of the Employer"},
            {"2024", "UIF Reference Number"},
            {"2025", "Employer Contact Person"},
            {"2026", "Employer Contact Number"},
            {"2027", "Employer E-mail address"},
            {"2028", "Payroll Software"},
            {"2030", "Transaction Year"},
            {"2031", "Period of Reconciliation"},
            {"2035", "Employer Trade Classification"},
            {"3010", "Certificate Number"},
            {"3015", "Type of Certificate"},
            {"3020", "Nature of Person"},
            {"3025", "Year of Assessment"},
            {"3030", "Employee surname or trading name"},
            {"3040", "First Two Names"},
            {"3050", "Initials"},
            {"3060", "Identity number"},
            {"3070", "Passport number"},
            {"3075", "Country of Issue"},
            {"3080", "Date of birth"},
            {"3100", "Income tax reference number"},
            {"3125", "Employee contact E-mail"},
            {"3135", "Employee Home Tel No"},
            {"3136", "Employee Bus Tel No"},
            {"3137", "Employee Fax No"},
            {"3138", "Employee Cell No"},
            {"3160", "Employee number"},
            {"3170", "Date Employed From"},
            {"3180", "Date Employed To"},
            {"3200", "Pay periods in year of assessment"},
            {"3210", "Pay periods worked"},
            {"3230", "Directive number"},
            {"3215", "Employee Address Details -"},
            {"3218", "Mark here with an ?\"X\" if same as above or complete your Postal Address"},
            {"3601", "Income received"},
            {"3696", "Non-taxable income"},
            {"3697", "Gross retirement funding income"},
            {"3698", "Gross non-retirement funding income"},
            {"4001", "Deductions / Contributions"},
            {"4497", "Total Deductions / Contributions"},
            {"4101", "SITE"},
            {"4102", "PAYE"},
            {"4115", "PAYE on retirement lump sum benefits"},
            {"4141", "Employee & Employer UIF Contribution"},
            {"4142", "Employer SDL Contribution"},
            {"4149", "Total Tax, SDL & UIF (employer and employee contribution)"},
            {"4150", "Reason code for IT3(a)"},
            {"6010", "Employer total number records"},
            {"6020", "Employer total code value"},
            {"6030", "Employer total amount"},
        };
        // Adds codes whose descriptions share a beginning: "2061" becomes "Employer Physical
        // Address: Unit Number". The texts are read as Latin-1, and a code that is already in the
        // table would have its description replaced.
        const auto group = [&t](const char* prefix, std::initializer_list<std::pair<const char*, const char*>> rows) {
            for (const auto& [code, text] : rows)
                t.insert(QString::fromLatin1(code), QString::fromLatin1(prefix) + QString::fromLatin1(text));
        };
        group("Employer Physical Address: ", {{"2061", "Unit Number"},
                                               {"2062", "Complex"},
                                               {"2063", "Street Number"},
                                               {"2064", "Street / Name of Farm"},
                                               {"2065", "Suburb / District"},
                                               {"2066", "City / Town"},
                                               {"2080", "Postal Code"}});
        group("Employee Address Details - Business: ", {{"3144", "Unit Number"},
                                                         {"3145", "Complex"},
                                                         {"3146", "Street Number"},
                                                         {"3147", "Street/Name of Farm"},
                                                         {"3148", "Suburb/District"},
                                                         {"3149", "City/Town"},
                                                         {"3150", "Postal Code"}});
        group("Employee Address Details - Residential: ", {{"3211", "Unit number"},
                                                            {"3212", "Complex"},
                                                            {"3213", "Street Number"},
                                                            {"3214", "Street/Name of Farm"},
                                                            {"3216", "City/Town"},
                                                            {"3217", "Postal Code"}});
        group("Employee Address Details - Postal: ",
              {{"3221", "Line 1"}, {"3222", "Line 2"}, {"3223", "Line 3"}, {"3229", "Postal Code"}});
        group("Employee ", {{"3240", "Bank Account Type"},
                            {"3241", "Bank Account Number"},
                            {"3242", "Bank Branch Number"},
                            {"3243", "Bank Name"},
                            {"3244", "Bank Branch Name"},
                            {"3245", "Account Holder Name"},
                            {"3246", "Account Holder Relationship"}});
        return t;
    }();
    return table;
}

// An empty text passes, so callers that need digits also test the length. Only 0 to 9 count, not
// the digits of other scripts, because digit() subtracts '0' and would give a wrong value for
// those.
bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Removes spaces at both ends only; tabs and blanks inside the text stay and later fail the digit
// test. A text of nothing but spaces becomes empty, as the second loop stops where the first one
// ended.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Right only for '0' to '9'; callers run allDigits over the characters first.
int digit(QChar c) { return c.unicode() - '0'; }

// The modulus 10 sum of ten digits, the ones in places 1, 3, 5, 7 and 9 doubled.
bool tenDigitCheck(int first, const QString& s)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        // The first digit comes from the caller and s[0] is not read here, which lets a reference
        // begin with a letter.
        int d = i == 0 ? first : digit(s[i]);
        if (i % 2 == 0) {
            d *= 2;
            // A doubled digit of 10 or more counts as the sum of its own digits: 8 gives 16, which
            // counts as 7.
            if (d > 9)
                d = d / 10 + d % 10;
        }
        sum += d;
    }
    // The check digit brings the sum up to the next ten. With a first digit of 4 and eight zeros
    // after it the sum is 8, so the check digit must be 2. A sum ending in 0 is a case of its own,
    // because 10 - 0 is not a single digit.
    const int last = sum % 10;
    const int check = digit(s[9]);
    return last == 0 ? check == 0 : check == 10 - last;
}

} // namespace

// An unknown code gives an empty text, so a fault line about it lacks the description but is still
// written.
QString SarsCodeDescription(const QString& code) { return descriptions().value(code); }

int sarsCodeCount() { return int(descriptions().size()); }

// Adds the digits in places 1, 3, 5, 7, 9 and 11, then joins those in the even places into one
// number, doubles it and adds the digits of the result. Odd places adding to 13 and even places
// 011098 give 22196, whose digits add to 20; the total of 33 asks for check digit 7.
bool IsValidIdNumber(const QString& id)
{
    if (id.size() != 13 || !allDigits(id))
        return false;
    int a = 0;
    QString evens;
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0)
            a += digit(id[i]);
        else
            evens += id[i];
    }
    // The six even digits are doubled as one number, at most 1999998, so nothing overflows.
    // Leading zeros vanish in the conversion, which does not change the digit sum.
    const QString doubled = QString::number(evens.toLongLong() * 2);
    int b = 0;
    for (const QChar c : doubled)
        b += digit(c);
    const int z = (a + b) % 10;
    const int check = digit(id[12]);
    return z == 0 ? check == 0 : check == 10 - z;
}

// The length test comes first because the check reads up to the tenth character. Character 1 may
// be anything and characters after the tenth are not looked at.
bool IsValidTaxReference(const QString& reference)
{
    if (reference.size() < 10 || !allDigits(reference.mid(1, 9)))
        return false;
    return tenDigitCheck(4, reference);
}

// Here the first digit counts with its own value and the length must be exactly ten, unlike in
// IsValidTaxReference.
bool passesModulus10(const QString& s)
{
    if (s.size() != 10 || !allDigits(s))
        return false;
    return tenDigitCheck(digit(s[0]), s);
}

// Only a reference to the list is kept, so the list must outlive the writer.
SarsFieldWriter::SarsFieldWriter(FaultList& faults) : faults(faults) {}

// The name and number stay in force until the next call; before the first call the name is empty
// and the number 0.
void SarsFieldWriter::setEmployee(const QString& n, int no)
{
    name = n;
    number = no;
}

void SarsFieldWriter::add(const QString& english, const QString& afrikaans) { faults.add(english, afrikaans); }

void SarsFieldWriter::add(const QString& line) { faults.add(line); }

// The comparison is between texts, which orders four-digit codes as numbers would: "2035" gets the
// employer's ending, "3010" the employee's.
QString SarsFieldWriter::suffix(const QString& code) const
{
    if (code >= QLatin1String("3000"))
        return QLatin1Char('/') + name + QLatin1Char('/') + QString::number(number);
    return QStringLiteral("/Company or Employer Information");
}

// The order of the steps matters: separators go first, so that a value made only of them counts as
// missing, and the cut to `width` comes last, so that removed characters take no room. With width
// 4, A,B|CDE becomes ABCDE and is written as "ABCD" in quotes. The cut itself adds no fault line.
QString SarsFieldWriter::VA(int width, const QString& code, const QString& value, bool mandatory)
{
    const QString description = SarsCodeDescription(code);
    QString v = value;
    // The revenue service refuses these inside a value: they separate its fields.
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('|'))) {
        v.remove(QLatin1Char(',')).remove(QLatin1Char('"')).remove(QLatin1Char('|'));
        add(code + QStringLiteral(" - Comma, double quote or | left out/") + description + suffix(code),
            code + QStringLiteral(" - Komma, aanhalingsteken of | weggelaat/") + description + suffix(code));
    }
    // A mandatory value counts as missing when it is empty, a single blank, or begins with two
    // blanks, whatever follows them. It is then cleared, so that the bare code and comma are
    // written. An optional value skips this test and keeps its blanks.
    if (mandatory && (v.isEmpty() || v == QLatin1String(" ") || v.startsWith(QLatin1String("  ")))) {
        add(code + QStringLiteral(" - Mandatory field / ") + description + suffix(code),
            code + QStringLiteral(" - Verpligte veld") + description + suffix(code));
        v.clear();
    }
    if (v.isEmpty())
        return code + QLatin1Char(',');
    return code + QStringLiteral(",\"") + v.left(width) + QLatin1Char('"');
}

// Only a mandatory value is trimmed; an optional one with a blank in it fails the digit test and
// is cleared. An optional empty value passes without a fault line and gives the code and comma
// alone.
QString SarsFieldWriter::VN(int width, const QString& code, const QString& value, bool mandatory)
{
    const QString description = SarsCodeDescription(code);
    QString v = value;
    if (mandatory) {
        v = trimBlanks(v);
        if (v.isEmpty())
            add(code + QStringLiteral(" - Mandatory field / ") + description + suffix(code),
                code + QStringLiteral(" - Verpligte veld / ") + description + suffix(code));
    }
    if (!allDigits(v)) {
        add(code + QStringLiteral(" - Numeric field that has letters in it/") + description + suffix(code),
            code + QStringLiteral(" - Numeriese veld maar bevat alfa karakters/") + description + suffix(code));
        v.clear();
    }
    // A value with letters has been cleared by now and cannot be reported as too long as well. The
    // leading digits are kept: with width 4, 12345 is reported and written as 1234.
    if (v.size() > width) {
        add(code + QStringLiteral(" - Value is too long.  Please correct/") + description + suffix(code),
            code + QStringLiteral(" - Getal is te lank. Stel reg/") + description + suffix(code));
        v = v.left(width);
    }
    return code + QLatin1Char(',') + v;
}

// Takes the same steps as VN and adds a lower limit on the length. Nothing is padded, so the field
// can come out shorter than `width`, but never longer.
QString SarsFieldWriter::VNPresies(int width, const QString& code, const QString& value, bool mandatory)
{
    const QString description = SarsCodeDescription(code);
    QString v = value;
    if (mandatory) {
        v = trimBlanks(v);
        if (v.isEmpty())
            add(code + QStringLiteral(" - Mandatory field / ") + description + suffix(code),
                code + QStringLiteral(" - Verpligte veld") + description + suffix(code));
    }
    if (!allDigits(v)) {
        add(code + QStringLiteral(" - Numeric field that has letters in it/") + name,
            code + QStringLiteral(" - Numeriese veld maar bevat alfa karakters/") + name);
        v.clear();
    }
    if (v.size() > width) {
        add(code + QStringLiteral(" - Value is too long./") + description + QLatin1Char('/') + name,
            code + QStringLiteral(" - Getal is te lank./") + description + QLatin1Char('/') + name);
        v = v.left(width);
    }
    // Tests what is left after the steps above. An empty value is short too, so a missing
    // mandatory value or one cleared for its letters gets a second line here, and an empty
    // optional value gets this one. A value cut to `width` just now has the exact length and
    // passes.
    if (v.size() < width)
        add(code + QStringLiteral(" - Value is too short.  Please correct/") + description + suffix(code),
            code + QStringLiteral(" - Getal is te kort. Stel reg/") + description + suffix(code));
    return code + QLatin1Char(',') + v;
}

// The two tests are independent, so one identity number can give two lines. A birth date of 5
// March 1980 must match the leading digits 800305; the century plays no part, as only two digits
// of the year are compared.
void SarsFieldWriter::checkIdentity(const QString& idNumber, const QDate& birthDate)
{
    const QString born = birthDate.isValid() ? birthDate.toString(QStringLiteral("yyMMdd")) : QString();
    // Without a birth date nothing corresponds, an empty identity number least of all.
    if (!birthDate.isValid() || born != idNumber.left(6))
        add(QStringLiteral("IDnommer korrespondeer nie met die geboortedatum nie /") + name + QStringLiteral(" / ") +
            QString::number(number));
    if (!IsValidIdNumber(idNumber))
        add(QStringLiteral("3060 - IDNo of employee is invalid/") + name + QLatin1Char('/') + QString::number(number));
}

// Reports each broken rule on a line of its own and returns nothing. The PAYE reference is tested
// even when empty, and its first character picks the test.
void SarsFieldWriter::checkEmployerReferences(const QString& paye, const QString& sdl, const QString& uif)
{
    // A reference beginning 0 to 3 or 9 is an income tax number, checked over all ten digits.
    const QChar first = paye.isEmpty() ? QChar() : paye[0];
    // An empty reference has a null first character and counts as no income tax number;
    // IsValidTaxReference then turns it down for its length, so it is reported as invalid.
    const bool incomeTaxNumber = QStringLiteral("01239").contains(first) && !first.isNull();
    const bool payeValid = incomeTaxNumber ? passesModulus10(paye) : IsValidTaxReference(paye);
    if (!payeValid)
        add(QStringLiteral("2020 - PAYE REFERENCE NUMBER OF EMPLOYER IS INVALID"));

    // One row for each levy, so that both go through the same tests. `value` refers to the
    // caller's text and holds only during this call.
    struct Levy
    {
        const char* code;
        const QString& value;
        QChar letter;
        const char* english;
        const char* afrikaans;
        const char* given;
    };
    const Levy levies[] = {
        {"2022", sdl, QLatin1Char('L'), "SDL", "SDL", "2022 - SDL REFERENCE NUMBER OF EMPLOYER IS INVALID"},
        {"2024", uif, QLatin1Char('U'), "UIF", "WVF", "2024 - UIF REFERENCE NUMBER OF EMPLOYER IS INVALID"},
    };
    for (const Levy& l : levies) {
        // An employer without this levy leaves the reference empty, which is no fault.
        if (l.value.isEmpty())
            continue;
        const QString code = QString::fromLatin1(l.code);
        const QString en = QString::fromLatin1(l.english);
        const QString af = QString::fromLatin1(l.afrikaans);
        if (!IsValidTaxReference(l.value))
            add(QString::fromLatin1(l.given));
        // Tested apart from the check digit, which ignores the first character: a reference that
        // begins with the wrong letter can still pass the test above.
        if (!l.value.startsWith(l.letter))
            add(code + QStringLiteral(" - %1 reference number of employer must begin with %2").arg(en, l.letter),
                code + QStringLiteral(" - %1-verwysingsnommer van werkgewer moet met %2 begin").arg(af, l.letter));
        // Applies only when the PAYE reference begins with 7. The two then share their last nine
        // characters: 7123456789 goes with L123456789 and U123456789. The comparison looks at the
        // ending alone and does not depend on the result of the check digit tests.
        if (paye.startsWith(QLatin1Char('7')) && l.value.right(9) != paye.right(9))
            add(code + QStringLiteral(" - %1 reference number of employer must end in the last nine digits of "
                                      "the PAYE reference number")
                           .arg(en),
                code + QStringLiteral(" - %1-verwysingsnommer van werkgewer moet op die laaste nege syfers van "
                                      "die LBS-verwysingsnommer eindig")
                    .arg(af));
    }
}

// The first digit and the check digit are tested separately, so one number can give two lines; an
// empty one always does. The emptiness test stands first because s[0] may not be read in an empty
// text.
void SarsFieldWriter::checkIncomeTaxNumber(const QString& s)
{
    const QString who = QLatin1Char('/') + name + QLatin1Char('/') + QString::number(number);
    if (s.isEmpty() || !QStringLiteral("01239").contains(s[0]))
        add(QStringLiteral("3100 - Income tax reference number must begin with 0, 1, 2, 3 or 9") + who,
            QStringLiteral("3100 - Inkomstebelastingnommer moet met 0, 1, 2, 3 of 9 begin") + who);
    // This also reports a wrong length or a character that is not a digit, since passesModulus10
    // turns both down.
    if (!passesModulus10(s))
        add(QStringLiteral("3100 - Income tax reference number fails the modulus 10 test") + who,
            QStringLiteral("3100 - Inkomstebelastingnommer slaag nie die modulus 10-toets nie") + who);
}

} // namespace statutory
