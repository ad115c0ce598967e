/*
 * Writes two variants of a payment file made of 180-character records, each opening with a
 * two-digit type. Both public functions run the same course: ready asks and checks, a lambda lays
 * out the records from the rows, and write hands it to writeTransferFile and reports success. They
 * differ in the dates they need, in how amounts are filled and in whether a total is written.
 */
#include "fnb_enterprise_files.h"

#include <limits>

#include "data/formdata.h"
#include "output/bank_fields.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// These widths go into the TransferLayout and also into the record builders, so the limits given
// to writeTransferFile and the columns written stay in step.
constexpr int BranchWidth = 6;
constexpr int AccountWidth = 11;
constexpr int AmountWidth = 11;
constexpr int TotalWidth = 12;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString zeros(int n)
{
    return RepeatFill(n, QStringLiteral("0"));
}

// Only the letters a to z: the bank's statement takes no other capitals.
QString capitals(const QString& text)
{
    // Swaps one character for one, so the length is unchanged and accented letters stay as they
    // are: "Café" becomes "CAFé".
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Returned without filling, because the callers differ: the offline file fills an amount with
// spaces, the online file with zeros.
QString cents(qint64 amount)
{
    return AmountToCents(double(amount) / 100);
}

const QString Included =
    QStringLiteral(" Only bank transfer employees marked \"paid\" (Betaal) will be included.");
const QString CreationCaption = QStringLiteral("Creation date (yymmdd) :");

// Asks, then the file name and the dates; true when the file may be written.
bool ready(const QString& question, const AcbBoxes& b, const QList<DateBox>& dates, Dialogs& dialogs)
{
    // The question comes first, then the file name, then the dates; the first that fails ends the
    // check, so the user gets one message at a time.
    if (!dialogs.yesNo(question + Included))
        return false;
    if (b.fileName.isEmpty()) {
        dialogs.information(QStringLiteral("Filename is not completed. Please complete"));
        return false;
    }
    return datesTyped(dates, dialogs);
}

// Called after ready has passed, since it takes the file name as given. The success message
// appears only when writeTransferFile reports a file.
bool write(TFormdata& d, const TransferLayout& layout, const AcbBoxes& b, const QString& payrollFolder,
           Dialogs& dialogs, const std::function<QStringList(const TransferRows&)>& records)
{
    if (!writeTransferFile(d, layout, bankFilePath(payrollFolder, b.fileName), dialogs, records))
        return false;
    dialogs.information(InformationExported);
    return true;
}

// Branch and account together take 17 characters, the same as employeeAccount, and both record
// layouts count on that.
QString companyAccount(const CompanyBank& c)
{
    return DigitsZeroPadded(BranchWidth, c.branch) + DigitsZeroPadded(AccountWidth, c.account);
}

QString employeeAccount(const BankRow& r)
{
    return DigitsZeroPadded(BranchWidth, r.branch) + DigitsZeroPadded(AccountWidth, r.account);
}

} // namespace

