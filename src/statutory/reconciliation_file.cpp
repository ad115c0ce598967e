/*
 * Builds the reconciliation file for SARS: one employer record, one record for each selected
 * employee and a closing record with control totals. The run first asks and checks its inputs,
 * then does its table writes inside one whole-or-nothing transaction. The employer record comes
 * first because it fills the Employer values that the certificates use, while Totals is passed
 * through each record and is read last. Field text goes through the SarsFieldWriter, which shares
 * the run's fault list. Once the file is written, the certificate lines are copied into the four
 * group tables.
 */
#include "statutory/reconciliation_file.h"

#include <algorithm>
#include <cmath>

#include <QDate>
#include <QDir>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/clock.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "statutory/certificate_lines.h"
#include "statutory/eti_tables.h"
#include "statutory/fault_list.h"
#include "statutory/sars_fields.h"
#include "statutory/sars_records.h"

namespace statutory {

namespace records {

QString text(const QString& english, const QString& afrikaans, bool eng) { return eng ? english : afrikaans; }

QString str(TDataSet& t, const char* field) { return t.FieldByName(QLatin1String(field)).AsString(); }

// A float field as a whole number, empty when not given.
QString wholeText(TDataSet& t, const char* field)
{
    // Goes through a whole number because QString::number on the float itself would print
    // 7123456789 as 7.12346e+09. Null stays an empty text, so a missing value does not turn into
    // "0".
    const TField& f = t.FieldByName(QLatin1String(field));
    return f.IsNull() ? QString() : QString::number(std::llround(f.AsFloat()));
}

// A date field, invalid when empty.
QDate dateOf(TDataSet& t, const QString& field)
{
    const TField& f = t.FieldByName(field);
    return f.IsNull() ? QDate() : f.AsDate();
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(); }

// Amounts are carried as whole cents so that long sums do not drift. Rounding is needed, not
// cutting: 0.29 * 100 is 28.999999999999996 in binary and would be cut to 28.
qint64 toCents(double amount) { return std::llround(amount * 100); }

QString centsText(qint64 cents)
{
    // The sign is taken off first because -5 / 100 is 0 and would lose it; -5 gives "-0.05" and
    // 1234 gives "12.34".
    const qint64 a = cents < 0 ? -cents : cents;
    return QLatin1String(cents < 0 ? "-" : "") + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Four decimals, half up (8.66665 gives 8.6667).
QString fourDecimals(double v)
{
    // The small nudge away from zero catches products that land just under a half in binary, such
    // as 8.66665 * 10000, which has to count as 86666.5 and become 86667.
    const qint64 n = std::llround(v * 10000 + (v < 0 ? -1e-6 : 1e-6));
    const qint64 a = n < 0 ? -n : n;
    return QLatin1String(n < 0 ? "-" : "") + QString::number(a / 10000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
}

// The amount typed in a box: digits with a point or a comma for the cents.
bool readAmount(const QString& typed, qint64& cents)
{
    QString s = typed.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        return false;
    cents = toCents(v);
    return true;
}


} // namespace records

namespace {

using namespace records;

// Compares as text, which equals number order only while the codes have four digits: "36011" would
// also lie between "3601" and "3699".
bool isIn(const QString& code, const char* from, const char* to)
{
    return code >= QLatin1String(from) && code <= QLatin1String(to);
}

// The period's months of ETI in the order of the return: March to August for a bi-annual
// period, March to February otherwise.
int returnPosition(int month) { return (month + 9) % 12; }

// The control totals of the closing record, carried through the whole run. `codes` is handed to
// each Record, and `cents` grows by each amount as it is written.
struct Totals
{
    qint64 codes = 0;
    qint64 cents = 0;
    // Starts at 1 for the employer record; each certificate written adds one.
    int records = 1;
};

// What the certificates need from the employer, read once. `paye`, `year`, `sdl` and `uif` are set
// by employerRecord and the rest by writeReconciliationFile, so both must be done before the first
// certificateRecord.
struct Employer
{
    QString paye;
    QString year;
    QString periodMonth;
    bool sdl = false;
    bool uif = false;
    bool noSite = false;
    bool biAnnual = false;
    QString payPeriod;
    QDate first;
    QDate last;
    // In cents, from the box the clerk fills in.
    qint64 minimumWage = 0;
};

QString employerRecord(TFormdata& d, SarsFieldWriter& w, const QString& period, Employer& e, Totals& totals)
{
    TTable& firma = d.Tablemagt;
    TTable& skepper = d.Table45;
    Record r(totals.codes);
    r.add(w.VA(90, "2010", str(firma, "FirmaNaam"), true));
    r.add(w.VA(4, "2015", str(skepper, "Indikator"), true));
    e.paye = wholeText(firma, "LBSnommer");
    const QString sdl = str(firma, "SDLRefNo");
    const QString uif = str(firma, "UIFRefNo");
    w.checkEmployerReferences(e.paye, sdl, uif);
    r.add(w.VNPresies(10, "2020", e.paye, true));
    e.sdl = !sdl.isEmpty();
    e.uif = !uif.isEmpty();
    if (e.sdl)
        r.add(w.VA(10, "2022", sdl, true));
    if (e.uif)
        r.add(w.VA(10, "2024", uif, true));
    r.add(w.VA(30, "2025", str(skepper, "Kontakpersoon"), true));
    r.add(w.VA(30, "2036", str(firma, "Surname"), true));
    r.add(w.VA(30, "2038", str(firma, "Position"), true));
    r.add(w.VA(11, "2026", str(skepper, "Telefoon"), true));
    r.add(w.VA(11, "2039", str(firma, "Faks"), true));
    r.add(w.VA(11, "2040", str(firma, "Fax"), true));
    const QString mail = str(firma, "Epos");
    if (!mail.isEmpty())
        r.add(w.VA(70, "2027", mail, false));
    r.add(w.VA(12, "2028", ProgramName, false));
    r.add(w.VA(12, "2029", ProgramName, false));
    e.year = wholeText(firma, "Belastingjaar");
    r.add(w.VNPresies(4, "2030", e.year, true));
    r.add(w.VN(6, "2031", period, true));
    r.add(w.VA(5, "2082", str(firma, "SIC"), true));
    r.add(w.VA(1, "2037", str(firma, "Diplomatic"), true));
    for (const auto& [code, width, field] : {std::tuple{"2061", 8, "ComplexNo"}, std::tuple{"2062", 26, "Complex"},
                                             std::tuple{"2063", 8, "Adreslyn1"}}) {
        const QString v = str(firma, field);
        if (!v.isEmpty())
            r.add(w.VA(width, code, v, false));
    }
    r.add(w.VA(26, "2064", str(firma, "Adreslyn2"), true));
    const QString suburb = str(firma, "Adreslyn3");
    if (!suburb.isEmpty())
        r.add(w.VA(33, "2065", suburb, false));
    // Mandatory but written only when filled: an empty one stays out with its line.
    const QString city = str(firma, "Adreslyn4");
    const QString cityField = w.VA(21, "2066", city, true);
    if (!city.isEmpty())
        r.add(cityField);
    r.add(w.VNPresies(4, "2080", str(firma, "Poskode"), true));
    r.add(w.VA(2, "2081", str(firma, "Diplomatiek"), true));
    return r.end();
}

} // namespace

namespace records {

// "Own", "Joint" and "Third Party" as their digits; anything else as stored.
QString holderRelation(const QString& v)
{
    if (v == QLatin1String("Own"))
        return QStringLiteral("1");
    if (v == QLatin1String("Joint"))
        return QStringLiteral("2");
    if (v == QLatin1String("Third Party"))
        return QStringLiteral("3");
    return v;
}

} // namespace records

namespace {

// One amount waiting to be written. With `whole` set the cents are already cut to a multiple of
// 100 and the text has no decimals.
struct AmountLine
{
    QString code;
    qint64 cents = 0;
    bool whole = false;
};

// Works in two passes: the lines are first collected in `out`, because the sums for PAYE and 4149
// are known only at the end of the table, and then written in the order in which they were found.
// `hasPaye` tells the caller whether a 4101 or 4102 line exists, even one of zero.
void writeAmounts(TFormdata& d, SarsFieldWriter& w, const Employer& e, Record& r, Totals& totals,
                  bool& hasPaye)
{
    TTable& lines = d.Table44;
    const QString who = QLatin1Char('/') + w.employeeName() + QLatin1Char('/') + QString::number(w.employeeNumber());
    QList<AmountLine> out;
    qint64 paye = 0;
    // Places in `out` of the two lines that are filled in later, -1 while there is none. They are
    // indexes because appending can move the elements of the list.
    qsizetype payeAt = -1;
    qsizetype totalAt = -1;
    hasPaye = false;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const QString k = str(lines, "Kode");
        const qint64 cents = toCents(lines.FieldByName(QStringLiteral("Bedrag")).AsFloat());
        bool whole = false;
        // The ranges below compare text, so a code that is no number must be out of the way before
        // them.
        k.trimmed().toInt(&whole);
        if (!whole) {
            w.add(QStringLiteral("Code \"%1\" of the certificate lines is no number and is left out").arg(k) + who,
                  QStringLiteral("Kode \"%1\" van die sertifikaatlyne is geen getal nie en is weggelaat").arg(k) + who);
            continue;
        }
        const bool payeCode = k == QLatin1String("4101") || k == QLatin1String("4102");
        if (payeCode)
            hasPaye = true;
        // Since the 2013 tax year SITE is gone: all PAYE is carried under 4102.
        if (payeCode && e.noSite) {
            // Adds up here and appends an empty line once, at the place of the first PAYE line:
            // 1000.00 under 4101 and 250.00 under 4102 become one 4102 line of 1250.00.
            paye += cents;
            if (payeAt < 0) {
                payeAt = out.size();
                out.append({QStringLiteral("4102"), 0, false});
            }
            continue;
        }
        if (k <= QLatin1String("4100") || isIn(k, "4472", "4582")) {
            if (cents <= 0)
                continue;
            // The outer test is wider than this one, so codes such as 3700, 4000 and 4031 to 4100
            // end here without a line. Cutting the cents now (123456 becomes 123400) keeps the
            // control total equal to the amounts as printed.
            if (isIn(k, "3601", "3699") || isIn(k, "3701", "3999") || isIn(k, "4001", "4030") ||
                isIn(k, "4472", "4582"))
                out.append({k, cents / 100 * 100, true});
        } else if (k == QLatin1String("4141")) {
            // Unlike the income lines, UIF and SDL are also written at zero, provided the employer
            // has the reference number.
            if (e.uif && cents >= 0)
                out.append({k, cents, false});
        } else if (k == QLatin1String("4142")) {
            if (e.sdl && cents >= 0)
                out.append({k, cents, false});
        } else if (isIn(k, "4101", "4149")) {
            // The stored amount of 4149 is not used; the line only marks the place of the total
            // worked out below. The other tax codes need an amount above zero, except 4115 and
            // 4120, which may be zero.
            if (k == QLatin1String("4149")) {
                if (totalAt < 0) {
                    totalAt = out.size();
                    out.append({k, 0, false});
                }
            } else if (cents > 0 || (cents == 0 && (k == QLatin1String("4115") || k == QLatin1String("4120")))) {
                out.append({k, cents, false});
            }
        }
    }
    // Must be filled before the 4149 sum, which reads the PAYE from `out`.
    if (payeAt >= 0)
        out[payeAt].cents = paye;
    // Sums the collected lines and not the table, so a UIF or SDL line left out above does not
    // count. PAYE 1250.00, UIF 148.72 and SDL 100.00 give 1498.72. 4116, 4118 and 4120 are not
    // part of it.
    if (totalAt >= 0) {
        qint64 sum = 0;
        for (const AmountLine& a : out)
            if (a.code == QLatin1String("4101") || a.code == QLatin1String("4102") || a.code == QLatin1String("4115") ||
                a.code == QLatin1String("4141") || a.code == QLatin1String("4142"))
                sum += a.cents;
        out[totalAt].cents = sum;
    }
    bool has4005 = false, has4116 = false;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const AmountLine& a = out[i];
        // The sums known only now are written as any tax line: when above 0.
        if ((i == payeAt || i == totalAt) && a.cents <= 0)
            continue;
        r.bare(a.code, a.whole ? QString::number(a.cents / 100) : centsText(a.cents));
        // Counted after the skip, so the control total holds just the lines written; 4149 counts
        // too, on top of its parts.
        totals.cents += a.cents;
        has4005 = has4005 || a.code == QLatin1String("4005");
        has4116 = has4116 || a.code == QLatin1String("4116");
    }
    // True when exactly one of the pair was written. A line dropped for its zero amount counts as
    // lacking. The fault is only reported and the lines stay in the record.
    if (has4005 != has4116) {
        const QString has = has4116 ? QStringLiteral("4116") : QStringLiteral("4005");
        const QString lacks = has4116 ? QStringLiteral("4005") : QStringLiteral("4116");
        w.add(QStringLiteral("%1 - The certificate has %1 without %2; both or neither are required").arg(has, lacks) + who,
              QStringLiteral("%1 - Die sertifikaat het %1 sonder %2; albei of geen van die twee word vereis").arg(has, lacks) +
                  who);
    }
}

void writeEtiMonths(TFormdata& d, SarsFieldWriter& w, const Employer& e, const QDate& born, Record& r,
                    Totals& totals)
{
    TTable& months = d.Table_ETI;
    // `gross` and `eti` are in cents; `hours` and `minimum` stay as the table has them.
    struct Month
    {
        int month;
        int category;
        double hours;
        qint64 gross;
        double minimum;
        qint64 eti;
    };
    QList<Month> rows;
    for (months.First(); !months.Eof(); months.Next()) {
        const int m = months.FieldByName(QStringLiteral("Month")).AsInteger();
        // Months outside the return's period are left out here, so neither the lines nor the
        // control total hold them.
        if (m < 1 || m > 12 || (e.biAnnual && (m < 3 || m > 8)))
            continue;
        const qint64 eti = toCents(months.FieldByName(QStringLiteral("ETI")).AsFloat());
        const QDate end = dateOf(months, QStringLiteral("PerEndDate"));
        const QDate start = dateOf(months, QStringLiteral("StartDate"));
        // Age in years at the end of the month's period. 18 years are 6574.5 days here, so 6575
        // days count as 18 and 6574 do not yet. A missing date gives 0, which fails the age test.
        const double age = born.isValid() && end.isValid() ? born.daysTo(end) / 365.25 : 0;
        const bool qualifies = age >= 18 && age < 30 && start.isValid() && start >= eti::EtiStart &&
                               !months.FieldByName(QStringLiteral("DisQ")).AsBoolean();
        const double mno = months.FieldByName(QStringLiteral("MNo")).AsFloat();
        // The order of the tests matters: a month without ETI is 0 whatever else holds. A
        // qualifying employee gets 1 up to MNo 12 and 2 up to MNo 24; 4 remains for ETI above zero
        // where the conditions fail or MNo is past 24.
        int category = 4;
        if (eti <= 0)
            category = 0;
        else if (qualifies && mno <= 12)
            category = 1;
        else if (qualifies && mno <= 24)
            category = 2;
        rows.append({m, category, months.FieldByName(QStringLiteral("Hrs")).AsFloat(),
                     toCents(months.FieldByName(QStringLiteral("Gross")).AsFloat()),
                     months.FieldByName(QStringLiteral("Minimum")).AsFloat(), eti});
    }
    // March sorts as 0, August as 5 and February as 11. The sort is stable, so rows of the same
    // month keep their table order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Month& a, const Month& b) { return returnPosition(a.month) < returnPosition(b.month); });
    for (const Month& m : rows) {
        r.add(w.VN(2, "7006", QStringLiteral("%1").arg(m.month, 2, 10, QLatin1Char('0')), true));
        r.add(w.VN(2, "7005", QString::number(m.category), true));
        // A month without ETI still gets its lines, but with zeros in place of its hours and
        // wages. In other months the hours are capped: 173.33 is written as 160.0000, and negative
        // hours give no line.
        const bool none = m.category == 0;
        if (none)
            r.bare("7007", QStringLiteral("0.0000"));
        else if (m.hours >= 0)
            r.bare("7007", fourDecimals(std::min(m.hours, 160.0)));
        // Adds to the control total in the same branch that writes the amount, so the two cannot
        // part; the zeros of an empty month need no adding.
        const auto amount = [&](const char* code, qint64 cents, bool written) {
            if (none) {
                r.bare(code, QStringLiteral("0.00"));
            } else if (written) {
                r.bare(code, centsText(cents));
                totals.cents += cents;
            }
        };
        amount("7002", m.gross, m.gross >= 0);
        // The amount is the minimum wage typed for the run; the row's own Minimum only decides
        // whether the line is written.
        amount("7003", e.minimumWage, m.minimum >= 0);
        amount("7008", m.gross, m.gross >= 0);
        if (m.eti >= 0) {
            r.bare("7004", centsText(m.eti));
            totals.cents += m.eti;
        }
    }
}

// Builds the record of the employee on the current paysheet row and expects the employee,
// certificate line, ETI and service tables to stand on that same employee. The order of the calls
// is the order of the codes in the file. Besides adding to `totals`, it stores three results on
// the employee record at the end.
QString certificateRecord(TFormdata& d, SarsFieldWriter& w, const Employer& e, const QString& prefix, int running,
                          Totals& totals)
{
    TTable& emp = d.Table12;
    TTable& paysheet = d.Table16;
    TTable& firma = d.Tablemagt;
    Record r(totals.codes);

    QString no = QString::number(running);
    // Pads to six digits: 42 becomes 000042.
    if (no.size() < 6)
        no = QString(6 - no.size(), QLatin1Char('0')) + no;
    const QString certificate = e.paye + e.year + e.periodMonth + QStringLiteral("000000") + prefix + no;
    // The last eight characters are the two-character prefix and the six digits, for instance
    // AB000042. This short form is what the employee record keeps.
    const QString own = certificate.right(8);
    // The returned field is dropped: the call only puts the short number through the writer, while
    // the line below carries the full number.
    w.VA(8, "3010", own, true);
    r.add(QStringLiteral("3010,\"") + certificate + QLatin1Char('"'));

    const QString kind = str(emp, "Certificate");
    const bool irp5 = kind == QLatin1String("IRP5");
    const QChar nature = str(emp, "AardPersoon").left(1).isEmpty() ? QChar() : str(emp, "AardPersoon")[0];
    // An empty AardPersoon gives a null letter that belongs to no group, so it makes no field
    // mandatory through this test.
    const auto natureIn = [&](const char* letters) { return !nature.isNull() && QLatin1String(letters).contains(nature); };
    // For nature N the business address, the country codes and most postal codes are left out
    // further down.
    const bool pensioner = nature == QLatin1Char('N');

    r.add(w.VA(6, "3015", kind, true));
    r.add(w.VA(1, "3020", nature.isNull() ? QString() : QString(nature), true));
    r.add(w.VNPresies(4, "3025", wholeText(firma, "Belastingjaar"), true));
    const QString etiMark = str(emp, "ETI");
    if (etiMark == QLatin1String("Y") || etiMark == QLatin1String("N"))
        r.add(w.VA(1, "3026", etiMark, false));
    r.add(w.VA(120, "3030", str(emp, "Handelsnaam"), true));

    // A mandatory field goes to the writer even when empty; any other appears only when filled.
    const auto optional = [&](int width, const char* code, const QString& v, bool mandatory) {
        if (mandatory || !v.isEmpty())
            r.add(w.VA(width, code, v, mandatory));
    };
    const QString names = str(emp, "Volle voorname");
    optional(90, "3040", names, natureIn("ABCMNR"));
    optional(5, "3050", str(emp, "Voorletters"), natureIn("ABCMNR"));

    const QString id = str(emp, "ID nommer");
    const QString passport = str(emp, "Paspoortno");
    const QDate born = dateOf(emp, QStringLiteral("Geboortedatum"));
    w.checkIdentity(id, born);
    // ID and passport depend on each other for A and C: one of them is enough, and with neither
    // both are mandatory. R needs the ID even when there is a passport.
    const bool idMandatory = (natureIn("AC") && passport.isEmpty()) || nature == QLatin1Char('R');
    if (idMandatory || !id.isEmpty())
        r.add(w.VNPresies(13, "3060", id, idMandatory));
    optional(18, "3070", passport, natureIn("AC") && id.isEmpty());
    if (!passport.isEmpty())
        r.add(w.VA(3, "3075", str(emp, "PasspCountry"), true));
    if (nature == QLatin1Char('M')) {
        r.add(w.VN(1, "3065", str(emp, "AltID"), true));
        r.add(w.VA(30, "3066", str(emp, "AltIDNo"), true));
    }
    if (born.isValid() || nature == QLatin1Char('M')) {
        const bool mandatory = natureIn("ABCM") || (pensioner && !names.isEmpty());
        r.add(w.VNPresies(8, "3080", dateText(born), mandatory));
    }

    // The number is stored as a float, which has no leading zeros, so it is padded back to ten
    // digits: 123456789 becomes 0123456789. Without a number the fault is reported and the record
    // has no 3100 line.
    const TField& taxNo = emp.FieldByName(QStringLiteral("Belasting nr"));
    if (taxNo.IsNull()) {
        w.add(QStringLiteral("3100 - LBSVERWYSINGSNOMMER IS NIE INGEVUL NIE/") + paysheet.FieldByName(QStringLiteral("Naam")).AsString() +
              QLatin1Char('/') + QString::number(w.employeeNumber()));
    } else {
        QString t = QString::number(std::llround(taxNo.AsFloat()));
        if (t.size() < 10)
            t = QString(10 - t.size(), QLatin1Char('0')) + t;
        w.checkIncomeTaxNumber(t);
        r.bare("3100", t);
    }

    r.add(w.VA(5, "3263", str(emp, "SIC"), true));
    if (irp5)
        r.add(w.VA(3, "3264", str(emp, "SEZ"), false));
    const auto whenFilled = [&](int width, const char* code, const char* field) {
        const QString v = str(emp, field);
        if (!v.isEmpty())
            r.add(w.VA(width, code, v, true));
    };
    // Mandatory but written only when filled: an empty one stays out with its line.
    const auto requiredWhenFilled = [&](int width, const char* code, const char* field) {
        const QString v = str(emp, field);
        const QString f = w.VA(width, code, v, true);
        if (!v.isEmpty())
            r.add(f);
    };
    // Mandatory whatever is written: the line comes also when the field stays out.
    const auto requiredWrittenWhen = [&](int width, const char* code, const char* field, bool written) {
        const QString f = w.VA(width, code, str(emp, field), true);
        if (written)
            r.add(f);
    };
    whenFilled(70, "3125", "Epos");
    whenFilled(11, "3135", "Huistelefoon");
    requiredWhenFilled(11, "3136", "Werktel");
    whenFilled(11, "3137", "Fax");
    whenFilled(11, "3138", "Cell");
    whenFilled(8, "3144", "BusUnitnr");
    whenFilled(26, "3145", "BusComplex");
    whenFilled(6, "3146", "BusStreetnr");
    if (!pensioner)
        r.add(w.VA(26, "3147", str(emp, "BusStreet"), true));
    requiredWrittenWhen(33, "3148", "BusSuburb", !pensioner);
    if (!pensioner)
        r.add(w.VA(21, "3149", str(emp, "BusCity"), true));
    // The postal code line is written only for a South African address; "za" in small letters
    // counts as well.
    requiredWrittenWhen(9, "3150", "BusPostal", !pensioner && str(emp, "CountryCode").toUpper() == QLatin1String("ZA"));
    requiredWrittenWhen(2, "3151", "CountryCode", !pensioner);
    r.add(w.VA(25, "3160", QString::number(w.employeeNumber()), natureIn("BN")));

    const auto [from, to, engaged] = employmentDates(d, e.first, e.last);
    r.add(w.VN(8, "3170", dateText(from), true));
    r.add(w.VN(8, "3180", dateText(to), true));
    r.add(w.VN(8, "3190", dateText(engaged), true));
    if (irp5)
        r.add(w.VA(1, "3195", QStringLiteral("N"), true));

    // A half-year return covers half the periods, so 12 a year becomes 6.0000. A zero is reported,
    // yet 3200 is still written as 0.0000.
    const double perYear = certificatePeriodsPerYear(e.payPeriod) / (e.biAnnual ? 2 : 1);
    if (perYear == 0)
        w.add(QStringLiteral("3200 - Betaal periodes is nie opgestel nie"));
    r.bare("3200", fourDecimals(perYear));
    const double worked = emp.FieldByName(QStringLiteral("Betaalpergewerk")).AsFloat();
    if (worked <= 0 || e.last == e.first)
        w.add(QStringLiteral("3210 - Betaalperiodes gewerk is nul of kleiner/") + paysheet.FieldByName(QStringLiteral("Naam")).AsString());
    r.bare("3210", fourDecimals(worked));
    if (irp5)
        r.add(w.VA(1, "3220", QStringLiteral("N"), true));

    whenFilled(8, "3211", "ResUnitnr");
    whenFilled(26, "3212", "ResComplex");
    whenFilled(8, "3213", "ResStreetnr");
    requiredWhenFilled(26, "3214", "ResStreet");
    whenFilled(33, "3215", "ResSuburb");
    requiredWhenFilled(21, "3216", "ResCity");
    const auto southAfrican = [&](const char* field) { return str(emp, field).toUpper() == QLatin1String("ZA"); };
    if (!pensioner && southAfrican("CCodeRes"))
        r.add(w.VA(10, "3217", str(emp, "ResPostal"), true));
    if (!pensioner)
        r.add(w.VA(2, "3285", str(emp, "CCodeRes"), true));
    const QString careOf = str(emp, "PostalisCO");
    r.add(w.VA(1, "3279", careOf, true));
    if (careOf == QLatin1String("Y"))
        r.add(w.VA(21, "3283", str(emp, "CareOfPerson"), true));
    const QString postal = str(emp, "Postal3218");
    r.add(w.VA(1, "3288", postal, true));
    // The value of Postal3218 picks one of three sets of address lines; with another value none is
    // written. The sets share columns under different codes: Posadreslyn2 is 3258 in set 3 and
    // 3290 in set 4. The postal code comes from Poskode for 2 and 4 but from PoskodeRes for 3.
    if (postal == QLatin1String("2")) {
        r.add(w.VA(12, "3249", str(emp, "BoxOrBag"), true));
        whenFilled(8, "3262", "PostalBoxNo");
        whenFilled(22, "3253", "POBranch");
        if (!pensioner && southAfrican("CCodePostal"))
            r.add(w.VA(10, "3254", str(emp, "Poskode"), true));
        if (!pensioner)
            r.add(w.VA(2, "3286", str(emp, "CCodePostal"), true));
    } else if (postal == QLatin1String("3")) {
        whenFilled(8, "3255", "PostalUnitNo");
        r.add(w.VA(26, "3258", str(emp, "Posadreslyn2"), true));
        whenFilled(33, "3259", "Posadreslyn3");
        r.add(w.VA(21, "3260", str(emp, "Posadreslyn4"), true));
        if (!pensioner && southAfrican("CCodeStreet"))
            r.add(w.VA(10, "3261", str(emp, "PoskodeRes"), true));
        if (!pensioner)
            r.add(w.VA(2, "3287", str(emp, "CCodeStreet"), true));
    } else if (postal == QLatin1String("4")) {
        r.add(w.VA(35, "3289", str(emp, "Posadreslyn1"), true));
        whenFilled(35, "3290", "Posadreslyn2");
        whenFilled(35, "3291", "Posadreslyn3");
        whenFilled(35, "3292", "Posadreslyn4");
        if (!pensioner && southAfrican("CCodePostal"))
            r.add(w.VA(10, "3293", str(emp, "Poskode"), true));
        if (!pensioner)
            r.add(w.VA(2, "3294", str(emp, "CCodePostal"), true));
    }
    whenFilled(15, "3230", "Aanwysingsnommer");

    QString accountType = str(emp, "AccountType").left(1);
    if (accountType.isEmpty())
        accountType = QStringLiteral("0");
    r.add(w.VN(1, "3240", accountType, true));
    // Types 0 and 7 have no bank lines, and an empty type was turned into 0 above.
    if (accountType != QLatin1String("0") && accountType != QLatin1String("7")) {
        r.add(w.VN(16, "3241", str(emp, "Bankrekeningnr"), true));
        r.add(w.VN(6, "3242", str(emp, "Taknommer"), true));
        r.add(w.VA(50, "3243", str(emp, "Bank"), true));
        r.add(w.VA(50, "3244", str(emp, "Branchname"), true));
        r.add(w.VA(49, "3245", str(emp, "AccountHolder"), true));
        r.add(w.VN(1, "3246", holderRelation(str(emp, "HolderRelation")), true));
    }

    bool hasPaye = false;
    writeAmounts(d, w, e, r, totals, hasPaye);
    // Asks for a reason when the certificate lines hold no 4101 or 4102 at all; a PAYE line of
    // zero is enough to leave 4150 out. A reason other than 01 to 04 is reported and still handed
    // to the writer.
    if (!hasPaye) {
        const QString reason = str(emp, "RedeKode").left(2);
        if (reason != QLatin1String("01") && reason != QLatin1String("02") && reason != QLatin1String("03") &&
            reason != QLatin1String("04"))
            w.add(QStringLiteral("4150 - Verpligte veld want belasting afgetrek is nul/") +
                  paysheet.FieldByName(QStringLiteral("Naam")).AsString());
        r.add(w.VN(2, "4150", reason, false));
    }
    if (etiMark == QLatin1String("Y"))
        writeEtiMonths(d, w, e, born, r, totals);

    // These writes belong to the run's transaction, so a run that fails leaves the employee
    // without the new number.
    emp.Edit();
    emp.FieldByName(QStringLiteral("IRP5")).SetAsString(own);
    emp.FieldByName(QStringLiteral("Betaalper")).SetAsFloat(perYear);
    emp.Post();
    return r.end();
}

} // namespace

namespace records {

// Returns the start and end of service cut to the tax year, and the first engagement uncut.
// Without history rows, the first two are the tax year's own limits.
EmploymentDates employmentDates(TFormdata& d, const QDate& first, const QDate& last)
{
    TTable& service = d.TableOntslag;
    // Employment dates from the history rows, first to last.
    QList<std::pair<QDate, QDate>> history;
    for (service.First(); !service.Eof(); service.Next()) {
        const TField& end = service.FieldByName(QStringLiteral("Ontslagdatum"));
        history.append({dateOf(service, QStringLiteral("Indiensdatum")),
                        end.IsNull() ? QDate() : end.AsDate()});
    }
    QDate from;
    // Searches from the newest row back for the last engagement on or before the year's start. In
    // a year from March, starts in January and June find January, which is then raised to 1 March.
    // A single start in June finds nothing, and the first row's June date stands.
    for (qsizetype i = history.size() - 1; i >= 0 && !from.isValid(); --i)
        if (history[i].first.isValid() && history[i].first <= first)
            from = history[i].first;
    if (!from.isValid() && !history.isEmpty())
        from = history.first().first;
    if (!from.isValid() || from < first)
        from = first;
    QDate to = last;
    // Only the newest row's end counts, so an earlier dismissal followed by a new engagement does
    // not shorten the period. An end after the tax year leaves `last` in place.
    if (!history.isEmpty() && history.last().second.isValid() && history.last().second < to)
        to = history.last().second;
    // May lie long before the tax year; the employee record's own date serves only when there is
    // no history.
    const QDate engaged =
        history.isEmpty() ? dateOf(d.Table12, QStringLiteral("Datum indiens")) : history.first().first;
    return {from, to, engaged};
}

// Tax.db of every paysheet into Tax1.DB to Tax4.DB by code group.
void refillGroups(TFormdata& d)
{
    // The tables are emptied first, so each run replaces the former contents. The loop takes every
    // paysheet, not just the selected range.
    TTable* groups[] = {&d.Table46, &d.Table47, &d.Table48, &d.Table49};
    for (TTable* t : groups)
        t->EmptyTable();
    TTable& paysheet = d.Table16;
    TTable& lines = d.Table44;
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        for (lines.First(); !lines.Eof(); lines.Next()) {
            const int grp = lines.FieldByName(QStringLiteral("Grp")).AsInteger();
            // Groups 1 to 4 share the first table and 7 and 8 the last; lines of another group are
            // not copied.
            TTable* to = grp >= 1 && grp <= 4 ? groups[0]
                         : grp == 5          ? groups[1]
                         : grp == 6          ? groups[2]
                         : grp == 7 || grp == 8 ? groups[3]
                                             : nullptr;
            if (!to)
                continue;
            to->Append();
            for (const char* f : {"Nommer", "Grp", "Kode", "IndKlaring", "Bedrag", "Beskrywing"})
                to->FieldByName(QLatin1String(f)).SetAsVariant(lines.FieldByName(QLatin1String(f)).AsVariant());
            to->Post();
        }
    }
    paysheet.First();
}

} // namespace records

