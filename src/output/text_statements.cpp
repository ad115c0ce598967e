/*
 * Turns one paysheet row into the lines of a pay statement, in four fixed-width layouts. Each
 * Skryf function wraps its source in a Reader, which fetches the fields and builds the lines the
 * layouts share; the two A5 layouts take a common body, A6 picks single lines, and URB fills cells
 * of its own. The tables are only read where they stand, so the caller must have placed paysheet,
 * employee and company. The columns line up only because texts are cut before they are padded, and
 * the company's Ryhoogte sets how many filler lines end a statement.
 */
#include "text_statements.h"

#include <functional>

#include "data/language.h"
#include "output/payslip_reports.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/table/dataset.h"

namespace output {
namespace {

QString blanks(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }
const QString Rule = QString(77, QLatin1Char('-'));
const QString Dot = QStringLiteral(".");

// n.d: fixed with d decimals, right-aligned in n, wider when it needs to be.
QString fixed(double v, int n, int d)
{
    // Only d = 1 gives one decimal; any other value gives two. A number wider than n is never cut,
    // so it pushes the rest of its line to the right.
    return sys::formatFloat(d == 1 ? QStringLiteral("0.0") : QStringLiteral("0.00"), v).rightJustified(n, QLatin1Char(' '));
}
QString cut(const QString& s, int n) { return s.left(n); }
// A text that already fills n gets one blank more instead of being cut, so neighbouring columns
// never touch. Callers that need an exact width cut to less than n first, as in 15 characters
// padded to 16.
QString padded(const QString& s, int n) { return s.size() >= n ? s + QLatin1Char(' ') : s.leftJustified(n, QLatin1Char(' ')); }

// Holds a reference to the source, not a copy, so a Reader must not outlive the StatementSource it
// was made from.
struct Reader
{
    const StatementSource& s;
    QString text(TDataSet& ds, const QString& f) const { return ds.FieldByName(f).AsString(); }
    QString row(const QString& f) const { return text(s.paysheet, f); }
    double num(const QString& f) const { return s.paysheet.FieldByName(f).AsFloat(); }
    QString firm(const QString& f) const { return text(s.company, f); }
    QString date(const QString& f) const
    {
        const TField& field = s.company.FieldByName(f);
        // An empty date prints as nothing instead of being formatted as some default day.
        return field.IsNull() ? QString() : sys::formatDate(field.AsDate());
    }
    QString lang(const char* english, const char* afrikaans) const
    {
        return byLanguage(s.english, QString::fromUtf8(english), QString::fromUtf8(afrikaans));
    }
    QString number3() const { return QString::number(s.paysheet.FieldByName("Nommer").AsInteger()).rightJustified(3, QLatin1Char(' ')); }
    QString hours() const { return sys::formatFloat(num("UreGewerk")); }
    int feed() const { return s.company.FieldByName("Ryhoogte").AsInteger(); }
    double balance(int k) const { return num(balanceField(k)); }