bool createFnbEnterpriseFile(TFormdata& d, const AcbBoxes& b, const QString& recipientReference,
                             const QString& payrollFolder, Dialogs& dialogs)
{
    // The dates are checked as their first six characters, the same cut that goes into the
    // records, so what was checked is what is written.
    if (!ready(QStringLiteral("Create a pay file that can be imported by FNB OFFLINE CAPTURE SYSTEMS?."), b,
               {{CreationCaption, leading(6, b.creationDate)},
                {QStringLiteral("First action date (yymmdd) :"), leading(6, b.firstActionDate)},
                {QStringLiteral("Last action date (yymmdd) :"), leading(6, b.lastActionDate)}},
               dialogs))
        return false;

    const QString user = leading(4, b.userCode);
    const QString creation = leading(6, b.creationDate);
    const QString first = leading(6, b.firstActionDate);
    const QString last = leading(6, b.lastActionDate);
    // Made once, as it is the same for each employee. Here it takes 30 characters; the online file
    // has room for 20.
    const QString reference = PadText(30, capitals(recipientReference));
    // No total is written, so none is refused.
    const TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, 0, std::numeric_limits<int>::max()};
    const auto records = [&](const TransferRows& taken) {
        QStringList lines;
        // The parts add up to 180 with a four-character user code and full dates. The last action
        // date is used here and again twice in the next record.
        lines << QStringLiteral("02") + QStringLiteral("1001") + blanks(8) + user + QStringLiteral("0021") +
                     creation + last + QStringLiteral("0001") + QStringLiteral("1800") +
                     QStringLiteral("0180") + QStringLiteral("MAGTAPE   ") + blanks(124);
        // Reaches 180 when the generation has four characters and the service ten; the service is
        // not padded, so a shorter one shortens the record.
        lines << QStringLiteral("04") + user + creation + last + first + last + QStringLiteral("000001") +
                     leading(4, b.generation) + codePageText(b.service) + blanks(130);
        // The sequence number is the row's own visited value, not its place in the list. Both
        // accounts, the amount and the texts have set widths, which with the fillers make 180.
        for (const BankRow& r : taken.rows)
            lines << QStringLiteral("10") + companyAccount(taken.company) + user +
                         IntZeroPadded(6, r.visited, dialogs) + employeeAccount(r) + QStringLiteral("1") +
                         FillRight(cents(r.cents), AmountWidth, u' ') + first + leading(2, b.entryClass) +
                         QStringLiteral("0") + QStringLiteral("000") + reference + PadText(15, r.name) +
                         blanks(15) + zeros(20) + blanks(16) + QStringLiteral("21") + blanks(12);
        // The closing records carry zeros in place of totals, which is why the layout above sets
        // no real limit on the total.
        for (const char* type : {"12", "92", "94"})
            lines << QLatin1String(type) + zeros(178);
        return lines;
    };
    return write(d, layout, b, payrollFolder, dialogs, records);
}

bool createFnbOnlineFile(TFormdata& d, const AcbBoxes& b, const QString& recipientReference,
                         const QString& payrollFolder, Dialogs& dialogs)
{
    // Just the creation date is asked for, because no action date appears in these records.
    if (!ready(
            QStringLiteral("Create a pay file that can be imported by FNB ACB Online Banking Enterprise?."),
            b, {{CreationCaption, leading(6, b.creationDate)}}, dialogs))
        return false;

    const QString reference = PadText(20, capitals(recipientReference));
    // Unlike the offline file this one writes a total, so its 12-character column is given as a
    // limit.
    const TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, 0, TotalWidth};
    const auto records = [&](const TransferRows& taken) {
        QStringList lines;
        lines << QStringLiteral("02") + zeros(178);
        lines << QStringLiteral("04") + zeros(16) + leading(6, b.creationDate) + zeros(156);
        // The sequence number takes ten characters here, with no user code before it, and the
        // amount is filled with zeros. The parts again make 180.
        for (const BankRow& r : taken.rows)
            lines << QStringLiteral("10") + companyAccount(taken.company) +
                         IntZeroPadded(10, r.visited, dialogs) + employeeAccount(r) +
                         leading(1, b.entryClass) + FillRight(cents(r.cents), AmountWidth, u'0') + zeros(12) +
                         reference + zeros(10) + PadText(15, r.name) + zeros(15) + zeros(20) + zeros(30);
        lines << QStringLiteral("12") + zeros(178);
        // The one closing record with a figure: 2 + 70 + 12 + 96 = 180. The total is filled with
        // spaces although the amounts above use zeros.
        lines << QStringLiteral("92") + zeros(70) + FillRight(cents(taken.totalCents), TotalWidth, u' ') +
                     zeros(96);
        lines << QStringLiteral("94") + zeros(178);
        return lines;
    };
    return write(d, layout, b, payrollFolder, dialogs, records);
}

} // namespace output
