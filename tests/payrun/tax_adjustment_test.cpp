#include <functional>

#include <QFile>
#include <QTextStream>

#include "fake_tax_tables.h"
#include "golden.h"
#include "platform/system/locale_settings.h"
#include "tax_adjustment_fixture.h"

namespace {

using payrun::TaxAdjustmentRun;
using Row = TaxAdjustmentPayroll::Row;
using Rows = TaxAdjustmentPayroll::Rows;

// A library whose tax is 18% of the amount asked, whatever the year: the cases of tax years that
// our build of the tables does not hold, and an answer one can work out by hand.
class FlatRateTables : public TaxTablesLibrary
{
  public:
    bool load() override { return true; }
    QString errorString() const override { return {}; }
    void call(const QString&) override
    {
        QFile q(QStringLiteral("Vraag.txt"));
        const double amount = q.open(QIODevice::ReadOnly) ? q.readLine().trimmed().toDouble() : 0;
        QFile a(QStringLiteral("Antwoord.txt"));
        if (a.open(QIODevice::WriteOnly))
            a.write(QByteArray::number(amount * 0.18, 'f', 6) + "\r\n");
    }
    void release() override {}
};

// The rows of a case file: a header line of field names, then one line per row; an empty value
// is an empty field.
Rows readCsv(const QString& path)
{
    Rows rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.value(0).trimmed().split(QLatin1Char(','));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList values = lines[i].trimmed().split(QLatin1Char(','));
        Row r;
        for (qsizetype c = 0; c < header.size(); ++c)
            if (!values.value(c).isEmpty())
                r.insert(header[c], values[c]);
        rows << r;
    }
    return rows;
}

const std::map<QString, QString> caseTables = {
    {"firma.csv", "FIRMA.DB"},     {"periodes.csv", "PERIODES.DB"}, {"rekening.csv", "REKENING.DB"},
    {"aanstel.csv", "AANSTEL.DB"}, {"bstaat.csv", "BSTAAT.DB"},     {"ontslag.csv", "Ontslag.db"},
    {"trsaksie.csv", "TRSAKSIE.DB"},
};

std::map<QString, Rows> readCase(const QDir& c)
{
    std::map<QString, Rows> tables;
    for (const auto& [file, table] : caseTables)
        tables[table] = readCsv(c.filePath(file));
    for (Row& r : tables["AANSTEL.DB"])
        r["Ouderdom1"] = r.value("Ouderdom1").toDouble();
    return tables;
}

QByteArray payeCsv(const std::map<int, double>& paye)
{
    QByteArray out = "Nommer,Bedrag1\r\n";
    for (const auto& [no, amount] : paye)
        out += QByteArray::number(no) + ',' + QByteArray::number(amount, 'f', 4) + "\r\n";
    return out;
}

// A case: its tables, run.txt (the run, "current" or "history", and "flat18" for the flat-rate
// library instead of our build of the tables). It gives the report, every paysheet's PAYE line
// afterwards and the messages shown.
const bool registered = golden::registerCases("tax_adjustment", [](const QDir& c) {
    const QStringList run = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed().split(',');
    TaxAdjustmentPayroll payroll(readCase(c));
    TaxTablesFile ours(QStringLiteral(TAXTABLES_LIBRARY));
    FlatRateTables flat;
    TaxTablesLibrary& library = run.contains("flat18") ? static_cast<TaxTablesLibrary&>(flat) : ours;
    const TaxAdjustmentRun kind = run.value(0) == "history" ? TaxAdjustmentRun::HistoryOnly : TaxAdjustmentRun::CurrentPeriod;
    EXPECT_TRUE(payroll.run(kind, library));
    return golden::Files{{"Aanpassing.txt", payroll.report()},
                         {"paysheets.csv", payeCsv(payroll.paye())},
                         {"messages.txt", payroll.dialogs.texts().join('\n').toUtf8() + '\n'}};
});

// One month of each period from March 2025: periods 1 to 12, 365 days.
Rows monthlyPeriods()
{
    Rows rows;
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(2025 + (p + 1) / 12, (p + 1) % 12 + 1, 1);
        rows << Row{{"Periodenr", p}, {"Begindatum", begin}, {"Einddatum", begin.addMonths(1).addDays(-1)}};
    }
    return rows;
}

