#include "pay_period_commands.h"

#include "data/language.h"
#include "data/pay_periods.h"
#include "platform/system/scope_exit.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace {

QString payInterval(TTable& firma)
{
    return firma.IsEmpty() ? QString() : firma.FieldByName("BetaalPeriode").AsString();
}

// The current row put into edit; an empty table gets its first row. A row being typed in the
// grid is already in edit and stays so.
void editPeriodRow(TTable& periods)
{
    const TDataSetState s = periods.State();
    if (s != TDataSetState::Edit && s != TDataSetState::Insert) {
        if (periods.IsEmpty())
            periods.Append();
        else
            periods.Edit();
    }
    TField& nr = periods.FieldByName("Periodenr");
    if (nr.IsNull())
        nr.SetAsInteger(1);
}

// A period whose dates change is to be posted again, unless it has been posted already.
void markUnposted(TTable& periods)
{
    TField& opdateer = periods.FieldByName("Opdateer");
    if (opdateer.AsString() != QLatin1String("JA"))
        opdateer.SetAsString(QStringLiteral("NEE"));
}

bool isCompanyPeriod(TTable& periods, TTable& firma)
{
    if (firma.IsEmpty() || periods.IsEmpty())
        return false;
    const TField& nr = periods.FieldByName("Periodenr");
    return !nr.IsNull() && nr.AsInteger() == firma.FieldByName("Periode").AsInteger();
}

void setCompanyDate(TTable& firma, const char* field, const QDate& date)
{
    firma.First();
    firma.Edit();
    firma.FieldByName(field).SetAsDate(date);
    firma.Post();
}

void setPeriodDate(TTable& periods, TTable& firma, const char* field, const char* companyField,
                   const QDate& date)
{
    editPeriodRow(periods);
    periods.FieldByName(field).SetAsDate(date);
    periods.Post();
    if (isCompanyPeriod(periods, firma))
        setCompanyDate(firma, companyField, date);
}

} // namespace

namespace paysheet {

bool addNextPeriod(TTable& periods, TTable& firma, Dialogs& dialogs)
{
    const QString question = byLanguage(AddNextPeriodQuestionEnglish, AddNextPeriodQuestionAfrikaans);
    if (dialogs.message(Dialogs::Kind::Information, question, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return false;
    if (periods.IsEmpty()) {
        dialogs.warning(byLanguage(FirstLineEnglish, FirstLineAfrikaans));
        return false;
    }
    const QString interval = payInterval(firma);
    if (interval.isEmpty()) {
        dialogs.warning(byLanguage(NoIntervalEnglish, NoIntervalAfrikaans));
        return false;
    }
    int last = 0;
    QDate lastEnd;
    {
        periods.DisableControls();
        const sys::ScopeExit enable([&] { periods.EnableControls(); });
        periods.Last();
        last = periods.FieldByName("Periodenr").AsInteger();
        lastEnd = periods.FieldByName("Einddatum").AsDate();
    }
    const QDate begin = lastEnd.addDays(1);
    periods.Append();
    periods.FieldByName("Periodenr").SetAsInteger(last + 1);
    periods.FieldByName("Begindatum").SetAsDate(begin);
    periods.FieldByName("Einddatum").SetAsDate(PeriodEnd(begin, interval));
    periods.FieldByName("Opdateer").SetAsString(QStringLiteral("NEE"));
    periods.Post();
    return true;
}

void periodBeginsToday(TTable& periods, TTable& firma, const QDate& today)
{
    const QString interval = payInterval(firma);
    editPeriodRow(periods);
    periods.FieldByName("Begindatum").SetAsDate(today);
    periods.FieldByName("Einddatum").SetAsDate(PeriodEnd(today, interval));
    markUnposted(periods);
    periods.Post();
}

void periodEndsToday(TTable& periods, TTable& firma, const QDate& today)
{
    const QString interval = payInterval(firma);
    editPeriodRow(periods);
    periods.FieldByName("Einddatum").SetAsDate(today);
    periods.FieldByName("Begindatum").SetAsDate(PeriodBegin(today, interval));
    markUnposted(periods);
    periods.Post();
}

void setPeriodBegin(TTable& periods, TTable& firma, const QDate& date)
{
    setPeriodDate(periods, firma, "Begindatum", "BPerDatum", date);
}

void setPeriodEnd(TTable& periods, TTable& firma, const QDate& date)
{
    setPeriodDate(periods, firma, "Einddatum", "EPerDatum", date);
}

bool takeCurrentPeriodDates(TTable& periods, TTable& firma, Dialogs& dialogs, bool warnOnMismatch)
{
    if (!firma.IsEmpty())
        firma.First();
    if (!isCompanyPeriod(periods, firma)) {
        if (warnOnMismatch)
            dialogs.message(Dialogs::Kind::Information, DatesMismatch);
        return false;
    }
    firma.Edit();
    firma.FieldByName("BPerDatum").setValue(periods.FieldByName("Begindatum").value());
    firma.FieldByName("EPerDatum").setValue(periods.FieldByName("Einddatum").value());
    firma.Post();
    return true;
}

void gotoCurrentPeriod(TTable& periods, TTable& firma)
{
    if (!firma.IsEmpty())
        periods.FindKey({firma.FieldByName("Periode").AsInteger()});
}

} // namespace paysheet
