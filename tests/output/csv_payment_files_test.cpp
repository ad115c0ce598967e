#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/csv_payment_files.h"
#include "platform/system/locale_settings.h"
#include "test_files.h"

namespace {

using namespace output;

// A payroll of the paysheets of "paysheets.csv": a header of field names and one line per row,
// ";" between the fields. Nommer, Betaalmetode, Betaal and NKleing are the paysheet's, every
// other field the employee's (Van & voorletters also the paysheet's Naam; Geboortedatum as
// yyyy-mm-dd).
class CsvPayroll
{
  public:
    CsvPayroll(const QString& folder, const QMap<QString, QString>& company, const QByteArray& csv)
    {
        QStringList lines = QString::fromUtf8(csv).split('\n');
        const QStringList names = lines.takeFirst().trimmed().split(';');
        QList<PayrollBuilder::Row> employees, paysheets;
        for (QString line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QStringList values = line.split(';');
            PayrollBuilder::Row employee, sheet;
            for (qsizetype i = 0; i < names.size(); ++i) {
                const QString& name = names[i];
                const QString v = values.value(i);
                if (name == "Nommer") {
                    employee[name] = v.toInt();
                    sheet[name] = v.toInt();
                } else if (name == "Betaalmetode" || name == "Betaal") {
                    sheet[name] = v;
                } else if (name == "NKleing") {
                    paidOut.insert(sheet.value("Nommer").toInt(), v.toDouble());
                } else if (name == "Geboortedatum") {
                    if (!v.isEmpty())
                        employee[name] = QDate::fromString(v, "yyyy-MM-dd");
                } else {
                    employee[name] = v;
                    if (name == "Van & voorletters")
                        sheet["Naam"] = v;
                }
            }
            employees << employee;
            paysheets << sheet;
        }
        PayrollBuilder::Row firma;
        for (auto it = company.begin(); it != company.end(); ++it)
            firma[it.key()] = it.value();
        PayrollBuilder(folder).table("FIRMA.DB", {firma}).table("AANSTEL.DB", employees).table("BSTAAT.DB", paysheets);
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.Table16.OnCalcFields = [this](TDataSet& ds) {
            ds.FieldByName("NKleing").SetAsFloat(paidOut.value(ds.FieldByName("Nommer").AsInteger()));
        };
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table16})
            t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    }
    ~CsvPayroll()
    {
        fd.closeAll();
        SetFormdata(nullptr);
    }
    CsvPayroll(const CsvPayroll&) = delete;
    CsvPayroll& operator=(const CsvPayroll&) = delete;

    QHash<int, double> paidOut;
    TFormdata fd;
};

using Command = std::function<void(TFormdata&, const QMap<QString, QString>& boxes, const QString& folder,
                                   ShownLog& shown)>;

// A case: "case.ini" with [Company] (FIRMA.DB fields) and [Boxes] (by caption), "paysheets.csv".
// Out come the files written in the payroll folder and "shown.txt", every message in order.
golden::Producer producer(const Command& command)
{
    return [command](const QDir& c) {
        const golden::Files in = golden::inputs(c);
        const Sections s = readSections(in.at("case.ini"));
        QTemporaryDir dir;
        const QString folder = dir.filePath("Plaas");
        const ScopedLanguage english(true);
        ShownLog shown;
        shown.answerYes();
        {
            CsvPayroll payroll(folder, s.value("Company"), in.at("paysheets.csv"));
            command(payroll.fd, s.value("Boxes"), folder, shown);
        }
        golden::Files out{{"shown.txt", shown.bytes()}};
        for (const QString& name : dirEntries(folder))
            if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
                out[name] = fileBytes(QDir(folder).filePath(name));
        return out;
    };
}

ProcardBoxes procard(const QMap<QString, QString>& b)
{
    return {b.value("Employee bank statement description"), b.value("File name")};
}

EwalletBoxes ewallet(const QMap<QString, QString>& b)
{
    return {b.value("Pay to Cellphone"),  b.value("Pin Mailer Number"), b.value("Pro File name"),
            b.value("Payment File name"), b.value("Company Reference"), b.value("Recipient Reference")};
}

