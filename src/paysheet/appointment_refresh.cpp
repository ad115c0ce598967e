#include "appointment_refresh.h"

#include <QHash>
#include <QSet>
#include <QVariant>

#include "data/formdata.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

// A table of its own over the same file, so walking it moves nothing on the screen.
void openBeside(TTable& own, const TTable& shown)
{
    own.SetSessionName(shown.SessionName());
    own.SetDatabaseName(shown.DatabaseName());
    own.SetTableName(shown.TableName());
    own.Open();
}

} // namespace

int refreshAppointmentDates(TFormdata& d)
{
    TTable& employees = d.Table12;
    TTable& sheet = d.Table16;
    if (!employees.Active() || !sheet.Active())
        return 0;

    // The last period of each employee: rows in the order added, by their running number.
    QHash<int, QVariant> started;
    {
        TTable periods;
        openBeside(periods, d.TableOntslag);
        TField& nommer = periods.FieldByName(QStringLiteral("Nommer"));
        TField& begin = periods.FieldByName(QStringLiteral("Indiensdatum"));
        for (periods.First(); !periods.Eof(); periods.Next())
            if (!nommer.IsNull())
                started.insert(nommer.AsInteger(), begin.IsNull() ? QVariant() : QVariant(begin.AsDate()));
    }
    QSet<int> onPaysheet;
    {
        TTable rows;
        openBeside(rows, sheet);
        TField& nommer = rows.FieldByName(QStringLiteral("Nommer"));
        for (rows.First(); !rows.Eof(); rows.Next())
            if (!nommer.IsNull())
                onPaysheet.insert(nommer.AsInteger());
    }

    int stored = 0;
    TTable records;
    openBeside(records, employees);
    TField& nommer = records.FieldByName(QStringLiteral("Nommer"));
    TField& appointed = records.FieldByName(QStringLiteral("Datum indiens"));
    TField& eti = records.FieldByName(QStringLiteral("ETI"));
    {
        SessionTransaction tx(TSession::ByName(records.SessionName()));
        for (records.First(); !records.Eof(); records.Next()) {
            if (nommer.IsNull() || !onPaysheet.contains(nommer.AsInteger()))
                continue;
            const auto period = started.constFind(nommer.AsInteger());
            const bool newDate = period != started.constEnd() &&
                                 (appointed.IsNull() != period->isNull() ||
                                  (!appointed.IsNull() && appointed.AsDate() != period->toDate()));
            const bool clearMark = eti.AsString() == QLatin1String("X");
            if (!newDate && !clearMark)
                continue;
            records.Edit();
            if (newDate) {
                if (period->isNull())
                    appointed.Clear();
                else
                    appointed.SetAsDate(period->toDate());
            }
            if (clearMark)
                eti.SetAsString(QString());
            records.Post();
            ++stored;
        }
        tx.Commit();
    }
    records.Close();
    if (stored)
        employees.Refresh();
    return stored;
}

bool setEtiByAge(TFormdata& d, Dialogs& dialogs)
{
    if (!dialogs.yesNo(EtiByAgeQuestion, Dialogs::Kind::Information))
        return false;
    TTable& sheet = d.Table16;
    TTable& employees = d.Table12;
    if (!sheet.Active() || !employees.Active())
        return true;
    const TBookmark here = sheet.GetBookmark();
    const sys::ScopeExit back([&] {
        if (here != 0 && sheet.BookmarkValid(here))
            sheet.GotoBookmark(here);
    });
    // The employee record follows the paysheet row, so its calculated mark is the row's.
    for (sheet.First(); !sheet.Eof(); sheet.Next()) {
        if (employees.IsEmpty())
            continue;
        const bool candidate = employees.FieldByName(QStringLiteral("ETICandidate")).AsBoolean();
        employees.Edit();
        employees.FieldByName(QStringLiteral("ETI")).SetAsString(candidate ? QStringLiteral("X") : QString());
        employees.Post();
    }
    return true;
}

} // namespace paysheet
