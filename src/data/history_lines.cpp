#include "history_lines.h"

#include "platform/table/dataset.h"

namespace history {

bool isLine(int line)
{
    return line >= FirstLine && line <= LastLine;
}
bool isEarningLine(int line)
{
    return line >= FirstEarningLine && line <= LastEarningLine;
}
bool isDeductionLine(int line)
{
    return line >= FirstDeductionLine && line <= LastDeductionLine;
}

Side lineSide(int line)
{
    return isEarningLine(line) ? Side::Credit : Side::Debit;
}

double rowValue(int line, double debiet, double krediet)
{
    const long double debit = debiet, credit = krediet;
    return double(lineSide(line) == Side::Credit ? credit - debit : debit - credit);
}

double rowValue(TDataSet& row)
{
    return rowValue(row.FieldByName(QStringLiteral("Rekening")).AsInteger(),
                    row.FieldByName(QStringLiteral("Debiet")).AsFloat(),
                    row.FieldByName(QStringLiteral("Krediet")).AsFloat());
}

QString lineDescription(int line)
{
    switch (line) {
    case SdlLine:
        return QStringLiteral("Employer SDL contribution");
    case MedicalContributionLine:
        return QStringLiteral("Employer med contribution");
    case MedicalTaxCreditLine:
        return QStringLiteral("Medical Tax Credit");
    case EtiLine:
        return EtiCalculatedDescription;
    case AdditionalMedicalCreditLine:
        return QStringLiteral("Additional Med Tax Credit");
    default:
        return QString();
    }
}

QString lineCode(int line, double age)
{
    switch (line) {
    case SdlLine:
        return QStringLiteral("4142");
    case MedicalContributionLine:
        return age >= 65 ? QStringLiteral("4493") : QStringLiteral("4474");
    case MedicalTaxCreditLine:
        return QStringLiteral("4116");
    case EtiLine:
        return QStringLiteral("4118");
    case AdditionalMedicalCreditLine:
        return QStringLiteral("4120");
    default:
        return QString();
    }
}

QString storedReference(const QString& mark)
{
    return mark.left(ReferenceWidth);
}

} // namespace history
