/*
 * Tests the building of declaration files in two formats from company, creator and employee
 * records. Golden cases take the whole route: case.json is turned into tables, the files are built
 * on disk and their bytes are handed to the golden comparison. The other tests stop earlier, at
 * the records and fault texts, and change a field or two of a valid payroll at a time. Both routes
 * open their tables through DeclarationPayroll, which also sets the global form data, so its
 * objects must not overlap in time.
 */
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "golden.h"
#include "payroll_builder.h"
#include "platform/system/ini_file.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "statutory/statutory_settings.h"
#include "statutory/uif_declaration.h"
#include "test_files.h"

namespace {

using namespace statutory::uif;

// A row of case.json: dates as "yyyy-MM-dd".
PayrollBuilder::Row rowOf(const QJsonObject& o)
{
    // JSON has no date type, so dates are recognised by their shape; text of any other shape is
    // passed on unchanged.
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    PayrollBuilder::Row r;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QVariant v = it.value().toVariant();
        if (v.typeId() == QMetaType::QString && day.match(v.toString()).hasMatch())
            r.insert(it.key(), QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")));
        else
            r.insert(it.key(), v);
    }
    return r;
}

// A payroll of the company, creator and employee records, open as the UIF page has them.
struct DeclarationPayroll
{
    DeclarationPayroll(const QString& folder, const PayrollBuilder::Row& company, const PayrollBuilder::Row& creator,
                       const QList<PayrollBuilder::Row>& employees)
    {
        PayrollBuilder(folder)
            .table("FIRMA.DB", {company})
            .table("SKEPPER.DB", {creator}, "Skepper.db")
            .table("AANSTEL.DB", employees);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        // The index is chosen before the table is opened, so that the employees are read in its
        // order from the start.
        fd.Table12.SetIndexName(QStringLiteral("SNumeries"));
        for (TTable* t : {&fd.Tablemagt, &fd.Table45, &fd.Table12})
            t->Open();
    }
    ~DeclarationPayroll()
    {
        // The tables are closed first, then the global pointer is cleared, because fd is destroyed
        // right after this body and the pointer would be left dangling.
        fd.closeAll();
        SetFormdata(nullptr);
    }
    TFormdata fd;
};

golden::Files produce(const QDir& c, DeclarationFormat format)
{
    const QJsonObject in = QJsonDocument::fromJson(fileBytes(c.filePath("case.json"))).object();
    QList<PayrollBuilder::Row> employees;
    for (const QJsonValue& e : in.value("employees").toArray())
        employees << rowOf(e.toObject());
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    DeclarationFiles built;
    {
        // The inner block ends the payroll's life, so its tables are closed before the finished
        // files are read.
        DeclarationPayroll p(folder, rowOf(in.value("company").toObject()), rowOf(in.value("creator").toObject()),
                             employees);
        built = buildDeclaration(format, p.fd, folder, in.value("suffix").toString(), in.value("month").toString(),
                                 in.value("eng").toBool());
        // Compared here because the rejection is a returned flag and is not itself among the files
        // handed back.
        EXPECT_EQ(built.rejected, in.value("rejected").toBool());
    }
    golden::Files out;
    // The declaration's own name is known only from the returned path; the fault list has a fixed
    // name and the copy has one name for each format.
    for (const QString& name : {QFileInfo(built.path).fileName(), QStringLiteral("FOUTE.TXT"), declarationCopyName(format)})
        out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
}

// The variables exist only so that the registration runs during static initialisation, before main
// starts the tests.
const bool uifCases =
    golden::registerCases("uif_declaration", [](const QDir& c) { return produce(c, DeclarationFormat::Uif); });
const bool ssCases = golden::registerCases("ss_declaration",
                                           [](const QDir& c) { return produce(c, DeclarationFormat::SocialSecurity); });

class Declarations : public ::testing::Test
{
  protected:
    // The three records form a payroll without faults, and the company totals equal the amounts of
    // the single employee. A case can therefore change one field and expect exactly one fault.
    PayrollBuilder::Row company{{"WVFNommer", "U12345678"}, {"TBBB", 1000.0}, {"TBUIF", 1000.0}, {"TUIF2", 20.0}};
    PayrollBuilder::Row creator{{"Indikator", "LIVE"}, {"Kontakpersoon", "Anna"}, {"Telefoon", "0215551234"}};
    PayrollBuilder::Row employee{{"Nommer", 1},
                                 {"Van & voorletters", "Botha J"},
                                 {"Handelsnaam", "Botha"},
                                 {"Volle voorname", "Jan"},
                                 {"ID nommer", "7503305044089"},
                                 {"Geboortedatum", QDate(1975, 3, 30)},
                                 {"Datum indiens", QDate(2020, 1, 15)},
                                 {"WVF", "Geregistreer"},
                                 {"Aktief", "Aktief"},
                                 {"Diensstatus", "01 = Aktief"},
                                 {"UIFRedekode", "00 = Bydraer"},
                                 {"BBB", 1000.0},
                                 {"BUIF", 1000.0},
                                 {"UIF2", 20.0},
                                 {"Taknommer", "632005"}};
    QTemporaryDir dir;
};

TEST_F(Declarations, WhatRejectsTheFileAndWhatOnlyWarns)
{
    struct Case
    {
        const char* what;
        const char* table; // "creator", "employee" or "" (the month)
        const char* field;
        QVariant value;
        const char* month;
        bool rejected;
        // Null means that no fault is expected. A fault can also come without rejection, which
        // makes it a mere warning, so the two are checked separately.
        const char* fault;
    };
    const QList<Case> cases = {
        {"nothing wrong", "", "", {}, "202605", false, nullptr},
        {"a missing indicator", "creator", "Indikator", "", "202605", true,
         "Verwerp agv Indikator - Verpligte veld is leeg of begin met 'n spasie//0"},
        {"a month with letters", "", "", {}, "2026-05", true,
         "Verwerp agv alfakarakters - Verwerp agv Betaalmaand - Numeriese veld maar bevat alfa karakters/"},
        {"the multi-month entry", "", "", {}, "Meer as een maand", true,
         "Verwerp agv alfakarakters - Verwerp agv Betaalmaand - Numeriese veld maar bevat alfa karakters/"},
        {"a reason code with letters", "employee", "UIFRedekode", "x1 = ?", "202605", true,
         "Verwerp agv alfakarakters - UIF Redekode - Numeriese veld maar bevat alfa karakters/Botha J"},
        {"an inactive employee without his termination", "employee", "Aktief", "Onaktief", "202605", true,
         "Verwerp agv Ontslagdatum - Verpligte veld is leeg of begin met 'n spasie/Botha J/1"},
        {"a missing contact person", "creator", "Kontakpersoon", "  ", "202605", false,
         "Kontakpersoon - Verpligte veld is leeg of begin met 'n spasie//0"},
        {"a bad branch code", "employee", "Taknommer", "63-2005", "202605", false,
         "Taknommer - Numeriese veld maar bevat alfa karakters"},
        {"a bank account too long", "employee", "Bankrekeningnr", "12345678901234567", "202605", false,
         "Bank rekeningnommer - Getal is te lank. Stel reg/Botha J"},
        {"a missing first name", "employee", "Volle voorname", "", "202605", false,
         "Eerste twee name - Verpligte veld is leeg of begin met 'n spasie/Botha J/1"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changes go into copies, so that the next case starts from the valid records again.
        PayrollBuilder::Row cr = creator, em = employee;
        // With an empty table name neither record is changed and the case differs by its month
        // alone.
        if (QLatin1String(c.table) == QLatin1String("creator"))
            cr.insert(c.field, c.value);
        else if (QLatin1String(c.table) == QLatin1String("employee"))
            em.insert(c.field, c.value);
        for (const DeclarationFormat f : {DeclarationFormat::Uif, DeclarationFormat::SocialSecurity}) {
            // The counter gives each payroll a folder of its own: ten cases in two formats make
            // twenty.
            DeclarationPayroll p(dir.filePath(QString::number(++n)), company,  cr, {em});
            const Declaration d = declarationRecords(f, p.fd.Tablemagt, p.fd.Table45, p.fd.Table12, c.month, false);
            EXPECT_EQ(d.rejected, c.rejected);
            QStringList faults = d.faults;
            // The social security file has its own field for the employee's number.
            faults.removeAll("SS Nommer Employee - Verpligte veld is leeg of begin met 'n spasie/Botha J/1");
            EXPECT_EQ(faults, c.fault ? QStringList{c.fault} : QStringList{});
            // The lines are produced even when the file is rejected, so the count is the same for
            // each case.
            EXPECT_EQ(d.lines.size(), 3);
        }
    }
}

TEST_F(Declarations, TheEnglishLinesAndTheAccountTypes)
{
    // Three fields are spoilt together to show that checking goes on after the first fault and
    // lists them in a fixed order, creator before employee.
    creator.insert("Indikator", "");
    employee.insert("Taknommer", "63 2005");
    employee.insert("Diensstatus", "aa");
    DeclarationPayroll p(dir.filePath("p"), company, creator, {employee});
    const Declaration d = declarationRecords(DeclarationFormat::Uif, p.fd.Tablemagt, p.fd.Table45, p.fd.Table12,
                                             "202605", true);
    EXPECT_TRUE(d.rejected);
    // The language flag changes the explanation but not each prefix: the first text still opens
    // with "Verwerp agv Indikator".
    EXPECT_EQ(d.faults, (QStringList{"Verwerp agv Indikator - Required field is empty or starts with a space//0",
                                     "Aborted - Diensstatus - Numeric field that has letters in it/Botha J",
                                     "Taknommer - Numeric field that has letters in it"}));
    struct Type
    {
        const char* type;
        const char* code;
    };
    // Case does not matter, and the word may start slightly inside the text: "xLopende" is found
    // at position 1, but "HomeBOND" at 4 and "123456Lopende" at 6 are not. With two words, as in
    // "Savings Current", the one at the front decides, giving 02. An unknown type gives an empty
    // code.
    for (const Type t : {Type{"Lopende", "01"}, Type{"current", "01"}, Type{"Spaar", "02"}, Type{"Savings", "02"},
                         Type{"Transmissie", "03"}, Type{"Verband", "04"}, Type{"BOND ", "04"}, Type{"Home bond", ""},
                         Type{"HomeBOND", ""}, Type{"Aandele", "06"}, Type{"Share", "06"}, Type{"Tjek", ""},
                         Type{"xLopende", "01"}, Type{"123456Lopende", ""}, Type{"Savings Current", "02"}})
        EXPECT_EQ(accountTypeCode(t.type), t.code) << t.type;
}

} // namespace
