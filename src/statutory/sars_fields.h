#pragma once
#include <QDate>
#include <QString>

// The fields of the revenue service's files (the reconciliation file, the registration bundles):
// a four-digit code and a value, formatted and checked in one go. Every fault a writer finds is a
// line of the run's fault list; the writers never stop a run.
namespace statutory {

class FaultList;

// The English name of a field, empty for a code not in the dictionary.
QString SarsCodeDescription(const QString& code);
// How many codes the dictionary names.
int sarsCodeCount();

// South African identity number: 13 digits, check digit by the modulus 10 rule on the odd and
// even places. The birth date in the first six digits is not examined.
bool IsValidIdNumber(const QString& idNumber);
// Employer PAYE, SDL or UIF reference: characters 2 to 10 are digits and pass the check with
// character 1 counted as 4 (so "L", "U" or "7" in front give the same answer).
bool IsValidTaxReference(const QString& reference);
// Ten digits whose last passes the modulus 10 (Luhn) test over all ten.
bool passesModulus10(const QString& tenDigits);

// The writers of one file run: their lines go into `faults` (its language decides the texts),
// naming the employee set last for certificate codes.
class SarsFieldWriter
{
  public:
    explicit SarsFieldWriter(FaultList& faults);

    void setEmployee(const QString& name, int number);
    QString employeeName() const { return name; }
    int employeeNumber() const { return number; }

    // Alphanumeric: the code, a comma and the value cut to `width` in double quotes; the code and
    // the comma alone when empty. A comma, double quote or "|" is left out with a line.
    QString VA(int width, const QString& code, const QString& value, bool mandatory);
    // Numeric of at most `width` digits, bare.
    QString VN(int width, const QString& code, const QString& value, bool mandatory);
    // Numeric of exactly `width` digits, bare (a short value is kept as it is, with a line).
    QString VNPresies(int width, const QString& code, const QString& value, bool mandatory);

    // "/" + name + "/" + number for a certificate code (from "3000"), else the employer's.
    QString suffix(const QString& code) const;

    // The identity lines written for every certificate: the birth date against the identity
    // number's first six digits, and the identity number's check digit.
    void checkIdentity(const QString& idNumber, const QDate& birthDate);
    // The reference lines of the employer record: PAYE always, SDL and UIF when filled.
    void checkEmployerReferences(const QString& paye, const QString& sdl, const QString& uif);
    // The income tax number as written in 3100 (ten digits): first digit and modulus 10.
    void checkIncomeTaxNumber(const QString& tenDigits);

    void add(const QString& english, const QString& afrikaans);
    void add(const QString& line);

  private:
    FaultList& faults;
    QString name;
    int number = 0;
};

} // namespace statutory
