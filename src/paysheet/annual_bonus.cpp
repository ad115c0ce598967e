#include "annual_bonus.h"

#include <QHash>

#include "data/formdata.h"
#include "platform/system/locale_settings.h"
#include "platform/table/errors.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace paysheet {

namespace {

void openIn(TTable& t, const QString& folder, const QString& file)
{
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
}

QString text(TDataSet& t, const char* field) { return t.FieldByName(QLatin1String(field)).AsString(); }

} // namespace

int entryNumber(const QString& entry)
{
    return entry.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
}

BonusLists bonusLists(const QString& payrollFolder)
{
    BonusLists lists;
    {
        TTable periods;
        openIn(periods, payrollFolder, QStringLiteral("Periodes.DB"));
        for (periods.First(); !periods.Eof(); periods.Next())
            lists.periods << text(periods, "Periodenr") + QStringLiteral(" - ") +
                                 sys::formatDate(periods.FieldByName(QStringLiteral("Begindatum")).AsDate()) +
                                 QStringLiteral(" tot ") +
                                 sys::formatDate(periods.FieldByName(QStringLiteral("Einddatum")).AsDate());
    }
    {
        TTable sheets;
        openIn(sheets, payrollFolder, QStringLiteral("Bstaat.DB"));
        for (sheets.First(); !sheets.Eof(); sheets.Next())
            lists.employees << text(sheets, "Nommer") + QStringLiteral(" - ") + text(sheets, "Naam");
    }
    {
        TTable groups;
        openIn(groups, payrollFolder, QStringLiteral("Wspan.db"));
        for (groups.First(); !groups.Eof(); groups.Next())
            lists.groups << text(groups, "Werkspan");
    }
    {
        TTable items;
        openIn(items, payrollFolder, QStringLiteral("Rekening.db"));
        for (items.First(); !items.Eof(); items.Next()) {
            const int no = items.FieldByName(QStringLiteral("No")).AsInteger();
            if (no >= 1 && no <= 10)
                lists.items << QString::number(no) + QStringLiteral(" - ") + text(items, "Beskrywing");
        }
    }
    return lists;
}

int computeAnnualBonus(TFormdata& d, const BonusChoice& c)
{
    const QString folder = d.Tablemagt.DatabaseName();
    // The history summed once, per employee, instead of walked once per employee.
    QHash<int, double> quantities;
    {
        TQuery history;
        history.SetSessionName(d.Session1.SessionName());
        history.SetDatabaseName(folder);
        history.SQL = {QStringLiteral("SELECT Klok, SUM(Hoev) AS Totaal FROM {Trsaksie.DB} "
                                      "WHERE Rekening = :item AND Periode >= :first AND Periode <= :last "
                                      "GROUP BY Klok")};
        history.SetParam(QStringLiteral("item"), c.sourceItem);
        history.SetParam(QStringLiteral("first"), c.firstPeriod);
        history.SetParam(QStringLiteral("last"), c.lastPeriod);
        history.Open();
        for (history.First(); !history.Eof(); history.Next())
            quantities.insert(history.FieldByName(QStringLiteral("Klok")).AsInteger(),
                              history.FieldByName(QStringLiteral("Totaal")).AsFloat());
    }

    TTable& sheet = d.Table16;
    if (!sheet.Active())
        sheet.Open();
    if (sheet.Editing())
        sheet.Post();
    const QString hoev = QStringLiteral("Hoev%1").arg(c.targetItem);
    const QString tarief = QStringLiteral("Tarief%1").arg(c.targetItem);
    const QString typed = c.tariff.trimmed();
    const TBookmark at = sheet.GetBookmark();
    int written = 0;
    sheet.DisableControls();
    try {
        SessionTransaction tx(d.Session1);
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            const int number = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
            const QString group = text(sheet, "Werkspan");
            if (number < c.firstEmployee || number > c.lastEmployee)
                continue;
            if (QString::compare(group, c.firstGroup, Qt::CaseSensitive) < 0 ||
                QString::compare(group, c.lastGroup, Qt::CaseSensitive) > 0)
                continue;
            if (text(sheet, "Betaal") != QLatin1String("Betaal"))
                continue;
            bool ok = true;
            const double rate = typed.isEmpty() ? 0 : sys::strToFloat(typed, &ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(c.tariff));
            sheet.Edit();
            if (typed.isEmpty())
                sheet.FieldByName(tarief).Clear();
            else
                sheet.FieldByName(tarief).SetAsCurrency(rate);
            sheet.FieldByName(hoev).SetAsFloat(quantities.value(number, 0.0));
            sheet.Post();
            ++written;
        }
        tx.Commit();
    } catch (...) {
        if (sheet.Editing())
            sheet.Cancel();
        sheet.Refresh();
        sheet.EnableControls();
        throw;
    }
    if (sheet.BookmarkValid(at))
        sheet.GotoBookmark(at);
    sheet.EnableControls();
    return written;
}

} // namespace paysheet
