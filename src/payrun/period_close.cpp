#include "period_close.h"

#include <optional>

#include "data/formdata.h"
#include "data/globals.h"
#include "payrun/posting.h"
#include "data/language.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace {

QString numbered(const char* name, int k) { return QLatin1String(name) + QString::number(k); }

} // namespace

namespace payrun {

bool periodEndReached(TFormdata& d)
{
    TTable& company = d.Tablemagt;
    TTable& periods = d.Table6;
    ensureOpen(company);
    ensureOpen(periods);
    if (company.Editing())
        company.Post();
    // Another computer may have closed the period since these were read.
    company.Refresh();
    periods.Refresh();
    const int period = company.FieldByName(QStringLiteral("Periode")).AsInteger();
    if (periods.Locate(QStringLiteral("Periodenr"), {period})) {
        TField& begin = company.FieldByName(QStringLiteral("BPerDatum"));
        TField& end = company.FieldByName(QStringLiteral("EPerDatum"));
        const QDateTime periodBegin = periods.FieldByName(QStringLiteral("Begindatum")).AsDateTime();
        const QDateTime periodEnd = periods.FieldByName(QStringLiteral("Einddatum")).AsDateTime();
        if (begin.AsDateTime() != periodBegin || end.AsDateTime() != periodEnd) {
            company.Edit();
            begin.SetAsDateTime(periodBegin);
            end.SetAsDateTime(periodEnd);
            company.Post();
        }
    }
    const QDate end = company.FieldByName(QStringLiteral("EPerDatum")).AsDateTime().date();
    return !(end > sys::Clock::today());
}

void resetPaysheetRow(TFormdata& d, bool clockCard)
{
    TTable& sheet = d.Table16;
    TTable* employee = paysheet::employeeRecordOf(d.Table12, sheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
    if (employee) {
        employee->Edit();
        for (const char* f : {"WVF", "LBS", "Vakbond"})
            employee->FieldByName(QLatin1String(f)).SetAsString(sheet.FieldByName(QLatin1String(f)).AsString());
        employee->Post();
    }
    const auto employeeValue = [&](const char* field) -> QVariant {
        return employee ? employee->FieldByName(QLatin1String(field)).AsVariant() : QVariant();
    };

    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Verlofink")).SetAsVariant(employeeValue("Verlofinkrement"));
    sheet.FieldByName(QStringLiteral("Betaal"))
        .SetAsString(employeeValue("Aktief").toString() == QLatin1String("Aktief") ? QStringLiteral("Betaal")
                                                                                   : QStringLiteral("Betaal nie"));
    for (int k = 1; k <= 10; ++k) {
        const int rule = sheet.FieldByName(numbered("Vas", k)).AsInteger();
        TField& quantity = sheet.FieldByName(numbered("Hoev", k));
        TField& tariff = sheet.FieldByName(numbered("Tarief", k));
        // A clocking system brings the first three quantities; the reset leaves them.
        const bool keepQuantity = clockCard && k <= 3;
        switch (rule) {
        case 0:
            if (!keepQuantity)
                quantity.SetAsFloat(0);
            tariff.SetAsCurrency(0);
            break;
        case 4:
            if (!keepQuantity)
                quantity.SetAsFloat(0);
            break;
        case 5: tariff.SetAsCurrency(0); break;
        case 6:
            if (!keepQuantity)
                quantity.SetAsVariant(employeeValue("Werksure"));
            tariff.SetAsVariant(employeeValue("Uurtarief"));
            break;
        default: break;
        }
    }
    // Rules 6, 5 and 0 first, then rule 3, which reads the balance.
    for (int j = 1; j <= 10; ++j) {
        const int rule = sheet.FieldByName(numbered("A_Vas", j)).AsInteger();
        if (rule == 0 || rule == 5 || rule == 6)
            sheet.FieldByName(numbered("Bedrag", j)).SetAsCurrency(0);
    }
    for (int j = 1; j <= 10; ++j) {
        if (sheet.FieldByName(numbered("A_Vas", j)).AsInteger() != 3)
            continue;
        TField& amount = sheet.FieldByName(numbered("Bedrag", j));
        const double balance = sheet.FieldByName(paysheet::balanceField(j)).AsFloat();
        double a = amount.AsFloat();
        if (balance < 0)
            a += balance;
        if (a < 0)
            a = 0;
        amount.SetAsCurrency(a);
    }
    for (const char* f : {"BV", "OV", "SV", "MV", "Afwesig", "Opmerking"})
        sheet.FieldByName(QLatin1String(f)).Clear();
    sheet.Post();
}

void resetPaysheets(TFormdata& d, bool clockCard, const std::function<void()>& step)
{
    TTable& sheets = d.Table16;
    for (TTable* t : {&d.Table12, &sheets})
        ensureOpen(*t);
    if (sheets.Editing())
        sheets.Post();
    sheets.SetIndexName(QStringLiteral("Numeries"));
    SessionTransaction tx(d.Session1);
    try {
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            resetPaysheetRow(d, clockCard);
            if (step)
                step();
        }
    } catch (...) {
        for (TTable* t : {&sheets, &d.Table12})
            if (t->Editing())
                t->Cancel();
        throw;
    }
    tx.Commit();
}

bool closePeriod(TFormdata& d, Dialogs& dialogs, bool clockCard, const PeriodCloseSteps& steps)
{
    if (!periodEndReached(d)) {
        dialogs.message(Dialogs::Kind::Information, EndDateNotReached);
        return false;
    }
    // The period as this screen shows it; checked again once the close holds the files.
    const PeriodShown shown = periodShown(d);
    if (steps.checkDebtTable)
        steps.checkDebtTable();
    PeriodPosted = false;
    if (d.Table3.ReadOnly()) {
        const bool wasOpen = d.Table3.Active();
        d.Table3.Close();
        d.Table3.SetReadOnly(false);
        if (wasOpen)
            d.Table3.Open();
    }
    // Begun only when the clerk goes ahead, so the files are not held while the warning shows.
    std::optional<SessionTransaction> tx;
    const auto proceed = [&] {
        tx.emplace(d.Session1, postingFiles(d));
        // Another clerk who closed this period first leaves nothing to close here.
        if (const QString moved = periodPostedMeanwhile(d, shown, MainForm()->Eng); !moved.isEmpty()) {
            tx.reset();
            for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16})
                if (t->Active())
                    t->Refresh();
            dialogs.message(Dialogs::Kind::Error, moved);
            return;
        }
        // The end date again, from the files as they are now held.
        if (!periodEndReached(d)) {
            tx.reset();
            dialogs.message(Dialogs::Kind::Information, EndDateNotReached);
            return;
        }
        if (steps.post)
            steps.post();
    };
    if (steps.warn)
        steps.warn(proceed);
    if (!PeriodPosted || !tx)
        return false;
    try {
        ensureOpen(d.Table16);
        if (steps.showReset)
            steps.showReset(d.Table16.RecordCount());
        resetPaysheets(d, clockCard, steps.stepReset);
        tx->Commit();
    } catch (...) {
        // The posting goes back with the reset: the period stays open, to be closed again.
        PeriodPosted = false;
        if (steps.hideReset)
            steps.hideReset();
        throw;
    }
    if (steps.hideReset)
        steps.hideReset();
    return true;
}

bool switchPostedStatus(TTable& periods, int accessLevel, bool eng, Dialogs& dialogs)
{
    if (accessLevel != 5) {
        dialogs.message(Dialogs::Kind::Warning, byLanguage(eng, QStringLiteral("Access too low"),
                                                           QStringLiteral("Wagwoord te laag")));
        return false;
    }
    if (periods.IsEmpty())
        return false;
    TField& posted = periods.FieldByName(QStringLiteral("Opdateer"));
    const bool wasNo = posted.AsString() == QLatin1String("NEE");
    periods.Edit();
    posted.SetAsString(wasNo ? QStringLiteral("JA") : QStringLiteral("NEE"));
    periods.Post();
    return true;
}

} // namespace payrun
