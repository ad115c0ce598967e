#include "statutory/certificate_lines.h"

#include <array>
#include <cmath>

#include <QDate>
#include <QHash>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "platform/system/scope_exit.h"
#include "platform/table/query.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "statutory/certificate_sums.h"
#include "statutory/fault_list.h"
#include "statutory/statutory_settings.h"

namespace statutory {

namespace {

QString text(const QString& english, const QString& afrikaans, bool eng) { return eng ? english : afrikaans; }

int iniWhole(const TIniFile& ini, const char* key, const char* fallback)
{
    const QString value = ini.ReadString(QString::fromLatin1(Section), QString::fromLatin1(key), QString::fromLatin1(fallback));
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return n;
}

bool biAnnual(const QString& period) { return period.mid(4, 2) == QLatin1String("08"); }

// Kodes.db by code text, the first row of each code as a walk from the first row finds it.
struct SourceCode
{
    int grp = 0;
    QString description;
};
QHash<QString, SourceCode> sourceCodes(TTable& kodes)
{
    QHash<QString, SourceCode> codes;
    for (kodes.First(); !kodes.Eof(); kodes.Next()) {
        const QString code = kodes.FieldByName(QStringLiteral("Kode")).AsString();
        if (!codes.contains(code))
            codes.insert(code, {kodes.FieldByName(QStringLiteral("Grp")).AsInteger(),
                                kodes.FieldByName(QStringLiteral("Beskrywing")).AsString()});
    }
    return codes;
}

// Whole years of age on `day`; 0 without a birth date.
int ageOn(const QDate& birth, const QDate& day)
{
    if (!birth.isValid() || !day.isValid() || birth > day)
        return 0;
    int years = day.year() - birth.year();
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day()))
        --years;
    return years;
}

// Why the run cannot go on over the company and creator records as they stand: the tax period
// unset, or a pay period outside the table. Empty when it can.
QString runRefusal(TFormdata& d, bool eng)
{
    if (const QString refused = taxPeriodRefusal(d); !refused.isEmpty())
        return refused;
    const QString payPeriod = d.Tablemagt.FieldByName(QStringLiteral("BetaalPeriode")).AsString();
    if (certificatePeriodsPerYear(payPeriod) <= 0)
        return text(QStringLiteral("The pay period \"%1\" of the company is unknown; the certificates "
                                   "cannot be worked out. Correct it first."),
                    QStringLiteral("Die betaalperiode \"%1\" van die maatskappy is onbekend; die "
                                   "sertifikate kan nie bereken word nie. Stel eers reg."),
                    eng)
            .arg(payPeriod);
    return {};
}

double sumOf(const CodeAmounts& a, std::initializer_list<int> codes)
{
    double s = 0;
    for (int c : codes)
        s += a[c];
    return s;
}

} // namespace

double certificatePeriodsPerYear(const QString& betaalPeriode)
{
    static const QHash<QString, double> table = {
        {QStringLiteral("Weekliks"), 53},       {QStringLiteral("Twee Weekliks"), 26},
        {QStringLiteral("Drie Weekliks"), 17.3333}, {QStringLiteral("Vier Weekliks"), 13},
        {QStringLiteral("Maandeliks"), 12},     {QStringLiteral("Jaarliks"), 1},
        {QStringLiteral("Daagliks"), 365},
    };
    return table.value(betaalPeriode, 0);
}

double certificateAmount(int code, double sum)
{
    const double cents = RoundToCents(sum);
    if (code >= 4101 && code <= 4999)
        return code == 4141 ? cents * 2 : cents;
    return std::trunc(cents);
}

bool yearWithoutSite(const QString& belastingjaar)
{
    bool ok = false;
    const int year = belastingjaar.trimmed().toInt(&ok);
    return !ok || year >= 2013;
}

