// The older UI19a listing: earnings and contributor amount per pay period of each employment.
#include <QDir>
#include <QImage>
#include <QPainter>

#include "platform/report/page_painter.h"
#include "platform/system/clock.h"
#include "platform/table/table.h"
#include "statutory/ui19a_earnings.h"
#include "uif_fixture.h"

using namespace statutory::ui19a;

namespace {

// The painter has to be ended before the image is saved, since it may still hold the image until
// then.
void savePage(const rpt::Document& doc, const QString& name)
{
    QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    rpt::PagePainter(doc).paint(painter, 0, 4);
    painter.end();
    QDir().mkpath(VL_ARTIFACTS);
    page.save(QDir(VL_ARTIFACTS).filePath(name));
}

} // namespace

TEST(Ui19aPeriods, TheSpanOfDatesGivesItsFirstAndLastPeriodAndDays)
{
    QTemporaryDir dir;
    // Only periods and items are supplied, because the spans are worked out from the period table
    // alone.
    UifPayroll p(dir.filePath("p"), {{}, {}, uifPeriods(), {}, uifItems()});
    const struct
    {
        // Days are counted with both ends included and do not depend on the periods: 10 February
        // to 15 April is 19 + 31 + 15 = 65, though the first period found starts later than the
        // begin date.
        QDate begin, end;
        PeriodSpan expected;
    } cases[] = {
        {QDate(2026, 2, 10), QDate(2026, 4, 15), {1, 2, 65}},  // a begin in no period
        {QDate(2026, 4, 1), QDate(2026, 7, 1), {2, 4, 92}},    // an end past the last period
        {QDate(2026, 5, 16), QDate(2026, 5, 31), {4, 4, 16}},  // exact bounds
        {QDate(2026, 5, 15), QDate(2026, 5, 16), {3, 4, 2}},
        {QDate(2026, 3, 31), QDate(2026, 5, 1), {1, 3, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin.toString(Qt::ISODate).toStdString());
        const PeriodSpan s = periodsForDates(p.fd.Table6, c.begin, c.end);
        EXPECT_EQ(s.first, c.expected.first);
        EXPECT_EQ(s.last, c.expected.last);
        EXPECT_EQ(s.days, c.expected.days);
    }
}

TEST(Ui19aAmounts, PerPayPeriodOfEachInterval)
{
    // The total is divided by the days and multiplied by the length of the interval, a month being
    // 30.5 days and a year 365: 10000 / 61 * 30.5 = 5000. The contribution is doubled as well: 100
    // / 61 * 30.5 = 50 becomes 100. An interval that is not known gives zero for both.
    const struct
    {
        const char* interval;
        double earnings, contribution;
    } cases[] = {
        {"Maandeliks", 5000, 100},      {"Weekliks", 1147.54, 22.95},   {"Twee Weekliks", 2295.08, 45.90},
        {"Drie Weekliks", 3442.62, 68.85}, {"Vier Weekliks", 4590.16, 91.80}, {"Daagliks", 163.93, 3.28},
        {"Jaarliks", 59836.07, 1196.72}, {"Kwartaalliks", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        const Amounts a = perPayPeriod(10000, 100, 61, c.interval);
        EXPECT_DOUBLE_EQ(a.earnings, c.earnings);
        EXPECT_DOUBLE_EQ(a.contribution, c.contribution);
    }
    // Zero days must give zero and not a division by zero.
    EXPECT_DOUBLE_EQ(perPayPeriod(10000, 100, 0, "Maandeliks").earnings, 0);
}

TEST(Ui19aListing, EveryEmployeeOfTheRangeWithHisSpans)
{
    // An employment without an end date runs to today, so the clock is fixed to make the 61 days
    // of employee 2 repeatable.
    sys::FixedClock clock(QDateTime(QDate(2026, 4, 30), QTime(15, 30)));
    QTemporaryDir dir;
    UifPayroll::Data d;
    d.periods = uifPeriods();
    d.items = uifItems();
    const auto employee = [](int no, const char* name, const char* group) {
        return PayrollBuilder::Row{{"Nommer", no}, {"Van & voorletters", name}, {"Werkspan", group}};
    };
    d.employees = {employee(1, "Botha J", "B"), employee(2, "Cele T", "C"), employee(3, "Out of groups", "Z"),
                   employee(4, "Out of numbers", "B")};
    // The second employment of employee 1 ends on 1 May, before it begins on 10 May.
    d.employment = {{{"Nommer", 1},
                     {"Indiensdatum", QDate(2026, 3, 1)},
                     {"Ontslagdatum", QDate(2026, 4, 30)},
                     {"RedeVirOntslag", "06 = Resigned"}},
                    {{"Nommer", 1}, {"Indiensdatum", QDate(2026, 5, 10)}, {"Ontslagdatum", QDate(2026, 5, 1)}},
                    {{"Nommer", 2}, {"Indiensdatum", QDate(2026, 3, 1)}}};
    // Employee 1: 10 000 and 100.00 of UIF over 61 days; employee 2 above the ceiling both months.
    d.history = {posted(1, 1, 1, 5000),  posted(1, 1, 12, 50),     posted(1, 2, 1, 5000), posted(1, 2, 12, 50),
                 posted(2, 1, 1, 20000), posted(2, 1, 12, 177.12), posted(2, 2, 1, 20000),
                 posted(2, 2, 12, 177.12), posted(3, 1, 1, 1000),  posted(4, 1, 1, 1000)};
    UifPayroll p(dir.filePath("p"), d);
    p.fd.Tablemagt.Edit();
    // Both ranges apply together: groups A to C leave out employee 3, who is in Z, and numbers 1
    // to 3 leave out employee 4, although his group B fits.
    p.fd.Tablemagt.FieldByName("BWspan").SetAsString("A");
    p.fd.Tablemagt.FieldByName("EWspan").SetAsString("C");
    p.fd.Tablemagt.FieldByName("BKlok").SetAsInteger(1);
    p.fd.Tablemagt.FieldByName("EKlok").SetAsInteger(3);
    p.fd.Tablemagt.FieldByName("BetaalPeriode").SetAsString("Maandeliks");
    p.fd.Tablemagt.Post();

    // Without given dates the spans come from the employment rows, one line for each usable row.
    const QList<EmployeeLines> list = listEmployees(p.fd, nullptr);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].nommer, 1);
    ASSERT_EQ(list[0].lines.size(), 1); // the span ending before it begins is skipped
    const Line& l = list[0].lines[0];
    // Amounts are text, right-aligned to twelve characters.
    EXPECT_EQ(l.earnings, "     5000.00");
    EXPECT_EQ(l.contribution, "      100.00");
    EXPECT_EQ(l.frequency, "Maandeliks");
    EXPECT_EQ(l.reason, "06 = Resigned");
    EXPECT_FALSE(l.end.isEmpty());
    ASSERT_EQ(list[1].lines.size(), 1);
    // Open to today: 61 days; each month capped at the ceiling.
    EXPECT_EQ(list[1].lines[0].earnings, "    17712.00");
    // 2 * 177.12 = 354.24 over 61 days comes to 177.12 a month, and doubled to 354.24 again.
    EXPECT_EQ(list[1].lines[0].contribution, "      354.24");
    EXPECT_TRUE(list[1].lines[0].end.isEmpty());
    // Listing moves through the employee table but has to leave it on the first employee.
    EXPECT_EQ(p.fd.Table12.FieldByName("Nommer").AsInteger(), 1);

    // The given dates instead of the history.
    const GivenSpan given{QDate(2026, 4, 1), QDate(2026, 4, 30), "Own reason"};
    const QList<EmployeeLines> byDates = listEmployees(p.fd, &given);
    ASSERT_EQ(byDates.size(), 2);
    ASSERT_EQ(byDates[0].lines.size(), 1);
    EXPECT_EQ(byDates[0].lines[0].earnings, "     5083.33"); // 5000 / 30 days x 30.5
    EXPECT_EQ(byDates[0].lines[0].reason, "Own reason");

    for (int i = 0; i < 2; ++i) {
        const rpt::Document doc = listing(list[i]);
        savePage(doc, QString("ui19a_listing_%1.png").arg(i + 1));
        ASSERT_EQ(doc.dataRows.size(), 1);
        EXPECT_EQ(doc.dataRows[0].cells[0].trimmed(), i == 0 ? "5000.00" : "17712.00");
        EXPECT_TRUE(doc.texts(0).join(' ').contains("BEGIN EN EINDDATUMS MOET KORREK WEES"));
    }
}