// Employees 1 and 2 earning 10,000 a month, registered, employed from 2020, with eleven months
// posted (PAYE 1,000 and a medical credit of 100 a month).
std::map<QString, Rows> twoEmployees()
{
    std::map<QString, Rows> t;
    t["FIRMA.DB"] = {Row{{"BPeriode", 1},      {"EPeriode", 12},          {"Periode", 12},
                         {"BetaalPeriode", "Maandeliks"}, {"BelastingTabelle", "R.S.A."}, {"Belastingjaar", 2026},
                         {"BWspan", "A"},      {"EWspan", "Z"},           {"BKlok", 1}, {"EKlok", 99}}};
    t["PERIODES.DB"] = monthlyPeriods();
    for (int no : {1, 2}) {
        t["AANSTEL.DB"] << Row{{"Nommer", no}, {"LBS", "Geregistreer"}, {"Ouderdom1", 40.0}};
        t["BSTAAT.DB"] << Row{{"Nommer", no},  {"Naam", QStringLiteral("Werker %1").arg(no)},
                              {"Werkspan", "Boord"}, {"Betaal", "Betaal"}, {"LBS", "Geregistreer"},
                              {"Hoev1", 1}, {"Tarief1", 10000}, {"Bedrag1", 555}};
        t["Ontslag.db"] << Row{{"Nommer", no}, {"Indiensdatum", QDate(2020, 1, 1)}};
        for (int p = 1; p <= 11; ++p) {
            t["TRSAKSIE.DB"] << Row{{"Klok", no}, {"Rekening", 1}, {"Periode", p}, {"Krediet", 10000}};
            t["TRSAKSIE.DB"] << Row{{"Klok", no}, {"Rekening", 11}, {"Periode", p}, {"Debiet", 1000}};
            t["TRSAKSIE.DB"] << Row{{"Klok", no}, {"Rekening", 23}, {"Periode", p}, {"Debiet", 100}};
        }
    }
    return t;
}

void setFirst(std::map<QString, Rows>& t, const char* table, const char* field, const QVariant& v)
{
    t[QLatin1String(table)][0][QLatin1String(field)] = v;
}

QStringList questionLines(const QByteArray& q) { return QString::fromLatin1(q).split(QStringLiteral("\r\n")); }

