// The leave-hours setup, the appointment-date refresh, the envelope message for all and the run
// screen's launchers.
#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include "output/forms/TBSOpsies.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/appointment_refresh.h"
#include "paysheet/envelope_message.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "paysheet/run_screen_launchers.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

class RunScreenLaunchers : public RunScreenForm
{
  protected:
    void TearDown() override
    {
        TabbedSkuldDlg = nullptr;
        screen.reset();
        ledger.reset();
        LeaveHoursSources = 0;
        RunScreenForm::TearDown();
    }
    void addEmployeeWith(int number, const QVariantMap& fields)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(number);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
    }
    void addPeriod(int number, const QDate& start)
    {
        TTable t;
        open(t, "Ontslag.db");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(number);
        t.FieldByName("Indiensdatum").SetAsDate(start);
        t.Post();
    }
    // "Nommer:field" of every employee record in number order.
    QStringList employeeColumn(const QString& field) const
    {
        TTable t;
        open(t, "AANSTEL.DB");
        t.SetIndexName("Numeries");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            const TField& f = t.FieldByName(field);
            rows << t.FieldByName("Nommer").AsString() + ":" +
                        (f.DataType() == TFieldType::Date && !f.IsNull() ? f.AsDate().toString(Qt::ISODate) : f.AsString());
        }
        return rows;
    }
    // Every row's leave hours as the screen shows them on that row, in number order: the row
    // worked out again once its employee record has followed it.
    QStringList leaveHours()
    {
        TTable& sheet = formdata.Table16;
        QStringList rows;
        const int count = sheet.RecordCount();
        sheet.First();
        for (int i = 0; i < count; ++i) {
            sheet.Refresh();
            rows << sheet.FieldByName("Nommer").AsString() + ":" + QString::number(sheet.FieldByName("LeaveHrs").AsFloat());
            sheet.Next();
        }
        sheet.First();
        return rows;
    }
    QList<bool> boxes(const TFormbstaat& s) const
    {
        QList<bool> ticked;
        for (QCheckBox* b : s.PieceWorkBoxes)
            ticked << b->isChecked();
        return ticked;
    }
    // Employee 1 with 5 piece-work hours and row 2 without an employee record.
    void twoRows()
    {
        addEmployeeWith(1, {{"Verlofbegin", 5}});
        addPaysheet(1, "A Botha", {{"UreGewerk", 40}, {"Hoev1", 30}, {"Hoev2", 4}, {"Hoev3", 2}});
        addPaysheet(2, "B Cele", {{"UreGewerk", 20}, {"Hoev1", 10}, {"Hoev2", 1}, {"Hoev3", 0}});
    }
    std::unique_ptr<TTabbedSkuldDlg> ledger;
};

// ---- The leave-hours setup

TEST_F(RunScreenLaunchers, TheSetupFileDecidesTheBoxesThePanelAndEveryRowsLeaveHours)
{
    const struct
    {
        const char* name;
        QByteArray file; // empty: no file
        QList<bool> boxes;
        unsigned sources;
        QStringList leave;
    } cases[] = {
        {"no file", {}, {false, true, false, false, false}, 0, {"1:40", "2:20"}},
        {"switch off, OT1 on", "[PieceWork]\r\n1=0\r\n3=1\r\n", {false, true, true, false, false}, 0, {"1:40", "2:20"}},
        {"piece work only", "[PieceWork]\r\n1=1\r\n2=0\r\n3=0\r\n4=0\r\n5=1\r\n", {true, false, false, false, true},
         LeaveFromPieceWork, {"1:5", "2:0"}},
        {"switch on, no source", "[PieceWork]\r\n1=1\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n",
         {true, false, false, false, false}, 0, {"1:40", "2:20"}},
    };
    twoRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QDir(payroll()).filePath("PieceWorkSetup.ini"));
        if (!c.file.isEmpty())
            putFile("PieceWorkSetup.ini", c.file);
        TFormbstaat& s = showScreen();
        EXPECT_EQ(boxes(s), c.boxes);
        EXPECT_EQ(s.PieceWorkPanel->isHidden(), !c.boxes[0]);
        EXPECT_EQ(LeaveHoursSources, c.sources);
        EXPECT_EQ(leaveHours(), c.leave);
        s.done(0);
        screen.reset();
        formdata.closeAll();
    }
}

