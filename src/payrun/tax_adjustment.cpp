/*
 * Works the tax of a span of pay periods out again for the selected employees and writes the
 * difference into their current paysheets, with a text report of the working. runTaxAdjustment
 * asks the user, owns the report file and shows what is thrown. Run::go makes the checks, builds
 * the work list, adds the payment history to it and loads the library. Run::mainPass then asks the
 * library and edits the paysheets. The order matters: a refusal in go comes before the first edit.
 * Paysheets, periods and pay items are walked with the data module's own tables, so their current
 * rows move.
 */
#include "tax_adjustment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include "data/formdata.h"
#include "data/language.h"
#include "paye.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

const QString Registered = QStringLiteral("Geregistreer");
// Opens the report and closes each employee's block in it.
const QString Stars = QString(118, QLatin1Char('*'));

// The numbered fields, named once: index k is line or account k.
struct Names
{
    // There are 21 places so that account numbers 1 to 20 index directly; place 0 stays empty.
    std::array<QString, 21> bedr, bedrag, kode;
};
const Names& names()
{
    // Built at the first call and kept, so the main pass does not put 60 field names together
    // again for every paysheet.
    static const Names n = [] {
        Names m;
        for (int k = 1; k <= 20; ++k) {
            m.bedr[size_t(k)] = QStringLiteral("Bedr%1").arg(k);
            m.bedrag[size_t(k)] = QStringLiteral("Bedrag%1").arg(k);
            m.kode[size_t(k)] = QStringLiteral("Kode%1").arg(k);
        }
        return m;
    }();
    return n;
}

// Fixed notation with a point, right-aligned in `width`; a wider value takes its room. A value
// whose every shown digit is zero gets no minus sign.
QString num(double v, int width = 12, int decimals = 2)
{
    // The sign is judged on the rounded text, not on the value: -0.004 with two decimals becomes
    // "-0.00" and is shown as "0.00", while -0.05 has a 5 and keeps its minus. Padding comes last,
    // so a removed sign does not shift the column.
    QString text = QString::number(v, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) &&
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        text.remove(0, 1);
    return text.rightJustified(width);
}
QString integer(int v, int width) { return QString::number(v).rightJustified(width); }

// The labels of a medical aid account taken off the taxable amount in full.
struct MedicalLabels
{
    const char* first;
    const char* middle;
    const char* last;
};
// k must be 13 to 20: account 13 reads row 0 and account 20 reads row 7. mainPass calls it after
// its branches for accounts up to 12. The wording and spacing differ a little between the
// accounts, so each has a row of its own.
MedicalLabels medicalLabels(int k)
{
    static const MedicalLabels labels[8] = {
        {"Rekening nr13 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal: "},
        {"Rekening nr14 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal : "},
        {"Rekening nr15 is 4005 bo 65. vorige periodes: ", " Huidige periode: ", " Totaal : "},
        {"Rekening nr16 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal : "},
        {"Rekening nr17 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal: "},
        {"Rekening nr18 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal : "},
        {"Rekening nr19 is 4005 bo 65. Vorige periodes: ", " Huidige periode: ", " Totaal : "},
        {"Rekening nr20 is 4005 bo 65. Vorige periodes: ", " Huidige periode is : ", " Totaal: "},
    };
    return labels[k - 13];
}

// An employee's employment periods, in the table's order; a null date is an empty one.
struct EmploymentPeriod
{
    QDate start;
    QDate end;
};

// A selected paysheet as the first walk found it.
struct Selected
{
    int nommer = 0;
    double age = 0;
};

// One employee of the work list.
struct TaxAdjustmentEntry
{
    int nommer = 0;
    // Index 0 is unused. Accounts 1 to 10 hold credit less debit, the others debit less credit, so
    // an ordinary posting is positive in both groups.
    std::array<double, 25> history{}; // accounts 1 to 24, "JTD"
    int daysWorked = 0;
    double age = 0;
};

