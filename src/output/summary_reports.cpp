/*
 * Lays out the summary per pay item as an A4 document, for the whole payroll or for one employee.
 * Both public functions hand their title, column heads and optional employee to summaryReport,
 * which builds the bands and returns the finished layout. The figures come from Table1 as it
 * stands, so the summary for the wanted span or employee has to be in that table beforehand. The
 * span passed in is only printed; it selects no rows.
 */
#include "summary_reports.h"

#include "data/formdata.h"
#include "platform/report/report.h"
#include "platform/table/dataset.h"

namespace output {

namespace {

const QString Money = QStringLiteral("#,##0.00");

// The wording that differs between the two prints; the column positions and formats are common to
// both.
struct Heads
{
    QString number, account, debit, credit, totals;
};

QString payrollNameOf(TDataSet& payrollName)
{
    // A closed or empty table gives an empty text, so the report is still made, with that line
    // left blank. Otherwise the table is moved to its first row.
    if (!payrollName.Active() || payrollName.IsEmpty())
        return QString();
    payrollName.First();
    return payrollName.FieldByName(QStringLiteral("StelselNaam")).AsString();
}

// The title, the company, the payroll, the employee's number and name when given and the span,
// one under the other; the column heads on every page, one row per pay item and the totals.
rpt::Document summaryReport(TFormdata& d, const QString& title, TDataSet& payrollName, const PeriodSpan& span,
                            const QStringList& employee, const Heads& heads)
{
    // Only a closed table is opened, and it stays open afterwards; one already open is used as it
    // is. The casts give the initializer list a single element type.
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Table1), static_cast<TDataSet*>(&d.Tablemagt)})
        if (!t->Active())
            t->Open();
    d.Tablemagt.First();

    rpt::Report report(rpt::PageSetup::a4());
    report.title = title;
    const double width = report.page.printableWidth();

    // The extra 6 is the employee line. Without it the span text starts at 22 and ends at 27,
    // inside 30; with it the span starts at 28 and ends at 33, inside 36.
    rpt::Band& top = report.addReportTitle(employee.isEmpty() ? 30 : 36);
    top.addText(QRectF(0, 0, width, 8), title)
        .setBold()
        .setFontSize(14)
        .setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    top.addText(QRectF(width - 40, 0, 40, 5), QStringLiteral("[Date]"))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    double y = 10;
    top.addField(QRectF(0, y, width, 5), d.Tablemagt, QStringLiteral("FirmaNaam")).setBold();
    y += 6;
    top.addText(QRectF(0, y, width, 5), payrollNameOf(payrollName));
    y += 6;
    if (!employee.isEmpty()) {
        top.addText(QRectF(0, y, 20, 5), employee.value(0)).setBold();
        top.addText(QRectF(22, y, width - 22, 5), employee.value(1)).setBold();
        y += 6;
    }
    top.addText(QRectF(0, y, width, 5), spanText(span));

    // The columns start at 0, 22, 112 and 152 here, in the item band and in the summary, so a
    // change to one position or width has to be made in all three.
    rpt::Band& header = report.addPageHeader(8);
    header.addText(QRectF(0, 1, 20, 5), heads.number).setBold();
    header.addText(QRectF(22, 1, 88, 5), heads.account).setBold();
    header.addText(QRectF(112, 1, 38, 5), heads.debit).setBold().setAlignment(Qt::AlignRight | Qt::AlignTop);
    header.addText(QRectF(152, 1, 38, 5), heads.credit).setBold().setAlignment(Qt::AlignRight | Qt::AlignTop);
    header.addLine(QPointF(0, 7), QPointF(width, 7));

    // The band is bound to Table1, which is why its fields give only a field name, while the
    // company field in the title names its table.
    rpt::Band& item = report.addMasterData(&d.Table1, 6);
    item.addField(QRectF(0, 0, 20, 5), QStringLiteral("No"));
    item.addField(QRectF(22, 0, 88, 5), QStringLiteral("Beskrywing"));
    item.addField(QRectF(112, 0, 38, 5), QStringLiteral("Debiet"), Money)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    item.addField(QRectF(152, 0, 38, 5), QStringLiteral("Krediet"), Money)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);

    rpt::Band& summary = report.addSummary(10);
    summary.addLine(QPointF(112, 1), QPointF(width, 1));
    summary.addText(QRectF(22, 3, 88, 5), heads.totals).setBold();
    // The totals are expressions worked out by the report over the item rows, not stored figures.
    // Being texts, they get the money format through setDisplayFormat.
    summary.addText(QRectF(112, 3, 38, 5), QStringLiteral("[SUM(Debiet)]"))
        .setDisplayFormat(Money)
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    summary.addText(QRectF(152, 3, 38, 5), QStringLiteral("[SUM(Krediet)]"))
        .setDisplayFormat(Money)
        .setBold()
        .setAlignment(Qt::AlignRight | Qt::AlignTop);

    rpt::Band& footer = report.addPageFooter(8);
    footer.addText(QRectF(width - 40, 2, 40, 5), QStringLiteral("[Page#]"))
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    return report.layout();
}

} // namespace

rpt::Document mainSummaryReport(TFormdata& d, TDataSet& payrollName, const PeriodSpan& span)
{
    // The empty employee list selects the shorter title band without the employee line.
    return summaryReport(d, MainSummaryTitle, payrollName, span, {},
                         {QStringLiteral("Number"), QStringLiteral("Account"), QStringLiteral("Debit"),
                          QStringLiteral("Credit"), QStringLiteral("Totals :")});
}

rpt::Document employeeSummaryReport(TFormdata& d, TDataSet& payrollName, const PeriodSpan& span,
                                    const QString& number, const QString& name)
{
    // It is the length of this list that adds the employee line, so the line keeps its place even
    // when number and name are both empty.
    return summaryReport(d, EmployeeSummaryTitle, payrollName, span, {number, name},
                         {QStringLiteral("No"), QStringLiteral("Account"), QStringLiteral("Debit"),
                          QStringLiteral("Credit"), QStringLiteral("Totals:")});
}

} // namespace output
