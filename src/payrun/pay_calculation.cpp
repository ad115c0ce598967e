#include "pay_calculation.h"

#include <array>
#include <cmath>

#include <QSet>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "leave.h"
#include "paye.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/errors.h"
#include "platform/table/field_types.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"

namespace {

const QString Registered = QStringLiteral("Geregistreer");

struct FormulaItem
{
    double floor = 0;
    double ceiling = 0;
};

double number(const QString& text)
{
    bool ok = false;
    const double v = sys::strToFloat(text, &ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

bool isNumber(const QString& text)
{
    bool ok = false;
    sys::strToFloat(text, &ok);
    return ok;
}

QString field(const char* name, int k) { return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(k); }

// The numbered fields the steps read for every paysheet, named once: index k is line or item k.
struct NumberedFields
{
    std::array<QString, 21> bedr, bedrag, aVas, rek;
};

const NumberedFields& numbered()
{
    static const NumberedFields names = [] {
        NumberedFields n;
        for (int k = 1; k <= 20; ++k) {
            n.bedr[size_t(k)] = field("Bedr", k);
            n.bedrag[size_t(k)] = field("Bedrag", k);
            n.aVas[size_t(k)] = field("A_Vas", k);
            n.rek[size_t(k)] = field("Rek", k);
        }
        return n;
    }();
    return names;
}

TTable* employeeRecord(TFormdata& d)
{
    return paysheet::employeeRecordOf(d.Table12, d.Table16.FieldByName(QStringLiteral("Nommer")).AsInteger());
}

// Advances a step's bar when the step ends, also by an error.
class StepEnds
{
  public:
    StepEnds(const PayRunProgress& p, PayRunStep s) : progress(p), step(s) {}
    ~StepEnds()
    {
        if (progress.step)
            progress.step(step);
    }
    StepEnds(const StepEnds&) = delete;
    StepEnds& operator=(const StepEnds&) = delete;

  private:
    const PayRunProgress& progress;
    PayRunStep step;
};

// The steps below that set several fields read none of the row's figures until they have saved
// it, so the figures are worked out by the save (TCalcFieldsAtPost), not again after each field.

void roundDeductions(TTable& sheet)
{
    static const std::array<QString, 10> names = [] {
        std::array<QString, 10> n;
        for (int k = 1; k <= 10; ++k)
            n[size_t(k - 1)] = field("Bedrag", k);
        return n;
    }();
    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    for (const QString& name : names) {
        TField& f = sheet.FieldByName(name);
        if (f.IsNull())
            continue;
        const double amount = f.AsFloat();
        const double rounded = tablevalues::roundCurrency(RoundMoneyToHundredths(amount));
        // An amount already on the cent stays as it is: each change works out the row afresh.
        if (rounded != amount || std::signbit(rounded) != std::signbit(amount))
            f.SetAsCurrency(rounded);
    }
    sheet.Post();
}

// The record locks of the employees of the paysheets (Table16 as filtered), taken at once for the
// session's transaction; the paysheet table stays on its row, the employee record following it.
void lockEmployeesOf(TFormdata& d)
{
    TTable& sheet = d.Table16;
    QSet<int> numbers;
    {
        sheet.DisableControls();
        const sys::ScopeExit enable([&] { sheet.EnableControls(); });
        const TBookmark was = sheet.GetBookmark();
        TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
        for (sheet.First(); !sheet.Eof(); sheet.Next())
            if (!nommer.IsNull())
                numbers.insert(nommer.AsInteger());
        if (was && sheet.BookmarkValid(was))
            sheet.GotoBookmark(was);
        else
            sheet.First();
    }
    if (numbers.isEmpty())
        return;
    // The employee file on its own, reading only the numbers.
    TTable employees;
    employees.SetDatabaseName(d.Table12.DatabaseName());
    employees.SetTableName(d.Table12.TableName());
    employees.SetSessionName(d.Table12.SessionName());
    employees.Open();
    std::vector<TBookmark> rows;
    TField& number = employees.FieldByName(QStringLiteral("Nommer"));
    for (employees.First(); !employees.Eof(); employees.Next())
        if (!number.IsNull() && numbers.contains(number.AsInteger()))
            rows.push_back(employees.GetBookmark());
    employees.LockRows(rows);
    employees.Close();
}

} // namespace

namespace {

QString refused(bool eng, const QString& text, const char* english, const char* afrikaans)
{
    return text + byLanguage(eng, QLatin1String(english), QLatin1String(afrikaans));
}

} // namespace

QString BonusChoicesError(const PayRunChoices& c, bool eng)
{
    if (!isNumber(c.minimumQuantity))
        return refused(eng, c.minimumQuantity, " is not a valid quantity", " is nie 'n geldige hoeveelheid nie");
    if (c.bonusFormula == 0 && !isNumber(c.fixedAmount))
        return refused(eng, c.fixedAmount, " is not a valid amount", " is nie 'n geldige bedrag nie");
    if (c.bonusFormula == 1 && !isNumber(c.bonusPercentage))
        return refused(eng, c.bonusPercentage, " is not a valid percentage", " is nie 'n geldige persentasie nie");
    return {};
}

QString PayRunChoicesError(const PayRunChoices& c, bool eng)
{
    if (c.attendanceBonus) {
        const QString bonus = BonusChoicesError(c, eng);
        if (!bonus.isEmpty())
            return bonus;
    }
    if (c.leaveFromHours) {
        bool ok = false;
        const double factor = sys::strToFloat(c.leaveFactor, &ok);
        if (!ok || factor == 0)
            return refused(eng, c.leaveFactor, " is not a valid number of hours worked for one hour of leave",
                           " is nie 'n geldige aantal ure gewerk vir een uur verlof nie");
        if (c.convertToDays && !isNumber(c.hoursPerDay))
            return refused(eng, c.hoursPerDay, " is not a valid number of hours per day",
                           " is nie 'n geldige aantal ure per dag nie");
    }
    return {};
}

void CalcAttendanceBonus(TFormdata& d, const PayRunChoices& c)
{
    TTable& sheet = d.Table16;
    const double minimum = number(c.minimumQuantity);
    const QString savings = QStringLiteral("Bonus Spaar");
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Hoev4")).SetAsFloat(0);
    const double quantity = sheet.FieldByName(QStringLiteral("Hoev1")).AsFloat();
    if (quantity >= minimum) {
        sheet.FieldByName(QStringLiteral("Hoev4")).SetAsFloat(quantity);
        TField& tariff = sheet.FieldByName(QStringLiteral("Tarief4"));
        if (c.bonusFormula == 1)
            tariff.SetAsCurrency(number(c.bonusPercentage) * sheet.FieldByName(QStringLiteral("Tarief1")).AsFloat() / 100);
        else if (!c.ignoreFixedAmount)
            tariff.SetAsCurrency(number(c.fixedAmount));
        if (c.payLater) {
            // The bonus line's amount for the new quantity and tariff, as the row now computes it.
            sheet.FieldByName(QStringLiteral("Bedrag9")).SetAsCurrency(sheet.FieldByName(QStringLiteral("Bedr4")).AsFloat());
            sheet.FieldByName(QStringLiteral("ABeskr9")).SetAsString(savings);
        } else {
            sheet.FieldByName(QStringLiteral("Bedrag9")).SetAsCurrency(0);
        }
    } else if (c.payLater) {
        sheet.FieldByName(QStringLiteral("Bedrag9")).SetAsCurrency(0);
        sheet.FieldByName(QStringLiteral("ABeskr9")).SetAsString(savings);
    }
    sheet.Post();
}

void CalcLeaveFromHours(TFormdata& d, const PayRunChoices& c)
{
    TTable& sheet = d.Table16;
    const double factor = number(c.leaveFactor);
    double accrual = sheet.FieldByName(QStringLiteral("LeaveHrs")).AsFloat() / factor;
    if (c.convertToDays) {
        double hoursPerDay = number(c.hoursPerDay);
        if (hoursPerDay == 0)
            hoursPerDay = 1;
        accrual /= hoursPerDay;
    }
    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Verlofink")).SetAsFloat(accrual);
    sheet.Post();
}

void CalcLeaveFromIncrement(TFormdata& d)
{
    TTable* employee = employeeRecord(d);
    if (!employee)
        return;
    TTable& sheet = d.Table16;
    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Verlofink")).SetAsFloat(employee->FieldByName(QStringLiteral("Verlofinkrement")).AsFloat());
    sheet.Post();
}

bool CalcSdl(TFormdata& d, const PayRunChoices& c)
{
    TTable& sheet = d.Table16;
    if (sheet.FieldByName(QStringLiteral("Betaal")).AsString() != QLatin1String("Betaal"))
        return false;
    TTable* employee = employeeRecord(d);
    const bool liable =
        employee && employee->FieldByName(QStringLiteral("SkillsDev")).AsString() == Registered;
    long double leviable = 0;
    if (liable) {
        for (int r = 0; r < 20; ++r) {
            if (!c.sdl.rows.value(r, false))
                continue;
            if (r < 10)
                leviable += sheet.FieldByName(numbered().bedr[size_t(r + 1)]).AsFloat();
            else
                leviable -= sheet.FieldByName(numbered().bedrag[size_t(r - 9)]).AsFloat();
        }
    }
    // A paid employee who owes no levy gets none, not last run's.
    const double rate = liable ? SdlPercentage(c.sdl.percentage) / 100 : 0;
    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("SDLCalcTot")).SetAsCurrency(double(leviable)); // four decimals, the fifth half to even
    sheet.FieldByName(QStringLiteral("SDLAmount")).SetAsCurrency(double(leviable) * rate);
    sheet.Post();
    return liable;
}

void CalcCashRoundingLine(TFormdata& d)
{
    TTable& sheet = d.Table16;
    const TCalcFieldsAtPost figures(sheet); // the figures read are those of the saved row
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Bedrag10")).SetAsCurrency(0);
    sheet.Post();
    // Net pay and the paid-out amount now stand without the line.
    const double difference =
        sheet.FieldByName(QStringLiteral("Netto")).AsFloat() - sheet.FieldByName(QStringLiteral("NKleing")).AsFloat();
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Bedrag10")).SetAsCurrency(difference);
    sheet.Post();
}

void CalcLeaveBalances(TFormdata& d)
{
    TTable& sheet = d.Table16;
    const int nommer = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
    TTable* employee = employeeRecord(d);
    const LeaveTotals totals = SumLeaveRows(d.Table34, nommer);
    if (employee) {
        const TCalcFieldsAtPost employeeFigures(*employee);
        WriteLeaveTotals(*employee, totals);
    }
    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    sheet.FieldByName(QStringLiteral("Verlofbal"))
        .SetAsFloat(sheet.FieldByName(QStringLiteral("Verlofink")).AsFloat() + (totals.accrued - totals.paid) -
                    sheet.FieldByName(QStringLiteral("BV")).AsFloat());
    sheet.Post();
}

int RunTaxYear(TFormdata& d, const PayRunChoices& choices)
{
    if (choices.taxYear != 0)
        return choices.taxYear;
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    return qRound(d.Tablemagt.FieldByName(QStringLiteral("Belastingjaar")).AsFloat());
}

void RunPayCalculation(TFormdata& d, const PayRunChoices& c, const PayRunProgress& progress)
{
    const QString refused = PayRunChoicesError(c, MainForm()->Eng);
    if (!refused.isEmpty())
        throw sys::SysError(refused);
    const int taxYear = c.paye ? RunTaxYear(d, c) : 0;
    if (c.paye) {
        const int first = TaxTablesFirstYear(ProgramFolder);
        const int last = TaxTablesLastYear(ProgramFolder);
        if (taxYear < first || taxYear > last)
            throw sys::SysError(MissingTaxYearError(taxYear, first, last, MainForm()->Eng));
    }

    TTable& sheet = d.Table16;
    for (TTable* t : {&d.Tablemagt, &d.Table1, &d.Table12, &d.Table34, &sheet})
        if (!t->Active())
            t->Open();
    if (sheet.Editing())
        sheet.Post();
    if (c.uif) {
        const QString noCeiling = UifCeilingMissing(d, MainForm()->Eng);
        if (!noCeiling.isEmpty())
            throw sys::SysError(noCeiling);
    }

    const int count = sheet.RecordCount();
    if (progress.start)
        for (int s = 0; s < PayRunStepCount; ++s)
            progress.start(PayRunStep(s), count);

    SessionTransaction tx(d.Session1);
    const TaxExchangeRun exchange;
    try {
        // Every paysheet of the run is saved several times and its employee record once: their
        // record locks in one go.
        sheet.LockRows();
        lockEmployeesOf(d);
        // The pay items and the leave rows, read for every paysheet, held with the run's files:
        // no lock of the file for each read, and the same for every employee of the run.
        // One that cannot be held (a file kept read-only) is read as before.
        for (TTable* t : {&d.Table1, &d.Table34}) {
            try {
                d.Session1.enlist(*SqliteConnection::openFile(t->FilePath()));
            } catch (const EDatabaseError&) {
            }
        }
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            // Each step edits and posts the paysheet; it is written once, after the last.
            TPostOnce once(sheet);
            try {
                if (c.attendanceBonus) {
                    const StepEnds ends(progress, PayRunStep::AttendanceBonus);
                    CalcAttendanceBonus(d, c);
                }
                if (c.leaveFromHours || c.leaveFromIncrement) {
                    const StepEnds ends(progress, PayRunStep::Leave);
                    if (c.leaveFromHours)
                        CalcLeaveFromHours(d, c);
                    if (c.leaveFromIncrement)
                        CalcLeaveFromIncrement(d);
                }
                if (c.uif) {
                    const StepEnds ends(progress, PayRunStep::Uif);
                    CalcUifAndFormulas(d);
                }
                if (c.paye) {
                    const StepEnds ends(progress, PayRunStep::Paye);
                    CalcPaye(taxYear);
                }
                // The levy's bar counts the paysheets whose levy it computes.
                if (CalcSdl(d, c) && progress.step)
                    progress.step(PayRunStep::Sdl);
                if (c.roundingDown) {
                    const StepEnds ends(progress, PayRunStep::Rounding);
                    CalcCashRoundingLine(d);
                }
                if (c.leaveBalances) {
                    const StepEnds ends(progress, PayRunStep::LeaveBalances);
                    CalcLeaveBalances(d);
                }
                roundDeductions(sheet);
            } catch (...) {
                // The steps it finished stay saved, as when each saved its own; a step broken
                // off midway leaves nothing.
                once.postHeld();
                throw;
            }
            once.post();
        }
    } catch (...) {
        for (TTable* t : {&sheet, &d.Table12})
            if (t->Editing())
                t->Cancel();
        // The paysheets before this one keep their new lines.
        tx.Commit();
        throw;
    }
    tx.Commit();
}

