/*
 * Builds the monthly UIF schedule from the payroll tables and lays it out as the UI-19 form and as
 * a work schedule for one employee. processSchedule replaces the schedule rows and copies the
 * employment dates and codes into the employee records; fillFormLines and fillWorkLines read those
 * rows into a client dataset, and ui19Form and workSchedule print from that dataset. The schedule
 * has to be processed before the lines are filled, because the form takes its figures from the
 * schedule and its dates from the employee records. Two reasons travel together in ReasonCode,
 * joined by "#", and are taken apart again when the lines are filled.
 */
#include "statutory/ui19_schedule.h"

#include <algorithm>

#include <QHash>
#include <QLocale>
#include <QMap>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/report/report.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "statutory/uif_month.h"

namespace statutory::ui19 {

namespace {

// Dates on or before this day are the old system's empty dates.
const QDate EmptyDateLimit(1900, 12, 14);
// A contributor pays more than this.
constexpr double ContributesAbove = 0.01;

// Folds a missing field and a null value into one invalid QDate, so callers need just an isValid()
// test for "no date".
QDate dateOf(const TField* f)
{
    if (!f || f->IsNull())
        return {};
    return f->AsDate();
}

// Opens a second cursor on the table behind `like`, in the same session and database. Walking it
// leaves the record position of the data module's own table alone. The names must be set before
// Open.
void openOwn(TTable& t, TTable& like)
{
    t.SetSessionName(like.SessionName());
    t.SetDatabaseName(like.DatabaseName());
    t.SetTableName(like.TableName());
    t.Open();
}

// Dropping the carriage returns first lets "\r\n" and "\n" memos split alike. An empty memo still
// gives one empty line, so a caller that wants a second line has to allow for its absence.
QStringList memoLines(const QString& memo)
{
    QString text = memo;
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

struct Period
{
    QDate begin;
    QDate end;
};

// One reconciliation month with its periods looked up. `first` and `last` are both included in the
// span, and `reference` is the day on which the employment record of the month is chosen.
struct Month
{
    QString name;
    int first = 0;
    int last = 0;
    QDate reference; // end of the first period
    int year = 0;
};

// The reason for not contributing of a schedule row: the two characters after its "#".
QString nonContributing(const QString& reasonCode)
{
    // Without a "#" there is no reason to report, so the result is empty. For "02 abc#05 def" the
    // "#" is at index 6 and the two characters from index 7 are "05".
    const int hash = int(reasonCode.indexOf(QLatin1Char('#')));
    return hash < 0 ? QString() : reasonCode.mid(hash + 1, 2);
}

// Takes the part before "#" and keeps two characters, so "02 abc#05 def" gives "02". Cutting at
// "#" first matters for short codes: "2#05" must give "2", not "2#". Text without a "#" is used as
// it is.
QString terminationCode(const QString& reasonCode)
{
    const int hash = int(reasonCode.indexOf(QLatin1Char('#')));
    return (hash < 0 ? reasonCode : reasonCode.left(hash)).left(2);
}

} // namespace

// Names the year of a month whose periods may cross New Year. The start year wins when more than
// 16 days remain after the first day: 14 December 2023 to 13 January 2024 leaves 17 days and gives
// 2023, while a start on 15 December leaves 16 and gives 2024.
int monthYear(const QDate& firstBegin, const QDate& lastEnd)
{
    const int y1 = firstBegin.year();
    const int y2 = lastEnd.year();
    if (y1 == y2)
        return y1;
    return firstBegin.daysTo(QDate(y1, 12, 31)) > 16 ? y1 : y2;
}

// Recorded hours win over the estimate from days. With 0 recorded, 20 days at 8.5 hours give 170.
// A zero `hoursPerDay` gives 0 even when hours were recorded.
double scheduleHours(double hoursWorked, double days, double hoursPerDay)
{
    if (hoursPerDay == 0)
        return 0;
    return hoursWorked != 0 ? hoursWorked : days * hoursPerDay;
}

// Finds the employment record that covers `reference`, scanning from the first record and stopping
// at the first match. The result is overwritten on each pass, so when nothing matches it holds the
// last record visited, and an empty table gives a default Employment. The dataset must already be
// limited to one employee, as no number is compared here.
Employment employmentAt(TDataSet& employment, const QDate& reference)
{
    Employment e;
    for (employment.First(); !employment.Eof(); employment.Next()) {
        const QDate engaged = dateOf(employment.FindField(QStringLiteral("Indiensdatum")));
        const QDate ended = dateOf(employment.FindField(QStringLiteral("Ontslagdatum")));
        e.engaged = engaged;
        e.terminated = ended.isValid() ? ended : QDate();
        const TField* memo = employment.FindField(QStringLiteral("RedeVirOntslag"));
        e.reasons = memo ? memo->AsString() : QString();
        const QStringList lines = memoLines(e.reasons);
        // value() returns an empty string past the end of the list, so a memo of one line simply
        // has no second reason.
        e.firstReason = lines.value(0);
        e.secondReason = lines.value(1);
        // An open employment is given an end one day after the reference, which makes the test
        // below succeed. The last day itself still counts: with a reference of 31 March, an end on
        // 31 March matches and one on 30 March does not.
        const QDate until = ended.isValid() ? ended : reference.addDays(1);
        // An empty engagement is the old system's zero date, before any month.
        if ((!engaged.isValid() || engaged <= reference) && until >= reference)
            break;
    }
    return e;
}

// Reads the number from the first five characters, using the decimal separator of the default
// locale; "8.50 (x)" gives 8.5 where that is a point. Empty or unreadable text gives no value,
// which keeps it apart from a real 0.
std::optional<double> hoursPerDay(const QString& deeltal)
{
    bool ok = false;
    const double v = QLocale().toDouble(deeltal.left(5).trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// Both ends must be whole numbers, otherwise there is no range. Their order is not checked: a
// range from 9 to 3 is returned as it stands and selects no employee in fillFormLines.
std::optional<Range> readRange(const QString& from, const QString& to)
{
    bool okFrom = false;
    bool okTo = false;
    const Range r{from.trimmed().toInt(&okFrom), to.trimmed().toInt(&okTo)};
    if (!okFrom || !okTo)
        return std::nullopt;
    return r;
}

// Works in two stages: it first reads rates, periods, months and hours into memory, then rebuilds
// the schedule inside one transaction while walking the employees. A month with an unusable period
// ends the month list and is reported in the result, but the months before it are still processed.
RunResult processSchedule(TFormdata& d, TTable& rekon, TTable& schedule, double hoursPerDay, bool multiMonth)
{
    RunResult result;
    TTable items;
    openOwn(items, d.Table1);
    const uif::Rates rates = uif::readRates(items);
    items.Close();

    TTable periodsTable;
    openOwn(periodsTable, d.Table6);
    const uif::PeriodMonths periodMonths = uif::readPeriodMonths(periodsTable);
    // Keyed by period number so that each month can look up its start and end periods directly. If
    // a number occurs twice, the later record replaces the earlier one.
    QHash<int, Period> periods;
    for (periodsTable.First(); !periodsTable.Eof(); periodsTable.Next())
        periods.insert(periodsTable.FieldByName(QStringLiteral("Periodenr")).AsInteger(),
                       {dateOf(&periodsTable.FieldByName(QStringLiteral("Begindatum"))),
                        dateOf(&periodsTable.FieldByName(QStringLiteral("Einddatum")))});
    periodsTable.Close();

    QList<Month> months;
    for (rekon.First(); !rekon.Eof(); rekon.Next()) {
        Month m;
        m.name = rekon.FieldByName(QStringLiteral("Month")).AsString();
        m.first = rekon.FieldByName(QStringLiteral("StartPer")).AsInteger();
        m.last = rekon.FieldByName(QStringLiteral("EndPer")).AsInteger();
        // The start period is tested before the end period, so when both are unknown the start is
        // the one reported; -1 means both were found. A null StartPer or EndPer also stops the
        // list, and is reported as period 0 when both numbers were found in the table.
        const int missing = !periods.contains(m.first) ? m.first : !periods.contains(m.last) ? m.last : -1;
        if (missing >= 0 || rekon.FieldByName(QStringLiteral("StartPer")).IsNull() ||
            rekon.FieldByName(QStringLiteral("EndPer")).IsNull()) {
            result.missingMonth = m.name;
            result.missingPeriod = missing >= 0 ? missing : 0;
            break;
        }
        m.reference = periods[m.first].end;
        m.year = monthYear(periods[m.first].begin, periods[m.last].end);
        months << m;
    }
    result.months = int(months.size());

    // Hours worked and days of earning line 1 per employee and period, read once.
    QHash<int, QMap<int, std::pair<double, double>>> worked;
    {
        TTable paysheet;
        openOwn(paysheet, d.Table25);
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            // The nested operator[] creates a pair of zeros on first use, so several paysheet
            // records for the same employee and period add up instead of replacing each other.
            // `first` collects hours and `second` days.
            auto& p = worked[paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger()]
                            [paysheet.FieldByName(QStringLiteral("Periode")).AsInteger()];
            p.first += paysheet.FieldByName(QStringLiteral("UreGewerk")).AsFloat();
            p.second += paysheet.FieldByName(QStringLiteral("Hoev1")).AsFloat();
        }
    }

    TTable& employees = d.Table12;
    // The views are closed while the table is rebuilt through the data module's session, so the
    // rows join its transaction whatever session the views are on.
    const bool wasOpen = schedule.Active();
    schedule.Close();
    // Declared before `rows` and the transaction, so on leaving the function it runs after both
    // are gone, also when an exception is thrown. The views therefore reopen on the finished
    // table, and only if they were open at the start.
    sys::ScopeExit reopen([&] {
        if (wasOpen)
            schedule.Open();
    });
    TTable rows;
    rows.SetSessionName(d.Session1.SessionName());
    rows.SetDatabaseName(schedule.DatabaseName());
    rows.SetTableName(schedule.TableName());
    rows.Open();
    SessionTransaction tx(d.Session1);
    sys::ScopeExit back([&] {
        if (employees.Active())
            employees.First();
    });
    rows.First();
    // Delete moves on to a neighbouring record by itself, so the loop tests for an empty table and
    // never calls Next, which would skip records.
    while (!rows.IsEmpty())
        rows.Delete();

    TTable history;
    history.SetSessionName(d.Session1.SessionName());
    history.SetDatabaseName(d.Table21.DatabaseName());
    history.SetTableName(d.Table21.TableName());
    history.SetIndexName(QStringLiteral("klokrekper"));
    // The master link makes the history follow the current employee. employeeFigures receives no
    // employee number, so it depends on this link, and the index has to suit the master field. All
    // of it is set before Open.
    history.SetMasterSource(&d.DataSource12);
    history.SetMasterFields(QStringLiteral("Nommer"));
    history.Open();
    if (!d.TableOntslag.Active())
        d.TableOntslag.Open();

    for (employees.First(); !employees.Eof(); employees.Next()) {
        // With no usable month the employee records stay untouched, as `last` would be blank and
        // clear their dates. The old schedule rows have been deleted by then, and that deletion is
        // still committed.
        if (months.isEmpty())
            break;
        if (employees.FieldByName(QStringLiteral("WVF")).AsString() != uif::Registered)
            continue;
        const int no = employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
        // value() returns a copy, or an empty map for an employee without paysheets; binding it to
        // a const reference keeps it alive for this pass.
        const auto& own = worked.value(no);
        Employment last;
        bool contributed = false; // a month of 0.01 or more: the code of a contributor
        for (const Month& m : months) {
            const uif::Figures f = uif::employeeFigures(history, rates, m.first, m.last, multiMonth, periodMonths);
            // Overwritten for each month, so after the loop it holds the employment at the last
            // month of the list, which is what the employee record receives.
            last = employmentAt(d.TableOntslag, m.reference);
            // Once set, it stays set for the remaining months, so one contributing month is
            // enough. A deduction of exactly 0.01 counts here, while `contributes` below needs
            // more than that.
            contributed = contributed || f.deduction >= 0.01;
            double hours = 0;
            double days = 0;
            // The map is sorted by period, so the scan starts at the first period not below
            // m.first and stops after m.last. For periods 5 to 8 with paysheets in 4, 6 and 9,
            // just 6 is added. The iterator's arrow reaches the stored pair, so `first` is hours,
            // not the period.
            for (auto it = own.lowerBound(m.first); it != own.end() && it.key() <= m.last; ++it) {
                hours += it->first;
                days += it->second;
            }
            const bool contributes = f.deduction > ContributesAbove;
            rows.Append();
            rows.FieldByName(QStringLiteral("VL_Nom")).SetAsInteger(no);
            rows.FieldByName(QStringLiteral("Year")).SetAsInteger(m.year);
            rows.FieldByName(QStringLiteral("Month")).SetAsString(m.name);
            rows.FieldByName(QStringLiteral("Renumeration")).SetAsCurrency(f.remuneration);
            rows.FieldByName(QStringLiteral("Hours")).SetAsFloat(scheduleHours(hours, days, hoursPerDay));
            rows.FieldByName(QStringLiteral("Contributor"))
                .SetAsString(contributes ? QStringLiteral("YES") : QStringLiteral("NO"));
            // The "#" is written even when nothing follows it, so both halves can be found again
            // later. A contributor gets "02 abc#", a non-contributor "02 abc#05 def".
            rows.FieldByName(QStringLiteral("ReasonCode"))
                .SetAsString(last.firstReason + QLatin1Char('#') + (contributes ? QString() : last.secondReason));
            rows.Post();
            ++result.rows;
        }
        // The dates and codes of the last month; the declared figures stay as they were.
        employees.Edit();
        TField& engaged = employees.FieldByName(QStringLiteral("Datum indiens"));
        // A date up to and including EmptyDateLimit is treated as no date and clears the field,
        // just like an invalid one.
        if (last.engaged.isValid() && last.engaged > EmptyDateLimit)
            engaged.SetAsDate(last.engaged);
        else
            engaged.Clear();
        TField& ended = employees.FieldByName(QStringLiteral("Datum ontslag"));
        if (last.terminated.isValid())
            ended.SetAsDate(last.terminated);
        else
            ended.Clear();
        // Without a contributing month the code already in the record is kept; it is not reset.
        if (contributed)
            employees.FieldByName(QStringLiteral("UIFRedekode")).SetAsString(uif::Contributor);
        if (employees.FieldByName(QStringLiteral("Aktief")).AsString() == QLatin1String("Aktief"))
            employees.FieldByName(QStringLiteral("Diensstatus")).SetAsString(uif::ActiveStatus);
        employees.Post();
    }
    history.Close();
    // Reached only after the last employee, so an exception in the loop leaves the deletion and
    // the new rows uncommitted.
    tx.Commit();
    rows.Close();
    return result;
}

// Writes one line per employee who is in the number range and has "YES" for the month, in the
// order of the employee table. The schedule is first gathered into a hash by employee number,
// which avoids searching it again for each employee.
void fillFormLines(TFormdata& d, TDataSet& schedule, const Range& range, const QString& month, TClientDataSet& lines)
{
    lines.Close();
    lines.FieldDefs = {
        {QStringLiteral("A"), TFieldType::String, 120}, {QStringLiteral("B"), TFieldType::String, 20},
        {QStringLiteral("C"), TFieldType::String, 30},  {QStringLiteral("D"), TFieldType::Currency},
        {QStringLiteral("E"), TFieldType::Float},       {QStringLiteral("F"), TFieldType::Date},
        {QStringLiteral("G"), TFieldType::Date},        {QStringLiteral("H"), TFieldType::String, 2},
        {QStringLiteral("I"), TFieldType::String, 3},   {QStringLiteral("J"), TFieldType::String, 10},
    };
    lines.CreateDataSet();
    // The first row of the month per employee, in the table's order.
    struct Row
    {
        double remuneration;
        double hours;
        QString contributor;
        QString reason;
    };
    QHash<int, Row> rows;
    for (schedule.First(); !schedule.Eof(); schedule.Next()) {
        if (schedule.FieldByName(QStringLiteral("Month")).AsString() != month)
            continue;
        const int no = schedule.FieldByName(QStringLiteral("VL_Nom")).AsInteger();
        // Keeps the first row and ignores later ones of the same month name. The year is not
        // compared, so two rows named alike in different years count as duplicates.
        if (!rows.contains(no))
            rows.insert(no, {schedule.FieldByName(QStringLiteral("Renumeration")).AsCurrency(),
                             schedule.FieldByName(QStringLiteral("Hours")).AsFloat(),
                             schedule.FieldByName(QStringLiteral("Contributor")).AsString(),
                             schedule.FieldByName(QStringLiteral("ReasonCode")).AsString()});
    }
    TTable& employees = d.Table12;
    // The loop below moves the shared employee table, so the position is saved and restored on
    // leaving. The bookmark is checked first because it may no longer be valid.
    const TBookmark at = employees.GetBookmark();
    sys::ScopeExit back([&] {
        if (employees.BookmarkValid(at))
            employees.GotoBookmark(at);
    });
    for (employees.First(); !employees.Eof(); employees.Next()) {
        const int no = employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
        if (no < range.from || no > range.to)
            continue;
        const auto r = rows.constFind(no);
        // An employee without a schedule row for the month is skipped in the same way as one
        // marked "NO".
        if (r == rows.cend() || r->contributor != QLatin1String("YES"))
            continue;
        lines.Append();
        lines.FieldByName(QStringLiteral("A")).SetAsString(employees.FieldByName(QStringLiteral("Handelsnaam")).AsString());
        lines.FieldByName(QStringLiteral("B")).SetAsString(employees.FieldByName(QStringLiteral("Voorletters")).AsString());
        const QString id = employees.FieldByName(QStringLiteral("ID nommer")).AsString();
        // The passport number stands in when the ID number is empty, since both share column C.
        lines.FieldByName(QStringLiteral("C"))
            .SetAsString(id.isEmpty() ? employees.FieldByName(QStringLiteral("Paspoortno")).AsString() : id);
        lines.FieldByName(QStringLiteral("D")).SetAsCurrency(r->remuneration);
        lines.FieldByName(QStringLiteral("E")).SetAsFloat(r->hours);
        for (const auto& [column, field] : {std::pair{"F", "Datum indiens"}, std::pair{"G", "Datum ontslag"}}) {
            const QDate date = dateOf(&employees.FieldByName(QLatin1String(field)));
            // A missing date leaves the cell null, so the form prints no date there.
            if (date.isValid())
                lines.FieldByName(QLatin1String(column)).SetAsDate(date);
        }
        lines.FieldByName(QStringLiteral("H")).SetAsString(terminationCode(r->reason));
        lines.FieldByName(QStringLiteral("I")).SetAsString(r->contributor);
        lines.Post();
    }
    lines.First();
}

namespace {

// One printed column: heading, dataset field, width, number or date format, and whether it is
// aligned right.
struct Column
{
    const char* title;
    const char* field;
    double width;
    const char* format;
    bool right;
};

// Lays the columns side by side from the left and gives heading and value the same x, width and
// alignment. `x` advances by the full width while the text takes 1 less, which leaves a gap
// between neighbours. The widths are not fitted to the page, so the caller must choose ones that
// fit.
void addColumns(rpt::Report& report, TDataSet& data, const QList<Column>& columns, double headerHeight)
{
    rpt::Band& header = report.addPageHeader(headerHeight);
    rpt::Band& band = report.addMasterData(&data, 5.5);
    double x = 0;
    for (const Column& c : columns) {
        const Qt::Alignment align = (c.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        // The frame width converts 2 points to millimetres: 2 * 25.4 / 72 is about 0.71.
        header.addText(QRectF(x, 0, c.width - 1, headerHeight - 1), QString::fromUtf8(c.title))
            .setBold()
            .setAlignment(align)
            .setFrame(rpt::BottomSide, 2 * 25.4 / 72);
        band.addField(QRectF(x, 0.5, c.width - 1, 4.5), QLatin1String(c.field), QLatin1String(c.format))
            .setAlignment(align);
        x += c.width;
    }
}

// A field the dataset lacks prints as empty text instead of failing the report.
QString text(TDataSet& ds, const char* field)
{
    const TField* f = ds.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

} // namespace

// Prints the employer's details once in the title, the prepared lines as the table, the
// declaration in the summary and the code lists in the page footer. `lines` must have been filled
// by fillFormLines, since the columns name its fields "A" to "J".
rpt::Document ui19Form(TDataSet& firma, TDataSet& creator, TClientDataSet& lines, const FormHeading& h)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.title = QStringLiteral("UI-19");
    const double width = report.page.printableWidth();
    const double half = width / 2;
    // Drops empty parts before joining, so an unused address line leaves no stray comma: "1 Main
    // Rd", "", "0001" becomes "1 Main Rd, 0001".
    const auto joined = [](QStringList parts) {
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    };
    const QString physical = joined({text(firma, "Adreslyn1"), text(firma, "Adreslyn2"), text(firma, "Adreslyn3"),
                                     text(firma, "Adreslyn4"), text(firma, "Poskode")});
    const QString postal = joined({text(creator, "Adreslyn1"), text(creator, "Adreslyn2"), text(creator, "Poskode")});
    const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("1.1 UIF Employer Reference Nr"), text(firma, "WVFNommer") + QStringLiteral("   Branch Nr")},
        {QStringLiteral("1.2 PAYE Reference Nr"), text(firma, "LBSnommer")},
        {QStringLiteral("1.3 Trading name of Business"), text(firma, "FirmaNaam")},
        {QStringLiteral("1.4 Physical address"), physical},
        {QStringLiteral("1.5"), QString()},
        {QStringLiteral("1.6 Postal Address"), postal},
        {QStringLiteral("1.7 Co. Reg.Nr (CIPRO Nr)"), text(firma, "MaatskappyNo")},
        {QStringLiteral("1.8 Email address"), text(firma, "Epos")},
        {QStringLiteral("1.9 Fax Nr"), QString()},
        {QStringLiteral("1.10 Phone Nr"), text(creator, "Telefoon")},
        {QStringLiteral("1.11 Authorized Person"), text(creator, "Kontakpersoon")},
    };
    // The title band grows by 5 for each item, the same step as `y` below; eleven items give 36 +
    // 55 = 91. A changed line step has to be changed in both places.
    rpt::Band& title = report.addReportTitle(36 + 5 * double(items.size()));
    title.addText(QRectF(0, 0, width, 7), QStringLiteral("UNEMPLOYMENT INSURANCE ACT 63 OF 2001"))
        .setBold()
        .setFontSize(13)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title.addText(QRectF(0, 8, width, 6),
                  QStringLiteral("EMPLOYERS DECLARATION OF EMPLOYEES FOR THE MONTH OF : ") + h.year +
                      QLatin1Char(' ') + h.month)
        .setBold()
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title.addText(QRectF(0, 15, width, 10),
                  QStringLiteral("In terms of the Act the employer must report to the Unemployment Insurance Fund the "
                                 "details of every employee, and every change to them, by the 7th day of each month."))
        .setFontSize(8)
        .setWordWrap(true);
    title.addText(QRectF(0, 26, width, 5), QStringLiteral("1. EMPLOYER DETAILS")).setBold();
    double y = 31;
    for (const auto& [label, value] : items) {
        title.addText(QRectF(0, y, 70, 5), label);
        title.addText(QRectF(70, y, half + 60, 5), value);
        y += 5;
    }
    title.addText(QRectF(0, y + 1, width, 5), QStringLiteral("2. EMPLOYEE DETAILS")).setBold();

    addColumns(report, lines,
               {{"A\nSurname", "A", 55, "", false},
                {"B\nInitials", "B", 20, "", false},
                {"C ID Nr /\nPassport Nr", "C", 38, "", false},
                {"D\nRemuneration", "D", 30, "#,##0.00", true},
                {"E\nHours", "E", 16, "0.0", true},
                {"F Date\nengaged", "F", 26, "yyyy/MM/dd", false},
                {"G Date\nterminated", "G", 26, "yyyy/MM/dd", false},
                {"H\nReason", "H", 18, "", false},
                {"I\nContributor", "I", 26, "", false},
                {"J\n", "J", 20, "", false}},
               11);

    rpt::Band& summary = report.addSummary(24);
    summary.addText(QRectF(0, 3, width, 5),
                    QStringLiteral("I, ") + text(creator, "Kontakpersoon") + QStringLiteral(", ID Nr") + h.employerId +
                        QStringLiteral(", declare that the above information is true and correct."));
    summary.addLine(QPointF(0, 19), QPointF(80, 19));
    summary.addText(QRectF(0, 19.5, 80, 4), QStringLiteral("EMPLOYER SIGNATURE"));
    summary.addLine(QPointF(120, 19), QPointF(180, 19));
    summary.addText(QRectF(120, 19.5, 60, 4), QStringLiteral("DATE"));

    rpt::Band& footer = report.addPageFooter(22);
    QStringList terminations;
    for (const uif::CodeItem& c : uif::serviceStatuses()) {
        // The number is read from the first two characters; text that is no number converts to 0
        // and falls outside the range, so such entries drop out along with codes above 16.
        const int code = QString::fromLatin1(c.stored).left(2).toInt();
        if (code >= 2 && code <= 16)
            terminations << QString::fromLatin1(c.stored).trimmed();
    }
    QStringList reasons;
    for (const uif::CodeItem& c : uif::reasonCodes()) {
        // The reasons are numbered in the caption, not in the stored text, so the caption is
        // parsed here. Entries numbered outside 1 to 9, or not numbered, are left out.
        const int code = QString::fromUtf8(c.caption).left(2).toInt();
        if (code >= 1 && code <= 9)
            reasons << QString::fromUtf8(c.caption).trimmed();
    }
    footer.addText(QRectF(0, 0, half - 2, 22), QStringLiteral("H Reason codes for termination: ") +
                                                     terminations.join(QStringLiteral("; ")))
        .setFontSize(7)
        .setWordWrap(true);
    footer.addText(QRectF(half, 0, half, 22), QStringLiteral("I Reasons for not contributing: ") +
                                                 reasons.join(QStringLiteral("; ")))
        .setFontSize(7)
        .setWordWrap(true);
    return report.layout();
}

// Collects all schedule rows of one employee, contributing or not, and writes them sorted. They
// pass through a list because the dataset is filled in the order of appending.
void fillWorkLines(TDataSet& schedule, int employee, TClientDataSet& lines)
{
    lines.Close();
    lines.FieldDefs = {
        {QStringLiteral("Year"), TFieldType::Integer},       {QStringLiteral("Month"), TFieldType::String, 20},
        {QStringLiteral("Renumeration"), TFieldType::Currency}, {QStringLiteral("Hours"), TFieldType::Float},
        {QStringLiteral("Contributor"), TFieldType::String, 3}, {QStringLiteral("Reason"), TFieldType::String, 2},
    };
    lines.CreateDataSet();
    struct Row
    {
        int year;
        int nr;
        QString month;
        double remuneration;
        double hours;
        QString contributor;
        QString reason;
    };
    QList<Row> rows;
    for (schedule.First(); !schedule.Eof(); schedule.Next()) {
        if (schedule.FieldByName(QStringLiteral("VL_Nom")).AsInteger() != employee)
            continue;
        const QString contributor = schedule.FieldByName(QStringLiteral("Contributor")).AsString();
        rows << Row{schedule.FieldByName(QStringLiteral("Year")).AsInteger(),
                    schedule.FieldByName(QStringLiteral("Nr")).AsInteger(),
                    schedule.FieldByName(QStringLiteral("Month")).AsString(),
                    schedule.FieldByName(QStringLiteral("Renumeration")).AsCurrency(),
                    schedule.FieldByName(QStringLiteral("Hours")).AsFloat(),
                    contributor,
                    contributor == QLatin1String("YES")
                        ? QString()
                        : nonContributing(schedule.FieldByName(QStringLiteral("ReasonCode")).AsString())};
    }
    // The order of "numeries": year, then the order the rows were written in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.year != b.year ? a.year < b.year : a.nr < b.nr; });
    for (const Row& r : rows) {
        lines.Append();
        lines.FieldByName(QStringLiteral("Year")).SetAsInteger(r.year);
        lines.FieldByName(QStringLiteral("Month")).SetAsString(r.month);
        lines.FieldByName(QStringLiteral("Renumeration")).SetAsCurrency(r.remuneration);
        lines.FieldByName(QStringLiteral("Hours")).SetAsFloat(r.hours);
        lines.FieldByName(QStringLiteral("Contributor")).SetAsString(r.contributor);
        lines.FieldByName(QStringLiteral("Reason")).SetAsString(r.reason);
        lines.Post();
    }
    lines.First();
}

// Prints the lines of fillWorkLines under the details of the employer and of the employee on whose
// record `employee` stands. Both must belong to the same person; the lines carry no employee
// number to compare.
rpt::Document workSchedule(TDataSet& firma, TDataSet& creator, TDataSet& employee, TClientDataSet& lines)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Portrait));
    report.title = QStringLiteral("Work schedule");
    const double width = report.page.printableWidth();
    const QList<std::pair<QString, QString>> items = {
        {QStringLiteral("Employer Name :"), text(firma, "FirmaNaam")},
        {QStringLiteral("Contact Person :"), text(creator, "Kontakpersoon")},
        {QStringLiteral("Contact Number :"), text(creator, "Telefoon")},
        {QStringLiteral("Email Address :"), text(firma, "Epos")},
        {QStringLiteral("Employer UIF Ref Nr :"), text(firma, "WVFNommer")},
        {QStringLiteral("Employee Name :"), text(employee, "Van & voorletters")},
        {QStringLiteral("Employee ID Nr :"), text(employee, "ID nommer")},
        {QStringLiteral("Employee Passport Nr :"), text(employee, "Paspoortno")},
    };
    // Eight items give 20 + 40 = 60. They start at 15 and end at 55, which leaves 5 free above the
    // table.
    rpt::Band& title = report.addReportTitle(20 + 5 * double(items.size()));
    title.addText(QRectF(0, 0, width, 12),
                  QStringLiteral("WORK SCHEDULE FOR INDIVIDUAL EMPLOYEES WITH FLUCTUATING SALARY AND HOURS"))
        .setBold()
        .setFontSize(12)
        .setWordWrap(true)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    double y = 15;
    for (const auto& [label, value] : items) {
        title.addText(QRectF(0, y, 50, 5), label).setBold();
        title.addText(QRectF(50, y, width - 50, 5), value);
        y += 5;
    }
    addColumns(report, lines,
               {{"Year", "Year", 20, "", false},
                {"Month", "Month", 35, "", false},
                {"Renumeration", "Renumeration", 35, "#,##0.00", true},
                {"Hours Worked", "Hours", 30, "0.0", true},
                {"Contributor\nY/N", "Contributor", 30, "", false},
                {"Reason Code for\nNon Contributing", "Reason", 40, "", false}},
               11);
    rpt::Band& summary = report.addSummary(20);
    summary.addText(QRectF(0, 8, 80, 5), QStringLiteral("Date :"));
    summary.addText(QRectF(90, 8, 90, 5), QStringLiteral("Signature :"));
    rpt::Band& footer = report.addPageFooter(7);
    footer.addText(QRectF(0, 1, 80, 5), QStringLiteral("Printed : [Date]"));
    return report.layout();
}

} // namespace statutory::ui19
