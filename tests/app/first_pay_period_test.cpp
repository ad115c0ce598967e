// The first hour of a new clerk, on the program's own defaults: a new payroll, three employees,
// one pay run with the published tax tables, the bank file, the close and the next period's run.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/payroll_sets.h"
#include "app/startup.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "employees/employee_wizard.h"
#include "employees/enrolment.h"
#include "output/bank_fields.h"
#include "output/cats_file.h"
#include "payrun/pay_calculation.h"
#include "payrun/paye.h"
#include "payrun/payrun_rules.h"
#include "payrun/period_close.h"
#include "payrun/posting.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "table_templates.h"
#include "test_dialogs.h"

namespace {

struct Person
{
    int nommer;
    const char* name;
    QDate born;
    const char* account;
};

// Salaried, hourly with overtime, and 67 with medical aid and the medical scheme fees credit.
const Person people[] = {{1, "Salaris A", {1985, 4, 10}, "4000000001"},
                         {2, "Uurloon B", {1990, 9, 1}, "4000000002"},
                         {3, "Ouer C", {1959, 6, 15}, "4000000003"}};

class FirstPayPeriod : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder = dir.path();
        QDir::setCurrent(dir.path());
        MainForm()->Eng = true;
        AccessLevel = 5;
        MainForm()->SetGebruiker(QStringLiteral("Klerk"));
        test_templates::copyInto(ProgramFolder); // as an earlier start of the program left them
        startup::writeTemplates(ProgramFolder, dialogs); // as every start of the program does
        startup::installRules(fd);
        SetFormdata(&fd);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        fd.closeAll();
    }

    QString payroll() const { return dir.filePath(QStringLiteral("LONE2027")); }

    void createPayroll()
    {
        payroll_sets::NewPayroll v;
        v.name = QStringLiteral("LONE2027");
        v.company = {{QStringLiteral("BetaalPeriode"), QStringLiteral("Maandeliks")},
                     {QStringLiteral("BelastingTabelle"), QStringLiteral("R.S.A.")}};
        v.periodBegin = QDate(2026, 12, 1);
        v.periodEnd = QDate(2026, 12, 31);
        v.password = v.repetition = QStringLiteral("geheim");
        v.userName = QStringLiteral("Klerk");
        dialogs.expect(Dialogs::Kind::Information, "successfully", Dialogs::Answer::Ok);
        ASSERT_TRUE(payroll_sets::createPayroll(ProgramFolder, v, dialogs, {}));
        fd.setDatabaseName(payroll());
        QDir::setCurrent(payroll());
        MainForm()->SetStelsel(v.name);
    }

    void set(TTable& t, const QList<std::pair<const char*, QVariant>>& values)
    {
        t.Edit();
        for (const auto& [field, v] : values)
            t.FieldByName(QLatin1String(field)).SetAsVariant(v);
        t.Post();
    }

    // The paysheets as the run screen leaves them for the pay run: the employee following.
    void openPaysheets()
    {
        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16, &fd.Table34, &fd.Table6})
            if (!t->Active())
                t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        AccountSetupCache.Fill(fd.Table1);
    }
    void onPaysheet(int nommer) { ASSERT_TRUE(fd.Table16.Locate(QStringLiteral("Nommer"), {nommer})); }
    double money(int nommer, const char* field)
    {
        onPaysheet(nommer);
        return fd.Table16.FieldByName(QLatin1String(field)).AsFloat();
    }

    // The pay run with UIF and PAYE; the clerk runs it with the tables of 2026, the latest the
    // library holds, when the payroll's year is not held.
    void payRun()
    {
        PayRunChoices c;
        c.uif = true;
        c.paye = true;
        try {
            RunPayCalculation(fd, c);
            ADD_FAILURE() << "the tax year 2027 was answered from another year's tables";
        } catch (const sys::SysError& e) {
            EXPECT_EQ(e.message(), "The tax tables do not hold the tax year 2027; they hold the tax years 2022 - 2026.");
        }
        c.taxYear = 2026;
        RunPayCalculation(fd, c);
    }

    QTemporaryDir dir;
    TestDialogs dialogs;
    TFormdata fd;
    TaxTablesFile library{QStringLiteral(TAXTABLES_LIBRARY)};
    ScopedTaxTables useLibrary{library};
    ProgramGlobals globals;
};

} // namespace

