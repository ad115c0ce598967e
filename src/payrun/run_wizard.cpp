#include "run_wizard.h"

#include <algorithm>

#include "data/formdata.h"
#include "data/language.h"
#include "paysheet/run_screen_settings.h"
#include "platform/system/ini_file.h"
#include "platform/system/scope_exit.h"
#include "platform/table/filter.h"

namespace {

const QString Options = QStringLiteral("OPSIES");
const QString Choice = QStringLiteral("KEUSE");
const QString Register = QStringLiteral("REGISTER");
const QString Bonus = QStringLiteral("BONUS");
const QString Reports = QStringLiteral("VERSLAE");

QString iniPath(const QString& payrollFolder)
{
    return paysheet::payrollSettingsPath(payrollFolder, QStringLiteral("VERWERK.INI"));
}

int withinList(int position, int entries)
{
    if (entries <= 0)
        return -1;
    return std::clamp(position, 0, entries - 1);
}

} // namespace

namespace payrun {

RunSettings readRunSettings(const QString& payrollFolder, int employeeEntries, int workGroupEntries)
{
    const TIniFile ini(iniPath(payrollFolder));
    RunSettings s;
    s.beginEmployee = withinList(ini.ReadInteger(Options, QStringLiteral("BEGINKLOK"), 0), employeeEntries);
    s.endEmployee =
        withinList(ini.ReadInteger(Options, QStringLiteral("EINDKLOK"), employeeEntries - 1), employeeEntries);
    s.beginWorkGroup = withinList(ini.ReadInteger(Options, QStringLiteral("BEGINWERKSPAN"), 0), workGroupEntries);
    s.endWorkGroup = withinList(ini.ReadInteger(Options, QStringLiteral("EINDWERKSPAN"), workGroupEntries - 1),
                                workGroupEntries);
    PayRunChoices& c = s.choices;
    c.attendanceBonus = ini.ReadBool(Choice, QStringLiteral("BONUS"), false);
    c.leaveFromHours = ini.ReadBool(Choice, QStringLiteral("VERLOF17"), false);
    c.leaveFromIncrement = ini.ReadBool(Choice, QStringLiteral("VERLOFADD"), false);
    c.convertToDays = ini.ReadBool(Register, QStringLiteral("OMSKAKEL"), true);
    c.hoursPerDay = ini.ReadString(Register, QStringLiteral("UREPERDAG"), QStringLiteral("9"));
    c.leaveFactor = ini.ReadString(Register, QStringLiteral("VERLOFFAKTOR"), QStringLiteral("17"));
    c.bonusFormula = ini.ReadInteger(Bonus, QStringLiteral("KEUSE"), 0);
    c.payLater = ini.ReadBool(Bonus, QStringLiteral("LATER"), false);
    c.minimumQuantity = ini.ReadString(Bonus, QStringLiteral("HOEV"), QStringLiteral("1"));
    c.fixedAmount = ini.ReadString(Bonus, QStringLiteral("BEDRAG"), QStringLiteral("1.00"));
    c.bonusPercentage = ini.ReadString(Bonus, QStringLiteral("PERSENTASIE"), QStringLiteral("1"));
    s.eWalletList = ini.ReadBool(Reports, QStringLiteral("TJEKLYS"), false);
    s.transferLists = ini.ReadBool(Reports, QStringLiteral("OORPLASINGSLYS"), false);
    // The coin analysis, the summary and the cash list are always made.
    s.coinAnalysis = s.summary = s.cashList = true;
    return s;
}

void writeRunSettings(const QString& payrollFolder, const RunSettings& s)
{
    TIniFile ini(iniPath(payrollFolder));
    const PayRunChoices& c = s.choices;
    ini.WriteInteger(Options, QStringLiteral("BEGINKLOK"), s.beginEmployee);
    ini.WriteInteger(Options, QStringLiteral("EINDKLOK"), s.endEmployee);
    ini.WriteInteger(Options, QStringLiteral("BEGINWERKSPAN"), s.beginWorkGroup);
    ini.WriteInteger(Options, QStringLiteral("EINDWERKSPAN"), s.endWorkGroup);
    ini.WriteBool(Choice, QStringLiteral("BONUS"), c.attendanceBonus);
    ini.WriteBool(Choice, QStringLiteral("VERLOF17"), c.leaveFromHours);
    ini.WriteBool(Choice, QStringLiteral("VERLOFADD"), c.leaveFromIncrement);
    ini.WriteBool(Register, QStringLiteral("OMSKAKEL"), c.convertToDays);
    ini.WriteString(Register, QStringLiteral("UREPERDAG"), c.hoursPerDay);
    ini.WriteString(Register, QStringLiteral("VERLOFFAKTOR"), c.leaveFactor);
    ini.WriteInteger(Bonus, QStringLiteral("KEUSE"), c.bonusFormula);
    ini.WriteBool(Bonus, QStringLiteral("LATER"), c.payLater);
    ini.WriteString(Bonus, QStringLiteral("HOEV"), c.minimumQuantity);
    ini.WriteString(Bonus, QStringLiteral("BEDRAG"), c.fixedAmount);
    ini.WriteString(Bonus, QStringLiteral("PERSENTASIE"), c.bonusPercentage);
    ini.WriteBool(Reports, QStringLiteral("KLEINGELD"), s.coinAnalysis);
    ini.WriteBool(Reports, QStringLiteral("OPOMMING"), s.summary);
    ini.WriteBool(Reports, QStringLiteral("TJEKLYS"), s.eWalletList);
    ini.WriteBool(Reports, QStringLiteral("KONTANTLYS"), s.cashList);
    ini.WriteBool(Reports, QStringLiteral("OORPLASINGSLYS"), s.transferLists);
}

QStringList employeeEntries(TTable& paysheets)
{
    if (!paysheets.Active())
        paysheets.Open();
    if (paysheets.Editing())
        paysheets.Post();
    paysheets.SetIndexName(QStringLiteral("Numeries"));
    QStringList entries;
    TField& nommer = paysheets.FieldByName(QStringLiteral("Nommer"));
    TField& naam = paysheets.FieldByName(QStringLiteral("Naam"));
    for (paysheets.First(); !paysheets.Eof(); paysheets.Next())
        entries << nommer.AsString() + QStringLiteral(" - ") + naam.AsString();
    paysheets.First();
    return entries;
}

int employeeOfEntry(const QString& entry)
{
    const int cut = entry.indexOf(QStringLiteral(" -"));
    bool ok = false;
    const int no = (cut < 0 ? entry : entry.left(cut)).trimmed().toInt(&ok);
    return ok ? no : 0;
}

QStringList workGroupEntries(TFormdata& d)
{
    TTable& groups = d.Table26;
    if (!groups.Active())
        groups.Open();
    QStringList entries;
    TField& name = groups.FieldByName(QStringLiteral("Werkspan"));
    for (groups.First(); !groups.Eof(); groups.Next())
        entries << name.AsString();
    std::sort(entries.begin(), entries.end());
    return entries;
}

QString pageName(WizardPage page)
{
    switch (page) {
    case WizardPage::Opsies: return QStringLiteral("Opsies");
    case WizardPage::Skills: return QStringLiteral("Skills");
    case WizardPage::Keuse: return QStringLiteral("Keuse");
    case WizardPage::Bonus: return QStringLiteral("Bonus");
    case WizardPage::Verwerk: return QStringLiteral("Verwerk");
    case WizardPage::Verslae: return QStringLiteral("Verslae");
    }
    return {};
}

WizardMove nextMove(const WizardState& from, bool bonusChosen)
{
    if (from.finished)
        return {from, WizardAction::Close, false};
    WizardMove m{from, WizardAction::None, false};
    switch (from.page) {
    case WizardPage::Opsies:
        m.to.page = WizardPage::Skills;
        m.action = WizardAction::LeaveOptions;
        break;
    case WizardPage::Skills: m.to.page = WizardPage::Keuse; break;
    case WizardPage::Keuse: m.to.page = bonusChosen ? WizardPage::Bonus : WizardPage::Verwerk; break;
    case WizardPage::Bonus:
        m.to.page = WizardPage::Verwerk;
        m.action = WizardAction::CheckBonus;
        break;
    case WizardPage::Verwerk: m.to.page = WizardPage::Verslae; break;
    case WizardPage::Verslae:
        m.to.finished = true;
        m.action = WizardAction::PrintReports;
        break;
    }
    m.run = m.to.page == WizardPage::Verwerk && from.page != WizardPage::Verwerk;
    return m;
}

WizardMove backMove(const WizardState& from, bool bonusChosen)
{
    WizardMove m{from, WizardAction::None, false};
    if (from.finished) {
        m.to.finished = false;
        return m;
    }
    switch (from.page) {
    case WizardPage::Opsies: break;
    case WizardPage::Skills: m.to.page = WizardPage::Opsies; break;
    case WizardPage::Keuse: m.to.page = WizardPage::Skills; break;
    case WizardPage::Bonus: m.to.page = WizardPage::Keuse; break;
    case WizardPage::Verwerk:
    case WizardPage::Verslae: m.to.page = bonusChosen ? WizardPage::Bonus : WizardPage::Keuse; break;
    }
    return m;
}

bool backEnabled(const WizardState& state) { return state.page != WizardPage::Opsies; }

QString nextCaption(const WizardState& state, bool eng)
{
    if (state.finished)
        return byLanguage(eng, QStringLiteral("FINISH"), QStringLiteral("VOLTOOI"));
    return byLanguage(eng, QStringLiteral("Next >"), QStringLiteral("Volgende >"));
}

void storeRanges(TFormdata& d, const QString& beginEntry, const QString& endEntry, const QString& beginGroup,
                 const QString& endGroup)
{
    TTable& company = d.Tablemagt;
    if (!company.Active())
        company.Open();
    TTable& periods = d.Table6;
    if (!periods.Active())
        periods.Open();
    if (!company.Editing())
        company.Edit();
    company.FieldByName(QStringLiteral("BKlok")).SetAsInteger(employeeOfEntry(beginEntry));
    company.FieldByName(QStringLiteral("EKlok")).SetAsInteger(employeeOfEntry(endEntry));
    company.FieldByName(QStringLiteral("BWspan")).SetAsString(beginGroup);
    company.FieldByName(QStringLiteral("EWspan")).SetAsString(endGroup);
    const int period = company.FieldByName(QStringLiteral("Periode")).AsInteger();
    if (periods.Locate(QStringLiteral("Periodenr"), {period})) {
        company.FieldByName(QStringLiteral("BPerDatum")).SetAsDateTime(periods.FieldByName(QStringLiteral("Begindatum")).AsDateTime());
        company.FieldByName(QStringLiteral("EPerDatum")).SetAsDateTime(periods.FieldByName(QStringLiteral("Einddatum")).AsDateTime());
    }
    company.Post();
}

QString selectionFilter(int beginEmployee, int endEmployee, const QString& beginGroup, const QString& endGroup)
{
    return QStringLiteral("( Betaal = 'Betaal' ) and ( Nommer >= %1 ) and ( Nommer <= %2 ) and "
                          "( Werkspan >= %3 ) and ( Werkspan <= %4 )")
        .arg(beginEmployee)
        .arg(endEmployee)
        .arg(filterLiteral(beginGroup), filterLiteral(endGroup));
}

void ApplyRunSelection(TFormdata& d, PayRunChoices& choices, int beginEmployee, int endEmployee,
                       const QString& beginGroup, const QString& endGroup)
{
    TTable& sheets = d.Table16;
    if (!sheets.Active())
        sheets.Open();
    if (sheets.Editing())
        sheets.Post();
    sheets.SetFilter(selectionFilter(beginEmployee, endEmployee, beginGroup, endGroup));
    sheets.SetFiltered(true);

    const QString registered = QStringLiteral("Geregistreer");
    choices.uif = false;
    choices.paye = false;
    TField& wvf = sheets.FieldByName(QStringLiteral("WVF"));
    TField& union_ = sheets.FieldByName(QStringLiteral("Vakbond"));
    TField& lbs = sheets.FieldByName(QStringLiteral("LBS"));
    {
        // The employee record and its leave rows need not follow each paysheet of the walk, only
        // the first, where it ends.
        sheets.DisableControls();
        const sys::ScopeExit enable([&] { sheets.EnableControls(); });
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            if (wvf.AsString() == registered || union_.AsString() == registered)
                choices.uif = true;
            if (lbs.AsString() == registered)
                choices.paye = true;
        }
        sheets.First();
    }
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    if (d.Tablemagt.FieldByName(QStringLiteral("Afronding1")).AsString() == QLatin1String("Na Onder"))
        choices.roundingDown = true;
}

} // namespace payrun