// Money is fixed point with four decimals, so 12.345 is an exact half here, though its nearest
// double lies just above it.
double RoundMoneyToHundredths(double amount)
{
    const long long tenThousandths = std::llround(static_cast<long double>(amount) * 10000.0L);
    long long cents = tenThousandths / 100;
    const long long rest = tenThousandths % 100; // same sign as the amount
    if (rest > 50 || (rest == 50 && cents % 2 != 0))
        ++cents;
    else if (rest < -50 || (rest == -50 && cents % 2 != 0))
        --cents;
    return double(cents) / 100.0;
}

double UifCeilingFactor(const QString& betaalPeriode)
{
    static const QList<std::pair<QString, double>> factors = {
        {QStringLiteral("Jaarliks"), 12.0},          {QStringLiteral("Maandeliks"), 1.0},
        {QStringLiteral("Vier Weekliks"), 12.0 / 13}, {QStringLiteral("Drie Weekliks"), 9.0 / 13},
        {QStringLiteral("Twee Weekliks"), 6.0 / 13},  {QStringLiteral("Weekliks"), 3.0 / 13},
        {QStringLiteral("Daagliks"), 12.0 / 364},
    };
    const QString frequency = betaalPeriode.trimmed();
    for (const auto& [name, factor] : factors)
        if (name == frequency)
            return factor;
    return 0;
}