RunEnd processCertificates(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder, const QString& period,
                           bool eng, const std::function<void()>& beforeTransaction)
{
    FaultsFound = false;
    FaultList faults(payrollFolder, eng);

    TIniFile ini(processIniPath(payrollFolder));
    const int siteMax = iniWhole(ini, "SIBWMAKS", "3060");
    const int siteMax65 = iniWhole(ini, "SIBWMAKS65", "00");

    if (!dialogs.yesNo(text(QStringLiteral("Generate SARS reports accordingly the options (Start and End "
                                           "workgroup/employee)? - WARNING ! PAY ENVELOPES OUTSIDE THE OPTIONS "
                                           "WILL BE REMOVED !!! Are you sure ?"),
                            QStringLiteral("Genereer SARS verslae volgens die opsies hierlangsaan (Begin- en eind "
                                           "werknemers/werkspanne) ? - WAARSKUWING BETAALLêERS BUITE DIE OPSIES "
                                           "GAAN UITGEHAAL WORD !!! Is u seker ?"),
                            eng))) {
        faults.finish();
        return RunEnd::Declined;
    }
    if (!dialogs.yesNo(text(QStringLiteral("Start and End workgroup/employee selection must include all - WARNING ! "
                                           "PAY ENVELOPES OUTSIDE THE OPTIONS WILL BE REMOVED !!! Are you sure ?"),
                            QStringLiteral("Begin- en eind werknemers/werkspanne moet almal insluit  ? - WAARSKUWING "
                                           "BETAALLêERS BUITE DIE OPSIES GAAN UITGEHAAL WORD !!! Is u seker ?"),
                            eng))) {
        faults.finish();
        return RunEnd::Declined;
    }

    TTable& firma = d.Tablemagt;
    TTable& skepper = d.Table45;
    TTable& paysheet = d.Table16;
    TTable& employee = d.Table12;
    TTable& lines = d.Table44;

    // Both refusals come before any employee is touched.
    PostPending({&firma, &skepper});
    firma.Refresh();
    skepper.Refresh();
    if (const QString refused = runRefusal(d, eng); !refused.isEmpty()) {
        dialogs.information(refused);
        faults.finish();
        return RunEnd::Refused;
    }
    if (beforeTransaction)
        beforeTransaction();

    // The company and creator records held for the run: another clerk of the payroll may have
    // changed them since they were checked, so they are checked again as they are now.
    TSession& session = d.Session1;
    session.StartTransaction({firma.FilePath(), skepper.FilePath()});
    bool done = false;
    sys::ScopeExit undo([&] {
        if (!done && session.InTransaction())
            session.Rollback();
    });
    firma.Refresh();
    skepper.Refresh();
    if (const QString refused = runRefusal(d, eng); !refused.isEmpty()) {
        // Nothing is held while the clerk reads the message.
        session.Rollback();
        dialogs.information(refused);
        faults.finish();
        return RunEnd::Refused;
    }

    const QDate first = skepper.FieldByName(QStringLiteral("FindatumEerste")).AsDate();
    const QDate last = skepper.FieldByName(QStringLiteral("FindatumLaaste")).AsDate();
    const double perYear = certificatePeriodsPerYear(firma.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    const QString firstGroup = firma.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString lastGroup = firma.FieldByName(QStringLiteral("EWspan")).AsString();
    const int firstNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();
    const bool noSite = yearWithoutSite(firma.FieldByName(QStringLiteral("Belastingjaar")).AsString());
    const QHash<QString, SourceCode> codes = sourceCodes(d.Table43);
    const double periods = biAnnual(period) ? perYear / 2 : perYear;
    const qint64 yearDays = first.daysTo(last) + 1;

    const QHash<int, std::vector<HistoryGroup>> history = historyByEmployee(d);
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        const QString group = paysheet.FieldByName(QStringLiteral("Werkspan")).AsString();
        const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        if (group < firstGroup || group > lastGroup || no < firstNo || no > lastNo)
            continue;
        const QString who = QStringLiteral("/") + paysheet.FieldByName(QStringLiteral("Naam")).AsString() +
                            QStringLiteral(" / ") + QString::number(no);
        if (employee.IsEmpty()) {
            faults.add(QStringLiteral("No employee record for the paysheet ") + who,
                       QStringLiteral("Geen werknemerrekord vir die betaalstaat nie ") + who);
            FaultsFound = true;
            continue;
        }

        while (!lines.IsEmpty()) {
            lines.First();
            lines.Delete();
        }

        // Days of service within the tax period.
        qint64 days = 0;
        // The employment periods follow the employee record.
        TTable& service = d.TableOntslag;
        for (service.First(); !service.Eof(); service.Next()) {
            QDate s = service.FieldByName(QStringLiteral("Indiensdatum")).AsDate();
            TField& end = service.FieldByName(QStringLiteral("Ontslagdatum"));
            QDate e = end.IsNull() ? last : end.AsDate();
            if (!s.isValid() || s < first)
                s = first;
            if (e > last)
                e = last;
            if (e >= first && s <= last)
                days += s.daysTo(e) + 1;
        }
        double worked = 0;
        if (yearDays <= 0 || days <= 0) {
            faults.add(QStringLiteral("Indiens- en ontslagdatums buite finansiele jaar  ") + who);
            FaultsFound = true;
        } else {
            worked = double(days) / double(yearDays) * periods;
        }
        // The age at the end of the tax year the certificate is for: SITE belongs to years long
        // past, so the age the employee record shows today would put nearly everyone over 65.
        const TField& born = employee.FieldByName(QStringLiteral("Geboortedatum"));
        const bool over65 = !born.IsNull() && ageOn(born.AsDate(), last) >= 65;
        const double siteLimit = worked * (over65 ? siteMax65 : siteMax) / periods;

        CodeAmounts a = employeeCodeSums(history.value(no), dialogs, [&](const QString& code) {
            faults.add(QStringLiteral("Code outside 1 to 9999 (%1) ").arg(code) + who,
                       QStringLiteral("Kode buite 1 tot 9999 (%1) ").arg(code) + who);
            FaultsFound = true;
        });
        roundForCertificate(a);

        a[3696] = sumOf(a, {3602, 3652, 3908, 3815, 3865, 3922, 3703, 3753, 3764, 3714, 3821, 3871, 3822, 3872});
        if (period != QLatin1String("201602")) {
            double s = 0;
            for (int c = 3601; c <= 3999; ++c)
                s += a[c];
            a[3699] = s - sumOf(a, {3602, 3652, 3696, 3699, 3703, 3714, 3753, 3764, 3815, 3821, 3822, 3865, 3871,
                                    3872, 3908, 3922});
        }
        // PAYE may stand under either code in the history; SITE ended with the 2012 tax year.
        const double tax = RoundToCents(a[4101] + a[4102]);
        if (noSite) {
            a[4101] = 0;
            a[4102] = tax;
        } else if (tax > siteLimit) {
            a[4101] = RoundToCents(siteLimit);
            a[4102] = RoundToCents(tax - a[4101]);
        } else {
            a[4101] = tax;
            a[4102] = 0;
        }
        a[4149] = RoundToCents(a[4101] + a[4102] + a[4115] + a[4141] + a[4142]);
        double deductions = 0;
        for (int c = 4001; c <= 4099; ++c)
            deductions += a[c];
        for (int c = 4401; c <= 4495; ++c)
            deductions += a[c];
        for (int c = 4501; c <= 4589; ++c)
            deductions += a[c];
        a[4497] = RoundToCents(deductions);
        a[4582] = RoundToCents(0.8 * sumOf(a, {3701, 3751, 3702, 3752, 3802, 3816}));

        employee.Edit();
        employee.FieldByName(QStringLiteral("Betaalpergewerk")).SetAsFloat(worked);
        if (!setCertificateType(employee, tax)) {
            faults.add(QStringLiteral("No tax: choose the reason code for no tax ") + who,
                       QStringLiteral("Geen belasting: kies die rede-kode vir geen belasting ") + who);
            FaultsFound = true;
        }
        employee.FieldByName(QStringLiteral("ETI")).SetAsString(a[4118] > 0 ? QStringLiteral("Y") : QStringLiteral("N"));
        employee.Post();

        for (int c = FirstCode; c <= LastCode; ++c) {
            if (a[c] == 0 && c != 4141 && c != 4142)
                continue;
            const auto found = codes.constFind(QString::number(c));
            if (found == codes.constEnd())
                continue;
            lines.Append();
            lines.FieldByName(QStringLiteral("Nommer")).SetAsInteger(no);
            lines.FieldByName(QStringLiteral("Grp")).SetAsInteger(found->grp);
            lines.FieldByName(QStringLiteral("Kode")).SetAsString(QString::number(c));
            lines.FieldByName(QStringLiteral("Beskrywing")).SetAsString(found->description);
            lines.FieldByName(QStringLiteral("Bedrag")).SetAsCurrency(a[c]);
            lines.FieldByName(QStringLiteral("IndKlaring")).SetAsString(QString());
            lines.Post();
        }
    }

    // Paysheets left without lines go, by the paysheet's own delete rule.
    paysheet.First();
    while (!paysheet.Eof()) {
        if (lines.IsEmpty())
            paysheet.Delete();
        else
            paysheet.Next();
    }
    session.Commit();
    done = true;
    paysheet.First();
    faults.finish();
    return RunEnd::Completed;
}

void processPaymentHistory(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder, const QString& period,
                           bool eng, const std::function<void()>& setBiAnnualDate,
                           const std::function<void()>& showFaults)
{
    if (period.isEmpty()) {
        dialogs.information(QStringLiteral("No reconciliation period has been selected - see combobox above"));
        return;
    }
    if (biAnnual(period))
        setBiAnnualDate();
    // The second run repeats the first on what it left; its faults are the ones kept.
    for (int run = 0; run < 2; ++run)
        if (processCertificates(d, dialogs, payrollFolder, period, eng) == RunEnd::Completed && FaultsFound)
            showFaults();
    if (FaultsFound)
        dialogs.information(
            QStringLiteral("Sien die foute bladsy en korrigeer eers / See fault page and make corrections before continue "));
    dialogs.information(QStringLiteral("Done"));
}

} // namespace statutory
