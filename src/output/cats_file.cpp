#include "cats_file.h"

#include <cmath>

#include <QDir>
#include <QFile>

#include "data/formdata.h"
#include "data/language.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_codec.h"
#include "platform/system/text_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// The widths of the fields the file refuses to cut.
constexpr int BranchWidth = 6;
constexpr int AccountWidth = 13;
constexpr int AmountWidth = 15;
constexpr int RecordLength = 143;

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString amountField(qint64 cents)
{
    return FillRight(AmountToCents(double(cents) / 100), AmountWidth, u'0');
}

bool boxesComplete(const CatsBoxes& b, Dialogs& dialogs)
{
    if (!b.batchDescription.isEmpty() && !b.employeeReference.isEmpty() && !b.companyReference.isEmpty() &&
        !b.fileName.isEmpty())
        return true;
    dialogs.information(byLanguage(DescriptionsNotCompletedEnglish, DescriptionsNotCompletedAfrikaans));
    return false;
}

QString batchHeader(const CatsBoxes& b)
{
    const QDate& day = b.actionDate;
    return QStringLiteral("SB") + QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day()) +
           PadText(30, b.batchDescription) + blanks(103);
}

QString credit(const BankRow& r, qint64 sequence, const QString& reference, Dialogs& dialogs)
{
    return QStringLiteral("SD") + IntZeroPadded(3, 1, dialogs) + IntZeroPadded(10, sequence, dialogs) +
           QStringLiteral("C") + DigitsZeroPadded(BranchWidth, r.branch) +
           DigitsZeroPadded(AccountWidth, r.account) + PadText(30, r.name) + blanks(16) +
           amountField(r.cents) + PadText(30, reference) + blanks(17);
}

QString contra(const CompanyBank& c, const QString& reference, Dialogs& dialogs)
{
    return QStringLiteral("SC") + IntZeroPadded(3, 1, dialogs) +
           PadText(30, QStringLiteral("Salaries and Wages")) + QStringLiteral("D") +
           DigitsZeroPadded(BranchWidth, c.branch) + DigitsZeroPadded(AccountWidth, c.account) +
           PadText(30, reference) + PadText(30, c.name) + blanks(28);
}

QString trailer(qint64 count, qint64 cents, Dialogs& dialogs)
{
    return QStringLiteral("ST") + IntZeroPadded(7, 1, dialogs) + IntZeroPadded(7, count, dialogs) +
           IntZeroPadded(3, 1, dialogs) + amountField(cents) + amountField(cents) + blanks(94);
}

QString centsText(qint64 cents)
{
    return AmountToCents(double(cents) / 100);
}

const QString Included =
    QStringLiteral(" Only bank transfer employees marked \"paid\" (Betaal) will be included.");
const QString Ingesluit = QStringLiteral(
    " Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal ingesluit word.");

// The master batch's file and settings, kept as they were to be put back when a command fails
// after it began to write them.
class Snapshot
{
  public:
    explicit Snapshot(const QString& path) : path(path)
    {
        QFile f(path);
        existed = f.exists();
        if (existed) {
            if (!f.open(QIODevice::ReadOnly))
                throw sys::SysError(QStringLiteral("Unable to read %1: %2")
                                        .arg(QDir::toNativeSeparators(path), f.errorString()));
            bytes = f.readAll();
        }
    }
    void restore() const
    {
        try {
            if (existed)
                sys::writeFileAtomically(path, bytes);
            else
                QFile::remove(path);
        } catch (...) {
            // The failure that made us restore is the one to show.
        }
    }

    QString path;
    bool existed = false;
    QByteArray bytes;
};

struct MasterFiles
{
    explicit MasterFiles(const QString& programFolder)
        : batch(sys::resolveNoCase(programFolder, MasterBatchFile)),
          settings(sys::resolveNoCase(programFolder, QStringLiteral("RESET.INI")))
    {
    }
    Snapshot batch;
    Snapshot settings;
};

const QString Count = QStringLiteral("AANTAL");
const QString Total = QStringLiteral("TOTAAL");
const QString Payrolls = QStringLiteral("STELSELS");

// No folder name can hold it. Each name is followed by it, so that a list of one name holding a
// comma is not taken for a list written before, when names were joined by commas.
constexpr QChar PayrollEnd = u'|';

QString payrollList(const QStringList& payrolls)
{
    QString text;
    for (const QString& p : payrolls)
        text += p + PayrollEnd;
    return text;
}

QStringList readPayrolls(const QString& text)
{
    return text.split(text.contains(PayrollEnd) ? PayrollEnd : QLatin1Char(','), Qt::SkipEmptyParts);
}

