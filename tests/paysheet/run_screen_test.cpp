#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/run_screen.h"
#include "platform/system/locale_settings.h"
#include "payroll_folder_fixture.h"

using namespace paysheet;

namespace {

class RunScreenPreparation : public PayrollFolderFixture
{
  protected:
    void addPeriod(int number, const QDate& begin, const QDate& end)
    {
        TTable t;
        open(t, "PERIODES.DB");
        t.Append();
        t.FieldByName("Periodenr").SetAsInteger(number);
        t.FieldByName("Begindatum").SetAsDate(begin);
        t.FieldByName("Einddatum").SetAsDate(end);
        t.FieldByName("Opdateer").SetAsString("NEE");
        t.Post();
    }
    void addPaysheet(int number)
    {
        TTable t;
        open(t, "BSTAAT.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(number);
        t.Post();
    }
    // "number|begin|end|Opdateer" per period.
    QStringList periods() const
    {
        TTable t;
        open(t, "PERIODES.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringList{t.FieldByName("Periodenr").AsString(),
                                t.FieldByName("Begindatum").AsDate().toString(Qt::ISODate),
                                t.FieldByName("Einddatum").AsDate().toString(Qt::ISODate),
                                t.FieldByName("Opdateer").AsString()}
                        .join('|');
        return rows;
    }
    // "period|begin|end" of the company record.
    QString company() const
    {
        TTable t;
        open(t, "FIRMA.DB");
        return QStringList{t.FieldByName("Periode").AsString(),
                           t.FieldByName("BPerDatum").AsDate().toString(Qt::ISODate),
                           t.FieldByName("EPerDatum").AsDate().toString(Qt::ISODate)}
            .join('|');
    }
    bool run(RunScreen screen)
    {
        shown = false;
        return runPayrollScreen(formdata, dialogs, screen, dir.path(), [this] {
            shown = true;
            EXPECT_TRUE(formdata.Table16.Active());
            EXPECT_TRUE(formdata.Table43.Active());
            EXPECT_EQ(formdata.Table43.DatabaseName(), dir.path()); // Kodes.db in the data folder
            EXPECT_EQ(formdata.Table12.IndexName(), "SNumeries");
        });
    }

    bool shown = false;
};

} // namespace

TEST_F(RunScreenPreparation, AFirstRunMakesPeriodOneFromTheCompanyDates)
{
    addPaysheet(1);
    EXPECT_TRUE(run(RunScreen::WageRun));
    EXPECT_TRUE(shown);
    EXPECT_EQ(periods(), QStringList{"1|2026-06-01|2026-06-30|NEE"});
    EXPECT_EQ(company(), "1|2026-06-01|2026-06-30");
    EXPECT_EQ(dialogs.texts(),
              QStringList{"The current period is: 2026/06/01 to 2026/06/30.  If this period has been completed, "
                          "please update it first. Start and End dates can be changed on the Setup page."});
    // After the screen only the queries and the company record are closed.
    EXPECT_FALSE(formdata.Tablemagt.Active());
    EXPECT_FALSE(formdata.Query2.Active());
    EXPECT_FALSE(formdata.Query4.Active());
}

TEST_F(RunScreenPreparation, StopsWithItsMessageAndClosesWhatItOpened)
{
    const struct
    {
        const char* name;
        bool eng;
        bool companyDates;
        bool paysheet;
        RunScreen screen;
        QString message;
        QStringList periodsAfter;
    } cases[] = {
        {"no company dates", true, false, true, RunScreen::WageRun, EmptyPeriodDatesEnglish, {}},
        {"no company dates, Afrikaans", false, false, true, RunScreen::ClockDownload, EmptyPeriodDatesAfrikaans, {}},
        {"empty paysheet, wage run", true, true, false, RunScreen::WageRun, NoPaysheets,
         {"1|2026-06-01|2026-06-30|NEE"}},
        {"empty paysheet, clock", false, true, false, RunScreen::ClockDownload, NoEmployees,
         {"1|2026-06-01|2026-06-30|NEE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialogs dialogs;
        MainForm()->Eng = c.eng;
        {
            TTable periods, paysheet;
            open(periods, "PERIODES.DB");
            periods.EmptyTable();
            open(paysheet, "BSTAAT.DB");
            paysheet.EmptyTable();
        }
        if (c.companyDates)
            setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
        else
            setCompany(QDate(), QDate(), 0);
        if (c.paysheet)
            addPaysheet(1);
        bool called = false;
        EXPECT_FALSE(runPayrollScreen(formdata, dialogs, c.screen, dir.path(), [&] { called = true; }));
        EXPECT_FALSE(called);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(periods(), c.periodsAfter);
        EXPECT_FALSE(formdata.Tablemagt.Active());
        EXPECT_FALSE(formdata.Table6.Active());
        EXPECT_FALSE(formdata.Table16.Active());
    }
}

TEST_F(RunScreenPreparation, TheCurrentPeriodsDatesAndTheYearEndReminders)
{
    const QString feb = FebruaryYearEnd;
    const QString mar = MarchYearEnd;
    const QString taxTables = MarchTaxTables;
    const struct
    {
        QDate begin, end;
        RunScreen screen;
        QStringList reminders; // after the current-period message
    } cases[] = {
        {{2026, 2, 1}, {2026, 2, 28}, RunScreen::WageRun, {feb}},
        {{2026, 3, 1}, {2026, 3, 31}, RunScreen::WageRun, {mar, taxTables}},
        {{2026, 1, 25}, {2026, 2, 24}, RunScreen::WageRun, {feb}},
        {{2026, 2, 25}, {2026, 3, 24}, RunScreen::WageRun, {feb}},
        {{2026, 7, 1}, {2026, 7, 31}, RunScreen::WageRun, {}},
        {{2026, 3, 1}, {2026, 3, 31}, RunScreen::ClockDownload, {}},
    };
    addPaysheet(1);
    addPeriod(1, QDate(2026, 1, 1), QDate(2026, 1, 31));
    int number = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin.toString(Qt::ISODate).toStdString());
        TestDialogs dialogs;
        addPeriod(number, c.begin, c.end);
        setCompany(QDate(2020, 1, 1), QDate(2020, 1, 31), number);
        shown = false;
        EXPECT_TRUE(runPayrollScreen(formdata, dialogs, c.screen, dir.path(), [&] { shown = true; }));
        EXPECT_TRUE(shown);
        QStringList expected;
        if (c.screen == RunScreen::WageRun)
            expected = QStringList{currentPeriodMessage(c.begin, c.end)} + c.reminders;
        EXPECT_EQ(dialogs.texts(), expected);
        EXPECT_EQ(company(), QString::number(number) + "|" + c.begin.toString(Qt::ISODate) + "|" +
                                 c.end.toString(Qt::ISODate));
        ++number;
    }
    EXPECT_EQ(periods().size(), number - 1); // no period made while periods exist
}