TEST_F(RunScreenLaunchers, EachClickStoresTheSetupAndEveryRowShowsItsNewLeaveHoursAtOnce)
{
    twoRows();
    TFormbstaat& s = showScreen();
    EXPECT_EQ(s.PieceWorkBoxes[0]->text(), "Do not use the ETI Hrs Column. Leave hours are different from ETI Hrs.");
    EXPECT_EQ(s.PieceWorkBoxes[1]->text(), "Normal Hrs");
    EXPECT_EQ(s.PieceWorkBoxes[2]->text(), "OT1 Hrs");
    EXPECT_EQ(s.PieceWorkBoxes[3]->text(), "OT2 Hrs");
    EXPECT_EQ(s.PieceWorkBoxes[4]->text(), "PieceWork Hrs");
    EXPECT_EQ(s.PieceWorkBoxes[4]->objectName(), "CheckBox36");
    EXPECT_FALSE(QFile::exists(QDir(payroll()).filePath("PieceWorkSetup.ini"))) << "showing the screen writes nothing";

    s.PieceWorkBoxes[0]->click();
    EXPECT_FALSE(s.PieceWorkPanel->isHidden());
    EXPECT_EQ(payrollFile("PieceWorkSetup.ini"), "[PieceWork]\r\n1=1\r\n2=1\r\n3=0\r\n4=0\r\n5=0\r\n");
    EXPECT_EQ(leaveHours(), (QStringList{"1:30", "2:10"}));

    s.PieceWorkBoxes[4]->click();
    s.PieceWorkBoxes[3]->click();
    EXPECT_EQ(payrollFile("PieceWorkSetup.ini"), "[PieceWork]\r\n1=1\r\n2=1\r\n3=0\r\n4=1\r\n5=1\r\n");
    EXPECT_EQ(leaveHours(), (QStringList{"1:37", "2:10"}));

    s.Setup1Click();
    s.PageControl4->setCurrentWidget(s.PieceWorkBoxes[0]->parentWidget());
    QCoreApplication::processEvents();
    renderToPng(s, "run_screen_leave_setup.png");
    s.PieceWorkBoxes[0]->click();
    EXPECT_TRUE(s.PieceWorkPanel->isHidden());
    EXPECT_EQ(leaveHours(), (QStringList{"1:40", "2:20"}));
    s.PieceWorkBoxes[0]->setChecked(true); // not a click: nothing stored yet
    EXPECT_TRUE(payrollFile("PieceWorkSetup.ini").startsWith("[PieceWork]\r\n1=0\r\n"));
    EXPECT_FALSE(s.Panel1->isHidden());
    s.Button5->click();
    EXPECT_TRUE(s.Panel1->isHidden());
    EXPECT_EQ(payrollFile("PieceWorkSetup.ini"), "[PieceWork]\r\n1=1\r\n2=1\r\n3=0\r\n4=1\r\n5=1\r\n");
    EXPECT_EQ(leaveHours(), (QStringList{"1:37", "2:10"}));
}

TEST_F(RunScreenLaunchers, OT1HrsTickedStaysTickedWhenTheScreenIsOpenedAgain)
{
    twoRows();
    {
        TFormbstaat& s = showScreen();
        s.PieceWorkBoxes[0]->click();
        s.PieceWorkBoxes[2]->click();
        s.close();
        screen.reset();
        formdata.closeAll();
    }
    LeaveHoursSources = 0;
    TFormbstaat& s = showScreen();
    EXPECT_EQ(boxes(s), (QList<bool>{true, true, true, false, false}));
    EXPECT_EQ(LeaveHoursSources, unsigned(LeaveFromHoev1 | LeaveFromHoev2));
    EXPECT_EQ(leaveHours(), (QStringList{"1:34", "2:11"}));
}

// ---- "Read date " and "Set"

TEST_F(RunScreenLaunchers, ShowingTakesEachEmployeesLatestPeriodAndClearsOnlyTheXMark)
{
    addEmployeeWith(1, {{"Datum indiens", QDate(2018, 1, 1)}, {"ETI", "X"}}); // one period
    addEmployeeWith(2, {{"Datum indiens", QDate(2015, 5, 1)}, {"ETI", "Y"}}); // two
    addEmployeeWith(3, {{"Datum indiens", QDate(2010, 7, 1)}, {"ETI", "N"}}); // none
    addEmployeeWith(4, {{"Datum indiens", QDate(2011, 1, 1)}});                // two, added out of date order
    addEmployeeWith(5, {{"Datum indiens", QDate(2012, 1, 1)}, {"ETI", "X"}}); // no paysheet row
    addPeriod(2, QDate(2015, 5, 1));
    addPeriod(1, QDate(2019, 2, 1));
    addPeriod(4, QDate(2022, 1, 1));
    addPeriod(2, QDate(2021, 3, 1));
    addPeriod(4, QDate(2020, 6, 1));
    addPeriod(5, QDate(2023, 1, 1));
    for (int n = 1; n <= 4; ++n)
        addPaysheet(n, QStringLiteral("Werker %1").arg(n));

    TFormbstaat& s = showScreen();
    EXPECT_TRUE(s.Button1->isHidden());
    EXPECT_EQ(s.Button1->text(), "Read date ");
    EXPECT_TRUE(s.BitBtn22->isHidden());
    EXPECT_EQ(employeeColumn("Datum indiens"),
              (QStringList{"1:2019-02-01", "2:2021-03-01", "3:2010-07-01", "4:2020-06-01", "5:2012-01-01"}));
    EXPECT_EQ(employeeColumn("ETI"), (QStringList{"1:", "2:Y", "3:N", "4:", "5:X"}));
    EXPECT_EQ(formdata.Table12.FieldByName("Datum indiens").AsDate(), QDate(2019, 2, 1)) << "the screen shows it";
    EXPECT_EQ(paysheet::refreshAppointmentDates(formdata), 0) << "a second reading stores nothing";
}