    QString title() const { return lang("PAY SHEET    ", "BETAALSTAAT    ") + cut(firm("FirmaNaam"), 60); }
    QString period() const
    {
        return lang("Period   : From  : ", "Periode  : Vanaf : ") + cut(date("BPerDatum"), 12) + lang(" to  ", " tot ") +
               cut(date("EPerDatum"), 12) + "   " + lang("IDNo : ", "IDnr : ") + cut(text(s.employee, "ID nommer"), 60);
    }
    QString heading(bool withBalance) const
    {
        const QString head = lang("EARNINGS          TARIFF   QUAN    SUBTOT C |DEDUCTIONS      AMOUNT",
                                  "VERDIENSTES       TARIEF   HOEV    SUBTOT K |AFTREKKINGS     BEDRAG");
        return withBalance ? head + lang(" BALANCE", " BALANSE") : head;
    }
    // The left half is 16 + 8 + 6 + 10 = 40 characters, the bar makes it 42, and the deduction
    // name and amount bring it to 67. The balance adds 10, giving 77, the length of Rule.
    QString line(int k, bool withBalance) const
    {
        const QString n = QString::number(k);
        QString l = padded(cut(row("Beskr" + n), 15), 16) + fixed(num("Tarief" + n), 8, 2) + fixed(num("Hoev" + n), 6, 1) +
                    fixed(num("Bedr" + n), 10, 2) + " |" + padded(cut(row(deductionField(k)), 15), 16) +
                    fixed(num("Bedrag" + n), 9, 2);
        if (withBalance)
            l += fixed(balance(k), 10, 2);
        return l;
    }
    // The English text comes from the caller because the layouts word it differently. It has to be
    // 14 characters, like the Afrikaans one: 16 + 14 + 10 = 40 keeps the bar under that of the
    // lines above.
    QString gross(const char* english) const
    {
        return blanks(16) + lang(english, "BRUTO INKOMSTE") + fixed(num("TotVerd"), 10, 2) + " |" + blanks(7) +
               lang("TOTAL DEDUCTIONS  ", "TOTALE AFTREKKINGS") + fixed(num("TotAft"), 10, 2);
    }
    QString cash() const { return blanks(12) + lang("CASH EARNINGS     ", "KONTANT VERDIENSTE") + fixed(num("Kontver"), 10, 2) + " |"; }
    // The third total line has three forms: a day tariff for the one configured company, the leave
    // balance when balances are on, or a blank left half. In each the bar is the 42nd character,
    // so a changed label must keep its length.
    QString third() const
    {
        const QString rounded = fixed(num("NKleing"), 10, 2);
        if (!s.dayTariffCompany.isEmpty() && firm("FirmaNaam") == s.dayTariffCompany) {
            // A Hoev1 of 90 counts as 10 days, so 5000 in Bedr1 and Bedr7 together prints a tariff
            // of 500.00. The test for zero avoids dividing by no days.
            const double days = num("Hoev1") / 9;
            const double tariff = num("Hoev1") == 0 ? 0 : (num("Bedr1") + num("Bedr7")) / days;
            return blanks(12) + "         DAGTARIEF" + fixed(tariff, 10, 2) + " |" + blanks(7) + "    NETTO AFGEROND" + rounded;
        }
        const QString right = QStringLiteral("|") + blanks(11) + lang("NETTO ROUNDED ", "NETTO AFGEROND") + rounded;
        if (s.balances)
            return lang("Leave available :", "Verlof beskikb : ") + fixed(num("Verlofbal"), 5, 1) + blanks(19) + right;
        return blanks(41) + right;
    }
    QString uif() const
    {
        // The cut applies to the joined text, so a long contact name costs the end of the
        // telephone number.
        return cut(lang("UIF Nr: ", "WVFNo: ") + firm("WVFNommer") + lang(" - Contact : ", " - Kontak: ") + firm("Vraesteller") +
                       " - Tel: " + firm("Telefoon"),
                   60);
    }
    QString address() const
    {
        return cut(lang("Address : ", "Adres : ") + firm("Adreslyn1") + " , " + firm("Adreslyn2") + " , " + firm("Poskode"), 60);
    }
    QString hoursLine() const { return cut(lang("Hours worked : ", "Ure gewerk : ") + hours(), 60); }

