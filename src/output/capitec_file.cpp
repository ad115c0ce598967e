/*
 * Builds one payroll's payment file as fixed-width records and handles the questions and messages
 * around it. createCapitecFile asks, tests the boxes, then gives writeTransferFile a layout and a
 * callback; the callback receives the rows taken and returns the lines. It keeps a running
 * sequence number and a sum of account numbers, so the lines have to be built in file order:
 * header, credits, contra, trailer. The record builders and the layout share the width constants,
 * which keeps a field and the limit it is checked against in step.
 */
#include "capitec_file.h"

#include "data/formdata.h"
#include "data/language.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

constexpr int BranchWidth = 6;
constexpr int AccountWidth = 13;
constexpr int CompanyAccountWidth = 11;
constexpr int AmountWidth = 11;
// The pieces of every record add up to this, so widening one field means taking as many characters
// from a filler.
constexpr int RecordLength = 231;
const QString Acb = QStringLiteral("ACB   ");
const QString User = QStringLiteral("470010");

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Goes back to rands because AmountToCents takes rands: 123450 becomes 1234.5, then "123450", then
// "00000123450" at width 11.
QString cents(qint64 c, int width)
{
    return FillRight(AmountToCents(double(c) / 100), width, u'0');
}

// The century is dropped: 7 March 2025 gives "250307".
QString yymmdd(const QDate& day)
{
    return QString::asprintf("%02d%02d%02d", day.year() % 100, day.month(), day.day());
}

QString header(const CapitecBoxes& b, qint64 cycle, Dialogs& dialogs)
{
    const QDate day = b.sendDate.date();
    const QTime time = b.sendDate.time();
    return Acb + QStringLiteral("01") + QStringLiteral("9610") + IntZeroPadded(6, cycle, dialogs) +
           QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day()) +
           QString::asprintf("%02d%02d%02d", time.hour(), time.minute(), time.second()) + QStringLiteral("00") +
           blanks(196) + QStringLiteral("0");
}

// DigitsZeroPadded skips blanks and hyphens, so "12-345 678" gives "0000012345678" at 13. It would
// also cut surplus digits silently, which is why the layout's check has to come before this.
QString credit(const CapitecBoxes& b, const CompanyBank& c, const BankRow& r, int sequence, Dialogs& dialogs)
{
    return Acb + QStringLiteral("10") + User + DigitsZeroPadded(CompanyAccountWidth, c.account) +
           QStringLiteral("9610") + IntZeroPadded(6, sequence, dialogs) + DigitsZeroPadded(BranchWidth, r.branch) +
           DigitsZeroPadded(AccountWidth, r.account) + capitecAccountType(r.accountType) +
           cents(r.cents, AmountWidth) + yymmdd(b.actionDate) + QStringLiteral("61") + QStringLiteral("0") +
           QStringLiteral("000") + QStringLiteral("CAPITEC   ") + PadText(20, b.description.toUpper()) +
           PadText(30, r.name) + blanks(36) + QStringLiteral("21") + QString(42, QLatin1Char('0')) + blanks(12) +
           QStringLiteral("0");
}

// User fills the six places where a credit has its branch code. The company's account stands here
// twice, in 11 and in 13 digits.
QString contra(const CapitecBoxes& b, const CompanyBank& c, qint64 total, int sequence, Dialogs& dialogs)
{
    return Acb + QStringLiteral("50") + User + DigitsZeroPadded(CompanyAccountWidth, c.account) +
           QStringLiteral("9610") + IntZeroPadded(6, sequence, dialogs) + User +
           DigitsZeroPadded(AccountWidth, c.account) + QStringLiteral("1") + cents(total, AmountWidth) +
           yymmdd(b.actionDate) + QStringLiteral("10") + QStringLiteral("0") + QStringLiteral("000") +
           PadText(30, b.employerReference.toUpper()) + blanks(122) + QStringLiteral("0");
}

