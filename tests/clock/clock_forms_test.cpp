#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>

#include "clock/clock_settings.h"
#include "clock/forms/TForm5000A.h"
#include "clock/forms/TForm5000B.h"
#include "clock_fixture.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"

namespace {

class ClockForms : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        ClockPayroll::SetUp();
        PayrollBuilder(payroll())
            .table("FIRMA.DB", {{{"Periode", 1}, {"BPerDatum", QDate(2026, 5, 1)}, {"EPerDatum", QDate(2026, 5, 31)}}})
            .table("PERIODES.DB",
                   {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 7, 1)}, {"Einddatum", QDate(2026, 7, 31)}}});
    }
    // Period 1 from `begin` to `end`, and the company on `companyPeriod`.
    void setPeriod(const QDate& begin, const QDate& end, int companyPeriod = 1)
    {
        TTable& periods = formdata.Table6;
        periods.Open();
        periods.First();
        periods.Edit();
        periods.FieldByName("Begindatum").SetAsDate(begin);
        periods.FieldByName("Einddatum").SetAsDate(end);
        periods.Post();
        periods.Close();
        TTable& company = formdata.Tablemagt;
        company.Open();
        company.Edit();
        company.FieldByName("Periode").SetAsInteger(companyPeriod);
        company.Post();
        company.Close();
    }
    clocks::ClockFolders folders() const { return {programFolder(), payroll()}; }
    QString ini(const QString& folder, const QString& name, const QString& section, const QString& key) const
    {
        return TIniFile(QDir(folder).filePath(name)).ReadString(section, key, QStringLiteral("<none>"));
    }
    QString reset(const QString& section, const QString& key) const
    {
        return ini(payroll(), "RESET.INI", section, key);
    }
    // The calendar's rows as "date holiday" from the file.
    QStringList calendarRows()
    {
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName("BSUre.db");
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Date").AsDate().toString(Qt::ISODate) + (t.FieldByName("Holiday").AsBoolean() ? " H" : "");
        return rows;
    }

    TestDialogs dialogs;
};

TEST_F(ClockForms, FirstUseShowsTheDefaultsAndTheCloseWritesEveryKey)
{
    QFile verwerk(QDir(payroll()).filePath("verwerk.ini"));
    ASSERT_TRUE(verwerk.open(QIODevice::WriteOnly));
    verwerk.write("[REGISTER]\r\nUREPERDAG=8\r\n");
    verwerk.close();
    {
        TForm5000A form(formdata, dialogs, folders());
        const std::pair<QLineEdit*, const char*> edits[] = {
            {form.Edit8, "9"},   {form.Edit4, "60"},       {form.Edit5, "5"},       {form.Edit6, "45"},
            {form.Edit14, "6"},  {form.Edit16, "30"},      {form.Edit11, ""},       {form.Edit12, "-33.866"},
            {form.Edit13, "18.623"}, {form.Edit3, "1"}};
        for (const auto& [e, text] : edits)
            EXPECT_EQ(e->text(), text) << e->objectName().toStdString();
        const std::pair<QTimeEdit*, QTime> times[] = {
            {form.DateTimePicker11, {8, 0}}, {form.DateTimePicker12, {17, 0}}, {form.DateTimePicker3, {7, 0}},
            {form.DateTimePicker4, {9, 0}},  {form.DateTimePicker7, {7, 0}},   {form.DateTimePicker8, {9, 0}},
            {form.DateTimePicker5, {17, 0}}, {form.DateTimePicker6, {18, 0}},  {form.DateTimePicker9, {17, 0}},
            {form.DateTimePicker10, {18, 0}}};
        for (const auto& [t, time] : times)
            EXPECT_EQ(t->time(), time) << t->objectName().toStdString();
        EXPECT_FALSE(form.CheckBox9->isChecked());
        EXPECT_EQ(form.ComboBox3->currentIndex(), 0);
        EXPECT_EQ(form.ComboBox4->currentText(), "No");
        for (QCheckBox* b : {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4})
            EXPECT_FALSE(b->isChecked());
        form.reject();
    }
    const TIniFile resetIni(QDir(payroll()).filePath("RESET.INI"));
    EXPECT_EQ(resetIni.ReadSectionValues("RESET"), QStringList{"DEELTAL=9"});
    EXPECT_EQ(resetIni.ReadSectionValues("KLOK"),
              (QStringList{"ETETEE=60", "MINURE=5", "VOLURE=45", "DOUBLE=6", "HOLIDAY=0", "HOLIDAYACC=0",
                           "ALLOWINCE=30", "STARTINGTIME=08:00:00", "CLOSINGTIME=17:00:00", "CLOCKLUNCH=0",
                           "V_IN1=07:00:00", "V_IN2=09:00:00", "V_IN3=07:00:00", "V_IN4=09:00:00",
                           "V_UIT1=17:00:00", "V_UIT2=18:00:00", "V_UIT3=17:00:00", "V_UIT4=18:00:00"}));
    EXPECT_EQ(resetIni.ReadSectionValues("MOBILE_CLOCK"),
              (QStringList{"FILENAME=", "LATITUDE=-33.866", "LONGITUDE=18.623"}));
    const TIniFile verwerkIni(QDir(payroll()).filePath("VERWERK.INI"));
    EXPECT_EQ(verwerkIni.ReadSectionValues("BIOKLOK"), (QStringList{"STUKW1=0", "STUKW2=0", "STUKW3=0", "STUKW4=0"}));
    EXPECT_EQ(verwerkIni.ReadSectionValues("REGISTER"), QStringList{"UREPERDAG=8"});
    EXPECT_EQ(ini(programFolder(), "Klok.ini", "COUNTER", "TELLER"), "1");
}

