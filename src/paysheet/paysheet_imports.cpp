#include "paysheet_imports.h"

#include <array>

#include "data/formdata.h"
#include "data/main_state.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

const QString NumberOrder = QStringLiteral("Numeries");

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// The lines of the chosen file; an empty path (the dialog cancelled) gives none.
std::optional<QStringList> chosenFileLines(Dialogs& dialogs)
{
    const QString path = dialogs.openFile(QStringLiteral("Open"), QString(), QString());
    if (path.isEmpty())
        return std::nullopt;
    return sys::readTextLines(path);
}

// Every line of `lines` through `apply` in one transaction, kept also when a value stops it:
// the lines before that one stay as imported.
template <typename Apply> void inKeptTransaction(TFormdata& d, Apply apply)
{
    TTable& sheets = d.Table16;
    ensureOpen(sheets);
    if (sheets.Editing())
        sheets.Post();
    SessionTransaction tx(d.Session1);
    try {
        apply(sheets);
    } catch (...) {
        if (sheets.Editing())
            sheets.Cancel();
        tx.Commit();
        throw;
    }
    tx.Commit();
}

} // namespace

QString weekHoursQuestion(int week) { return QStringLiteral("Dra ure oor vanaf week%1 - is u seker?").arg(week); }

bool IsPlainNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('.'))
            return false;
    return true;
}

QStringList splitFields(const QString& line) { return line.split(QLatin1Char(',')); }

QString fieldAt(const QStringList& fields, int index) { return index < fields.size() ? fields[index] : QString(); }

