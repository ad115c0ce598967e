/*
 * Keeps the leave ledger and the totals derived from it, and lays out the leave reports. The work
 * first opens the tables and stores pending edits, so that what is typed on screen counts, then
 * changes rows; the recalculation, consolidation, payout and single-employee delete do so inside
 * RunWholeOrNothing. All of it shares the cursors, filters and master links of the tables in
 * TFormdata, so moving the paysheet also moves the employee and leave rows that follow it. The
 * summary report prints totals stored in the employee records, so they must be computed before it
 * is laid out. Temporary filters, work-group rows and dates are held by scope objects that undo
 * them on the way out.
 */
#include "leave_file.h"

#include <QSet>

#include "data/formdata.h"
#include "payrun/leave.h"
#include "paysheet/wage_functions.h"
#include "platform/report/report.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

// Two decimals even for whole days: 1.5 prints as 1.50 and 3 as 3.00.
const QString Days = QStringLiteral("#0.00");
const QString LeaveDates = QStringLiteral("yyyy/MM/dd");
const QString Werkspan = QStringLiteral("Werkspan");

// A table that is already open is left alone, so its cursor and filter stay as the screen has
// them.
void ensureOpen(TDataSet& t)
{
    if (!t.Active())
        t.Open();
}

// Reads an empty number as 0, so an empty BKlok or EKlok still gives a usable bound, for example
// "Nommer >= 0".
int whole(const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }

// Gives the company table on its first record with pending edits stored. Callers hold the returned
// reference and read fields from it, so they depend on the cursor staying there.
TTable& company(TFormdata& d)
{
    ensureOpen(d.Tablemagt);
    PostPending({&d.Tablemagt});
    d.Tablemagt.First();
    return d.Tablemagt;
}

// The company's date range as day counts; an empty date counts as day 0, as in the original.
struct DateRange
{
    double from = 0;
    double to = 0;
    // Both ends inclusive: a row that begins before the range or ends after it is left out.
    bool holds(const TField& begin, const TField& end) const
    {
        // A row that straddles an end is not split. With a range of days 100 to 130, a row of 128
        // to 131 is left out whole because 131 > 130, while 100 to 130 counts. An empty company
        // start (0) lets in everything up to the end date.
        return begin.AsDateTimeValue() >= from && end.AsDateTimeValue() <= to;
    }
};

// The ends as numbers for comparing. Code that writes the dates into rows takes the field values
// from the company record instead.
DateRange companyDates(TFormdata& d)
{
    TTable& firma = company(d);
    return {firma.FieldByName(QStringLiteral("BPerDatum")).AsDateTimeValue(),
            firma.FieldByName(QStringLiteral("EPerDatum")).AsDateTimeValue()};
}

void openAll(TFormdata& d)
{
    // The cast gives the list one element type, the base class that ensureOpen takes.
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Table16), static_cast<TDataSet*>(&d.Table12),
                        static_cast<TDataSet*>(&d.Table34)})
        ensureOpen(*t);
    // Stored after opening and before any work: storeLeaveTotals reads the leave file through a
    // second table object, which would not see an edit still pending in Table34.
    PostPending({&d.Table16, &d.Table12, &d.Table34});
}