TEST(TaxAdjustment, TheQuestionAsksTheSpanAmountAsOneOfTheNewAnnualEquivalentAndKeepsTheAnswerUnrounded)
{
    struct Case
    {
        const char* what;
        QDate appointed;
        QDate dismissed;
        const char* periodsLine; // line 3, or none when no question is asked
        double paye;             // Bedrag1 for an answer of 1234.5678
    };
    const Case cases[] = {
        {"employed throughout", QDate(2020, 1, 1), QDate(), "1", 1234.5678 - 11000 - 1100},
        // 1 September 2025 to 28 February 2026: 181 of 365 days, 5.951 periods.
        {"a late start still open", QDate(2025, 9, 1), QDate(), "2.01657458563536", 1234.5678 - 11000 - 1100},
        {"dismissed before the span", QDate(2020, 1, 1), QDate(2024, 12, 31), nullptr, -11000 - 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tables = twoEmployees();
        tables["Ontslag.db"][0] = Row{{"Nommer", 1}, {"Indiensdatum", c.appointed}};
        if (c.dismissed.isValid())
            tables["Ontslag.db"][0]["Ontslagdatum"] = c.dismissed;
        TaxAdjustmentPayroll payroll(tables);
        FakeTaxTables library;
        library.answer = QByteArray("1234.5678");
        EXPECT_TRUE(payroll.run(TaxAdjustmentRun::CurrentPeriod, library));
        EXPECT_EQ(payroll.dialogs.texts().last(), "Done");
        ASSERT_EQ(library.questions.size(), c.periodsLine ? 2 : 1);
        EXPECT_EQ(library.loaded, 1);
        EXPECT_EQ(library.released, 1);
        if (c.periodsLine) {
            EXPECT_EQ(questionLines(library.questions[0]).mid(0, 4),
                      (QStringList{"120000", "40", c.periodsLine, "2026"}));
        }
        EXPECT_EQ(library.calls.value(0), "BelastRSA");
        EXPECT_DOUBLE_EQ(payroll.paye()[1], c.paye);
    }
}

TEST(TaxAdjustment, AFalseAnswerKeepsThePaysheetsReachedAndTheReportOfThem)
{
    auto tables = twoEmployees();
    // Employee 1 is asked nothing (no day worked), employee 2's question finds no answer.
    tables["Ontslag.db"][0]["Ontslagdatum"] = QDate(2024, 12, 31);
    TaxAdjustmentPayroll payroll(tables);
    FakeTaxTables library;
    library.answer.reset();
    EXPECT_TRUE(payroll.run(TaxAdjustmentRun::CurrentPeriod, library));
    const QStringList errors = payroll.dialogs.texts(Dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Antwoord.txt")) << errors[0].toStdString();
    EXPECT_FALSE(payroll.dialogs.texts().contains("Done"));
    EXPECT_DOUBLE_EQ(payroll.paye()[1], -12100);
    EXPECT_DOUBLE_EQ(payroll.paye()[2], 555);
    const QStringList lines = payroll.reportLines();
    EXPECT_TRUE(lines.contains("2 / Werker 2"));
    EXPECT_TRUE(lines.last().startsWith("Nuwe jaar ekwivalent")) << lines.last().toStdString();
    EXPECT_EQ(library.released, 1);
}

TEST(TaxAdjustment, ARefusedRunChangesNoPaysheetAndReportsOnlyItsFirstLine)
{
    struct Case
    {
        const char* what;
        std::function<void(std::map<QString, Rows>&, FakeTaxTables&)> arrange;
        QString message;
    };
    const Case cases[] = {
        {"the library cannot be loaded", [](auto&, FakeTaxTables& l) { l.loadable = false; },
         "Die belastingtabelle kon nie gelaai word nie (/opt/lone/libtaxtables.so not found). Geen belasting "
         "aanpassing is gedoen nie."},
        {"the end period has no row", [](auto& t, FakeTaxTables&) { setFirst(t, "FIRMA.DB", "EPeriode", 13); },
         "Die periodes 1 tot 13 gee geen tydperk van dae nie: 'n periode ontbreek in die lys van periodes, of die "
         "tydperk eindig voor dit begin. Geen belasting aanpassing is gedoen nie."},
        {"the span ends before it begins",
         [](auto& t, FakeTaxTables&) {
             setFirst(t, "FIRMA.DB", "BPeriode", 6);
             setFirst(t, "FIRMA.DB", "EPeriode", 5);
         },
         "Die periodes 6 tot 5 gee geen tydperk van dae nie"},
        {"no appointment date", [](auto& t, FakeTaxTables&) { t["Ontslag.db"][1].remove("Indiensdatum"); },
         "Werknemer 2 het nie 'n datum van indiensneming nie."},
        {"no employment period", [](auto& t, FakeTaxTables&) { t["Ontslag.db"].removeAt(1); },
         "Werknemer 2 het nie 'n datum van indiensneming nie."},
        {"a dismissal before the appointment",
         [](auto& t, FakeTaxTables&) {
             t["Ontslag.db"][1] = Row{{"Nommer", 2}, {"Indiensdatum", QDate(2025, 8, 1)}, {"Ontslagdatum", QDate(2025, 5, 1)}};
         },
         "Nommer 2 employment/dismissal dates are incorrect. Please fix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tables = twoEmployees();
        FakeTaxTables library;
        c.arrange(tables, library);
        TaxAdjustmentPayroll payroll(tables);
        EXPECT_TRUE(payroll.run(TaxAdjustmentRun::CurrentPeriod, library));
        const QStringList errors = payroll.dialogs.texts(Dialogs::Kind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(c.message)) << errors[0].toStdString();
        EXPECT_FALSE(payroll.dialogs.texts().contains("Done"));
        EXPECT_TRUE(library.questions.isEmpty());
        EXPECT_EQ(payroll.paye(), (std::map<int, double>{{1, 555}, {2, 555}}));
        EXPECT_EQ(payroll.report(), QByteArray(118, '*') + "\r\n");
    }
}

TEST(TaxAdjustment, TheNewPayeLineIsInTheUsersNumberFormatTheRestOfTheReportWithAPoint)
{
    auto tables = twoEmployees();
    tables["BSTAAT.DB"].removeLast();
    TaxAdjustmentPayroll payroll(tables);
    sys::LocaleSettings comma;
    comma.decimalSeparator = QLatin1Char(',');
    comma.thousandSeparator = QLatin1Char(' ');
    const sys::ScopedLocaleSettings withComma(comma);
    FakeTaxTables library;
    library.answer = QByteArray("13456,786");
    payroll.run(TaxAdjustmentRun::CurrentPeriod, library);
    const QStringList lines = payroll.reportLines();
    EXPECT_EQ(lines.last(), "Medical Tax Credits previous periods =      1100.00 Med Tax Credit this Period =         "
                            "0.00 Belasting nou te betaal = 1356,79");
    EXPECT_DOUBLE_EQ(payroll.paye()[1], 13456.786 - 11000 - 1100);
    EXPECT_EQ(questionLines(library.questions.value(0)).mid(0, 4), (QStringList{"120000", "40", "1", "2026"}));
}

TEST(TaxAdjustment, TheLibraryMessageInEnglish)
{
    TaxAdjustmentPayroll payroll(twoEmployees());
    MainForm()->Eng = true;
    FakeTaxTables library;
    library.loadable = false;
    payroll.run(TaxAdjustmentRun::CurrentPeriod, library);
    MainForm()->Eng = false;
    EXPECT_EQ(payroll.dialogs.texts(Dialogs::Kind::Error),
              QStringList{"The tax tables could not be loaded (/opt/lone/libtaxtables.so not found). No tax "
                          "adjustment was made."});
}

TEST(TaxAdjustment, TheCurrentPeriodRunEndsOnTheCurrentPeriodTheHistoryRunOnTheLast)
{
    for (const auto run : {TaxAdjustmentRun::CurrentPeriod, TaxAdjustmentRun::HistoryOnly}) {
        auto tables = twoEmployees();
        setFirst(tables, "FIRMA.DB", "Periode", 1);
        TaxAdjustmentPayroll payroll(tables);
        FakeTaxTables library;
        payroll.run(run, library);
        EXPECT_EQ(payroll.fd.Table6.FieldByName("Periodenr").AsInteger(),
                  run == TaxAdjustmentRun::CurrentPeriod ? 1 : 12);
        EXPECT_EQ(payroll.fd.Tablemagt.FieldByName("Periode").AsInteger(), 1);
    }
}

TEST(TaxAdjustment, NoAnswersNothingAndTheCompanyRecordInEditIsStored)
{
    TaxAdjustmentPayroll payroll(twoEmployees());
    payroll.dialogs.expect(Dialogs::Kind::Confirmation, "Doen belasting aanpassing ?", Dialogs::Answer::No);
    FakeTaxTables library;
    EXPECT_FALSE(payrun::runTaxAdjustment(payroll.fd, payroll.dialogs, library, TaxAdjustmentRun::CurrentPeriod));
    EXPECT_FALSE(QFile::exists(QDir(payroll.folder).filePath("Aanpassing.txt")));
    EXPECT_TRUE(library.calls.isEmpty());

    payroll.fd.Tablemagt.Edit();
    payroll.fd.Tablemagt.FieldByName("BetaalPeriode").SetAsString("Jaarliks");
    payroll.run(TaxAdjustmentRun::HistoryOnly, library);
    EXPECT_FALSE(payroll.fd.Tablemagt.Editing());
    // One period a year worked twelve times over.
    EXPECT_EQ(questionLines(library.questions.value(0)).value(2), "0.0833333333333333");
    EXPECT_TRUE(payroll.reportLines().filter(" Jaarekw = 1.00Tabelle =R.S.A.").size() == 2);
}

} // namespace
