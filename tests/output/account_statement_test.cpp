#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "data/globals.h"
#include "golden.h"
#include "ledger_fixture.h"
#include "output/account_statement.h"
#include "output/text_print.h"
#include "test_files.h"

namespace {

using namespace output;
using K = Dialogs::Kind;
using A = Dialogs::Answer;

// tests/fixtures/account_statement/<case>: "case.ini" [Case] with item (the pay item's
// description), all (yes or no), english (yes or no) and current (the paysheet's employee).
const bool statementCases = golden::registerCases("account_statement", [](const QDir& c) {
    const Sections s = readSections(golden::inputs(c).at("case.ini"));
    const auto& k = s.value("Case");
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    selectPayItem(payroll.fd, k.value("item"));
    payroll.onEmployee(k.value("current").toInt());
    return golden::Files{
        {"RSTAAT.TXT", accountStatementText(payroll.fd, k.value("all") == "yes", k.value("english") == "yes")}};
});

// What the statement did besides the dialogs, in order.
struct Recorded
{
    QStringList events;
    std::vector<rpt::Document> previews;
    AccountStatementContext context(const QString& folder, bool english)
    {
        AccountStatementContext c;
        c.payrollFolder = folder;
        c.english = english;
        c.showLedger = [this] { events << "ledger shown"; };
        c.hideLedger = [this] { events << "ledger hidden"; };
        c.closeLedger = [this] { events << "ledger closed"; };
        c.preview = [this](const rpt::Document& doc) {
            events << "preview";
            previews.push_back(doc);
        };
        c.print = [this, folder](const QString& path, const QString& port) {
            events << "print " + QDir(folder).relativeFilePath(path) + " " + port;
            return QString();
        };
        return c;
    }
};

struct FlowCase
{
    const char* name;
    const char* envelope;
    const char* chosen;
    bool english;
    // The answers in order: "c:yes"/"c:no" to the next port question, "i:yes"/"i:no" to the next
    // question for all, "print"/"cancel" to the printer dialog.
    QStringList answers;
    QStringList events;
    QStringList messages; // the messages shown, kind and text
    bool written;
    int previewRows = 0; // the balance rows and entries the preview shows
};

TEST(AccountStatement, TheFlowByTheAnswers)
{
    const QList<FlowCase> cases{
        {"no item", "A5 Teksstaat", "", true, {}, {}, {"Information: First select an account"}, false},
        {"both ports refused",
         "A5 Teksstaat",
         "Lening",
         true,
         {"c:no", "c:no"},
         {"ledger shown", "ledger hidden"},
         {"Confirmation: Print to LPT1 ?", "Confirmation: Print to LPT2 ?",
          "Error: Only LPT1 and LPT2 can be used for printing"},
         false},
        {"both ports refused in Afrikaans",
         "urb FORMAAT",
         "Lening",
         false,
         {"c:no", "c:no"},
         {"ledger shown", "ledger hidden"},
         {"Confirmation: Druk na LPT1 ?", "Confirmation: Druk na LPT2 ?",
          "Error: Daar word slegs voorsiening gemaak vir LPT1 en LPT2"},
         false},
        {"LPT2, the current one",
         "URB Formaat",
         "Lening",
         true,
         {"c:no", "c:yes", "i:no"},
         {"ledger shown", "print RSTAAT.TXT LPT2", "ledger closed"},
         {"Confirmation: Print to LPT1 ?", "Confirmation: Print to LPT2 ?", "Information: Print all ?"},
         true},
        {"LPT1, all in Afrikaans",
         "A5 Teksstaat",
         "Lening",
         false,
         {"c:yes", "i:yes"},
         {"ledger shown", "print RSTAAT.TXT LPT1", "ledger closed"},
         {"Confirmation: Druk na LPT1 ?", "Information: Druk almal ?"},
         true},
        {"report type, printer cancelled",
         "A4 Loonkoevert",
         "Lening",
         true,
         {"cancel"},
         {"ledger shown", "ledger hidden"},
         {},
         false},
        {"report type for all",
         "A4 Loonkoevert",
         "Lening",
         true,
         {"print", "i:yes"},
         {"ledger shown", "preview", "ledger closed"},
         {"Information: Druk vir almal"},
         false,
         10},
        {"report type for the current one",
         "A6 Teksstaat",
         "Lening",
         false,
         {"print", "i:no"},
         {"ledger shown", "preview", "ledger closed"},
         {"Information: Druk vir almal"},
         false,
         3},
    };
    for (const FlowCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("Plaas");
        LedgerPayroll payroll(folder, {{"Koevert", fc.envelope}});
        payroll.onEmployee(12345);
        ShownLog shown;
        for (const QString& a : fc.answers) {
            if (a == "print" || a == "cancel")
                shown.expectPrint(QString(), a == "print");
            else
                shown.expect(a.startsWith("i:") ? K::Information : K::Confirmation, QString(),
                             a.endsWith("yes") ? A::Yes : A::No);
        }
        Recorded r;
        PrinterPort.clear();
        LedgerAccountType = 0;
        printAccountStatement(payroll.fd, shown, fc.chosen, r.context(folder, fc.english));
        EXPECT_EQ(r.events, fc.events);
        EXPECT_EQ(shown.lines, fc.messages);
        EXPECT_EQ(QFile::exists(QDir(folder).filePath("RSTAAT.TXT")), fc.written);
        // For all: every balance row of the item with its entries; else 12345's three entries.
        EXPECT_EQ(r.previews.empty() ? 0 : int(r.previews[0].dataRows.size()), fc.previewRows);
        if (QString(fc.chosen).isEmpty()) {
            EXPECT_EQ(LedgerAccountType, 0);
        } else {
            EXPECT_EQ(LedgerAccountType, 12);
        }
        if (fc.written) {
            const bool all = fc.answers.last() == "i:yes";
            EXPECT_EQ(fileBytes(QDir(folder).filePath("RSTAAT.TXT")),
                      accountStatementText(payroll.fd, all, fc.english));
        }
    }
}

TEST(AccountStatement, AStatementThatCannotBeWrittenIsSaidAndTheLedgerStaysShown)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    LedgerPayroll payroll(folder);
    QDir(folder).mkdir("RSTAAT.TXT"); // a folder in the file's way
    ShownLog shown;
    shown.expect(K::Confirmation, "LPT1", A::Yes).expect(K::Information, "Print all ?", A::Yes);
    Recorded r;
    printAccountStatement(payroll.fd, shown, "Lening", r.context(folder, true));
    EXPECT_EQ(r.events, QStringList{"ledger shown"});
    ASSERT_EQ(shown.lines.size(), 3);
    EXPECT_TRUE(shown.lines[2].startsWith("Error: ")) << shown.lines[2].toStdString();
}