// Writes the totals of each paysheet row's employee record: one pass over the whole leave file
// and one over the employee file, the records stored in one transaction. The paysheet is walked
// without its employee record following it (one read per row saved), and the employee record,
// while it is stored, without its leave rows following it; both follow again at the end.
void storeLeaveTotals(TFormdata& d, const std::optional<DateRange>& range)
{
    openAll(d);
    QHash<int, LeaveTotals> totals;
    {
        // A table object of its own on the same file, without the master link of Table34, so the
        // pass meets the rows of every employee and the cursor on screen does not move. The block
        // closes it before the employee records are written.
        TTable file;
        file.SetSessionName(d.Session1.SessionName());
        file.SetDatabaseName(d.Table34.DatabaseName());
        file.SetTableName(d.Table34.TableName());
        file.SetIndexName(d.Table34.IndexName()); // each employee's rows in the order the screen sums them
        file.Open();
        // The field objects follow the cursor of `file`, so fetching them once is enough and the
        // test below can ignore its argument.
        TField& begin = file.FieldByName(QStringLiteral("BDatum"));
        TField& end = file.FieldByName(QStringLiteral("EDatum"));
        // Stays empty when no range is given, which SumLeaveRowsByEmployee takes as counting every
        // row. With a range it refers to locals of this block and must not be used after it.
        std::function<bool(TDataSet&)> counts;
        if (range)
            counts = [&](TDataSet&) { return range->holds(begin, end); };
        totals = SumLeaveRowsByEmployee(file, counts);
    }
    TTable& sheet = d.Table16;
    TTable& employees = d.Table12;
    // The paysheet as it stands (its filter included) names the employees.
    QSet<int> numbers;
    {
        // The set drops repeats, so an employee who stands on two paysheet rows is still saved
        // once. Rows without a Nommer name nobody and are skipped.
        sheet.DisableControls();
        const sys::ScopeExit follow([&] { sheet.EnableControls(); });
        TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
        for (sheet.First(); !sheet.Eof(); sheet.Next())
            if (!nommer.IsNull())
                numbers.insert(nommer.AsInteger());
    }
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    // Null when the employee table is not linked; then there is nothing to cut and nothing to
    // restore.
    TDataSource* master = employees.MasterSource();
    const QString masterFields = employees.MasterFields();
    // Declared after `enable`, so it runs before it: the link is restored and the record refreshed
    // while the controls are still off, and only then do the leave rows follow again. It also runs
    // when the transaction throws.
    const sys::ScopeExit relink([&] {
        if (!master)
            return;
        employees.SetMasterSource(master);
        employees.SetMasterFields(masterFields);
        employees.Refresh();
    });
    // While linked, the table would offer only the employee of the current paysheet row; cut
    // loose, the loop below can reach the whole employee file.
    if (master)
        employees.SetMasterSource(nullptr);
    RunWholeOrNothing(d.Session1, {&sheet, &employees}, [&] {
        TField& nommer = employees.FieldByName(QStringLiteral("Nommer"));
        for (employees.First(); !employees.Eof(); employees.Next()) {
            // Employees who are not on the paysheet keep the totals they had.
            if (nommer.IsNull() || !numbers.contains(nommer.AsInteger()))
                continue;
            // For an employee without counted rows value() gives a fresh LeaveTotals, so old
            // figures are overwritten with zeros instead of left standing.
            WriteLeaveTotals(employees, totals.value(nommer.AsInteger()));
        }
    });
}

// Appends and posts one ledger row with every kind filled in, zeros included. The dates come as
// the company's field values, not as day counts.
void addLeaveRow(TTable& leave, int number, const Value& from, const Value& to, const LeaveTotals& t,
                 const QString& reason)
{
    leave.Append();
    leave.FieldByName(QStringLiteral("KlokNr")).SetAsInteger(number);
    leave.FieldByName(QStringLiteral("BDatum")).setValue(from);
    leave.FieldByName(QStringLiteral("EDatum")).setValue(to);
    leave.FieldByName(QStringLiteral("Inkrement")).SetAsFloat(t.accrued);
    leave.FieldByName(QStringLiteral("BV")).SetAsFloat(t.paid);
    leave.FieldByName(QStringLiteral("OV")).SetAsFloat(t.unpaid);
    leave.FieldByName(QStringLiteral("SV")).SetAsFloat(t.sick);
    leave.FieldByName(QStringLiteral("MV")).SetAsFloat(t.compassionate);
    leave.FieldByName(QStringLiteral("ASV")).SetAsFloat(t.absent);
    leave.FieldByName(QStringLiteral("VerlofRede")).SetAsString(reason);
    leave.Post();
}

// The current employee's leave rows of the range replaced by one row of their sums.
void consolidateCurrent(TFormdata& d, int number, const DateRange& range, const Value& from, const Value& to,
                        const QString& reason)
{
    TTable& leave = d.Table34;
    TField& begin = leave.FieldByName(QStringLiteral("BDatum"));
    TField& end = leave.FieldByName(QStringLiteral("EDatum"));
    TField& klok = leave.FieldByName(QStringLiteral("KlokNr"));
    // The employee number is tested as well as the dates, so the result does not depend on the
    // leave table being linked to the employee. The reason is not looked at: posted,
    // opening-balance and paid-out rows in the range are folded in alike.
    const auto inRange = [&](TDataSet&) { return !klok.IsNull() && klok.AsInteger() == number && range.holds(begin, end); };
    // Summed before anything is deleted, with the same test that picks the rows to delete, so what
    // goes out equals what comes back in.
    const LeaveTotals sums = SumLeaveRowsByEmployee(leave, inRange).value(number);
    leave.First();
    while (!leave.Eof()) {
        // Delete leaves the cursor on the following row, so Next is called only for a kept row;
        // calling it after a delete too would skip one.
        if (inRange(leave))
            leave.Delete();
        else
            leave.Next();
    }
    // Added after the loop, since the new row lies in the range itself and would be deleted by it.
    // Rows with Inkrement 2 and 3 become one row of 5; a second run over the same dates finds that
    // row and writes 5 again.
    addLeaveRow(leave, number, from, to, sums, reason);
}