// The sum as a whole number, its first 18 digits zero-filled on the left to 18, the last 12.
QString hashField(qint64 hash)
{
    // A sum of 1234567890123 becomes "000001234567890123" and leaves "234567890123": digits beyond
    // the twelfth from the right are dropped.
    QString digits = QString::number(hash).left(18);
    digits = QString(18 - digits.size(), QLatin1Char('0')) + digits;
    return digits.right(12);
}

// The sequence is the contra's own and not one higher: with three employees both records carry 4.
QString trailer(qint64 total, qint64 hash, int sequence, Dialogs& dialogs)
{
    return Acb + QStringLiteral("99") + IntZeroPadded(6, sequence, dialogs) + cents(total, 12) + cents(total, 12) +
           hashField(hash) + blanks(180) + QStringLiteral("0");
}

} // namespace

QChar capitecAccountType(const QString& type)
{
    // The null character stands in for an empty text, which has no first character to read, and
    // ends as 2. Case counts: a small "l" gives 2 as well.
    const QChar first = type.isEmpty() ? QChar() : type.at(0);
    if (first == u'L' || first == u'C')
        return u'1';
    if (first == u'T')
        return u'3';
    return u'2';
}

bool createCapitecFile(TFormdata& d, const CapitecBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                       const ShowTotals& show)
{
    if (!dialogs.yesNo(byLanguage(
            QStringLiteral("Create a pay file that can be imported by CAPITEC?. Only bank transfer employees "
                           "marked \"paid\" (Betaal) will be included."),
            QStringLiteral("Skep 'n teks betaall\u00eaer wat deur CAPITEC gebruik kan word?. Slegs persone met "
                           "betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal ingesluit word."))))
        return false;
    if (boxes.description.isEmpty() || boxes.employerReference.isEmpty() || boxes.fileName.isEmpty()) {
        dialogs.information(byLanguage(DescriptionsNotCompletedEnglish, DescriptionsNotCompletedAfrikaans));
        return false;
    }
    bool whole = false;
    // An empty box, letters or a number beyond 64 bits leave `whole` false; "-1" parses, so the
    // sign needs its own test.
    const qint64 cycle = boxes.cycle.trimmed().toLongLong(&whole);
    if (!whole || cycle < 0) {
        dialogs.warning(
            QStringLiteral("No file was written: \"%1\" in \"File cycle number :\" is not a whole number.")
                .arg(boxes.cycle));
        return false;
    }

    // totalWidth stays 0, so the total is held to the 11 digits of the contra's amount, although
    // the trailer has room for 12.
    TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, RecordLength};
    // No record holds the company's branch; left at 0, this would let an unused number refuse the
    // file.
    layout.companyBranchWidth = -1;
    layout.companyAccountWidth = CompanyAccountWidth;
    const auto records = [&](const TransferRows& taken) {
        QStringList lines{header(boxes, cycle, dialogs)};
        // Each account adds as the number its record carries, so grouping typed in it counts not.
        qint64 hash = 0;
        int sequence = 0;
        for (const BankRow& r : taken.rows) {
            lines << credit(boxes, taken.company, r, ++sequence, dialogs);
            hash += DigitsZeroPadded(AccountWidth, r.account).toLongLong();
        }
        lines << contra(boxes, taken.company, taken.totalCents, ++sequence, dialogs);
        // The contra's account joins the sum too: credits to accounts 100 and 200 with company
        // account 50 give 350.
        hash += DigitsZeroPadded(CompanyAccountWidth, taken.company.account).toLongLong();
        lines << trailer(taken.totalCents, hash, sequence, dialogs);
        return lines;
    };
    const std::optional<TransferRows> written =
        writeTransferFile(d, layout, bankFilePath(payrollFolder, boxes.fileName), dialogs, records);
    if (!written)
        return false;

    // The contra counts as a transaction, so three employees show 4.
    if (show)
        show(int(written->rows.size()) + 1, AmountToCents(double(written->totalCents) / 100));
    dialogs.information(FileCreated);
    return true;
}

} // namespace output
