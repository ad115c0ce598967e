#include "posting.h"

#include <array>
#include <vector>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "data/language.h"
#include "data/main_state.h"
#include "data/pay_periods.h"
#include "output/period_summary.h"
#include "payrun/history_line_writer.h"
#include "payrun/leave.h"
#include "payrun/paye.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

constexpr int LineCount = SheetFields::LineCount;
const QString Paid = QStringLiteral("Betaal");
const QString Posted = QStringLiteral("JA");
const QString NotPosted = QStringLiteral("NEE");

// A table of the payroll folder in the data module's session, for the posting's appends.
void openBeside(TTable& t, TTable& like, const QString& file, TFormdata& d)
{
    t.SetDatabaseName(like.DatabaseName());
    t.SetTableName(file);
    t.SetSessionName(d.Session1.SessionName());
    t.Open();
}

// The run screen's bar and label, each piece when it is given.
struct Screen
{
    const PostingProgress& p;
    Dialogs& dialogs;
    void show(int maximum) const
    {
        if (p.show)
            p.show(maximum);
    }
    void step() const
    {
        if (p.step)
            p.step();
    }
    // The label repaints before the work goes on.
    void status(const QString& text) const
    {
        if (p.status)
            p.status(text);
        dialogs.processMessages();
    }
};

// The employee's age, read only when a line needs it; 0 without an employee record. The paysheet's
// controls are off while the posting walks it, so the employee record catches up first.
double ageOf(TFormdata& d, int nommer)
{
    d.Table16.EnableControls();
    d.Table16.DisableControls();
    TTable* employee = paysheet::employeeRecordOf(d.Table12, nommer);
    if (!employee)
        return 0;
    TField* age = employee->FindField(QStringLiteral("Ouderdom1"));
    return age ? age->AsFloat() : 0;
}

// The paysheet history row of the current paysheet: every field of Bstaat1.DB from the paysheet
// field of that name (the stored amounts from the calculated ones), Periode the posted period.
class HistoryCopy
{
  public:
    HistoryCopy(TTable& sheet, TTable& copy)
        : copy(copy), periode(copy.FieldByName(QStringLiteral("Periode")))
    {
        for (int k = 0; k < copy.FieldCount(); ++k) {
            TField& to = copy.Field(k);
            const QString name = to.FieldName();
            if (to.Calculated() || name.compare(QLatin1String("Nr"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Periode"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Alfanommer"), Qt::CaseInsensitive) == 0)
                continue;
            if (TField* from = sheet.FindField(name))
                pairs.emplace_back(&to, from);
        }
    }
    void write(int period)
    {
        copy.Append();
        periode.SetAsInteger(period);
        for (const auto& [to, from] : pairs)
            to->setValue(from->value());
        copy.Post();
    }

  private:
    TTable& copy;
    TField& periode;
    std::vector<std::pair<TField*, const TField*>> pairs;
};

// After a rollback the tables show the files as they are again, without a pending edit.
void showFilesAgain(std::initializer_list<TTable*> tables)
{
    for (TTable* t : tables) {
        try {
            if (t->Active()) {
                if (t->Editing())
                    t->Cancel();
                t->Refresh();
            }
        } catch (...) {
        }
    }
}

} // namespace

QString postingNoPeriodRow(int period, bool eng)
{
    return byLanguage(
        eng,
        QStringLiteral("Period %1 has no row in the list of periods, so it cannot be posted. Add its "
                       "row on the \"Periodes\" page first.")
            .arg(period),
        QStringLiteral("Periode %1 het geen ry in die lys van periodes nie en kan nie gepos word nie. "
                       "Voeg eers sy ry by op die blad \"Periodes\".")
            .arg(period));
}

PeriodShown periodShown(TFormdata& d)
{
    TTable& firma = d.Tablemagt;
    TTable& periods = d.Table6;
    for (TTable* t : {&firma, &periods})
        ensureOpen(*t);
    firma.First();
    PeriodShown shown;
    shown.period = firma.FieldByName(QStringLiteral("Periode")).AsInteger();
    shown.end = firma.FieldByName(QStringLiteral("EPerDatum")).value();
    if (periods.FindKey({shown.period}))
        shown.posted = periods.FieldByName(QStringLiteral("Opdateer")).AsString();
    return shown;
}