    // Lines 5 to 22 of the full statement (the name to the third total line).
    void body(QStringList& out, const char* grossText) const
    {
        // The body is always 18 lines, because all ten item lines are written even when they hold
        // no item. The lines after it therefore keep their place on the form.
        out << number3() + "  " + padded(cut(row("Naam"), 60), 42) + cut(text(s.employee, "Posbenaming"), 60);
        out << period();
        out << lang("Work group : ", "Werkspan : ") + row("Werkspan");
        out << Rule << heading(s.balances);
        for (int k = 1; k <= 10; ++k)
            out << line(k, s.balances);
        out << gross(grossText);
        out << cash() + blanks(12) + lang("NET CALCULATED", "NETTO BEREKEN") + fixed(num("Netto"), 10, 2);
        out << third();
    }
};

void dots(QStringList& out, int n)
{
    // A count of zero or less adds nothing, which lets callers subtract from the feed without
    // checking it.
    for (int i = 0; i < n; ++i)
        out << Dot;
}

// A number of the URB layout: 0.2.
QString plain(double v) { return sys::formatFloat(QStringLiteral("0.00"), v); }

// Joins ten cells after an indent of four blanks; a missing value becomes an empty cell. A value
// shorter than its width keeps the next cell in place, while one that reaches the width moves it
// on.
QString cells(const QStringList& values, const int (&widths)[10])
{
    QString l = blanks(4);
    for (int i = 0; i < 10; ++i)
        l += padded(values.value(i), widths[i]);
    return l;
}

} // namespace

// Gives up decimals before giving up the number. In a width of 7, 12345.67 becomes 12345.7 and
// 1234567.8 becomes 1234568, while 12345678 does not fit even without decimals and prints as seven
// # signs.
QString fitAmount(double value, int width)
{
    for (int d = 2; d >= 0; --d) {
        const QString pattern = d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, QLatin1Char('0'));
        const QString t = sys::formatFloat(pattern, value);
        if (t.size() <= width)
            return t;
    }
    return QString(width, QLatin1Char('#'));
}

// A missing entry gives an empty name, which keeps the day tariff line off for every company.
QString dayTariffCompany(const QString& dataFolder)
{
    return TIniFile(sys::resolveNoCase(dataFolder, QStringLiteral("Installation.ini")))
        .ReadString(QStringLiteral("Setup"), QStringLiteral("DayTariffCompany"), QString());
}

QStringList SkryfA5Teksstaat(const StatementSource& s)
{
    const Reader r{s};
    QStringList out{Dot, Dot, r.title(), QString()};
    r.body(out, "BRUTO INCOME  ");
    out << QString() << cut(r.row("Koevert_boodskap"), 60) << Rule << r.uif() << r.address() << r.hoursLine();
    // The two filler lines at the top are taken off the feed here, so with a Ryhoogte of 2 or more
    // the statement is 26 lines plus Ryhoogte.
    dots(out, r.feed() - 2);
    return out;
}

QStringList SkryfA5UreKoevert(const StatementSource& s)
{
    const Reader r{s};
    QStringList out{r.title()};
    r.body(out, "GROSS EARNINGS");
    out << cut(r.row("Koevert_boodskap"), 60) << r.uif() << r.address() << r.hoursLine() << Rule;
    // The heading begins its day columns after 20 characters, the same as the week label below it,
    // and each day is 8 wide.
    out << QStringLiteral("   Ure gewerk") + blanks(7) + " Ma/Mon  Di/Tue  Wo/Wed  Do/Thu  Vr/Fri  Sa/Sat  So/Sun ";
    static const char* const days[] = {"M", "T", "W", "Th", "F", "S", "Su"};
    for (int w = 1; w <= 5; ++w) {
        QString l = blanks(10) + "   Week" + QString::number(w) + "  ";
        // The field name is the week number followed by the day's letters, such as 1M for the
        // first Monday or 3Th for the third Thursday.
        for (const char* day : days)
            l += fixed(r.num(QString::number(w) + QLatin1String(day)), 8, 1);
        out << l;
    }
    dots(out, r.feed());
    return out;
}

