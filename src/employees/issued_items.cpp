#include "issued_items.h"

#include "data/spreadsheet_setting.h"
#include "platform/report/csv.h"
#include "platform/system/file_lookup.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace employees {

namespace {

QString flagText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Walks the paysheet rows in range, the employee record following each; the cursor is put back.
template <class Fn> void eachRowInRange(TTable& paysheets, const IssuedRange& range, Fn&& fn)
{
    const TBookmark at = paysheets.GetBookmark();
    const sys::ScopeExit back([&] {
        if (paysheets.BookmarkValid(at))
            paysheets.GotoBookmark(at);
    });
    for (paysheets.First(); !paysheets.Eof(); paysheets.Next()) {
        if (range.contains(paysheets.FieldByName(QStringLiteral("Werkspan")).AsString(),
                           paysheets.FieldByName(QStringLiteral("Nommer")).AsInteger()))
            fn();
    }
}

} // namespace

QString issuedFlagField(IssuedKind kind, int item)
{
    const int key = item == 10 ? 0 : item;
    if (kind == IssuedKind::Tools)
        return QStringLiteral("Tool%1").arg(key);
    return (item == 1 ? QStringLiteral("BKlere") : QStringLiteral("Bklere")) + QString::number(key);
}

bool IssuedRange::contains(const QString& group, int number) const
{
    return QString::compare(firstGroup, group, Qt::CaseSensitive) <= 0 &&
           QString::compare(group, lastGroup, Qt::CaseSensitive) <= 0 && firstNumber <= number &&
           number <= lastNumber;
}

IssuedRange issuedRange(TTable& company)
{
    IssuedRange r;
    r.firstGroup = company.FieldByName(QStringLiteral("BWspan")).AsString();
    r.lastGroup = company.FieldByName(QStringLiteral("EWspan")).AsString();
    r.firstNumber = company.FieldByName(QStringLiteral("BKlok")).AsInteger();
    r.lastNumber = company.FieldByName(QStringLiteral("EKlok")).AsInteger();
    return r;
}

void setIssuedFlag(TTable& paysheets, TTable& employees, IssuedKind kind, int item, bool ticked,
                   const IssuedRange& range)
{
    const QString flag = issuedFlagField(kind, item);
    SessionTransaction tx(TSession::ByName(employees.SessionName()));
    // A refused post leaves the rows before it changed.
    const sys::ScopeExit keep([&] { tx.Commit(); });
    eachRowInRange(paysheets, range, [&] {
        if (employees.IsEmpty())
            return;
        try {
            employees.Edit();
            employees.FieldByName(flag).SetAsBoolean(ticked);
            employees.Post();
        } catch (...) {
            if (employees.Editing())
                employees.Cancel();
            throw;
        }
    });
}

QString issuedFileName(IssuedKind kind)
{
    return kind == IssuedKind::Clothing ? QStringLiteral("Klerasie.csv") : QStringLiteral("Tools.csv");
}

QStringList issuedLines(TTable& paysheets, TTable& employees, IssuedKind kind,
                        const std::array<QString, 10>& names, const IssuedRange& range)
{
    const bool clothing = kind == IssuedKind::Clothing;
    QStringList header{QStringLiteral("Nommer"), QStringLiteral("Naam")};
    if (clothing)
        header << QStringLiteral("Oorpakgrootte") << QStringLiteral("Skoengrootte");
    for (const QString& name : names)
        header << name;
    QStringList lines{rpt::csvLine(header)};
    eachRowInRange(paysheets, range, [&] {
        const bool has = !employees.IsEmpty();
        auto text = [&](const char* name) {
            return has ? employees.FieldByName(QLatin1String(name)).AsString() : QString();
        };
        QStringList fields{paysheets.FieldByName(QStringLiteral("Nommer")).AsString(),
                           paysheets.FieldByName(QStringLiteral("Naam")).AsString()};
        if (clothing)
            fields << text("Oorpakgrootte") << text("Skoengrootte");
        for (int item = 1; item <= 10; ++item)
            fields << flagText(has && employees.FieldByName(issuedFlagField(kind, item)).AsBoolean());
        lines << rpt::csvLine(fields);
    });
    return lines;
}

void exportIssued(TTable& paysheets, TTable& employees, IssuedKind kind, const std::array<QString, 10>& names,
                  const IssuedRange& range, const QString& payrollFolder, const QString& dataFolder)
{
    const QString path = sys::resolveNoCase(payrollFolder, issuedFileName(kind));
    rpt::writeCsvFile(path, issuedLines(paysheets, employees, kind, names, range));
    workbook::openInSpreadsheet(path, SpreadsheetProgram(dataFolder));
}

} // namespace employees
