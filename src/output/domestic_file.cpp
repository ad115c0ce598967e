/*
 * Builds a fixed-column payment text from the boxes and the payroll's bank rows: a header, a line
 * per row and a closing line with count and total. createDomesticFile asks and checks first, then
 * passes the line builders to writeTransferFile as a callback, which receives the rows it needs.
 * The closing line and the figures shown to the user both come from that one TransferRows, so they
 * agree.
 */
#include "domestic_file.h"

#include "data/formdata.h"
#include "data/language.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

constexpr int BranchWidth = 6;
constexpr int AccountWidth = 19;
constexpr int AmountWidth = 11;
constexpr int TotalWidth = 13;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// AmountToCents takes an amount, not cents, so 123456 goes in as 1234.56. The filler is the digit
// 0, so a short amount still fills its column.
QString cents(qint64 c, int width)
{
    return FillRight(AmountToCents(double(c) / 100), width, u'0');
}

// The fixed parts add up to 92 characters, and a four-letter test/live choice brings the line to
// 96. That choice stands last, so leaving it empty shifts no other column.
QString header(const DomesticBoxes& b, const CompanyBank& c)
{
    const QDate& day = b.actionDate;
    return QStringLiteral("*") + leading(4, b.companyCode) + PadText(40, c.name) +
           QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day()) + QStringLiteral("Y") +
           blanks(8) + PadText(15, b.companyReference) + QStringLiteral("+") + leading(2, b.entryClass) +
           QStringLiteral("0") + blanks(9) + leading(2, b.batchNumber) + codePageText(b.testOrLive);
}

// The parts before the RTGS indicator add up to 95 characters, so one character there completes
// the 96. Changing a width here moves each column after it.
QString detail(const DomesticBoxes& b, const BankRow& r)
{
    return leading(1, b.paymentMethod) + leading(4, b.companyCode) + DigitsZeroPadded(BranchWidth, r.branch) +
           DigitsZeroPadded(7, QString::number(r.number)) + DigitsZeroPadded(AccountWidth, r.account) +
           QStringLiteral(" ") + leading(1, b.accountType) + cents(r.cents, AmountWidth) + PadText(20, r.name) +
           blanks(10) + PadText(15, b.employeeReference) + codePageText(b.rtgs);
}

// Comes to 1+4+1+30+13+14+7+26 = 96 characters with a four-character company code.
QString trailer(const DomesticBoxes& b, qint64 count, qint64 total, Dialogs& dialogs)
{
    return QStringLiteral("2") + leading(4, b.companyCode) + QStringLiteral("T") + blanks(30) +
           cents(total, TotalWidth) + blanks(14) + IntZeroPadded(7, count, dialogs) + blanks(26);
}

} // namespace

bool createDomesticFile(TFormdata& d, const DomesticBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                        const ShowTotals& show)
{
    if (!dialogs.yesNo(byLanguage(
            QStringLiteral("Create a pay file that can be imported by Business Online Domestic Banking?. Only "
                           "bank transfer employees marked \"paid\" (Betaal) will be included."),
            QStringLiteral("Skep 'n teks betaall\u00eaer wat deur Standard Bank Domestic gebruik kan word?. "
                           "Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal "
                           "ingesluit word."))))
        return false;
    // Tested before the payroll is read, so an empty box ends the job with no file touched.
    if (boxes.batchDescription.isEmpty() || boxes.employeeReference.isEmpty() || boxes.companyReference.isEmpty() ||
        boxes.fileName.isEmpty()) {
        dialogs.information(byLanguage(DescriptionsNotCompletedEnglish, DescriptionsNotCompletedAfrikaans));
        return false;
    }

    // Short boxes make short lines, as the bank has always had them; so no fixed length here.
    TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, 0};
    layout.totalWidth = TotalWidth;
    // The header takes just the company's name; its branch and account appear in none of the three
    // record types.
    layout.companyBranchWidth = -1;
    layout.companyAccountWidth = -1;
    const auto records = [&](const TransferRows& taken) {
        QStringList lines{header(boxes, taken.company)};
        for (const BankRow& r : taken.rows)
            lines << detail(boxes, r);
        lines << trailer(boxes, taken.rows.size(), taken.totalCents, dialogs);
        return lines;
    };
    const std::optional<TransferRows> written =
        writeTransferFile(d, layout, bankFilePath(payrollFolder, boxes.fileName), dialogs, records);
    // An empty result means no file was written, so neither the totals nor the success message may
    // follow.
    if (!written)
        return false;

    if (show)
        show(int(written->rows.size()), AmountToCents(double(written->totalCents) / 100));
    dialogs.information(FileCreated);
    return true;
}

} // namespace output
