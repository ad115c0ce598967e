#include "process_command.h"

#include "data/formdata.h"
#include "data/language.h"
#include "paysheet/run_screen_rows.h"
#include "paysheet/wage_functions.h"
#include "platform/system/scope_exit.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace payrun {

QString negativePaymentsMessage(bool eng)
{
    return byLanguage(eng, QStringLiteral("There are negative payments - Please correct"),
                      QStringLiteral("Daar bestaan negatiewe uitbetalings - Stel eers reg"));
}

bool prepareProcess(TFormdata& d, Dialogs& dialogs, const QString& deeltalText, bool eng,
                    const ProcessProgress& progress)
{
    TTable& sheets = d.Table16;
    for (TTable* t : {&d.Tablemagt, &d.Table12, &sheets})
        if (!t->Active())
            t->Open();
    if (sheets.Editing())
        sheets.Post();
    sheets.SetIndexName(QStringLiteral("Numeries"));

    const int count = sheets.RecordCount();
    const auto show = [&](const QString& status) {
        if (progress.show)
            progress.show(count);
        if (progress.status)
            progress.status(status);
        dialogs.processMessages();
    };
    const sys::ScopeExit hide([&] {
        if (progress.hide)
            progress.hide();
    });
    show(ProcessTariffStatus);

    if (dialogs.message(Dialogs::Kind::Warning, ProcessTariffQuestion, Dialogs::Buttons::YesNo) ==
        Dialogs::Answer::Yes) {
        const std::optional<double> deeltal = paysheet::deeltalValue(deeltalText);
        if (!deeltal) {
            dialogs.message(Dialogs::Kind::Error, paysheet::DeeltalNotANumber);
            return false;
        }
        paysheet::writeOvertimeTariffs(d, *deeltal, {{}, progress.step, {}});
    }

    show(ProcessCheckStatus);
    TField& paidOut = sheets.FieldByName(QStringLiteral("NKleing"));
    TField& paid = sheets.FieldByName(QStringLiteral("Betaal"));
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        if (paidOut.AsFloat() <= -0.01 && paid.AsString() == QLatin1String("Betaal")) {
            dialogs.message(Dialogs::Kind::Error, negativePaymentsMessage(eng));
            return false;
        }
    }

    const QString fields[] = {QStringLiteral("LBS"), QStringLiteral("WVF"), QStringLiteral("Vakbond"),
                              QStringLiteral("Werkspan")};
    SessionTransaction tx(d.Session1);
    try {
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            if (progress.step)
                progress.step();
            TTable* employee =
                paysheet::employeeRecordOf(d.Table12, sheets.FieldByName(QStringLiteral("Nommer")).AsInteger());
            if (!employee)
                continue;
            employee->Edit();
            for (const QString& f : fields)
                employee->FieldByName(f).SetAsString(sheets.FieldByName(f).AsString());
            employee->Post();
        }
    } catch (...) {
        if (d.Table12.Editing())
            d.Table12.Cancel();
        throw;
    }
    tx.Commit();
    sheets.First();
    return true;
}

} // namespace payrun