TEST_F(RunScreenLaunchers, SetMarksTheCandidatesAndNoChangesNothing)
{
    addEmployeeWith(1, {{"Datum indiens", QDate(2014, 3, 1)}, {"ETI", "N"}});
    addEmployeeWith(2, {{"Datum indiens", QDate(2010, 3, 1)}, {"ETI", "Y"}});
    addEmployeeWith(3, {{"Datum indiens", QDate(2016, 3, 1)}, {"ETI", "Y"}}); // no paysheet row
    addPaysheet(1, "A Botha");
    addPaysheet(2, "B Cele");
    TFormbstaat& s = showScreen();
    dialogs.expect(Dialogs::Kind::Information, paysheet::EtiByAgeQuestion, Dialogs::Answer::No);
    s.BitBtn22Click();
    EXPECT_EQ(employeeColumn("ETI"), (QStringList{"1:N", "2:Y", "3:Y"}));
    dialogs.expect(Dialogs::Kind::Information, paysheet::EtiByAgeQuestion, Dialogs::Answer::Yes);
    s.BitBtn22Click();
    EXPECT_EQ(employeeColumn("ETI"), (QStringList{"1:X", "2:", "3:Y"}));
}

// ---- The envelope message for all

TEST_F(RunScreenLaunchers, TheSelectedMessageGoesOnEveryRowAndTheRowsKeepTheirCopy)
{
    addPaysheet(1, "A Botha", {{"Koevert_boodskap", "Oud"}});
    addPaysheet(2, "B Cele");
    addPaysheet(3, "C Nel", {{"Koevert_boodskap", "Ouer"}});
    TFormbstaat& s = showScreen();
    TTable& messages = formdata.Table5;
    ASSERT_TRUE(messages.Active());
    for (const char* text : {"Dankie vir die werk.", "Gelukkige verjaarsdag"}) {
        messages.Append();
        messages.FieldByName("Boodskap").SetAsString(text);
        messages.Post();
    }
    messages.First();
    messages.Next();
    s.Volgendewerker1Click();

    dialogs.expect(Dialogs::Kind::Warning, paysheet::MessageForAllQuestion, Dialogs::Answer::No);
    s.BitBtn9->click();
    EXPECT_EQ(paysheetColumn("Koevert_boodskap"), (QStringList{"1:Oud", "2:", "3:Ouer"}));
    EXPECT_TRUE(s.ProgressBar1->isHidden());

    dialogs.expect(Dialogs::Kind::Warning, paysheet::MessageForAllQuestion, Dialogs::Answer::Yes);
    s.BitBtn9->click();
    EXPECT_EQ(paysheetColumn("Koevert_boodskap"),
              (QStringList{"1:Gelukkige verjaarsdag", "2:Gelukkige verjaarsdag", "3:Gelukkige verjaarsdag"}));
    EXPECT_TRUE(s.ProgressBar1->isHidden());
    EXPECT_EQ(current(), 2) << "the screen stays on its row";

    s.Setup1Click();
    s.PageControl4->setCurrentIndex(0);
    QCoreApplication::processEvents();
    renderToPng(s, "run_screen_messages.png");
    while (!messages.IsEmpty())
        messages.Delete();
    EXPECT_EQ(paysheetColumn("Koevert_boodskap"),
              (QStringList{"1:Gelukkige verjaarsdag", "2:Gelukkige verjaarsdag", "3:Gelukkige verjaarsdag"}));

    dialogs.expect(Dialogs::Kind::Warning, paysheet::MessageForAllQuestion, Dialogs::Answer::Yes);
    s.BitBtn9->click();
    EXPECT_EQ(paysheetColumn("Koevert_boodskap"), (QStringList{"1:", "2:", "3:"})) << "an empty list gives no message";
}