// Replaces the paysheet's filter for the scope, and takes it off however the scope ends.
class SheetFilter
{
  public:
    SheetFilter(TTable& sheet, const QString& expression) : sheet(sheet)
    {
        // Filtering is off while the expression changes, and the new one takes effect only when it
        // is switched on again.
        sheet.SetFiltered(false);
        sheet.SetFilter(expression);
        sheet.SetFiltered(true);
    }
    // Leaves the sheet with no filter at all; one that was set before the scope is not brought
    // back.
    ~SheetFilter()
    {
        // A destructor may run while another exception is on its way, and throwing then would end
        // the program, so errors are swallowed here.
        try {
            // An edit still open on the paysheet is dropped, not stored.
            if (sheet.Editing())
                sheet.Cancel();
            sheet.SetFiltered(false);
            sheet.SetFilter(QString());
        } catch (...) {
        }
    }
    // A copy would take the filter off when it died, while the first object still relied on it.
    SheetFilter(const SheetFilter&) = delete;
    SheetFilter& operator=(const SheetFilter&) = delete;

  private:
    TTable& sheet;
};

// Makes a text literal for a filter expression. Quotes inside are doubled so that they do not end
// the literal early: Driver's becomes 'Driver''s'.
QString quoted(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// "Print Per Workgroup" or the company's employee range.
QString selectionFilter(TFormdata& d, bool perGroup, const QString& group)
{
    if (perGroup)
        return Werkspan + QStringLiteral(" = ") + quoted(group);
    TTable& firma = company(d);
    // Both ends belong to the range: BKlok 10 and EKlok 50 give "Nommer >= 10 AND Nommer <= 50".
    return QStringLiteral("Nommer >= %1 AND Nommer <= %2")
        .arg(whole(firma.FieldByName(QStringLiteral("BKlok"))))
        .arg(whole(firma.FieldByName(QStringLiteral("EKlok"))));
}

// The work-group row for one report, gone again however it ends.
class WorkgroupRow
{
  public:
    WorkgroupRow(TClientDataSet& data, const QString& group) : data(data)
    {
        // The dataset must exist before a row can be appended; the call does nothing when it is
        // already open.
        setUpWorkgroupData(data);
        data.Append();
        data.FieldByName(Werkspan).SetAsString(group);
        // The posted row is the current one, which is where the report's Werkspan field reads the
        // group.
        data.Post();
    }
    ~WorkgroupRow()
    {
        try {
            if (data.Active() && !data.IsEmpty()) {
                // Takes away the first row, which is the one added here as long as the dataset was
                // empty beforehand. The checks cover a dataset that was closed or emptied in the
                // meantime.
                data.First();
                data.Delete();
            }
        } catch (...) {
        }
    }
    WorkgroupRow(const WorkgroupRow&) = delete;
    WorkgroupRow& operator=(const WorkgroupRow&) = delete;

  private:
    TClientDataSet& data;
};

// Returns the same text object so that calls such as setBold can be chained on.
rpt::TextObject& right(rpt::TextObject& t)
{
    return t.setAlignment(Qt::AlignRight | Qt::AlignTop);
}

void printedFooter(rpt::Report& report, const QString& text, double y = 1)
{
    // The band leaves 1 below the text: with y = 1 it is 7 high and the text runs from 1 to 6.
    rpt::Band& footer = report.addPageFooter(y + 6);
    footer.addText(QRectF(0, y, report.page.printableWidth(), 5), text).setFontSize(8);
}

} // namespace

// No range means that each ledger row counts, whatever its dates.
void recalcLeaveTotals(TFormdata& d) { storeLeaveTotals(d, std::nullopt); }