TEST_F(FirstPayPeriod, ANewPayrollPaysRightFromItsFirstPeriodAndTheNextStartsWithTheSalariesKept)
{
    sys::FixedClock today(QDate(2026, 12, 28));
    createPayroll();

    // What the program's defaults gave the new payroll.
    openPaysheets();
    EXPECT_EQ(qRound(fd.Tablemagt.FieldByName("Belastingjaar").AsFloat()), 2027);
    EXPECT_EQ(fd.Tablemagt.FieldByName("Afronding").AsString(), "01c");
    EXPECT_EQ(fd.Tablemagt.FieldByName("Afronding1").AsString(), "Na Bo");
    // One position and one work group, so the first employee can be added.
    for (TTable* t : {&fd.Table4, &fd.Table10}) {
        t->Open();
        EXPECT_EQ(t->RecordCount(), 1) << t->TableName().toStdString();
        t->Close();
    }
    QStringList items;
    for (fd.Table1.First(); !fd.Table1.Eof(); fd.Table1.Next())
        items << QStringLiteral("%1|%2|%3|%4")
                     .arg(fd.Table1.FieldByName("No").AsInteger())
                     .arg(fd.Table1.FieldByName("Natura").AsInteger())
                     .arg(fd.Table1.FieldByName("Vaste").AsInteger())
                     .arg(fd.Table1.FieldByName("Kode").AsString());
    EXPECT_EQ(items.mid(0, 4), QStringList({"1|1|1|3601", "2|1|0|3607", "3|1|0|3607", "4|1|0|3605"}));
    EXPECT_EQ(items.mid(10, 3), QStringList({"11|1|2|4101", "12|1|2|4141", "13|1|0|"}));
    {
        TTable kodes;
        kodes.SetDatabaseName(ProgramFolder);
        kodes.SetTableName(QStringLiteral("Kodes.db"));
        kodes.Open();
        ASSERT_TRUE(kodes.Locate(QStringLiteral("Kode"), {QStringLiteral("4141")}));
        EXPECT_EQ(kodes.FieldByName("Beskrywing").AsString(), "Employee & Employer UIF Contribution");
        EXPECT_EQ(kodes.FieldByName("Grp").AsInteger(), 7);
    }

    // The company's name and bank, as "Company Information" takes them; the medical aid item.
    fd.Tablemagt.First();
    set(fd.Tablemagt, {{"FirmaNaam", "Velder Boerdery"}, {"Banktak", "250655"}, {"Bankrek", "62000000000"}});
    ASSERT_TRUE(fd.Table1.Locate(QStringLiteral("No"), {13}));
    set(fd.Table1, {{"Beskrywing", "Mediese Fonds"}, {"Kode", "4005"}});
    AccountSetupCache.Fill(fd.Table1);

    // Three employees through the employee wizard's writer, on the payroll's one position and
    // work group, paid by bank transfer.
    employees::runEmployeeForm(fd, [&] {
        employees::Appointment a;
        a.workGroup = QStringLiteral("Algemeen");
        a.position = QStringLiteral("Algemeen");
        a.paymentMethod = output::BankTransfer;
        a.inService = QDate(2026, 12, 1);
        for (const Person& p : people)
            employees::writeSingleEmployee(fd, a, QLatin1String(p.name), p.nommer);
        for (const Person& p : people) {
            ASSERT_TRUE(fd.Table12.Locate(QStringLiteral("Nommer"), {p.nommer}));
            set(fd.Table12, {{"Geboortedatum", p.born}, {"Taknommer", "632005"}, {"Bankrekeningnr", p.account}});
        }
    });
    ASSERT_TRUE(dialogs.texts(Dialogs::Kind::Information).filter("not been set up").isEmpty());

    // The run screen: salary, hours with overtime, the medical aid and its credit.
    openPaysheets();
    onPaysheet(1);
    set(fd.Table16, {{"Hoev1", 1}, {"Tarief1", 25000}});
    onPaysheet(2);
    set(fd.Table16, {{"Hoev1", 160}, {"Tarief1", 55}, {"Hoev2", 8}, {"Tarief2", 82.50}});
    onPaysheet(3);
    set(fd.Table16, {{"Hoev1", 1}, {"Tarief1", 18000}, {"Bedrag3", 1500}, {"Medcapped", 364}});
    EXPECT_EQ(fd.Table16.FieldByName("Kode13").AsString(), "4005");

    payRun();

    // Hand figures from the 2026 tables (monthly, annual x 12):
    // 1: 300 000 -> 42 678 + 26% x 62 900 = 59 032 - 17 235 = 41 797 / 12 = 3 483.08; UIF 1% of
    //    25 000 capped at 177.12; net 25 000 - 3 483.08 - 177.12 = 21 339.80.
    // 2: 8 800 + 660 = 9 460; 113 520 x 18% = 20 433.60 - 17 235 = 3 198.60 / 12 = 266.55; UIF 94.60;
    //    net 9 460 - 266.55 - 94.60 = 9 098.85.
    // 3: 216 000 x 18% = 38 880 - 17 235 - 9 444 = 12 201 / 12 = 1 016.75, less the credit 364 =
    //    652.75; UIF 177.12; net 18 000 - 652.75 - 177.12 - 1 500 = 15 670.13.
    const struct
    {
        int nommer;
        double gross, paye, uif, net;
    } expected[] = {{1, 25000, 3483.08, 177.12, 21339.80}, {2, 9460, 266.55, 94.60, 9098.85},
                    {3, 18000, 652.75, 177.12, 15670.13}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.nommer);
        EXPECT_DOUBLE_EQ(money(e.nommer, "TotVerd"), e.gross);
        EXPECT_DOUBLE_EQ(money(e.nommer, "Bedrag1"), e.paye);
        EXPECT_DOUBLE_EQ(money(e.nommer, "Bedrag2"), e.uif);
        EXPECT_DOUBLE_EQ(money(e.nommer, "Netto"), e.net);
        EXPECT_DOUBLE_EQ(money(e.nommer, "NKleing"), e.net);
    }

    // The bank file pays each employee the net pay, and the company the total.
    output::CatsBoxes boxes{QDate(2026, 12, 30), "Desember lone", "Salaris", "Lone", "Cats.txt"};
    dialogs.expect(Dialogs::Kind::Confirmation, "CATS", Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Information, "", Dialogs::Answer::Ok);
    QString total;
    ASSERT_TRUE(output::createCatsFile(fd, boxes, payroll(), dialogs, [&](int, const QString& t) { total = t; }));
    QFile cats(QDir(payroll()).filePath("Cats.txt"));
    ASSERT_TRUE(cats.open(QIODevice::ReadOnly));
    QStringList credits;
    for (const QByteArray& line : cats.readAll().split('\n'))
        if (line.startsWith("SD"))
            credits << QString::fromLatin1(line.mid(143 - 47 - 15, 15)) + QLatin1Char(' ') +
                           QString::fromLatin1(line.mid(35, 30)).trimmed();
    EXPECT_EQ(credits, QStringList({"000000002133980 Salaris A", "000000000909885 Uurloon B",
                                    "000000001567013 Ouer C"}));
    EXPECT_EQ(total, "4610878");

    // The close, once the period's end has passed; period 2 keeps the salaries and tariffs.
    sys::FixedClock afterTheEnd(QDate(2027, 1, 4));
    payrun::PeriodCloseSteps steps;
    steps.post = [&] {
        dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
        payrun::postPeriod(fd, dialogs);
    };
    steps.warn = [](const std::function<void()>& proceed) { proceed(); };
    ASSERT_TRUE(payrun::closePeriod(fd, dialogs, false, steps));
    // The posted history carries the source codes the certificates read.
    {
        TTable history;
        history.SetDatabaseName(payroll());
        history.SetTableName(QStringLiteral("TRSAKSIE.DB"));
        history.Open();
        QStringList codes;
        for (history.First(); !history.Eof(); history.Next())
            if (history.FieldByName("Klok").AsInteger() == 2)
                codes << history.FieldByName("Rekening").AsString() + ":" + history.FieldByName("Kode").AsString();
        EXPECT_TRUE(codes.contains("1:3601")) << codes.join(' ').toStdString();
        EXPECT_TRUE(codes.contains("2:3607")) << codes.join(' ').toStdString();
        EXPECT_TRUE(codes.contains("12:4141")) << codes.join(' ').toStdString();
    }
    openPaysheets();
    fd.Table16.Refresh();
    EXPECT_EQ(qRound(money(1, "Tarief1")), 25000);
    EXPECT_DOUBLE_EQ(money(2, "Hoev1"), 160);
    EXPECT_DOUBLE_EQ(money(2, "Hoev2"), 0) << "the overtime is typed anew";
    EXPECT_DOUBLE_EQ(money(3, "Bedrag3"), 0);
    onPaysheet(3);
    set(fd.Table16, {{"Bedrag3", 1500}, {"Medcapped", 364}});
    payRun();
    EXPECT_DOUBLE_EQ(money(1, "Netto"), 21339.80);
    // 2 without overtime: 105 600 x 18% = 19 008 - 17 235 = 1 773 / 12 = 147.75; UIF 88.00.
    EXPECT_DOUBLE_EQ(money(2, "Netto"), 8564.25);
    EXPECT_DOUBLE_EQ(money(3, "Netto"), 15670.13);
}
