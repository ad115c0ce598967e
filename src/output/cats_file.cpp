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

// Writes the batch file and then its keys; on a failure both are put back.
void storeBatch(const MasterFiles& files, const QByteArray& bytes, int count, const QString& total,
                const QStringList& payrolls)
{
    try {
        sys::writeFileAtomically(files.batch.path, bytes);
        TIniFile ini(files.settings.path);
        ini.WriteInteger(MasterBatchSection, Count, count);
        ini.WriteString(MasterBatchSection, Total, total);
        ini.WriteString(MasterBatchSection, Payrolls, payrolls.join(QLatin1Char(',')));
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

// The last record of the batch file is a trailer.
bool finalised(const QByteArray& bytes)
{
    const QStringList lines = sys::splitLines(sys::fromCp1252(bytes));
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (!lines[i].trimmed().isEmpty())
            return lines[i].startsWith(QLatin1String("ST"));
    return false;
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

    PaysheetPlace place(d.Table16);
    const QList<BankRow> rows = takeRows(d, BankTransfer, dialogs);
    const CompanyBank company = companyBank(d);
    const qint64 total = totalCents(rows);
    FieldCheck check;
    check.rows(rows, BranchWidth, AccountWidth, AmountWidth);
    check.company(company, BranchWidth, AccountWidth);
    check.total(total, AmountWidth);
    if (check.refused(dialogs))
        return false;

    QStringList lines{batchHeader(boxes)};
    qint64 sequence = 0;
    for (const BankRow& r : rows)
        lines << credit(r, ++sequence, boxes.employeeReference, dialogs);
    lines << contra(company, boxes.companyReference, dialogs) << trailer(rows.size(), total, dialogs);
    writeBankFile(bankFilePath(payrollFolder, boxes.fileName), lines);
    place.written();

    if (show)
        show(int(rows.size()), centsText(total));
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
    storeBatch(files, encodedLines(lines), int(rows.size()), sys::formatFloat(double(total) / 100),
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
    if (finalised(files.batch.bytes)) {
        dialogs.warning(byLanguage(
            QStringLiteral(
                "The master batch file has been finalised. Press \"Create Master File\" to start a "
                "new batch."),
            QStringLiteral(
                "Die meester teks betaall\u00eaer is reeds gefinaliseer. Druk \"Create Master File\" om "
                "'n nuwe bondel te begin.")));
        return false;
    }
    QStringList payrolls =
        ini.ReadString(MasterBatchSection, Payrolls, QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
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
    const qint64 runningCount = count + rows.size();
    const qint64 runningTotal = std::llround(total * 100) + totalCents(rows);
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
    qint64 sequence = count;
    for (const BankRow& r : rows)
        lines << credit(r, ++sequence, boxes.employeeReference, dialogs);
    if (finalise)
        lines << contra(company, boxes.companyReference, dialogs)
              << trailer(runningCount, runningTotal, dialogs);
    QByteArray bytes = files.batch.bytes;
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += "\r\n";
    bytes += encodedLines(lines);
    payrolls << at.payroll;
    if (finalise)
        storeBatch(files, bytes, 0, QStringLiteral("0"), {});
    else
        storeBatch(files, bytes, int(runningCount), sys::formatFloat(double(runningTotal) / 100), payrolls);
    place.written();

    if (show)
        show(int(runningCount), centsText(runningTotal));
    dialogs.information(finalise
                            ? QStringLiteral("The company has been added and the Master Batch file finalised")
                            : QStringLiteral("The company has been added to the Master Batch file"));
    return true;
}

} // namespace output
