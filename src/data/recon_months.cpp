#include "recon_months.h"

#include "platform/table/table.h"

namespace catalogue {

QStringList reconMonthNames()
{
    return {QStringLiteral("March"),     QStringLiteral("April"),   QStringLiteral("May"),
            QStringLiteral("June"),      QStringLiteral("July"),    QStringLiteral("August"),
            QStringLiteral("September"), QStringLiteral("October"), QStringLiteral("November"),
            QStringLiteral("December"),  QStringLiteral("January"), QStringLiteral("February")};
}

void writeReconMonths(TTable& rekon)
{
    for (const QString& m : reconMonthNames()) {
        rekon.Append();
        rekon.FieldByName(QStringLiteral("Month")).SetAsString(m);
        rekon.Post();
    }
}

} // namespace catalogue
