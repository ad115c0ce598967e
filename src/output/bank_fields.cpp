#include "bank_fields.h"

#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_codec.h"
#include "platform/system/text_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

QString PadText(int width, const QString& text)
{
    return FillLeft(text, width, QLatin1Char(' '));
}

QString FillLeft(const QString& text, int width, QChar fill)
{
    const QString t = codePageText(text);
    if (t.size() >= width)
        return t.left(width);
    return t + QString(width - t.size(), fill);
}

QString FillRight(const QString& text, int width, QChar fill)
{
    const QString t = codePageText(text);
    if (t.size() >= width)
        return t.right(width);
    return QString(width - t.size(), fill) + t;
}

QString AmountToText(double amount)
{
    QString text = sys::formatFloat(QStringLiteral("0.00"), amount);
    // The pattern has no thousands separator, so the only separator is the decimal one.
    const QChar separator = sys::decimalSeparator();
    if (separator != QLatin1Char('.'))
        text.replace(separator, QLatin1Char('.'));
    return text;
}

QString AmountToCents(double amount)
{
    QString text = AmountToText(amount);
    text.remove(QLatin1Char('.'));
    text.remove(QLatin1Char(','));
    return text;
}

QString DigitsZeroPadded(int width, const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    digits.truncate(width);
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

QString RepeatFill(int count, const QString& fill)
{
    return fill.repeated(count);
}

QString IntZeroPadded(int width, qint64 value, Dialogs& dialogs)
{
    QString text = QString::number(value);
    if (text.size() > width) {
        dialogs.information(TooManyEntries);
        text.truncate(width);
    }
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString codePageText(const QString& text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(composed.size());
    for (const char32_t c : composed.toUcs4()) {
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        out += (control || c > 0xFFFF) ? QChar(u'?') : QChar(char16_t(c));
    }
    // Now one character is one byte of the code page.
    const QByteArray bytes = sys::toCp1252(out);
    for (qsizetype i = 0; i < out.size(); ++i)
        if (bytes.at(i) == '?')
            out[i] = QLatin1Char('?');
    return out;
}

QString leading(int n, const QString& text)
{
    return codePageText(text).left(n);
}

QString commaField(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    return t;
}

QString commaField(double amount)
{
    QString text = QString::number(amount, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

bool takenForFile(const QString& fileMethod, const QString& method, double paidOut, const QString& paid)
{
    return method == fileMethod && paidOut >= 0.01 && paid == QLatin1String("Betaal");
}

QList<BankRow> takeRows(TFormdata& d, const QString& fileMethod, Dialogs& dialogs)
{
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    TField& number = sheets.FieldByName(QStringLiteral("Nommer"));
    TField& sheetName = sheets.FieldByName(QStringLiteral("Naam"));
    TField& method = sheets.FieldByName(QStringLiteral("Betaalmetode"));
    TField& paidOut = sheets.FieldByName(QStringLiteral("NKleing"));
    TField& paid = sheets.FieldByName(QStringLiteral("Betaal"));
    QList<BankRow> rows;
    int visited = 0;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        dialogs.processMessages();
        ++visited;
        if (!takenForFile(fileMethod, method.AsString(), paidOut.AsFloat(), paid.AsString()))
            continue;
        BankRow row;
        row.number = number.AsInteger();
        row.visited = visited;
        row.paysheetName = sheetName.AsString();
        row.paidOut = paidOut.AsFloat();
        row.cents = std::llround(RoundToCents(row.paidOut) * 100);
        // The employee record follows the paysheet row; a row without one has no details.
        if (employees.Active() && !employees.IsEmpty()) {
            row.name = employees.FieldByName(QStringLiteral("Van & voorletters")).AsString();
            row.branch = employees.FieldByName(QStringLiteral("Taknommer")).AsString();
            row.account = employees.FieldByName(QStringLiteral("Bankrekeningnr")).AsString();
            row.reference = employees.FieldByName(QStringLiteral("Verw20")).AsString();
            row.accountType = employees.FieldByName(QStringLiteral("Tipe rekening")).AsString();
        }
        rows << row;
    }
    sheets.First();
    return rows;
}

qint64 totalCents(const QList<BankRow>& rows)
{
    qint64 total = 0;
    for (const BankRow& r : rows)
        total += r.cents;
    return total;
}

CompanyBank companyBank(TFormdata& d)
{
    TTable& firma = d.Tablemagt;
    firma.First();
    return {firma.FieldByName(QStringLiteral("FirmaNaam")).AsString(),
            firma.FieldByName(QStringLiteral("Banktak")).AsString(),
            firma.FieldByName(QStringLiteral("Bankrek")).AsString()};
}

PaysheetPlace::PaysheetPlace(TTable& sheets) : sheets(sheets), bookmark(sheets.GetBookmark()) {}

PaysheetPlace::~PaysheetPlace()
{
    if (!keep || !sheets.Active())
        return;
    try {
        if (bookmark && sheets.BookmarkValid(bookmark))
            sheets.GotoBookmark(bookmark);
    } catch (...) {
        // The command's own outcome is what the user must see.
    }
}

namespace {

// The number as the clerk typed it without the blanks and hyphens that group its digits.
QString withoutGrouping(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace() && c != QLatin1Char('-'))
            out += c;
    return out;
}

bool onlyDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString rowName(const BankRow& r)
{
    return QStringLiteral("%1 %2").arg(r.number).arg(r.paysheetName).trimmed();
}

} // namespace

void FieldCheck::number(const QString& who, const QString& english, const QString& afrikaans,
                        const QString& text, int width)
{
    // A letter or stroke dropped from a number would pay another account, so only the grouping
    // a clerk types is taken away.
    const QString digits = withoutGrouping(text);
    const QString field = byLanguage(english, afrikaans);
    if (digits.isEmpty())
        problems << byLanguage(QStringLiteral("%1: %2 \"%3\" has no digits"),
                               QStringLiteral("%1: %2 \"%3\" het geen syfers nie"))
                        .arg(who, field, text);
    else if (!onlyDigits(digits))
        problems << byLanguage(QStringLiteral("%1: %2 \"%3\" holds more than digits, blanks and hyphens"),
                               QStringLiteral("%1: %2 \"%3\" bevat meer as syfers, spasies en koppeltekens"))
                        .arg(who, field, text);
    else if (digits.count(QLatin1Char('0')) == digits.size())
        problems << byLanguage(QStringLiteral("%1: %2 \"%3\" is only zeros"),
                               QStringLiteral("%1: %2 \"%3\" is net nulle"))
                        .arg(who, field, text);
    else if (digits.size() > width)
        problems << byLanguage(QStringLiteral("%1: %2 \"%3\" has %4 digits, the file takes %5"),
                               QStringLiteral("%1: %2 \"%3\" het %4 syfers, die l\u00eaer neem %5"))
                        .arg(who, field, text)
                        .arg(digits.size())
                        .arg(width);
}

void FieldCheck::rows(const QList<BankRow>& rows, int branchWidth, int accountWidth, int amountWidth)
{
    for (const BankRow& r : rows) {
        const QString who = rowName(r);
        number(who, QStringLiteral("branch code"), QStringLiteral("taknommer"), r.branch, branchWidth);
        number(who, QStringLiteral("account number"), QStringLiteral("rekeningnommer"), r.account,
               accountWidth);
        amounts({r}, amountWidth);
    }
}

void FieldCheck::amounts(const QList<BankRow>& rows, int amountWidth)
{
    for (const BankRow& r : rows)
        if (AmountToCents(r.amount()).size() > amountWidth)
            problems << byLanguage(QStringLiteral("%1: the amount %2 is too large for the file"),
                                   QStringLiteral("%1: die bedrag %2 is te groot vir die l\u00eaer"))
                            .arg(rowName(r), AmountToText(r.amount()));
}

void FieldCheck::company(const CompanyBank& c, int branchWidth, int accountWidth)
{
    const QString who =
        byLanguage(QStringLiteral("Company %1"), QStringLiteral("Maatskappy %1")).arg(c.name.trimmed());
    if (branchWidth >= 0)
        number(who, QStringLiteral("branch code"), QStringLiteral("taknommer"), c.branch, branchWidth);
    if (accountWidth >= 0)
        number(who, QStringLiteral("account number"), QStringLiteral("rekeningnommer"), c.account, accountWidth);
}

void FieldCheck::total(qint64 cents, int width)
{
    const double amount = double(cents) / 100;
    if (AmountToCents(amount).size() > width)
        problems << byLanguage(QStringLiteral("The total %1 is too large for the file"),
                               QStringLiteral("Die totaal %1 is te groot vir die l\u00eaer"))
                        .arg(AmountToText(amount));
}

bool FieldCheck::refused(Dialogs& dialogs) const
{
    if (problems.isEmpty())
        return false;
    const QString lead = byLanguage(
        QStringLiteral(
            "No file was written: these details do not fit the bank file. Please correct them first."),
        QStringLiteral("Geen l\u00eaer is geskep nie: hierdie besonderhede pas nie in die bankl\u00eaer nie. "
                       "Stel eers reg."));
    dialogs.warning(lead + QStringLiteral("\n\n") + problems.join(QLatin1Char('\n')));
    return true;
}

QString bankFilePath(const QString& payrollFolder, const QString& boxText)
{
    QString path = boxText;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isAbsolute())
        return path;
    return QDir(payrollFolder).filePath(path);
}

QString csvBankValue(const QString& text)
{
    return codePageText(text).replace(QLatin1Char(','), QLatin1Char(' '));
}

void requireRecordLength(const QStringList& lines, int length)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() != length)
            throw sys::SysError(QStringLiteral("Record %1 of the bank file has %2 characters instead of %3")
                                    .arg(i + 1)
                                    .arg(lines[i].size())
                                    .arg(length));
}