// A table of its own over a data-module table's file, so walking it moves nothing on the screen.
void openBeside(TTable& own, const TTable& shown, const QString& index = QString())
{
    // Session, folder and file name are set before Open because they decide which file is opened.
    // Without an index name the table keeps its default order.
    own.SetSessionName(shown.SessionName());
    own.SetDatabaseName(shown.DatabaseName());
    own.SetTableName(shown.TableName());
    if (!index.isEmpty())
        own.SetIndexName(index);
    own.Open();
}

// Groups the rows by employee number in the order the walk meets them. That order counts: go and
// daysWorked look for the appointment date in an employee's first row. Rows without a number
// belong to nobody and are left out.
QHash<int, QList<EmploymentPeriod>> employmentPeriods(TFormdata& d)
{
    QHash<int, QList<EmploymentPeriod>> periods;
    TTable rows;
    openBeside(rows, d.TableOntslag);
    TField& nommer = rows.FieldByName(QStringLiteral("Nommer"));
    TField& start = rows.FieldByName(QStringLiteral("Indiensdatum"));
    TField& end = rows.FieldByName(QStringLiteral("Ontslagdatum"));
    for (rows.First(); !rows.Eof(); rows.Next())
        if (!nommer.IsNull())
            periods[nommer.AsInteger()].append({start.IsNull() ? QDate() : start.AsDate(),
                                                end.IsNull() ? QDate() : end.AsDate()});
    return periods;
}

// The day number the original counts dates in; an empty date counts as zero.
qint64 dayNumber(const QDate& date)
{
    // 30 December 1899 is day 0, so 1 January 1900 is day 2.
    static const qint64 zero = QDate(1899, 12, 30).toJulianDay();
    return date.isValid() ? date.toJulianDay() - zero : 0;
}

// How daysWorked ended. The caller's day count is set with None alone; go shows a message of its
// own for each of the other two.
enum class DaysProblem { None, TwoOpen, Incorrect };

// Days worked within [begin, end] by the employment periods; an open period runs to the end.
DaysProblem daysWorked(const QList<EmploymentPeriod>& periods, qint64 begin, qint64 end, int& days)
{
    // The first row must have a start date. A later row without one counts from day 0, which the
    // clamping below moves up to the first day of the span.
    if (periods.isEmpty() || !periods.first().start.isValid())
        return DaysProblem::Incorrect;
    int open = 0;
    qint64 total = 0;
    for (const EmploymentPeriod& p : periods) {
        qint64 from = dayNumber(p.start);
        qint64 to = end;
        if (p.end.isValid())
            to = dayNumber(p.end);
        else
            ++open;
        // The period is cut to the span and both end days count. With a span of days 100 to 130, a
        // period from 90 to 110 becomes 100 to 110 and adds 11. One that ended on day 95, or
        // starts on day 140, fails the test below and adds nothing.
        from = std::max(from, begin);
        to = std::min(to, end);
        if (to >= begin && from <= end)
            total += to - from + 1;
    }
    // Two open periods would both run to the end of the span and count the same days twice, so the
    // total is not used.
    if (open > 1)
        return DaysProblem::TwoOpen;
    // A period that ends before it starts adds a negative number: from 120 to 105 inside the span
    // adds -14. A total below zero is therefore refused as wrong dates.
    if (total < 0)
        return DaysProblem::Incorrect;
    days = int(total);
    return DaysProblem::None;
}

class Run
{
  public:
    // Everything but the kind of run is held by reference, so the tables, dialogs, library and
    // times must outlive the object.
    Run(TFormdata& data, Dialogs& dlg, TaxTablesLibrary& lib, TaxAdjustmentRun r, TaxAdjustmentTimes& t)
        : d(data), dialogs(dlg), library(lib), run(r), times(t)
    {
    }

    // Lines of the report so far.
    QStringList report{Stars};

    // True when the run went through to its end; false when a check refused it (its message shown).
    bool go();

  private:
    bool selected(TTable& sheet, TTable& company, Selected& found);
    void mainPass(const QList<TaxAdjustmentEntry>& entries, const std::array<double, 21>& bel, int spanDays,
                  int selectedPeriods, double periodsPerYear);

    TFormdata& d;
    Dialogs& dialogs;
    TaxTablesLibrary& library;
    TaxAdjustmentRun run;
    TaxAdjustmentTimes& times;
};