QList<QStringList> rows(const rpt::Document& doc)
{
    QList<QStringList> out;
    for (const rpt::DataRow& r : doc.dataRows)
        out << r.cells;
    return out;
}

TEST(AccountStatement, TheReportForAllHasEachBalanceRowWithItsEntriesAndSums)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    selectPayItem(payroll.fd, "Lening");
    const rpt::Document doc = accountDetailReport(payroll.fd);
    // A balance row's cells from left to right, the captions under it among them.
    const auto balance = [&](const char* nr, const char* name, const char* amount) {
        return QStringList{nr, "Date", name, "Reference", "Detail", "Balans :", amount, "Debit", "Credit"};
    };
    EXPECT_EQ(rows(doc),
              (QList<QStringList>{
                  balance("7", "Botha J", "350.00"),
                  {"2026/05/02", "L100", "Lening toegestaan", "400.00", "0.00"},
                  {"2026/05/31", "L101", "Paaiement Mei", "0.00", "50.00"},
                  balance("12", "Ndlovu S", "0.00"),
                  balance("12345", "Van der Merwe-Oosthuizen PJ", "1234.56"),
                  {"2026/01/15", "1234567890", "Terugbetaling vir Januari", "1500.00", "0.00"},
                  {"2026/02/28", "R2", "Paaiement vir die maand Februarie en Maart", "0.00", "200.00"},
                  {"2026/03/31", "", "", "0.00", "65.44"},
                  balance("41", "Jacobs K", "10.00"),
                  {"2026/06/01", "X", "Voorskot", "10.00", "0.00"}}));
    const QStringList page = doc.texts(0);
    EXPECT_EQ(page.mid(0, 2), (QStringList{"Report", "Period : 2026/06/01 -- 2026/06/30"}));
    EXPECT_TRUE(page.contains("Plaas Boerdery (Edms) Bpk"));
    // The sums under each balance row's entries.
    for (const char* sum : {"400.00", "50.00", "1500.00", "265.44", "10.00"})
        EXPECT_TRUE(page.contains(sum)) << sum;
}

TEST(AccountStatement, TheReportForOneEmployeeHasHisBalanceEntriesAndSums)
{
    struct Case
    {
        int nommer;
        QStringList header;
        QList<QStringList> entries;
        QStringList sums;
    };
    const QList<Case> cases{
        {12345,
         {"12345", "Van der Merwe-Oosthuizen PJ", "Balans :", "1234.56"},
         {{"2026/01/15", "1234567890", "Terugbetaling vir Januari", "1500.00", "0.00"},
          {"2026/02/28", "R2", "Paaiement vir die maand Februarie en Maart", "0.00", "200.00"},
          {"2026/03/31", "", "", "0.00", "65.44"}},
         {"1500.00", "265.44"}},
        // No balance row of the item: his own line at 0.00, nobody else's entries.
        {40, {"40", "Smit A", "Balans :", "0.00"}, {}, {"0.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nommer);
        QTemporaryDir dir;
        LedgerPayroll payroll(dir.filePath("Plaas"));
        const sys::ScopedLocaleSettings comma({QLatin1Char(','), QLatin1Char(' '), "yyyy/MM/dd"});
        selectPayItem(payroll.fd, "Lening");
        payroll.onEmployee(c.nommer);
        const rpt::Document doc = employeeAccountReport(payroll.fd);
        EXPECT_EQ(rows(doc).size(), c.entries.size());
        const QStringList page = doc.texts(0);
        const qsizetype at = page.indexOf(c.header[0]);
        ASSERT_GE(at, 0);
        EXPECT_EQ(page.mid(at, 4), c.header);
        EXPECT_EQ(page.mid(at + 4, 5), (QStringList{"Date", "Reference", "Detail", "Debit", "Credit"}));
        // The sums with a full stop whatever the user's separator.
        EXPECT_EQ(page.mid(page.size() - 3, 2), c.sums);
    }
}

} // namespace