TEST_F(ClockForms, WhatOneFormStoresTheOtherLoads)
{
    {
        TForm5000A a(formdata, dialogs, folders());
        a.Edit4->setText("45,5");
        a.DateTimePicker5->setTime({16, 30});
        a.CheckBox2->setChecked(true);
        a.Counter = 7;
        a.accept();
    }
    {
        TForm5000B b(formdata, dialogs, folders());
        EXPECT_EQ(b.Edit4->text(), "45,5");
        EXPECT_EQ(b.DateTimePicker5->time(), QTime(16, 30));
        EXPECT_TRUE(b.CheckBox2->isChecked());
        EXPECT_EQ(b.Edit3->text(), "7");
        b.Edit8->setText("8");
        b.Edit6->setText("90");
        b.reject();
    }
    // klok.ini keeps the one spelling the first close gave it.
    EXPECT_EQ(QDir(programFolder()).entryList({"*.ini"}, QDir::Files), QStringList{"Klok.ini"});
    TForm5000A a(formdata, dialogs, folders());
    EXPECT_EQ(a.Edit8->text(), "8");
    EXPECT_EQ(a.Edit6->text(), "90");
    EXPECT_EQ(a.Edit4->text(), "45,5");
    // The second form leaves the keys it has no control for alone.
    EXPECT_EQ(a.DateTimePicker9->time(), QTime(17, 0));
}

TEST_F(ClockForms, ShowingDatesTheCalendarFromTheMondayAndMakesEverySundayAHoliday)
{
    const struct
    {
        QDate start;
    } cases[] = {{QDate(2024, 1, 1)}, {QDate(2024, 1, 7)}, {QDate(2024, 1, 6)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        setPeriod(c.start, c.start.addDays(27));
        {
            TForm5000A form(formdata, dialogs, folders());
            EXPECT_EQ(form.ClockPeriodStart, c.start);
            form.show();
            EXPECT_EQ(form.PageControl1->currentIndex(), 0);
            form.reject();
        }
        const QStringList rows = calendarRows();
        ASSERT_EQ(rows.size(), 28);
        for (int i = 0; i < 28; ++i) {
            const QDate day = QDate(2024, 1, 1).addDays(i);
            // The fixture's holiday on the third Wednesday stays; every Sunday becomes one.
            const bool holiday = i == 16 || day.dayOfWeek() == Qt::Sunday;
            EXPECT_EQ(rows[i], day.toString(Qt::ISODate) + (holiday ? " H" : ""));
        }
    }
    // A Sunday the user cleared is a holiday again at the next showing.
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    formdata.TableBSUre.Locate("Day", {"1Su"});
    formdata.TableBSUre.Edit();
    formdata.TableBSUre.FieldByName("Holiday").SetAsBoolean(false);
    formdata.TableBSUre.Post();
    form.hide();
    form.show();
    ASSERT_TRUE(formdata.TableBSUre.Locate("Day", {"1Su"}));
    EXPECT_TRUE(formdata.TableBSUre.FieldByName("Holiday").AsBoolean());
    form.reject();
}

TEST_F(ClockForms, TheHolidayAccountControls)
{
    const struct
    {
        bool separate;
        int account;
        QStringList accColumns; // the "Acc" columns shown
        bool listShown;
        bool message;
    } cases[] = {{false, 5, {}, false, false},
                 {true, 0, {}, true, false},
                 {true, 1, {}, true, true},
                 {true, 2, {"Acc4"}, true, false},
                 {true, 8, {"Acc10"}, true, false}};
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const int before = dialogs.texts().size();
        form.CheckBox9->setChecked(c.separate);
        form.CheckBox9Click();
        form.ComboBox3->setCurrentIndex(c.account);
        form.ComboBox3Change();
        QStringList shown;
        bool doubleShown = false;
        for (int i = 0; i < form.DBGrid2->ColumnCount(); ++i) {
            const TColumn& col = form.DBGrid2->Columns()[i];
            if (col.Title.startsWith("Acc") && col.Visible)
                shown << col.Title;
            if (col.Title == "DoubleOT")
                doubleShown = col.Visible;
        }
        EXPECT_EQ(shown, c.accColumns);
        EXPECT_TRUE(doubleShown);
        EXPECT_EQ(!form.ComboBox3->isHidden(), c.listShown);
        EXPECT_EQ(!form.Label30->isHidden(), c.listShown);
        EXPECT_EQ(dialogs.texts().mid(before),
                  c.message ? QStringList{"There must be no Sunday hours worked when choosing account 3."}
                            : QStringList{});
    }
    form.reject();
    // The chosen account is stored with the box off.
    EXPECT_EQ(reset("KLOK", "HOLIDAYACC"), "8");
}