// The employee records hold these range-limited totals afterwards, until the next run of either
// function overwrites them.
void summariseLeaveTotals(TFormdata& d) { storeLeaveTotals(d, companyDates(d)); }

bool consolidateLeave(TFormdata& d, Dialogs& dialogs, ConsolidateScope scope, bool eng)
{
    TTable& firma = company(d);
    if (!dialogs.yesNo(ConsolidateQuestion))
        return false;
    openAll(d);
    // The same dates are taken twice: as numbers to test the rows, and as field values to write
    // into the new row. Both are read before the transaction begins.
    const DateRange range = companyDates(d);
    const Value from = firma.FieldByName(QStringLiteral("BPerDatum")).value();
    const Value to = firma.FieldByName(QStringLiteral("EPerDatum")).value();
    const int firstEmployee = whole(firma.FieldByName(QStringLiteral("BKlok")));
    const int lastEmployee = whole(firma.FieldByName(QStringLiteral("EKlok")));
    const QString reason = LeaveConsolidatedReason(eng);
    TTable& sheet = d.Table16;
    TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
    RunWholeOrNothing(d.Session1, {&sheet, &d.Table12, &d.Table34}, [&] {
        if (scope == ConsolidateScope::CurrentEmployee) {
            // With an empty paysheet or a row without a number nothing is replaced, yet the
            // function still reports that it ran.
            if (!sheet.IsEmpty() && !nommer.IsNull())
                consolidateCurrent(d, nommer.AsInteger(), range, from, to, reason);
            return;
        }
        // Moving the paysheet moves the employee and leave tables along, so consolidateCurrent
        // finds the right rows under the cursor.
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            if (nommer.IsNull())
                continue;
            const int number = nommer.AsInteger();
            // Both bounds are included. Other scopes pass this test untouched, so the company's
            // employee range has no effect on them.
            if (scope == ConsolidateScope::EmployeeRange && (number < firstEmployee || number > lastEmployee))
                continue;
            consolidateCurrent(d, number, range, from, to, reason);
        }
    });
    return true;
}

bool deleteCurrentEmployeeLeave(TFormdata& d, Dialogs& dialogs)
{
    // Asked before any table is touched, so a No leaves even pending edits as they are.
    if (!dialogs.yesNo(DeleteCurrentLeaveQuestion))
        return false;
    openAll(d);
    TTable& sheet = d.Table16;
    // Having nobody to delete for still counts as having run.
    if (sheet.IsEmpty() || sheet.FieldByName(QStringLiteral("Nommer")).IsNull())
        return true;
    const int number = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    TTable& leave = d.Table34;
    TField& klok = leave.FieldByName(QStringLiteral("KlokNr"));
    // Only the ledger changes; the totals in the employee record are not recomputed here.
    RunWholeOrNothing(d.Session1, {&leave}, [&] {
        // The rows the grid shows, and only the employee's even where the grid is not linked.
        leave.First();
        while (!leave.Eof()) {
            if (!klok.IsNull() && klok.AsInteger() == number)
                leave.Delete();
            else
                leave.Next();
        }
    });
    return true;
}

bool deleteAllLeave(TFormdata& d, Dialogs& dialogs)
{
    if (!dialogs.yesNo(DeleteAllLeaveQuestion))
        return false;
    TTable& leave = d.Table34;
    // The table is closed around EmptyTable and opened again for the screen. EmptyTable clears the
    // whole file, where a loop over a linked table would reach one employee only.
    leave.Close();
    leave.EmptyTable();
    leave.Open();
    return true;
}

