#include "acb_file.h"

#include <QDate>

#include "data/formdata.h"
#include "output/bank_fields.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// The widths of the fields the file refuses to cut.
constexpr int BranchWidth = 6;
constexpr int AccountWidth = 11;
constexpr int AmountWidth = 11;
// Ten records of 180 characters make a block of 1800.
constexpr int RecordsPerBlock = 10;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString amountField(qint64 cents, int width)
{
    return FillRight(AmountToCents(double(cents) / 100), width, u' ');
}

const QString Installation = QStringLiteral("000118000180MAGTAPE   ");

// The boxes as the records take them; blanks around a box's text are not written.
struct Fields
{
    explicit Fields(const AcbBoxes& b)
        : userCode(leading(4, b.userCode.trimmed())), creation(b.creationDate.trimmed()),
          first(b.firstActionDate.trimmed()), last(b.lastActionDate.trimmed()),
          generation(leading(4, b.generation.trimmed())), entryClass(leading(2, b.entryClass.trimmed())),
          service(codePageText(b.service)), ownReference(b.ownReference.toUpper())
    {
    }
    QString userCode, creation, first, last, generation, entryClass, service, ownReference;
};

constexpr int RecordLength = 180;

// A box shorter than its field would shift every field after it, and the bank reads them by
// position.
bool boxesFull(const Fields& f, Dialogs& dialogs)
{
    QStringList wrong;
    const auto need = [&](const QString& caption, const QString& text, int width) {
        if (text.size() < width)
            wrong << QStringLiteral("%1 needs %2 characters, it holds %3")
                         .arg(caption)
                         .arg(width)
                         .arg(text.size());
    };
    need(QStringLiteral("Clients User Code (4 characters):"), f.userCode, 4);
    need(QStringLiteral("Generation nr (0001 to 9999 or TEST) :"), f.generation, 4);
    need(QStringLiteral("AccountType / Entry class :"), f.entryClass, 2);
    if (f.service.size() != 10)
        wrong << QStringLiteral("Type of service : choose one");
    if (wrong.isEmpty())
        return true;
    dialogs.warning(QStringLiteral("No file was written: fill these boxes to the length the bank reads.\n\n") +
                    wrong.join(QLatin1Char('\n')));
    return false;
}

bool isYymmdd(const QString& text)
{
    if (text.size() != 6)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return QDate(2000 + text.left(2).toInt(), text.mid(2, 2).toInt(), text.mid(4, 2).toInt()).isValid();
}

// The three dates would otherwise go into the file as typed, "yymmdd" and all.
bool datesTyped(const Fields& f, Dialogs& dialogs)
{
    QStringList wrong;
    if (!isYymmdd(f.creation))
        wrong << QStringLiteral("Creation date (yymmdd) :");
    if (!isYymmdd(f.first))
        wrong << QStringLiteral("First action date (yymmdd) :");
    if (!isYymmdd(f.last))
        wrong << QStringLiteral("Last action date (yymmdd) :");
    if (wrong.isEmpty())
        return true;
    dialogs.warning(
        QStringLiteral("No file was written: type these dates as six digits yymmdd, such as 260625 for "
                       "25 June 2026.\n\n") +
        wrong.join(QLatin1Char('\n')));
    return false;
}

QString transmission(const QString& code, const Fields& f)
{
    return code + blanks(8) + f.userCode + QStringLiteral("0021") + f.creation + f.last + Installation;
}

QString transmissionHeader(const Fields& f)
{
    return transmission(QStringLiteral("021001"), f) + blanks(124);
}

QString userHeader(const Fields& f)
{
    return QStringLiteral("04") + f.userCode + f.creation + f.last + f.first + f.last +
           QStringLiteral("000001") + f.generation + f.service + blanks(130);
}

QString companyAccount(const CompanyBank& c)
{
    return DigitsZeroPadded(BranchWidth, c.branch) + DigitsZeroPadded(AccountWidth, c.account);
}

