#include "run_screen.h"

#include "data/formdata.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

using namespace screens;

QString currentPeriodMessage(const QDate& begin, const QDate& end)
{
    return QStringLiteral("The current period is: ") + sys::formatDate(begin) + QStringLiteral(" to ") +
           sys::formatDate(end) +
           QStringLiteral(".  If this period has been completed, please update it first. ") +
           QStringLiteral("Start and End dates can be changed on the Setup page.");
}

bool preparePayrollRun(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder)
{
    TTable& firma = d.Tablemagt;
    TTable& periods = d.Table6;
    TTable& paysheet = d.Table16;
    const auto stop = [&](const QString& text) {
        dialogs.information(text);
        closeAll({&firma, &periods, &paysheet});
        return false;
    };

    firma.Open();
    firma.First();
    periods.Open();
    if (periods.IsEmpty()) {
        // Period 1 runs over the company's dates; without them there is nothing to make it from.
        if (firma.IsEmpty() || firma.FieldByName("BPerDatum").IsNull() || firma.FieldByName("EPerDatum").IsNull())
            return stop(byLanguage(EmptyPeriodDatesEnglish, EmptyPeriodDatesAfrikaans));
        const QDate begin = firma.FieldByName("BPerDatum").AsDate();
        const QDate end = firma.FieldByName("EPerDatum").AsDate();
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(1);
        periods.FieldByName("Opdateer").SetAsString(QStringLiteral("NEE"));
        periods.FieldByName("Begindatum").SetAsDate(begin);
        periods.FieldByName("Einddatum").SetAsDate(end);
        periods.Post();
        firma.Edit();
        firma.FieldByName("Periode").SetAsInteger(1);
        firma.Post();
    }

    paysheet.Open();
    if (paysheet.IsEmpty())
        return stop(screen == RunScreen::WageRun ? NoPaysheets : NoEmployees);

    openAll({&d.Table27, &d.Table28, &d.Table39, &d.Table41, &d.Table42, &d.Table29});
    employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
    d.Table12.Open();
    if (!d.Table43.Active()) {
        d.Table43.SetDatabaseName(dataFolder);
        d.Table43.Open();
    }
    openAll({&d.Table34, &d.Table38, &d.Table36, &d.Query2, &d.Query3, &d.Query4, &d.Table4, &d.Table5,
             &d.Table7, &d.Table8, &d.Table9, &d.Table10, &d.Table1, &d.Table18, &d.Table57});
    // A damaged debt-entry table must not keep the screen shut: showing it checks the table,
    // rebuilds it and opens it again.
    try {
        d.Table19.Open();
    } catch (const std::exception&) {
        d.Table19.Close();
    }

    if (!firma.IsEmpty() && periods.FindKey({firma.FieldByName("Periode").AsInteger()})) {
        const QDate begin = periods.FieldByName("Begindatum").AsDate();
        const QDate end = periods.FieldByName("Einddatum").AsDate();
        firma.Edit();
        firma.FieldByName("BPerDatum").SetAsDate(begin);
        firma.FieldByName("EPerDatum").SetAsDate(end);
        firma.Post();
        if (screen == RunScreen::WageRun) {
            dialogs.information(currentPeriodMessage(begin, end));
            if (end.month() == 2 || begin.month() == 2)
                dialogs.information(FebruaryYearEnd);
            if (begin.month() == 3) {
                dialogs.information(MarchYearEnd);
                dialogs.information(MarchTaxTables);
            }
        }
    }
    return true;
}

void finishPayrollRun(TFormdata& d)
{
    closeAll({&d.Query2, &d.Query3, &d.Query4, &d.Tablemagt});
}

bool runPayrollScreen(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder,
                      const Screen::Show& form)
{
    if (!preparePayrollRun(d, dialogs, screen, dataFolder))
        return false;
    showThen(form, [&] { finishPayrollRun(d); });
    return true;
}

bool catchUpWithClosedPeriod(TFormdata& d, Dialogs& dialogs, int shown)
{
    TTable& company = d.Tablemagt;
    if (shown == 0 || !company.Active() || company.Editing())
        return false;
    int now = 0;
    try {
        TTable fresh;
        fresh.SetSessionName(company.SessionName());
        fresh.SetDatabaseName(company.DatabaseName());
        fresh.SetTableName(company.TableName());
        fresh.SetReadOnly(true);
        fresh.Open();
        if (fresh.IsEmpty())
            return false;
        now = fresh.FieldByName(QStringLiteral("Periode")).AsInteger();
    } catch (...) {
        return false;
    }
    if (now == shown)
        return false;
    for (TTable* t : {&company, &d.Table6, &d.Table16, &d.Table12, &d.Table1}) {
        if (!t->Active())
            continue;
        if (t->Editing())
            t->Cancel();
        t->Refresh();
    }
    company.First();
    dialogs.information(
        byLanguage(QStringLiteral("Period %1 was closed on another computer. This screen now shows "
                                  "period %2."),
                   QStringLiteral("Periode %1 is op 'n ander rekenaar afgesluit. Hierdie skerm wys "
                                  "nou periode %2."))
            .arg(shown)
            .arg(now));
    return true;
}

} // namespace paysheet
