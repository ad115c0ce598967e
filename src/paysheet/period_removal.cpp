#include "period_removal.h"

#include "data/formdata.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

QDate dateOf(const TField& f)
{
    return f.IsNull() ? QDate() : f.AsDate();
}

// A table of the payroll folder in the data module's session, so that its changes join the
// session's transaction with the data module's own tables.
void openInSession(TTable& t, TFormdata& d, const QString& folder, const QString& file)
{
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.SetSessionName(d.Session1.SessionName());
    t.Open();
}

// Deletes the rows `remove` picks, stepping once per row looked at. After a Delete the next row
// is current already.
template <typename Pick> void deleteRows(TTable& t, Pick remove, const std::function<void()>& step)
{
    t.First();
    while (!t.Eof()) {
        const bool gone = remove(t);
        if (step)
            step();
        if (gone)
            t.Delete();
        else
            t.Next();
    }
}

// Puts a table opened for the removal back as it was found.
class KeepState
{
  public:
    explicit KeepState(TTable& t) : table(t), wasOpen(t.Active())
    {
        if (!wasOpen)
            table.Open();
    }
    ~KeepState()
    {
        if (!wasOpen)
            table.Close();
    }
    KeepState(const KeepState&) = delete;
    KeepState& operator=(const KeepState&) = delete;

  private:
    TTable& table;
    bool wasOpen;
};

} // namespace

namespace paysheet {

QStringList periodLines(const QString& payrollFolder)
{
    TTable t;
    t.SetDatabaseName(payrollFolder);
    t.SetTableName(QStringLiteral("PERIODES.DB"));
    t.SetReadOnly(true);
    t.Open();
    QStringList lines;
    TField& nr = t.FieldByName("Periodenr");
    TField& begin = t.FieldByName("Begindatum");
    TField& end = t.FieldByName("Einddatum");
    for (t.First(); !t.Eof(); t.Next())
        lines << QStringLiteral("%1 - %2 tot %3")
                     .arg(nr.AsString(), sys::formatDate(dateOf(begin)), sys::formatDate(dateOf(end)));
    return lines;
}

int periodOfLine(const QString& line)
{
    const qsizetype dash = line.indexOf(QLatin1String(" - "));
    if (dash < 0)
        return 0;
    bool ok = false;
    const int period = line.left(dash).toInt(&ok);
    return ok ? period : 0;
}

void removePeriod(TFormdata& d, const QString& payrollFolder, const PeriodRemoval& r,
                  const std::function<void(int total)>& started, const std::function<void()>& step)
{
    TTable& periods = d.Table6;
    TTable& sheets = d.Table3;
    const int p = r.period;
    const KeepState periodsState(periods);
    const KeepState companyState(d.Tablemagt);

    d.Tablemagt.First();
    const int current = d.Tablemagt.IsEmpty() ? 0 : d.Tablemagt.FieldByName("Periode").AsInteger();
    const bool havePeriod = periods.FindKey({p});
    // Without the period's row there is no end date, and nothing is matched by date.
    const QDate end = havePeriod ? dateOf(periods.FieldByName("Einddatum")) : QDate();
    const bool byDate = end.isValid();

    try {
        TTable payments, ledger, leave;
        if (r.history)
            openInSession(payments, d, payrollFolder, QStringLiteral("Trsaksie.DB"));
        if (r.transactions && byDate)
            openInSession(ledger, d, payrollFolder, QStringLiteral("SKULD2.DB"));
        if (r.leave && byDate)
            openInSession(leave, d, payrollFolder, QStringLiteral("LEAVE.DB"));
        const bool sheetsWereOpen = sheets.Active();
        const sys::ScopeExit closeSheets([&] {
            if (!sheetsWereOpen)
                sheets.Close();
        });
        // The paysheet history follows the periods table onto row p.
        const bool withSheets = r.history && havePeriod;
        if (withSheets && !sheetsWereOpen)
            sheets.Open();

        if (started) {
            int total = 0;
            for (TTable* t : {&payments, &ledger, &leave})
                if (t->Active())
                    total += t->RecordCount();
            if (withSheets)
                total += sheets.RecordCount();
            started(total);
        }

        SessionTransaction tx(d.Session1);
        if (r.history) {
            deleteRows(
                payments, [p](TTable& t) { return t.FieldByName("Periode").AsInteger() == p; }, step);
            if (withSheets) {
                sheets.First();
                while (!sheets.IsEmpty()) {
                    sheets.Delete();
                    if (step)
                        step();
                }
                // The company's current period keeps its row: the run screen works on it.
                if (p != current && periods.FindKey({p}))
                    periods.Delete();
            }
        }
        if (ledger.Active())
            deleteRows(
                ledger,
                [&end](TTable& t) {
                    return t.FieldByName("Verw").AsString() == QLatin1String("GEGENEREER") &&
                           dateOf(t.FieldByName("Datum")) == end;
                },
                step);
        if (leave.Active())
            deleteRows(
                leave, [&end](TTable& t) { return dateOf(t.FieldByName("EDatum")) == end; }, step);
        tx.Commit();
    } catch (...) {
        // The rollback has put the files back; the data module's tables must show them so again.
        for (TTable* t : {&periods, &sheets, &d.Tablemagt}) {
            try {
                if (t->Active()) {
                    t->Cancel();
                    t->Refresh();
                }
            } catch (...) {
            }
        }
        try {
            periods.FindKey({current});
        } catch (...) {
        }
        throw;
    }
    periods.FindKey({current});
}

} // namespace paysheet