int toInteger(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    QString digits = text.mid(i);
    bool ok = !digits.isEmpty();
    qint64 value = 0;
    int start = 0;
    if (ok && (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-')))
        start = 1;
    ok = ok && start < digits.size();
    for (int k = start; ok && k < digits.size(); ++k) {
        const ushort c = digits[k].unicode();
        ok = c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
        ok = ok && value <= 2147483648LL;
    }
    if (ok && start == 1 && digits[0] == QLatin1Char('-'))
        value = -value;
    if (!ok || value > 2147483647LL)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return int(value);
}

double toNumber(const QString& text)
{
    bool ok = false;
    const double v = sys::strToFloat(text, &ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

QString skippedLinesMessage(const SkippedLines& skipped, bool english)
{
    if (skipped.isEmpty())
        return QString();
    QStringList lines;
    lines << (english ? QStringLiteral("These lines of the file were not imported:")
                      : QStringLiteral("Hierdie lyne van die l\u00eaer is nie ingelees nie:"));
    for (const SkippedLine& s : skipped) {
        QString why;
        switch (s.reason) {
        case SkippedLine::Reason::BadCharacter:
            why = english ? QStringLiteral("a field holds a character other than a digit or a point")
                          : QStringLiteral("'n veld bevat 'n karakter wat nie 'n syfer of punt is nie");
            break;
        case SkippedLine::Reason::NoEmployeeNumber:
            why = english ? QStringLiteral("no employee number") : QStringLiteral("geen werknemernommer nie");
            break;
        case SkippedLine::Reason::EmptyField:
            why = english ? QStringLiteral("a field is empty") : QStringLiteral("'n veld is leeg");
            break;
        case SkippedLine::Reason::NoPaysheet:
            why = english ? QStringLiteral("employee %1 has no paysheet").arg(s.employee)
                          : QStringLiteral("werknemer %1 het geen betaalstaat nie").arg(s.employee);
            break;
        }
        lines << (english ? QStringLiteral("Line %1: %2") : QStringLiteral("Lyn %1: %2")).arg(s.line).arg(why);
    }
    return lines.join(QLatin1Char('\n'));
}

void reportSkippedLines(Dialogs& dialogs, const SkippedLines& skipped)
{
    if (!skipped.isEmpty())
        dialogs.message(Dialogs::Kind::Warning, skippedLinesMessage(skipped, MainForm()->Eng));
}

PaysheetLookup::PaysheetLookup(TTable& paysheet)
    : sheets(paysheet), savedIndex(paysheet.IndexName()), savedRow(paysheet.GetBookmark())
{
    if (sheets.IndexName().compare(NumberOrder, Qt::CaseInsensitive) != 0)
        sheets.SetIndexName(NumberOrder);
}

PaysheetLookup::~PaysheetLookup()
{
    try {
        if (sheets.Editing())
            sheets.Cancel();
        if (sheets.IndexName() != savedIndex)
            sheets.SetIndexName(savedIndex);
        if (sheets.BookmarkValid(savedRow))
            sheets.GotoBookmark(savedRow);
    } catch (...) {
        // The rows are stored; only the view could not be put back.
    }
}

bool PaysheetLookup::find(int number) { return sheets.FindKey({number}); }

namespace {

// Earnings and deductions share their rule: field 0 the number, fields 1 to 10 the values of
// ten fields; `always` of them are applied even when empty (as 0).
void applyTenValues(TFormdata& d, const QStringList& lines, SkippedLines& skipped, const char* prefix, int always)
{
    inKeptTransaction(d, [&](TTable& sheets) {
        PaysheetLookup lookup(sheets);
        for (int n = 0; n < lines.size(); ++n) {
            const QStringList fields = splitFields(lines[n]);
            std::array<QString, 11> f;
            for (int k = 0; k <= 10; ++k)
                f[size_t(k)] = fieldAt(fields, k);
            for (int k = 1; k <= always; ++k)
                if (f[size_t(k)].isEmpty())
                    f[size_t(k)] = QStringLiteral("0");
            bool plain = IsPlainNumber(f[0]);
            for (int k = 1; k <= 10 && plain; ++k)
                if (k <= always || !f[size_t(k)].isEmpty())
                    plain = IsPlainNumber(f[size_t(k)]);
            if (!plain) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::BadCharacter};
                continue;
            }
            const int number = toInteger(f[0]);
            std::array<std::optional<double>, 11> value;
            for (int k = 1; k <= 10; ++k)
                if (k <= always || !f[size_t(k)].isEmpty())
                    value[size_t(k)] = toNumber(f[size_t(k)]);
            if (!lookup.find(number)) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::NoPaysheet, number};
                continue;
            }
            sheets.Edit();
            for (int k = 1; k <= 10; ++k)
                if (value[size_t(k)])
                    sheets.FieldByName(numbered(prefix, k)).SetAsFloat(*value[size_t(k)]);
            if (always == 3)
                sheets.FieldByName("UreGewerk").SetAsFloat(*value[1] + *value[2] + *value[3]);
            sheets.Post();
        }
    });
}

// The special layout: the tariff line, its value field(s) and its description.
struct SpecialColumn
{
    int line;
    int field;
    int secondField; // added to the first, -1 for none
};
const SpecialColumn SpecialColumns[] = {{1, 2, -1},  {2, 3, -1}, {3, 4, -1}, {4, 11, -1}, {5, 12, -1},
                                        {6, 5, -1},  {7, 6, -1}, {8, 7, -1}, {9, 8, 9},   {10, 10, -1}};
const int SpecialAmountField = 13;

QString afterFirstBlank(const QString& field)
{
    const qsizetype blank = field.indexOf(QLatin1Char(' '));
    return blank < 0 ? field : field.mid(blank + 1);
}

double numberOrZero(const QString& text) { return text.isEmpty() ? 0.0 : toNumber(text); }

} // namespace

void applyEarnings(TFormdata& d, const QStringList& lines, SkippedLines& skipped)
{
    applyTenValues(d, lines, skipped, "Hoev", 3);
}

void applyDeductions(TFormdata& d, const QStringList& lines, SkippedLines& skipped)
{
    applyTenValues(d, lines, skipped, "Bedrag", 0);
}