// The number after the two-character prefix: "AB000123" gives 123. The digit test refuses signs
// and spaces, which toInt would accept. An empty rest or a number too large for an int fails in
// toInt and gives 0, which the caller takes as no start number.
int certificateStartNumber(const QString& irp5no)
{
    const QString rest = irp5no.mid(2);
    for (const QChar c : rest)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    const int n = rest.toInt(&ok);
    return ok ? n : 0;
}

// Asks first, then checks the period and the start number, and stops at the first that fails.
// `start` can be used only when the result is Ready.
SarsRunStart beginSarsRun(TTable& firma, Dialogs& dialogs, const QString& period, bool eng, int& start)
{
    if (!dialogs.yesNo(QStringLiteral("Generate SARS file - Are you sure ?")))
        return SarsRunStart::Declined;
    if (period.isEmpty()) {
        dialogs.information(QStringLiteral("No reconciliation period has been selected - see combobox above"));
        return SarsRunStart::NoPeriod;
    }
    const QString irp5no = str(firma, "IRP5NO");
    start = certificateStartNumber(irp5no);
    if (start <= 0) {
        dialogs.information(text(QStringLiteral("The first certificate number \"%1\" on the page Creator info has no "
                                                "number after its two-character prefix; choose one there first."),
                                 QStringLiteral("Die eerste sertifikaatnommer \"%1\" op die bladsy Skepper info het "
                                                "geen nommer na sy voorvoegsel van twee karakters nie; kies eers een "
                                                "daar."),
                                 eng)
                                .arg(irp5no));
        return SarsRunStart::NoStartNumber;
    }
    return SarsRunStart::Ready;
}