bool payOutLeave(TFormdata& d, Dialogs& dialogs, int line, const QString& factorText,
                 const std::function<std::optional<paysheet::AddHoursSelection>()>& chooseSelection)
{
    // Checked first, so that without a usable line neither the question nor the selection dialog
    // appears.
    if (line < 4 || line > 10) {
        dialogs.message(Dialogs::Kind::Information, NoPayoutLineMessage);
        return false;
    }
    if (!dialogs.yesNo(PayoutQuestion))
        return false;
    const std::optional<paysheet::AddHoursSelection> chosen = chooseSelection();
    if (!chosen)
        return false;
    const paysheet::AddHoursSelection& s = *chosen;
    // Parsed before the tables are opened or pending edits stored, so a bad factor stops the
    // payout with nothing changed.
    bool ok = false;
    const double factor = sys::strToFloat(factorText.trimmed(), &ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid floating point value").arg(factorText));

    TTable& firma = company(d);
    const Value from = firma.FieldByName(QStringLiteral("BPerDatum")).value();
    const Value to = firma.FieldByName(QStringLiteral("EPerDatum")).value();
    const DateRange dates = companyDates(d);
    openAll(d);
    TTable& sheet = d.Table16;
    TTable& leave = d.Table34;
    TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
    TField& group = sheet.FieldByName(Werkspan);
    TField& payGroup = sheet.FieldByName(QStringLiteral("BetaalGrp"));
    TField& betaal = sheet.FieldByName(QStringLiteral("Betaal"));
    TField& balance = sheet.FieldByName(QStringLiteral("Verlofbal"));
    TField& tariff1 = sheet.FieldByName(QStringLiteral("Tarief1"));
    const QString quantity = QStringLiteral("Hoev%1").arg(line);
    const QString tariff = QStringLiteral("Tarief%1").arg(line);
    const QString description = QStringLiteral("Beskr%1").arg(line);
    RunWholeOrNothing(d.Session1, {&sheet, &d.Table12, &leave}, [&] {
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            const QString g = group.AsString();
            const int p = whole(payGroup);
            const int number = whole(nommer);
            // Limits are inclusive. Groups compare as text, so "B10" sorts before "B2". The number
            // was read with empty as 0, which a range starting at 0 would accept; the null test at
            // the end keeps such a row out.
            if (g.compare(s.firstWorkGroup) < 0 || g.compare(s.lastWorkGroup) > 0 || p < s.firstPayGroup ||
                p > s.lastPayGroup || number < s.firstEmployee || number > s.lastEmployee ||
                betaal.AsString() != QLatin1String("Betaal") || nommer.IsNull())
                continue;
            // Read once before the edit, so the paysheet line and the ledger row get the same
            // number of days. Zero and negative balances pay nothing.
            const double b = balance.AsFloat();
            if (b <= 0)
                continue;
            // A line paid out before holds the days of that payout: its row is replaced.
            const bool paidBefore = sheet.FieldByName(description).AsString() == PayoutDescription;
            // The description was compared before this point because the edit overwrites it, and
            // with it the only sign of an earlier payout.
            sheet.Edit();
            sheet.FieldByName(quantity).SetAsFloat(b);
            // With a balance of 3.5, Tarief1 of 40 and a factor of 1.5 the line gets 3.5 days at
            // 60.
            sheet.FieldByName(tariff).SetAsFloat(tariff1.AsFloat() * factor);
            sheet.FieldByName(description).SetAsString(PayoutDescription);
            sheet.Post();

            bool replaced = false;
            if (paidBefore) {
                TField& klok = leave.FieldByName(QStringLiteral("KlokNr"));
                TField& reason = leave.FieldByName(QStringLiteral("VerlofRede"));
                TField& begin = leave.FieldByName(QStringLiteral("BDatum"));
                TField& end = leave.FieldByName(QStringLiteral("EDatum"));
                // Stops at the first match. The step to the next row still happens before the flag
                // is tested, so the cursor ends past the changed row.
                for (leave.First(); !leave.Eof() && !replaced; leave.Next()) {
                    // Dates must match exactly, which holds for a row written by a payout over the
                    // same company dates. A payout of another period differs in its dates and is
                    // left alone.
                    if (whole(klok) != number || reason.AsString() != LeavePaidOutReason ||
                        begin.AsDateTimeValue() != dates.from || end.AsDateTimeValue() != dates.to)
                        continue;
                    leave.Edit();
                    // Overwritten, not added to: 3.5 days paid first and 5 on the second run leave
                    // 5, not 8.5.
                    leave.FieldByName(QStringLiteral("BV")).SetAsFloat(b);
                    leave.Post();
                    replaced = true;
                }
            }
            // Also reached when the line was paid before but no ledger row has these dates; the
            // payout then gets a new row.
            if (!replaced) {
                leave.Append();
                // addLeaveRow is not used because it would fill every kind; here only the paid
                // days are set and the other kinds are not assigned.
                leave.FieldByName(QStringLiteral("KlokNr")).SetAsInteger(number);
                leave.FieldByName(QStringLiteral("BDatum")).setValue(from);
                leave.FieldByName(QStringLiteral("EDatum")).setValue(to);
                leave.FieldByName(QStringLiteral("BV")).SetAsFloat(b);
                leave.FieldByName(QStringLiteral("VerlofRede")).SetAsString(LeavePaidOutReason);
                leave.Post();
            }
        }
    });
    return true;
}