void applySpecial(TFormdata& d, const QStringList& lines, SkippedLines& skipped)
{
    inKeptTransaction(d, [&](TTable& sheets) {
        PaysheetLookup lookup(sheets);
        std::array<QString, 14> header;
        for (int n = 0; n < lines.size(); ++n) {
            const QStringList fields = splitFields(lines[n]);
            if (n == 0)
                for (int k = 0; k < 14; ++k)
                    header[size_t(k)] = afterFirstBlank(fieldAt(fields, k));
            if (n < 2)
                continue;
            const QString numberText = fieldAt(fields, 1);
            if (numberText.isEmpty()) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::NoEmployeeNumber};
                continue;
            }
            const int number = toInteger(numberText);
            std::array<double, 14> value{};
            for (int k = 2; k < 14; ++k)
                value[size_t(k)] = numberOrZero(fieldAt(fields, k));
            if (!lookup.find(number)) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::NoPaysheet, number};
                continue;
            }
            sheets.Edit();
            for (const SpecialColumn& c : SpecialColumns) {
                double tariff = value[size_t(c.field)];
                QString description = header[size_t(c.field)];
                if (c.secondField >= 0) {
                    tariff += value[size_t(c.secondField)];
                    description += QStringLiteral(" and ") + header[size_t(c.secondField)];
                }
                sheets.FieldByName(numbered("Tarief", c.line)).SetAsCurrency(tariff);
                sheets.FieldByName(numbered("Beskr", c.line)).SetAsString(description);
            }
            sheets.FieldByName("Bedrag9").SetAsCurrency(-value[SpecialAmountField]);
            sheets.FieldByName("ABeskr9").SetAsString(header[SpecialAmountField]);
            sheets.Post();
        }
    });
}

void applyWeekHours(TFormdata& d, int week)
{
    TTable* const weekTables[] = {&d.Table27, &d.Table28, &d.Table39, &d.Table41, &d.Table42};
    if (week < 1 || week > 5)
        return;
    TTable& hours = *weekTables[week - 1];
    ensureOpen(hours);
    static const char* const from[] = {"Ma", "Di", "Wo", "Do", "Vr", "Sa", "So"};
    static const char* const to[] = {"M", "T", "W", "Th", "F", "S", "Su"};
    const QString prefix = QString::number(week);
    inKeptTransaction(d, [&](TTable& sheets) {
        sheets.DisableControls();
        struct Enable
        {
            TTable& t;
            ~Enable() { t.EnableControls(); }
        } enable{sheets};
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            const TField& nommer = sheets.FieldByName("Nommer");
            if (nommer.IsNull() || !hours.FindKey({nommer.AsInteger()}))
                continue;
            sheets.Edit();
            for (int k = 0; k < 7; ++k)
                sheets.FieldByName(prefix + QLatin1String(to[k])).SetAsFloat(hours.FieldByName(from[k]).AsFloat());
            sheets.Post();
        }
    });
}

namespace {

template <typename Apply>
bool importFile(TFormdata& d, Dialogs& dialogs, bool ask, const QString& done, Apply apply)
{
    if (ask && !dialogs.yesNo(ImportQuestion, Dialogs::Kind::Warning))
        return false;
    const std::optional<QStringList> lines = chosenFileLines(dialogs);
    if (!lines)
        return false;
    SkippedLines skipped;
    try {
        apply(d, *lines, skipped);
    } catch (...) {
        reportSkippedLines(dialogs, skipped);
        throw;
    }
    if (!done.isEmpty())
        dialogs.information(done);
    reportSkippedLines(dialogs, skipped);
    return true;
}

} // namespace

bool importEarnings(TFormdata& d, Dialogs& dialogs) { return importFile(d, dialogs, true, ImportTransferred, applyEarnings); }

bool importDeductions(TFormdata& d, Dialogs& dialogs)
{
    return importFile(d, dialogs, true, ImportTransferred, applyDeductions);
}

bool importSpecial(TFormdata& d, Dialogs& dialogs) { return importFile(d, dialogs, false, QString(), applySpecial); }

bool importWeekHours(TFormdata& d, Dialogs& dialogs, int week)
{
    if (!dialogs.yesNo(weekHoursQuestion(week), Dialogs::Kind::Information))
        return false;
    applyWeekHours(d, week);
    return true;
}

} // namespace paysheet
