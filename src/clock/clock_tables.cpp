/*
 * Looks after the clock tables: it computes the hours of a register row, rebuilds the register of
 * one or all listed employees from the day calendar, empties the paysheet's day grid and puts the
 * clock tables back to their templates. The rebuilds delete and append through linked tables, so
 * the paysheet's current row decides whose rows are touched. Table changes run in a single
 * transaction, while the reset replaces files on disk and therefore closes the tables first and
 * opens them again afterwards. Commands that ask first return false when the answer is not Yes.
 */
#include "clock_tables.h"

#include <cstring>
#include <exception>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/formdata.h"
#include "hours/day_calendar.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/table_files.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace clocks {

namespace {

QString pairField(const char* side, int k)
{
    return QLatin1String(side) + QString::number(k);
}

// The ten pairs as day counts; a pair with an empty side gives nothing.
double pairHours(TDataSet& ds)
{
    double hours = 0;
    for (int k = 0; k <= 9; ++k) {
        TField& in = ds.FieldByName(pairField("In", k));
        TField& out = ds.FieldByName(pairField("Out", k));
        // Date-time values count in days, so the difference times 24 is hours: 07:30 to 17:00 is
        // 0.395833 of a day, or 9.5. An employee who has clocked in but not yet out adds nothing
        // for that pair.
        if (!in.IsNull() && !out.IsNull())
            hours += (out.AsDateTimeValue() - in.AsDateTimeValue()) * 24;
    }
    return hours;
}

void addCalculated(TTable& t, const char* name, const QString& format)
{
    const QString field = QLatin1String(name);
    // Makes a second call on the same table harmless: a field that exists is kept, with the format
    // it has.
    if (!t.FindField(field))
        t.AddCalculatedField(field, TFieldType::Float).DisplayFormat = format;
}

// Removes the rows the dataset shows now. Used on the register it relies on the link to the
// paysheet; without that link it would delete the rows of every employee.
void deleteAll(TDataSet& linked)
{
    linked.First();
    while (!linked.IsEmpty())
        linked.Delete();
}

// The rebuild of the paysheet's current employee, inside a transaction that runs.
void rebuildCurrent(const RegisterTables& t, const hours::DayCalendar& days)
{
    // This puts the paysheet row into edit mode and the next line posts it, before the tables
    // linked to it are changed.
    emptyClockDayGrid(t.paysheet);
    t.paysheet.Post();
    deleteAll(t.detail);
    deleteAll(t.registerTable);
    // The end is tested after the row is posted, so the first day gets a row even when the period
    // is a single day. A period from 1 to 31 March gives 31 rows, both ends included.
    for (QDate d = t.periodStart;; d = d.addDays(1)) {
        t.registerTable.Append();
        t.registerTable.FieldByName(QStringLiteral("Date")).SetAsDate(d);
        t.registerTable.FieldByName(QStringLiteral("DOW")).SetAsString(weekdayName(d));
        TField& holiday = t.registerTable.FieldByName(QStringLiteral("Holiday"));
        // A date the calendar does not have still gets its row: the day code and normal hours stay
        // unset, while Holiday is written as false so that it is not left empty.
        if (const hours::CalendarDay* day = days.findDate(d)) {
            t.registerTable.FieldByName(QStringLiteral("Dagno")).SetAsString(day->Day);
            t.registerTable.FieldByName(QStringLiteral("NHrs")).SetAsFloat(day->Nhrs);
            holiday.SetAsBoolean(day->Holiday);
        } else {
            holiday.SetAsBoolean(false);
        }
        t.registerTable.Post();
        if (d >= t.periodEnd)
            break;
    }
}

} // namespace

// The calculated field is added before the handler is set, because the handler writes to "Ure" by
// name.
void installRules(TFormdata& d)
{
    addRegisterFields(d.TableRegister);
    d.TableRegister.OnCalcFields = [](TDataSet& ds) { TableRegisterCalcFields(ds); };
}

void addRegisterFields(TTable& table)
{
    addCalculated(table, "Ure", QStringLiteral("#0.00"));
}

// This variant has the hours twice, under "Hrs" and "Ure", with a display format only on "Hrs". It
// goes with TableregisterCalcFields, which fills both.
void addRegister2Fields(TTable& table)
{
    addCalculated(table, "Hrs", QStringLiteral("#0.00"));
    addCalculated(table, "Ure", QString());
}

// For tables prepared by addRegisterFields. The next function's name differs only in the case of
// one letter, and that one also needs an "Hrs" field.
void TableRegisterCalcFields(TDataSet& ds)
{
    ds.FieldByName(QStringLiteral("Ure")).SetAsFloat(pairHours(ds));
}

