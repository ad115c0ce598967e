/*
 * Works out, for employees in the company's group and number range, what they earned and
 * contributed per pay period in each span of employment, and lays that out as a printable page.
 * listEmployees takes the spans from the employment history or from one given span, maps each to
 * pay periods with periodsForDates, lets uif::employeeFigures sum the payment history and scales
 * the sums with perPayPeriod. The lines come back as finished text, so listing works without the
 * data module. History and employment follow the employee table's cursor, so that table drives the
 * loop.
 */
#include "statutory/ui19a_earnings.h"

#include <QLocale>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/report/report.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"
#include "statutory/uif_month.h"

namespace statutory::ui19a {

namespace {

// Opens a second cursor on the same table, so that scanning it leaves the row `like` stands on,
// and whatever is linked to that row, alone.
void openOwn(TTable& t, TTable& like)
{
    t.SetSessionName(like.SessionName());
    t.SetDatabaseName(like.DatabaseName());
    t.SetTableName(like.TableName());
    t.Open();
}

QDate dateOf(const TField* f)
{
    if (!f || f->IsNull())
        return {};
    return f->AsDate();
}

// Pads on the left: 1234.5 becomes "1234.50" behind five spaces. A text longer than 12 characters
// is not cut.
QString amount(double v) { return QString::number(v, 'f', 2).rightJustified(12); }

} // namespace

PeriodSpan periodsForDates(TDataSet& periods, const QDate& begin, const QDate& end)
{
    PeriodSpan s;
    TField& no = periods.FieldByName(QStringLiteral("Periodenr"));
    TField& from = periods.FieldByName(QStringLiteral("Begindatum"));
    TField& to = periods.FieldByName(QStringLiteral("Einddatum"));
    periods.First();
    s.first = no.AsInteger();
    periods.Last();
    s.last = no.AsInteger();
    // Does not stop at a hit, so with overlapping periods the last one holding `begin` wins. A
    // `begin` in a gap between periods matches nothing and leaves the table's first period.
    for (periods.First(); !periods.Eof(); periods.Next())
        if (dateOf(&from).isValid() && dateOf(&to).isValid() && dateOf(&from) <= begin && dateOf(&to) >= begin)
            s.first = no.AsInteger();
    // Walks backwards and overwrites on each hit. With periods 1 to 3 ending on 31 January, 28
    // February and 31 March and an `end` of 10 February, period 3 is noted first and then replaced
    // by 2.
    for (periods.Last(); !periods.Bof(); periods.Prior())
        if (dateOf(&to).isValid() && dateOf(&to) >= end)
            s.last = no.AsInteger();
    // Both end days count: 1 to 31 January lie 30 days apart and give 31.
    s.days = int(begin.daysTo(end)) + 1;
    return s;
}

double daysPerPayPeriod(const QString& interval)
{
    static const QList<std::pair<QString, double>> days = {
        {QStringLiteral("Weekliks"), 7},       {QStringLiteral("Twee Weekliks"), 14},
        {QStringLiteral("Drie Weekliks"), 21}, {QStringLiteral("Vier Weekliks"), 28},
        {QStringLiteral("Maandeliks"), 30.5},  {QStringLiteral("Daagliks"), 1},
        {QStringLiteral("Jaarliks"), 365},
    };
    // The stored name must match exactly, letter case included. The 0 for an unknown one makes
    // perPayPeriod return zero amounts.
    for (const auto& [name, n] : days)
        if (name == interval)
            return n;
    return 0;
}

Amounts perPayPeriod(double remuneration, double deduction, int days, const QString& interval)
{
    if (days <= 0)
        return {};
    const double perPeriod = daysPerPayPeriod(interval);
    return {RoundToCents(remuneration / days * perPeriod), RoundToCents(deduction * 2 / days * perPeriod)};
}

QList<EmployeeLines> listEmployees(TFormdata& d, const GivenSpan* given)
{
    QList<EmployeeLines> out;
    TTable items;
    openOwn(items, d.Table1);
    const uif::Rates rates = uif::readRates(items);
    items.Close();
    TTable periods;
    openOwn(periods, d.Table6);
    const uif::PeriodMonths months = uif::readPeriodMonths(periods);

    TTable& firma = d.Tablemagt;
    const QString fromGroup = firma.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString toGroup = firma.FieldByName(QStringLiteral("EWspan")).AsString();
    const int fromNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int toNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();
    const QString interval = firma.FieldByName(QStringLiteral("BetaalPeriode")).AsString();
    const QDate today = sys::Clock::today();

    TTable& employees = d.Table12;
    sys::ScopeExit back([&] {
        if (employees.Active())
            employees.First();
    });
    TTable history;
    history.SetSessionName(d.Session1.SessionName());
    history.SetDatabaseName(d.Table21.DatabaseName());
    history.SetTableName(d.Table21.TableName());
    history.SetIndexName(QStringLiteral("klokrekper"));
    // Through this link the history shows the rows of the current employee and moves along with
    // the loop. employeeFigures relies on it, as it does not test the employee number.
    history.SetMasterSource(&d.DataSource12);
    history.SetMasterFields(QStringLiteral("Nommer"));
    history.Open();
    if (!d.TableOntslag.Active())
        d.TableOntslag.Open();
    TDataSet& employment = d.TableOntslag;

    for (employees.First(); !employees.Eof(); employees.Next()) {
        const QString group = employees.FieldByName(QStringLiteral("Werkspan")).AsString();
        const int no = employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // Both bounds are inclusive. Work groups compare as text by character code, so "10" sorts
        // before "9"; employee numbers compare as integers.
        if (QString::compare(group, fromGroup) < 0 || QString::compare(group, toGroup) > 0 || no < fromNo ||
            no > toNo)
            continue;
        EmployeeLines e;
        e.nommer = no;
        e.name = employees.FieldByName(QStringLiteral("Van & voorletters")).AsString();
        struct Span
        {
            QDate begin, end;
            QString beginText, endText, reason;
        };
        QList<Span> spans;
        if (given) {
            const QLocale locale;
            spans << Span{given->begin, given->end, locale.toString(given->begin, QLocale::ShortFormat),
                          locale.toString(given->end, QLocale::ShortFormat), given->reason};
        } else {
            for (employment.First(); !employment.Eof(); employment.Next()) {
                const TField& from = employment.FieldByName(QStringLiteral("Indiensdatum"));
                const TField& to = employment.FieldByName(QStringLiteral("Ontslagdatum"));
                const QDate end = dateOf(&to);
                // An open employment is calculated up to today but keeps an empty end text, so the
                // listing does not show today as a termination.
                spans << Span{dateOf(&from), end.isValid() ? end : today, from.AsString(),
                              end.isValid() ? to.AsString() : QString(),
                              employment.FieldByName(QStringLiteral("RedeVirOntslag")).AsString()};
            }
        }
        for (const Span& s : spans) {
            // The end has to lie after the begin: a missing date, reversed dates or a single day
            // give no line. An employee left without lines still enters the result.
            if (!s.begin.isValid() || !s.end.isValid() || s.end <= s.begin)
                continue;
            const PeriodSpan p = periodsForDates(periods, s.begin, s.end);
            // Multi-month mode is on, so the UIF ceiling applies to each calendar month of the
            // span separately.
            const uif::Figures f = uif::employeeFigures(history, rates, p.first, p.last, true, months);
            const Amounts a = perPayPeriod(f.remuneration, f.deduction, p.days, interval);
            e.lines << Line{amount(a.earnings), interval, amount(a.contribution), s.beginText, s.endText, s.reason};
        }
        out << e;
    }
    history.Close();
    return out;
}

rpt::Document listing(const EmployeeLines& employee)
{
    TClientDataSet rows;
    rows.FieldDefs = {
        {QStringLiteral("Verdienste"), TFieldType::String, 12},     {QStringLiteral("Frekwensie"), TFieldType::String, 20},
        {QStringLiteral("Bedraers bedrag"), TFieldType::String, 12}, {QStringLiteral("Begin datum"), TFieldType::String, 20},
        {QStringLiteral("Einddatum"), TFieldType::String, 20},       {QStringLiteral("Rede vir ontslag"), TFieldType::String, 200},
    };
    rows.CreateDataSet();
    for (const Line& l : employee.lines) {
        rows.Append();
        rows.FieldByName(QStringLiteral("Verdienste")).SetAsString(l.earnings);
        rows.FieldByName(QStringLiteral("Frekwensie")).SetAsString(l.frequency);
        rows.FieldByName(QStringLiteral("Bedraers bedrag")).SetAsString(l.contribution);
        rows.FieldByName(QStringLiteral("Begin datum")).SetAsString(l.begin);
        rows.FieldByName(QStringLiteral("Einddatum")).SetAsString(l.end);
        // Keeps the reason on one line: a line feed becomes a space and a carriage return is
        // dropped, so a CR LF pair leaves one space.
        rows.FieldByName(QStringLiteral("Rede vir ontslag")).SetAsString(QString(l.reason).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')));
        rows.Post();
    }
    rows.First();
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = QStringLiteral("UI19");
    const double width = report.page.printableWidth();
    report.addReportTitle(10)
        .addText(QRectF(0, 0, width, 8), QString::number(employee.nommer) + QStringLiteral("  ") + employee.name)
        .setBold()
        .setFontSize(12);
    struct Column
    {
        const char* field;
        double width;
        bool right;
    };
    // The names serve as heading and as field name of `rows`, so they must match FieldDefs above.
    const Column columns[] = {{"Verdienste", 30, true},  {"Frekwensie", 35, false}, {"Bedraers bedrag", 35, true},
                              {"Begin datum", 30, false}, {"Einddatum", 30, false},  {"Rede vir ontslag", 110, false}};
    rpt::Band& header = report.addPageHeader(8);
    rpt::Band& data = report.addMasterData(&rows, 5.5);
    double x = 0;
    for (const Column& c : columns) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        header.addText(QRectF(x, 0, c.width - 2, 6), QLatin1String(c.field))
            .setBold()
            .setAlignment(align)
            .setFrame(rpt::BottomSide, 2 * 25.4 / 72);
        data.addField(QRectF(x, 0.5, c.width - 2, 4.5), QLatin1String(c.field)).setAlignment(align);
        x += c.width;
    }
    report.addSummary(12).addText(QRectF(0, 4, width, 6),
                                  QStringLiteral("BEGIN EN EINDDATUMS MOET KORREK WEES, ANDERS SAL VERSLAG SE BEDRAE "
                                                 "NIE REG REFLEKTEER NIE."));
    // `rows` is local and the data band reads it through a pointer, so the layout has to be made
    // before returning.
    return report.layout();
}

} // namespace statutory::ui19a
