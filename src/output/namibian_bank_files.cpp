/*
 * Writes salary payments as fixed-width text files in two formats, EPAC and NAMPAY. Both creators
 * take the same path: ask the user, check the boxes, describe the field widths in a TransferLayout
 * and give write() a function that turns the taken rows into records. write() passes that function
 * to writeTransferFile and reports the totals when a file was made. A refusal or failed check on
 * the way returns false before write() is reached.
 */
#include "namibian_bank_files.h"

#include "data/formdata.h"
#include "data/language.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// An amount field of a record. The cents are turned back into an amount for AmountToCents, so
// 12345 goes in as 123.45, and the result is filled with zeros to the width.
QString money(qint64 cents, int width)
{
    return FillRight(AmountToCents(double(cents) / 100), width, u'0');
}

// Eight digits, year first: 5 March 2024 becomes 20240305.
QString day(const QDate& date)
{
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

// Adds the same reminder about which employees are included to either question, so callers pass
// only their own first sentence.
bool asked(const QString& english, const QString& afrikaans, Dialogs& dialogs)
{
    return dialogs.yesNo(byLanguage(
        english + QStringLiteral(" Only bank transfer employees marked \"paid\" (Betaal) will be included."),
        afrikaans +
            QStringLiteral(" Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" "
                           "is, sal ingesluit word.")));
}

// Stops at the first empty box, so the message appears once however many are empty. A box holding
// only blanks counts as filled.
bool filled(const QStringList& boxes, Dialogs& dialogs)
{
    for (const QString& b : boxes)
        if (b.isEmpty()) {
            dialogs.information(
                byLanguage(DescriptionsNotCompletedEnglish, DescriptionsNotCompletedAfrikaans));
            return false;
        }
    return true;
}

// The file, its totals shown and the closing message.
bool write(TFormdata& d, const TransferLayout& layout, const QString& path, Dialogs& dialogs,
           const ShowTotals& show, const std::function<QStringList(const TransferRows&)>& records)
{
    // No value means that no file was written; the function then ends without the totals or the
    // closing message.
    const std::optional<TransferRows> written = writeTransferFile(d, layout, path, dialogs, records);
    if (!written)
        return false;
    // The totals callback is optional. It gets the number of rows and the amount actually taken
    // into the file.
    if (show)
        show(int(written->rows.size()), AmountToCents(double(written->totalCents) / 100));
    dialogs.information(FileCreated);
    return true;
}

// Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts. A
// sign, an inner blank or an empty text is refused.
bool onlyDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Every EPAC record has to add up to this. The header does with 3 + 4 + 20 + 6 + 2 + 6 + 8 + 101,
// so widening a field means taking the same number from the blanks.
constexpr int EpacLength = 150;
// The batch, contra and trailer records; the batch is 2 + 8 + 30 + 103.
constexpr int NampayLength = 143;
// The credit records, one per employee, are 70 characters longer than the others.
constexpr int NampayCreditLength = 213;

} // namespace