void setUpWorkgroupData(TClientDataSet& workgroup)
{
    // Makes repeated calls harmless: both WorkgroupRow and the summary report call this, and the
    // second must keep the row added by the first.
    if (workgroup.Active())
        return;
    // Cleared so that a dataset which is closed but still has definitions does not get the field
    // twice.
    workgroup.FieldDefs.clear();
    TFieldDef name;
    name.Name = Werkspan;
    name.DataType = TFieldType::String;
    name.Size = 30;
    workgroup.FieldDefs << name;
    workgroup.CreateDataSet();
}

rpt::Document leaveSummaryReport(TFormdata& d, TClientDataSet& workgroup, bool withWorkgroup)
{
    openAll(d);
    company(d);
    // Needed for a caller that made no WorkgroupRow; the work-group field below is bound to this
    // dataset.
    setUpWorkgroupData(workgroup);
    rpt::Report report(rpt::PageSetup::a4());
    report.title = LeaveReportTitle;
    const double width = report.page.printableWidth();

    // The taller band makes room for the work-group line, which runs from 10 to 16.
    rpt::Band& top = report.addReportTitle(withWorkgroup ? 18 : 11);
    top.addText(QRectF(0, 0, width, 8), LeaveReportTitle).setBold().setFontSize(14).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (withWorkgroup) {
        top.addText(QRectF(0, 10, 30, 6), QStringLiteral("Workgroup :")).setBold();
        top.addField(QRectF(32, 10, width - 32, 6), workgroup, Werkspan).setBold();
    }

    // Nr, Name, then the seven totals of the employee record.
    const char* heads[] = {"Accu", "PL", "UL", "SL", "CL", "AWOL", "Avail"};
    // Paired with the headings by position, so a change to one list needs the same change in the
    // other and in the count of 7. Beskikb is read as it stands; WriteLeaveTotals does not set it.
    const char* fields[] = {"Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV", "Beskikb"};
    // The seven columns share what the number and name leave over: a width of 190 would give (190
    // - 76) / 7, about 16.3 each. Texts are made 1 narrower to keep neighbours apart.
    const double numberWidth = 14, nameWidth = 62, column = (width - numberWidth - nameWidth) / 7;
    rpt::Band& header = report.addPageHeader(8);
    header.addText(QRectF(0, 1, numberWidth, 5), QStringLiteral("Nr")).setBold();
    header.addText(QRectF(numberWidth, 1, nameWidth, 5), QStringLiteral("Name")).setBold();
    for (int i = 0; i < 7; ++i)
        right(header.addText(QRectF(numberWidth + nameWidth + i * column, 1, column - 1, 5), QLatin1String(heads[i])))
            .setBold();
    header.addLine(QPointF(0, 7), QPointF(width, 7));

    // One line per paysheet row. Fields without a dataset come from the paysheet; the totals come
    // from Table12, which follows it.
    rpt::Band& row = report.addMasterData(&d.Table16, 6);
    row.addField(QRectF(0, 0, numberWidth, 5), QStringLiteral("Nommer"));
    row.addField(QRectF(numberWidth, 0, nameWidth, 5), QStringLiteral("Naam"));
    for (int i = 0; i < 7; ++i)
        right(row.addField(QRectF(numberWidth + nameWidth + i * column, 0, column - 1, 5), d.Table12,
                           QLatin1String(fields[i]), Days));

    printedFooter(report, QStringLiteral("Printed : [date], [Time]"));
    // The result is a finished document, so filter, totals and work-group row must be in place
    // before this call.
    return report.layout();
}