// The pairs are added up once and the same number goes into both fields, so they cannot differ.
void TableregisterCalcFields(TDataSet& ds)
{
    const double hours = pairHours(ds);
    ds.FieldByName(QStringLiteral("Hrs")).SetAsFloat(hours);
    ds.FieldByName(QStringLiteral("Ure")).SetAsFloat(hours);
}

const QStringList& clockDayGridFields()
{
    // Built on the first call and kept: 35 day fields, "1M" to "5Su", then 20 week totals, "W1tot"
    // to "W5O2", 55 names in all. A paysheet without one of these fields cannot be emptied by
    // emptyClockDayGrid, which looks up every name.
    static const QStringList fields = [] {
        QStringList f;
        for (int week = 1; week <= 5; ++week)
            for (const char* day : {"M", "T", "W", "Th", "F", "S", "Su"})
                f << QString::number(week) + QLatin1String(day);
        for (const char* total : {"tot", "N", "O1", "O2"})
            for (int week = 1; week <= 5; ++week)
                f << QStringLiteral("W%1").arg(week) + QLatin1String(total);
        return f;
    }();
    return fields;
}

// Clears the fields to null, not to zero, and leaves the row in edit mode; posting is up to the
// caller.
void emptyClockDayGrid(TDataSet& paysheet)
{
    paysheet.Edit();
    for (const QString& f : clockDayGridFields())
        paysheet.FieldByName(f).Clear();
}

// Needs a valid date: dayOfWeek() is 1 for Monday to 7 for Sunday but 0 for an invalid date, which
// has no place in the list.
QString weekdayName(const QDate& date)
{
    static const char* names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saterday", "Sunday"};
    return QLatin1String(names[date.dayOfWeek() - 1]);
}

// Rebuilds the paysheet's current employee only. The calendar is read into memory before the
// transaction, so the day lookups do not move a table's row pointer.
void rebuildRegister(const RegisterTables& t)
{
    const hours::DayCalendar days = hours::DayCalendar::read(t.calendar);
    RunWholeOrNothing(t.session, {&t.paysheet, &t.registerTable, &t.detail},
                      [&] { rebuildCurrent(t, days); });
}