QString credit(const Fields& f, const CompanyBank& c, const BankRow& r, int sequence, Dialogs& dialogs)
{
    return QStringLiteral("10") + companyAccount(c) + f.userCode + IntZeroPadded(6, sequence, dialogs) +
           DigitsZeroPadded(BranchWidth, r.branch) + DigitsZeroPadded(AccountWidth, r.account) +
           QStringLiteral("1") + amountField(r.cents, AmountWidth) + f.first + f.entryClass +
           QStringLiteral("0") + QStringLiteral("000") + PadText(10, c.name) + PadText(10, f.ownReference) +
           PadText(10, r.name) + PadText(30, r.name) + RepeatFill(20, QStringLiteral("0")) + blanks(16) +
           QStringLiteral("21") + blanks(12);
}

QString contra(const Fields& f, const CompanyBank& c, qint64 total, int sequence, Dialogs& dialogs)
{
    return QStringLiteral("12") + companyAccount(c) + f.userCode + IntZeroPadded(6, sequence, dialogs) +
           companyAccount(c) + QStringLiteral("1") + amountField(total, AmountWidth) + f.first +
           QStringLiteral("10") + QStringLiteral("0000") + PadText(10, c.name) + QStringLiteral("CONTRA") +
           blanks(14) + PadText(30, c.name) + blanks(50);
}

QString userTrailer(const Fields& f, int credits, qint64 total, qint64 hash, Dialogs& dialogs)
{
    return QStringLiteral("92") + f.userCode + QStringLiteral("000001") +
           IntZeroPadded(6, credits + 1, dialogs) + f.first + f.last + QStringLiteral("000001") +
           IntZeroPadded(6, credits, dialogs) + QStringLiteral("000001") + amountField(total, 12) +
           amountField(total, 12) + FillRight(QString::number(hash), 12, u' ') + blanks(96);
}

QString transmissionTrailer(const Fields& f, int records, Dialogs& dialogs)
{
    const int blocks = (records + RecordsPerBlock - 1) / RecordsPerBlock;
    // One user set: its header 04 and its trailer 92.
    const int userRecords = 2;
    return transmission(QStringLiteral("941001"), f) + IntZeroPadded(6, blocks, dialogs) +
           IntZeroPadded(6, records, dialogs) + IntZeroPadded(6, userRecords, dialogs) + blanks(106);
}

} // namespace

bool createAcbFile(TFormdata& d, const AcbBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs)
{
    if (!dialogs.yesNo(
            QStringLiteral("Create a pay file that can be imported by FNB OFFLINE CAPTURE SYSTEMS?. Only "
                           "bank transfer employees marked \"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.fileName.isEmpty()) {
        dialogs.information(QStringLiteral("Filename is not completed. Please complete"));
        return false;
    }
    const Fields f(boxes);
    if (!boxesFull(f, dialogs) || !datesTyped(f, dialogs))
        return false;

    const TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, RecordLength};
    const auto records = [&](const TransferRows& taken) {
        QStringList lines{transmissionHeader(f), userHeader(f)};
        // The hash adds up the homing accounts as written, and the company's account of the contra.
        qint64 hash = 0;
        int sequence = 0;
        for (const BankRow& r : taken.rows) {
            lines << credit(f, taken.company, r, ++sequence, dialogs);
            hash += DigitsZeroPadded(AccountWidth, r.account).toLongLong();
        }
        lines << contra(f, taken.company, taken.totalCents, ++sequence, dialogs);
        hash += DigitsZeroPadded(AccountWidth, taken.company.account).toLongLong();
        const int credits = int(taken.rows.size());
        lines << userTrailer(f, credits, taken.totalCents, hash, dialogs);
        lines << transmissionTrailer(f, credits + 5, dialogs);
        return lines;
    };
    if (!writeTransferFile(d, layout, bankFilePath(payrollFolder, boxes.fileName), dialogs, records))
        return false;

    dialogs.information(InformationExported);
    return true;
}

} // namespace output