const bool payAccSys = golden::registerCases(
    "payaccsys_file", producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder,
                                  ShownLog& shown) {
        createPayAccSysFile(
            d,
            {b.value("Batch description"), b.value("Employee Statement reference"),
             b.value("Company Statement Reference"), b.value("File name")},
            folder, shown, [&](int count, const QString& cents) {
                shown.lines << QStringLiteral("Number of transactions: %1").arg(count)
                            << QStringLiteral("Amount in cent: ") + cents;
            });
    }));

const bool nedbank = golden::registerCases(
    "nedbank_csv",
    producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder, ShownLog& shown) {
        createNedbankFile(d,
                          {b.value("Company bank statement description"),
                           b.value("Employee bank statement description"), b.value("File name")},
                          folder, shown);
    }));

const bool procardPayroll = golden::registerCases(
    "procard_payroll",
    producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder, ShownLog& shown) {
        createProcardPayrollFile(d, procard(b), folder, shown);
    }));

const bool procardHolders = golden::registerCases(
    "procard_holders",
    producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder, ShownLog& shown) {
        const sys::ScopedLocaleSettings dates({'.', ',', "dd-MM-yyyy"});
        createProcardHolderFile(d, procard(b), folder, shown);
    }));

const bool ewalletProfile = golden::registerCases(
    "ewallet_profile",
    producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder, ShownLog& shown) {
        createEwalletProFile(d, ewallet(b), folder, shown);
    }));

const bool ewalletPayment = golden::registerCases(
    "ewallet_payment",
    producer([](TFormdata& d, const QMap<QString, QString>& b, const QString& folder, ShownLog& shown) {
        createEwalletPaymentFile(d, ewallet(b), folder, shown, QDate(2026, 6, 25));
    }));

// The commands one by one over a small payroll of their own.
class CsvPaymentFiles : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    CsvPayroll& payroll(const QByteArray& csv)
    {
        ++payrolls;
        current.reset();
        current = std::make_unique<CsvPayroll>(
            folder(), QMap<QString, QString>{{"FirmaNaam", "Plaas Boerdery"}, {"Banktak", "250655"},
                                             {"Bankrek", "62000000003"}},
            csv);
        return *current;
    }
    void TearDown() override { current.reset(); }

    QTemporaryDir dir;
    int payrolls = 0;
    std::unique_ptr<CsvPayroll> current;
};

TEST_F(CsvPaymentFiles, NumbersAndAccountsThatDoNotFitRefuseTheFileNamingEachRow)
{
    const QString lead = "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const ScopedLanguage english(true);
    {
        // In the paysheet's order, by number.
        CsvPayroll& p = payroll("Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters;Taknommer;Bankrekeningnr\n"
                                "1234;Bankoorplasing;Betaal;100;Botha J;250655;62000000001\n"
                                "1235;Bankoorplasing;Betaal;100;Nel P;250655;12345678901234\n"
                                "12;Bankoorplasing;Betaal;1000000000000;Smit A;250655;62000000002\n");
        ShownLog shown;
        shown.answerYes();
        EXPECT_FALSE(createPayAccSysFile(p.fd, {"January transfers", "Salary / Wage", "Edit19", "PayAccSys.csv"},
                                         folder(), shown, {}));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  QStringList{lead + "12 Smit A: the amount 1000000000000.00 is too large for the file\n"
                                     "1234 Botha J: the employee number 1234 has more than the 3 digits the file "
                                     "takes\n"
                                     "1235 Nel P: the employee number 1235 has more than the 3 digits the file takes\n"
                                     "1235 Nel P: account number \"12345678901234\" has 14 digits, the file takes 13"});
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("PayAccSys.csv")));
    }
    {
        CsvPayroll& p = payroll("Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters;Taknommer;Bankrekeningnr\n"
                                "1;Bankoorplasing;Betaal;100;Botha J;250655;12345678901234567\n"
                                "2;Bankoorplasing;Betaal;100;Nel P;2506551;62000000001\n");
        ShownLog shown;
        shown.answerYes();
        EXPECT_FALSE(createNedbankFile(p.fd, {"", "Salary", "Nedbank.csv"}, folder(), shown));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  QStringList{lead +
                              "1 Botha J: account number \"12345678901234567\" has 17 digits, the file takes 16\n"
                              "2 Nel P: branch code \"2506551\" has 7 digits, the file takes 6"});
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("Nedbank.csv")));
    }
    {
        // Twelve characters hold 999999999.99 and no more.
        CsvPayroll& p = payroll("Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters\n"
                                "1;eWallet;Betaal;999999999.99;Botha J\n"
                                "2;eWallet;Betaal;1000000000;Nel P\n");
        ShownLog shown;
        shown.answerYes();
        EXPECT_FALSE(createEwalletPaymentFile(p.fd, {"", "", "", "Wages.csv", "", ""}, folder(), shown,
                                              QDate(2026, 6, 25)));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  QStringList{lead + "2 Nel P: the amount 1000000000.00 is too large for the file"});
        EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("Wages.csv")));
    }
}