rpt::Document leaveDetailReport(TFormdata& d)
{
    openAll(d);
    company(d);
    rpt::Report report(rpt::PageSetup::a4());
    report.title = LeaveDetailTitle;
    const double width = report.page.printableWidth();

    rpt::Band& page = report.addPageHeader(8);
    page.addField(QRectF(0, 0, width - 40, 6), d.Tablemagt, QStringLiteral("FirmaNaam")).setBold();
    right(page.addText(QRectF(width - 40, 0, 40, 6), QStringLiteral("Page : [page#]")));
    rpt::Band& top = report.addReportTitle(12);
    top.addText(QRectF(0, 1, width, 8), LeaveDetailTitle).setBold().setFontSize(14).setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    const char* heads[] = {"Begin Date", "End Date", "Increment", "PL", "UL", "SL", "CL", "AWOL", "Reason"};
    // Left edges and widths of the nine columns, each width 1 less than the distance to the next
    // edge; the reason takes the rest of the line.
    const double x[] = {0, 22, 44, 64, 80, 96, 112, 128, 146};
    const double w[] = {21, 21, 19, 15, 15, 15, 15, 17, width - 146};

    rpt::Band& employee = report.addMasterData(&d.Table16, 15);
    employee.addField(QRectF(0, 2, 14, 5), QStringLiteral("Nommer")).setBold();
    employee.addField(QRectF(16, 2, 100, 5), d.Table12, QStringLiteral("Van & voorletters")).setBold();
    employee.addText(QRectF(120, 2, 40, 5), QStringLiteral("Available Leave :")).setBold();
    right(employee.addField(QRectF(160, 2, width - 160, 5), d.Table12, QStringLiteral("Beskikb"), Days)).setBold();
    // The headings sit in the employee band, so they are repeated above each employee's leave
    // rows. Columns 2 to 7 hold day figures and are right-aligned like the values below them.
    for (int i = 0; i < 9; ++i) {
        rpt::TextObject& t = employee.addText(QRectF(x[i], 8, w[i], 5), QLatin1String(heads[i]));
        t.setFontSize(8).setBold();
        if (i >= 2 && i <= 7)
            right(t);
    }
    employee.addLine(QPointF(0, 14), QPointF(width, 14));

    // Nested under the employee band: the leave table follows the employee, so the band lists that
    // employee's rows.
    rpt::Band& rows = report.addDetailData(employee, d.Table34, 5);
    const char* fields[] = {"BDatum", "EDatum", "Inkrement", "BV", "OV", "SV", "MV", "ASV", "VerlofRede"};
    for (int i = 0; i < 9; ++i) {
        const QString format = i < 2 ? LeaveDates : (i < 8 ? Days : QString());
        rpt::TextObject& t = rows.addField(QRectF(x[i], 0, w[i], 4.5), QLatin1String(fields[i]), format);
        t.setFontSize(8);
        if (i >= 2 && i <= 7)
            right(t);
    }

    // Built here and not with printedFooter because it carries two lines, the legend at 1 and the
    // print date at 7, within a height of 13.
    rpt::Band& footer = report.addPageFooter(13);
    footer.addText(QRectF(0, 1, width, 5), LeaveDetailLegend).setFontSize(7);
    footer.addText(QRectF(0, 7, width, 5), QStringLiteral("Printed : [date], [time]")).setFontSize(8);
    return report.layout();
}