// ---- The launchers

// The menu holding `action`, by its title.
QString menuOf(const TFormbstaat& s, const QAction* action)
{
    for (QMenu* m : s.MenuMenu->findChildren<QMenu*>())
        if (m->actions().contains(const_cast<QAction*>(action)))
            return m->title();
    return s.MenuMenu->actions().contains(const_cast<QAction*>(action)) ? s.MenuMenu->title() : QString();
}

TEST_F(RunScreenLaunchers, EachLauncherSetsItsSelectorOpensItsFormAndPutsTheScreenBack)
{
    addEmployeeWith(1, {{"Posbenaming", "Plukker"}, {"Geslag", "Manlik"}});
    addEmployeeWith(2, {{"Posbenaming", "Trekkerdrywer"}, {"Geslag", "Vroulik"}});
    addPaysheet(1, "A Botha");
    addPaysheet(2, "B Cele");
    ledger = std::make_unique<TTabbedSkuldDlg>();
    TabbedSkuldDlg = ledger.get();
    TFormbstaat& s = showScreen();
    TFormdata& d = formdata;
    QStringList reached;
    runScreenItems.setDialog(RunScreenDialog::EmployeeForm, [&](TFormbstaat& on) {
        EXPECT_EQ(&on, &s);
        reached << QStringLiteral("employee form %1 %2 %3")
                       .arg(EmployeeFormFromPaysheet)
                       .arg(d.Table9.Active() && d.Table10.Active())
                       .arg(d.Table12.FieldByName("Nommer").AsInteger());
        // The user gives the employee a new position title.
        d.Table12.Edit();
        d.Table12.FieldByName("Posbenaming").SetAsString("Voorman");
        d.Table12.Post();
        return true;
    });
    runScreenItems.setDialog(RunScreenDialog::WeeklyHours, [&](TFormbstaat&) {
        reached << "weekly hours";
        return true;
    });
    runScreenItems.setDialog(RunScreenDialog::AttendanceRegister, [&](TFormbstaat&) {
        reached << "attendance register";
        return true;
    });
    runScreenItems.setDialog(RunScreenDialog::AttendanceRegisterPrints, [&](TFormbstaat&) {
        reached << "register prints";
        for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16, &d.Table4})
            t->Close(); // as the printed registers leave them
        return true;
    });

    const struct
    {
        QAction* item;
        const char* menu;
        std::function<void()> before;
        QString reached;
        std::function<void()> after;
    } cases[] = {
        {s.konsolideer1, "Spesiale formules en funksies",
         [&] {
             LedgerAccountType = 12;
             whenShown<TTabbedSkuldDlg>([&](TTabbedSkuldDlg& dialog) {
                 reached << QStringLiteral("ledger %1").arg(LedgerAccountType);
                 dialog.OKBtn->click();
             });
         },
         "ledger 12", [&] { EXPECT_EQ(LedgerAccountType, 12); }},
        {s.Opsieskieseersenvoltooi1, "Verslae slegs vir huidige periode",
         [&] {
             whenShown<TBSOpsies>([&](TBSOpsies& options) {
                 reached << "print options";
                 EXPECT_FALSE(options.PaySheetTypeGroup->isHidden() && options.PeriodGroup->isHidden());
                 d.Table16.First(); // the ranges move the paysheet
                 options.AcceptButton->click();
             });
         },
         "print options",
         [&] {
             EXPECT_EQ(current(), 2) << "back on the remembered employee";
             EXPECT_FALSE(s.CDS_BSOpsies.Active());
         }},
        {s.BesigtigPersoneeller1, "Opstelling", {}, "employee form 1 1 2",
         [&] {
             EXPECT_EQ(d.Table16.FieldByName("Posnaam").AsString(), "Voorman") << "on the row at once";
             EXPECT_EQ(d.Table16.FieldByName("Geslag").AsString(), "Vroulik");
             EXPECT_EQ(paysheetColumn("Posnaam"), (QStringList{"1:Plukker", "2:Voorman"}));
             EXPECT_FALSE(d.Table9.Active());
             EXPECT_FALSE(d.Table10.Active());
         }},
        {s.Bywoning1, "Ure of Tye invoer van handstelsels", {}, "register prints",
         [&] {
             for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16, &d.Table4})
                 EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
         }},
        {s.Bywoningsure1, "Ure of Tye invoer van handstelsels", {}, "weekly hours", {}},
        {s.Bywoning21, "Ure of Tye invoer van handstelsels", {}, "attendance register", {}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr);
        SCOPED_TRACE(c.item->text().toStdString());
        EXPECT_EQ(menuOf(s, c.item), QString::fromUtf8(c.menu));
        reached.clear();
        s.Laastewerknemer1Click();
        if (c.before)
            c.before();
        c.item->trigger();
        EXPECT_EQ(reached, QStringList{c.reached});
        if (c.after)
            c.after();
    }
    EXPECT_EQ(s.BesigtigPersoneeller1->text(), QString::fromUtf8("Besigtig Personeellêer"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(RunScreenLaunchers, WithoutTheirDialogsTheLaunchersOpenNothing)
{
    addPaysheet(1, "A Botha");
    runScreenItems = RunScreenRegistry(); // no subsystem registered its forms
    TFormbstaat& s = showScreen();
    for (QAction* a : {s.konsolideer1, s.BesigtigPersoneeller1, s.Bywoning1, s.Bywoningsure1, s.Bywoning21})
        a->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(current(), 1);
}

// ---- The clocking program

class Clocking : public RunScreenLaunchers
{
  protected:
    QString log() const { return QDir(payroll()).filePath("Clocking.log"); }
    // The log once the detached program has written it, or empty after a few seconds.
    QByteArray waitForLog() const
    {
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(log()) && waited.elapsed() < 5000)
            QThread::msleep(20);
        QThread::msleep(50);
        return fileBytes(log());
    }
    // A program of that name in the payroll folder that would leave its own log.
    void plantNamesake(const QString& name) const
    {
        const QString path = QDir(payroll()).filePath(name);
        putBytes(path, "#!/bin/sh\necho namesake >> Clocking.log\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
};

TEST_F(Clocking, EveryPlaceOfTheCommandAsksFirstAndNoStartsNothing)
{
    addPaysheet(1, "A Botha");
    putFile("../Tools.ini", QByteArray("[Clocking]\r\nProgram=") + CLOCKING_PROGRAM + "\r\n");
    TFormbstaat& s = showScreen();
    EXPECT_EQ(s.SpeedButton54->text(), "Start with biometric clocking");
    EXPECT_EQ(menuOf(s, s.Opsie3), "Ure of Tye invoer van handstelsels");
    EXPECT_EQ(menuOf(s, s.BiometrieseKontant1), "Basiese loon prosedures");
    EXPECT_FALSE(s.BiometrieseKontant1->isEnabled());
    for (const auto& start : std::initializer_list<std::function<void()>>{
             [&] { s.SpeedButton54->click(); }, [&] { s.Opsie3->trigger(); }, [&] { s.SpeedButton54Click(); }}) {
        dialogs.expect(Dialogs::Kind::Information, paysheet::ClockWorkersQuestion, Dialogs::Answer::No);
        start();
    }
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(log()));
}

TEST_F(Clocking, YesStartsTheProgramOfTheSettingInThePayrollFolderNeverANamesake)
{
    addPaysheet(1, "A Botha");
    plantNamesake("QuenlaC.exe");
    plantNamesake("velder-clocking");
    putFile("../Tools.ini", QByteArray("[Clocking]\r\nProgram=") + CLOCKING_PROGRAM + "\r\n");
    TFormbstaat& s = showScreen();
    dialogs.expect(Dialogs::Kind::Information, paysheet::ClockWorkersQuestion, Dialogs::Answer::Yes);
    s.SpeedButton54->click();
    EXPECT_EQ(waitForLog(), "velder-clocking started with 0 arguments\r\n");
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
}

TEST_F(Clocking, AMissingProgramIsSaidInTheUsersLanguageAndNothingStarts)
{
    addPaysheet(1, "A Botha");
    plantNamesake("velder-clocking"); // the default name, but not beside the program
    TFormbstaat& s = showScreen();
    const QString expected = paysheet::clockingProgram(dir.path());
    EXPECT_EQ(expected, CompanionFolder() + "/velder-clocking");
    dialogs.expect(Dialogs::Kind::Information, paysheet::ClockWorkersQuestion, Dialogs::Answer::Yes);
    s.SpeedButton54->click();
    MainForm()->Eng = true;
    putFile("../Tools.ini", "[Clocking]\r\nProgram=/nowhere/velder-clocking\r\n");
    dialogs.expect(Dialogs::Kind::Information, paysheet::ClockWorkersQuestion, Dialogs::Answer::Yes);
    s.Opsie3->trigger();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
              (QStringList{paysheet::ClockingMissingAfrikaans.arg(expected),
                           paysheet::ClockingMissingEnglish.arg("/nowhere/velder-clocking")}));
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(log()));
}

} // namespace