QString periodPostedMeanwhile(TFormdata& d, const PeriodShown& shown, bool eng)
{
    // The files joined the transaction, so what is read now is what others committed before.
    for (TTable* t : {&d.Tablemagt, &d.Table6}) {
        ensureOpen(*t);
        t->Refresh();
    }
    const PeriodShown now = periodShown(d);
    if (now.period == shown.period && now.end == shown.end && now.posted == shown.posted)
        return QString();
    return byLanguage(eng,
                      QStringLiteral("Period %1 was posted meanwhile on another computer. Nothing was changed; "
                                     "open the payroll run screen again.")
                          .arg(shown.period),
                      QStringLiteral("Periode %1 is intussen op 'n ander rekenaar gepos. Niks is verander nie; "
                                     "maak die betaalstaat weer oop.")
                          .arg(shown.period));
}

QStringList postingFiles(TFormdata& d)
{
    TTable ledger;
    ledger.SetDatabaseName(d.Table19.DatabaseName());
    ledger.SetTableName(QStringLiteral("SKULD2.DB"));
    TTable leave;
    leave.SetDatabaseName(d.Table34.DatabaseName());
    leave.SetTableName(QStringLiteral("LEAVE.DB"));
    return {d.Table16.FilePath(), d.Tablemagt.FilePath(), d.Table6.FilePath(), d.Table1.FilePath(),
            d.Table21.FilePath(), ledger.FilePath(),      leave.FilePath(),    d.Table25.FilePath()};
}