TEST_F(ClockForms, AMissingPeriodRowOrAnUnreadableTimeStillOpensTheForm)
{
    setPeriod(QDate(2026, 7, 1), QDate(2026, 7, 31), 2);
    TIniFile resetIni(QDir(payroll()).filePath("RESET.INI"));
    resetIni.WriteString("KLOK", "STARTINGTIME", "7 o'clock");
    resetIni.WriteString("KLOK", "V_IN1", "6:30:00");
    {
        sys::LocaleSettings locale;
        locale.longTimeFormat = "hh:mm:ss AP";
        sys::ScopedLocaleSettings scoped(locale);
        TForm5000A form(formdata, dialogs, folders());
        EXPECT_EQ(form.DateTimePicker11->time(), QTime(8, 0));
        EXPECT_EQ(form.DateTimePicker3->time(), QTime(6, 30));
        EXPECT_FALSE(form.ClockPeriodStart.isValid());
        form.reject();
        EXPECT_EQ(reset("KLOK", "V_IN1"), "06:30:00 AM");
    }
    formdata.Tablemagt.Open();
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BPerDatum").AsDate(), QDate(2026, 5, 1));
    EXPECT_EQ(formdata.Tablemagt.FieldByName("EPerDatum").AsDate(), QDate(2026, 5, 31));
}

TEST_F(ClockForms, ThePeriodRowDatesTheCompanyAndTheForm)
{
    TForm5000A form(formdata, dialogs, folders());
    EXPECT_EQ(form.ClockPeriodStart, QDate(2026, 7, 1));
    EXPECT_EQ(form.ClockPeriodEnd, QDate(2026, 7, 31));
    EXPECT_EQ(formdata.Tablemagt.FieldByName("BPerDatum").AsDate(), QDate(2026, 7, 1));
    EXPECT_EQ(formdata.Tablemagt.FieldByName("EPerDatum").AsDate(), QDate(2026, 7, 31));
    form.reject();
    for (TTable* t : {&formdata.Tableklokdetail, &formdata.TableRegister, &formdata.TableBSUre, &form.Tablekdata})
        EXPECT_FALSE(t->Active()) << t->Name.toStdString();
}

TEST_F(ClockForms, TheSecondFormShowsOneTwoThreeAndHasItsOwnRegister)
{
    TForm5000B::ClockHeader() = [] { return QStringLiteral("KLOK 5000B v2"); };
    {
        TForm5000B form(formdata, dialogs, folders());
        EXPECT_EQ(dialogs.texts(), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(form.ClockPeriodStart, QDate(2026, 7, 1));
        form.show();
        EXPECT_EQ(form.Label1->text(), "KLOK 5000B v2");
        EXPECT_EQ(form.ComboBox2->currentText(), "1");
        ASSERT_TRUE(form.Tableregister.Active());
        formdata.Table16.Locate("Nommer", {7});
        EXPECT_EQ(form.Tableregister.RecordCount(), 1);
        form.reject();
    }
    TForm5000B::ClockHeader() = nullptr;
}

TEST_F(ClockForms, TheResetCommandsOnTheForms)
{
    dialogs.expect(Dialogs::Kind::Information, "Reset the attendance register?", Dialogs::Answer::Yes);
    TForm5000A form(formdata, dialogs, folders());
    form.show();
    form.BitBtn5Click();
    formdata.Table16.First();
    int rows = 0;
    for (formdata.TableRegister.First(); !formdata.TableRegister.Eof(); formdata.TableRegister.Next())
        ++rows;
    EXPECT_EQ(rows, 31); // July
    EXPECT_TRUE(formdata.Table16.FieldByName("1M").IsNull());
    form.reject();
}

TEST_F(ClockForms, EveryPageRendered)
{
    {
        TForm5000A form(formdata, dialogs, folders());
        form.show();
        for (int i = 0; i < form.PageControl1->count(); ++i) {
            form.PageControl1->setCurrentIndex(i);
            EXPECT_FALSE(renderToPng(form, QString("TForm5000A_%1.png").arg(i)).isEmpty());
        }
        form.reject();
    }
    TForm5000B form(formdata, dialogs, folders());
    form.show();
    for (int i = 0; i < form.PageControl1->count(); ++i) {
        form.PageControl1->setCurrentIndex(i);
        EXPECT_FALSE(renderToPng(form, QString("TForm5000B_%1.png").arg(i)).isEmpty());
    }
    form.reject();
}

} // namespace