// Judges the row the paysheet table stands on. It must be marked for payment, lie within the
// company's chosen limits for Werkspan and number, both limits included, and belong to an employee
// whose own record is registered. `found` is filled only when the answer is true.
bool Run::selected(TTable& sheet, TTable& company, Selected& found)
{
    const QString werkspan = sheet.FieldByName(QStringLiteral("Werkspan")).AsString();
    const int nommer = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    // Werkspan is compared as text, character by character, so "10" comes before "9". The number
    // is compared as a number.
    if (sheet.FieldByName(QStringLiteral("Betaal")).AsString() != QLatin1String("Betaal") ||
        werkspan < company.FieldByName(QStringLiteral("BWspan")).AsString() ||
        werkspan > company.FieldByName(QStringLiteral("EWspan")).AsString() ||
        nommer < company.FieldByName(QStringLiteral("BKlok")).AsInteger() ||
        nommer > company.FieldByName(QStringLiteral("EKlok")).AsInteger())
        return false;
    TTable* employee = paysheet::employeeRecordOf(d.Table12, nommer);
    if (!employee || employee->FieldByName(QStringLiteral("LBS")).AsString() != Registered)
        return false;
    found.nommer = nommer;
    found.age = employee->FieldByName(QStringLiteral("Ouderdom1")).AsFloat();
    return true;
}