TEST_F(CsvPaymentFiles, EachRequiredBoxEmptyGivesItsMessageAndNoAnswerWritesNothing)
{
    const QByteArray csv = "Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters;Taknommer;Bankrekeningnr\n"
                           "1;Bankoorplasing;Betaal;100;Botha J;250655;62000000001\n";
    const QString payAccSysMessage = "Filename and/or bankstatement descriptions is not completed. Please complete";
    const struct
    {
        const char* what;
        std::function<bool(TFormdata&, Dialogs&)> run;
        QString message;
    } cases[] = {
        {"PayAccSys batch description",
         [&](TFormdata& d, Dialogs& s) {
             return createPayAccSysFile(d, {"", "Salary / Wage", "Edit19", "f.csv"}, folder(), s, {});
         },
         payAccSysMessage},
        {"PayAccSys employee reference",
         [&](TFormdata& d, Dialogs& s) {
             return createPayAccSysFile(d, {"January", "", "Edit19", "f.csv"}, folder(), s, {});
         },
         payAccSysMessage},
        {"PayAccSys company reference",
         [&](TFormdata& d, Dialogs& s) {
             return createPayAccSysFile(d, {"January", "Salary", "", "f.csv"}, folder(), s, {});
         },
         payAccSysMessage},
        {"PayAccSys file name",
         [&](TFormdata& d, Dialogs& s) {
             return createPayAccSysFile(d, {"January", "Salary", "Edit19", ""}, folder(), s, {});
         },
         payAccSysMessage},
        {"Nedbank", [&](TFormdata& d, Dialogs& s) { return createNedbankFile(d, {"", "Salary", ""}, folder(), s); },
         FieldsEmpty},
        {"Procard payroll",
         [&](TFormdata& d, Dialogs& s) { return createProcardPayrollFile(d, {"Wages", ""}, folder(), s); },
         FieldsEmpty},
        {"Procard holders",
         [&](TFormdata& d, Dialogs& s) { return createProcardHolderFile(d, {"Wages", ""}, folder(), s); },
         FieldsEmpty},
        {"eWallet pro file",
         [&](TFormdata& d, Dialogs& s) {
             return createEwalletProFile(d, {"Y", "1", "", "w.csv", "", ""}, folder(), s);
         },
         FieldsEmpty},
        {"eWallet payment file",
         [&](TFormdata& d, Dialogs& s) {
             return createEwalletPaymentFile(d, {"Y", "1", "p.csv", "", "", ""}, folder(), s, QDate(2026, 6, 25));
         },
         FieldsEmpty},
    };
    const ScopedLanguage english(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CsvPayroll& p = payroll(csv);
        {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(c.run(p.fd, shown));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Information), QStringList{c.message});
        }
        {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
            EXPECT_FALSE(c.run(p.fd, shown));
            EXPECT_EQ(shown.texts().size(), 1);
        }
        EXPECT_EQ(dirEntries(folder()).filter(".csv"), QStringList{});
    }
}

TEST_F(CsvPaymentFiles, ThePayAccSysQuestionAndMessagesInAfrikaans)
{
    const ScopedLanguage afrikaans(false);
    CsvPayroll& p = payroll("Nommer;Betaalmetode;Betaal;NKleing;Van & voorletters;Taknommer;Bankrekeningnr\n"
                            "1;Bankoorplasing;Betaal;100;Botha J;250655;62000000001\n");
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    EXPECT_FALSE(createPayAccSysFile(p.fd, {"", "Salary", "Edit19", "f.csv"}, folder(), shown, {}));
    EXPECT_EQ(shown.texts(),
              (QStringList{"Skep 'n teks betaall\u00eaer wat deur PAYACCSYS gebruik kan word?. Slegs persone met "
                           "betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal ingesluit word.",
                           "Die l\u00eaernaam of bankstaat beskrywings is leeg. Stel eers reg."}));
}

} // namespace
