/*
 * Builds the register's field names and changes those fields across the paysheet's rows in one
 * pass. fillDay and resetWeeks work out which fields to touch, then hand runRegisterRows a
 * function that edits one row; that loop owns the transaction, the period check, the locking and
 * the progress bar. An exception from a row goes on to the caller, so fillDay does not report a
 * change after a failure.
 */
#include "day_register.h"

#include <stdexcept>

#include <QRegularExpression>

#include "data/formdata.h"
#include "platform/table/whole_transaction.h"
#include "quick_entry.h"

namespace hours {

namespace {
const char* const letters[] = {"M", "T", "W", "Th", "F", "S", "Su"};
const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString weekName(const char* prefix, int week, const char* suffix)
{
    return QLatin1String(prefix) + QString::number(week) + QLatin1String(suffix);
}
} // namespace

// The weekday indexes the arrays directly, so it must be 0 to 6; dayField(2, 3) gives "2Th".
QString dayField(int week, int weekday) { return QString::number(week) + QLatin1String(letters[weekday]); }
QString weekdayName(int weekday) { return QLatin1String(names[weekday]); }
QString totalField(int week) { return weekName("W", week, "tot"); }
QString normalField(int week) { return weekName("W", week, "N"); }
QString firstRateField(int week) { return weekName("W", week, "O1"); }
QString secondRateField(int week) { return weekName("W", week, "O2"); }

QStringList weekFields(int week)
{
    QStringList out;
    for (int day = 0; day < 7; ++day)
        out << dayField(week, day);
    // The totals come after the seven days because fillDay picks them out with mid(7).
    out << totalField(week) << normalField(week) << firstRateField(week) << secondRateField(week);
    return out;
}

void runRegisterRows(TFormdata& d, int period, bool eng, const std::function<void(TDataSet&)>& change,
                     const RowLoopBar& bar)
{
    TTable& sheet = d.Table16;
    TTable& company = d.Tablemagt;
    // An edit still open is posted before the transaction starts, so it is stored on its own and a
    // rollback of the loop does not undo it.
    PostPending({&sheet});
    if (bar.show)
        bar.show(sheet.RecordCount());
    try {
        RunWholeOrNothing(d.Session1, {&sheet, &company}, [&] {
            // The period as another computer may have left it, read once the files are held.
            const bool companyOpen = company.Active();
            // A company table that was closed is opened for this one reading and closed again, so
            // the caller finds it as it was.
            if (!companyOpen)
                company.Open();
            company.Refresh();
            company.First();
            const int now = company.FieldByName(QStringLiteral("Periode")).AsInteger();
            if (!companyOpen)
                company.Close();
            if (now != period)
                throw std::runtime_error(periodMovedMessage(eng).toStdString());
            sheet.LockRows();
            for (sheet.First(); !sheet.Eof(); sheet.Next()) {
                if (bar.step)
                    bar.step();
                try {
                    sheet.Edit();
                    change(sheet);
                    sheet.Post();
                } catch (const std::exception& e) {
                    // The cursor is still on the row that failed, so its number and name can go
                    // into the message. Throwing again carries the error out of the transaction
                    // block.
                    const QString who = sheet.FieldByName(QStringLiteral("Nommer")).AsString() + QLatin1Char(' ') +
                                        sheet.FieldByName(QStringLiteral("Naam")).AsString();
                    const QString text = QString::fromStdString(e.what()) + QLatin1Char('\n') +
                                         (eng ? QStringLiteral("Employee ") : QStringLiteral("Werknemer ")) + who;
                    throw std::runtime_error(text.toStdString());
                }
            }
        });
    } catch (...) {
        if (bar.hide)
            bar.hide();
        throw;
    }
    if (bar.hide)
        bar.hide();
    sheet.First();
}

bool readPointNumber(const QString& text, double& value)
{
    // " 8.5", "-.5", "8." and "1e2" fit this shape; "8,5" and a number with a blank after it do
    // not.
    static const QRegularExpression shape(QStringLiteral("^ *[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!shape.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    // A number too large for a double fits the shape but is refused here, as with "1e999".
    return ok;
}

QString fillQuestion(int week, int weekday)
{
    return QStringLiteral("Fill %1 week%2?").arg(weekdayName(weekday)).arg(week);
}

RegisterOutcome fillDay(TFormdata& d, int period, bool eng, int week, int weekday,
                        const std::optional<QString>& answer, const RowLoopBar& bar)
{
    RegisterOutcome out;
    if (!answer)
        return out;
    double hours = 0;
    if (!readPointNumber(*answer, hours)) {
        out.error = InvalidHoursMessage;
        return out;
    }
    const QString cell = dayField(week, weekday);
    const QStringList totals = weekFields(week).mid(7);
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            row.FieldByName(cell).SetAsFloat(hours);
            // The old totals no longer agree with the new hours, so they are emptied rather than
            // left standing.
            for (const QString& f : totals)
                row.FieldByName(f).Clear();
        },
        bar);
    out.changed = true;
    return out;
}

QString resetQuestion(int week)
{
    return week == 0 ? QStringLiteral("Reset all weeks of register?") : QStringLiteral("Reset week %1?").arg(week);
}

void resetWeeks(TFormdata& d, int period, bool eng, int week, const RowLoopBar& bar)
{
    // The names are gathered once, before the loop: one week gives 11 fields and week 0 gives 8 x
    // 11 = 88.
    QStringList fields;
    for (int w = 1; w <= 8; ++w)
        if (week == 0 || week == w)
            fields << weekFields(w);
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            for (const QString& f : fields)
                row.FieldByName(f).Clear();
        },
        bar);
}

} // namespace hours