// Writes the batch file and then its keys, the list first, so that a stop between them leaves a
// count or a total that the file's own credits do not match (see BatchRecords); on a failure
// both files are put back.
void storeBatch(const MasterFiles& files, const QByteArray& bytes, qint64 count, const QString& total,
                const QStringList& payrolls)
{
    try {
        sys::writeFileAtomically(files.batch.path, bytes);
        detail::masterBatchStored(1);
        TIniFile ini(files.settings.path);
        ini.WriteString(MasterBatchSection, Payrolls, payrollList(payrolls));
        detail::masterBatchStored(2);
        ini.WriteInteger(MasterBatchSection, Count, int(count));
        detail::masterBatchStored(3);
        ini.WriteString(MasterBatchSection, Total, total);
        detail::masterBatchStored(4);
    } catch (...) {
        files.batch.restore();
        files.settings.restore();
        throw;
    }
}

QByteArray encodedLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += sys::toCp1252(line) + "\r\n";
    return bytes;
}

// What the batch file itself holds: its credits and whether its last record is a trailer.
struct BatchRecords
{
    explicit BatchRecords(const QByteArray& bytes)
    {
        const QStringList lines = sys::splitLines(sys::fromCp1252(bytes));
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            finalised = line.startsWith(QLatin1String("ST"));
            if (line.startsWith(QLatin1String("SD"))) {
                ++credits;
                cents += line.mid(81, 15).toLongLong();
            }
        }
    }
    qint64 credits = 0;
    qint64 cents = 0;
    bool finalised = false;
};

QString rands(qint64 cents)
{
    return sys::formatFloat(QStringLiteral("#,##0.00"), double(cents) / 100);
}

} // namespace

bool createCatsFile(TFormdata& d, const CatsBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                    const ShowTotals& show)
{
    if (!dialogs.yesNo(byLanguage(
            QStringLiteral("Create a pay file that can be imported by CATS?.") + Included,
            QStringLiteral("Skep 'n teks betaall\u00eaer wat deur CATS gebruik kan word?.") + Ingesluit)))
        return false;
    if (!boxesComplete(boxes, dialogs))
        return false;

    const TransferLayout layout{BranchWidth, AccountWidth, AmountWidth, RecordLength};
    const auto records = [&](const TransferRows& taken) {
        QStringList lines{batchHeader(boxes)};
        qint64 sequence = 0;
        for (const BankRow& r : taken.rows)
            lines << credit(r, ++sequence, boxes.employeeReference, dialogs);
        lines << contra(taken.company, boxes.companyReference, dialogs)
              << trailer(taken.rows.size(), taken.totalCents, dialogs);
        return lines;
    };
    const std::optional<TransferRows> written =
        writeTransferFile(d, layout, bankFilePath(payrollFolder, boxes.fileName), dialogs, records);
    if (!written)
        return false;

    if (show)
        show(int(written->rows.size()), centsText(written->totalCents));
    dialogs.information(FileCreated);
    return true;
}

bool createMasterBatch(TFormdata& d, const CatsBoxes& boxes, const MasterBatchPlace& at, Dialogs& dialogs,
                       const ShowTotals& show)
{
    if (!dialogs.yesNo(byLanguage(QStringLiteral("Create a master batch file?.") + Included,
                                  QStringLiteral("Skep 'n meester teks betaall\u00eaer?.") + Ingesluit)))
        return false;
    if (!boxesComplete(boxes, dialogs))
        return false;

    const MasterFiles files(at.programFolder);
    PaysheetPlace place(d.Table16);
    const QList<BankRow> rows = takeRows(d, BankTransfer, dialogs);
    const qint64 total = totalCents(rows);
    FieldCheck check;
    check.rows(rows, BranchWidth, AccountWidth, AmountWidth);
    if (check.refused(dialogs))
        return false;

    QStringList lines{batchHeader(boxes)};
    qint64 sequence = 0;
    for (const BankRow& r : rows)
        lines << credit(r, ++sequence, boxes.employeeReference, dialogs);
    requireRecordLength(lines, RecordLength);
    storeBatch(files, encodedLines(lines), rows.size(), sys::formatFloat(double(total) / 100),
               QStringList{at.payroll});
    place.written();

    if (show)
        show(int(rows.size()), centsText(total));
    dialogs.information(QStringLiteral("Master Batch file is created suc."));
    return true;
}

