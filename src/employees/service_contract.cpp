/*
 * Turns contract data into the texts, the values table and the laid-out pages of a printed
 * contract. The small functions work out values for the table that createContractValues opens;
 * serviceContractReport then finds those values by field name, so a field renamed in one place
 * must be renamed in the other. The pages are built from the top down: a title band that grows
 * with a running y, a band repeated for each paragraph row, and a closing band of signature lines.
 */
#include "service_contract.h"

#include "platform/report/report.h"
#include "platform/table/client_dataset.h"

namespace employees {

// Blank is judged on the trimmed text, but the number is printed as given, with any spaces around
// it. The identity number wins when both are filled.
QString contractIdentityText(const QString& idNumber, const QString& passport)
{
    if (!idNumber.trimmed().isEmpty())
        return QStringLiteral("Identity Number : ") + idNumber;
    if (!passport.trimmed().isEmpty())
        return QStringLiteral("Passport Number : ") + passport;
    return QStringLiteral("No Identity/Passport Number");
}

QString contractStartText(const QString& day, const QString& month, const QString& year)
{
    return QStringLiteral("Commencing on the ") + day + QStringLiteral(" day of ") + month +
           QStringLiteral(" in the year ") + year + QLatin1Char('.');
}

// Not rounded here; the report's format does that for display only. 45 hours at 20.50 give 922.5.
double contractPayment(double hours, double hourlyTariff) { return hours * hourlyTariff; }

void createContractValues(TClientDataSet& values)
{
    // The definitions must be in place before CreateDataSet, which builds the fields from them.
    // The fixed words of the start text take 40 of the 200 characters, which leaves 160 for day,
    // month and year together.
    values.FieldDefs = {{QStringLiteral("WatInLabelPrint"), TFieldType::String, 200},
                        // Room for "Identity Number : " and a passport number of 20.
                        {QStringLiteral("IDLabel"), TFieldType::String, 40},
                        {QStringLiteral("Label11"), TFieldType::Float}};
    values.CreateDataSet();
}

rpt::Document serviceContractReport(TDataSet& company, TDataSet& employee, TDataSet& values, const QString& duty,
                                    TDataSet& paragraphs)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = QStringLiteral("SERVICE CONTRACT");
    const double width = report.page.printableWidth();
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const double line = 6;

    // The height is not known yet; it is set from y once the last line of the band is placed.
    rpt::Band& head = report.addReportTitle(0);
    double y = 0;
    // Works on y by reference: each call prints at the current y and moves it down one line, so
    // the order of the calls is the order on the page.
    auto centredText = [&](const QString& text, bool bold = false) {
        head.addText(QRectF(0, y, width, 5), text).setAlignment(centred).setBold(bold);
        y += line;
    };
    auto field = [&](TDataSet& ds, const char* name, bool isCentred = false) {
        head.addField(QRectF(0, y, width, 5), ds, QLatin1String(name)).setAlignment(isCentred ? centred : Qt::AlignLeft | Qt::AlignTop);
        y += line;
    };
    centredText(QStringLiteral("SERVICE CONTRACT"), true);
    centredText(QStringLiteral("AGREEMENT ENTERED INTO BETWEEN"), true);
    y += 4;
    field(company, "FirmaNaam");
    centredText(QStringLiteral("(hereinafter referred to as the employer)"));
    field(company, "Adreslyn1");
    field(company, "Adreslyn2");
    y += 4;
    centredText(QStringLiteral("AND"), true);
    y += 4;
    field(employee, "Van & voorletters");
    centredText(QStringLiteral("(hereinafter referred to as the employee)"));
    field(employee, "Posadreslyn1");
    field(employee, "Posadreslyn2");
    y += 4;
    field(values, "IDLabel", true);
    field(values, "WatInLabelPrint", true);
    y += 4;
    head.addText(QRectF(0, y, width, 5),
                 QStringLiteral(" The employee agrees to accept the payment and advantages as stated in the following "
                                "paragraph:"));
    y += line + 2;
    // A label 47 wide with its value beside it, on the same running y as the lines above.
    auto row = [&](const QString& label, TDataSet& ds, const char* name, const QString& format = QString()) {
        head.addText(QRectF(0, y, 47, 5), label);
        head.addField(QRectF(47, y, width - 47, 5), ds, QLatin1String(name), format);
        y += line;
    };
    row(QStringLiteral(" Work period:"), company, "BetaalPeriode");
    row(QStringLiteral(" Payment per work period:"), values, "Label11", QStringLiteral("%2.2m"));
    row(QStringLiteral(" Method of payment:"), employee, "Betaalmetode");
    row(QStringLiteral(" Days leave per period:"), employee, "Verlofinkrement");
    y += 4;
    centredText(QStringLiteral("TASKS AND RESPONSIBILITIES"), true);
    centredText(duty);
    // y is now the top of the next free line. With the lines as they stand it is 146, so the band
    // becomes 150 high; an added line enlarges the band by itself.
    head.height = y + 4;

    // One band for each row of paragraphs: number and heading on the first line, the memo from 6
    // down.
    rpt::Band& paragraph = report.addMasterData(&paragraphs, 12);
    paragraph.addField(QRectF(0, 0, 13, 5), QStringLiteral("No")).setAlignment(centred).setBold();
    paragraph.addField(QRectF(13, 0, width - 13, 5), QStringLiteral("Afdeling")).setBold();
    paragraph.addMemo(QRectF(0, 6, width, 5), paragraphs, QStringLiteral("Paragraaf"));
    // Lets a paragraph that does not fit on the rest of a page go on over the next one.
    paragraph.allowSplit = true;

    // The signatures follow the paragraphs.
    rpt::Band& signatures = report.addSummary(70);
    auto signature = [&](double x, double top, const QString& who) {
        signatures.addLine(QPointF(x, top), QPointF(x + 60, top), 0.3);
        signatures.addText(QRectF(x, top + 1, 60, 5), who);
    };
    signature(0, 15, QStringLiteral("Employer"));
    signature(width - 60, 15, QStringLiteral("Employee"));
    signature(0, 35, QStringLiteral("Witness 1"));
    signature(width - 60, 35, QStringLiteral("Witness 2"));
    signature(0, 55, QStringLiteral("Date"));
    return report.layout();
}

} // namespace employees