void writeBankFile(const QString& path, const QStringList& lines)
{
    sys::writeTextFile(path, lines, sys::Encoding::Cp1252, sys::LineEnd::CrLf);
}

std::optional<TransferRows> writeTransferFile(TFormdata& d, const TransferLayout& layout, const QString& path,
                                              Dialogs& dialogs,
                                              const std::function<QStringList(const TransferRows&)>& records)
{
    PaysheetPlace place(d.Table16);
    TransferRows taken;
    taken.rows = takeRows(d, BankTransfer, dialogs);
    taken.company = companyBank(d);
    taken.totalCents = totalCents(taken.rows);
    FieldCheck check;
    check.rows(taken.rows, layout.branchWidth, layout.accountWidth, layout.amountWidth);
    check.company(taken.company, layout.companyBranchWidth ? layout.companyBranchWidth : layout.branchWidth,
                  layout.companyAccountWidth ? layout.companyAccountWidth : layout.accountWidth);
    if (layout.totalWidth >= 0)
        check.total(taken.totalCents, layout.totalWidth ? layout.totalWidth : layout.amountWidth);
    if (check.refused(dialogs))
        return std::nullopt;

    const QStringList lines = records(taken);
    if (layout.recordLength)
        requireRecordLength(lines, layout.recordLength);
    writeBankFile(path, lines);
    place.written();
    return taken;
}

} // namespace output