rpt::Document leaveApplicationForm(TFormdata& d)
{
    openAll(d);
    company(d);
    rpt::Report report(rpt::PageSetup::a4());
    report.title = LeaveApplicationTitle;
    const double width = report.page.printableWidth();
    TTable& employee = d.Table12;

    // One tall band holds the whole form, with fields read from the employee and company records
    // where they stand. The running height below ends at 235, so 15 of the 250 is left for
    // additions.
    rpt::Band& form = report.addMasterData(nullptr, 250);
    form.addField(QRectF(0, 0, width, 7), d.Tablemagt, QStringLiteral("FirmaNaam")).setBold().setFontSize(12);
    form.addText(QRectF(0, 10, width, 9), LeaveApplicationTitle)
        .setBold()
        .setFontSize(16)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form.addField(QRectF(0, 24, 20, 6), employee, QStringLiteral("Nommer")).setBold();
    form.addField(QRectF(22, 24, width - 22, 6), employee, QStringLiteral("Van & voorletters")).setBold();
    form.addText(QRectF(0, 32, 30, 6), QStringLiteral("Department :"));
    form.addField(QRectF(32, 32, width - 32, 6), employee, QStringLiteral("Departement"));
    form.addText(QRectF(0, 40, 150, 6), QStringLiteral("Available leave (current period included as if full time worked) :"));
    right(form.addField(QRectF(150, 40, width - 150, 6), employee, QStringLiteral("Verlofbal"), Days)).setBold();

    // The clerk fills in the boxes by hand.
    double y = 52;
    // Draws a caption with its box and moves y on by the height plus 3: Begin Date stands at 52,
    // End Date at 63, the reason at 74, and the classification follows at 93.
    const auto box = [&](const QString& caption, double height) {
        form.addText(QRectF(0, y, 50, 6), caption);
        form.addRect(QRectF(52, y - 1, width - 52, height));
        y += height + 3;
    };
    box(QStringLiteral("Begin Date"), 8);
    box(QStringLiteral("End Date"), 8);
    box(QStringLiteral("Reason for leave"), 16);
    form.addText(QRectF(0, y, 50, 6), QStringLiteral("Classification")).setBold();
    y += 7;
    for (const char* kind : {"Unpaid leave", "Paid leave", "Sick leave", "Humanity leave", "Absent without leave"}) {
        form.addRect(QRectF(52, y, 5, 5));
        form.addText(QRectF(60, y, 80, 6), QLatin1String(kind));
        y += 7;
    }
    y += 3;
    for (const char* caption : {"Signature", "Name in block letters", "Date"})
        box(QLatin1String(caption), 8);
    form.addText(QRectF(0, y, 50, 6), QStringLiteral("Approved")).setBold();
    form.addRect(QRectF(52, y, 5, 5));
    y += 9;
    // These start at 180 and take 11 each, so the last caption stands at 224.
    for (const char* caption : {"Signature", "Date approved", "Date requested", "Alternate date", "Rejection reason"})
        box(QLatin1String(caption), 8);

    printedFooter(report, QStringLiteral("Printed : [date], [time]"));
    return report.layout();
}

void printSummarisedTotals(TFormdata& d, TClientDataSet& workgroup, bool allDates, bool allGroups,
                           const QString& group, const ShowReport& show)
{
    TTable& firma = company(d);
    TField& begin = firma.FieldByName(QStringLiteral("BPerDatum"));
    TField& end = firma.FieldByName(QStringLiteral("EPerDatum"));
    // Kept as field values before any change, so the restore writes back what was stored.
    const Value wasBegin = begin.value();
    const Value wasEnd = end.value();
    // The dates are changed in the record itself because summariseLeaveTotals reads them from
    // there. An edit left open is dropped first, so that only the two dates set here are stored.
    const auto editDates = [&](const std::function<void()>& set) {
        if (firma.Editing())
            firma.Cancel();
        firma.First();
        firma.Edit();
        set();
        firma.Post();
    };
    if (allDates)
        editDates([&] {
            begin.SetAsDate(AllLeaveDatesBegin);
            end.SetAsDate(AllLeaveDatesEnd);
        });
    // The dates go back on every way out, a failed report included.
    const sys::ScopeExit back([&] {
        if (allDates)
            editDates([&] {
                begin.setValue(wasBegin);
                end.setValue(wasEnd);
            });
    });
    // Run before the filter below, since the totals are stored for the employees the paysheet
    // shows at that moment; filtering first would refresh only the one group.
    summariseLeaveTotals(d);
    if (allGroups) {
        const WorkgroupRow row(workgroup, QString());
        show(leaveSummaryReport(d, workgroup, false));
        return;
    }
    const SheetFilter filter(d.Table16, Werkspan + QStringLiteral(" = ") + quoted(group));
    const WorkgroupRow row(workgroup, group);
    // The filter and the row live until the end of the function, so both still hold while the
    // report is laid out and shown.
    show(leaveSummaryReport(d, workgroup, true));
}

void printLeaveSummary(TFormdata& d, TClientDataSet& workgroup, bool perGroup, const QString& group,
                       const ShowReport& show)
{
    company(d);
    // Covers all dates and the paysheet as it stands, before the selection narrows what is
    // printed.
    recalcLeaveTotals(d);
    const SheetFilter filter(d.Table16, selectionFilter(d, perGroup, group));
    const WorkgroupRow row(workgroup, perGroup ? group : QString());
    show(leaveSummaryReport(d, workgroup, true));
}

void printLeaveDetail(TFormdata& d, bool perGroup, const QString& group, const ShowReport& show)
{
    openAll(d);
    // No recalculation comes first: the detail prints the ledger rows themselves, and the
    // available leave as last stored.
    const SheetFilter filter(d.Table16, selectionFilter(d, perGroup, group));
    show(leaveDetailReport(d));
}

} // namespace payrun