QString UifCeilingMissing(TFormdata& d, bool eng)
{
    TTable& items = d.Table1;
    bool percentage = false;
    double ceiling = 0;
    for (items.First(); !items.Eof(); items.Next()) {
        const int no = items.FieldByName(QStringLiteral("No")).AsInteger();
        if ((no >= 1 && no <= 10) || no == 12)
            percentage = percentage || items.FieldByName(QStringLiteral("WVF")).AsFloat() != 0;
        if (no == 12)
            ceiling = items.FieldByName(QStringLiteral("Plafon")).AsFloat();
    }
    if (!percentage || ceiling != 0)
        return QString();
    TTable& sheet = d.Table16;
    bool contributor = false;
    for (sheet.First(); !sheet.Eof() && !contributor; sheet.Next())
        contributor = sheet.FieldByName(QStringLiteral("Betaal")).AsString() == QLatin1String("Betaal") &&
                      sheet.FieldByName(QStringLiteral("WVF")).AsString() == Registered;
    if (!contributor)
        return QString();
    return eng ? QStringLiteral("Pay item 12 (UIF) has a UIF percentage but no ceiling (\"Plafon\"): UIF would be "
                                "0.00 for every employee. Enter the monthly UIF earnings ceiling on pay item 12 "
                                "first.")
               : QStringLiteral("Rekening 12 (WVF) het 'n WVF-persentasie maar geen plafon (\"Plafon\") nie: WVF sou "
                                "vir elke werknemer 0.00 wees. Vul eers die maandelikse WVF-verdienste plafon by "
                                "rekening 12 in.");
}

