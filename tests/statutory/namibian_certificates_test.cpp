/*
 * Runs the Namibian certificate process over three employees and checks the amounts it writes to
 * NamKodes.db and the certificate type it sets in AANSTEL.DB. SetUp fills the payroll tables first
 * and opens the form last; a test then queues the answer to the confirmation, runs the process and
 * reads both tables back as text. The other tests give it a tax period that is unset, before the
 * run or in the middle of it, and expect a message and unchanged tables.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "statutory/namibian_certificates.h"
#include "statutory/returns_dialog.h"
#include "platform/table/session.h"

namespace {

using namespace statutory;
using Row = PayrollBuilder::Row;

class NamibianCertificates : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        QList<Row> codes;
        for (const char* c : {"3601", "3605", "3699", "4101", "4102", "4472", "4474", "4497"})
            codes << Row{{"Grp", 1}, {"Kode", c}, {"Beskrywing", c}};
        PayrollBuilder(dir.path()).table("KODES.DB", codes, "Kodes.db");
        TTable firma;
        open(firma, "FIRMA.DB");
        firma.Edit();
        firma.FieldByName("EWspan").SetAsString("zzzz");
        firma.FieldByName("BKlok").SetAsInteger(1);
        firma.FieldByName("EKlok").SetAsInteger(9999);
        firma.Post();
        PayrollBuilder b(payroll());
        b.table("Skepper.db", {{{"FindatumEerste", QDate(2022, 3, 1)}, {"FindatumLaaste", QDate(2023, 2, 28)}}});
        // The three differ on purpose: employee 5 has no certificate type yet, employee 6 already
        // has IRP5, which the run must change, and employee 7 has the bare reason 00, which the
        // run must write out in full.
        b.table("AANSTEL.DB", {{{"Nommer", 5}, {"RedeKode", "00 - Nie van toepassing"}},
                               {{"Nommer", 6}, {"RedeKode", "00 - Nie van toepassing"}, {"Certificate", "IRP5"}},
                               {{"Nommer", 7}, {"RedeKode", "00"}}});
        b.table("BSTAAT.DB", {{{"Nommer", 5}, {"Naam", "Botha J"}, {"Werkspan", "A"}},
                              {{"Nommer", 6}, {"Naam", "Nel P"}, {"Werkspan", "A"}},
                              {{"Nommer", 7}, {"Naam", "Smit K"}, {"Werkspan", "A"}}});
        // The odd cents test the rounding: 1000.75 of income must become 1000, whole and cut off
        // rather than rounded up, while the deductions 150.004 and 80.5 must come out as 150 and
        // 80.5. Employee 6 has income without deductions, employee 7 tax without income.
        b.table("TRSAKSIE.DB", {{{"Klok", 5}, {"Rekening", 1}, {"Kode", "3601"}, {"Krediet", 1000.75}},
                                {{"Klok", 5}, {"Rekening", 2}, {"Kode", "3605"}, {"Krediet", 200}},
                                {{"Klok", 5}, {"Rekening", 11}, {"Kode", "4101"}, {"Debiet", 150.004}},
                                {{"Klok", 5}, {"Rekening", 13}, {"Kode", "4472"}, {"Debiet", 80.5}},
                                {{"Klok", 6}, {"Rekening", 1}, {"Kode", "3601"}, {"Krediet", 500}},
                                {{"Klok", 7}, {"Rekening", 11}, {"Kode", "4102"}, {"Debiet", 40}}});
        // The clerk typed employee 5's fund before the run.
        b.table("NamKodes.db", {{{"Empl", 5}, {"N4472", "Staatspensioen"}, {"R4472", "12/8/1"}, {"C3601", 1}}});
        formdata.Tablemagt.Open();
        openForShowing(formdata, own, dir.path(), payroll());
        employeesFollowPaysheet(formdata);
    }
    // The form's tables are closed before the base fixture clears up the folder they are in.
    void TearDown() override
    {
        closeForClosing(formdata, own);
        PayrollFolderFixture::TearDown();
    }
    // One line per row: the employee's number, then name=value for the chosen fields in the order
    // listed here, which the expected texts must follow. An empty field leaves nothing after the
    // equals sign.
    QStringList rows()
    {
        TTable t;
        open(t, "NamKodes.db");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList f{t.FieldByName("Empl").AsString()};
            for (const char* n : {"C3601", "C3605", "T3699", "D4472", "T4497", "D4101", "N4472", "R4472"})
                f << QString("%1=%2").arg(n, t.FieldByName(n).AsString());
            out << f.join(' ');
        }
        return out;
    }
    // Reason and certificate type per employee, joined by a bar; a type not yet set leaves the
    // text ending in the bar and a blank.
    QStringList types()
    {
        TTable t;
        open(t, "AANSTEL.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("RedeKode").AsString() + " | " + t.FieldByName("Certificate").AsString();
        return out;
    }
    DialogTables own;
};

TEST_F(NamibianCertificates, OneRowPerEmployeeTheFundNamesKept)
{
    // For employee 5 the income total is 1000 + 200 = 1200 and the deductions are 80.5 + 150 =
    // 230.5. The C3601 of 1 from SetUp is replaced, but the fund's name and number stay. Employee
    // 7's tax was posted under 4102 and lands in D4101.
    const QStringList expectedRows = {
        "5 C3601=1000 C3605=200 T3699=1200 D4472=80.5 T4497=230.5 D4101=150 N4472=Staatspensioen R4472=12/8/1",
        "6 C3601=500 C3605=0 T3699=500 D4472=0 T4497=0 D4101=0 N4472= R4472=",
        "7 C3601=0 C3605=0 T3699=0 D4472=0 T4497=40 D4101=40 N4472= R4472="};
    // The second pass starts from the rows the first one wrote, so it shows that they are
    // replaced: no employee gets a second row and no amount is added twice.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dialogs.expect(Dialogs::Kind::Confirmation, "Generate Namibia IRP5s ?", Dialogs::Answer::Yes);
        processNamibianCertificates(formdata, dialogs);
        EXPECT_EQ(rows(), expectedRows);
        // Employee 6 had nothing deducted, so the reason becomes 02 and the type IT3(a) in place
        // of IRP5. Tax alone, as for employee 7, is enough for an IRP5.
        EXPECT_EQ(types(), (QStringList{"00 - Nie van toepassing | IRP5",
                                        "02 - Vergoeding is minder as belastingdrempel | IT3(a)",
                                        "00 - Nie van toepassing | IRP5"}));
    }
    // No changes nothing.
    dialogs.expect(Dialogs::Kind::Confirmation, "Generate Namibia IRP5s ?", Dialogs::Answer::No);
    processNamibianCertificates(formdata, dialogs);
    EXPECT_EQ(rows(), expectedRows);
}

TEST_F(NamibianCertificates, AnUnsetTaxPeriodWritesNothing)
{
    formdata.Table45.Edit();
    formdata.Table45.FieldByName("FindatumEerste").SetAsDate(QDate(1999, 3, 1));
    formdata.Table45.Post();
    dialogs.expect(Dialogs::Kind::Confirmation, "Generate Namibia IRP5s ?", Dialogs::Answer::Yes);
    processNamibianCertificates(formdata, dialogs);
    EXPECT_EQ(dialogs.texts().last(),
              QString::fromUtf8("Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg."));
    // The one row is employee 5's from SetUp; the run would have added rows for 6 and 7.
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(types().first(), "00 - Nie van toepassing | ");
}

// Another clerk unsets the tax period after the run checked it: the check inside the transaction
// refuses with the same message and no row is written.
TEST_F(NamibianCertificates, ATaxPeriodUnsetMeanwhileWritesNothing)
{
    dialogs.expect(Dialogs::Kind::Confirmation, "Generate Namibia IRP5s ?", Dialogs::Answer::Yes);
    // The callback runs after the first check of the tax period has passed and before the check
    // inside the transaction, which is where another user's change can slip in.
    processNamibianCertificates(formdata, dialogs, [&] {
        // The session must exist before the table names it, and being declared first it also
        // outlives the table. A session of its own makes the change come from outside the form's
        // session.
        TSession clerk(QStringLiteral("Clerk"));
        TTable t;
        t.SetSessionName(QStringLiteral("Clerk"));
        open(t, "Skepper.db");
        t.Edit();
        // Here the last date is unset, where the test above unsets the first, so either one is
        // enough to refuse the run.
        t.FieldByName("FindatumLaaste").SetAsDate(QDate(1999, 2, 28));
        t.Post();
    });
    const QString refused = QString::fromUtf8("Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg.");
    // The text at index 0 is the confirmation, so the refusal must be the single message after it.
    EXPECT_EQ(dialogs.texts().mid(1), QStringList{refused});
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(types().first(), "00 - Nie van toepassing | ");
    // A refused run must also end its transaction, or the form's session would stay inside it.
    EXPECT_FALSE(formdata.Session1.InTransaction());
}

} // namespace
