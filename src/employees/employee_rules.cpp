/*
 * Gives the employee table its behaviour: defaults for a new record, calculated fields, a check
 * before saving, removal of notes before a delete and a refresh of the paysheet after a save.
 * installRules ties these functions to the table's events, so they run from whatever form or code
 * edits the table. The handlers keep a reference to the data module, which must therefore outlive
 * them. The functions outside the unnamed namespace copy an employee's details to the paysheet and
 * find rows by employee number.
 */
#include "employee_rules.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/system/scope_exit.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"

namespace {

// Each name must be a field of the employee table. The average in Table12CalcFields divides by a
// fixed 11, so a mark added or removed here has to be matched there.
const char* const evaluationMarks[] = {"Bekwaamheid", "Kwaliteit", "Werktempo", "Netheid", "Teenwoordig", "Gedrag",
                                       "Houding",     "Lojaliteit", "Fisiek",   "Geestes", "Betroubaar"};

double years(const QDate& from, const QDate& to) { return double(from.daysTo(to)) / 365.25; }

// The tax tables want the age a person will have at the end of the tax year (28 February) once
// that age reaches 65; below that, today's age.
double taxAge(const QDate& birth, const QDate& today)
{
    // Someone born on 15 June 1960 is 64.9 on 10 May 2025. From March on the tax year ends in the
    // next year, so the age is taken at 28 February 2026, and 65.7 is returned. In January and
    // February it ends in the current year. An age above 99 gives 0.
    const double now = years(birth, today);
    if (now > 99)
        return 0;
    const int endYear = today.month() >= 3 ? today.year() + 1 : today.year();
    const double atYearEnd = years(birth, QDate(endYear, 2, 28));
    return atYearEnd >= 65 ? atYearEnd : now;
}

// The first six characters of a South African identity number are the birth date as YYMMDD.
bool idMatchesBirthDate(const QString& idNumber, const QDate& birth)
{
    QString year = QString::number(birth.year());
    if (year.size() == 4)
        year = year.right(2);
    // Month and day are padded to two digits, so 5 March 1980 becomes 800305. The century is lost,
    // so 1905 and 2005 look alike, and an empty or shorter identity number does not match.
    const QString yymmdd = year + QStringLiteral("%1%2").arg(birth.month(), 2, 10, QLatin1Char('0')).arg(birth.day(), 2, 10, QLatin1Char('0'));
    return idNumber.left(6) == yymmdd;
}

QString paysheetRefreshFailed(const QString& reason)
{
    const QString text = MainForm()->Eng
                             ? QStringLiteral("The employee was saved, but the paysheet could not be updated with the new "
                                              "name, language and social security number.")
                             : QStringLiteral("Die werknemer is gestoor, maar die betaalstaat kon nie met die nuwe naam, "
                                              "taal en sosiale sekuriteitsnommer bygewerk word nie.");
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

void Table12NewRecord(TDataSet& ds)
{
    // The number is not given a default, so Table12BeforePost refuses the record until one has
    // been filled in.
    ds.FieldByName("LBS").SetAsString(QStringLiteral("Ongeregistreer"));
    ds.FieldByName("WVF").SetAsString(QStringLiteral("Geregistreer"));
    ds.FieldByName("Vakbond").SetAsString(QStringLiteral("Ongeregistreer"));
    ds.FieldByName("Betaalmetode").SetAsString(QStringLiteral("Kontantuitbetaling"));
    ds.FieldByName("Aktief").SetAsString(QStringLiteral("Aktief"));
    ds.FieldByName("Taalvoorkeur").SetAsString(QStringLiteral("Afrikaans"));
    // About 21 years back, so the age starts at something plausible.
    ds.FieldByName("Geboortedatum").SetAsDate(sys::Clock::now().addDays(-7670).date());
    for (const char* f : {"Terminated", "Promoted", "Permanent", "Trained", "Disabled"})
        ds.FieldByName(QLatin1String(f)).SetAsBoolean(false);
    ds.FieldByName("Recruited").SetAsBoolean(true);
    ds.FieldByName("Equity").SetAsBoolean(true);
}

void Table12CalcFields(TFormdata& d, TDataSet& ds)
{
    auto num = [&ds](const char* name) { return ds.FieldByName(QLatin1String(name)).AsFloat(); };

    const double werksure = num("Werksure");
    // Working hours of zero are replaced by 0.001 to avoid dividing by zero. Normally 30 used of
    // 40 hours gives 75.
    ds.FieldByName("Pers").SetAsFloat(num("Benutting") / (werksure == 0 ? 0.001 : werksure) * 100);

    // Leave of 15 less 5 taken off leaves 10 in Beskikb, and an increment of 1.25 makes Verlofbal
    // 11.25.
    const double beskikb = num("Verlofopgehoop") - num("BV");
    ds.FieldByName("Beskikb").SetAsFloat(beskikb);
    ds.FieldByName("Verlofbal").SetAsFloat(beskikb + num("Verlofinkrement"));

    const double salary = werksure * num("Uurtarief");
    ds.FieldByName("Tot").SetAsCurrency(salary);
    // The difference is taken from the row on which the paysheet stands, so it fits only while
    // that row belongs to this employee. With 40 hours at 50 the salary is 2000, and a TotVerd of
    // 2300 gives 300.
    if (EmployeeFormFromPaysheet && d.Table16.Active() && !d.Table16.IsEmpty()) {
        if (TField* totverd = d.Table16.FindField(QStringLiteral("TotVerd")))
            ds.FieldByName("Totaal").SetAsCurrency(totverd->AsFloat() - salary);
    }

    const QDate birth = ds.FieldByName("Geboortedatum").AsDate();
    if (idMatchesBirthDate(ds.FieldByName("ID nommer").AsString(), birth))
        ds.FieldByName("IDGebore").Clear();
    else
        ds.FieldByName("IDGebore").SetAsString(MainForm()->Eng
                                                   ? QStringLiteral("ID number does not correspond with date of birth !")
                                                   : QStringLiteral("ID korrespondeer nie met die geboortedatum nie !"));

    ds.FieldByName("Ouderdom1").SetAsFloat(taxAge(birth, sys::Clock::today()));

    double marks = 0;
    for (const char* mark : evaluationMarks)
        marks += num(mark);
    // Dividing by the full count means that a mark of zero pulls the average down: eleven marks of
    // 4 give 4, ten of them give about 3.6.
    ds.FieldByName("evalpunt").SetAsFloat(marks / 11);

    TField& started = ds.FieldByName("Datum indiens");
    // The first of October 2013 itself counts, the day before does not, and a record without a
    // start date is no candidate.
    ds.FieldByName("ETICandidate").SetAsBoolean(!started.IsNull() && started.AsDate() >= QDate(2013, 10, 1));
}

void Table12BeforePost(TDataSet& ds)
{
    // A row without its number is never stored; the record stays in edit so nothing typed is lost.
    if (ds.FieldByName("Nommer").IsNull()) {
        dialogs().error(byLanguage(QStringLiteral("Employee number is required"),
                                   QStringLiteral("Werknemernommer is nodig")));
        // The user has just been told the reason, so the post is stopped with the silent
        // exception.
        throw EAbort();
    }
}

void Table12BeforeDelete(TFormdata& d, TDataSet&)
{
    TTable& Table17 = d.Table17;
    // The notes go first, so none is left for a later employee with the same number.
    const bool wasOpen = Table17.Active();
    if (!wasOpen)
        Table17.Open();
    const sys::ScopeExit closeAgain([&] {
        if (!wasOpen)
            Table17.Close();
    });
    Table17.First();
    // Every row the notes table shows is deleted, so it must be showing the notes of this employee
    // only. Each delete brings up another row, which is why the loop waits for an empty table and
    // does not step forward.
    while (!Table17.IsEmpty())
        Table17.Delete();
}

void Table12AfterPost(TFormdata& d, TDataSet&)
{
    if (!d.EmployeeFormRefresh)
        return;
    // The employee row stays saved whatever happens here; the user hears once that the paysheet
    // still holds the old copies.
    try {
        d.EmployeeFormRefresh();
    } catch (const EDatabaseError& e) {
        dialogs().error(paysheetRefreshFailed(e.message()));
    } catch (const EAbort&) {
        // An abort brings no reason of its own, so only the general text is shown.
        dialogs().error(paysheetRefreshFailed(QString()));
    } catch (const std::exception& e) {
        dialogs().error(paysheetRefreshFailed(QString::fromLocal8Bit(e.what())));
    }
}

} // namespace

bool RefreshPaysheetRow(TDataSet& employee, TDataSet& paysheet)
{
    // Returns false when the employee has no number or no paysheet row, which is no error. On
    // success the paysheet is left standing on the updated row.
    TField& nommer = employee.FieldByName("Nommer");
    if (nommer.IsNull() || !employees::gotoNumber(paysheet, nommer.AsInteger()))
        return false;
    try {
        paysheet.Edit();
        paysheet.FieldByName("Alfanommer").SetAsString(employee.FieldByName("Alfanommer").AsString());
        paysheet.FieldByName("Taal").SetAsString(employee.FieldByName("Taalvoorkeur").AsString());
        paysheet.FieldByName("Naam").SetAsString(employee.FieldByName("Van & voorletters").AsString());
        paysheet.Post();
    } catch (...) {
        // An edit left open would hold half-copied values, so it is cancelled before the error
        // goes on to the caller. If Edit itself failed there is nothing to cancel.
        if (paysheet.State() == TDataSetState::Edit)
            paysheet.Cancel();
        throw;
    }
    return true;
}

bool employees::gotoNumber(TDataSet& ds, int nommer)
{
    // When the cursor is already on the right row it is not moved at all.
    if (!ds.IsEmpty()) {
        const TField& n = ds.FieldByName("Nommer");
        if (!n.IsNull() && n.AsInteger() == nommer)
            return true;
    }
    const QStringList order = ds.OrderFields();
    // A key search compares with the first field of the current order, so it is used only when
    // that field is Nommer. In any other order, such as by name, Locate searches by the field
    // itself.
    if (!order.isEmpty() && order.first().compare(QLatin1String("Nommer"), Qt::CaseInsensitive) == 0)
        return ds.FindKey({nommer});
    return ds.Locate(QStringLiteral("Nommer"), {nommer});
}

bool GotoCurrentEmploymentPeriod(TDataSet& periods, int nommer)
{
    const TBookmark start = periods.GetBookmark();
    TBookmark last = 0;
    // Rows of one employee keep the order in which they were added.
    periods.First();
    // The walk does not stop at the first match, because the latest period is wanted: with matches
    // in rows 2, 5 and 9 it ends on row 9. Without a match the cursor goes back to where it began.
    while (!periods.Eof()) {
        TField& n = periods.FieldByName("Nommer");
        if (!n.IsNull() && n.AsInteger() == nommer)
            last = periods.GetBookmark();
        periods.Next();
    }
    if (last == 0) {
        if (start != 0 && periods.BookmarkValid(start))
            periods.GotoBookmark(start);
        return false;
    }
    periods.GotoBookmark(last);
    return true;
}

namespace employees {

void installRules(TFormdata& d)
{
    TTable& Table12 = d.Table12;
    struct Calc {
        const char* name;
        TFieldType type;
        int size;
        const char* format;
    };
    // The text field of 50 characters is exactly as long as the English warning put into IDGebore,
    // so a longer warning needs a larger size here.
    const Calc calculated[] = {
        {"Pers", TFieldType::Float, 0, "#0.00"},      {"Beskikb", TFieldType::Float, 0, "#0.00"},
        {"Verlofbal", TFieldType::Float, 0, "#0.00"}, {"Tot", TFieldType::Currency, 0, ""},
        {"Totaal", TFieldType::Currency, 0, ""},      {"IDGebore", TFieldType::String, 50, ""},
        {"Ouderdom1", TFieldType::Float, 0, "#0.0"},  {"evalpunt", TFieldType::Float, 0, "#0.0"},
        {"ETICandidate", TFieldType::Boolean, 0, ""},
    };
    for (const Calc& c : calculated)
        Table12.AddCalculatedField(QLatin1String(c.name), c.type, c.size).DisplayFormat = QLatin1String(c.format);
    // How the stored figures and the birth date are shown wherever the record is bound.
    Table12.AfterOpen = [](TDataSet& ds) {
        const std::pair<const char*, const char*> shown[] = {
            {"Geboortedatum", "yyyy/mm/dd"}, {"Werksure", "0.00"}, {"Belasting nr", "#0"},
            {"Betaalper", "#0.0000"},        {"Betaalpergewerk", "#0.0000"}, {"Verlofopgehoop", "#0.00"},
            {"BV", "#0.00"}, {"OV", "#0.00"}, {"SV", "#0.00"}, {"MV", "#0.00"}, {"ASV", "#0.00"},
        };
        // A field that the opened table does not have is passed over, so its absence does not stop
        // the opening.
        for (const auto& [name, format] : shown)
            if (TField* f = ds.FindField(QLatin1String(name)))
                f->DisplayFormat = QLatin1String(format);
    };
    Table12.OnNewRecord = [](TDataSet& ds) { Table12NewRecord(ds); };
    Table12.OnCalcFields = [&d](TDataSet& ds) { Table12CalcFields(d, ds); };
    Table12.BeforePost = [](TDataSet& ds) { Table12BeforePost(ds); };
    Table12.BeforeDelete = [&d](TDataSet& ds) { Table12BeforeDelete(d, ds); };
    Table12.AfterPost = [&d](TDataSet& ds) { Table12AfterPost(d, ds); };
    installSideTableRules(d);
}

} // namespace employees
