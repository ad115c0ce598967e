/*
 * Holds the quick-entry form's logic apart from its widgets: filters, row numbers, keys, paging,
 * the hours-per-day setting and the period dates. The filter choices are first turned into
 * expressions by filterExpressions and then put on both tables by applyFilter. refreshPeriodDates
 * sets the shared period dates that the day calendar compares its rows with. renumberRows works
 * from the period its caller last saw and refuses to write if the company table now holds another.
 */
#include "quick_entry.h"

#include <stdexcept>

#include <QDir>
#include <QStringList>
#include <Qt>

#include "data/formdata.h"
#include "day_calendar.h"
#include "platform/system/ini_file.h"
#include "platform/table/whole_transaction.h"

namespace hours {

QString periodMovedMessage(bool eng)
{
    return eng ? QStringLiteral("Another computer has moved the pay period on; close this form and open it again.")
               : QStringLiteral("'n Ander rekenaar het die betaalperiode verskuif; sluit hierdie vorm en open dit weer.");
}

// Doubling the quotes keeps a value from ending the literal early: O'Neil becomes 'O''Neil'.
QString quotedValue(const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

namespace {

QString part(const char* field, const QString& value)
{
    return QLatin1Char('(') + QLatin1String(field) + QStringLiteral(" = ") + value + QLatin1Char(')');
}

// Fails for empty text, for letters or decimals, and for a number too large for an int.
bool wholeNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

// The workgroup and gender conditions go to both tables; the pay group, Posnaam and Betaal go to
// the paysheet only. The employees expression can therefore be empty while filtered is true.
QuickEntryFilterExpressions filterExpressions(const QuickEntryFilter& f)
{
    QuickEntryFilterExpressions out;
    QStringList sheet, employees;
    if (f.workgroup) {
        sheet << part("Werkspan", quotedValue(f.workgroupName));
        employees << sheet.last();
    }
    if (f.payGroup) {
        // The number is written back from its parsed form, so " 07 " becomes 7. A rejected text
        // adds no condition, and the other choices still apply.
        if (wholeNumber(f.payGroupText))
            sheet << part("BetaalGrp", QString::number(f.payGroupText.trimmed().toInt()));
        else
            out.payGroupRejected = true;
    }
    if (f.gender) {
        sheet << part("Geslag", quotedValue(f.genderName));
        employees << sheet.last();
    }
    if (f.posnaam)
        sheet << part("Posnaam", quotedValue(f.posnaamName));
    if (f.betaal)
        sheet << part("Betaal", quotedValue(f.betaalStatus));
    out.filtered = !sheet.isEmpty();
    // The brackets around each part make spaces unnecessary, as in (Werkspan = 'A')AND(Geslag =
    // 'M').
    out.paysheet = sheet.join(QStringLiteral("AND"));
    out.employees = employees.join(QStringLiteral("AND"));
    return out;
}

// Each expression is set before filtering is switched on, so the table does not filter on the
// previous one in between.
void applyFilter(TDataSet& paysheet, TDataSet& employees, const QuickEntryFilterExpressions& e)
{
    if (!e.filtered) {
        paysheet.SetFilter(QString());
        paysheet.SetFiltered(false);
        employees.SetFilter(QString());
        employees.SetFiltered(false);
        return;
    }
    paysheet.SetFilter(e.paysheet);
    paysheet.SetFiltered(true);
    employees.SetFilter(e.employees);
    employees.SetFiltered(true);
}

void renumberRows(TFormdata& d, int period, bool eng, const std::function<void()>& step)
{
    TTable& sheet = d.Table16;
    TTable& company = d.Tablemagt;
    // A row still being edited is posted first, before the walk moves the cursor.
    PostPending({&sheet});
    sheet.DisableControls();
    try {
        RunWholeOrNothing(d.Session1, {&sheet, &company}, [&] {
            // The period as another computer may have left it, read once the files are held.
            const bool companyOpen = company.Active();
            // The company table may be closed at this point; it is opened for the reading and then
            // put back as it was found.
            if (!companyOpen)
                company.Open();
            company.Refresh();
            company.First();
            const int now = company.FieldByName(QStringLiteral("Periode")).AsInteger();
            if (!companyOpen)
                company.Close();
            // Thrown before the first row is edited, so a period that has moved on leaves the
            // numbering alone.
            if (now != period)
                throw std::runtime_error(periodMovedMessage(eng).toStdString());
            sheet.LockRows();
            int number = 0;
            for (sheet.First(); !sheet.Eof(); sheet.Next()) {
                TField& seq = sheet.FieldByName(QStringLiteral("Volgnr"));
                ++number;
                // Rows already right are not written. With 1, 2, 4 and an empty value, only the
                // last two rows are edited and become 3 and 4.
                if (seq.IsNull() || seq.AsInteger() != number) {
                    sheet.Edit();
                    seq.SetAsInteger(number);
                    sheet.Post();
                }
                if (step)
                    step();
            }
        });
    } catch (...) {
        // Controls are switched back on before the exception goes on; otherwise the grids would
        // stay frozen after a failure.
        sheet.EnableControls();
        throw;
    }
    sheet.EnableControls();
    sheet.First();
}

QuickEntryKey quickEntryKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F3:
        return QuickEntryKey::OrderByNumber;
    case Qt::Key_F4:
        return QuickEntryKey::OrderByName;
    case Qt::Key_F5:
        return QuickEntryKey::PreviousPage;
    case Qt::Key_F6:
        return QuickEntryKey::NextPage;
    case Qt::Key_F7:
        return QuickEntryKey::SearchNumber;
    default:
        return QuickEntryKey::None;
    }
}

int steppedPage(int current, int count, bool forward)
{
    // Without pages there is nothing to step to, and the remainder below would divide by zero.
    if (count <= 0)
        return current;
    // Adding count handles the negative remainder: from page 0 of 5 backwards, -1 % 5 is -1, plus
    // 5 gives 4. Forwards from page 4, 5 % 5 gives 0.
    return ((forward ? current + 1 : current - 1) % count + count) % count;
}

// Unreadable or oversized input gives 1 with invalid set, so the caller must check the flag to
// tell it from a typed 1.
int searchNumber(const QString& answer, bool& invalid)
{
    bool ok = false;
    const int n = answer.trimmed().toInt(&ok);
    invalid = !ok;
    return ok ? n : 1;
}

namespace {

QString resetIni(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("RESET.INI"));
}

} // namespace