bool addToMasterBatch(TFormdata& d, const CatsBoxes& boxes, const MasterBatchPlace& at, bool finalise,
                      Dialogs& dialogs, const ShowTotals& show)
{
    const MasterFiles files(at.programFolder);
    const TIniFile ini(files.settings.path);
    const int count = ini.ReadInteger(MasterBatchSection, Count, 0);
    const QString totalText = ini.ReadString(MasterBatchSection, Total, QStringLiteral("0"));
    bool number = false;
    const double total = sys::strToFloat(totalText, &number);
    if (!number)
        throw sys::SysError(QStringLiteral("'%1' is not a valid floating point value").arg(totalText));

    const QString question =
        finalise ? byLanguage(QStringLiteral("Add a company and finalise master batch file?.") + Included,
                              QStringLiteral(
                                  "Voeg 'n maatskappy by die meester teks betaall\u00eaer en finaliseer?.") +
                                  Ingesluit)
                 : byLanguage(QStringLiteral("Add a company to the master batch file?.") + Included,
                              QStringLiteral("Voeg 'n maatskappy by tot die meester teks betaall\u00eaer?.") +
                                  Ingesluit);
    if (!dialogs.yesNo(question))
        return false;
    if (!boxesComplete(boxes, dialogs))
        return false;
    if (!files.batch.existed)
        throw sys::SysError(QStringLiteral("Unable to read %1: the file does not exist")
                                .arg(QDir::toNativeSeparators(files.batch.path)));

    // Credits added twice, or after the trailer, would be paid twice or not at all.
    const BatchRecords held(files.batch.bytes);
    if (held.finalised) {
        dialogs.warning(byLanguage(
            QStringLiteral(
                "The master batch file has been finalised. Press \"Create Master File\" to start a "
                "new batch."),
            QStringLiteral(
                "Die meester teks betaall\u00eaer is reeds gefinaliseer. Druk \"Create Master File\" om "
                "'n nuwe bondel te begin.")));
        return false;
    }
    // A command stopped between the file and its keys leaves them apart; which payroll's credits
    // the file then holds is not known, so the batch is made again.
    if (held.credits != count || held.cents != std::llround(total * 100)) {
        dialogs.warning(
            byLanguage(QStringLiteral("The master batch file holds %1 credits of R%2, but its running count "
                                      "says %3 credits of R%4: an earlier command on the batch did not "
                                      "finish. Press \"Create Master File\" to start the batch again."),
                       QStringLiteral("Die meester teks betaall\u00eaer hou %1 krediete van R%2, maar sy "
                                      "lopende telling s\u00ea %3 krediete van R%4: 'n vorige opdrag op die "
                                      "bondel is nie voltooi nie. Druk \"Create Master File\" om die bondel "
                                      "weer te begin."))
                .arg(held.credits)
                .arg(rands(held.cents))
                .arg(count)
                .arg(rands(std::llround(total * 100))));
        return false;
    }
    QStringList payrolls = readPayrolls(ini.ReadString(MasterBatchSection, Payrolls, QString()));
    if (payrolls.contains(at.payroll, Qt::CaseInsensitive)) {
        dialogs.warning(
            byLanguage(QStringLiteral("The payroll \"%1\" is already in the master batch file: adding "
                                      "it again would pay its employees twice."),
                       QStringLiteral("Die stelsel \"%1\" is reeds in die meester teks betaall\u00eaer: "
                                      "om dit weer by te voeg sal sy werknemers twee keer betaal."))
                .arg(at.payroll));
        return false;
    }

    PaysheetPlace place(d.Table16);
    const QList<BankRow> rows = takeRows(d, BankTransfer, dialogs);
    const qint64 runningCount = held.credits + rows.size();
    const qint64 runningTotal = held.cents + totalCents(rows);
    FieldCheck check;
    check.rows(rows, BranchWidth, AccountWidth, AmountWidth);
    CompanyBank company;
    if (finalise) {
        company = companyBank(d);
        check.company(company, BranchWidth, AccountWidth);
        check.total(runningTotal, AmountWidth);
    }
    if (check.refused(dialogs))
        return false;

    QStringList lines;
    qint64 sequence = held.credits;
    for (const BankRow& r : rows)
        lines << credit(r, ++sequence, boxes.employeeReference, dialogs);
    if (finalise)
        lines << contra(company, boxes.companyReference, dialogs)
              << trailer(runningCount, runningTotal, dialogs);
    requireRecordLength(lines, RecordLength);
    QByteArray bytes = files.batch.bytes;
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += encodedLines(lines);
    payrolls << at.payroll;
    if (finalise)
        storeBatch(files, bytes, 0, QStringLiteral("0"), {});
    else
        storeBatch(files, bytes, runningCount, sys::formatFloat(double(runningTotal) / 100), payrolls);
    place.written();

    if (show)
        show(int(runningCount), centsText(runningTotal));
    dialogs.information(finalise
                            ? QStringLiteral("The company has been added and the Master Batch file finalised")
                            : QStringLiteral("The company has been added to the Master Batch file"));
    return true;
}

} // namespace output
