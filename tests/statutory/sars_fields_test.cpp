/*
 * Table-driven tests of the SARS field writers, the number checks and the code dictionary. Each
 * row pairs its inputs with the exact field text, fault lines or verdict, so a reworded message or
 * a changed order of lines fails. Where fault lines are expected, every row gets its own folder,
 * FaultList and SarsFieldWriter, because the list gathers lines while the writer works and is then
 * read back whole. The checks that give a bool are called directly.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "statutory/fault_list.h"
#include "statutory/sars_fields.h"

namespace {

using namespace statutory;

// Picks the method a row calls. The test compares for the first two values and sends whatever is
// left to VNPresies, so a value added here needs its own branch there too.
enum class Writer { VA, VN, VNPresies };

struct WriterCase
{
    // Language of the FaultList. More than the words differ: for a missing 3050 the English line
    // has " / " before "Initials", while the Afrikaans one runs on as "Verpligte veldInitials".
    bool eng;
    Writer writer;
    // "ABCDEFG" at width 5 is cut to "ABCDE" with no line expected, but "12345" at width 4 is cut
    // to "1234" with a too-long line. In the VNPresies rows the width is exact: "202" at 4 is
    // still written, with a too-short line.
    int width;
    const char* code;
    // Spaces matter here. In the mandatory text rows " " and "  AB" count as missing, yet " A B "
    // is kept as it is. In the numeric rows a mandatory " 3 " becomes 3, while an optional " 3" is
    // refused as having letters.
    const char* value;
    bool mandatory;
    // The code, a comma and the value, which is quoted in the text rows only. A refused or missing
    // value still leaves the comma, as in "3601,".
    const char* field;
    // In the order they arise: "," for 2080 expects two lines, because the comma is taken out
    // first and the value is then missing. Lines for codes in the 2000s end in "Company or
    // Employer Information" and the others in the employee, except that the letters line for 2020
    // ends in "Botha J".
    QStringList lines;
};

// The current employee of every case: "Botha J", number 7.
const WriterCase WriterCases[] = {
    {true, Writer::VA, 5, "3050", "AB", false, R"(3050,"AB")", {}},
    {true, Writer::VA, 5, "3050", "ABCDEFG", false, R"(3050,"ABCDE")", {}},
    {true, Writer::VA, 5, "3050", " ", true, "3050,", {"3050 - Mandatory field / Initials/Botha J/7"}},
    {false, Writer::VA, 5, "3050", "  AB", true, "3050,", {"3050 - Verpligte veldInitials/Botha J/7"}},
    {true, Writer::VA, 5, "3050", " ", false, R"(3050," ")", {}},
    {true, Writer::VA, 30, "3030", " A B ", true, R"(3030," A B ")", {}},
    {true, Writer::VA, 90, "2010", "", true, "2010,",
     {"2010 - Mandatory field / Trading name of employer / Besigheid of Boerdery se naam/Company or Employer "
      "Information"}},
    {false, Writer::VA, 30, "2036", "", true, "2036,", {"2036 - Verpligte veld/Company or Employer Information"}},
    {true, Writer::VA, 30, "2036", "", true, "2036,", {"2036 - Mandatory field / /Company or Employer Information"}},
    {true, Writer::VA, 120, "3030", "Smith, \"Jr\" | Sons", true, R"(3030,"Smith Jr  Sons")",
     {"3030 - Comma, double quote or | left out/Employee surname or trading name/Botha J/7"}},
    {false, Writer::VA, 5, "2080", ",", true, "2080,",
     {"2080 - Komma, aanhalingsteken of | weggelaat/Employer Physical Address: Postal Code/Company or Employer "
      "Information",
      "2080 - Verpligte veldEmployer Physical Address: Postal Code/Company or Employer Information"}},

    {true, Writer::VN, 6, "2031", "2023-02", true, "2031,",
     {"2031 - Numeric field that has letters in it/Period of Reconciliation/Company or Employer Information"}},
    {false, Writer::VN, 6, "2031", "2023-02", true, "2031,",
     {"2031 - Numeriese veld maar bevat alfa karakters/Period of Reconciliation/Company or Employer Information"}},
    {true, Writer::VN, 6, "2031", "2023", true, "2031,2023", {}},
    {true, Writer::VN, 2, "7006", " 3 ", true, "7006,3", {}},
    {true, Writer::VN, 2, "4150", " 3", false, "4150,",
     {"4150 - Numeric field that has letters in it/Reason code for IT3(a)/Botha J/7"}},
    {true, Writer::VN, 15, "3601", "1234.50", false, "3601,",
     {"3601 - Numeric field that has letters in it/Income received/Botha J/7"}},
    {true, Writer::VN, 4, "3240", "12345", true, "3240,1234",
     {"3240 - Value is too long.  Please correct/Employee Bank Account Type/Botha J/7"}},
    {false, Writer::VN, 4, "3240", "12345", true, "3240,1234",
     {"3240 - Getal is te lank. Stel reg/Employee Bank Account Type/Botha J/7"}},
    {true, Writer::VN, 8, "3170", "  ", true, "3170,", {"3170 - Mandatory field / Date Employed From/Botha J/7"}},
    {false, Writer::VN, 8, "3170", "", true, "3170,", {"3170 - Verpligte veld / Date Employed From/Botha J/7"}},
    {true, Writer::VN, 2, "4150", "", false, "4150,", {}},

    {true, Writer::VNPresies, 4, "2030", "202", true, "2030,202",
     {"2030 - Value is too short.  Please correct/Transaction Year/Company or Employer Information"}},
    {false, Writer::VNPresies, 4, "2030", "202", true, "2030,202",
     {"2030 - Getal is te kort. Stel reg/Transaction Year/Company or Employer Information"}},
    {true, Writer::VNPresies, 4, "2080", "", true, "2080,",
     {"2080 - Mandatory field / Employer Physical Address: Postal Code/Company or Employer Information",
      "2080 - Value is too short.  Please correct/Employer Physical Address: Postal Code/Company or Employer "
      "Information"}},
    {false, Writer::VNPresies, 4, "2080", "", true, "2080,",
     {"2080 - Verpligte veldEmployer Physical Address: Postal Code/Company or Employer Information",
      "2080 - Getal is te kort. Stel reg/Employer Physical Address: Postal Code/Company or Employer Information"}},
    {true, Writer::VNPresies, 10, "2020", "72307678A1", true, "2020,",
     {"2020 - Numeric field that has letters in it/Botha J",
      "2020 - Value is too short.  Please correct/The reference number of the employer/Company or Employer "
      "Information"}},
    {false, Writer::VNPresies, 13, "3060", "75033050440891", false, "3060,7503305044089",
     {"3060 - Getal is te lank./Identity number/Botha J"}},
    {true, Writer::VNPresies, 13, "3060", "75033050440891", false, "3060,7503305044089",
     {"3060 - Value is too long./Identity number/Botha J"}},
    {true, Writer::VNPresies, 8, "3080", "19750330", true, "3080,19750330", {}},
};

TEST(SarsFieldWriters, EachWriterGivesItsFieldAndItsLinesInBothLanguages)
{
    for (const WriterCase& c : WriterCases) {
        SCOPED_TRACE(std::string(c.code) + " [" + c.value + "] " + (c.eng ? "EN" : "AF"));
        // A new folder for each row keeps its lines apart from those of other rows. Declared
        // before the list, it is destroyed after it.
        QTemporaryDir dir;
        FaultList faults(dir.path(), c.eng);
        SarsFieldWriter w(faults);
        w.setEmployee("Botha J", 7);
        const QString got = c.writer == Writer::VA   ? w.VA(c.width, c.code, c.value, c.mandatory)
                            : c.writer == Writer::VN ? w.VN(c.width, c.code, c.value, c.mandatory)
                                                     : w.VNPresies(c.width, c.code, c.value, c.mandatory);
        EXPECT_EQ(got, QString(c.field));
        EXPECT_EQ(faults.lines(), c.lines);
        faults.finish();
    }
}

TEST(SarsNumberChecks, IdentityNumbers)
{
    // The valid numbers pass a modulus 10 sum, taken from the right with every second digit
    // doubled and the digits of a product added. 7503305044089 gives 9+7+0+8+4+0+5+0+3+6+0+1+7 =
    // 50, a multiple of ten; with 8 in front it gives 51 and fails.
    const std::pair<const char*, bool> cases[] = {
        {"7503305044089", true},  {"8503305044089", false}, {"8002305009084", true}, // 30 February: no date check
        {"0003305044087", true},  {"750330504408", false},  {"75033050440890", false},
        {"750330504408A", false}, {"", false},              {" 503305044089", false},
    };
    for (const auto& [id, valid] : cases)
        EXPECT_EQ(IsValidIdNumber(id), valid) << id;
}

TEST(SarsNumberChecks, EmployerReferencesWhateverTheirFirstCharacter)
{
    // The digits 230767891 pass behind 7, L, U, X and 0 alike, so the first character doesn't sway
    // the result. Text after the tenth character is ignored, but nine characters are too few.
    const std::pair<const char*, bool> cases[] = {
        {"7230767891", true},      {"7230767892", false}, {"L230767891", true}, {"U230767891", true},
        {"X230767891", true},      {"0230767891", true},  {"L230767892", false}, {"723076789", false},
        {"7230767891TAIL", true},  {"72307678A1", false}, {"", false},
    };
    for (const auto& [reference, valid] : cases)
        EXPECT_EQ(IsValidTaxReference(reference), valid) << reference;
}

TEST(SarsNumberChecks, IncomeTaxNumbersByModulus10)
{
    // Here the first digit counts as well. From the right, 0001339050 gives 0+1+0+9+3+6+1+0+0+0 =
    // 20 and passes; ending in 1 it gives 21 and fails.
    const std::pair<const char*, bool> cases[] = {
        {"0001339050", true}, {"0001339051", false}, {"000133905", false}, {"000133905A", false},
    };
    for (const auto& [number, valid] : cases)
        EXPECT_EQ(passesModulus10(number), valid) << number;
}

// The three references of one employer. An empty sdl or uif brings no line, while an empty paye is
// reported as invalid.
struct LineCase
{
    const char* paye;
    const char* sdl;
    const char* uif;
    QStringList lines;
};

TEST(SarsNumberChecks, TheEmployerReferenceLines)
{
    // One reference can break two rules: L230767892 fails its number check and also differs from
    // the PAYE reference in its last nine digits. As uif, 7230767891 is faulted for its first
    // character alone. With an income tax number as paye no line about the last nine digits is
    // expected, though U230767891 doesn't end in 001339050.
    const LineCase cases[] = {
        {"7230767891", "L230767891", "U230767891", {}},
        {"7230767891", "", "", {}},
        {"", "", "", {"2020 - PAYE REFERENCE NUMBER OF EMPLOYER IS INVALID"}},
        {"7230767892", "", "", {"2020 - PAYE REFERENCE NUMBER OF EMPLOYER IS INVALID"}},
        // An income tax number as the reference: modulus 10 over all ten digits.
        {"0001339050", "", "", {}},
        {"0001339051", "", "", {"2020 - PAYE REFERENCE NUMBER OF EMPLOYER IS INVALID"}},
        {"7230767891", "L230767892", "",
         {"2022 - SDL REFERENCE NUMBER OF EMPLOYER IS INVALID",
          "2022 - SDL reference number of employer must end in the last nine digits of the PAYE reference number"}},
        {"7230767891", "", "7230767891", {"2024 - UIF reference number of employer must begin with U"}},
        {"0001339050", "L123", "U230767891",
         {"2022 - SDL REFERENCE NUMBER OF EMPLOYER IS INVALID"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.paye) + " " + c.sdl + " " + c.uif);
        QTemporaryDir dir;
        FaultList faults(dir.path(), true);
        SarsFieldWriter w(faults);
        w.checkEmployerReferences(c.paye, c.sdl, c.uif);
        EXPECT_EQ(faults.lines(), c.lines);
        faults.finish();
    }
    // "230767891" is one character short and lacks its L, so two lines are due, the first of them
    // in English even in an Afrikaans list. Its nine digits agree with the PAYE reference, so no
    // third line follows.
    QTemporaryDir dir;
    FaultList af(dir.path(), false);
    SarsFieldWriter w(af);
    w.checkEmployerReferences("7230767891", "230767891", "");
    EXPECT_EQ(af.lines(), QStringList({"2022 - SDL REFERENCE NUMBER OF EMPLOYER IS INVALID",
                                       "2022 - SDL-verwysingsnommer van werkgewer moet met L begin"}));
    af.finish();
}

TEST(SarsNumberChecks, TheIdentityLinesOfACertificate)
{
    struct Case
    {
        const char* id;
        // Must fit the first six digits of the id: 750330 fits 30 March 1975 but not the 31st. A
        // null date and an empty id don't count as fitting each other.
        QDate born;
        // The date line is expected in Afrikaans although the list is English, and it comes before
        // the line for an invalid number. The two checks are independent: 8503305044089 fits its
        // date and fails only the second.
        QStringList lines;
    };
    const Case cases[] = {
        {"7503305044089", QDate(1975, 3, 30), {}},
        {"7503305044089", QDate(1975, 3, 31), {"IDnommer korrespondeer nie met die geboortedatum nie /Botha J / 7"}},
        {"8503305044089", QDate(1985, 3, 30), {"3060 - IDNo of employee is invalid/Botha J/7"}},
        {"", QDate(1975, 3, 30),
         {"IDnommer korrespondeer nie met die geboortedatum nie /Botha J / 7",
          "3060 - IDNo of employee is invalid/Botha J/7"}},
        {"3406155001080", QDate(1934, 6, 15), {}},
        {"", QDate(),
         {"IDnommer korrespondeer nie met die geboortedatum nie /Botha J / 7",
          "3060 - IDNo of employee is invalid/Botha J/7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QTemporaryDir dir;
        FaultList faults(dir.path(), true);
        SarsFieldWriter w(faults);
        w.setEmployee("Botha J", 7);
        w.checkIdentity(c.id, c.born);
        EXPECT_EQ(faults.lines(), c.lines);
        faults.finish();
    }
}

TEST(SarsNumberChecks, TheIncomeTaxNumberLines)
{
    struct Case
    {
        bool eng;
        const char* number;
        QStringList lines;
    };
    // 5001339050 breaks both rules: 5 may not come first, and doubled it adds 1 to the 20 of
    // 0001339050, giving 21. 4001339052 breaks only the first: its doubled 4 adds 8 and its last
    // digit 2, giving 30.
    const Case cases[] = {
        {true, "0001339050", {}},
        {true, "0001339051", {"3100 - Income tax reference number fails the modulus 10 test/Botha J/7"}},
        {false, "0001339051", {"3100 - Inkomstebelastingnommer slaag nie die modulus 10-toets nie/Botha J/7"}},
        {true, "5001339050",
         {"3100 - Income tax reference number must begin with 0, 1, 2, 3 or 9/Botha J/7",
          "3100 - Income tax reference number fails the modulus 10 test/Botha J/7"}},
        {false, "4001339052",
         {"3100 - Inkomstebelastingnommer moet met 0, 1, 2, 3 of 9 begin/Botha J/7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QTemporaryDir dir;
        FaultList faults(dir.path(), c.eng);
        SarsFieldWriter w(faults);
        w.setEmployee("Botha J", 7);
        w.checkIncomeTaxNumber(c.number);
        EXPECT_EQ(faults.lines(), c.lines);
        faults.finish();
    }
}

TEST(SarsCodeDictionary, EightyFourCodesWithTheirTexts)
{
    // The codes listed below are 84 different ones, so the count and the list belong together: a
    // code added to the dictionary means changing both.
    EXPECT_EQ(sarsCodeCount(), 84);
    const char* held[] = {"2010", "2015", "2020", "2022", "2024", "2025", "2026", "2027", "2028", "2030", "2031", "2035",
                          "2061", "2062", "2063", "2064", "2065", "2066", "2080", "3010", "3015", "3020", "3025", "3030",
                          "3040", "3050", "3060", "3070", "3075", "3080", "3100", "3125", "3135", "3136", "3137", "3138",
                          "3144", "3145", "3146", "3147", "3148", "3149", "3150", "3160", "3170", "3180", "3200", "3210",
                          "3211", "3212", "3213", "3214", "3215", "3216", "3217", "3218", "3221", "3222", "3223", "3229",
                          "3230", "3240", "3241", "3242", "3243", "3244", "3245", "3246", "3601", "3696", "3697", "3698",
                          "4001", "4497", "4101", "4102", "4115", "4141", "4142", "4149", "4150", "6010", "6020", "6030"};
    for (const char* code : held)
        EXPECT_FALSE(SarsCodeDescription(code).isEmpty()) << code;
    // Compared letter for letter, odd spellings included, such as the bare dash that ends 3215.
    // The descriptions also appear inside fault lines, so rewording one changes those lines too.
    const std::pair<const char*, const char*> texts[] = {
        {"2010", "Trading name of employer / Besigheid of Boerdery se naam"},
        {"2035", "Employer Trade Classification"},
        {"2064", "Employer Physical Address: Street / Name of Farm"},
        {"2080", "Employer Physical Address: Postal Code"},
        {"3025", "Year of Assessment"},
        {"3147", "Employee Address Details - Business: Street/Name of Farm"},
        {"3211", "Employee Address Details - Residential: Unit number"},
        {"3215", "Employee Address Details -"},
        {"3217", "Employee Address Details - Residential: Postal Code"},
        {"3218", "Mark here with an ?\"X\" if same as above or complete your Postal Address"},
        {"3229", "Employee Address Details - Postal: Postal Code"},
        {"3246", "Employee Account Holder Relationship"},
        {"4149", "Total Tax, SDL & UIF (employer and employee contribution)"},
        {"4150", "Reason code for IT3(a)"},
        {"6030", "Employer total amount"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(SarsCodeDescription(code), QString(text)) << code;
    // An unknown or empty code gives an empty text. That is why the writer rows for 2036 show
    // nothing where a description would stand.
    for (const char* code : {"2036", "3190", "4116", "7002", "9999", ""})
        EXPECT_TRUE(SarsCodeDescription(code).isEmpty()) << code;
}

} // namespace