// Returns the stored text unchecked, so a caller that needs a number must parse it.
QString readHoursPerDay(const QString& payrollFolder)
{
    return TIniFile(resetIni(payrollFolder)).ReadString(QStringLiteral("RESET"), QStringLiteral("DEELTAL"),
                                                       DefaultHoursPerDay);
}

void writeHoursPerDay(const QString& payrollFolder, const QString& text)
{
    TIniFile(resetIni(payrollFolder)).WriteString(QStringLiteral("RESET"), QStringLiteral("DEELTAL"), text);
}

int refreshPeriodDates(TDataSet& company, TDataSet& periods)
{
    if (!company.Active())
        company.Open();
    if (!periods.Active())
        periods.Open();
    company.First();
    const int period = company.FieldByName(QStringLiteral("Periode")).AsInteger();
    const QString savedIndex = periods.IndexName();
    // If the period has no row, the dates already in the company record stay and are the ones
    // published below.
    if (periods.FindKey({period})) {
        company.Edit();
        company.FieldByName(QStringLiteral("BPerDatum")).SetAsDate(periods.FieldByName(QStringLiteral("Begindatum")).AsDate());
        company.FieldByName(QStringLiteral("EPerDatum")).SetAsDate(periods.FieldByName(QStringLiteral("Einddatum")).AsDate());
        company.Post();
    }
    company.First();
    PeriodBeginDate = company.FieldByName(QStringLiteral("BPerDatum")).AsDate();
    PeriodEndDate = company.FieldByName(QStringLiteral("EPerDatum")).AsDate();
    return period;
}

// Gives one entry per row, with duplicates and empty texts kept. The table is left open with its
// cursor at the end, so callers must not rely on the current row afterwards.
QStringList columnValues(TDataSet& table, const QString& field)
{
    QStringList names;
    const bool wasOpen = table.Active();
    if (!wasOpen)
        table.Open();
    table.DisableControls();
    try {
        for (table.First(); !table.Eof(); table.Next())
            names << table.FieldByName(field).AsString();
    } catch (...) {
        table.EnableControls();
        throw;
    }
    table.EnableControls();
    return names;
}

QStringList payItemNames(TDataSet& payItems)
{
    return columnValues(payItems, QStringLiteral("Beskrywing"));
}

} // namespace hours
