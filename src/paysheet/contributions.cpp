#include "contributions.h"

#include <cmath>

#include "data/formdata.h"
#include "platform/report/report.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"

namespace paysheet {

namespace {

// Less than a cent either side of 0 is no amount.
double counted(double amount) { return amount > -0.01 && amount < 0.01 ? 0.0 : amount; }

QString text(TDataSet& t, const char* field) { return t.FieldByName(QLatin1String(field)).AsString(); }

struct Selection
{
    QString firstGroup, lastGroup;
    int firstEmployee = 0, lastEmployee = 0;

    bool takes(TDataSet& sheet) const
    {
        const QString group = text(sheet, "Werkspan");
        const int number = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        return QString::compare(group, firstGroup) >= 0 && QString::compare(group, lastGroup) <= 0 &&
               number >= firstEmployee && number <= lastEmployee && text(sheet, "Betaal") == QLatin1String("Betaal");
    }
};

} // namespace

Contribution currentContribution(TFormdata& d)
{
    TTable& t = d.BydraeTable;
    Contribution c;
    if (!t.Active() || t.IsEmpty())
        return c;
    c.description = text(t, "Beskrywing");
    c.employerItem = t.FieldByName(QStringLiteral("Werkgewer Rekening")).AsInteger();
    c.employeeItem = t.FieldByName(QStringLiteral("Werknemer Rekening")).AsInteger();
    return c;
}

double itemAmount(TDataSet& sheet, int item)
{
    if (item >= 1 && item <= 10)
        return sheet.FieldByName(QStringLiteral("Bedr%1").arg(item)).AsFloat();
    if (item >= 11 && item <= 20)
        return sheet.FieldByName(QStringLiteral("Bedrag%1").arg(item - 10)).AsFloat();
    return 0;
}

QString randText(double amount) { return QStringLiteral("R ") + sys::formatFloat(amount); }

rpt::Document contributionsReport(TFormdata& d, const Contribution& c)
{
    TTable& company = d.Tablemagt;
    if (!company.Active())
        company.Open();
    company.First();
    TTable& sheet = d.Table16;
    if (!sheet.Active())
        sheet.Open();
    if (sheet.Editing())
        sheet.Post();
    const Selection selection{text(company, "BWspan"), text(company, "EWspan"),
                              company.FieldByName(QStringLiteral("BKlok")).AsInteger(),
                              company.FieldByName(QStringLiteral("EKlok")).AsInteger()};

    TTable people;
    people.SetSessionName(d.Session1.SessionName());
    people.SetDatabaseName(company.DatabaseName());
    people.SetTableName(QStringLiteral("AANSTEL.DB"));
    people.Open();

    // The totals before the layout, so a band printed again on a new page counts once.
    double employerTotal = 0, employeeTotal = 0;
    int contributors = 0;
    const auto amounts = [&] {
        return std::pair{counted(itemAmount(sheet, c.employerItem)), counted(itemAmount(sheet, c.employeeItem))};
    };
    const auto printed = [&] {
        const auto [employer, employee] = amounts();
        return selection.takes(sheet) && (employer != 0 || employee != 0);
    };
    {
        const TBookmark at = sheet.GetBookmark();
        sheet.DisableControls();
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            if (!printed())
                continue;
            const auto [employer, employee] = amounts();
            employerTotal += employer;
            employeeTotal += employee;
            ++contributors;
        }
        if (sheet.BookmarkValid(at))
            sheet.GotoBookmark(at);
        sheet.EnableControls();
    }

    rpt::Report report;
    report.title = ContributionsTitle;
    rpt::Band& title = report.addReportTitle(24);
    title.addText(QRectF(0, 0, 180, 8), ContributionsTitle).setBold().setFontSize(14);
    title.addText(QRectF(0, 9, 180, 6), text(company, "FirmaNaam")).setBold();
    title.addText(QRectF(0, 16, 180, 6),
                  QStringLiteral("Period: ") + sys::formatDate(company.FieldByName(QStringLiteral("BPerDatum")).AsDate()) +
                      QStringLiteral(" to ") +
                      sys::formatDate(company.FieldByName(QStringLiteral("EPerDatum")).AsDate()));
    // The fund's name over its two columns.
    rpt::Band& header = report.addPageHeader(14);
    header.addText(QRectF(108, 1, 72, 5), c.description).setBold().setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header.addText(QRectF(0, 7, 70, 5), QStringLiteral("Number, Name")).setBold();
    header.addText(QRectF(72, 7, 34, 5), QStringLiteral("ID Number")).setBold();
    header.addText(QRectF(108, 7, 34, 5), QStringLiteral("Employer")).setBold().setAlignment(Qt::AlignRight);
    header.addText(QRectF(146, 7, 34, 5), QStringLiteral("Employee")).setBold().setAlignment(Qt::AlignRight);
    header.addLine(QPointF(0, 13), QPointF(180, 13));

    rpt::Band& row = report.addMasterData(&sheet, 6);
    row.addText(QRectF(0, 0, 14, 5), QString()).setName(QStringLiteral("Number"));
    row.addText(QRectF(15, 0, 55, 5), QString()).setName(QStringLiteral("Name"));
    row.addText(QRectF(72, 0, 34, 5), QString()).setName(QStringLiteral("IdNumber"));
    row.addText(QRectF(108, 0, 34, 5), QString()).setName(QStringLiteral("Employer")).setAlignment(Qt::AlignRight);
    row.addText(QRectF(146, 0, 34, 5), QString()).setName(QStringLiteral("Employee")).setAlignment(Qt::AlignRight);
    row.beforePrint = [&](rpt::Band& band) {
        if (!printed()) {
            band.visible = false;
            return;
        }
        const int number = sheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        const bool known = people.Locate(QStringLiteral("Nommer"), {number});
        const auto [employer, employee] = amounts();
        band.text(QStringLiteral("Number")).setText(QString::number(number));
        band.text(QStringLiteral("Name")).setText(known ? text(people, "Van & voorletters") : QString());
        band.text(QStringLiteral("IdNumber")).setText(known ? text(people, "ID nommer") : QString());
        band.text(QStringLiteral("Employer")).setText(randText(employer));
        band.text(QStringLiteral("Employee")).setText(randText(employee));
    };

    rpt::Band& summary = report.addSummary(24);
    summary.addLine(QPointF(0, 1), QPointF(180, 1));
    summary.addText(QRectF(0, 2, 100, 5), QStringLiteral(" TOTAL ")).setBold();
    summary.addText(QRectF(108, 2, 34, 5), randText(employerTotal)).setBold().setAlignment(Qt::AlignRight);
    summary.addText(QRectF(146, 2, 34, 5), randText(employeeTotal)).setBold().setAlignment(Qt::AlignRight);
    summary.addText(QRectF(0, 9, 100, 5), QStringLiteral(" TOTAL AMOUNT PAYABLE")).setBold();
    summary.addText(QRectF(146, 9, 34, 5), randText(employerTotal + employeeTotal)).setBold().setAlignment(Qt::AlignRight);
    summary.addText(QRectF(0, 16, 100, 5), QStringLiteral("NUMBER OF CONTRIBUTORS")).setBold();
    summary.addText(QRectF(146, 16, 34, 5), QString::number(contributors)).setBold().setAlignment(Qt::AlignRight);
    rpt::Band& footer = report.addPageFooter(8);
    footer.addText(QRectF(150, 2, 30, 5), QStringLiteral("[Page#]")).setAlignment(Qt::AlignRight);
    return report.layout();
}

} // namespace paysheet