bool createEpacFile(TFormdata& d, const EpacBoxes& b, const QString& payrollFolder, Dialogs& dialogs,
                    const ShowTotals& show)
{
    if (!asked(QStringLiteral("Create a pay file that can be imported by EPAC?."),
               QStringLiteral("Skep 'n teks betaall\u00eaer wat deur EPAC gebruik kan word?."), dialogs))
        return false;
    if (!filled({b.userCode, b.reference, b.fileName}, dialogs))
        return false;
    // A code that is no number would leave an empty file behind.
    const QString code = b.userCode.trimmed();
    // A code of blanks passes filled() but is empty once trimmed, so it is stopped here. With
    // digits only, the conversion below cannot fail: 18 of them fit in a qint64.
    if (!onlyDigits(code)) {
        dialogs.warning(byLanguage(QStringLiteral("No file was written: the User Code \"%1\" is not a whole "
                                                  "number. Please correct it first."),
                                   QStringLiteral("Geen l\u00eaer is geskep nie: die User Code \"%1\" is nie "
                                                  "'n heelgetal nie. Stel eers reg."))
                            .arg(b.userCode));
        return false;
    }
    // Its first digits are kept when there are too many; the number itself could overflow.
    const qint64 userCode = code.left(18).toLongLong();

    // The company's branch is not in the file.
    TransferLayout layout{6, 19, 11, EpacLength};
    layout.companyBranchWidth = -1;
    // Must match the width of the company account in the PAY records; in the same way the 6, 19
    // and 11 of the layout match their branch, account and amount fields.
    layout.companyAccountWidth = 10;
    // Captures by reference, which holds because write() uses the function before this one
    // returns.
    const auto records = [&](const TransferRows& taken) {
        QStringList lines;
        lines << QStringLiteral("HDR") + IntZeroPadded(4, userCode, dialogs) +
                     PadText(20, taken.company.name) + QStringLiteral("000000") + QStringLiteral("03") +
                     QStringLiteral("000000") + day(b.creationDate) + blanks(101);
        // Raised before use, so the first payment is number 1, and after the loop it equals the
        // number of payments.
        qint64 sequence = 0;
        for (const BankRow& r : taken.rows)
            lines << QStringLiteral("PAY") + PadText(30, r.name) + QStringLiteral("03") +
                         IntZeroPadded(6, ++sequence, dialogs) + DigitsZeroPadded(10, taken.company.account) +
                         DigitsZeroPadded(6, r.branch) + DigitsZeroPadded(19, r.account) +
                         QStringLiteral("2") + money(r.cents, 11) + day(b.paymentDate) +
                         PadText(20, b.reference) + QStringLiteral("S") + QStringLiteral("10") +
                         QStringLiteral("0") + PadText(30, QStringLiteral("Custom data"));
        // Closes the file with the count and the total: three payments give 000003, none gives
        // 000000.
        lines << QStringLiteral("ZZZ") + IntZeroPadded(6, sequence, dialogs) + money(taken.totalCents, 11) +
                     blanks(13) + QStringLiteral("03") + QStringLiteral("999999") + blanks(109);
        return lines;
    };
    return write(d, layout, bankFilePath(payrollFolder, b.fileName), dialogs, show, records);
}

bool createNampayFile(TFormdata& d, const CatsBoxes& cats, const NampayBoxes& b, const QString& payrollFolder,
                      Dialogs& dialogs, const ShowTotals& show)
{
    if (!asked(QStringLiteral("Create NAMPAY SSVS pay file?"), QStringLiteral("Skep NAMPAY SSVS l\u00eaer?."),
               dialogs))
        return false;
    if (!filled({cats.batchDescription, cats.employeeReference, cats.companyReference, cats.fileName},
                dialogs))
        return false;

    // The credits are longer than the other records.
    const TransferLayout layout{6, 13, 15, 0};
    // Builds the batch record, a credit per employee, one contra record for the company and the
    // trailer.
    const auto records = [&](const TransferRows& taken) {
        const QString batch =
            QStringLiteral("SB") + day(cats.actionDate) + PadText(30, cats.batchDescription) + blanks(103);
        QStringList credits;
        qint64 sequence = 0;
        for (const BankRow& r : taken.rows)
            credits << QStringLiteral("SD") + QStringLiteral("001") + IntZeroPadded(10, ++sequence, dialogs) +
                           QStringLiteral("C") + DigitsZeroPadded(6, r.branch) +
                           DigitsZeroPadded(13, r.account) + PadText(30, r.name) + blanks(16) +
                           money(r.cents, 15) + QStringLiteral("SB") + PadText(2, b.pispCode) +
                           PadText(6, b.shortName) + PadText(20, cats.employeeReference) + blanks(83) +
                           QStringLiteral("61") + PadText(2, b.trackingPeriod);
        const CompanyBank& c = taken.company;
        // One record for the company's side of all the credits. It carries no amount; the total
        // stands in the trailer.
        const QString contra = QStringLiteral("SC") + QStringLiteral("001") +
                               PadText(30, QStringLiteral("Salaries and Wages")) + QStringLiteral("D") +
                               DigitsZeroPadded(6, c.branch) + DigitsZeroPadded(13, c.account) +
                               PadText(30, cats.companyReference) + PadText(30, c.name) + blanks(28);
        // sequence now holds the number of credits, and the same total is written twice, 15
        // characters each.
        const QString trailer = QStringLiteral("ST") + QStringLiteral("0000001") +
                                IntZeroPadded(7, sequence, dialogs) + QStringLiteral("001") +
                                money(taken.totalCents, 15) + money(taken.totalCents, 15) + blanks(94);
        // The layout carries 0 as its record length because two lengths occur in this file, so
        // each group is checked here against its own.
        requireRecordLength(credits, NampayCreditLength);
        requireRecordLength({batch, contra, trailer}, NampayLength);
        // The order in the file: batch first, then the credits in row order, then contra and
        // trailer.
        return QStringList{batch} + credits + QStringList{contra, trailer};
    };
    return write(d, layout, bankFilePath(payrollFolder, cats.fileName), dialogs, show, records);
}

} // namespace output
