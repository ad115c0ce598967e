#include "wage_functions.h"
#include "run_screen_rows.h"

#include <cmath>
#include <exception>
#include <map>

#include <QLocale>

#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/run_screen_settings.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

bool asked(Dialogs& dialogs, Dialogs::Kind kind, const QString& question)
{
    return dialogs.message(kind, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

int whole(const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }

class ProgressShown
{
  public:
    ProgressShown(const WageProgress& p, int maximum) : progress(p)
    {
        if (progress.show)
            progress.show(maximum);
    }
    ~ProgressShown()
    {
        if (progress.hide)
            progress.hide();
    }
    void step() const
    {
        if (progress.step)
            progress.step();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    const WageProgress& progress;
};

// Every paysheet row from the first, `change` on each in edit and posted, all in one transaction.
// A failure leaves every row as it was.
template <typename Change>
void changeEveryRow(TFormdata& d, Change change, const ProgressShown* bar = nullptr)
{
    TTable& sheets = d.Table16;
    SessionTransaction tx(d.Session1);
    try {
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            sheets.Edit();
            change(sheets);
            sheets.Post();
            if (bar)
                bar->step();
        }
    } catch (...) {
        cancelPending(sheets);
        throw;
    }
    tx.Commit();
}

QString quantityField(int line) { return QStringLiteral("Hoev%1").arg(line); }

} // namespace

std::optional<double> deeltalValue(const QString& deeltalText)
{
    QString text = deeltalText.left(10).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text, &ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

bool computeOvertimeTariffs(TFormdata& d, Dialogs& dialogs, const QString& deeltalText,
                            const WageProgress& progress)
{
    if (!asked(dialogs, Dialogs::Kind::Warning, OvertimeQuestion))
        return false;
    const std::optional<double> deeltal = deeltalValue(deeltalText);
    if (!deeltal) {
        dialogs.message(Dialogs::Kind::Error, DeeltalNotANumber);
        return false;
    }
    writeOvertimeTariffs(d, *deeltal, progress);
    return true;
}

void writeOvertimeTariffs(TFormdata& d, double deeltal, const WageProgress& progress)
{
    for (TTable* t : {&d.Tablemagt, &d.Table16})
        ensureOpen(*t);
    postPending(d.Table16);
    double normal = 0, sunday = 0;
    if (!d.Tablemagt.IsEmpty()) {
        d.Tablemagt.First();
        normal = d.Tablemagt.FieldByName("Oortydtarief1").AsFloat();
        sunday = d.Tablemagt.FieldByName("Oortydtarief2").AsFloat();
    }
    const ProgressShown bar(progress, d.Table16.RecordCount());
    changeEveryRow(
        d,
        [&](TTable& row) {
            const double basic = row.FieldByName("Tarief1").AsFloat();
            row.FieldByName("Tarief2").SetAsFloat(RoundToCents(normal * basic / deeltal));
            row.FieldByName("Tarief3").SetAsFloat(RoundToCents(sunday * basic / deeltal));
        },
        &bar);
}

bool convertHoursToDays(TFormdata& d, Dialogs& dialogs, const QString& deeltalText,
                        const WageProgress& progress)
{
    if (!asked(dialogs, Dialogs::Kind::Confirmation, HoursToDaysQuestion))
        return false;
    const std::optional<double> deeltal = deeltalValue(deeltalText);
    if (!deeltal) {
        dialogs.message(Dialogs::Kind::Error, DeeltalNotANumber);
        return false;
    }
    ensureOpen(d.Table16);
    postPending(d.Table16);
    {
        const ProgressShown bar(progress, d.Table16.RecordCount());
        changeEveryRow(
            d,
            [&](TTable& row) {
                TField& hoev = row.FieldByName("Hoev1");
                hoev.SetAsFloat(RoundToCents(hoev.AsFloat() / *deeltal));
            },
            &bar);
    }
    d.Table16.First();
    return true;
}

double hoursMinutesToDecimal(double hoursDotMinutes)
{
    const double hours = std::trunc(hoursDotMinutes);
    const double minutes = hoursDotMinutes > hours ? (hoursDotMinutes - hours) * 100 : 0;
    return RoundToCents(minutes / 60 + hours);
}

bool convertHoursMinutes(TFormdata& d, Dialogs& dialogs, const WageProgress& progress)
{
    if (!asked(dialogs, Dialogs::Kind::Confirmation, HoursMinutesQuestion))
        return false;
    ensureOpen(d.Table16);
    postPending(d.Table16);
    {
        const ProgressShown bar(progress, d.Table16.RecordCount());
        changeEveryRow(
            d,
            [](TTable& row) {
                TField& hoev = row.FieldByName("Hoev1");
                hoev.SetAsFloat(hoursMinutesToDecimal(hoev.AsFloat()));
            },
            &bar);
    }
    d.Table16.First();
    return true;
}

int postTariffsToEmployees(TFormdata& d, const WageProgress& progress)
{
    for (TTable* t : {&d.Table16, &d.Table12})
        ensureOpen(*t);
    postPending(d.Table16);
    postPending(d.Table12);
    TTable& sheets = d.Table16;
    sheets.SetIndexName(QStringLiteral("Numeries"));
    const ProgressShown bar(progress, sheets.RecordCount());
    int written = 0;
    SessionTransaction tx(d.Session1);
    try {
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            bar.step();
            const TField& nommer = sheets.FieldByName("Nommer");
            if (nommer.IsNull())
                continue;
            TTable* employee = employeeRecordOf(d.Table12, nommer.AsInteger());
            if (!employee)
                continue;
            employee->Edit();
            employee->FieldByName("Uurtarief").SetAsFloat(sheets.FieldByName("Tarief1").AsFloat());
            employee->FieldByName("Werksure").SetAsFloat(sheets.FieldByName("Hoev1").AsFloat());
            employee->Post();
            ++written;
        }
    } catch (...) {
        cancelPending(d.Table12);
        throw;
    }
    tx.Commit();
    return written;
}

void accumulateHours(TFormdata& d)
{
    for (TTable* t : {&d.Tablemagt, &d.Table16})
        ensureOpen(*t);
    postPending(d.Table16);
    int begin = 0, end = 0;
    if (!d.Tablemagt.IsEmpty()) {
        d.Tablemagt.First();
        begin = whole(d.Tablemagt.FieldByName("BPeriode"));
        end = whole(d.Tablemagt.FieldByName("EPeriode"));
    }
    // One pass over the history, summed per employee, instead of one walk per paysheet row.
    std::map<int, double> hours;
    {
        TQuery history;
        history.SetDatabaseName(d.Table16.DatabaseName());
        history.SQL << QStringLiteral(
            "SELECT COALESCE(Nommer, 0) AS Nommer, SUM(COALESCE(UreGewerk, 0)) AS Ure "
            "FROM {Bstaat1.DB} WHERE COALESCE(Periode, 0) BETWEEN :begin AND :end "
            "GROUP BY COALESCE(Nommer, 0)");
        history.SetParam(QStringLiteral("begin"), begin);
        history.SetParam(QStringLiteral("end"), end);
        history.Open();
        const TField& nommer = history.FieldByName("Nommer");
        const TField& ure = history.FieldByName("Ure");
        for (history.First(); !history.Eof(); history.Next())
            hours[nommer.AsInteger()] = ure.IsNull() ? 0 : ure.AsFloat();
        history.Close();
    }
    changeEveryRow(d, [&](TTable& row) {
        const auto found = hours.find(whole(row.FieldByName("Nommer")));
        row.FieldByName("UreOpgehoop").SetAsFloat(found == hours.end() ? 0 : found->second);
    });
    d.Table16.First();
}

bool carryOverAccumulatedHours(TFormdata& d, Dialogs& dialogs, int line)
{
    if (!asked(dialogs, Dialogs::Kind::Information, CarryOverQuestion))
        return false;
    ensureOpen(d.Table16);
    postPending(d.Table16);
    if (line >= 4 && line <= 10) {
        const QString field = quantityField(line);
        changeEveryRow(d, [&](TTable& row) {
            row.FieldByName(field).SetAsFloat(row.FieldByName("UreOpgehoop").AsFloat());
        });
    }
    d.Table16.First();
    return true;
}

AddHoursSelection storedAddHoursSelection(TFormdata& d, const QString& payrollFolder)
{
    ensureOpen(d.Tablemagt);
    AddHoursSelection s;
    if (!d.Tablemagt.IsEmpty()) {
        d.Tablemagt.First();
        s.firstWorkGroup = d.Tablemagt.FieldByName("BWspan").AsString();
        s.lastWorkGroup = d.Tablemagt.FieldByName("EWspan").AsString();
        s.firstEmployee = whole(d.Tablemagt.FieldByName("BKlok"));
        s.lastEmployee = whole(d.Tablemagt.FieldByName("EKlok"));
    }
    const TIniFile ini(payrollSettingsPath(payrollFolder, QStringLiteral("VERWERK.INI")));
    const QString section = QStringLiteral("BETAALGROEP");
    if (ini.ReadBool(section, QStringLiteral("GEBRUIK"), false)) {
        s.firstPayGroup = ini.ReadString(section, QStringLiteral("BEGIN"), QStringLiteral("-9999")).trimmed().toInt();
        s.lastPayGroup = ini.ReadString(section, QStringLiteral("EIND"), QStringLiteral("9999")).trimmed().toInt();
    }
    return s;
}

bool addHours(TFormdata& d, Dialogs& dialogs, const QString& hoursText, int line,
              const std::function<std::optional<AddHoursSelection>()>& chooseSelection)
{
    if (!asked(dialogs, Dialogs::Kind::Warning, AddHoursQuestion))
        return false;
    bool ok = false;
    const double hours = sys::strToFloat(hoursText, &ok);
    if (!ok) {
        dialogs.message(Dialogs::Kind::Error,
                        QStringLiteral("'%1' is not a valid floating point value").arg(hoursText));
        return false;
    }
    const std::optional<AddHoursSelection> chosen = chooseSelection();
    if (!chosen)
        return false;
    const AddHoursSelection& s = *chosen;
    ensureOpen(d.Table16);
    postPending(d.Table16);
    if (line >= 1 && line <= 10) {
        const QString field = quantityField(line);
        TTable& sheets = d.Table16;
        SessionTransaction tx(d.Session1);
        try {
            for (sheets.First(); !sheets.Eof(); sheets.Next()) {
                const QString group = sheets.FieldByName("Werkspan").AsString();
                const int payGroup = whole(sheets.FieldByName("BetaalGrp"));
                const int nommer = whole(sheets.FieldByName("Nommer"));
                const bool chosen = group.compare(s.firstWorkGroup) >= 0 && group.compare(s.lastWorkGroup) <= 0 &&
                                    payGroup >= s.firstPayGroup && payGroup <= s.lastPayGroup &&
                                    nommer >= s.firstEmployee && nommer <= s.lastEmployee &&
                                    sheets.FieldByName("Betaal").AsString() == QLatin1String("Betaal");
                if (!chosen)
                    continue;
                sheets.Edit();
                TField& hoev = sheets.FieldByName(field);
                hoev.SetAsFloat(hoev.AsFloat() + hours);
                sheets.Post();
            }
        } catch (...) {
            cancelPending(sheets);
            throw;
        }
        tx.Commit();
    }
    dialogs.message(Dialogs::Kind::Information, AddHoursDone);
    return true;
}

void setUpDepartmentTable(TTable& departments, TFormdata& d, const QString& payrollFolder)
{
    departments.Close();
    departments.SetDatabaseName(payrollFolder);
    departments.SetTableName(QStringLiteral("Dept.db"));
    departments.SetSessionName(d.Session1.SessionName());
}

StatisticsTotals computeStatistics(TFormdata& d, TTable& departments)
{
    for (TTable* t : {&d.Table16, &d.Table12, &d.Table26})
        ensureOpen(*t);
    postPending(d.Table16);
    TTable& sheets = d.Table16;
    sheets.SetIndexName(QStringLiteral("Numeries"));

    struct Sexes
    {
        int men = 0;
        int women = 0;
    };
    struct Department
    {
        int members = 0;
        double actual = 0;
        double planned = 0;
        double hours = 0;
    };
    std::map<QString, Sexes> groups;
    std::map<QString, Department> byDepartment;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const TField& nommer = sheets.FieldByName("Nommer");
        TTable* employee = nommer.IsNull() ? nullptr : employeeRecordOf(d.Table12, nommer.AsInteger());
        Sexes& sexes = groups[sheets.FieldByName("Werkspan").AsString()];
        const QString geslag = employee ? employee->FieldByName("Geslag").AsString() : QString();
        if (geslag == QLatin1String("Manlik") || geslag == QLatin1String("Male"))
            ++sexes.men;
        else
            ++sexes.women;
        if (!employee)
            continue;
        Department& dept = byDepartment[employee->FieldByName("Departement").AsString()];
        ++dept.members;
        dept.actual += sheets.FieldByName("NKleing").AsFloat();
        dept.planned += employee->FieldByName("Werksure").AsFloat() * employee->FieldByName("Uurtarief").AsFloat();
        dept.hours += sheets.FieldByName("UreGewerk").AsFloat();
    }
    sheets.First();

    StatisticsTotals totals;
    TTable& workGroups = d.Table26;
    const bool wasOpen = departments.Active();
    ensureOpen(departments);
    const sys::ScopeExit closeAgain([&] {
        if (!wasOpen)
            departments.Close();
    });
    postPending(workGroups);
    SessionTransaction tx(d.Session1);
    try {
        for (workGroups.First(); !workGroups.Eof(); workGroups.Next()) {
            const auto found = groups.find(workGroups.FieldByName("Werkspan").AsString());
            const Sexes sexes = found == groups.end() ? Sexes{} : found->second;
            workGroups.Edit();
            workGroups.FieldByName("Mans").SetAsInteger(sexes.men);
            workGroups.FieldByName("Vroue").SetAsInteger(sexes.women);
            workGroups.Post();
            totals.men += sexes.men;
            totals.women += sexes.women;
        }
        for (departments.First(); !departments.Eof(); departments.Next()) {
            const auto found = byDepartment.find(departments.FieldByName("Departement").AsString());
            const Department dept = found == byDepartment.end() ? Department{} : found->second;
            departments.Edit();
            departments.FieldByName("WLede").SetAsInteger(dept.members);
            departments.FieldByName("WKoste").SetAsFloat(dept.actual);
            departments.FieldByName("BKoste").SetAsFloat(dept.planned);
            departments.FieldByName("Hoev").SetAsFloat(dept.hours);
            departments.Post();
        }
    } catch (...) {
        cancelPending(workGroups);
        cancelPending(departments);
        throw;
    }
    tx.Commit();
    return totals;
}

} // namespace paysheet
