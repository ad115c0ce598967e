#include "period_removal.h"

#include <map>

#include <QSet>

#include "data/formdata.h"
#include "data/history_lines.h"
#include "paysheet_lines.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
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

// The debt entries of the posting are gone: each balance row they touched gets the balance of the
// entries left, and the paysheet balance of the item rises by what the posting lowered it by.
void giveBackBalances(TTable& ledger, TTable& balances, TTable& paysheets,
                      const std::map<std::pair<int, int>, long double>& paidOff)
{
    std::map<std::pair<int, int>, long double> left;
    for (ledger.First(); !ledger.Eof(); ledger.Next()) {
        const std::pair<int, int> key{ledger.FieldByName("Klok").AsInteger(), ledger.FieldByName("Rekening").AsInteger()};
        if (paidOff.count(key))
            left[key] += static_cast<long double>(ledger.FieldByName("Debiet").AsFloat()) -
                         ledger.FieldByName("Krediet").AsFloat();
    }
    for (balances.First(); !balances.Eof(); balances.Next()) {
        const std::pair<int, int> key{balances.FieldByName("Klok").AsInteger(),
                                      balances.FieldByName("Rekening").AsInteger()};
        if (!paidOff.count(key))
            continue;
        balances.Edit();
        balances.FieldByName("Balans").SetAsCurrency(double(left[key]));
        balances.Post();
    }
    std::map<int, std::map<int, long double>> byEmployee;
    for (const auto& [key, amount] : paidOff)
        if (const int line = paysheet::deductionLineOfItem(key.second))
            byEmployee[key.first][line] += amount;
    TField& nommer = paysheets.FieldByName("Nommer");
    for (paysheets.First(); !paysheets.Eof(); paysheets.Next()) {
        const auto it = byEmployee.find(nommer.AsInteger());
        if (nommer.IsNull() || it == byEmployee.end())
            continue;
        paysheets.Edit();
        for (const auto& [line, amount] : it->second) {
            TField& balance = paysheets.FieldByName(paysheet::balanceField(line));
            balance.SetAsCurrency(double(static_cast<long double>(balance.AsFloat()) + amount));
        }
        paysheets.Post();
    }
}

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
    const OpenForStep periodsState(periods);
    const OpenForStep companyState(d.Tablemagt);
    if (d.Table16.Active() && d.Table16.Editing())
        d.Table16.Post();

    d.Tablemagt.First();
    const int current = d.Tablemagt.IsEmpty() ? 0 : d.Tablemagt.FieldByName("Periode").AsInteger();
    const bool havePeriod = periods.FindKey({p});
    const QDate rowEnd = havePeriod ? dateOf(periods.FieldByName("Einddatum")) : QDate();

    try {
        TTable payments, ledger, leave, balances, paysheets;
        openInSession(payments, d, payrollFolder, QStringLiteral("Trsaksie.DB"));
        // The posting dated its rows with the company's period end as it stood then, which a
        // today command may have moved in the period's row since: its own rows tell the date.
        QSet<QDate> postedOn;
        {
            TField& periode = payments.FieldByName("Periode");
            TField& verwysing = payments.FieldByName("Verwysing");
            TField& datum = payments.FieldByName("Datum");
            const QString posted = history::storedReference(history::PostedReference);
            for (payments.First(); !payments.Eof(); payments.Next())
                if (periode.AsInteger() == p && verwysing.AsString() == posted && !datum.IsNull())
                    postedOn.insert(datum.AsDate());
        }
        if (postedOn.isEmpty() && rowEnd.isValid())
            postedOn.insert(rowEnd);
        const bool byDate = !postedOn.isEmpty();
        if (!r.history)
            payments.Close();
        if (r.transactions && byDate) {
            openInSession(ledger, d, payrollFolder, QStringLiteral("SKULD2.DB"));
            openInSession(balances, d, payrollFolder, QStringLiteral("SKULD1.DB"));
            openInSession(paysheets, d, payrollFolder, QStringLiteral("BSTAAT.DB"));
        }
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

        QStringList files{periods.FilePath(), d.Tablemagt.FilePath()};
        for (TTable* t : {&payments, &ledger, &leave, &balances, &paysheets})
            if (t->Active())
                files << t->FilePath();
        if (withSheets)
            files << sheets.FilePath();
        SessionTransaction tx(d.Session1, files);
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
                if (periods.FindKey({p})) {
                    // The company's current period keeps its row, as it was before the posting.
                    if (p != current) {
                        periods.Delete();
                    } else {
                        periods.Edit();
                        periods.FieldByName("Opdateer").SetAsString(QStringLiteral("NEE"));
                        for (const char* count : {"NrWkn", "NrUif", "NrSdl", "NrETI"})
                            periods.FieldByName(QLatin1String(count)).SetAsInteger(0);
                        for (const char* money : {"PayableUIF", "PayableSDL", "LeviableUIF", "LeviableSDL", "PAYE", "ETI"})
                            periods.FieldByName(QLatin1String(money)).SetAsCurrency(0);
                        periods.Post();
                    }
                }
            }
        }
        if (ledger.Active()) {
            // What each debt entry of the posting paid off, per employee and item.
            std::map<std::pair<int, int>, long double> paidOff;
            const QString posted = history::storedReference(history::PostedReference);
            deleteRows(
                ledger,
                [&](TTable& t) {
                    if (t.FieldByName("Verw").AsString() != posted || !postedOn.contains(dateOf(t.FieldByName("Datum"))))
                        return false;
                    paidOff[{t.FieldByName("Klok").AsInteger(), t.FieldByName("Rekening").AsInteger()}] +=
                        static_cast<long double>(t.FieldByName("Krediet").AsFloat()) - t.FieldByName("Debiet").AsFloat();
                    return true;
                },
                step);
            giveBackBalances(ledger, balances, paysheets, paidOff);
        }
        if (leave.Active())
            deleteRows(
                leave,
                [&](TTable& t) {
                    return t.FieldByName("VerlofRede").AsString() == history::PostedLeaveReason &&
                           postedOn.contains(dateOf(t.FieldByName("EDatum")));
                },
                step);
        tx.Commit();
    } catch (...) {
        // The rollback has put the files back; the data module's tables must show them so again.
        for (TTable* t : {&periods, &sheets, &d.Tablemagt, &d.Table16, &d.Table18, &d.Table19}) {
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
    // The paysheet and the ledger as the files hold them now.
    for (TTable* t : {&d.Table16, &d.Table18, &d.Table19})
        if (t->Active())
            t->Refresh();
    periods.FindKey({current});
}

} // namespace paysheet
