#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/pay_period_commands.h"
#include "qt_printers.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;

Row period(int nr, const QDate& begin, const QDate& end, const QString& opdateer = QStringLiteral("JA"))
{
    return {{"Periodenr", nr}, {"Begindatum", begin}, {"Einddatum", end}, {"Opdateer", opdateer}};
}

QString iso(const TField& f)
{
    return f.IsNull() ? QString() : f.AsDate().toString(Qt::ISODate);
}

class PayPeriodCommands : public PayrollFolderFixture
{
  protected:
    // The periods in the folder and the company's interval and current period, then both tables
    // open as the run screen has them, the periods on row `at` (0: the first row).
    void start(const QList<Row>& rows, const QString& interval, int companyPeriod, int at = 0)
    {
        formdata.closeAll();
        TTable t;
        open(t, "PERIODES.DB");
        t.EmptyTable();
        t.Close();
        PayrollBuilder(payroll()).table("PERIODES.DB", rows);
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), companyPeriod);
        TTable f;
        open(f, "FIRMA.DB");
        f.Edit();
        f.FieldByName("BetaalPeriode").SetAsString(interval);
        f.Post();
        f.Close();
        firma().Open();
        periods().Open();
        if (at) {
            ASSERT_TRUE(periods().FindKey({at}));
        }
    }
    TTable& periods() { return formdata.Table6; }
    TTable& firma() { return formdata.Tablemagt; }

    // The file's periods in key order: "nr|begin|end|Opdateer".
    QStringList stored() const
    {
        TTable t;
        open(t, "PERIODES.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringList{t.FieldByName("Periodenr").AsString(), iso(t.FieldByName("Begindatum")),
                                iso(t.FieldByName("Einddatum")), t.FieldByName("Opdateer").AsString()}
                        .join('|');
        return rows;
    }
    // The file's company record: "Periode|BPerDatum|EPerDatum".
    QString company() const
    {
        TTable t;
        open(t, "FIRMA.DB");
        return QStringList{t.FieldByName("Periode").AsString(), iso(t.FieldByName("BPerDatum")),
                           iso(t.FieldByName("EPerDatum"))}
            .join('|');
    }
    int currentPeriod() { return periods().FieldByName("Periodenr").AsInteger(); }
};

const QString juneCompany = QStringLiteral("1|2026-06-01|2026-06-30");

} // namespace

TEST_F(PayPeriodCommands, NextPeriodAsksThenFollowsTheLastPeriod)
{
    const QDate jun1(2026, 6, 1), jun7(2026, 6, 7);
    struct Case
    {
        const char* name;
        QList<Row> rows;
        const char* interval;
        bool english;
        Dialogs::Answer answer;
        int added; // the new period, made current; 0: none
        QStringList warnings;
        QStringList after;
    };
    const Case cases[] = {
        {"empty table", {}, "Weekliks", true, Dialogs::Answer::Yes, 0, {FirstLineEnglish}, {}},
        {"no interval",
         {period(1, jun1, jun7)},
         "",
         true,
         Dialogs::Answer::Yes,
         0,
         {NoIntervalEnglish},
         {"1|2026-06-01|2026-06-07|JA"}},
        {"no interval, in Afrikaans",
         {period(1, jun1, jun7)},
         "",
         false,
         Dialogs::Answer::Yes,
         0,
         {NoIntervalAfrikaans},
         {"1|2026-06-01|2026-06-07|JA"}},
        {"answered No",
         {period(1, jun1, jun7)},
         "Weekliks",
         true,
         Dialogs::Answer::No,
         0,
         {},
         {"1|2026-06-01|2026-06-07|JA"}},
        {"weekly",
         {period(1, QDate(2026, 5, 25), QDate(2026, 5, 31)), period(2, jun1, jun7)},
         "Weekliks",
         true,
         Dialogs::Answer::Yes,
         3,
         {},
         {"1|2026-05-25|2026-05-31|JA", "2|2026-06-01|2026-06-07|JA", "3|2026-06-08|2026-06-14|NEE"}},
        {"monthly, in Afrikaans",
         {period(4, QDate(2023, 1, 1), QDate(2023, 1, 31))},
         "Maandeliks",
         false,
         Dialogs::Answer::Yes,
         5,
         {},
         {"4|2023-01-01|2023-01-31|JA", "5|2023-02-01|2023-02-28|NEE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.rows, c.interval, 1);
        MainForm()->Eng = c.english;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Information, c.english ? "Add next period" : "Voeg volgende periode by",
                     c.answer);

        EXPECT_EQ(addNextPeriod(periods(), firma(), shown), c.added != 0);

        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), c.warnings);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(company(), juneCompany);
        if (c.added) {
            EXPECT_EQ(currentPeriod(), c.added);
        }
        EXPECT_FALSE(periods().ControlsDisabled());
    }
}