// Each return of false follows a message already shown and comes before mainPass. What is thrown,
// here or in mainPass, goes up to runTaxAdjustment, which shows it and still writes the report.
bool Run::go()
{
    TTable& company = d.Tablemagt;
    // The span, tables, tax year and pay interval chosen in the dialog are stored first.
    if (company.Editing())
        company.Post();
    TTable& sheet = d.Table16;
    for (TTable* t : {&company, &sheet, &d.Table12, &d.Table6, &d.Table1})
        if (!t->Active())
            t->Open();

    // Check pass: the selected paysheets, each with an appointment date.
    QList<Selected> chosen;
    for (sheet.First(); !sheet.Eof(); sheet.Next()) {
        Selected s;
        if (selected(sheet, company, s))
            chosen.append(s);
    }
    const QHash<int, QList<EmploymentPeriod>> periods = employmentPeriods(d);
    // One employee without an appointment date stops the run for all, so the dates are tested for
    // the whole selection before any other work.
    for (const Selected& s : std::as_const(chosen)) {
        const auto p = periods.constFind(s.nommer);
        if (p == periods.constEnd() || !p->first().start.isValid()) {
            dialogs.error(QStringLiteral("Werknemer %1 het nie 'n datum van indiensneming nie.").arg(s.nommer));
            return false;
        }
    }

    // The span, in one walk of the periods.
    const int first = company.FieldByName(QStringLiteral("BPeriode")).AsInteger();
    const int last = company.FieldByName(QStringLiteral("EPeriode")).AsInteger();
    QDate spanBegin, spanEnd;
    TTable& periodRows = d.Table6;
    TField& periodNo = periodRows.FieldByName(QStringLiteral("Periodenr"));
    for (periodRows.First(); !periodRows.Eof(); periodRows.Next()) {
        // Two separate tests, because the first and last period may be the same row, which then
        // gives both dates. An empty date leaves the earlier value, so a period without one ends
        // in the refusal below.
        if (periodNo.AsInteger() == first && !periodRows.FieldByName(QStringLiteral("Begindatum")).IsNull())
            spanBegin = periodRows.FieldByName(QStringLiteral("Begindatum")).AsDate();
        if (periodNo.AsInteger() == last && !periodRows.FieldByName(QStringLiteral("Einddatum")).IsNull())
            spanEnd = periodRows.FieldByName(QStringLiteral("Einddatum")).AsDate();
    }
    const qint64 begin = dayNumber(spanBegin);
    const qint64 end = dayNumber(spanEnd);
    // Both end days count: 1 to 31 March gives 31.
    const qint64 spanDays = end - begin + 1;
    // The worked factor divides by the days of the span: a span without them is refused.
    if (!spanBegin.isValid() || !spanEnd.isValid() || spanDays <= 0) {
        dialogs.error(byLanguage(
            QStringLiteral("The periods %1 to %2 give no span of days: a period is missing from the list of "
                           "periods, or the span ends before it begins. No tax adjustment was made.")
                .arg(first)
                .arg(last),
            QStringLiteral("Die periodes %1 tot %2 gee geen tydperk van dae nie: 'n periode ontbreek in die lys "
                           "van periodes, of die tydperk eindig voor dit begin. Geen belasting aanpassing is "
                           "gedoen nie.")
                .arg(first)
                .arg(last)));
        return false;
    }
    double periodsPerYear = PeriodsPerYear(company.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    // A pay interval that yields no number of periods counts as one period a year, so the figure
    // passed to the library is not zero.
    if (periodsPerYear == 0)
        periodsPerYear = 1;

    // The work list, with the days each employee worked in the span.
    QList<TaxAdjustmentEntry> entries;
    entries.reserve(chosen.size());
    for (const Selected& s : std::as_const(chosen)) {
        TaxAdjustmentEntry e;
        e.nommer = s.nommer;
        e.age = s.age;
        // The check pass has already made sure of a first start date, so Incorrect here means that
        // the days added up to less than zero. The first employee with a problem ends the run for
        // all.
        switch (daysWorked(periods.value(s.nommer), begin, end, e.daysWorked)) {
        case DaysProblem::TwoOpen:
            dialogs.error(
                QStringLiteral("Nommer %1 has more than one incomplete date of dismissal. Please correct.").arg(s.nommer));
            return false;
        case DaysProblem::Incorrect:
            dialogs.error(
                QStringLiteral("Nommer %1 employment/dismissal dates are incorrect. Please fix").arg(s.nommer));
            return false;
        case DaysProblem::None:
            break;
        }
        entries.append(e);
    }

    // History pass: one walk of the payment history.
    {
        QElapsedTimer clock;
        clock.start();
        // Leads from employee number to place in the work list. If a number is in the list twice,
        // the later entry collects the history; mainPass builds its map in the same way and so
        // reads that same entry.
        QHash<int, int> entryOf;
        for (int i = 0; i < entries.size(); ++i)
            entryOf.insert(entries[i].nommer, i);
        TTable history;
        openBeside(history, d.Table21, QStringLiteral("klokrekper"));
        TField& klok = history.FieldByName(QStringLiteral("Klok"));
        TField& account = history.FieldByName(QStringLiteral("Rekening"));
        TField& period = history.FieldByName(QStringLiteral("Periode"));
        TField& debit = history.FieldByName(QStringLiteral("Debiet"));
        TField& credit = history.FieldByName(QStringLiteral("Krediet"));
        for (history.First(); !history.Eof(); history.Next()) {
            const int p = period.AsInteger();
            // Both limits belong to the span, as they do in the count of selected periods.
            if (p < first || p > last)
                continue;
            const int k = account.AsInteger();
            // Rows of other accounts (the additional medical credit, 25) enter no figure.
            if (k < 1 || k > 24)
                continue;
            const auto e = entryOf.constFind(klok.AsInteger());
            if (e == entryOf.constEnd())
                continue;
            // Earnings grow by credit and deductions by debit. Credit 500 and debit 20 on account
            // 3 add 480; debit 300 on account 11 adds 300. A reversal posted the other way round
            // lowers the total.
            const double amount = k <= 10 ? credit.AsFloat() - debit.AsFloat() : debit.AsFloat() - credit.AsFloat();
            entries[*e].history[size_t(k)] += amount;
        }
        times.historyMs = double(clock.nsecsElapsed()) / 1e6;
    }

    // Counts period numbers, not rows or days: periods 3 to 5 give 3.
    const int selectedPeriods = last - first + 1;
    // Percentages by account number. An item without a row in the table stays at 0 and so has no
    // effect on the taxable amount where the percentage is used.
    std::array<double, 21> bel{};
    {
        TTable& items = d.Table1;
        TField& no = items.FieldByName(QStringLiteral("No"));
        TField& taxable = items.FieldByName(QStringLiteral("Bel"));
        for (items.First(); !items.Eof(); items.Next())
            if (no.AsInteger() >= 1 && no.AsInteger() <= 20)
                bel[size_t(no.AsInteger())] = taxable.AsFloat();
    }

    // The library, once for the whole main pass.
    if (!library.load()) {
        dialogs.error(byLanguage(
            QStringLiteral("The tax tables could not be loaded (%1). No tax adjustment was made.")
                .arg(library.errorString()),
            QStringLiteral("Die belastingtabelle kon nie gelaai word nie (%1). Geen belasting aanpassing is gedoen "
                           "nie.")
                .arg(library.errorString())));
        return false;
    }
    // Releases the library on every way out, also when mainPass throws. It is declared after a
    // successful load, so a failed load is not followed by a release.
    struct Release
    {
        TaxTablesLibrary& lib;
        ~Release() { lib.release(); }
    } release{library};

    mainPass(entries, bel, int(spanDays), selectedPeriods, periodsPerYear);

    // The run screen shows the current period again.
    if (run == TaxAdjustmentRun::CurrentPeriod)
        periodRows.Locate(QStringLiteral("Periodenr"), {company.FieldByName(QStringLiteral("Periode")).AsInteger()});
    return true;
}

// Handles one paysheet at a time: the report lines, the taxable amount T, the medical credit M,
// the library's tax A, and then the new Bedrag1. It expects spanDays above zero, which go has
// checked, since the worked factor divides by it.
void Run::mainPass(const QList<TaxAdjustmentEntry>& entries, const std::array<double, 21>& bel, int spanDays,
                   int selectedPeriods, double periodsPerYear)
{
    QElapsedTimer clock;
    clock.start();
    qint64 exchangeNs = 0;
    TTable& company = d.Tablemagt;
    const int taxYear = qRound(company.FieldByName(QStringLiteral("Belastingjaar")).AsFloat());
    const QString tables = company.FieldByName(QStringLiteral("BelastingTabelle")).AsString();
    const bool withCurrent = run == TaxAdjustmentRun::CurrentPeriod;
    QHash<int, int> entryOf;
    for (int i = 0; i < entries.size(); ++i)
        entryOf.insert(entries[i].nommer, i);

    TTable& sheet = d.Table16;
    const Names& n = names();
    // Opened before the first edit, so the posts of the whole walk are stored together by one
    // Commit.
    SessionTransaction tx(d.Session1);
    try {
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            // The work list alone decides here. Betaal and the company's limits were tested in the
            // first walk and are not looked at again.
            const auto found = entryOf.constFind(sheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
            if (found == entryOf.constEnd())
                continue;
            const TaxAdjustmentEntry& e = entries[*found];
            const auto& H = e.history;
            // The number of periods worked, as a fraction. With 46 of 92 days worked in a span of
            // 3 periods it is 46 * 3 / 92 = 1.5. The cast to double comes first, so nothing is cut
            // off by whole-number division.
            const double factor = double(e.daysWorked) * selectedPeriods / spanDays;
            report << QStringLiteral("%1 / %2").arg(e.nommer).arg(sheet.FieldByName(QStringLiteral("Naam")).AsString());
            report << QStringLiteral("Aantal dae in geselekteerde periodes =") + integer(spanDays, 4) +
                          QStringLiteral(" Aantal geselekteerde periodes =") + integer(selectedPeriods, 3) +
                          QStringLiteral(" Aantal dae gewerk =") + integer(e.daysWorked, 4) +
                          QStringLiteral(" Aantal periodes gewerk =") + num(factor, 7, 3);
            report << QStringLiteral(
                "Faktor=(aantaldae gewerk/aantal dae in periodes)*aantal periodes//Aantalper=eindperno - beginperno "
                "gekies + 1");

            // Current amounts by account number. Accounts 1 to 10 come from Bedr1 to Bedr10,
            // accounts 11 to 20 from Bedrag1 to Bedrag10, so account 11 is Bedrag1, the amount
            // rewritten below.
            std::array<double, 21> C{};
            for (int k = 1; k <= 10; ++k)
                C[size_t(k)] = sheet.FieldByName(n.bedr[size_t(k)]).AsFloat();
            for (int k = 11; k <= 20; ++k)
                C[size_t(k)] = sheet.FieldByName(n.bedrag[size_t(k - 10)]).AsFloat();
            for (int k = 1; k <= 20; ++k) {
                const size_t i = size_t(k);
                QString line = QStringLiteral("Rekening nr%1 : JTD =").arg(k, 2, 10, QLatin1Char('0')) + num(H[i]) +
                               QStringLiteral(" Bedrag huidige periode =") + num(C[i]) + QStringLiteral(" %Bel : ") +
                               num(bel[i], 5, 2);
                // Accounts 11 and 12 get no taxable column, as their current amounts stay out of
                // T. For the others the printed figure includes the current amount in both kinds
                // of run, whereas T includes it in a CurrentPeriod run alone.
                if (k != 11 && k != 12)
                    line += QStringLiteral(" Belasbare bedrag =") + num(bel[i] * (C[i] + H[i]) / 100);
                report << line;
            }

            const MedicalAidTreatment medical = medicalAidTreatment(taxYear, e.age);
            double T = 0;
            double M = 0;
            // Earnings raise T and deductions lower it, each by its percentage. With 80 percent,
            // 1000 in the history and 500 now, account 2 adds 1200 in a CurrentPeriod run and 800
            // in a HistoryOnly run.
            for (int k = 1; k <= 20; ++k) {
                const size_t i = size_t(k);
                const double amount = withCurrent ? H[i] + C[i] : H[i];
                if (k <= 10) {
                    T += bel[i] * amount / 100;
                } else if (k <= 12) {
                    // Only the posted history comes off, whatever the kind of run. For account 11
                    // the current amount is the very figure that this pass replaces.
                    T -= bel[i] * H[i] / 100;
                } else if (sheet.FieldByName(n.kode[i]).AsString() != QLatin1String("4005")) {
                    // The code fields carry the account number itself, Kode13 to Kode20, while the
                    // amount fields of the same accounts are Bedrag3 to Bedrag10.
                    T -= bel[i] * amount / 100;
                } else if (medical == MedicalAidTreatment::OffTaxableAmount) {
                    // The percentage in bel plays no part here: the amount comes off whole.
                    T -= amount;
                    const MedicalLabels l = medicalLabels(k);
                    report << QLatin1String(l.first) + num(H[i]) + QLatin1String(l.middle) + num(C[i]) +
                                  QLatin1String(l.last) + num(C[i] + H[i]);
                } else {
                    // Under the other treatment T is left alone and the credit comes off the tax
                    // instead. The value is assigned, not added, so several 4005 accounts still
                    // count Medcapped once.
                    M = sheet.FieldByName(QStringLiteral("Medcapped")).AsFloat();
                }
            }
            report << QStringLiteral("Belasbare bedrag =") + num(T) + QStringLiteral(" Belastingjaar =") +
                          integer(taxYear, 5) + QStringLiteral(" Ouderdom =") + num(e.age, 4, 1) +
                          QStringLiteral(" Jaarekw =") + num(periodsPerYear, 5, 2) + QStringLiteral("Tabelle =") +
                          tables;
            report << QStringLiteral("Nuwe jaar ekwivalent = normale jaarekwivalent deel deur aantal periodes gewerk");

            double A = 0;
            // Someone who worked no day in the span has factor 0, which cannot be divided by. The
            // library is not asked and the tax stays 0, but the paysheet is still written below,
            // with what was already posted taken off.
            if (factor != 0) {
                QElapsedTimer asked;
                asked.start();
                // The yearly number of periods is divided by the periods worked. With 12 a year
                // and a factor of 1.5 the library gets 8, so a taxable amount of 30000 stands for
                // 240000 a year.
                A = ExchangeTaxQuestion(library, tables, T, e.age, periodsPerYear / factor, taxYear);
                exchangeNs += asked.nsecsElapsed();
            }
            const QString lbs = sheet.FieldByName(QStringLiteral("LBS")).AsString();
            report << QStringLiteral("Geregistreer vir belasting =") + lbs + QStringLiteral(" Belasting te betaal =") +
                          num(A) + QStringLiteral(" Belasting reeds betaal =") + num(H[11]);
            report << QStringLiteral("Die belasbare bedrag hierbo word omgeskakel na die jaarlikse belasbare "
                                     "ekwivalent = (belasb bedrag * nuwe jaarekwivalent");
            report << QStringLiteral("Vanuit bogenoemde is die belastingbedrag verkry vir die jaar en weer terug "
                                     "verwerk vir die werklike aantal per gewerk");
            report << QStringLiteral("Belasting te betaal = (jaarlikse belasting bereken / nuwe jaarekwivalent ");
            report << Stars;

            // This is the paysheet's own LBS, whereas the selection looked at the employee record.
            // If the two differ, the report still has the employee's block but the amount is not
            // changed.
            if (lbs == Registered) {
                const TCalcFieldsAtPost figures(sheet);
                sheet.Edit();
                TField& paye = sheet.FieldByName(QStringLiteral("Bedrag1"));
                // Tax of 3000 with 2000 already posted, 300 of earlier credits and a current
                // credit of 150 leaves 550. The result may be negative, when more was posted than
                // the span's tax, and is stored as it is.
                paye.SetAsFloat(A - H[11] - H[23] - M);
                // The amount is read back from the field, so the report shows what the field holds
                // rather than the sum before it was stored.
                report << QStringLiteral("Medical Tax Credits previous periods = ") + num(H[23]) +
                              QStringLiteral(" Med Tax Credit this Period = ") + num(M) +
                              QStringLiteral(" Belasting nou te betaal = ") +
                              sys::formatFloat(QStringLiteral("0.00"), paye.AsFloat());
                sheet.Post();
            }
        }
    } catch (...) {
        // The paysheets reached keep their new amounts.
        if (sheet.Editing())
            sheet.Cancel();
        // The row being edited was cancelled first, so the commit holds posted rows alone. The
        // times are filled in here too, because the exception leaves the method before the lines
        // at its end.
        tx.Commit();
        times.exchangeMs = double(exchangeNs) / 1e6;
        times.mainMs = double(clock.nsecsElapsed()) / 1e6;
        throw;
    }
    tx.Commit();
    times.exchangeMs = double(exchangeNs) / 1e6;
    times.mainMs = double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

bool runTaxAdjustment(TFormdata& d, Dialogs& dialogs, TaxTablesLibrary& library, TaxAdjustmentRun run,
                      TaxAdjustmentTimes* times)
{
    const QString question = run == TaxAdjustmentRun::CurrentPeriod
                                 ? QStringLiteral("Doen belasting aanpassing ?")
                                 : QStringLiteral("Bepaal belasting tekorte/oorskotte ?");
    if (!dialogs.yesNo(question))
        return false;
    // Run keeps a reference to the times. A caller who passes none gets this one, declared before
    // r so that it lives longer.
    TaxAdjustmentTimes ignored;
    Run r(d, dialogs, library, run, times ? *times : ignored);
    // The full path is fixed before the run, so all the writes below go to the same file even if
    // the current folder changes meanwhile.
    const QString path = QDir::current().filePath(TaxAdjustmentReportFile);
    bool finished = false;
    try {
        // Written once with just its opening line, replacing the former report. A folder that
        // cannot be written to thus stops the run before a paysheet is changed.
        sys::writeTextFile(path, r.report);
        finished = r.go();
    } catch (const std::exception& e) {
        try {
            // r is declared outside the try, so the lines gathered before the failure are still
            // there to be written.
            sys::writeTextFile(path, r.report);
        } catch (const std::exception&) {
            // The first failure is the one to tell.
        }
        showError(dialogs, e);
        return true;
    }
    try {
        // Also reached when go refused the run; the file then holds what was reported up to that
        // point.
        sys::writeTextFile(path, r.report);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return true;
    }
    // After a refusal its own message has been shown, so "Done" is left out, yet the answer is
    // still true because the user did start the run.
    if (finished)
        dialogs.information(QStringLiteral("Done"));
    return true;
}

} // namespace payrun