void CalcUifAndFormulas(TFormdata& d)
{
    TTable& sheet = d.Table16;
    TTable& items = d.Table1;
    const NumberedFields& names = numbered();
    const double factor = UifCeilingFactor(d.Tablemagt.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    const bool uifMember = sheet.FieldByName(QStringLiteral("WVF")).AsString() == Registered;
    const bool unionMember = sheet.FieldByName(QStringLiteral("Vakbond")).AsString() == Registered;

    double uif = 0;
    double uifFloor = 0;
    double uifCap = 0;
    std::array<double, 20> sums{};           // by item number - 1, items 13..19
    std::array<FormulaItem, 20> formulaItems{}; // likewise
    items.First();
    TField& itemNo = items.FieldByName(QStringLiteral("No"));
    TField& itemFloor = items.FieldByName(QStringLiteral("Vloer"));
    TField& itemCeiling = items.FieldByName(QStringLiteral("Plafon"));
    TField& itemUif = items.FieldByName(QStringLiteral("WVF"));
    TField& itemUnion = items.FieldByName(QStringLiteral("Vakb"));
    std::array<TField*, 20> itemFormula{}; // Rek14 .. Rek19 by item number - 1
    for (int j = 14; j <= 19; ++j)
        itemFormula[size_t(j - 1)] = &items.FieldByName(names.rek[size_t(j)]);
    for (; !items.Eof(); items.Next()) {
        const int no = itemNo.AsInteger();
        if (no == 12) {
            uifFloor = itemFloor.AsFloat();
            uifCap = RoundToCents(itemCeiling.AsFloat() * factor) / 100;
        } else if (no >= 13 && no <= 19) {
            formulaItems[no - 1] = {itemFloor.AsFloat(), itemCeiling.AsFloat()};
        }
        if (no < 1 || no > 10)
            continue;
        const double amount = sheet.FieldByName(names.bedr[size_t(no)]).AsFloat();
        if (uifMember)
            uif += itemUif.AsFloat() * amount / 100;
        sums[12] += itemUnion.AsFloat() * amount / 100;
        for (int j = 14; j <= 19; ++j)
            sums[j - 1] += itemFormula[size_t(j - 1)]->AsFloat() * amount / 100;
    }

    const TCalcFieldsAtPost figures(sheet);
    sheet.Edit();
    if (unionMember) {
        for (int n = 13; n <= 19; ++n) {
            const FormulaItem& item = formulaItems[n - 1];
            if (item.ceiling == 0 || sheet.FieldByName(names.aVas[size_t(n - 10)]).AsInteger() != 2)
                continue;
            double x = RoundToCents(sums[n - 1]);
            if (x <= item.floor)
                x = item.floor;
            if (x >= item.ceiling)
                x = item.ceiling;
            sheet.FieldByName(names.bedrag[size_t(n - 10)]).SetAsCurrency(x);
        }
    }
    TField& uifLine = sheet.FieldByName(QStringLiteral("Bedrag2"));
    if (uifMember) {
        double line = uifCap > uif ? uif : uifCap;
        if (uif < uifFloor)
            line = uifFloor;
        uifLine.SetAsCurrency(line);
    } else if (sheet.FieldByName(QStringLiteral("A_Vas2")).AsInteger() == 2) {
        uifLine.SetAsCurrency(0);
    }
    sheet.Post();
}