bool postPeriod(TFormdata& d, Dialogs& dialogs, const PostingProgress& progress)
{
    PeriodPosted = false;
    const bool eng = MainForm()->Eng;
    const Screen screen{progress, dialogs};
    TTable& firma = d.Tablemagt;
    TTable& periods = d.Table6;
    TTable& sheet = d.Table16;
    for (TTable* t : {&firma, &periods, &sheet, &d.Table12})
        ensureOpen(*t);
    for (TTable* t : {&firma, &periods, &sheet, &d.Table12})
        postPending(*t);

    firma.First();
    const PeriodShown shown = periodShown(d);
    const int p = shown.period;
    if (progress.pictures)
        progress.pictures(false);
    const sys::ScopeExit pictures([&] {
        if (progress.hide)
            progress.hide();
        if (progress.pictures)
            progress.pictures(true);
    });

    if (AccessLevel != 3 && AccessLevel != 5) {
        dialogs.message(Dialogs::Kind::Warning,
                        byLanguage(eng, PostingAccessEnglish, PostingAccessAfrikaans));
        return false;
    }
    if (dialogs.message(Dialogs::Kind::Warning, PostingLastWarning, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return false;

    // Every paysheet row, paid or not, in paysheet order.
    if (sheet.Filtered())
        sheet.SetFiltered(false);
    if (sheet.IndexName().compare(QLatin1String("Numeries"), Qt::CaseInsensitive) != 0)
        sheet.SetIndexName(QStringLiteral("Numeries"));
    // No control follows the rows the posting walks, nor does the employee record until a line
    // needs the age.
    sheet.DisableControls();
    const sys::ScopeExit controls([&] { sheet.EnableControls(); });
    const int rows = sheet.RecordCount();
    screen.show(rows);
    screen.status(PostingNegativeStatus);
    {
        TField& netto = sheet.FieldByName(QStringLiteral("Netto"));
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            if (netto.AsFloat() < 0) {
                screen.status(QString());
                dialogs.message(Dialogs::Kind::Error, PostingNegativePay);
                return false;
            }
            screen.step();
        }
    }

    screen.status(PostingTransferStatus);
    bool found = false;
    TField& periodenr = periods.FieldByName(QStringLiteral("Periodenr"));
    for (periods.First(); !periods.Eof() && !found; periods.Next())
        found = periodenr.AsInteger() == p && !periodenr.IsNull();
    if (!found) {
        dialogs.message(Dialogs::Kind::Error, postingNoPeriodRow(p, eng));
        return false;
    }
    periods.FindKey({p});
    const QString wasPosted = periods.FieldByName(QStringLiteral("Opdateer")).AsString();
    if (wasPosted == Posted) {
        const QString text = byLanguage(eng, PostingRepeatEnglish, PostingRepeatAfrikaans);
        dialogs.message(Dialogs::Kind::Information, text);
        if (dialogs.message(Dialogs::Kind::Information, text, Dialogs::Buttons::YesNo) !=
            Dialogs::Answer::Yes)
            return false;
    }

    const QString user = MainForm()->Gebruiker();
    const Value begin = firma.FieldByName(QStringLiteral("BPerDatum")).value();
    const Value end = firma.FieldByName(QStringLiteral("EPerDatum")).value();
    const QString interval = firma.FieldByName(QStringLiteral("BetaalPeriode")).AsString();
    TTable& copy = d.Table25;
    const bool copyWasOpen = copy.Active();
    try {
        SessionTransaction tx(d.Session1, postingFiles(d));
        const TaxExchangeRun exchange; // the medical credits' questions
        // Another clerk may have posted the period while the questions were shown.
        if (const QString moved = periodPostedMeanwhile(d, shown, eng); !moved.isEmpty()) {
            if (d.Session1.InTransaction())
                d.Session1.Rollback();
            showFilesAgain({&sheet, &firma, &periods, &d.Table1, &d.Table12});
            dialogs.message(Dialogs::Kind::Error, moved);
            return false;
        }

        // The summary over the paid paysheets; from here on the paysheet is read unfiltered.
        {
            const sys::ScopeExit unfilter([&] {
                try {
                    if (sheet.Editing())
                        sheet.Cancel();
                    sheet.SetFiltered(false);
                    sheet.SetFilter(QString());
                } catch (...) {
                }
            });
            sheet.SetFilter(PaidFilter);
            sheet.SetFiltered(true);
            LedgerAccountType = output::CurrentPeriodMode;
            output::summariseCurrentPeriod(d);
        }

        // The period row: first post, or added to what an earlier post stored.
        const bool first = wasPosted == NotPosted;
        periods.FindKey({p});
        periods.Edit();
        auto count = [&](const char* field, int n) {
            TField& f = periods.FieldByName(QLatin1String(field));
            f.SetAsInteger(first ? n : f.AsInteger() + n);
        };
        auto money = [&](const char* field, double amount) {
            TField& f = periods.FieldByName(QLatin1String(field));
            f.SetAsCurrency(first ? amount : f.AsCurrency() + amount);
        };
        periods.FieldByName(QStringLiteral("Opdateer")).SetAsString(Posted);
        count("NrWkn", sheet.RecordCount());
        count("NrUif", PeriodTotals.UifContributors);
        count("NrSdl", PeriodTotals.SdlContributors);
        money("PayableUIF", PeriodTotals.UifPayable);
        money("PayableSDL", PeriodTotals.SdlPayable);
        money("LeviableUIF", PeriodTotals.UifLeviable);
        money("LeviableSDL", PeriodTotals.SdlLeviable);
        money("PAYE", PeriodTotals.Paye);
        periods.FieldByName(QStringLiteral("NrETI")).SetAsInteger(0);
        periods.FieldByName(QStringLiteral("ETI")).SetAsCurrency(0);
        periods.Post();

        // The next period: a new row after the last, or the row that follows.
        int next = 0;
        periods.FindKey({p});
        periods.Next();
        if (periods.Eof()) {
            const QDate lastEnd = periods.FieldByName(QStringLiteral("Einddatum")).AsDate();
            next = periodenr.AsInteger() + 1;
            periods.Append();
            periodenr.SetAsInteger(next);
            periods.FieldByName(QStringLiteral("Begindatum")).SetAsDate(lastEnd.addDays(1));
            periods.FieldByName(QStringLiteral("Einddatum"))
                .SetAsDate(PeriodEnd(lastEnd.addDays(1), interval));
            periods.FieldByName(QStringLiteral("Opdateer")).SetAsString(NotPosted);
            periods.Post();
        } else {
            next = periodenr.AsInteger();
        }

        // Every paid employee: balances, leave, payment history and debt entries.
        TTable history, ledger, leave;
        openBeside(history, d.Table21, QStringLiteral("Trsaksie.DB"), d);
        openBeside(ledger, d.Table19, QStringLiteral("SKULD2.DB"), d);
        openBeside(leave, d.Table34, QStringLiteral("LEAVE.DB"), d);
        LineWriter lines(history, &ledger, {p, end, history::PostedReference, user});
        const SheetFields s(sheet);
        LineFacts facts;
        facts.age = [&] { return ageOf(d, s.nommer.AsInteger()); };
        facts.medicalCreditGiven = [&](double age) { return MedicalCreditGiven(d, age); };
        TField& kloknr = leave.FieldByName(QStringLiteral("KlokNr"));
        TField& bdatum = leave.FieldByName(QStringLiteral("BDatum"));
        TField& edatum = leave.FieldByName(QStringLiteral("EDatum"));
        TField& inkrement = leave.FieldByName(QStringLiteral("Inkrement"));
        TField& rede = leave.FieldByName(QStringLiteral("VerlofRede"));
        std::array<TField*, 5> taken{};
        {
            size_t i = 0;
            for (const char* kind : {"BV", "OV", "SV", "MV", "ASV"})
                taken[i++] = &leave.FieldByName(QLatin1String(kind));
        }
        screen.show(sheet.RecordCount());
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            screen.step();
            if (s.betaal.AsString() != Paid)
                continue;
            // The balances feed no calculated field; the row's figures are worked out once, after the save.
            sheet.Edit();
            sheet.AutoCalcFields = false;
            {
                const sys::ScopeExit calc([&] { sheet.AutoCalcFields = true; });
                for (size_t i = 0; i < LineCount; ++i)
                    s.balance[i]->SetAsFloat(s.balance[i]->AsFloat() - s.bedrag[i]->AsFloat());
                sheet.Post();
            }

            leave.Append();
            kloknr.SetAsInteger(s.nommer.AsInteger());
            bdatum.setValue(begin);
            edatum.setValue(end);
            inkrement.SetAsFloat(s.verlofink.AsFloat());
            for (TField* f : taken)
                f->SetAsFloat(0);
            rede.SetAsString(LeaveIncrementReason);
            leave.Post();

            writeLines(s, lines, facts);
        }
        history.Close();
        ledger.Close();
        leave.Close();

        screen.status(QString());
        firma.First();
        firma.Edit();
        firma.FieldByName(QStringLiteral("Periode")).SetAsInteger(next);
        firma.Post();

        // The paysheet history: every row, paid or not.
        screen.show(sheet.RecordCount());
        screen.status(PostingHistoryStatus);
        ensureOpen(copy);
        HistoryCopy rowCopy(sheet, copy);
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            rowCopy.write(p);
            screen.step();
        }
        if (!copyWasOpen)
            copy.Close();
        if (progress.hide)
            progress.hide();

        tx.Commit();
    } catch (const std::exception& e) {
        // Nothing of the posting stays, nor of a caller's transaction it ran in.
        if (d.Session1.InTransaction())
            d.Session1.Rollback();
        showFilesAgain({&sheet, &firma, &periods, &d.Table1, &d.Table12});
        try {
            if (!copyWasOpen)
                copy.Close();
            periods.FindKey({p});
        } catch (...) {
        }
        showError(dialogs, e);
        return false;
    }
    sheet.First();
    // On the period that is current now, as the append or the move to the next row left it.
    periods.FindKey({firma.FieldByName(QStringLiteral("Periode")).AsInteger()});
    PeriodPosted = true;
    return true;
}

} // namespace payrun
