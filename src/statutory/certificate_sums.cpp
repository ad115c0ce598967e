#include "statutory/certificate_sums.h"

#include "data/formdata.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "data/history_lines.h"
#include "statutory/certificate_lines.h"

namespace statutory {

void openHistoryOfPaysheet(TTable& history, TFormdata& d)
{
    history.SetSessionName(d.Session1.SessionName());
    history.SetDatabaseName(d.Table21.DatabaseName());
    history.SetTableName(d.Table21.TableName());
    history.SetIndexName(QStringLiteral("klokrekper"));
    history.SetMasterSource(&d.DataSource16);
    history.SetMasterFields(QStringLiteral("Nommer"));
    history.Open();
}

CodeAmounts employeeCodeSums(TDataSet& q, Dialogs& dialogs, const std::function<void(const QString& code)>& outOfRange)
{
    CodeAmounts sums;
    TField& rekening = q.FieldByName(QStringLiteral("Rekening"));
    TField& kode = q.FieldByName(QStringLiteral("Kode"));
    TField& debiet = q.FieldByName(QStringLiteral("Debiet"));
    TField& krediet = q.FieldByName(QStringLiteral("Krediet"));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString text = kode.AsString();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int code = text.toInt(&ok);
        if (!ok) {
            dialogs.warning(QStringLiteral("Kode is ongeldig (") + text + QStringLiteral(")"));
            continue;
        }
        if (code < FirstCode || code > LastCode) {
            outOfRange(text);
            continue;
        }
        sums[code] += history::rowValue(rekening.AsInteger(), debiet.AsFloat(), krediet.AsFloat());
    }
    return sums;
}

void roundForCertificate(CodeAmounts& amounts)
{
    for (int c = FirstCode; c <= LastCode; ++c)
        if (amounts[c] != 0)
            amounts[c] = certificateAmount(c, amounts[c]);
}

bool setCertificateType(TDataSet& employee, double tax)
{
    TField& reason = employee.FieldByName(QStringLiteral("RedeKode"));
    TField& type = employee.FieldByName(QStringLiteral("Certificate"));
    if (tax > 0) {
        reason.SetAsString(QStringLiteral("00 - Nie van toepassing"));
        type.SetAsString(QStringLiteral("IRP5"));
        return true;
    }
    const QString held = reason.AsString();
    if (held.trimmed().isEmpty())
        return false;
    if (held.left(2) == QLatin1String("00")) {
        reason.SetAsString(QStringLiteral("02 - Vergoeding is minder as belastingdrempel"));
        type.SetAsString(QStringLiteral("IT3(a)"));
    }
    return true;
}

} // namespace statutory