TEST_F(PayPeriodCommands, TodayGivesOneDateAndTheIntervalTheOther)
{
    const QDate jun10(2026, 6, 10), mar31(2026, 3, 31);
    struct Case
    {
        const char* name;
        QList<Row> rows;
        int at;
        const char* interval;
        bool endsToday;
        QDate today;
        QStringList after;
    };
    const Case cases[] = {
        {"empty table gets row 1", {}, 0, "Weekliks", false, jun10, {"1|2026-06-10|2026-06-16|NEE"}},
        {"no interval: the end the day before the begin",
         {period(1, {}, {}, "NEE")},
         1,
         "",
         false,
         jun10,
         {"1|2026-06-10|2026-06-09|NEE"}},
        {"monthly period ending on 31 March",
         {period(1, {}, {}, "NEE")},
         1,
         "Maandeliks",
         true,
         mar31,
         {"1|2026-03-01|2026-03-31|NEE"}},
        {"a posted period stays posted",
         {period(1, QDate(2026, 5, 1), QDate(2026, 5, 31)), period(2, QDate(2026, 6, 1), QDate(2026, 6, 30))},
         2,
         "Twee Weekliks",
         true,
         QDate(2026, 6, 28),
         {"1|2026-05-01|2026-05-31|JA", "2|2026-06-15|2026-06-28|JA"}},
        {"an unmarked period becomes unposted",
         {period(1, {}, {}, "")},
         1,
         "Weekliks",
         false,
         jun10,
         {"1|2026-06-10|2026-06-16|NEE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.rows, c.interval, 1, c.at);
        if (c.endsToday)
            periodEndsToday(periods(), firma(), c.today);
        else
            periodBeginsToday(periods(), firma(), c.today);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(company(), juneCompany) << "the company's copies are left";
        EXPECT_EQ(periods().State(), TDataSetState::Browse);
    }
}

TEST_F(PayPeriodCommands, PickedDatesReachTheCompanyOnlyForItsCurrentPeriod)
{
    const QList<Row> two = {period(1, QDate(2026, 5, 1), QDate(2026, 5, 31)),
                            period(2, QDate(2026, 6, 1), QDate(2026, 6, 30), "NEE")};
    struct Case
    {
        const char* name;
        QList<Row> rows;
        int at;
        int companyPeriod;
        bool end;
        QDate date;
        QStringList after;
        QString company;
    };
    const Case cases[] = {
        {"begin of the current period",
         two,
         2,
         2,
         false,
         QDate(2026, 6, 2),
         {"1|2026-05-01|2026-05-31|JA", "2|2026-06-02|2026-06-30|NEE"},
         "2|2026-06-02|2026-06-30"},
        {"end of the current period",
         two,
         2,
         2,
         true,
         QDate(2026, 6, 29),
         {"1|2026-05-01|2026-05-31|JA", "2|2026-06-01|2026-06-29|NEE"},
         "2|2026-06-01|2026-06-29"},
        {"end of another period",
         two,
         1,
         2,
         true,
         QDate(2026, 5, 30),
         {"1|2026-05-01|2026-05-30|JA", "2|2026-06-01|2026-06-30|NEE"},
         "2|2026-06-01|2026-06-30"},
        {"empty table, row 1 is the current period",
         {},
         0,
         1,
         false,
         QDate(2026, 6, 3),
         {"1|2026-06-03||NEE"},
         "1|2026-06-03|2026-06-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.rows, "Maandeliks", c.companyPeriod, c.at);
        if (c.end)
            setPeriodEnd(periods(), firma(), c.date);
        else
            setPeriodBegin(periods(), firma(), c.date);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(company(), c.company);
    }
}

TEST_F(PayPeriodCommands, TheCurrentPeriodsDatesBecomeTheCompanysOrAreRefused)
{
    const QList<Row> rows = {period(1, QDate(2026, 5, 1), QDate(2026, 5, 31)),
                             period(2, QDate(2026, 6, 8), QDate(2026, 7, 7), "NEE"),
                             period(3, QDate(2026, 7, 8), QDate(2026, 8, 7), "NEE")};
    struct Case
    {
        const char* name;
        int at; // 0: moved there by gotoCurrentPeriod
        bool warn;
        bool taken;
        QStringList messages;
        QString company;
    };
    const Case cases[] = {
        {"on the company's period", 0, true, true, {}, "2|2026-06-08|2026-07-07"},
        {"another period, warned", 3, true, false, {DatesMismatch}, "2|2026-06-01|2026-06-30"},
        {"another period, silent", 1, false, false, {}, "2|2026-06-01|2026-06-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(rows, "Maandeliks", 2, c.at);
        if (!c.at) {
            gotoCurrentPeriod(periods(), firma());
            EXPECT_EQ(currentPeriod(), 2);
        }
        TestDialogs shown;
        EXPECT_EQ(takeCurrentPeriodDates(periods(), firma(), shown, c.warn), c.taken);
        EXPECT_EQ(shown.texts(), c.messages);
        EXPECT_EQ(company(), c.company);
        EXPECT_EQ(stored(), (QStringList{"1|2026-05-01|2026-05-31|JA", "2|2026-06-08|2026-07-07|NEE",
                                         "3|2026-07-08|2026-08-07|NEE"}));
    }
}