QStringList SkryfA6Teksstaat(const StatementSource& s)
{
    const Reader r{s};
    QStringList out{Dot, r.title()};
    out << r.number3() + "  -  " + cut(r.row("Naam"), 60) + "  -  " + cut(r.text(s.employee, "Posbenaming"), 60) + "  -  " +
               r.row("Werkspan");
    out << r.period() << Rule << r.heading(true);
    // Only the first four item lines are printed, but the totals below are the stored ones of the
    // whole row. The balance column is shown here whatever the balances setting says.
    for (int k = 1; k <= 4; ++k)
        out << r.line(k, true);
    out << r.gross("BRUTO INCODE  ");
    out << r.cash() + r.lang("          NET ROUNDED", "           NETTO AFGEROND") + fixed(r.num("NKleing"), 10, 2);
    out << cut(r.lang("No of hours worked : ", "Ure gewerk : ") + r.hours(), 60) + QString(47, QLatin1Char('-'));
    out << cut(r.lang("UIF Number : ", "WVFNommer : ") + r.firm("WVFNommer") + r.lang(" - Contact : ", " - Kontak : ") +
                   r.firm("Vraesteller") + r.lang(" - Telephone : ", " - Telefoon : ") + r.firm("Telefoon"),
               60);
    out << r.address();
    const int feed = r.feed();
    // Spreads the feed over four statements in a row instead of giving it to each. A feed of 6
    // gives q = 1 and rest = 2, so positions 1 and 3 get two lines and positions 2 and 4 get one,
    // 6 in all. Because q comes from feed - 1, rest stays between 1 and 4.
    if (feed >= 1) {
        const int q = (feed - 1) / 4;
        const int rest = feed - 4 * q;
        const int p = s.a6Position;
        const bool extra = rest == 4 || (rest == 3 && p <= 3) || (rest == 2 && (p == 1 || p == 3)) || (rest == 1 && p == 1);
        dots(out, q + (extra ? 1 : 0));
    }
    return out;
}

// Fills a form with a fixed set of 32 lines followed by the feed. Filler lines hold a single blank
// here, not the dot of the other layouts, and labels are left out, so each value depends on its
// line and column alone.
QStringList SkryfUrbFormaat(const StatementSource& s)
{
    const Reader r{s};
    const QString blank = QStringLiteral(" ");
    const auto values = [&](const std::function<QString(int)>& value) {
        QStringList v;
        for (int k = 1; k <= 10; ++k)
            v << value(k);
        return v;
    };
    const auto n = [](int k) { return QString::number(k); };
    static const int narrow[10] = {9, 7, 8, 8, 8, 8, 8, 8, 8, 8};
    static const int quantity[10] = {9, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    // The wide last cell moves the total deductions, added after the ten tariffs, out to their own
    // column.
    static const int tariff[10] = {9, 7, 8, 8, 8, 8, 8, 8, 8, 21};

    QStringList out;
    out << blanks(56) + padded(cut(r.row("Werkspan"), 13), 16) +
               padded(cut(QString::number(s.paysheet.FieldByName("Nommer").AsInteger()), 12), 24) +
               padded(cut(plain(r.num("Tarief1")), 10), 10) + blank;
    out << blank << blank << blank;
    out << blanks(4) + padded(cut(r.row("Naam"), 38), 50) + padded(cut(r.date("EPerDatum"), 11), 10) +
               padded(cut(r.text(s.employee, "ID nommer"), 31), 32) + padded(cut(plain(r.num("TotVerd")), 10), 10) + blank;
    out << blank << blank;
    out << cells(values([&](int k) { return cut(r.row("Beskr" + n(k)), 7); }), narrow) << blank;
    out << cells(values([&](int k) { return fitAmount(r.num("Hoev" + n(k)), 7); }), quantity) << blank;
    out << cells(values([&](int k) { return fitAmount(r.num("Tarief" + n(k)), 7); }), tariff) + padded(plain(r.num("TotAft")), 8)
        << blank;
    out << cells(values([&](int k) { return plain(r.num("Bedr" + n(k))); }), narrow) << blank;
    const QString net = plain(r.num("Netto"));
    // Ends the net amount at character 103 however long it is, with at least one blank before it.
    out << blanks(qMax(1, 103 - int(net.size()))) + net;
    out << blank << blank << blank;
    // Built once and printed twice: above the deduction amounts and again above the balances.
    const QString deductions = cells(values([&](int k) { return cut(r.row(deductionField(k)), 7); }), narrow);
    out << deductions << blank;
    out << cells(values([&](int k) { return fitAmount(r.num("Bedrag" + n(k)), 7); }), narrow);
    for (int i = 0; i < 7; ++i)
        out << blank;
    out << deductions << blank;
    out << cells(values([&](int k) { return fitAmount(r.balance(k), 7); }), narrow);
    for (int i = 0; i < r.feed(); ++i)
        out << blank;
    return out;
}

} // namespace output
