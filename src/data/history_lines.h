#pragma once
#include <QString>

class TDataSet;

// What a row of the payment history (TRSAKSIE.DB) means, for every writer and reader: its line
// (`Rekening`), the side its amount stands on, the codes and descriptions of the employer lines
// and the references the writers mark their rows with.
namespace history {

constexpr int FirstLine = 1;
constexpr int LastLine = 25;
// Earning line k of the paysheet is line k, deduction line j is line 10 + j.
constexpr int FirstEarningLine = 1;
constexpr int LastEarningLine = 10;
constexpr int FirstDeductionLine = 11;
constexpr int LastDeductionLine = 20;
constexpr int SdlLine = 21;                 // the employer's skills levy
constexpr int MedicalContributionLine = 22; // the employer's medical aid contribution
constexpr int MedicalTaxCreditLine = 23;
constexpr int EtiLine = 24; // written by the monthly ETI posting only
constexpr int AdditionalMedicalCreditLine = 25;

bool isLine(int line);
bool isEarningLine(int line);
bool isDeductionLine(int line);

enum class Side { Credit, Debit };
// Earnings stand in Krediet, every other line in Debiet.
Side lineSide(int line);

// The value of a row: Krediet - Debiet for an earning line, Debiet - Krediet for any other, so
// a negative earning and a negative deduction both read as negative.
double rowValue(int line, double debiet, double krediet);
// The same, read from the current row of a dataset with Rekening, Debiet and Krediet.
double rowValue(TDataSet& row);

// The description of lines 21 to 25 (line 24 as the ETI posting writes it); empty for lines 1
// to 20, which take their paysheet line's description.
QString lineDescription(int line);
// The revenue service's source code of lines 21 to 25; line 22 for an employee aged 65 or more
// has a code of its own. Empty for lines 1 to 20, which take their paysheet line's code.
QString lineCode(int line, double age = 0);

inline const QString EtiCalculatedDescription = QStringLiteral("ETI calculated");
inline const QString EtiCorrectionDescription = QStringLiteral("ETI correction");

// The marks of the writers, in Verwysing. The field keeps the first ReferenceWidth characters,
// so a reader compares with storedReference(mark).
constexpr int ReferenceWidth = 10;
inline const QString PostedReference = QStringLiteral("GEGENEREER");
inline const QString EtiReference = QStringLiteral("ETI");
inline const QString EtiCorrectionReference = QStringLiteral("Correction");
inline const QString TaxAdjustedReference = QStringLiteral("BELASTING AANGEPAS");
inline const QString RebuiltReference = QStringLiteral("Generated from posted paysheets");
QString storedReference(const QString& mark);

// The reason of the leave accrual row the posting writes for each paid employee.
inline const QString PostedLeaveReason = QStringLiteral("Normale verlof inkrement");

} // namespace history
