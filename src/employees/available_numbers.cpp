#include "available_numbers.h"

#include "platform/report/report.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"

namespace employees {

std::optional<int> availableCount(const QString& text)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 1)
        return std::nullopt;
    return count;
}

void fillAvailableNumbers(TTable& employeeTable, TClientDataSet& list, int count)
{
    list.Close();
    list.FieldDefs = {{QStringLiteral("Number"), TFieldType::String}};
    list.CreateDataSet();
    // Its own cursor on the table, so that employees the form filters out (the inactive ones)
    // still hold their numbers.
    TTable keys;
    keys.SetSessionName(employeeTable.SessionName());
    keys.SetDatabaseName(employeeTable.DatabaseName());
    keys.SetTableName(employeeTable.TableName());
    keys.SetIndexName(employeeTable.IndexName());
    keys.Open();
    int found = 0;
    for (int number = 1; number <= LargestEmployeeNumber && found < count; ++number) {
        if (keys.FindKey({number}))
            continue;
        list.Append();
        list.FieldByName(QStringLiteral("Number")).SetAsString(QString::number(number));
        list.Post();
        ++found;
    }
    list.First();
}

rpt::Document availableNumbersReport(TClientDataSet& list)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = QStringLiteral("Available Employee Numbers Report");
    const double width = report.page.printableWidth();
    report.addReportTitle(12)
        .addText(QRectF(0, 0, width, 9), report.title)
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    report.addPageHeader(8)
        .addText(QRectF(0, 0, width, 7), QStringLiteral("Number"))
        .setBold()
        .setFrame(rpt::BottomSide, 2 * 25.4 / 72);
    report.addMasterData(&list, 6).addField(QRectF(0, 0.5, 40, 5), QStringLiteral("Number"));
    return report.layout();
}

} // namespace employees