// Settles all questions and input checks before it writes to the tables, so each early return
// leaves before the transaction. The employees are then handled in paysheet order.
ReconciliationEnd writeReconciliationFile(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder,
                                          const ReconciliationRun& run)
{
    TTable& firma = d.Tablemagt;
    int start = 0;
    switch (beginSarsRun(firma, dialogs, run.period, run.eng, start)) {
    case SarsRunStart::Declined:
        return ReconciliationEnd::Declined;
    case SarsRunStart::NoPeriod:
        return ReconciliationEnd::NoPeriod;
    case SarsRunStart::NoStartNumber:
        return ReconciliationEnd::NoStartNumber;
    case SarsRunStart::Ready:
        break;
    }
    Employer e;
    if (!readAmount(run.minimumWage, e.minimumWage)) {
        dialogs.information(text(QStringLiteral("The box \"Minimum Wage pm\" holds \"%1\", which is no amount; type "
                                                "it as 2000.00 first."),
                                 QStringLiteral("Die blokkie \"Minimum Wage pm\" bevat \"%1\", wat geen bedrag is "
                                                "nie; tik dit eers soos 2000.00."),
                                 run.eng)
                                .arg(run.minimumWage));
        return ReconciliationEnd::NoMinimumWage;
    }

    // Characters five and six of the period, the month after a four-digit year; 08 marks the
    // half-year return.
    e.periodMonth = run.period.mid(4, 2);
    e.biAnnual = e.periodMonth == QLatin1String("08");
    // Called before the pending edits are posted and before `e.last` is read below, so a date that
    // it sets is the one the run uses.
    if (e.biAnnual && run.setBiAnnualDate)
        run.setBiAnnualDate();

    TTable& skepper = d.Table45;
    TTable& paysheet = d.Table16;
    TTable& emp = d.Table12;
    PostPending({&firma, &skepper, &emp});
    e.noSite = yearWithoutSite(str(firma, "Belastingjaar"));
    e.payPeriod = str(firma, "BetaalPeriode");
    e.first = dateOf(skepper, QStringLiteral("FindatumEerste"));
    e.last = dateOf(skepper, QStringLiteral("FindatumLaaste"));
    const QString prefix = str(firma, "IRP5NO").left(2);
    const QString firstGroup = str(firma, "BWspan");
    const QString lastGroup = str(firma, "EWspan");
    const int firstNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();
    // An absolute name is taken as it is; any other is looked up in the payroll folder without
    // regard to upper and lower case.
    const QString path = QDir::isAbsolutePath(run.fileName) ? run.fileName
                                                            : sys::resolveNoCase(payrollFolder, run.fileName);

    // The list names the tables written inside: the creator record, the employees and the four
    // group tables. An exception on the way, for instance from writing the file, undoes their
    // changes together.
    RunWholeOrNothing(d.Session1, {&skepper, &emp, &d.Table46, &d.Table47, &d.Table48, &d.Table49}, [&] {
        skepper.Edit();
        skepper.FieldByName(QStringLiteral("Datum")).SetAsDate(sys::Clock::today());
        skepper.Post();

        FaultList faults(payrollFolder, run.eng);
        SarsFieldWriter w(faults);
        // Gives the writer an employee before the employer record is built; without paysheets it
        // has none.
        paysheet.First();
        if (!paysheet.Eof())
            w.setEmployee(str(paysheet, "Naam"), paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
        Totals totals;
        QStringList file;
        file << employerRecord(d, w, run.period, e, totals);

        // Moves on only when a certificate is written, so the numbers have no gaps: from 120,
        // three certificates take 120, 121 and 122, whatever paysheets are skipped between them.
        int running = start;
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            const QString group = str(paysheet, "Werkspan");
            const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
            // Both ends are included. The groups compare as text, so "10" comes before "9", while
            // the numbers compare as numbers.
            if (group < firstGroup || group > lastGroup || no < firstNo || no > lastNo)
                continue;
            w.setEmployee(str(paysheet, "Naam"), no);
            if (emp.IsEmpty()) {
                const QString who = QStringLiteral("/") + w.employeeName() + QStringLiteral(" / ") + QString::number(no);
                w.add(QStringLiteral("No employee record for the paysheet ") + who,
                      QStringLiteral("Geen werknemerrekord vir die betaalstaat nie ") + who);
                continue;
            }
            file << certificateRecord(d, w, e, prefix, running, totals);
            ++totals.records;
            ++running;
        }

        // Must follow the loop, when the totals are complete. The closing record is not counted in
        // 6010: an employer and three certificates give 4. Its own codes are not added to 6020
        // either, as it is built without a Record.
        file << w.VN(15, "6010", QString::number(totals.records), true) + QLatin1Char(',') +
                    w.VN(15, "6020", QString::number(totals.codes), true) + QStringLiteral(",6030,") +
                    centsText(totals.cents) + QStringLiteral(",9999");

        faults.finish();
        sys::writeTextFile(path, file);
        if (run.show)
            run.show(faults.lines(), file);
        // Moves the paysheet and certificate line tables through all their rows, so it has to come
        // after the certificates.
        refillGroups(d);
    });
    dialogs.information(QStringLiteral("Done"));
    return ReconciliationEnd::Written;
}

} // namespace statutory