bool rebuildAllRegisters(const RegisterTables& t, Dialogs& dialogs, const Progress& progress)
{
    if (dialogs.message(Dialogs::Kind::Information, QStringLiteral("Reset the attendance register?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    // Waits for the Yes, so that refusing leaves an edit in progress alone.
    PostPending({&t.paysheet, &t.registerTable, &t.detail});
    const hours::DayCalendar days = hours::DayCalendar::read(t.calendar);
    // Both passes share one transaction: if the rebuild of one employee fails, the emptied grids
    // and the registers already rebuilt go back too.
    RunWholeOrNothing(t.session, {&t.paysheet, &t.registerTable, &t.detail}, [&] {
        t.paysheet.LockRows();
        const int count = t.paysheet.RecordCount();
        if (progress)
            progress(0, count);
        int done = 0;
        // The first pass empties the grids and moves the progress. There is no Post in the loop
        // because moving to the next row posts the edited one.
        for (t.paysheet.First(); !t.paysheet.Eof(); t.paysheet.Next()) {
            emptyClockDayGrid(t.paysheet);
            if (progress)
                progress(++done, count);
        }
        t.paysheet.First(); // posts the last row
        if (progress)
            progress(0, count);
        // The second pass makes the register rows. rebuildCurrent acts on the current paysheet
        // row, so this walk is what selects the employee.
        for (t.paysheet.First(); !t.paysheet.Eof(); t.paysheet.Next())
            rebuildCurrent(t, days);
    });
    return true;
}

// Touches the paysheet alone: the register and its detail rows stay, unlike in
// rebuildAllRegisters. Here each row is posted explicitly.
bool emptyAllClockDayGrids(TSession& session, TDataSet& paysheet, Dialogs& dialogs, const Progress& progress)
{
    if (dialogs.message(Dialogs::Kind::Information, QStringLiteral("Reset all weeks of register?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    PostPending({&paysheet});
    RunWholeOrNothing(session, {&paysheet}, [&] {
        paysheet.LockRows();
        const int count = paysheet.RecordCount();
        if (progress)
            progress(0, count);
        int done = 0;
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            emptyClockDayGrid(paysheet);
            paysheet.Post();
            if (progress)
                progress(++done, count);
        }
        paysheet.First();
    });
    return true;
}

bool CopyFileReported(const QString& source, const QString& target, Dialogs& dialogs,
                      const QString& supportPhone)
{
    // Shows the reason and the path, and returns false so that a caller can report and leave in
    // one statement.
    const auto report = [&](const char* lead, const QString& why, const QString& path) {
        dialogs.message(Dialogs::Kind::Error, QLatin1String(lead) + why + QStringLiteral("\n\r") + path);
        return false;
    };
    // A file marked read-only is refused as the original's file system refuses it, whoever
    // runs the program.
    const QString permission = QString::fromLocal8Bit(std::strerror(EACCES));
    // The source is looked up without regard to case; when nothing is found the given path is
    // kept, so that the test for existence below fails on it and the message names it.
    const QFileInfo in(sys::findNoCase(QString(), source).isEmpty() ? source
                                                                    : sys::findNoCase(QString(), source));
    // Companion files skip these checks and go straight to copyMember, whose Companion result
    // counts as success below.
    if (!sys::TableFiles::isCompanionSuffix(in.suffix())) {
        if (!in.exists())
            return report("READ: ", QString::fromLocal8Bit(std::strerror(ENOENT)), source);
        if (!in.isFile() || !(in.permissions() & QFileDevice::ReadOwner))
            return report("READ: ", in.isFile() ? permission : QString::fromLocal8Bit(std::strerror(EISDIR)),
                          source);
        // Only an existing target can be refused as read-only; a missing one is left to the copy
        // to create.
        const QString existing = sys::findNoCase(QString(), target);
        if (!existing.isEmpty() && !(QFileInfo(existing).permissions() & QFileDevice::WriteOwner))
            return report("WRITE: ", permission, target);
    }
    const sys::TableFiles::CopyResult result = sys::TableFiles::copyMember(source, target);
    switch (result.status) {
    case sys::TableFiles::CopyResult::Copied:
    case sys::TableFiles::CopyResult::Companion:
        return true;
    case sys::TableFiles::CopyResult::SourceMissing:
        // The check above and the copy are separate steps, so the source can still disappear
        // between them.
        return report("READ: ", QString::fromLocal8Bit(std::strerror(ENOENT)), source);
    case sys::TableFiles::CopyResult::Failed:
        break;
    }
    // A failure without a more exact reason gets the general message with the support number.
    dialogs.message(Dialogs::Kind::Error,
                    QStringLiteral("Daar is 'n fout met die oordra van le\u00ears.\n\rSkakel asb") +
                        supportPhone + QStringLiteral(" !"));
    return false;
}

// Without the file or the key the number is empty, and the message in CopyFileReported then shows
// none.
QString supportPhone(const QString& dataFolder)
{
    const TIniFile ini(sys::resolveNoCase(dataFolder, QStringLiteral("Installation.ini")));
    return ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("SupportPhone"), QString());
}

bool resetClockTables(const ClockReset& r, Dialogs& dialogs, const Progress& progress)
{
    if (dialogs.message(Dialogs::Kind::Information, QStringLiteral("Reset clock data?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    // The tables are closed before their files are replaced, so that none of the three is open
    // here while it is overwritten. This comes after the question: a No leaves them open.
    r.data.Close();
    r.detail.Close();
    r.registerTable.Close();
    // Template first, live table second, without extensions; the loop adds those. Swapping a pair
    // would overwrite the template with the live data.
    const std::pair<QString, QString> tables[] = {
        {QDir(r.programFolder).filePath(QStringLiteral("data1")),
         QDir(r.programFolder).filePath(QStringLiteral("data"))},
        {QDir(r.payrollFolder).filePath(r.registerTemplate), QDir(r.payrollFolder).filePath(r.registerName)},
        {QDir(r.payrollFolder).filePath(QStringLiteral("Klokdetail1")),
         QDir(r.payrollFolder).filePath(QStringLiteral("Klokdetail"))}};
    if (progress)
        progress(0, 12);
    int step = 0;
    // Three tables with four extensions make the twelve steps of the progress. The extension list,
    // the table list and that number have to change together.
    for (const auto& [from, to] : tables) {
        for (const char* ext : {".db", ".px", ".xg0", ".yg0"}) {
            try {
                // The result is not used: a refusal has already been shown by then, and the
                // remaining files still get their turn. A true result of the whole reset therefore
                // does not say that every file was copied.
                CopyFileReported(from + QLatin1String(ext), to + QLatin1String(ext), dialogs, r.supportPhone);
            } catch (const std::exception& e) {
                // Another program holding the table open: shown, and the reset goes on.
                showError(dialogs, e);
            }
            if (progress)
                progress(++step, 12);
        }
    }
    // Each table is opened again even when one cannot be; the first failure goes on.
    std::exception_ptr failure;
    // Goes on past a table that will not open, so that one bad file does not leave the other two
    // closed for the forms that use them.
    for (TDataSet* t : {&r.data, &r.detail, &r.registerTable}) {
        try {
            t->Open();
            if (t == &r.data)
                t->Refresh();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Thrown only after the three attempts. The caller then gets the first error, and neither the
    // closing message nor the true result.
    if (failure)
        std::rethrow_exception(failure);
    if (r.announce) {
        if (progress)
            progress(0, 12);
        dialogs.information(QStringLiteral("Done"));
    }
    return true;
}

} // namespace clocks
